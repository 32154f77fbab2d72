// The frame's and input's steps that drive windows, on the shipped screens:
// the results sequence, the game screen's pop-ups, the card tooltip, the
// head-up display's anchors, and the table view following its window.
#include "game/app/IngameFixture.h"

#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "game/app/HudAnchors.h"
#include "game/presentation/table/PlaySound.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "platform/base/Utf.h"
#include "support/Displays.h"

#include <cstring>
#include <string>

namespace {

using gametest::Game;
using Vel3D::GUIWindow;

// The game screen of the shipped data, with the cues it plays.
class ShippedGameScreens : public gametest::IngameScreen {
protected:
    void SetUp() override
    {
        IngameScreen::SetUp();
        Solitaire::setCuePlayer([this](const std::wstring &cue) { cues.push_back(cue); });
    }
    void TearDown() override
    {
        Solitaire::setCuePlayer(nullptr);
        IngameScreen::TearDown();
    }
    static bool menuActive(const wchar_t *name)
    {
        const Vel3D::GUIMenuN *menu = Vel3D::GUIMenuManagerN::getInstance().getActiveMenu();
        return menu && menu->getName() == name;
    }

    std::vector<std::wstring> cues;
};

TEST_F(ShippedGameScreens, TheResultsSequenceShowsItsBannerOnceAndOpensTheResults)
{
    struct Case {
        const char *what;
        bool campaign;
        int result;
        float countdown;
        std::vector<std::wstring> cues;
        const wchar_t *banner; // the banner that came in, or none
    };
    const Case cases[] = {
        {"campaign gold", true, 4, 5.5f, {L"GOLD", L"COUNT_POINTS"}, L"I_ABSCHLUSS_GOLD"},
        {"campaign lost", true, 1, 5.0f, {L"LOSE", L"COUNT_POINTS"}, L"I_ABSCHLUSS_NIX"},
        {"free game won after a 4 s flight", false, 5, 6.0f, {L"COUNT_POINTS"}, nullptr},
    };
    for (const Case &c : cases) {
        cues.clear();
        for (GUIWindow *banner : open->results.medalWindows)
            banner->jumpToGoal(L"AUS");
        open->campaignMode = c.campaign;
        open->results.lastResult = c.result;
        open->results.resultCountdown = c.countdown;
        open->results.skipResultWait = false;
        open->results.gameEndState = 1;
        bool cameIn = false;
        // Quarter seconds: one step lands on 5.0 exactly.
        for (int step = 0; step < 40 && open->results.gameEndState != 0; ++step) {
            open->updateResultsSequence(0.25f);
            if (c.banner && goalOf(c.banner) == L"AN")
                cameIn = true;
            if (open->results.resultCountdown <= 1.0f) {
                for (GUIWindow *banner : open->results.medalWindows)
                    EXPECT_EQ(goalOf(banner->getName().c_str()), L"WEG") << c.what;
            }
        }
        EXPECT_EQ(cues, c.cues) << c.what;
        EXPECT_EQ(cameIn, c.banner != nullptr) << c.what;
        if (!c.banner) {
            for (GUIWindow *banner : open->results.medalWindows)
                EXPECT_NE(goalOf(banner->getName().c_str()), L"AN") << c.what;
        }
        EXPECT_TRUE(menuActive(L"AUSWERTUNGMENU")) << c.what;
        EXPECT_EQ(open->results.gameEndState, 0) << c.what;
        Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"INGAMEMENU", 0.0);
    }
}

// A press during the wait: the next update sends the banners away and opens
// the results at once.
TEST_F(ShippedGameScreens, APressSkipsTheWaitForTheResults)
{
    open->campaignMode = true;
    open->results.lastResult = 3;
    open->results.resultCountdown = 3.0f;
    open->results.gameEndState = 1;
    Vel3D::MouseState mouse;
    mouse.x = 1000.0f;
    mouse.y = 5.0f;
    game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
    EXPECT_TRUE(open->results.skipResultWait);
    EXPECT_EQ(open->results.gameEndState, 1) << "the wait ends at the next update";
    game->update();
    EXPECT_EQ(open->results.gameEndState, 0);
    EXPECT_TRUE(menuActive(L"AUSWERTUNGMENU"));
    EXPECT_EQ(goalOf(L"I_ABSCHLUSS_SILBER"), L"WEG");
}

