// The frame and the mouse on the shipped game screen, as a player meets
// them: a dealt Klondike, the main loop's frames on the fake clock, the mouse
// and the focus as SDL events through the window.
#include "game/app/IngameFixture.h"
#include "game/app/ScreenFixture.h"

#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/textures/TextureClock.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/runtime/StartUp.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundVariable.h"
#include "game/cardtable/input/TableInput.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielCursor.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/table/PlaySound.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/window/Shell.h"
#include "platform/window/Window.h"
#include "support/RecordingSprite.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Solitaire::Karte;
using Solitaire::Kartenmanager;
using Solitaire::Kartenstapel;
using Solitaire::TableInput;

class Frame : public gametest::IngameScreen {
protected:
    // The program's own input settings (window messages, double clicks)
    // and a settings object for the cursor choice.
    void prepareDisplay() override
    {
        Vel3D::applyForcedSettings(engine->getParams());
        engine->setUserGlobals(new Solitaire::VelGlobals());
    }
    void SetUp() override
    {
        IngameScreen::SetUp();
        Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
        profiles.setActiveProfil(profiles.findProfil(L"Player"));
        ASSERT_TRUE(engine->startLoop());
    }
    void TearDown() override
    {
        Solitaire::setCuePlayer(nullptr);
        Solitaire::resetMinispielCursor();
        IngameScreen::TearDown();
    }
    static Kartenmanager &table() { return Kartenmanager::getInstance(); }
    // Klondike's deal of that number on the game screen, its cards come to
    // rest.
    void deal(const wchar_t *number)
    {
        ASSERT_TRUE(Solitaire::SolitaireManager::getInstance().select(L"KLONDIKE", L"KLONDIKE", L"Klondike_1"));
        dealSelected(number);
    }
    // The selected variant's deal of that number, as deal() does.
    void dealSelected(const wchar_t *number)
    {
        ASSERT_EQ(game->startGame(false, false, number, false, false), 1);
        // The cards fly to their piles one after another.
        const auto resting = [] {
            for (const Kartenstapel *pile : table().getPiles())
                for (const Karte *card : pile->getCards(true, true))
                    if (card->getPosition(true) != card->getPosition(false))
                        return false;
            return true;
        };
        for (int i = 0; i < 20 && !resting(); ++i)
            run(0.5);
        ASSERT_TRUE(resting());
        ASSERT_EQ(activeMenu(), L"INGAMEMENU");
        // The game's name (and then the help) pops up at the deal; a press
        // anywhere closes each.
        for (int i = 0; i < 3 && (open->help.gameNamePulse.y > 0.5f || open->help.helpPulse.y > 0.5f); ++i) {
            moveTo(512, 384);
            button(0, true);
            button(0, false);
        }
        ASSERT_LE(open->help.gameNamePulse.y, 0.5f);
        ASSERT_LE(open->help.helpPulse.y, 0.5f);
    }
    platform::HWND handle() { return engine->getWindow().getHandle(); }
    void moveTo(int x, int y)
    {
        ASSERT_TRUE(platform::pushMouseMotion(handle(), x, y));
        passes(4);
    }
    // A button going down (clicks 2: the second press of a double click)
    // or up where the pointer is.
    void button(int which, bool down, int clicks = 1)
    {
        const Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        ASSERT_TRUE(platform::pushMouseButton(handle(), which, down, static_cast<int>(mouse.x),
                                              static_cast<int>(mouse.y), clicks));
        passes(4);
    }
    void focus(bool gained)
    {
        ASSERT_TRUE(platform::pushWindowFocus(handle(), gained));
        passes(4);
        ASSERT_EQ(game->isAppActive(), gained);
    }
    // Where a card shows on the screen: the middle of its visible top strip
    // (of a covered card) or of the whole card.
    static void pointAt(const Karte &card, bool topStrip, int &x, int &y)
    {
        const Solitaire::ScreenRect r = card.getScreenRect(Kartenmanager::getInstance().getCamera(), false);
        x = static_cast<int>((r.left + r.right) / 2);
        y = static_cast<int>(topStrip ? r.top + 6.0f : (r.top + r.bottom) / 2);
    }
    static Karte *topCard(const wchar_t *pile)
    {
        const std::vector<Karte *> cards = table().findPile(pile)->getCards(true, true);
        return cards.empty() ? nullptr : cards.back();
    }
};

