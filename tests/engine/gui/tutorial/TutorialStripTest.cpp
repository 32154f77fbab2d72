// Tutorial strips and pages: reading the tutorial file with its templates,
// starting, paging, stopping and timing strips, and the text a page shows.
#include "engine/gui/TutorialFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/widgets/GUILabel.h"

#include <vector>

using namespace guitest;

namespace {

// Stores each incoming text before it overwrites anything, so `seen` holds what the page handed
// over and not the receiver's own words. With `replace` off it leaves both reference arguments as
// they came. The sigslot base is what lets it connect, and it disconnects the receiver when the
// local object goes, before the page does.
struct TextReceiver : sigslot::has_slots<> {
    std::vector<std::wstring> seen;
    bool replace = true;
    void onPrepare(TutorialPage &, const std::wstring &, std::wstring &text, bool &useTextId)
    {
        seen.push_back(text);
        if (replace) {
            text = L"Replaced";
            useTextId = false;
        }
    }
};

} // namespace

TEST_F(TutorialTest, ThreePagesShowOneAfterAnotherThenTheStripEnds)
{
    loadFixtureFiles();
    TutorialStrip &three = strip(L"Three");
    ASSERT_EQ(three.getPages().size(), 3u);
    EXPECT_TRUE(three.isFinished()) << "not started yet";
    // Sends the shade out first, so that finding it visible after the start can only be the
    // strip's doing.
    find(L"TutShade")->jumpToGoal(L"AUS");

    ASSERT_EQ(tutorials().startStrip(L"Three"), &three) << "the first strip of the name";
    EXPECT_EQ(tutorials().getActiveStrip(), &three);
    EXPECT_TRUE(find(L"TutShade")->getOptions().VISIBLE) << "strip windows jump to AN";
    EXPECT_EQ(headingFor(L"TutBlend"), L"HERE");
    // One digit for each page in page order, so "010" means the second page shows and the others
    // do not. Comparing the whole string also catches two pages showing at once.
    auto shown = [&] {
        std::wstring flags;
        for (TutorialPage *page : three.getPages())
            flags += page->isShown() ? L'1' : L'0';
        return flags;
    };
    EXPECT_EQ(shown(), L"100");
    three.nextPage();
    EXPECT_EQ(shown(), L"010");
    three.nextPage();
    EXPECT_EQ(shown(), L"001");
    EXPECT_FALSE(three.isFinished());
    // The third call goes past the last of three pages: it hides that page and finishes the strip,
    // and the strip's windows, its hide blends and the page's own window all have to follow.
    three.nextPage();
    EXPECT_EQ(shown(), L"000");
    EXPECT_TRUE(three.isFinished());
    EXPECT_FALSE(find(L"TutShade")->getOptions().VISIBLE) << "strip windows jump to AUS";
    EXPECT_EQ(headingFor(L"TutBlend"), L"GONE") << "hide blends run; the odd third value is ignored";
    EXPECT_EQ(headingFor(L"TutPage"), L"AUS") << "the hidden page sends its window out";

    three.nextPage();
    EXPECT_TRUE(three.isFinished()) << "paging past the end does not start the strip again";
    EXPECT_EQ(shown(), L"000");

    // A strip that ran to its end can be started again. Stopping it on the way must leave it as
    // paging to the end does, finished and with no page shown, and must also leave no active
    // strip.
    tutorials().startStrip(L"Three");
    tutorials().stopStrip();
    EXPECT_EQ(tutorials().getActiveStrip(), nullptr);
    EXPECT_TRUE(three.isFinished());
    EXPECT_EQ(shown(), L"000");
    EXPECT_EQ(tutorials().startStrip(L"None"), nullptr);
}