TEST_F(ShippedGameScreens, TheGameNamePopUpTakesTheFirstPressOnly)
{
    open->help.gameNamePulse = D3DXVECTOR2(1.0f, 1.0f);
    open->help.helpAttention = true;
    Vel3D::MouseState mouse;
    mouse.x = 500.0f;
    mouse.y = 400.0f;
    game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
    EXPECT_EQ(open->help.gameNamePulse.y, 0.0f) << "closed";
    EXPECT_EQ(goalOf(L"I_GameName"), L"AUS");
    // The help button asks for attention in its place.
    EXPECT_EQ(open->help.helpPulse, D3DXVECTOR2(1.0f, 1.0f));
    EXPECT_EQ(goalOf(L"I_Help"), L"CENTER");
    EXPECT_TRUE(cues.empty()) << "the press went no further";
    // The next press closes the help pop-up, the one after reaches the screen.
    game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
    EXPECT_EQ(open->help.helpPulse.y, 0.0f);
    EXPECT_TRUE(cues.empty());
}

// A click on an open pop-up only closes it, also where the pop-up, which
// lets the mouse through, lies over a button: the button is not clicked.
// With the pop-up closed the same click ends the game.
TEST_F(ShippedGameScreens, AClickOnAPopUpOverAButtonOnlyClosesThePopUp)
{
    GUIWindow *end = window(L"I_END_GAME");
    ASSERT_NE(end, nullptr);
    const Vel3D::FRect button = end->getScreenRect();
    Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
    mouse.x = (button.left + button.right) / 2.0f;
    mouse.y = (button.top + button.bottom) / 2.0f;
    auto click = [&] {
        game->onMouseMove(mouse, Vel3D::ACHSE_X);
        mouse.raw.rgbButtons[0] = 0x80;
        game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
        mouse.raw.rgbButtons[0] = 0;
        game->onMouseButtonUp(mouse, Vel3D::VMB_LEFT);
    };
    struct Case {
        const wchar_t *popup;
        D3DXVECTOR2 Solitaire::GameHelp::*pulse;
    };
    const Case cases[] = {{L"I_GameName", &Solitaire::GameHelp::gameNamePulse},
                          {L"I_Help", &Solitaire::GameHelp::helpPulse}};
    for (const Case &c : cases) {
        SCOPED_TRACE(platform::utf16ToUtf8(c.popup));
        GUIWindow *popup = window(c.popup);
        ASSERT_NE(popup, nullptr);
        end->jumpToGoal(L"AN");
        open->help.helpAttention = false;
        open->help.*c.pulse = D3DXVECTOR2(1.0f, 1.0f);
        // The pop-up shown over the button.
        popup->jumpToGoal(L"AN");
        const Vel3D::FRect parent = popup->getParent() ? popup->getParent()->getScreenRect() : Vel3D::FRect();
        Vel3D::GUIRect &rect = popup->getRect();
        rect.pos = Vel3D::GUICoord(D3DXVECTOR2(0.0f, 0.0f),
                                   D3DXVECTOR2(button.left - 10.0f - parent.left, button.top - 10.0f - parent.top),
                                   D3DXVECTOR2(0.0f, 0.0f));
        rect.size = Vel3D::GUICoord(D3DXVECTOR2(0.0f, 0.0f),
                                    D3DXVECTOR2(button.right - button.left + 20.0f, button.bottom - button.top + 20.0f),
                                    D3DXVECTOR2(0.0f, 0.0f));
        popup->updateLayout();
        click();
        EXPECT_EQ((open->help.*c.pulse).y, 0.0f) << "the pop-up closes";
        EXPECT_EQ(goalOf(L"I_END_GAME"), L"AN") << "the button under it was not clicked";
    }
    click();
    EXPECT_EQ(goalOf(L"I_END_GAME"), L"AUS") << "with no pop-up open the click ends the game";
}

TEST_F(ShippedGameScreens, CardTooltipsAreKeptButNotShownInACampaignLevel)
{
    GUIWindow *carrier = game->getCardTooltipCarrier();
    ASSERT_NE(carrier, nullptr);
    for (bool campaign : {true, false}) {
        open->campaignMode = campaign;
        game->onCardTooltipChanged(L"Ace of spades", true);
        EXPECT_EQ(open->cardTooltip.text, L"Ace of spades");
        EXPECT_EQ(open->cardTooltip.shown, !campaign);
        // The carrier's tooltip asks for the kept text.
        std::wstring text;
        carrier->findTooltip(L"KARTEN_TOOLTIP")->signalGetText(carrier, nullptr, text);
        EXPECT_EQ(text, L"Ace of spades");
        if (campaign) {
            EXPECT_EQ(carrier->getScreenRect().left, -1000.0f) << "moved away";
        }
    }
}