// The ticks at which maintenance fired.
struct MaintenanceTimes : sigslot::has_slots<> {
    std::vector<std::uint32_t> ticks;
    void fired() { ticks.push_back(platform::getTickCount()); }
};

// The pixels of the middle third of the screen brighter than anything under
// the 160/255 black layer can be: the "PAUSE" text's.
int brightPixelsInTheMiddle(const platform::Image &picture)
{
    int bright = 0;
    for (int y = picture.height / 3; y < picture.height * 2 / 3; ++y)
        for (int x = picture.width / 3; x < picture.width * 2 / 3; ++x) {
            const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200)
                ++bright;
        }
    return bright;
}

// Focus lost or the window minimised: the frame dims under "PAUSE", the
// sound's focus goes to 0, the texture clock and its once-a-second
// maintenance go on, while the game's time, the table's real-time easing
// and the pop-ups stand still until the window is active again; then the
// time away does not count as one frame.
TEST_F(Frame, WhileTheWindowIsInactiveOnlyTheTextureClockAndMaintenanceGoOn)
{
    deal(L"1");
    MaintenanceTimes maintenance;
    engine->maintenance.connect(&maintenance, &MaintenanceTimes::fired);
    // The mouse in a corner, its cursor away from the middle.
    moveTo(20, 700);
    run(2.0);
    Vel3DNew::IGlobalSoundVariable *soundFocus =
        engine->getSound() ? engine->getSound()->getGlobalVariable(L"SOUND_FOCUS") : nullptr;

    struct Case {
        const char *what;
        bool minimise;
    };
    for (const Case &c : {Case{"focus lost", false}, Case{"minimised", true}}) {
        const auto setActive = [&](bool active) {
            if (c.minimise)
                ASSERT_TRUE(platform::pushWindowMinimised(handle(), !active));
            else
                ASSERT_TRUE(platform::pushWindowFocus(handle(), active));
            passes(4);
            ASSERT_EQ(game->isAppActive(), active) << c.what;
        };
        runKeepingPictures(0.1);
        ASSERT_FALSE(frames.empty());
        const platform::Image active = frames.back();

        // The credit counts up in real time, the game-name pop-up opens.
        table().setCredit(table().getCredit() + 5000.0f, false);
        open->help.gameNamePulse = D3DXVECTOR2(0.0f, 1.0f);
        setActive(false);
        const float gameTime = table().getTime();
        const float shownCredit = table().getShownCredit();
        const float pulse = open->help.gameNamePulse.x;
        const double accumulator = game->getFixedStepAccumulator();
        const std::uint32_t textureClock = Vel3D::TextureSettings::get().textureClock;
        const std::size_t firedBefore = maintenance.ticks.size();
        run(2.4);
        runKeepingPictures(0.1);
        EXPECT_EQ(table().getTime(), gameTime) << c.what;
        EXPECT_EQ(table().getShownCredit(), shownCredit) << c.what;
        EXPECT_EQ(open->help.gameNamePulse.x, pulse) << c.what;
        EXPECT_EQ(game->getFixedStepAccumulator(), accumulator) << c.what;
        EXPECT_NEAR(static_cast<double>(Vel3D::TextureSettings::get().textureClock - textureClock), 2500.0, 60.0)
            << c.what;
        EXPECT_GE(maintenance.ticks.size() - firedBefore, 2u) << c.what << ": maintenance goes on while inactive";
        ASSERT_FALSE(frames.empty()) << c.what;
        const platform::Image &paused = frames.back();
        keep(paused, c.minimise ? "minimised.png" : "focus_lost.png");
        const std::size_t corner = static_cast<std::size_t>(20 * active.width + 20);
        const std::uint32_t lit = active.pixels[corner];
        EXPECT_TRUE(testsupport::nearColor(paused.pixels[corner],
                                           platform::D3DCOLOR_ARGB(255, ((lit >> 16) & 0xFF) * 95 / 255,
                                                                   ((lit >> 8) & 0xFF) * 95 / 255, (lit & 0xFF) * 95 / 255),
                                           6))
            << c.what << ": dimmed " << std::hex << lit << " -> " << paused.pixels[corner];
        EXPECT_GT(brightPixelsInTheMiddle(paused), 200) << c.what << ": \"PAUSE\" in the middle";
        if (soundFocus) {
            EXPECT_EQ(soundFocus->getValue(), 0.0f) << c.what;
        }

        setActive(true);
        EXPECT_LT(table().getTime() - gameTime, 0.1f) << c.what << ": the time away is not one frame";
        if (soundFocus) {
            EXPECT_EQ(soundFocus->getValue(), 100.0f) << c.what;
        }
        run(0.5);
        EXPECT_GT(table().getTime(), gameTime + 0.4f) << c.what;
        EXPECT_GT(table().getShownCredit(), shownCredit) << c.what;
        EXPECT_GT(open->help.gameNamePulse.x, pulse) << c.what;
        runKeepingPictures(0.1);
        ASSERT_FALSE(frames.empty());
        EXPECT_TRUE(testsupport::nearColor(frames.back().pixels[corner], lit, 2)) << c.what << ": the dimmer is gone";
    }

    // Once a real second, active or not: never twice within a second, and
    // never more than a frame late.
    ASSERT_GE(maintenance.ticks.size(), 4u);
    for (std::size_t i = 1; i < maintenance.ticks.size(); ++i) {
        const std::uint32_t gap = maintenance.ticks[i] - maintenance.ticks[i - 1];
        EXPECT_GE(gap, 1000u) << "maintenance " << i;
        EXPECT_LE(gap, 1050u) << "maintenance " << i;
    }
}

