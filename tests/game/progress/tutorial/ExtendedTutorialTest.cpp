// Scripted tutorials on a small table: pages that narrow the allowed cards
// and piles, actions and clicks that lead on or end, the show timer and the
// arrows, the profile's bookkeeping and the reader's warnings.
#include "game/progress/tutorial/SolTutorialFixture.h"

using namespace tuttest;
using Solitaire::ExtendedTutorialManager;

namespace {

// P1 is the page that exercises almost everything: it empties both lists and adds c1, c2 and T1,
// and on leaving it takes c2 out and puts "post" in. P2 does the opposite on leaving and empties
// both lists, while P3 changes nothing, so the lists seen on P3 are what the page before it left.
// "Missing" is deliberately the name of no page.
constexpr const wchar_t *kScripted = LR"(<EXTTUTORIALS>
    <EXTENDED_TUTORIAL NAME="LEARN" START_PAGE="P1">
        <STOP_CANCEL_TUTORIALS> "|A|" "|B|" </STOP_CANCEL_TUTORIALS>
        <EXTENDED_TUTORIALPAGE NAME="P1" SHOW_TIMER="2.0" CLEAR_CARDS="1" CLEAR_STAPEL="1" END_ON_NF="0"
                               END_ON_NF_FAIL="7" STRIP_VORLAGE="StripBase">
            <CARD_TO_ADD> "|c1|" "|c2|" </CARD_TO_ADD>
            <STAPEL_TO_ADD> "|T1|" </STAPEL_TO_ADD>
            <CARD_TO_REMOVE_POST> "|c2|" </CARD_TO_REMOVE_POST>
            <CARD_TO_ADD_POST> "|post|" </CARD_TO_ADD_POST>
            <DO_NOT_CLICK_BUTTONS> "|HELP|" </DO_NOT_CLICK_BUTTONS>
            <NEXT KARTE="T1" NEXT="P2"/>
            <NEXT KARTE="T2" NEXT="Missing"/>
            <NEXT KARTE="Z1"/>
            <NEXT_FAIL KARTE="Z1" NEXT="P3"/>
            <TUTORIAL_PAGE PAGE_VORLAGE="PageBase" TEXT_ID="T_HELP" PFEIL_VORLAGE_START="ArrowStart"
                           PFEIL_VORLAGE_END="ArrowGoal">
                <PFEIL_KO> "|Z1|" "|T1|" </PFEIL_KO>
            </TUTORIAL_PAGE>
        </EXTENDED_TUTORIALPAGE>
        <EXTENDED_TUTORIALPAGE NAME="P2" END_ON_NF="1" CLEAR_CARDS_POST="1" CLEAR_STAPEL_POST="1">
            <STAPEL_TO_ADD> "|T2|" </STAPEL_TO_ADD>
            <NEXT_GUI GUI="W_NEXT" NEXT="P1"/>
        </EXTENDED_TUTORIALPAGE>
        <EXTENDED_TUTORIALPAGE NAME="P3"/>
    </EXTENDED_TUTORIAL>
</EXTTUTORIALS>)";

// Each test gets the table and the script loaded anew, so tests are free to start, end or cancel
// LEARN without leaving traces for one another.
class ExtendedTutorialTest : public SolTutorialTest {
protected:
    void SetUp() override
    {
        SolTutorialTest::SetUp();
        loadText(kTable);
        scripted().load(parseText(kScripted, L"exttutorial.tut"));
    }
    static ExtendedTutorialManager &scripted() { return ExtendedTutorialManager::getInstance(); }
    // Writes both lists as one string so that a single comparison covers names and order. Cards
    // c1, c2 and pile T1 give "c1 c2 | T1"; two empty lists give just "|".
    std::wstring allowed()
    {
        std::wstring out;
        for (const std::wstring &name : table().getAllowedCards())
            out += name + L" ";
        out += L"|";
        for (const std::wstring &name : table().getAllowedPiles())
            out += L" " + name;
        return out;
    }
    // Gives "-" both when no tutorial runs and when the running one has no current page left.
    // Tests that need to tell these apart also ask isRunning().
    static std::wstring page()
    {
        const Solitaire::ExtendedTutorial *running = scripted().getRunning();
        const Solitaire::ExtendedTutorialPage *current = running ? running->getCurrentPage() : nullptr;
        return current ? current->getName() : std::wstring(L"-");
    }
};