TEST_F(TutorialTest, TemplatesAreCopiedBeforeTheNodesOwnKeys)
{
    // Made before the load, because the warning looked for below is raised while the files are
    // being read.
    DataWarningLog warnings;
    loadFixtureFiles();
    std::wstring log;
    // All warnings go into one string, so the search depends neither on how many there are nor on
    // their order.
    for (const std::wstring &text : warnings.texts())
        log += text + L"\n";
    EXPECT_NE(log.find(L"no point template \"Start\""), std::wstring::npos)
        << "a page template cannot use point templates, which are read after it";

    TutorialStrip &built = strip(L"Built");
    ASSERT_EQ(built.getPages().size(), 2u);
    EXPECT_EQ(built.getPages()[0]->getName(), L"Intro") << "the template's pages first";
    EXPECT_EQ(built.getPages()[1]->getName(), L"Own");
    // The strip must own a page of its own: if it shared the template's object, showing or
    // changing one would change the other.
    EXPECT_NE(built.getPages()[0], tutorials().findStripTemplate(L"StripBase")->getPages()[0]);
    EXPECT_EQ(built.getPages()[0]->getOwnerStrip(), &built);
    EXPECT_EQ(built.getWindows(), std::vector<std::wstring>{L"TutShade"});
    // The two speeds differ, so a copy that swapped them would fail here.
    EXPECT_EQ(built.getShowBlendSpeed(), 2.0f);
    EXPECT_EQ(built.getHideBlendSpeed(), 3.0f);

    TutorialPage *own = built.findPage(L"Own");
    TutorialPage *explain = tutorials().findPageTemplate(L"Explain");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(explain, nullptr);
    // A page template belongs to no strip; its copies get their owner when they are made.
    EXPECT_EQ(explain->getOwnerStrip(), nullptr);
    ASSERT_EQ(own->getTutPoints().size(), 1u);
    TutPoint *from = own->findTutPoint(L"From");
    ASSERT_NE(from, nullptr);
    EXPECT_NE(from, explain->findTutPoint(L"From")) << "points are copied as new points";
    EXPECT_FALSE(from->hasWindow);
    EXPECT_TRUE(from->hasOffset);
    EXPECT_EQ(from->offset, D3DXVECTOR2(5.0f, 5.0f)) << "one piece sets both members";
    // Each entry of getTutPoints is a pair of start and goal. The single pair here is From and To,
    // and a search by name must return the very same object as the list.
    EXPECT_EQ(own->findTutPoint(L"To"), own->getTutPoints()[0].second);
    EXPECT_EQ(own->settings().arrowImage, L"TUT_ARROW");
    EXPECT_EQ(own->settings().arrowSize, 0.01f);

    TutPoint *goal = tutorials().findPointTemplate(L"Goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->getName(), L"Goal") << "the name is not copied";
    EXPECT_EQ(goal->windowName, L"TutPage");
    EXPECT_EQ(goal->relative, D3DXVECTOR2(0.5f, 0.5f));
    EXPECT_FALSE(goal->redraw);
    EXPECT_FALSE(goal->drawArrow);
    EXPECT_TRUE(goal->hasOffset);

    EXPECT_NE(TextureManager::getInstance().findAnimation(L"TUT_ARROW"), nullptr) << "ANIMATIONEN files load";
    EXPECT_EQ(built.findPage(L"Missing"), nullptr);
    EXPECT_EQ(tutorials().findStripTemplate(L"Built"), nullptr) << "strips are not templates";
}

TEST_F(TutorialTest, PageKeysFollowTheirPieceRules)
{
    // One row of the table: a page node and the check to run on the page built from it. The page
    // is never shown, so a check sees only what reading the node has set.
    struct Case {
        const wchar_t *page;
        std::function<void(const TutorialPage &)> check;
    };
    const Case cases[] = {
        {LR"(<PAGE TEXT_ID="ID" TEXT="T"/>)", [](const TutorialPage &p) { EXPECT_FALSE(p.settings().useTextId); }},
        {LR"(<PAGE TEXT="T" TEXT_ID="ID"/>)", [](const TutorialPage &p) { EXPECT_FALSE(p.settings().useTextId) << "TEXT is read after TEXT_ID"; }},
        {LR"(<PAGE TEXT="T" USE_TEXTID="1"/>)", [](const TutorialPage &p) { EXPECT_TRUE(p.settings().useTextId); }},
        {LR"(<PAGE ANIMATION="Nothing" TEXTUR="Tex"/>)",
         [](const TutorialPage &p) { EXPECT_EQ(p.settings().textureName, L"") << "TEXTUR only without ANIMATION"; }},
        {LR"(<PAGE TEXTUR="Tex"/>)", [](const TutorialPage &p) { EXPECT_EQ(p.settings().textureName, L"Tex"); }},
        {LR"(<PAGE><MOVE_PFEIL WOBBLE_FAKTOR="2"/></PAGE>)",
         [](const TutorialPage &p) {
             // A single value fills elements 0 and 2, and the other two keep 1.
             const float *f = p.settings().wobbleFactors;
             EXPECT_EQ((std::vector<float>{f[0], f[1], f[2], f[3]}), (std::vector<float>{2, 1, 2, 1}));
         }},
        {LR"(<PAGE><MOVE_PFEIL WOBBLE_FAKTOR="2 3 4"/></PAGE>)",
         [](const TutorialPage &p) {
             // With three values the first goes to element 0, the second to element 2 and the
             // third to both 1 and 3, so "2 3 4" becomes 2, 4, 3, 4.
             const float *f = p.settings().wobbleFactors;
             EXPECT_EQ((std::vector<float>{f[0], f[1], f[2], f[3]}), (std::vector<float>{2, 4, 3, 4}));
         }},
        {LR"(<PAGE><MOVE_PFEIL WOBBLE_FAKTOR="2 3 4 5"/></PAGE>)",
         [](const TutorialPage &p) {
             // With four values the middle two change places: 2 3 4 5 is stored as 2, 4, 3, 5.
             const float *f = p.settings().wobbleFactors;
             EXPECT_EQ((std::vector<float>{f[0], f[1], f[2], f[3]}), (std::vector<float>{2, 4, 3, 5}));
         }},
        {LR"(<PAGE PFEIL_DRAW_TYPE="SCALE"/>)",
         [](const TutorialPage &p) {
             // One word counts for both axes; with two words, as in the next row, the first is X
             // and the second Y.
             EXPECT_EQ(p.settings().arrowDrawTypeX, SDP_SCALE);
             EXPECT_EQ(p.settings().arrowDrawTypeY, SDP_SCALE);
         }},
        {LR"(<PAGE PFEIL_DRAW_TYPE="SCALE REPEAT"/>)",
         [](const TutorialPage &p) {
             EXPECT_EQ(p.settings().arrowDrawTypeX, SDP_SCALE);
             EXPECT_EQ(p.settings().arrowDrawTypeY, SDP_REPEAT);
         }},
        {LR"(<PAGE ANIMGOAL="FIRST"><ANIMGOALS AUSWEICHEN="2" MODE="1" EXTRA_SIZE_OFF="4 6">
                <ANIMGOAL GOALNAME="ROW">"|111|" "|-1|"</ANIMGOAL><ANIMGOAL GOALNAME="ANY"/></ANIMGOALS></PAGE>)",
         [](const TutorialPage &p) {
             const TutorialPageSettings &s = p.settings();
             EXPECT_EQ(s.placementMode, 1) << "MODE overrides AUSWEICHEN";
             EXPECT_EQ(s.extraSizePixels, D3DXVECTOR2(4.0f, 6.0f));
             // Three goals: one from the ANIMGOAL attribute and two from the child nodes. The size
             // is asserted before the elements are read, and a failure leaves only this lambda, so
             // the loop below still releases the page.
             ASSERT_EQ(s.placementGoals.size(), 3u);
             EXPECT_EQ(s.placementGoals[0].goalName, L"FIRST") << "the attribute's goal first";
             EXPECT_EQ(s.placementGoals[0].cellMasks, std::vector<std::int32_t>{-1});
             // "111" in base 2 is 7, while -1 stays -1. A goal without masks, like the first and
             // the last, gets the single mask -1.
             EXPECT_EQ(s.placementGoals[1].cellMasks, (std::vector<std::int32_t>{7, -1})) << "masks in base 2";
             EXPECT_EQ(s.placementGoals[2].cellMasks, std::vector<std::int32_t>{-1});
         }},
        {LR"(<PAGE><TUT_POINTS><START/></TUT_POINTS><TUT_POINTS><GOAL/></TUT_POINTS>
                <TUT_POINTS><START NAME="S"/><GOAL NAME="G"/></TUT_POINTS></PAGE>)",
         [](const TutorialPage &p) {
             // The first node has only a start and the second only a goal; the third has both and
             // gives the one pair.
             ASSERT_EQ(p.getTutPoints().size(), 1u) << "only complete pairs are listed";
             EXPECT_EQ(p.findTutPoint(L"G"), p.getTutPoints()[0].second);
         }},
        {LR"(<PAGE><BLEND_ON_SHOW>"|A|" "|IN|" "|B|"</BLEND_ON_SHOW></PAGE>)",
         [](const TutorialPage &p) {
             // Values are taken two at a time: A and IN make one blend, and B is left without a
             // partner.
             EXPECT_EQ(p.settings().showBlends, (std::vector<TutorialBlend>{{L"A", L"IN"}})) << "the odd value is ignored";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.page)));
        // A new log for each row. Its contents are not checked, since the rows are about settings
        // and not about warnings.
        DataWarningLog quiet;
        // Built without an owner strip. The check has to run before the release, which gives up
        // the reference made here.
        auto *page = new TutorialPage(parse(c.page), nullptr);
        c.check(*page);
        page->release();
    }
}

