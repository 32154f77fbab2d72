// The game screen's decorations and window slots on the shipped screens: the
// tip button, the tooltips, the medal stars, the label frames and the border
// (through a recording drawer), the mouse's hover reactions, the
// achievement entries and the help texts fitted to their panels.
#include "game/app/IngameFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/table/PlaySound.h"
#include "game/progress/Achivement.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "support/RecordingSprite.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gametest::IngameScreen;
using Vel3D::GUIWindow;

// The rectangles a drawer was asked to fill, with their draw types and
// colours.
class RectRecorder : public graphicstest::RecordingSprite {
public:
    // One recorded draw call. The source rectangle is not kept, so a test can check where a piece
    // was drawn but not which part of the texture it showed.
    struct Fill {
        Vel3D::Texture2D *texture;
        Vel3D::FRect destination;
        std::uint32_t xType, yType;
        platform::D3DCOLOR colour;
    };
    // Nothing is drawn. The call is stored and reported as successful, so the drawing code goes on
    // as usual. Calls are stored in the order they come, and the tests rely on that when they read
    // the first fill or go through the strips by index.
    bool DrawTextureInRect(Vel3D::Texture2D *texture, const platform::RECT *, const Vel3D::FRect &destination,
                           std::uint32_t xType, std::uint32_t yType, platform::D3DCOLOR colour) override
    {
        fills.push_back({texture, destination, xType, yType, colour});
        return true;
    }
    // Grows until a test clears it; a test that records several cases has to empty it between
    // them.
    std::vector<Fill> fills;
};

class Decorations : public IngameScreen {
protected:
    void SetUp() override
    {
        // The base fixture comes up first. The cue player set after it captures this fixture, so
        // it has to be removed again in TearDown before the fixture goes away.
        IngameScreen::SetUp();
        Solitaire::setCuePlayer([this](const std::wstring &cue) { cues.push_back(cue); });
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so the GUI system must stop pointing at it
        // before the fixture is destroyed.
        Vel3D::GUISystem::setSprite(previousSprite);
        Solitaire::setCuePlayer(nullptr);
        IngameScreen::TearDown();
    }
    // Call this at most once in a test. A second call would save the recorder itself as the
    // previous sprite, and TearDown would then put back a pointer to a member that is about to
    // die.
    void record()
    {
        previousSprite = Vel3D::GUISystem::currentSprite();
        Vel3D::GUISystem::setSprite(&recorder);
    }
    Vel3D::Texture2D *texture(const wchar_t *name) const
    {
        return engine->getD3DInterface()->getTextureManager()->getTexture(name);
    }
    // Counts the emitters of this name that have not been told to end. One with a finish override
    // of 1 may still be in the running list, so it is left out by its override and not by its
    // absence.
    static std::size_t running(const wchar_t *emitter)
    {
        const auto &emitters = Solitaire::PartikelManager::getInstance().getRunningEmitters();
        return static_cast<std::size_t>(std::count_if(emitters.begin(), emitters.end(), [emitter](auto *e) {
            return e->getName() == emitter && e->getFinishOverride() != 1;
        }));
    }
    // Emitter templates of the test's own.
    static void emitters(std::initializer_list<const wchar_t *> names)
    {
        // One name X gives <PARTIKEL><EMITTER_VORLAGE NAME="X" LIFETIME="8"/></PARTIKEL>. Names go
        // in unescaped, so they must not hold quotes or other XML characters.
        std::wstring text = L"<PARTIKEL>";
        for (const wchar_t *name : names)
            text += std::wstring(L"<EMITTER_VORLAGE NAME=\"") + name + L"\" LIFETIME=\"8\"/>";
        text += L"</PARTIKEL>";
        Vel3D::XMLNode node;
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs
        // on, without the templates.
        ASSERT_TRUE(Vel3D::parseXMLText(node, text, L"fixture"));
        Solitaire::PartikelManager::getInstance().load(node);
    }