// The mouse is free over the card tooltip's carrier (which covers the
// screen) but not over a window that takes input.
// The shipped main menu is drawn while it blends in and then not again
// while it stands; pointing at a button draws the highlight as it blends,
// and then the menu stands again. What stands is what a full redraw gives.
TEST_F(ShippedGameScreens, AStandingMenuIsNotDrawnAgain)
{
    // The frame's two slots twenty times a second, as the main loop calls
    // them.
    auto run = [this](double seconds) {
        for (double t = 0.0; t < seconds; t += 0.05) {
            clock.advance(50);
            engine->getTimer().update();
            game->update();
            game->render();
        }
    };
    game->setSkipUnchangedFrames(true);
    Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"HAUPTMENU", -1.0);
    run(2.0);
    EXPECT_FALSE(frames.empty()) << "drawn while it blends in";
    frames.clear();
    run(2.0);
    EXPECT_EQ(frames.size(), 0u) << "standing";

    const Vel3D::FRect button = window(L"HM_Options")->getScreenRect();
    Vel3D::MouseState mouse;
    mouse.x = (button.left + button.right) * 0.5f;
    mouse.y = (button.top + button.bottom) * 0.5f;
    game->onMouseMove(mouse, Vel3D::ACHSE_X);
    frames.keepPictures();
    run(2.0);
    EXPECT_GE(frames.size(), 1u) << "the highlight";
    ASSERT_FALSE(frames.empty());
    const platform::Image standing = frames.back();
    frames.clear();
    run(2.0);
    EXPECT_EQ(frames.size(), 0u) << "standing under the pointer";

    game->setSkipUnchangedFrames(false);
    run(0.05);
    ASSERT_EQ(frames.size(), 1u) << "every frame drawn";
    EXPECT_EQ(frames.back().pixels, standing.pixels) << "the same picture";
}

TEST_F(ShippedGameScreens, OnlyWindowsThatTakeInputHoldTheMouse)
{
    Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
    gui.setHoverWindow(window(L"TMPWINDOW"));
    EXPECT_FALSE(game->isMouseOverGui());
    gui.setHoverWindow(window(L"I_END_GAME"));
    EXPECT_TRUE(game->isMouseOverGui());
    gui.setHoverWindow(nullptr);
    EXPECT_FALSE(game->isMouseOverGui());
}