TEST_F(TutorialTest, TimedPagesMoveTheirStripOnByThemselves)
{
    loadFixtureFiles();
    TutorialStrip &timed = strip(L"Timed");
    tutorials().startStrip(L"Timed");
    // Seven steps of 0.5 make 3.5 seconds, and the eighth reaches 4.0. Halves add up exactly in
    // binary floating point, so the page change falls on that step and not one later.
    for (int i = 0; i < 7; ++i)
        tutorials().update(0.5);
    EXPECT_EQ(timed.getCurrentIndex(), 0u) << "3.5 s of four";
    tutorials().update(0.5);
    EXPECT_EQ(timed.getCurrentIndex(), 1u) << "after four seconds";
    for (int i = 0; i < 100; ++i)
        tutorials().update(1.0);
    EXPECT_EQ(timed.getCurrentIndex(), 1u) << "MAX_TIME_SHOWN 0 waits for nextPage";
}

TEST_F(TutorialTest, EveryStartedStripIsUpdatedAndOthersAreNot)
{
    loadFixtureFiles();
    // Three separate copies of one template, so that the only difference between them is whether
    // they are started.
    auto *first = new TutorialStrip(*tutorials().findStripTemplate(L"StripBase"));
    auto *second = new TutorialStrip(*tutorials().findStripTemplate(L"StripBase"));
    auto *idle = new TutorialStrip(*tutorials().findStripTemplate(L"StripBase"));
    first->setName(L"First");
    second->setName(L"Second");
    idle->setName(L"Idle");
    for (TutorialStrip *s : {first, second, idle}) {
        s->getPages()[0]->settings().timeShown = 1.0;
        tutorials().addStrip(s);
        // The strips are still used after this release, which works because the manager keeps the
        // added ones alive.
        s->release();
    }
    tutorials().startStrip(L"First");
    tutorials().startStrip(L"Second");
    EXPECT_EQ(tutorials().getActiveStrip(), second);
    EXPECT_FALSE(first->isFinished()) << "an earlier strip keeps running";
    // A single update covers the one second of both running strips, although only the second is
    // the active one.
    tutorials().update(1.0);
    EXPECT_TRUE(first->isFinished());
    EXPECT_TRUE(second->isFinished());
    // A strip that was never started also counts as finished, so this says nothing about updates.
    // The untouched time left of -1 below is what shows that the update passed it by.
    EXPECT_TRUE(idle->isFinished());
    EXPECT_FALSE(idle->getPages()[0]->isShown());
    EXPECT_EQ(idle->getPages()[0]->getTimeLeft(), -1.0) << "a strip never started is never updated";
}