    RectRecorder recorder;
    Vel3D::BaseSprite *previousSprite = nullptr;
    // The cues asked for since the last clear, in order, written by the cue player that SetUp
    // installs.
    std::vector<std::wstring> cues;
};

// The tip button shows the refill; full, it sparkles once at its centre, sets
// its next reminder and takes presses again.
TEST_F(Decorations, TheTipButtonRefillsAndSparklesWhenReady)
{
    // The template is loaded before the timer is moved, so that the emitter can be found by its
    // name when the button fills up.
    emitters({L"TIPP_READY_EMITTER"});
    // The cast gives null for a missing window as well as for one of another type, so the one
    // assertion below covers both.
    auto *tip = dynamic_cast<Vel3D::GUIProgressBar *>(window(L"I_TIPP"));
    ASSERT_NE(tip, nullptr);
    game->startTipCooldown();
    EXPECT_FALSE(tip->getOptions().ENABLED);
    // The test moves the cooldown by hand through this reference, so it does not have to let time
    // pass. Setting the progress is expected to update the button at once.
    Vel3D::Interpolation<float, float> &timer = open->shop.tipTimer;
    timer.setProgress(0.5f);
    EXPECT_FLOAT_EQ(tip->getProgress(), 0.5f);
    EXPECT_EQ(running(L"TIPP_READY_EMITTER"), 0u);
    EXPECT_FALSE(tip->getOptions().ENABLED);

    // The end of the timer has to do everything together: fill the bar, start exactly one emitter,
    // choose the next delay and enable the button.
    timer.setProgress(1.0f);
    EXPECT_FLOAT_EQ(tip->getProgress(), 1.0f);
    ASSERT_EQ(running(L"TIPP_READY_EMITTER"), 1u);
    const auto &started = Solitaire::PartikelManager::getInstance().getRunningEmitters();
    // The result is dereferenced without comparing it to the end of the list; the ASSERT_EQ above
    // has already shown that one such emitter is there.
    const auto *burst = *std::find_if(started.begin(), started.end(),
                                      [](auto *e) { return e->getName() == L"TIPP_READY_EMITTER"; });
    // It travels its path from the button's centre to the same point.
    Solitaire::PartikelManager::getInstance().update(0.001f);
    // The expected point is the middle of the button on the screen: edges at 100 and 160 give 130,
    // with half a pixel allowed either way.
    const Vel3D::FRect r = tip->getScreenRect();
    EXPECT_NEAR(burst->position.x, (r.left + r.right) / 2, 0.5f);
    EXPECT_NEAR(burst->position.y, (r.top + r.bottom) / 2, 0.5f);
    // Only the range of the delay is fixed, from 5 to 10 with both ends allowed, so the test does
    // not depend on the value chosen within it.
    EXPECT_GE(open->shop.tipReadyDelay, 5.0f);
    EXPECT_LE(open->shop.tipReadyDelay, 10.0f);
    EXPECT_TRUE(tip->getOptions().ENABLED) << "the timer's end enables the button";
}

// The points tooltip tells the medal thresholds in a campaign level only.
TEST_F(Decorations, ThePointsTooltipTellsTheThresholdsInACampaignLevel)
{
    auto *pattern = new Vel3D::Text(L"INGAME_POINTS_TIPP_STORY", L"ENG", "");
    // The three places are filled in the order gold, silver, bronze, and %.0f drops the decimals,
    // so 3000.0f reads as "3000".
    pattern->addLine(L"Gold %.0f, silver %.0f, bronze %.0f");
    engine->getLanguageManager().addText(pattern);
    // Gives back the reference that came with new; the pointer is not used after this.
    pattern->release();
    useLanguage(L"ENG");
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    ASSERT_TRUE(catalogue.select(L"KLONDIKE", L"KLONDIKE", L"Klondike_1"));
    // The thresholds are written straight into the selected variant, so the expected text does not
    // depend on the shipped figures. The selection above must have succeeded for there to be a
    // variant to write to.
    catalogue.getCurrentVariant()->thresholds.points = {3000.0f, 2000.0f, 1000.0f};
    struct Case {
        bool campaign;
        const wchar_t *shown;
    };
    for (const Case &c : {Case{false, L"as it was"}, Case{true, L"Gold 3000, silver 2000, bronze 1000"}}) {
        open->campaignMode = c.campaign;
        // The text is set anew for each case. Outside a campaign the slot must leave it alone, so
        // finding these words again shows that nothing was written.
        std::wstring text = L"as it was";
        game->onPointsTooltipText(window(L"I_Points"), nullptr, text);
        EXPECT_EQ(text, c.shown);
    }
}