TEST_F(ExtendedTutorialTest, ActionsAndClicksLeadFromPageToPageOverTheAllowedLists)
{
    // The leftover card proves that P1 really clears the list: a page that merely added its names
    // would show "old" as well.
    table().setAllowedCards({L"old"});
    ASSERT_TRUE(scripted().start(L"LEARN"));
    EXPECT_TRUE(m_profil->hasSeenTutorial(L"LEARN"));
    EXPECT_TRUE(m_profil->hasSeenTutorial(L"A") && m_profil->hasSeenTutorial(L"B")) << "cancelled tutorials";
    EXPECT_EQ(allowed(), L"c1 c2 | T1") << "cleared, then exactly the added names";
    EXPECT_FALSE(scripted().isButtonAllowed(L"HELP"));
    EXPECT_TRUE(scripted().isButtonAllowed(L"MENU"));

    // Card and Fail both go through onCard() and differ only in its success flag; Gui goes through
    // onGui().
    struct Step {
        enum { Card, Fail, Gui } kind;
        const wchar_t *name;
        bool answer;
        const wchar_t *page;
        const wchar_t *allowed;
    };
    // The rows form one walk, each starting where the row before stopped. Leaving P1 turns "c1 c2
    // | T1" into "c1 post | T1", and P2 then adds T2. Leaving P2 empties both lists before P1
    // fills them again. The failed Z1 leaves P1 once more, and P3 adds nothing to the result.
    const Step steps[] = {
        {Step::Card, L"OTHER", true, L"P1", L"c1 c2 | T1"},   // END_ON_NF 0 stays
        {Step::Gui, L"W_NEXT", true, L"P1", L"c1 c2 | T1"},   // no NEXT_GUI here: stay
        {Step::Card, L"Z1", true, L"P1", L"c1 c2 | T1"},      // a NEXT without a page adds nothing
        {Step::Card, L"T1", true, L"P2", L"c1 post | T1 T2"}, // P1's deactivation, then P2's activation
        {Step::Gui, L"W_OTHER", true, L"P2", L"c1 post | T1 T2"},
        {Step::Gui, L"W_NEXT", true, L"P1", L"c1 c2 | T1"},
        {Step::Fail, L"Z1", true, L"P3", L"c1 post | T1"},
        {Step::Card, L"ANY", true, L"P3", L"c1 post | T1"},
    };
    for (const Step &s : steps) {
        const bool answer = s.kind == Step::Gui ? scripted().onGui(s.name) : scripted().onCard(s.name, s.kind == Step::Card);
        EXPECT_EQ(answer, s.answer) << narrow(s.name);
        EXPECT_EQ(page(), s.page) << narrow(s.name);
        EXPECT_EQ(allowed(), s.allowed) << narrow(s.name);
    }
}

TEST_F(ExtendedTutorialTest, WaysToTheEnd)
{
    struct Case {
        const char *what;
        std::vector<std::pair<const wchar_t *, bool>> actions;
        std::wstring allowedAfter;
    };
    // In the first case T1 leads to P2, where OTHER has no NEXT, and P2's deactivation empties
    // both lists. The other two end on P1, whose deactivation still runs: c2 goes and "post"
    // comes, although no page follows.
    const Case cases[] = {
        {"END_ON_NF 1", {{L"T1", true}, {L"OTHER", true}}, L"|"},
        {"a failed action answers END_ON_NF_FAIL 7: no page", {{L"T1", false}}, L"c1 post | T1"},
        {"NEXT names no page", {{L"T2", true}}, L"c1 post | T1"},
    };
    for (const Case &c : cases) {
        // Lists and seen marks outlast a run. Without clearing them the second case would begin
        // with the first one's lists, and start() would refuse LEARN as already seen.
        table().setAllowedCards({});
        table().setAllowedPiles({});
        m_profil->clearTutorials();
        ASSERT_TRUE(scripted().start(L"LEARN")) << c.what;
        bool last = true;
        for (const auto &[name, success] : c.actions)
            last = scripted().onCard(name, success);
        // Only the answer to the last action counts. In the first case the step to P2 still
        // answers true and is overwritten by the false of the ending action.
        EXPECT_FALSE(last) << c.what;
        EXPECT_EQ(page(), L"-") << c.what;
        EXPECT_TRUE(scripted().isRunning()) << c.what << ": running until the next start";
        EXPECT_TRUE(scripted().isButtonAllowed(L"HELP")) << c.what;
        EXPECT_EQ(allowed(), c.allowedAfter) << c.what;
        EXPECT_FALSE(scripted().onCard(L"T1", true)) << c.what << ": nothing after the end";
    }
}

TEST_F(ExtendedTutorialTest, WhatDoesNotStart)
{
    EXPECT_FALSE(scripted().start(L"NONE"));
    EXPECT_FALSE(scripted().isRunning());
    m_profil->markTutorialSeen(L"LEARN");
    EXPECT_FALSE(scripted().start(L"LEARN")) << "seen";
    EXPECT_FALSE(scripted().isRunning());
    EXPECT_TRUE(table().getAllowedCards().empty()) << "nothing was activated";
    // The seen mark is removed before the profile is taken away, so that the refusal below can
    // only come from the missing profile.
    m_profil->clearTutorials();
    Solitaire::ProfileManager::getInstance().setActiveProfil(nullptr);
    EXPECT_FALSE(scripted().start(L"LEARN")) << "no profile";
    EXPECT_FALSE(scripted().onCard(L"T1", true));
    EXPECT_FALSE(scripted().onGui(L"W_NEXT"));
}

TEST_F(ExtendedTutorialTest, CancelledTutorialStopsWhenItShows)
{
    // B is on LEARN's cancel list and must be open before the start; otherwise the checks that it
    // was closed would hold trivially.
    ASSERT_TRUE(manager().showTutorial(L"B"));
    ASSERT_TRUE(scripted().start(L"LEARN"));
    EXPECT_FALSE(manager().isShowing()) << "the cancelled tutorial was closed";
    // The game's own manager and the engine's strip are checked separately, since a strip could
    // stay active after the game has forgotten it.
    EXPECT_EQ(Vel3D::TutorialManager::getInstance().getActiveStrip(), nullptr);
}