TEST_F(TutorialTest, APageCopiedForAStripAdvancesThatStrip)
{
    loadFixtureFiles();
    TutorialPage *explain = tutorials().findPageTemplate(L"Explain");
    // Set before the copies are made, so that both inherit the two seconds.
    explain->settings().timeShown = 2.0;
    auto *strip = new TutorialStrip(parse(L"<STRIP NAME=\"Game\"/>"));
    for (int i = 0; i < 2; ++i)
        strip->addPage(new TutorialPage(*explain, strip));
    tutorials().addStrip(strip);
    strip->release();
    // The template runs well past its own two seconds here. It has no owner strip, so its end must
    // not move the strip that holds its copies.
    explain->show(true);
    explain->update(5.0);
    EXPECT_TRUE(strip->isFinished()) << "a template only counts its own time down";
    explain->show(false);
    tutorials().startStrip(L"Game");
    // Each page counts its own two seconds from when it appears: the first update ends page one
    // only, and the second ends page two and with it the strip.
    tutorials().update(2.0);
    EXPECT_EQ(strip->getCurrentIndex(), 1u);
    tutorials().update(2.0);
    EXPECT_TRUE(strip->isFinished());
}

TEST_F(TutorialTest, AReceiverCanReplaceThePageText)
{
    loadFixtureFiles();
    TutorialPage *page = strip(L"Three").findPage(L"One");
    ASSERT_NE(page, nullptr);
    TextReceiver receiver;
    // Connected before the page is shown, since the signal is sent during the showing.
    page->signalPrepareText.connect(&receiver, &TextReceiver::onPrepare);
    page->show(true);
    auto *label = find<GUILabel>(L"TutText");
    EXPECT_EQ(label->getText(), L"Replaced");
    EXPECT_FALSE(label->usesTextId());
    EXPECT_TRUE(page->settings().useTextId) << "the receiver's flag is a copy";
    EXPECT_GT(page->getTextRect().right - page->getTextRect().left, 0.0f) << "the label's text bounds";
    page->show(false);
    // The receiver now only listens. The page has kept the replaced text, but the flag comes from
    // its settings again, so the label goes back to its text id.
    receiver.replace = false;
    page->show(true);
    EXPECT_EQ(receiver.seen, (std::vector<std::wstring>{L"", L"Replaced"})) << "the next showing starts from it";
    EXPECT_TRUE(label->usesTextId());
    EXPECT_EQ(label->getTextId(), L"TUT_ONE");
    page->show(false);
}