// The four stars show the star animation's running frame.
TEST_F(Decorations, TheMedalStarsShowTheAnimationsFrame)
{
    Vel3D::Texture2DAnimation *stars = open->popups.medalStarAnimation;
    ASSERT_NE(stars, nullptr) << "the shipped star animation";
    // Moves the animation on before the frame is read. The loop below does not update it again, so
    // the four stars are compared with one and the same frame.
    stars->update(0.35);
    const Vel3D::AnimationFrame &frame = stars->getCurrentFrame();
    // The slot takes these by reference and could change them; this test does not look at them
    // afterwards.
    bool draw = true, children = true, tooltip = true;
    for (const wchar_t *name : {L"I_BRONZE_STERN", L"I_SILBER_STERN", L"I_GOLD_STERN", L"I_PERFEKT_STERN"}) {
        GUIWindow *star = window(name);
        ASSERT_NE(star, nullptr) << name;
        game->onMedalStarPreDraw(*star, draw, children, tooltip);
        // The slot works by changing the star's own draw options: the frame's texture becomes the
        // background, and the frame's rectangle within that texture becomes the part to show.
        const Vel3D::GUIDrawOptions &o = star->getDrawOptions();
        EXPECT_EQ(o.getBackgroundTexture(), frame.getTexture()) << name;
        EXPECT_TRUE(o.useBackgroundPart) << name;
        EXPECT_EQ(o.backgroundPart.left, static_cast<float>(frame.getTextureRect().left)) << name;
        EXPECT_EQ(o.backgroundPart.bottom, static_cast<float>(frame.getTextureRect().bottom)) << name;
    }
}