// With the game clock paused the table still eases on real time (the
// shown credit counts up) and its game time stands; under the page of a
// found star the table stands altogether.
// A frame that comes before the table's next fixed step finds its picture
// unchanged and presents nothing; the loop's next frame then comes with that
// step, not a whole frame later. Such frames follow a slow one: the loop runs
// the frames it owes at once, while the table took the time in steps.
struct SlowPresents : sigslot::has_slots<> {
    platform::FakeTickSource *clock = nullptr;
    platform::Direct3DDevice *device = nullptr;
    std::uint64_t presents = 0;
    int frame = 0;
    // The clock's time at each present, and whether a slow present came
    // since the one before.
    std::vector<std::pair<std::uint32_t, bool>> shown;
    bool slowSince = false;
    void onRender()
    {
        if (device->presentCount() != presents) {
            presents = device->presentCount();
            shown.emplace_back(clock->ticks(), slowSince);
            slowSince = false;
        }
        // Every ninth frame's present waits 40 ms for the rasteriser.
        if (++frame % 9 == 0) {
            clock->advance(40);
            slowSince = true;
        }
    }
};

TEST_F(Frame, AFrameBeforeTheTablesNextStepBringsTheNextFrameToThatStep)
{
    deal(L"1");
    game->setSkipUnchangedFrames(true);
    Solitaire::PartikelManager &effects = Solitaire::PartikelManager::getInstance();
    SlowPresents slow;
    slow.clock = &clock;
    slow.device = engine->getD3DInterface()->getDevice();
    slow.presents = slow.device->presentCount();
    engine->render.connect(&slow, &SlowPresents::onRender);
    // Particles live throughout: every step of the table changes the picture.
    const std::uint32_t start = clock.ticks();
    std::uint32_t nextEffect = start;
    while (clock.ticks() - start < 2000) {
        if (static_cast<std::int32_t>(clock.ticks() - nextEffect) >= 0) {
            effects.spawnAlongPath(L"TIPP_READY_EMITTER_ERINNERN", D3DXVECTOR2(500, 400), D3DXVECTOR2(500, 400),
                                   0.25f, 2);
            nextEffect += 100;
        }
        engine->runPass();
    }
    engine->render.disconnect(&slow);
    ASSERT_GT(slow.shown.size(), 60u);
    // A present comes at most a frame after the one before, but for the
    // 40 ms a slow one waited.
    for (std::size_t i = 1; i < slow.shown.size(); ++i) {
        const std::uint32_t gap = slow.shown[i].first - slow.shown[i - 1].first;
        EXPECT_LE(gap, slow.shown[i].second ? 57u : 17u) << "present " << i;
    }
}