TEST_F(TutorialTest, APageShowsItsAnimationOrTextureInTheAnimationWindow)
{
    loadFixtureFiles();
    auto *texture = new Texture2D();
    // The page knows the texture only by this name, so it must be set for the lookup to succeed.
    texture->setName(L"Tex");
    D3DInterface::getInstance().getTextureManager()->add(texture, true);
    GUIWindow *anim = find(L"TutAnim");

    // The texture is already registered, so an empty background means the key was skipped and not
    // that the texture could not be found.
    auto *missing = new TutorialPage(parse(LR"(<PAGE ANIM_WINDOW="TutAnim" ANIMATION="Nothing" TEXTUR="Tex"/>)"), nullptr);
    missing->show(true);
    EXPECT_EQ(anim->getDrawOptions().getBackgroundTexture(), nullptr) << "TEXTUR was not read";
    // All three pages use the same window, so each is hidden before the next one shows.
    missing->show(false);
    missing->release();

    auto *still = new TutorialPage(parse(LR"(<PAGE ANIM_WINDOW="TutAnim" TEXTUR="Tex"/>)"), nullptr);
    still->show(true);
    EXPECT_EQ(anim->getDrawOptions().getBackgroundTexture(), texture);
    still->show(false);
    still->release();

    auto *moving = new TutorialPage(parse(LR"(<PAGE ANIM_WINDOW="TutAnim" ANIMATION="TUT_ARROW"/>)"), nullptr);
    moving->show(true);
    ASSERT_NE(moving->getAnimation(), nullptr);
    EXPECT_NE(moving->getAnimation(), TextureManager::getInstance().findAnimation(L"TUT_ARROW")) << "a clone";
    EXPECT_TRUE(anim->getDrawOptions().useBackgroundPart);
    EXPECT_EQ(anim->getDrawOptions().backgroundPart, FRect(0, 0, 64, 16));
    // At 4 frames a second, 0.25 seconds is one frame, which moves the 16 pixel high part down
    // from 0..16 to 16..32.
    moving->update(0.25);
    EXPECT_EQ(anim->getDrawOptions().backgroundPart, FRect(0, 16, 64, 32)) << "the clone plays at 4 frames a second";
    moving->show(false);
    // The clone lasts only as long as the showing; hiding the page drops it.
    EXPECT_EQ(moving->getAnimation(), nullptr);
    moving->release();
}

TEST_F(TutorialTest, PagesOutliveTheirStripAndTheirWindows)
{
    loadFixtureFiles();
    auto *strip = new TutorialStrip(*tutorials().findStripTemplate(L"StripBase"));
    TutorialPage *page = strip->getPages()[0];
    // An extra reference keeps the page alive when its strip goes.
    page->addRef();
    page->settings().timeShown = 1.0;
    page->settings().animationWindowName = L"TutAnim";
    page->settings().animationName = L"TUT_ARROW";
    strip->start();
    // Drops the last reference to the strip while its page is showing. The strip was started
    // directly and never added to the manager, so nothing else holds it.
    strip->release();
    EXPECT_EQ(page->getOwnerStrip(), nullptr) << "the strip unlinks the page it lets go";
    // Two seconds run past the page's limit of one, so the page comes to its end with no strip to
    // move on.
    page->update(2.0);

    // The GUI goes while the page shows: the page still holds its windows.
    GUISystem::destroyInstance();
    // Both calls work on the page's windows and its running animation after the GUI system is
    // gone.
    page->update(0.5);
    page->show(false);
    page->release();
}