// Each label's frame: its text rectangle grown, its corner size, and white
// (and black) of the label's alpha.
TEST_F(Decorations, TheLabelFramesSitAroundTheirTexts)
{
    // The settings object draws the frames (any picture will do).
    Solitaire::VelGlobals settings;
    Vel3D::Texture2D *frameTexture = texture(L"R_LEFT");
    ASSERT_NE(frameTexture, nullptr);
    settings.setFrameTexture(frameTexture);
    // The screen's own settings are kept here because open->settings will point at a local object;
    // the last line puts them back before that object goes out of scope.
    Solitaire::VelGlobals *own = open->settings;
    open->settings = &settings;
    using PreDraw = void (Solitaire::SolitaireGame2::*)(GUIWindow &, bool &, bool &, bool &);
    struct Case {
        const wchar_t *label;
        PreDraw slot;
        // Both in pixels: how far the frame reaches past the text on each side, and the size of a
        // corner piece before it is limited by a small frame.
        int grown, corner;
        // The white's share of the label's effective alpha. The black, where there is one, takes
        // the whole of it.
        double whiteShare;
        bool black;
    };
    const Case cases[] = {
        {L"I_GameName", &Solitaire::SolitaireGame2::onGameNamePreDraw, 10, 40, 0.5, false},
        {L"I_Help", &Solitaire::SolitaireGame2::onHelpButtonPreDraw, 20, 10, 0.75, true},
        {L"I_Statistiken", &Solitaire::SolitaireGame2::onStatisticsButtonPreDraw, 20, 10, 0.75, true},
    };
    record();
    for (const Case &c : cases) {
        GUIWindow *w = window(c.label);
        ASSERT_NE(w, nullptr);
        // An alpha below one shows whether the slot multiplies it in; at 1.0 a frame that ignored
        // the label's alpha could pass for the black.
        w->getDrawOptions().ALPHA = 0.8;
        recorder.fills.clear();
        bool draw = true, children = true, tooltip = true;
        (game.get()->*c.slot)(*w, draw, children, tooltip);
        const platform::RECT text = Solitaire::labelOf(w)->getTextRect();
        // Rounded to the nearest step. With an effective alpha of 0.8, a share of 0.5 gives 102
        // (0x66) and a share of 0.75 gives 153 (0x99).
        const std::uint32_t alpha = static_cast<std::uint32_t>(w->getEffectiveAlpha() * c.whiteShare * 255.0 + 0.5);
        std::vector<platform::D3DCOLOR> colours;
        // The edges start the wrong way round and far out, so the first visible fill replaces all
        // four and the later ones can only widen the box.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const RectRecorder::Fill &f : recorder.fills) {
            // Pieces with no alpha cannot be seen, so they count neither towards the colours nor
            // towards the outer edges.
            if (f.colour >> 24 == 0)
                continue;
            colours.push_back(f.colour);
            left = std::min(left, f.destination.left);
            top = std::min(top, f.destination.top);
            right = std::max(right, f.destination.right);
            bottom = std::max(bottom, f.destination.bottom);
        }
        // Many pieces share a colour. Sorting and dropping the repeats leaves each colour once, in
        // an order that can be compared with the expected list.
        std::sort(colours.begin(), colours.end());
        colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
        std::vector<platform::D3DCOLOR> expected{alpha << 24 | 0xFFFFFFu};
        if (c.black)
            expected.push_back(static_cast<std::uint32_t>(w->getEffectiveAlpha() * 255.0 + 0.5) << 24);
        // The order depends on the alphas, so the expected list is sorted as well: 0x99FFFFFF
        // comes before 0xCC000000.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(colours, expected) << c.label;
        // The box around all visible pieces, white and black together, must match exactly. A text
        // starting at 100 and grown by 20 gives a left edge of 80.
        EXPECT_EQ(left, static_cast<float>(text.left - c.grown)) << c.label;
        EXPECT_EQ(top, static_cast<float>(text.top - c.grown)) << c.label;
        EXPECT_EQ(right, static_cast<float>(text.right + c.grown)) << c.label;
        EXPECT_EQ(bottom, static_cast<float>(text.bottom + c.grown)) << c.label;
        // The top-left corner piece is the corner size (or half the frame).
        const float side = std::min({static_cast<float>(c.corner), (right - left) / 2, (bottom - top) / 2});
        ASSERT_FALSE(recorder.fills.empty());
        // This is the first fill recorded, whatever its alpha, so the check needs the slot to draw
        // the top-left corner before anything else.
        const Vel3D::FRect corner = recorder.fills.front().destination;
        // A text 55 high grown by 10 makes a frame 75 high. Half of that is 37.5, which is less
        // than a corner of 40, so the piece is 37 wide after rounding down.
        EXPECT_EQ(corner.right - corner.left, std::floor(side)) << c.label;
    }
    open->settings = own;
}