TEST_F(ExtendedTutorialTest, TheStripShowsWhenTheTimerRunsOutAndArrowsFollowEveryFrame)
{
    ASSERT_TRUE(scripted().start(L"LEARN"));
    const Solitaire::ExtendedTutorialPage *first = scripted().getRunning()->getCurrentPage();
    ASSERT_EQ(first->entries.size(), 1u);
    Vel3D::TutorialPage *overlayPage = first->entries[0]->overlayPage;
    ASSERT_NE(overlayPage, nullptr);
    // SHOW_TIMER is 2.0 and a frame lasts 0.5, so three frames reach 1.5 and the fourth reaches
    // 2.0 exactly. Halves add up without rounding in binary, which keeps the frame count certain.
    for (int frame = 1; frame <= 3; ++frame) {
        scripted().update(0.5);
        EXPECT_FALSE(manager().isShowing()) << "frame " << frame;
        EXPECT_TRUE(overlayPage->getTutPoints().empty()) << "frame " << frame;
    }
    scripted().update(0.5);
    EXPECT_EQ(shownName(), L"P1") << "shown in the fourth frame";
    EXPECT_FALSE(m_profil->hasSeenTutorial(L"P1")) << "a page's strip is shown forced";
    ASSERT_EQ(overlayPage->getTutPoints().size(), 2u);
    // PFEIL_KO names Z1 before T1, yet the arrows are expected the other way round, because the
    // order comes from the table and not from the attribute text.
    const wchar_t *order[] = {L"T1", L"Z1"};
    for (std::size_t i = 0; i < 2; ++i) {
        // The position starts in table coordinates, and toScreen() converts it in place, so the
        // copy is needed to leave the pile alone.
        D3DXVECTOR2 expected = table().findPile(order[i])->getPosition();
        m_counter.toScreen(expected);
        EXPECT_EQ(overlayPage->getTutPoints()[i].second->offset.x, expected.x) << "piles in the table's order";
        EXPECT_EQ(overlayPage->getTutPoints()[i].second->offset.y, expected.y);
    }
    scripted().update(0.5);
    EXPECT_EQ(overlayPage->getTutPoints().size(), 2u) << "rebuilt, not added to";

    std::wstring text;
    // Starts as true so that the check below proves the handler switched it off after supplying
    // the text itself.
    bool useTextId = true;
    overlayPage->signalPrepareText(*overlayPage, L"", text, useTextId);
    EXPECT_EQ(text, L"Help line");
    EXPECT_FALSE(useTextId);
}

// Both readers of tutorial files name what they do not know once, with the
// file, the line and the element.
TEST_F(ExtendedTutorialTest, MisspeltKeysAreReportedWithFileLineAndElement)
{
    // The loader is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        void (*load)(const Vel3D::XMLNode &);
        const wchar_t *text;
        const wchar_t *key;
        const wchar_t *element;
    };
    // In both texts the misspelt key stands on the third line, counting the root element as the
    // first. Moving lines inside these strings breaks the ":3:" expected below.
    const Case cases[] = {
        {[](const Vel3D::XMLNode &root) { SolTutorialManager::getInstance().loadUserTutorials(root); },
         LR"(<TUTORIALS>
        <USER_TUTORIAL NAME="X" STRIP="StripBase">
            <TUTORIAL_PAGE NAME="P" STAPEL_TYP="TABLEAU" PAGE="PageBase" PFEIL_VORLGE_GOAL="ArrowGoal"/>
        </USER_TUTORIAL>
    </TUTORIALS>)",
         L"PFEIL_VORLGE_GOAL", L"TUTORIAL_PAGE[P]"},
        {[](const Vel3D::XMLNode &root) { ExtendedTutorialManager::getInstance().load(root); },
         LR"(<EXTTUTORIALS>
        <EXTENDED_TUTORIAL NAME="X" START_PAGE="P">
            <EXTENDED_TUTORIALPAGE NAME="P" CLEAR_CARD="1"/>
        </EXTENDED_TUTORIAL>
    </EXTTUTORIALS>)",
         L"CLEAR_CARD", L"EXTENDED_TUTORIALPAGE[P]"},
    };
    for (const Case &c : cases) {
        // A fresh log for each case, so that the expected count of one covers this text alone.
        Vel3D::DataWarningLog warnings;
        c.load(parseText(c.text, L"scratch.tut"));
        ASSERT_EQ(warnings.texts().size(), 1u) << narrow(c.key);
        const std::wstring line = warnings.texts()[0];
        EXPECT_NE(line.find(L"scratch.tut:3:"), std::wstring::npos) << narrow(line);
        EXPECT_NE(line.find(c.key), std::wstring::npos) << narrow(line);
        EXPECT_NE(line.find(c.element), std::wstring::npos) << narrow(line);
    }
}

} // namespace