TEST_F(Frame, APausedClockMovesTheTableOnRealTimeButUnderAFoundStarsPage)
{
    Vel3D::TutorialManager::getInstance().load(
        gametest::parse(LR"(<TUTORIAL><STRIP NAME="EXTRACARD_FOUND"><PAGE NAME="P"/></STRIP></TUTORIAL>)"));
    deal(L"1");
    Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
    enum Pause { PAUSE_MENU, TUTORIAL, STAR_FOUND, CLOCK_HELD };
    struct Case {
        const char *what;
        Pause pause;
        bool tableMoves;
    };
    const Case cases[] = {
        {"the pause menu", PAUSE_MENU, true},
        {"a tutorial page over the game", TUTORIAL, true},
        {"the page of a found star", STAR_FOUND, false},
        {"the clock held on the game screen", CLOCK_HELD, true},
    };
    for (const Case &c : cases) {
        switch (c.pause) {
        case PAUSE_MENU: ASSERT_TRUE(Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"PAUSEMENU", -1.0)); break;
        case TUTORIAL: ASSERT_TRUE(tutorials.showTutorial(L"INGAMEMENU_FG", true)) << c.what; break;
        case STAR_FOUND:
            Solitaire::ProfileManager::getInstance().getActiveProfil()->setShowTutorials(true);
            table().signalStarFound.emit(*topCard(L"T1"), 1ul, 3ul);
            break;
        case CLOCK_HELD: engine->getTimer().setPaused(3, true); break;
        }
        run(0.2);
        ASSERT_TRUE(engine->getTimer().isPaused()) << c.what;
        if (c.pause == STAR_FOUND) {
            ASSERT_EQ(activeMenu(), L"TUTORIALMENU");
            ASSERT_NE(Vel3D::TutorialManager::getInstance().getActiveStrip(), nullptr);
            ASSERT_EQ(Vel3D::TutorialManager::getInstance().getActiveStrip()->getName(), L"EXTRACARD_FOUND");
        }
        table().setCredit(table().getCredit() + 5000.0f, false);
        const float gameTime = table().getTime();
        const float shownCredit = table().getShownCredit();
        run(0.5);
        EXPECT_EQ(table().getTime(), gameTime) << c.what;
        EXPECT_EQ(table().getShownCredit() > shownCredit + 100.0f, c.tableMoves)
            << c.what << ": shown credit " << shownCredit << " -> " << table().getShownCredit();

        switch (c.pause) {
        case PAUSE_MENU: ASSERT_TRUE(Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"INGAMEMENU", -1.0)); break;
        case TUTORIAL:
        case STAR_FOUND:
            Solitaire::ProfileManager::getInstance().getActiveProfil()->setShowTutorials(false);
            for (int i = 0; i < 4 && tutorials.isShowing(); ++i)
                tutorials.closeTutorial();
            break;
        case CLOCK_HELD: engine->getTimer().setPaused(3, false); break;
        }
        run(1.0);
        ASSERT_EQ(activeMenu(), L"INGAMEMENU") << c.what;
        ASSERT_FALSE(engine->getTimer().isPaused()) << c.what;
    }
}

} // namespace