// The four strips reach 5000 pixels past the border menu and overlap the
// centre by a pixel, in the menu's colour.
TEST_F(Decorations, TheBorderStripsFrameTheCentre)
{
    GUIWindow *menu = window(L"R_RANDMENU");
    GUIWindow *centre = window(L"R_RANDCENTER");
    ASSERT_TRUE(menu && centre);
    // The second vector is a size, so the centre runs from 200 to 800 across and from 50 to 550
    // down. The one pixel of overlap gives the 201, 799, 51 and 549 below.
    Solitaire::SolitaireGame2::placeAbsolute(*centre, D3DXVECTOR2(200, 50), D3DXVECTOR2(600, 500));
    menu->getDrawOptions().ALPHA = 0.5;
    record();
    game->onBorderMenuDrawn(*menu, false);
    EXPECT_TRUE(recorder.fills.empty()) << "only once the menu drew itself";
    game->onBorderMenuDrawn(*menu, true);
    const Vel3D::FRect w = menu->getScreenRect();
    struct Strip {
        const wchar_t *texture;
        Vel3D::FRect extent;
        std::uint32_t xType, yType;
    };
    // The strips are listed in the order they must be drawn. Left and right take the menu's
    // height, top and bottom its width, and the outer ends are measured from the menu and not from
    // the centre.
    const Strip strips[] = {
        {L"R_LEFT", {w.left - 5000, w.top, 201, w.bottom}, 20, 4},
        {L"R_RIGHT", {799, w.top, w.right + 5000, w.bottom}, 12, 4},
        {L"R_TOP", {w.left, w.top - 5000, w.right, 51}, 4, 20},
        {L"R_BOTTOM", {w.left, 549, w.right, w.bottom + 5000}, 4, 12},
    };
    // An ASSERT, because the loop below reads four fills by index.
    ASSERT_EQ(recorder.fills.size(), 4u);
    D3DXCOLOR colour;
    menu->getEffectiveColor(colour);
    // Packs the colour as alpha, red, green, blue from the top byte down, each rounded to the
    // nearest step: 0.5 becomes 128.
    const platform::D3DCOLOR expected = static_cast<std::uint32_t>(colour.a * 255 + 0.5f) << 24 |
                                        static_cast<std::uint32_t>(colour.r * 255 + 0.5f) << 16 |
                                        static_cast<std::uint32_t>(colour.g * 255 + 0.5f) << 8 |
                                        static_cast<std::uint32_t>(colour.b * 255 + 0.5f);
    for (std::size_t i = 0; i < 4; ++i) {
        const RectRecorder::Fill &f = recorder.fills[i];
        EXPECT_EQ(f.texture, texture(strips[i].texture)) << i;
        // All four edges are compared exactly and together, so a failure prints the whole
        // rectangle.
        EXPECT_EQ((std::vector<float>{f.destination.left, f.destination.top, f.destination.right, f.destination.bottom}),
                  (std::vector<float>{strips[i].extent.left, strips[i].extent.top, strips[i].extent.right,
                                      strips[i].extent.bottom}))
            << i;
        EXPECT_EQ(f.xType, strips[i].xType) << i;
        EXPECT_EQ(f.yType, strips[i].yType) << i;
        EXPECT_EQ(f.colour, expected) << i;
    }
}

// Only a button that takes input sounds when the mouse comes over it.
TEST_F(Decorations, OnlyButtonsThatTakeInputSoundUnderTheMouse)
{
    GUIWindow *button = window(L"I_END_GAME");
    GUIWindow *label = window(L"I_Points");
    ASSERT_TRUE(button && label);
    struct Case {
        const char *what;
        GUIWindow *hovered;
        std::int32_t ignore;
        std::vector<std::wstring> cues;
    };
    const Case cases[] = {
        {"a button", button, 0, {L"OverButton"}},
        {"a button ignoring input", button, Vel3D::GUI_INPUT_IGNORE_CHILDREN, {}},
        {"a label", label, 0, {}},
        {"nothing", nullptr, 0, {}},
    };
    for (const Case &c : cases) {
        // The fixture's list is emptied for each case, so a cue from the case before cannot count
        // for this one.
        cues.clear();
        // The last case hovers nothing, so there are no options to set, but the slot is still
        // called and has to accept a null window.
        if (c.hovered)
            c.hovered->getOptions().INPUT_IGNORE = c.ignore;
        game->onHoverWindowChanged(c.hovered);
        EXPECT_EQ(cues, c.cues) << c.what;
    }
}