// The table's effects fly to the head-up display's labels.
TEST_F(ShippedGameScreens, TheHudAnchorsSitAtTheLabelsCentres)
{
    game->updateHud();
    auto centre = [](const wchar_t *name) {
        const Vel3D::FRect r = window(name)->getScreenRect();
        return D3DXVECTOR2((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const Solitaire::HudAnchors &anchors = Solitaire::hudAnchors();
    EXPECT_EQ(anchors.points, centre(L"I_Points2")) << "the credit label comes last";
    EXPECT_EQ(anchors.multiplier, centre(L"I_Multiplier"));
    EXPECT_EQ(anchors.time, centre(L"I_Time"));
    EXPECT_EQ(anchors.combo, centre(L"I_Combo"));
}

// A desktop that offers 1280 x 720.
class WideDesktop : public Game {
protected:
    void prepareDisplay() override { testsupport::makeWideDesktop(smallDisplay.display); }
};

// A table window over the whole screen: the table view follows it, also
// after the resolution changes.
TEST_F(WideDesktop, TheTableViewFollowsTheTableWindow)
{
    dir.write("data/GUI/Loadscreen.gui", "<GUI><WINDOW NAME=\"I_DRAW\"><WINDOW_PARAMS><GUIRECT><POS_TL/>"
                                         "<SIZE X_REL=\"1\" Y_REL=\"1\"/></GUIRECT></WINDOW_PARAMS></WINDOW></GUI>");
    game = std::make_unique<Solitaire::SolitaireGame2>();
    ASSERT_EQ(game->getDecorations().tableWindow, Vel3D::GUISystem::getInstance().findWindow(L"I_DRAW"));
    struct Case {
        const char *what;
        platform::RECT whole, view;
        float cardSize, tableScale;
    };
    const Case cases[] = {
        {"1024 x 768", {0, 0, 1024, 768}, {35, 45, 989, 630}, 0.75f, 1.0f},
        {"1280 x 720", {0, 0, 1280, 720}, {43, 42, 1236, 591}, 720.0f / 1024.0f, 720.0f / 768.0f},
    };
    for (const Case &c : cases) {
        if (&c != cases) {
            Vel3D::TypedConsoleCommand line(L"D3D_setResolution 1280 720 32");
            Vel3D::ConsoleCommandBus::getInstance().run(line);
            // The engine's next update applies the change.
            ASSERT_TRUE(engine->startLoop());
            for (int i = 0; i < 3; ++i) {
                clock.advance(20);
                engine->runPass();
            }
        }
        const Solitaire::SolitaireCamera &camera = game->getTableCamera();
        const platform::RECT &view = camera.getViewRect();
        EXPECT_EQ((std::vector<int>{view.left, view.top, view.right, view.bottom}),
                  (std::vector<int>{c.view.left, c.view.top, c.view.right, c.view.bottom}))
            << c.what;
        const platform::RECT &whole = camera.getVirtualRect();
        EXPECT_EQ((std::vector<int>{whole.left, whole.top, whole.right, whole.bottom}),
                  (std::vector<int>{c.whole.left, c.whole.top, c.whole.right, c.whole.bottom}))
            << c.what;
        EXPECT_FLOAT_EQ(Solitaire::StyleManager::getCardSizeFactor(), c.cardSize) << c.what;
        EXPECT_FLOAT_EQ(Solitaire::StyleManager::getTableScaleFactor(), c.tableScale) << c.what;
    }
}

} // namespace

namespace {

// The chapter bar's medal marks stand at their thresholds' heights; a
// chapter without stars hides them.
TEST_F(Game, ChapterMarksStandAtTheirThresholds)
{
    std::string marks;
    for (const char *medal : {"BRONZE", "SILBER", "GOLD"})
        marks += std::string("<WINDOW NAME=\"I_PROGRESS_") + medal +
                 "\"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL=\"1\" Y_REL=\"0.1\"/></GUIRECT></WINDOW_PARAMS></WINDOW>";
    dir.write("data/GUI/Loadscreen.gui", "<GUI><WINDOW NAME=\"I_PROGRESS_BAR\" TYPE=\"PROGRESSBAR\">" + marks +
                                             "</WINDOW></GUI>");
    game = std::make_unique<Solitaire::SolitaireGame2>();
    Vel3D::XMLNode level;
    ASSERT_TRUE(Vel3D::parseXMLText(level, LR"(<LEVEL><KATEGORIE NAME="KAMPAGNE" IS_STORY="1">
        <GAME NAME="KAPITEL_0" EXTRA_CARDS="6 4 2">
          <VARIANTE NAME="LEVEL_0" FILE="data\Level\a.def" EXTRA_CARDS="2 1 0 3"/>
          <VARIANTE NAME="LEVEL_1" FILE="data\Level\b.def" EXTRA_CARDS="4"/>
        </GAME>
        <GAME NAME="KAPITEL_1"><VARIANTE NAME="LEVEL_0" FILE="data\Level\a.def"/></GAME>
      </KATEGORIE></LEVEL>)",
                                    L"Level.dat"));
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    catalogue.load(level);
    auto mark = [](const char *medal) {
        const std::wstring name = L"I_PROGRESS_" + std::wstring(medal, medal + std::strlen(medal));
        return Vel3D::GUISystem::getInstance().findWindow(name);
    };

    ASSERT_TRUE(catalogue.select(L"KAMPAGNE", L"KAPITEL_0", L"LEVEL_0"));
    ASSERT_EQ(catalogue.getCurrentSolitaire()->starsAvailable, 7u);
    game->updateChapterProgress();
    struct Case {
        const char *medal;
        float threshold;
    };
    for (const Case &c : {Case{"BRONZE", 2}, Case{"SILBER", 4}, Case{"GOLD", 6}}) {
        EXPECT_TRUE(mark(c.medal)->getOptions().VISIBLE) << c.medal;
        EXPECT_FLOAT_EQ(mark(c.medal)->getRect().pos.Y_REL, 1.0f - c.threshold / 7.0f - 0.05f) << c.medal;
    }
    EXPECT_EQ(dynamic_cast<Vel3D::GUIProgressBar *>(mark("BAR"))->getMaxValue(), 7.0f);

    ASSERT_TRUE(catalogue.select(L"KAMPAGNE", L"KAPITEL_1", L"LEVEL_0"));
    game->updateChapterProgress();
    for (const char *medal : {"BRONZE", "SILBER", "GOLD"})
        EXPECT_FALSE(mark(medal)->getOptions().VISIBLE) << medal << ": no stars, no marks";
}

} // namespace