namespace {

// A card taken from the table and let go over a window of the screen: the
// release sounds the window's click and still reaches the table, which
// puts the card back on its pile.
TEST_F(Frame, ATablePressReleasedOverAWindowStillReachesTheTable)
{
    deal(L"1");
    std::vector<std::wstring> cues;
    Solitaire::setCuePlayer([&cues](const std::wstring &cue) { cues.push_back(cue); });
    Karte *card = topCard(L"T7");
    ASSERT_NE(card, nullptr);
    const D3DXVECTOR2 resting = card->getPosition(false);
    int x = 0, y = 0;
    pointAt(*card, false, x, y);
    moveTo(x, y);
    button(0, true);
    ASSERT_EQ(table().pointerState().heldCard, card);
    const Vel3D::FRect bar = window(L"I_TopBar")->getScreenRect();
    const int barY = static_cast<int>((bar.top + bar.bottom) / 2);
    for (; y > barY; y -= 40)
        moveTo(x, y);
    moveTo(x, barY);
    ASSERT_TRUE(open->isMouseOverGui()) << "the pointer over the top bar";
    EXPECT_EQ(table().pointerState().heldCard, card) << "still held over the bar";
    cues.clear();
    button(0, false);
    EXPECT_EQ(cues, std::vector<std::wstring>{L"KLICK"});
    EXPECT_EQ(table().pointerState().heldCard, nullptr) << "let go";
    EXPECT_EQ(card->getPile(), table().findPile(L"T7"));
    run(1.0);
    EXPECT_EQ(card->getPosition(true), resting) << "back where it lay";
}

// With a god power's click mode on, a right or middle press ends the mode
// and does nothing else; a left press uses it on the card under it.
TEST_F(Frame, ARightPressEndsAClickModeAndALeftPressUsesIt)
{
    deal(L"1");
    struct Case {
        const char *what;
        int button;
        bool turnedUp;
    };
    const Case cases[] = {{"right press", 1, false}, {"middle press", 2, false}, {"left press", 0, true}};
    for (const Case &c : cases) {
        // The covered card under the last column's top card.
        const std::vector<Karte *> cards = table().findPile(L"T7")->getCards(true, true);
        ASSERT_GE(cards.size(), 2u);
        Karte *covered = cards[cards.size() - 2];
        ASSERT_FALSE(covered->isFaceUp());
        ASSERT_TRUE(table().setClickMode(Solitaire::CLICK_MAKE_VISIBLE)) << c.what;
        int x = 0, y = 0;
        pointAt(*covered, true, x, y);
        moveTo(x, y);
        button(c.button, true);
        button(c.button, false);
        EXPECT_EQ(table().getClickMode(), Solitaire::CLICK_NORMAL) << c.what;
        EXPECT_EQ(covered->isFaceUp(), c.turnedUp) << c.what;
        EXPECT_EQ(table().pointerState().heldCard, nullptr) << c.what;
        run(0.5);
    }
}

// A double click on an ace that lies on top of a column: the first press
// takes it up, its release puts it back, the second press (the system's
// double click) sends it to a foundation and its release leaves it there.
// The presses lie further apart than the table's own double-click time,
// so only the double click's own signal can move the ace.
TEST_F(Frame, ADoubleClickReachesTheTableAsPressReleaseDoubleClickRelease)
{
    Karte *ace = nullptr;
    for (int number = 1; number <= 40 && !ace; ++number) {
        deal(std::to_wstring(number).c_str());
        for (Kartenstapel *pile : table().getPiles()) {
            const std::vector<Karte *> cards = pile->getCards(true, true);
            if (pile->getName()[0] == L'T' && !cards.empty() && cards.back()->isFaceUp() &&
                cards.back()->getWert() == Solitaire::WERT_ASS)
                ace = cards.back();
        }
    }
    ASSERT_NE(ace, nullptr) << "no deal with an ace on top of a column";
    Kartenstapel *column = ace->getPile();
    int x = 0, y = 0;
    pointAt(*ace, false, x, y);
    moveTo(x, y);
    struct Step {
        const char *what;
        bool down;
        int clicks;
        bool held;
        bool onFoundation;
    };
    const Step steps[] = {{"first press", true, 1, true, false},
                          {"first release", false, 1, false, false},
                          {"second press", true, 2, false, true},
                          {"second release", false, 2, false, true}};
    for (const Step &step : steps) {
        button(0, step.down, step.clicks);
        EXPECT_EQ(table().pointerState().heldCard == ace, step.held) << step.what;
        EXPECT_EQ(ace->getPile() != column && ace->getPile()->isGoal == 1, step.onFoundation) << step.what;
    }
}


// A table three views wide, the view on its middle pile, and a pile posed
// at the view's right edge: the posed pile follows the view, the others lie
// on the table.
const char *kWideTable = R"(<SPIEL ANZAHL_KARTEN="4" AUTO_CHECK_END="0">
 <STAPEL NAME="LEFT" INIT_KARTEN_SICHTBAR="1" POSITION="0 150 0"><ANORDNUNG NAME="r"/></STAPEL>
 <STAPEL NAME="MIDDLE" INIT_KARTEN_SICHTBAR="1" POSITION="1500 150 0"><ANORDNUNG NAME="r"/>
  <ZIELSTAPEL> "|RIGHT|" </ZIELSTAPEL></STAPEL>
 <STAPEL NAME="RIGHT" INIT_KARTEN_SICHTBAR="1" POSITION="3000 150 0"><ANORDNUNG NAME="r"/>
  <QUELLSTAPEL> "|MIDDLE|" "|POSED|" </QUELLSTAPEL></STAPEL>
 <STAPEL NAME="POSED" INIT_KARTEN_SICHTBAR="1"><ANORDNUNG NAME="r"/>
  <ZIELSTAPEL> "|RIGHT|" </ZIELSTAPEL></STAPEL>
 <DYNAMIC_STAPEL_POSES><STAPEL_POS NAME="POSED" POSITION_REL="0.9 0.5" SCALE="1"/></DYNAMIC_STAPEL_POSES>
</SPIEL>)";