// The help button shows while hovered, unless it is calling for attention.
TEST_F(Decorations, HoveringTheHelpZoneLeavesTheAttentionAnimationAlone)
{
    GUIWindow *zone = window(L"I_Help_TZ");
    ASSERT_NE(zone, nullptr);
    // A pulse other than zero stands for the running attention animation; entering and leaving
    // must then both keep their hands off the button's goal.
    open->help.helpPulse = D3DXVECTOR2(0.6f, 1.0f);
    // CENTER is neither of the goals that hovering sets, so any interference by the slots would
    // show.
    window(L"I_Help")->jumpToGoal(L"CENTER");
    game->onHelpHoverEnter(*zone);
    EXPECT_EQ(goalOf(L"I_Help"), L"CENTER");
    game->onHelpHoverLeave(*zone);
    EXPECT_EQ(goalOf(L"I_Help"), L"CENTER");

    // With the pulse at zero the same two calls do move the button, which shows that the pulse
    // alone held them back.
    open->help.helpPulse = D3DXVECTOR2(0.0f, 0.0f);
    game->onHelpHoverEnter(*zone);
    EXPECT_EQ(goalOf(L"I_Help"), L"AN");
    game->onHelpHoverLeave(*zone);
    EXPECT_EQ(goalOf(L"I_Help"), L"AUS");
}

// The hover zone is the button the player presses; its press is the
// note's, so "Statistics" opens the variant's statistics at once, also
// while the note above it is still hidden or fading in.
TEST_F(Decorations, APressOnTheHoverZoneIsItsNotes)
{
    GUIWindow *zone = window(L"I_Statistiken_TZ");
    GUIWindow *note = window(L"I_Statistiken");
    ASSERT_TRUE(zone && note);
    EXPECT_FALSE(note->getOptions().VISIBLE) << "the note shows only while the zone is hovered";
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    // Gives "-" when no menu is active, so the comparison fails with a readable name and no null
    // menu is followed.
    const auto active = [&menus] { return menus.getActiveMenu() ? menus.getActiveMenu()->getName() : L"-"; };
    // The signal is emitted directly, so neither the mouse position nor the hover state plays a
    // part. The menu is checked straight after it, with no frame in between.
    zone->signalLeftClick.emit(*zone);
    EXPECT_EQ(active(), L"STATISTIKENGAMEMENU");
}

// A small screen with what the hover slots look up: an entry window with a PARTIKEL_MASK child, a
// label named TEXT_ plus the entry's name, and one shared text box. The box starts with a text id,
// so the test can see it return to that.
const wchar_t *kAchievementEntries = LR"(<GUI>
<WINDOW NAME="ACHIEVEMENT_FIXTURE">
 <WINDOW NAME="ACHIVE_TEXT_BOX" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="I_HELP"/></WINDOW>
 <WINDOW NAME="UNDO_USED"><WINDOW NAME="PARTIKEL_MASK"/></WINDOW>
 <WINDOW NAME="TEXT_UNDO_USED" TYPE="LABEL"/>
 <WINDOW NAME="REDO_USED"><WINDOW NAME="PARTIKEL_MASK"/></WINDOW>
 <WINDOW NAME="TEXT_REDO_USED" TYPE="LABEL"/>
</WINDOW>
</GUI>)";

// Moving from one entry to the next ends the first one's particles before
// the next start; an entry without a medal tells its text without any.
TEST_F(Decorations, AchievementEntriesTellTheirTextAndSparkleInTheirMedal)
{
    emitters({L"SOLITAIRE_ACHIVE_PARTIKEL_BRONZE", L"SOLITAIRE_ACHIVE_PARTIKEL_SILBER",
              L"SOLITAIRE_ACHIVE_PARTIKEL_GOLD"});
    Vel3D::XMLNode screen;
    ASSERT_TRUE(Vel3D::parseXMLText(screen, kAchievementEntries, L"fixture"));
    Vel3D::GUISystem::getInstance().loadGuiFile(screen);
    Solitaire::AchivementManager &achievements = Solitaire::AchivementManager::getInstance();
    ASSERT_TRUE(achievements.find(L"UNDO_USED") && achievements.find(L"REDO_USED"));
    achievements.find(L"UNDO_USED")->setValue(150.0f); // silver
    achievements.find(L"REDO_USED")->setValue(0.0f);   // none yet
    // Fixed texts are set on the labels, so the comparison with the box does not depend on the
    // language.
    Solitaire::labelOf(window(L"TEXT_UNDO_USED"))->setText(L"Undo a hundred times");
    Solitaire::labelOf(window(L"TEXT_REDO_USED"))->setText(L"Redo ten times");

    game->onAchievementHoverEnter(*window(L"UNDO_USED"));
    EXPECT_EQ(textOf(L"ACHIVE_TEXT_BOX"), L"Undo a hundred times");
    ASSERT_EQ(running(L"SOLITAIRE_ACHIVE_PARTIKEL_SILBER"), 1u);
    Solitaire::SolPartikelEmitter *first = game->getHover().achievementEmitter;
    ASSERT_NE(first, nullptr);
    // The next hover makes the screen let go of this emitter. The test's own reference keeps it
    // alive so that its finish override can still be read, and is released after that check.
    first->addRef();
    // The override is -1 while the entry is hovered and turns to 1 when the emitter is told to
    // end.
    EXPECT_EQ(first->getFinishOverride(), -1);
    EXPECT_EQ(first->getAttachedWindow(), window(L"UNDO_USED")->findChild(L"PARTIKEL_MASK"));
    EXPECT_EQ(game->getHover().achievement, achievements.find(L"UNDO_USED"));

    // No leave is sent for the first entry, so entering the second has to end the first one's
    // particles itself.
    game->onAchievementHoverEnter(*window(L"REDO_USED"));
    EXPECT_EQ(first->getFinishOverride(), 1) << "the first entry's particles end";
    first->release();
    EXPECT_EQ(textOf(L"ACHIVE_TEXT_BOX"), L"Redo ten times");
    EXPECT_EQ(game->getHover().achievementEmitter, nullptr) << "no medal, no particles";
    EXPECT_EQ(game->getHover().achievement, nullptr);

    game->onAchievementHoverLeave(*window(L"REDO_USED"));
    EXPECT_TRUE(Solitaire::labelOf(window(L"ACHIVE_TEXT_BOX"))->usesTextId()) << "the box's own text again";
}