// The view scrolls while the mouse stands at its right edge, holding a card
// of a pile on the table or over the posed pile's card, but stands while
// that card is held, also as it follows the mouse.
TEST_F(Frame, TheViewScrollsAtTheEdgeButNotWhileACardFromAPosedPileIsHeld)
{
    dir.write("data/Level/Wide.def", kWideTable);
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    catalogue.load(gametest::parse(LR"(<LEVEL><KATEGORIE NAME="WIDE"><GAME NAME="WIDE">
        <VARIANTE NAME="Wide" FILE="data\Level\Wide.def"/></GAME></KATEGORIE></LEVEL>)"));
    ASSERT_TRUE(catalogue.select(L"WIDE", L"WIDE", L"Wide"));
    dealSelected(L"1");
    Solitaire::SolitaireCamera &camera = *table().getCamera();
    const TableInput &input = game->getTableInput();
    const platform::RECT view = camera.getViewRect();
    const int edgeZone = static_cast<int>(view.right - (view.right - view.left) / 10);
    Karte *posed = topCard(L"POSED");
    Karte *middle = topCard(L"MIDDLE");
    int posedX = 0, posedY = 0, middleX = 0, middleY = 0;
    pointAt(*posed, false, posedX, posedY);
    pointAt(*middle, false, middleX, middleY);
    ASSERT_GT(posedX, edgeZone) << "the posed card stands in the right edge's zone";
    ASSERT_LT(posedX + 30, view.right);
    ASSERT_GT(middleX, view.left);
    ASSERT_LT(middleX, edgeZone) << "the middle pile in view, away from the edges";
    // Where the view is bound to go now, and which edges scrolled in the
    // last frame, after 0.3 s with the mouse where it is.
    struct Scroll {
        int edges;
        bool moved;
    };
    const auto scrollFor = [&] {
        const float before = camera.getTargetPosition().x;
        run(0.3);
        return Scroll{game->getEdgeScrollDirections(), camera.getTargetPosition().x < before - 10.0f};
    };
    const int right = Solitaire::SolitaireCamera::EDGE_RIGHT;

    // The middle pile's card taken to the edge, above the posed pile.
    moveTo(middleX, middleY);
    button(0, true);
    ASSERT_EQ(table().pointerState().heldCard, middle);
    for (int x = middleX; x < posedX; x += 60)
        moveTo(x, middleY);
    moveTo(posedX, middleY);
    EXPECT_FALSE(open->isMouseOverGui());
    EXPECT_FALSE(input.isHoldingDynamicPileCard());
    Scroll scroll = scrollFor();
    EXPECT_EQ(scroll.edges, right) << "holding a card of the table";
    EXPECT_TRUE(scroll.moved) << "holding a card of the table";
    button(0, false);
    EXPECT_EQ(middle->getPile(), table().findPile(L"MIDDLE"));
    run(0.5);

    // Over the posed pile's card, then holding it.
    moveTo(posedX, posedY);
    ASSERT_TRUE(input.isHoveringDynamicPileCard());
    scroll = scrollFor();
    EXPECT_EQ(scroll.edges, right) << "over the posed card";
    EXPECT_TRUE(scroll.moved) << "over the posed card";

    pointAt(*posed, false, posedX, posedY);
    moveTo(posedX, posedY);
    button(0, true);
    ASSERT_EQ(table().pointerState().heldCard, posed);
    EXPECT_TRUE(input.isHoldingDynamicPileCard());
    EXPECT_FALSE(input.isHoveringDynamicPileCard());
    scroll = scrollFor();
    EXPECT_EQ(scroll.edges, 0) << "holding the posed card";
    EXPECT_FALSE(scroll.moved) << "holding the posed card";
    int heldX = 0, heldY = 0;
    pointAt(*posed, false, heldX, heldY);
    moveTo(posedX + 30, posedY);
    scroll = scrollFor();
    EXPECT_EQ(scroll.edges, 0) << "moving the posed card";
    EXPECT_FALSE(scroll.moved) << "moving the posed card";
    int movedX = 0, movedY = 0;
    pointAt(*posed, false, movedX, movedY);
    EXPECT_NEAR(movedX - heldX, 30, 2) << "the held card follows the mouse";

    button(0, false);
    EXPECT_EQ(posed->getPile(), table().findPile(L"POSED"));
    scroll = scrollFor();
    EXPECT_EQ(scroll.edges, right) << "let go";
    EXPECT_TRUE(scroll.moved) << "let go";
}

} // namespace