// The help texts fill their panels: a short one the visible height less a
// pixel, a long one its own height with the scroll bar shown, in either
// language.
TEST_F(Decorations, TheHelpTextsFitTheirPanels)
{
    for (const wchar_t *language : {L"ENG", L"GER"}) {
        useLanguage(language);
        for (const wchar_t *name : {L"T_HELP_TEXT", L"T_SOLITAIREHELP_TEXT"}) {
            auto *label = dynamic_cast<Vel3D::GUILabel *>(window(name));
            ASSERT_NE(label, nullptr) << name;
            // The label lies in a content window and that lies in the scroll panel, hence two
            // steps up. Another nesting makes the cast give null.
            auto *panel = dynamic_cast<Vel3D::GUIScrollPanel *>(label->getParent()->getParent());
            ASSERT_NE(panel, nullptr) << name;
            // Read once before any text is set, so the short and the long text are measured
            // against the same visible height.
            const Vel3D::FRect area = label->getParent()->getScreenRect();
            struct Case {
                const char *what;
                std::wstring text;
                bool longer;
            };
            std::wstring longText;
            // Forty lines are meant to be taller than either panel; the height check in the long
            // case confirms that they are.
            for (int i = 0; i < 40; ++i)
                longText += L"A line of help that needs its room.\n";
            for (const Case &c : {Case{"short", L"Short.", false}, Case{"long", longText, true}}) {
                label->setText(c.text);
                // The slot is called by hand after the text is set; the label's height and the
                // scroll bar are judged by what it leaves behind.
                game->onHelpTextChanged(*label);
                const platform::RECT text = label->getTextRect();
                const float height = label->getRect().size.Y_OFF;
                // The text uses the list's width but for a margin, and keeps
                // clear of the scroll bar whether it shows or not.
                const Vel3D::FRect content = label->getParent()->getScreenRect();
                const Vel3D::FRect shown = label->getScreenRect();
                EXPECT_LE(shown.right, content.right) << c.what;
                // A content window 400 wide asks for a label at least 376 wide.
                EXPECT_GE(shown.right - shown.left, content.right - content.left - 24.0f) << c.what;
                if (c.longer) {
                    EXPECT_EQ(height, static_cast<float>(text.bottom - text.top)) << c.what;
                    EXPECT_GT(height, area.bottom - area.top) << c.what;
                    // The hidden parts above and below are added, so the check holds wherever the
                    // panel is scrolled to.
                    EXPECT_GT(panel->getHiddenExtents().bottom + panel->getHiddenExtents().top, 0.0f)
                        << c.what << ": the panel scrolls";
                } else {
                    // An area 300 high gives a label 299 high, and the scroll bar must then stay
                    // away.
                    EXPECT_EQ(height, area.bottom - area.top - 1.0f) << c.what;
                    EXPECT_FALSE(panel->isVerticalShown()) << c.what;
                }
            }
        }
    }
}

} // namespace

namespace {

// The help screen as a player meets it, in both languages: its first page,
// a page further on and the credits (pictures for a person to look at).
TEST_F(Decorations, TheHelpScreenPagesOn)
{
    ASSERT_TRUE(engine->startLoop());
    for (const wchar_t *language : {L"ENG", L"GER"}) {
        useLanguage(language);
        Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"HILFEMENU", 0.0);
        // Each language starts again from the first page. stepHelpPage moves both values on, and a
        // section of -1 means the credits.
        int section = 0, page = 0;
        game->showHelpPage(section, page);
        for (int shot = 0; shot < 3; ++shot) {
            // Fifteen passes of 100 milliseconds give the page a second and a half of game time to
            // settle before its picture is taken.
            for (int i = 0; i < 15; ++i) {
                clock.advance(100);
                engine->runPass();
            }
            // The passes above may have left frames behind. Clearing them, and keeping pictures
            // only around this single render, leaves exactly the one frame asserted below.
            frames.clear();
            frames.keepPictures();
            game->render();
            frames.keepPictures(false);
            ASSERT_EQ(frames.size(), 1u);
            // Gives names such as help_eng_0.png, with the shot's number last.
            const std::string name = std::string("help_") + (language[0] == L'E' ? "eng_" : "ger_") +
                                     std::to_string(shot) + ".png";
            keep(frames.front(), name.c_str());
            Vel3D::Texture2D *shown = window(L"H_HELP_FENSTER")->getDrawOptions().getBackgroundTexture();
            if (section == -1)
                EXPECT_EQ(shown, nullptr) << "the credits show no page";
            else
                EXPECT_NE(shown, nullptr) << section << "/" << page;
            // Two pages on, then to the credits.
            for (int step = 0; step < (shot == 0 ? 2 : 16) && section != -1; ++step)
                game->stepHelpPage(section, page, true);
            // Shows the page reached, so the next round of passes draws it. The first shot is
            // followed by two steps, the second by up to sixteen; the limit ends the stepping even
            // if the credits never come.
            game->showHelpPage(section, page);
        }
    }
}

} // namespace