namespace {

// What the game draws of its own beside the mouse at (300, 200) on the
// 1024 x 768 screen: the animation and the rectangle it is drawn in.
struct CursorDraw {
    std::wstring animation;
    float left, top, width;
};

// The cursors: the chosen one centred on the mouse, one cursor size S =
// 1024 / 32 wide; the edge arrow one size below right; a click mode's god
// cursor 50 px wide, one size below right, or 15 and 20 px with the system
// arrow; a mini-game's cursor in place of the chosen one.
TEST_F(Frame, TheCursorsBesideTheMouse)
{
    deal(L"1");
    Solitaire::VelGlobals *settings = open->settings;
    ASSERT_NE(settings, nullptr);
    const wchar_t *const slots[] = {L"PFEIL_LT", L"PFEIL_CT", L"PFEIL_RT", L"PFEIL_LC",   L"PFEIL_CC",
                                    L"PFEIL_RC", L"PFEIL_LB", L"PFEIL_CB", L"PFEIL_RB",   L"MOUSE_CURSOR1",
                                    L"MOUSE_CURSOR2", L"MOUSE_CURSOR3", L"MOUSE_CURSOR4", L"MOUSE_GOD0",
                                    L"MOUSE_GOD1", L"MOUSE_GOD2", L"MOUSE_GOD3"};
    Vel3D::Texture2DAnimation *mini = Vel3D::TextureManager::getInstance().findAnimation(L"MOUSE_CURSOR4");
    ASSERT_NE(mini, nullptr);
    struct Case {
        const char *what;
        int choice;
        int edges;
        Solitaire::ClickMode mode;
        bool miniCursor;
        std::vector<CursorDraw> expected;
    };
    const int leftTop = Solitaire::SolitaireCamera::EDGE_LEFT | Solitaire::SolitaireCamera::EDGE_TOP;
    const Case cases[] = {
        {"cursor 0 at the top left edge", 0, leftTop, Solitaire::CLICK_NORMAL, false,
         {{L"MOUSE_CURSOR1", 284, 184, 32}, {L"PFEIL_LT", 332, 232, 32}}},
        {"cursor 1 at the right edge", 1, Solitaire::SolitaireCamera::EDGE_RIGHT, Solitaire::CLICK_NORMAL, false,
         {{L"MOUSE_CURSOR2", 284, 184, 32}, {L"PFEIL_RC", 332, 232, 32}}},
        {"cursor 2 turning a card up", 2, 0, Solitaire::CLICK_MAKE_VISIBLE, false,
         {{L"MOUSE_CURSOR3", 284, 184, 32}, {L"MOUSE_GOD0", 332, 232, 50}}},
        {"the system arrow removing a card", 3, 0, Solitaire::CLICK_REMOVE, false, {{L"MOUSE_GOD1", 315, 220, 50}}},
        {"cursor 7 read from the settings", 7, 0, Solitaire::CLICK_NORMAL, false, {}},
        {"a mini-game's 100 x 100 cursor", 0, 0, Solitaire::CLICK_NORMAL, true, {{L"MOUSE_CURSOR4", 250, 200, 100}}},
    };
    for (const Case &c : cases) {
        settings->setMouseCursor(c.choice);
        game->applyMouseCursor();
        open->edgeScrollDirections = c.edges;
        if (c.mode != Solitaire::CLICK_NORMAL) {
            ASSERT_TRUE(table().setClickMode(c.mode)) << c.what;
        }
        Solitaire::resetMinispielCursor();
        if (c.miniCursor) {
            Solitaire::MinispielCursor &cursor = Solitaire::minispielCursor();
            cursor.animation = mini;
            cursor.drawScaled = true;
            cursor.hotspot = D3DXVECTOR2(0.5f, 0.0f);
        }
        const std::vector<graphicstest::RecordingSprite::Draw> draws = cursorDraws();
        table().endClickMode();

        EXPECT_EQ(platform::showCursor(true) - 1 >= 0, c.choice < 0 || c.choice > 2) << c.what << ": the system arrow";
        platform::showCursor(false);
        std::vector<CursorDraw> drawn;
        for (const graphicstest::RecordingSprite::Draw &d : draws) {
            std::wstring name = L"?";
            for (const wchar_t *slot : slots) {
                Vel3D::Texture2DAnimation *animation = Vel3D::TextureManager::getInstance().findAnimation(slot);
                if (animation && animation->getCurrentFrame().getTexture() &&
                    animation->getCurrentFrame().getTexture()->getD3DTexture() == d.texture)
                    name = slot;
            }
            drawn.push_back({name, d.translation.x, d.translation.y,
                             d.scaling.x * static_cast<float>(d.source.right - d.source.left)});
        }
        ASSERT_EQ(drawn.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].animation, c.expected[i].animation) << c.what;
            EXPECT_NEAR(drawn[i].left, c.expected[i].left, 0.5f) << c.what;
            EXPECT_NEAR(drawn[i].top, c.expected[i].top, 0.5f) << c.what;
            EXPECT_NEAR(drawn[i].width, c.expected[i].width, 0.5f) << c.what;
        }
    }
}

} // namespace
