// A new player's first screens on the shipped data, as a player reaches
// them: clicks and typed keys through the game's own input slots.
#include "game/app/GameFixture.h"
#include "game/app/GameScreenText.h"
#include "game/app/TablePageChecks.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/File.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/runtime/StartUp.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/HighscoreEintrag.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolEntry.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Memory.h"
#include "platform/base/Utf.h"
#include "platform/gl/Direct3D.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/input/DirectInput.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using gametest::Game;

class FirstScreens : public Game {
protected:
    void SetUp() override
    {
        Game::SetUp();
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    }
    void start()
    {
        game = std::make_unique<Solitaire::SolitaireGame2>();
        ASSERT_TRUE(game->isLoadingComplete());
        if (!loopStarted) {
            ASSERT_TRUE(engine->startLoop());
            loopStarted = true;
        }
        run(1.0);
    }
    bool loopStarted = false;
    // A left click at the middle of the window, as the mouse gives it.
    void click(const wchar_t *name) { click(Vel3D::GUISystem::getInstance().findWindow(name)); }
    void click(Vel3D::GUIWindow *window)
    {
        ASSERT_NE(window, nullptr) << "no window to click";
        click(*window);
    }
    void click(const Vel3D::GUIWindow &window)
    {
        const Vel3D::FRect r = window.getScreenRect();
        Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        mouse.x = (r.left + r.right) / 2.0f;
        mouse.y = (r.top + r.bottom) / 2.0f;
        game->onMouseMove(mouse, Vel3D::ACHSE_X);
        game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
        game->onMouseButtonUp(mouse, Vel3D::VMB_LEFT);
        run(0.1);
    }
    // The key goes down and is typed, as the keyboard reports it.
    void type(unsigned char key, bool shift = false)
    {
        Vel3D::KeyState &keys = Vel3D::DirectInputInterface::getInputState().keyState;
        keys.keys[platform::DIK_LSHIFT] = shift ? 0x80 : 0;
        keys.keys[key] = 0x80;
        keys.keyPressed.emit(keys, key);
        keys.keyTyped.emit(keys, key);
        keys.keys[key] = 0;
        keys.keys[platform::DIK_LSHIFT] = 0;
    }
    // The player pages through the shown tutorials with their "next"
    // button, while a page shows it (the story's own screen has none).
    void closeTutorials()
    {
        const auto pageShown = [] {
            const Vel3D::GUIWindow *frame = Vel3D::GUISystem::getInstance().findWindow(L"T_TutorialBaseFrame");
            return frame && frame->getOptions().VISIBLE;
        };
        for (int i = 0; i < 8 && activeMenu() == L"TUTORIALMENU" && pageShown(); ++i) {
            click(L"T_WEITER");
            run(0.5);
        }
    }
    // The active player "Anna", who has turned the tutorials off.
    void playerWithoutTutorials()
    {
        Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
        Solitaire::Profil *player = profiles.findProfil(L"Anna");
        if (!player) {
            player = new Solitaire::Profil(L"Anna");
            profiles.addProfil(player);
        }
        player->setShowTutorials(false);
        profiles.setActiveProfil(player);
    }
    // That player from the start menu to the free-game screen.
    void toFreeGameScreen()
    {
        playerWithoutTutorials();
        click(L"SM_StartScreen");
        run(0.5);
        click(L"HM_FreeGame");
        run(0.5);
    }
    // The chosen free game started and left from its pause menu (what
    // Escape on the table opens).
    void playAndLeave()
    {
        click(L"FG_StartButton");
        run(0.5);
        ASSERT_EQ(activeMenu(), L"INGAMEMENU");
        endFromThePause();
    }
    // That player, who has heard the story so far (a new one hears the
    // intro before the map), from the start menu to the campaign's map.
    void toTheMap()
    {
        playerWithoutTutorials();
        for (const Solitaire::StoryPart *part : Solitaire::StoryManager::getInstance().getParts())
            Solitaire::ProfileManager::getInstance().getActiveProfil()->addUnlock(part->getName(), false);
        click(L"SM_StartScreen");
        run(0.5);
        click(L"HM_Campaign");
        run(0.5);
    }
    // The game on the table ended from the pause menu Escape opens.
    void endFromThePause()
    {
        double ownSpeed = -1.0;
        ASSERT_TRUE(Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"PAUSEMENU", ownSpeed));
        run(0.5);
        click(L"P_ENDE");
        run(1.0);
    }
    void picture(const char *name)
    {
        runKeepingPictures(0.05);
        ASSERT_FALSE(frames.empty());
        keep(frames.back(), name);
    }
};

// The first run: the start menu leads to the new-profile screen (without
// its tutorials until the player reacts, and what the player types then
// goes into the name), the typed name becomes the
// active profile and the main menu opens, whose free-game button opens the
// free-game screen. The second run goes from the start menu straight to
// the main menu.
TEST_F(FirstScreens, TheFirstRunReachesTheFreeGameScreen)
{
    start();
    EXPECT_EQ(activeMenu(), L"STARTMENU");
    picture("first_run_1_start.png");

    click(L"SM_StartScreen");
    run(0.5);
    EXPECT_EQ(activeMenu(), L"NEUESPROFIL");
    picture("first_run_2_new_profile.png");

    // The player's first press brings the screen's tutorials; the name
    // typed at once still lands in its field under the page, and stays
    // when the pages are closed.
    click(L"NP_ProfilName_LABEL");
    auto *name = dynamic_cast<Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(L"NP_ProfilName_LABEL"));
    ASSERT_NE(name, nullptr);
    type(platform::DIK_A, true);
    for (unsigned char key : {platform::DIK_N, platform::DIK_N})
        type(key);
    run(0.5);
    EXPECT_EQ(activeMenu(), L"TUTORIALMENU");
    EXPECT_EQ(name->getText(), L"Ann");
    picture("first_run_3_tutorial.png");
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"NEUESPROFIL");

    type(platform::DIK_A);
    run(0.5);
    EXPECT_EQ(name->getText(), L"Anna");
    picture("first_run_4_name_typed.png");

    click(L"NP_OKButton");
    run(0.5);
    picture("first_run_5_main_menu_tutorial.png");
    const platform::Image underTutorial = frames.back();
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"HAUPTMENU");
    Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
    ASSERT_NE(profiles.getActiveProfil(), nullptr);
    EXPECT_EQ(profiles.getActiveProfil()->getName(), L"Anna");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "profile.prf"));
    picture("first_run_6_main_menu.png");
    {
        // Under its tutorial the main menu stayed in sight, darkened by the
        // page: its campaign button (clear of the tutorial's frame and its
        // arrow) showed darker but in its own green, not as the grey of an
        // empty screen.
        const Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
        const Vel3D::FRect button = gui.findWindow(L"HM_Campaign")->getScreenRect();
        const Vel3D::FRect frame = gui.findWindow(L"T_TutorialBaseFrame")->getScreenRect();
        ASSERT_TRUE(button.bottom < frame.top || button.top > frame.bottom || button.right < frame.left ||
                    button.left > frame.right);
        const int x = static_cast<int>(button.left + 12);
        const int y = static_cast<int>((button.top + button.bottom) / 2);
        const auto channels = [x, y](const platform::Image &image) {
            const std::uint32_t c = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            return std::array<int, 3>{static_cast<int>((c >> 16) & 0xFFu), static_cast<int>((c >> 8) & 0xFFu),
                                      static_cast<int>(c & 0xFFu)};
        };
        const std::array<int, 3> shown = channels(frames.back()), dimmed = channels(underTutorial);
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(dimmed[i], shown[i]) << "channel " << i;
        EXPECT_GT(dimmed[1], dimmed[0]) << "green, as the button";
    }

    click(L"HM_FreeGame");
    run(0.5);
    picture("first_run_7_free_game_tutorial.png");
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"FREIESSPIELMENU");
    picture("first_run_8_free_game.png");

    game.reset();
    Vel3D::GUIMenuManagerN::destroyInstance();
    Vel3D::GUISystem::destroyInstance();
    start();
    click(L"SM_StartScreen");
    run(1.0);
    EXPECT_EQ(activeMenu(), L"HAUPTMENU");
    ASSERT_NE(profiles.getActiveProfil(), nullptr);
    EXPECT_EQ(profiles.getActiveProfil()->getName(), L"Anna");
}

// A player who has seen no tutorial yet pages through two queued ones (the
// tutorial screen's own and the main menu's) with the frame's "next"
// button, which stays over everything else. On the campaign map the map's
// tutorial shows while the intro already runs behind it: "next" still
// pages the tutorial on (the part takes only the clicks of its own two
// windows), then the intro plays on the story screen, and once skipped it
// deals the first level.
TEST_F(FirstScreens, TutorialsPageOnOverARunningStoryPart)
{
    start();
    Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
    profiles.addProfil(new Solitaire::Profil(L"Mara"));
    profiles.setActiveProfil(profiles.findProfil(L"Mara"));
    click(L"SM_StartScreen");
    run(1.0);
    ASSERT_EQ(activeMenu(), L"TUTORIALMENU");
    // Shown, the frame keeps the layer that puts it over every screen's
    // windows (the tutorial menu's full-screen story window among them).
    const Vel3D::GUIWindow *frame = Vel3D::GUISystem::getInstance().findWindow(L"T_TutorialBaseFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getOptions().VISIBLE);
    EXPECT_EQ(frame->getDrawOptions().EBENE, 9);
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"HAUPTMENU");

    click(L"HM_Campaign");
    run(1.0);
    ASSERT_EQ(activeMenu(), L"TUTORIALMENU");
    ASSERT_NE(game->getMap().runningStoryPart, nullptr);
    picture("map_tutorial.png");
    const platform::Image mapUnderTutorial = frames.back();
    closeTutorials();
    ASSERT_NE(game->getMap().runningStoryPart, nullptr);
    EXPECT_EQ(game->getMap().runningStoryPart->getName(), L"STORY_INTRO");
    const Vel3D::GUIWindow *storyPicture = Vel3D::GUISystem::getInstance().findWindow(L"T_STORY_BILD");
    ASSERT_NE(storyPicture, nullptr);
    EXPECT_TRUE(storyPicture->getOptions().VISIBLE) << "the intro plays on the story screen";
    picture("map_intro.png");
    {
        // The map's tutorial showed over the map, darkened except for the
        // first level it points at: its marker's green rim kept its light,
        // the sea beside the intro's picture was darker but still blue.
        const Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
        const Vel3D::FRect marker = gui.findWindow(L"LA_KAP_0_LEVEL_00")->getScreenRect();
        const Vel3D::FRect map = gui.findWindow(L"LA_LEVELAUSWAHL")->getScreenRect();
        const int seaX = static_cast<int>(map.right - 30), seaY = static_cast<int>(map.top + 90);
        ASSERT_GT(seaX, storyPicture->getScreenRect().right) << "the sea clear of the intro's picture";
        const auto channels = [](const platform::Image &image, int x, int y) {
            const std::uint32_t c = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            return std::array<int, 3>{static_cast<int>((c >> 16) & 0xFFu), static_cast<int>((c >> 8) & 0xFFu),
                                      static_cast<int>(c & 0xFFu)};
        };
        // The rim: the greenest of a few points along its left side.
        const int rimX = static_cast<int>(marker.left + (marker.right - marker.left) * 0.12f);
        std::array<int, 3> rim{};
        for (float f = 0.4f; f <= 0.6f; f += 0.05f) {
            const int y = static_cast<int>(marker.top + (marker.bottom - marker.top) * f);
            const auto c = channels(mapUnderTutorial, rimX, y);
            if (c[1] > rim[1])
                rim = c;
        }
        EXPECT_GT(rim[1], 130) << "the pointed level's rim in its full light";
        EXPECT_GT(rim[1], rim[0] + 40) << "green";
        const auto seaThen = channels(mapUnderTutorial, seaX, seaY), seaNow = channels(frames.back(), seaX, seaY);
        EXPECT_LT(seaThen[2], seaNow[2] * 3 / 4) << "the sea darkened";
        EXPECT_GT(seaThen[2], seaThen[0] + 20) << "the sea still blue";
    }

    // The story screen's Skip button is the one way to skip: no part draws
    // a skip element of its own beside it.
    for (const Solitaire::StoryPart *part : Solitaire::StoryManager::getInstance().getParts())
        EXPECT_TRUE(part->skipPart.empty()) << platform::utf16ToUtf8(part->getName());
    click(L"T_END_STORY_CLICK");
    EXPECT_EQ(game->getMap().runningStoryPart, nullptr);
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"INGAMEMENU");
}

// The screens of a player who has played: the profile list with three
// players (a click on a name makes that one active), the overall
// statistics and Klondike's highscores, whose entry opens the highscore's
// own screen. The lists stack their entries inside their panels.
TEST_F(FirstScreens, APlayersScreensShowWhatWasPlayed)
{
    start();
    Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
    for (const wchar_t *name : {L"Anna", L"Bea", L"Carl"})
        profiles.addProfil(new Solitaire::Profil(name));
    profiles.setActiveProfil(profiles.findProfil(L"Anna"));
    Solitaire::Statistik &overall = *Solitaire::StatistikManager::getInstance().getDefault();
    overall.mouseKm = 5234;
    overall.clicks = 412;
    overall.dblClicks = 37;
    overall.failDblClicks = 3;
    overall.started = 7;
    overall.won = 5;
    overall.undos = 11;
    overall.time = 3725.9f;
    overall.maxCombo = 9;
    overall.moved = 388;
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    Solitaire::SolVariant *klondike = nullptr;
    for (Solitaire::SolVariant *variant : catalogue.getAllVariants())
        if (variant->getName() == L"Klondike_1")
            klondike = variant;
    ASSERT_NE(klondike, nullptr);
    catalogue.selectVariant(klondike);
    for (int i = 0; i < 5; ++i) {
        auto *statistik = new Solitaire::Statistik(L"STATS");
        statistik->time = 180.0f + 25.0f * static_cast<float>(i);
        statistik->maxCombo = 8u - static_cast<std::uint32_t>(i);
        statistik->undos = static_cast<std::uint32_t>(i);
        statistik->won = i < 2 ? 1u : 0u;
        klondike->getHighscores().adopt(new Solitaire::HighscoreEintrag(
            i == 3 ? L"Bea" : L"Anna", 4200.0f - 650.0f * static_cast<float>(i), std::to_wstring(55 + 11 * i),
            statistik));
        statistik->release();
    }
    auto *played = new Solitaire::Statistik(L"VAR_STATS");
    played->started = 7;
    played->won = 5;
    played->undos = 11;
    played->time = 1490.0f;
    played->maxCombo = 9;
    played->moved = 388;
    klondike->setStatistik(played);
    played->release();

    click(L"SM_StartScreen");
    run(0.5);
    closeTutorials();
    ASSERT_EQ(activeMenu(), L"HAUPTMENU");
    click(L"HM_Profiles");
    run(0.5);
    closeTutorials();
    ASSERT_EQ(activeMenu(), L"PROFILMENU");
    auto *panel = dynamic_cast<Vel3D::GUIScrollPanel *>(Vel3D::GUISystem::getInstance().findWindow(L"P_ProfilePanel"));
    ASSERT_NE(panel, nullptr);
    const std::vector<Vel3D::GUIWindow *> &entries = panel->getContentPanel()->getChildList();
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Vel3D::FRect r = entries[i]->getScreenRect();
        EXPECT_GE(r.top, panel->getScreenRect().top - 0.5f) << i;
        EXPECT_GT(r.bottom - r.top, 10.0f) << i;
        if (i > 0) {
            EXPECT_GE(r.top, entries[i - 1]->getScreenRect().bottom - 0.5f) << "stacked, not piled";
        }
    }
    const auto entryOf = [&entries](const wchar_t *name) -> const Vel3D::GUIWindow & {
        for (const Vel3D::GUIWindow *entry : entries)
            if (dynamic_cast<const Vel3D::GUIButton *>(entry)->getLabel()->getText() == name)
                return *entry;
        ADD_FAILURE() << "no entry";
        return *entries.front();
    };
    click(entryOf(L"Bea"));
    EXPECT_EQ(profiles.getActiveProfil()->getName(), L"Bea");
    click(entryOf(L"Anna"));
    EXPECT_EQ(profiles.getActiveProfil()->getName(), L"Anna");
    picture("players_1_profiles.png");

    click(L"P_Back");
    run(0.5);
    closeTutorials();
    click(L"HM_Statistics");
    run(0.5);
    closeTutorials();
    ASSERT_EQ(activeMenu(), L"STATISTIKENMENU");
    const std::wstring shown =
        dynamic_cast<Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(L"ST_STATISTIKEN"))->getText();
    EXPECT_NE(shown.find(L"1:02:05"), std::wstring::npos) << "an hour, two minutes and five seconds";
    picture("players_2_statistics.png");

    Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"STATISTIKENGAMEMENU", -1.0);
    run(0.5);
    closeTutorials();
    ASSERT_EQ(activeMenu(), L"STATISTIKENGAMEMENU");
    picture("players_3_highscores.png");
    auto *scores =
        dynamic_cast<Vel3D::GUIScrollPanel *>(Vel3D::GUISystem::getInstance().findWindow(L"STG_HIGHSCORE_SCROLL"));
    ASSERT_NE(scores, nullptr);
    ASSERT_EQ(scores->getContentPanel()->getChildList().size(), 5u);
    // The won games' lines are written in gold, the others not.
    const auto goldPixels = [this](const Vel3D::GUIWindow &entry) {
        const Vel3D::FRect r = entry.getScreenRect();
        const platform::Image &image = frames.back();
        int gold = 0;
        for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom) && y < image.height; ++y)
            for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right) && x < image.width; ++x)
                if (testsupport::nearColor(image.pixels[static_cast<std::size_t>(y * image.width + x)], 0xFFF4D98Au,
                                           24))
                    ++gold;
        return gold;
    };
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(goldPixels(*scores->getContentPanel()->getChildList()[i]) > 20, i < 2) << i;
    click(*scores->getContentPanel()->getChildList()[2]);
    run(0.5);
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"HIGHSCOREEDITMENU");
    picture("players_4_highscore.png");
}

// A variant's first start explains its piles: the free game's start shows
// the variant's pile tutorial over the dealt table, a page per pile type
// with an arrow at every pile of that type (Klondike: one stock, one waste,
// four foundations, seven columns), and the help button carries its short
// text. Once seen it does not come back at the next start; the help button
// shows it again on demand.
TEST_F(FirstScreens, AVariantsFirstStartExplainsItsPiles)
{
    start();
    Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
    auto *player = new Solitaire::Profil(L"Anna");
    profiles.addProfil(player);
    profiles.setActiveProfil(player);
    ASSERT_TRUE(player->shouldShowTutorial(L"KLONDIKE_1_START"));
    click(L"SM_StartScreen");
    run(0.5);
    closeTutorials();
    click(L"HM_FreeGame");
    run(0.5);
    closeTutorials();
    ASSERT_EQ(activeMenu(), L"FREIESSPIELMENU");
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    Solitaire::SolVariant *klondike = nullptr;
    for (Solitaire::SolVariant *variant : catalogue.getAllVariants())
        if (variant->getName() == L"Klondike_1")
            klondike = variant;
    ASSERT_NE(klondike, nullptr);
    catalogue.selectVariant(klondike);

    click(L"FG_StartButton");
    run(0.5);
    // The game screen's own tutorial comes first, the pile tutorial waits.
    EXPECT_EQ(activeMenu(), L"TUTORIALMENU");
    Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
    ASSERT_EQ(tutorials.getQueue().size(), 1u);
    EXPECT_EQ(tutorials.getQueue().front().name, L"KLONDIKE_1_START");
    click(L"T_WEITER");
    run(0.5);
    ASSERT_NE(tutorials.getShownStrip(), nullptr);
    EXPECT_EQ(tutorials.getShownStrip()->getName(), L"KLONDIKE_1_START");
    std::vector<std::size_t> arrows;
    for (const Vel3D::TutorialPage *page : tutorials.getShownStrip()->getPages())
        arrows.push_back(page->getTutPoints().size());
    EXPECT_EQ(arrows, (std::vector<std::size_t>{1, 1, 4, 7})) << "stock, waste, foundations, columns";
    EXPECT_FALSE(player->shouldShowTutorial(L"KLONDIKE_1_START"));
    picture("pile_tutorial_first_page.png");
    EXPECT_FALSE(Vel3D::GUISystem::getInstance().findWindow(L"T_SHIELD")->getOptions().VISIBLE)
        << "the table under its tutorial takes its clicks";
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"INGAMEMENU");
    picture("pile_tutorial_closed.png");
    // The help note holds the short text alone, without the piles' texts
    // or a trailing blank line; it waits hidden above the bottom bar,
    // clear of the bar's buttons, until "Help" is hovered.
    Vel3D::GUIWindow *note = Vel3D::GUISystem::getInstance().findWindow(L"I_Help");
    Vel3D::GUILabel *help = Solitaire::labelOf(note);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getText(), L"Rules shows which cards each pile takes. Hint shows a move.")
        << platform::utf16ToUtf8(help->getText());
    EXPECT_FALSE(note->getOptions().VISIBLE);
    Vel3D::GUIWindow *bar = Vel3D::GUISystem::getInstance().findWindow(L"I_BottomBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(help->getTextRect().bottom + 20, bar->getScreenRect().top) << "the note's frame ends above the bar";

    // The next start deals without it; the help button brings it back.
    Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"FREIESSPIELMENU", -1.0);
    run(0.5);
    click(L"FG_StartButton");
    run(0.5);
    EXPECT_EQ(activeMenu(), L"INGAMEMENU");
    // The press on the help raised the game screen; the tutorial's next
    // button still takes the clicks.
    click(L"I_Info");
    run(0.5);
    EXPECT_EQ(activeMenu(), L"TUTORIALMENU");
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"INGAMEMENU");
}

// The caption a catalogue button shows.
std::wstring captionOf(Vel3D::GUIWindow *window)
{
    auto *button = dynamic_cast<Vel3D::GUIButton *>(window);
    return button && button->getLabel() ? button->getLabel()->getText() : L"(no label)";
}

// The free-game screen in the player's language: the lists hold the
// catalogue's categories, the chosen category's games and the chosen
// game's variants with their texts; a game with one variant hides the
// variants' list and its preview takes that place; the preview never
// covers a button or another list.
TEST_F(FirstScreens, TheFreeGameScreenListsTheCatalogueInEitherLanguage)
{
    struct Case {
        const char *locale;
        const wchar_t *language;
        const char *pictures[2];
    };
    const Case cases[] = {{"de_DE.UTF-8", L"GER", {"free_game_ger.png", "free_game_ger_one_variant.png"}},
                          {"en_GB.UTF-8", L"ENG", {"free_game_eng.png", "free_game_eng_one_variant.png"}}};
    const char *old = std::getenv("LC_ALL");
    const std::string kept = old ? old : "";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.locale, 1);
        start();
        toFreeGameScreen();
        ASSERT_EQ(activeMenu(), L"FREIESSPIELMENU");
        Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
        Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
        const Vel3D::LanguageManager &texts = engine->getLanguageManager();
        EXPECT_EQ(texts.getLanguageName(), c.language);

        std::vector<std::wstring> listed, expected;
        for (Vel3D::GUIWindow *button : catalogue.getCategorieButtons())
            listed.push_back(captionOf(button));
        for (const Solitaire::SolCategorie *category : catalogue.getCategories())
            if (category->showInAuswahl)
                expected.push_back(texts.getString(category->textId));
        EXPECT_EQ(listed, expected);
        ASSERT_NE(catalogue.getShownCategorie(), nullptr);
        EXPECT_EQ(catalogue.getGameButtons().size(), catalogue.getShownCategorie()->getSolitaires().size());
        ASSERT_NE(catalogue.getShownSolitaire(), nullptr);
        EXPECT_EQ(captionOf(catalogue.getGameButtons().front()),
                  texts.getString(catalogue.getShownSolitaire()->textId));
        ASSERT_FALSE(catalogue.getVariantButtons().empty());
        EXPECT_EQ(captionOf(catalogue.getVariantButtons().front()),
                  texts.getString(catalogue.getShownSolitaire()->getVariants().front()->textId));
        // The preview shows the cards the game will deal: the German deck
        // where German chose it, the classic one in English, the four
        // colours once they are chosen; every variant has its picture in
        // each card-set group.
        Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
        const auto previewFile = [&gui] {
            const Vel3D::Texture2D *shown = gui.findWindow(L"FG_Preview")->getDrawOptions().getBackgroundTexture();
            return shown ? shown->getFileName() : std::wstring();
        };
        Solitaire::SolVariant *first = catalogue.getShownSolitaire()->getVariants().front();
        const std::wstring german = Solitaire::previewFileOfGroup(first->previewFile, L"DEUTSCH");
        EXPECT_EQ(previewFile(), std::wstring(c.language) == L"GER" ? german : first->previewFile);
        ASSERT_NE(styles.findKartensetSet(L"VIERFARBEN"), nullptr);
        styles.selectKartensetSet(L"VIERFARBEN");
        catalogue.selectVariant(first);
        EXPECT_EQ(previewFile(), Solitaire::previewFileOfGroup(first->previewFile, L"VIERFARBEN"));
        for (const Solitaire::SolVariant *variant : catalogue.getAllVariants())
            for (const wchar_t *group : {L"DEUTSCH", L"VIERFARBEN"})
                EXPECT_TRUE(Vel3D::File().open(Solitaire::previewFileOfGroup(variant->previewFile, group)))
                    << platform::utf16ToUtf8(variant->previewFile) << " " << platform::utf16ToUtf8(group);
        styles.selectKartensetSet(std::wstring(c.language) == L"GER" ? L"DEUTSCH" : L"KLASSISCH");
        catalogue.selectVariant(first);

        // A variant never played: both counters say 0.
        for (const wchar_t *counter : {L"FG_STATISTIKEN_WIN", L"FG_STATISTIKEN_STARTED"}) {
            auto *label = dynamic_cast<Vel3D::GUILabel *>(gui.findWindow(counter));
            ASSERT_NE(label, nullptr);
            EXPECT_NE(label->getText().find(L'0'), std::wstring::npos) << platform::utf16ToUtf8(label->getText());
        }

        // The first game has several variants; its second game (one
        // variant) hides them and shows its preview in their place.
        for (const bool single : {false, true}) {
            if (single) {
                const auto &games = catalogue.getShownCategorie()->getSolitaires();
                const auto one = std::find_if(games.begin(), games.end(), [](const Solitaire::SolSolitaire *g) {
                    return g->getVariants().size() == 1;
                });
                ASSERT_NE(one, games.end());
                click(catalogue.getGameButtons()[static_cast<std::size_t>(one - games.begin())]);
                run(0.5);
                EXPECT_EQ(catalogue.getShownSolitaire(), *one);
            }
            const bool variantsShown = gui.findWindow(L"FG_VariantenPanel")->getOptions().VISIBLE;
            EXPECT_EQ(variantsShown, !single);
            const Vel3D::FRect preview = gui.findWindow(L"FG_Preview")->getScreenRect();
            for (const wchar_t *other : {L"FG_StartButton", L"FG_Back", L"FG_SeedField", L"FG_STATISTIKEN_WIN",
                                         L"FG_STATISTIKEN_STARTED", L"FG_GamePanel", L"FG_KategoriePanel",
                                         L"FG_VariantenPanel"}) {
                if (std::wstring(other) == L"FG_VariantenPanel" && !variantsShown)
                    continue;
                EXPECT_FALSE(tablepage::overlaps(preview, gui.findWindow(other)->getScreenRect()))
                    << "the preview covers " << platform::utf16ToUtf8(other) << (single ? " (one variant)" : "");
            }
            picture(c.pictures[single ? 1 : 0]);
        }
        game.reset();
        Vel3D::GUIMenuManagerN::destroyInstance();
        Solitaire::SolitaireManager::destroyInstance();
        Vel3D::GUISystem::destroyInstance();
    }
    if (old)
        setenv("LC_ALL", kept.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// A free game left from its pause menu opens the free-game screen, whose
// back button then leads to the main menu, not back into the ended game
// through the history (its pause menu and its table).
TEST_F(FirstScreens, BackFromAFreeGameLeftGoesToTheMainMenu)
{
    start();
    toFreeGameScreen();
    playAndLeave();
    ASSERT_EQ(activeMenu(), L"FREIESSPIELMENU");
    // The game left counts as played on the screen it opens.
    const auto *played =
        dynamic_cast<const Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(L"FG_STATISTIKEN_STARTED"));
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->getText().ends_with(L" 1")) << platform::utf16ToUtf8(played->getText());
    click(L"FG_Back");
    run(0.5);
    EXPECT_EQ(activeMenu(), L"HAUPTMENU");
    EXPECT_FALSE(game->isMenuActive(L"PAUSEMENU"));
    EXPECT_FALSE(game->isMenuActive(L"INGAMEMENU"));
}

// Clicks on the free-game lists never reorder them: a game of the second
// category, chosen with its last game, played and left, brings back the
// lists in the catalogue's order, top to bottom, with the first category,
// its first game and first variant chosen and marked again.
TEST_F(FirstScreens, AFreeGamePlayedAndLeftKeepsTheListsInOrder)
{
    start();
    toFreeGameScreen();
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    const auto inListOrder = [](const std::vector<Vel3D::GUIWindow *> &buttons) {
        for (std::size_t i = 1; i < buttons.size(); ++i) {
            const Vel3D::FRect above = buttons[i - 1]->getScreenRect(), below = buttons[i]->getScreenRect();
            if (below.top < above.bottom - 0.5f)
                return ::testing::AssertionFailure()
                       << "entry " << i << " (" << platform::utf16ToUtf8(captionOf(buttons[i])) << ") at top "
                       << below.top << " lies above entry " << i - 1 << " ending at " << above.bottom;
        }
        return ::testing::AssertionSuccess();
    };
    const auto lists = [&] {
        EXPECT_TRUE(inListOrder(catalogue.getCategorieButtons())) << "categories";
        EXPECT_TRUE(inListOrder(catalogue.getGameButtons())) << "games";
        EXPECT_TRUE(inListOrder(catalogue.getVariantButtons())) << "variants";
    };
    lists();
    ASSERT_GE(catalogue.getCategorieButtons().size(), 3u);
    Vel3D::GUIWindow *second = catalogue.getCategorieButtons()[1];
    click(second);
    run(0.5);
    ASSERT_EQ(catalogue.getShownCategorie(), second->getUserData());
    ASSERT_GE(catalogue.getGameButtons().size(), 2u);
    click(catalogue.getGameButtons().back());
    run(0.5);
    lists();
    playAndLeave();
    run(1.0);
    ASSERT_EQ(activeMenu(), L"FREIESSPIELMENU");
    lists();

    // Back on the screen the first entries are chosen, and their buttons
    // are the marked ones.
    const Solitaire::SolCategorie *first = nullptr;
    for (const Solitaire::SolCategorie *category : catalogue.getCategories())
        if (category->showInAuswahl && !first)
            first = category;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(catalogue.getShownCategorie(), first);
    EXPECT_EQ(catalogue.getCurrentVariant(), catalogue.getShownSolitaire()->getVariants().front());
    const std::pair<const std::vector<Vel3D::GUIWindow *> *, const wchar_t *> marked[] = {
        {&catalogue.getCategorieButtons(), L"ActiveSolKategorieFont"},
        {&catalogue.getGameButtons(), L"ActiveSolGameFont"},
        {&catalogue.getVariantButtons(), L"ActiveSolVariantFont"}};
    for (const auto &[buttons, font] : marked) {
        ASSERT_FALSE(buttons->empty());
        for (std::size_t i = 0; i < buttons->size(); ++i) {
            const auto *button = dynamic_cast<const Vel3D::GUIButton *>((*buttons)[i]);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getLabel()->getFontName() == font, i == 0) << platform::utf16ToUtf8(font) << " " << i;
        }
    }
    picture("free_game_after_a_game.png");
}

// The campaign's map as a player opens it from the main menu: every
// chapter's level windows lie on the map.
TEST_F(FirstScreens, TheMapShowsEveryChaptersLevels)
{
    start();
    toTheMap();
    ASSERT_EQ(activeMenu(), L"LEVELAUSWAHLMENU");
    const Solitaire::GameMap &map = game->getMap();
    ASSERT_FALSE(map.chapterLevelWindows.empty());
    const Vel3D::FRect frame = Vel3D::GUISystem::getInstance().findWindow(L"LA_LEVELAUSWAHL")->getScreenRect();
    for (const auto &levels : map.chapterLevelWindows)
        for (const Vel3D::GUIWindow *level : levels) {
            const Vel3D::FRect r = level->getScreenRect();
            EXPECT_TRUE(r.left >= frame.left && r.right <= frame.right && r.top >= frame.top &&
                        r.bottom <= frame.bottom)
                << platform::utf16ToUtf8(level->getName()) << " lies outside the map";
        }
    picture("campaign_map.png");

    // A level's table hides the list; the map opened again shows it again.
    const Vel3D::GUIWindow *list = Vel3D::GUISystem::getInstance().findWindow(L"LA_LEVELAUSWAHL");
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    for (const wchar_t *menu : {L"INGAMEMENU", L"LEVELAUSWAHLMENU"}) {
        ASSERT_TRUE(menus.activateMenu(menu, -1.0));
        run(1.5);
        EXPECT_EQ(list->getOptions().VISIBLE, std::wstring(menu) == L"LEVELAUSWAHLMENU")
            << platform::utf16ToUtf8(menu);
    }
}

// A campaign level left from its pause menu leaves nothing moving behind:
// back on the main menu through the map, the standing menu is drawn no
// more (its table, its gods' bars and its pop-ups went with the level).
// The start and the way there find every file they read and understand
// it: the log stays clear.
TEST_F(FirstScreens, AfterALevelIsLeftTheMainMenuStandsStill)
{
    const Vel3D::DataWarningLog log;
    start();
    toTheMap();
    ASSERT_EQ(activeMenu(), L"LEVELAUSWAHLMENU");
    click(L"LA_KAP_0_LEVEL_00");
    run(2.0);
    ASSERT_EQ(activeMenu(), L"INGAMEMENU");
    endFromThePause();
    ASSERT_EQ(activeMenu(), L"LEVELAUSWAHLMENU");
    click(L"LA_CLOSE");
    run(1.0);
    ASSERT_EQ(activeMenu(), L"HAUPTMENU");

    game->setSkipUnchangedFrames(true);
    run(2.0);
    frames.clear();
    run(2.0);
    EXPECT_EQ(frames.size(), 0u) << "the main menu stands";
    game->setSkipUnchangedFrames(false);

    std::string said;
    for (const std::wstring &line : log.texts())
        said += platform::utf16ToUtf8(line) + "\n";
    EXPECT_TRUE(log.empty()) << said;
}


// A standing screen tells the main loop how long it may sleep: longer than
// its longest sleep on a menu at rest, nothing while a screen blends or the
// cards of a deal fly, up to the next blink of the name's cursor on the
// new-profile screen, and up to the next turn of the play time on a dealt
// table at rest (the next test).
TEST_F(FirstScreens, AStandingScreenSaysWhenItMovesNext)
{
    start();
    run(2.0);
    ASSERT_EQ(activeMenu(), L"STARTMENU");
    EXPECT_GT(game->standingSeconds(), 0.25) << "the start menu at rest";

    click(L"SM_StartScreen");
    ASSERT_EQ(activeMenu(), L"NEUESPROFIL");
    EXPECT_EQ(game->standingSeconds(), 0.0) << "the new-profile screen blends in";
    run(2.0);
    const double blink = game->standingSeconds();
    EXPECT_GT(blink, 0.0) << "the name's cursor";
    EXPECT_LE(blink, 0.25) << "the name's cursor";

}

TEST_F(FirstScreens, ADealtTableAtRestWakesForThePlayTime)
{
    start();
    toFreeGameScreen();
    run(2.0);
    ASSERT_EQ(activeMenu(), L"FREIESSPIELMENU");

    click(L"FG_StartButton");
    ASSERT_EQ(activeMenu(), L"INGAMEMENU");
    EXPECT_EQ(game->standingSeconds(), 0.0) << "the deal";
    // The tip button fills for ten seconds, then its sparkle plays.
    double standing = 0.0;
    for (int step = 0; step < 400 && standing == 0.0; ++step) {
        run(0.05);
        standing = game->standingSeconds();
    }
    EXPECT_GT(standing, 0.0) << "the table comes to rest";
    EXPECT_LE(standing, 0.5) << "the play time turns at every half second";
}

// On a dealt table at rest the play time turns each second and the score,
// falling a point a second, eases down through its whole points: the loop
// sleeps from one turn to the next, not in ever shorter naps towards it.
// Each turn is drawn, and where nothing moves after it the loop sleeps again
// at once, also where the frame before the turn found its picture standing:
// no frame at full rate follows a drawn turn only to find its picture
// standing (a look that cost as much as the turn). The score's label cuts to
// whole points, so its half points wake nothing. A whole point wakes the
// loop as the shown score lands on it, and the label turns a step later:
// at most one standing frame a second beside the drawn ones. The naps
// towards a turn woke it seven times for each drawn turn; the looks after a
// turn and at the half points, two for each.
TEST_F(FirstScreens, ADealtTableAtRestSleepsFromOneTurnOfItsLabelsToTheNext)
{
    start();
    game->setSkipUnchangedFrames(true);
    toFreeGameScreen();
    run(2.0);
    // A number of its own: without one the deal follows the clock, and with
    // it how the table wakes.
    auto *seed = dynamic_cast<Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(L"FG_SEED"));
    ASSERT_NE(seed, nullptr);
    seed->setText(L"1");
    click(L"FG_StartButton");
    ASSERT_EQ(activeMenu(), L"INGAMEMENU");
    for (int step = 0; step < 400 && game->standingSeconds() == 0.0; ++step)
        run(0.05);
    // The loop as it runs, over ten seconds; the tip's sparkle runs at the
    // full rate and is left out of the count.
    const platform::Direct3DDevice &device = *engine->getD3DInterface()->getDevice();
    const Solitaire::PartikelManager &particles = Solitaire::PartikelManager::getInstance();
    const std::uint32_t end = clock.ticks() + 10000;
    std::uint32_t quietMs = 0;
    unsigned drawn = 0, standing = 0, lookedAgain = 0;
    // When the last quiet frame was drawn, while the next frame is not yet
    // known.
    std::optional<std::uint32_t> drawnAt;
    while (static_cast<std::int32_t>(end - clock.ticks()) > 0) {
        const unsigned serial = device.frameSerial(), presents = device.presentCount();
        const bool sparkle = particles.getRunningCount() > 0;
        const std::uint32_t before = clock.ticks();
        clock.advance(1);
        engine->runPass();
        if (sparkle || particles.getRunningCount() > 0) {
            drawnAt.reset();
            continue;
        }
        quietMs += clock.ticks() - before;
        if (device.presentCount() != presents) {
            ++drawn;
            drawnAt = before;
        } else if (device.frameSerial() != serial) {
            ++standing;
            // The frame at full rate after a drawn turn, not a wake for
            // the next thing due.
            if (drawnAt && before - *drawnAt <= 20)
                ++lookedAgain;
            drawnAt.reset();
        }
    }
    const double seconds = quietMs / 1000.0;
    ASSERT_GT(seconds, 2.0) << "the tip's sparkle left the table at rest";
    EXPECT_GE(drawn, std::floor(seconds)) << "the play time's turns drawn";
    EXPECT_LE(standing, std::ceil(seconds)) << drawn << " frames drawn in " << seconds << " s";
    EXPECT_EQ(lookedAgain, 0u) << lookedAgain << " standing frames right after a drawn turn, of " << drawn;
    game->setSkipUnchangedFrames(false);
}

// Memory goes back to the system when the loop comes to rest after a whole
// frame, or after frames drawn in place that drew a screen's pixels between
// them, not after each turn of the play time drawn in its place: each hand
// back costs the next frame its pages again.
TEST_F(FirstScreens, ATableAtRestHandsMemoryBackOnlyAfterAWholeFrameOrAScreenDrawnInPlace)
{
    start();
    game->setSkipUnchangedFrames(true);
    toFreeGameScreen();
    run(2.0);
    click(L"FG_StartButton");
    ASSERT_EQ(activeMenu(), L"INGAMEMENU");
    for (int step = 0; step < 400 && game->standingSeconds() == 0.0; ++step)
        run(0.05);
    // The loop's first wait hands back what the start and the deal freed;
    // the count starts after it.
    const unsigned startReleases = platform::freeMemoryReleases();
    for (int pass = 0; pass < 100 && platform::freeMemoryReleases() == startReleases; ++pass) {
        clock.advance(1);
        engine->runPass();
    }
    ASSERT_EQ(platform::freeMemoryReleases(), startReleases + 1) << "the loop's first wait";
    // The loop as it runs: it comes to rest between the frames, and a rest
    // moves the clock on to the next frame due.
    const platform::Direct3DDevice &device = *engine->getD3DInterface()->getDevice();
    const unsigned whole = device.presentCount() - device.presentsInPlace(), inPlace = device.presentsInPlace();
    const std::uint64_t pixelsInPlace = device.pixelsDrawnInPlace();
    const unsigned releases = platform::freeMemoryReleases();
    for (int pass = 0; pass < 2000; ++pass) {
        // Half way the window asks for its picture again (as when it was
        // covered): one whole frame. The tip's sparkle is drawn in place.
        if (pass == 1000)
            engine->getD3DInterface()->getDevice()->forgetShownFrame();
        clock.advance(1);
        engine->runPass();
    }
    const unsigned wholeSince = device.presentCount() - device.presentsInPlace() - whole;
    const unsigned releasesSince = platform::freeMemoryReleases() - releases;
    EXPECT_GE(wholeSince, 1u);
    EXPECT_GT(device.presentsInPlace() - inPlace, 4 * wholeSince) << "the play time and the tip's sparkle";
    const std::uint64_t screens = (device.pixelsDrawnInPlace() - pixelsInPlace) /
                                  (static_cast<std::uint64_t>(device.backBufferWidth()) *
                                   static_cast<std::uint64_t>(device.backBufferHeight()));
    EXPECT_GE(releasesSince, 1u) << "the table at rest after a whole frame";
    EXPECT_LE(releasesSince, wholeSince + screens) << screens << " screens' pixels drawn in place";
    EXPECT_LT(screens, 4u) << "the play time and the sparkle are small places";
    game->setSkipUnchangedFrames(false);
}

// The map's tutorial points the player at the open first level: its
// arrow ends on that level's marker.
TEST_F(FirstScreens, TheMapsTutorialPointsAtTheOpenLevel)
{
    start();
    toTheMap();
    run(0.5);
    ASSERT_EQ(activeMenu(), L"LEVELAUSWAHLMENU");
    const Solitaire::GameMap &map = game->getMap();
    ASSERT_FALSE(map.chapterLevelWindows.empty());
    ASSERT_FALSE(map.chapterLevelWindows.front().empty());
    ASSERT_TRUE(Solitaire::SolTutorialManager::getInstance().showTutorial(L"LEVELAUSWAHLMENU", true));
    run(1.0);
    const Vel3D::TutorialStrip *strip = Vel3D::TutorialManager::getInstance().getActiveStrip();
    ASSERT_NE(strip, nullptr);
    const Vel3D::TutorialPage *page = strip->getCurrentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getTutPoints().size(), 1u);
    const Vel3D::TutPoint &goal = *page->getTutPoints().front().second;
    EXPECT_TRUE(goal.hasWindow);
    EXPECT_EQ(goal.windowName, map.chapterLevelWindows.front().front()->getName());
    picture("tutorial_map.png");
}

} // namespace

namespace {

// The game's own input settings (window messages, double-click scanning):
// the mouse and the keys arrive as SDL events through the main loop.
class ThroughTheWindow : public FirstScreens {
protected:
    void prepareDisplay() override { Vel3D::applyForcedSettings(engine->getParams()); }
    platform::HWND window() { return engine->getWindow().getHandle(); }
    // A press and a release at the point; `moved`: a motion brings the
    // pointer there first (else it came to rest there unseen).
    void clickAt(int x, int y, bool moved = true)
    {
        if (moved) {
            ASSERT_TRUE(platform::pushMouseMotion(window(), x, y));
        }
        passes(4);
        ASSERT_TRUE(platform::pushMouseButton(window(), 0, true, x, y));
        passes(4);
        ASSERT_TRUE(platform::pushMouseButton(window(), 0, false, x, y));
        passes(4);
    }
    void key(unsigned char dik)
    {
        for (bool down : {true, false}) {
            ASSERT_TRUE(platform::pushKey(window(), platform::sdlScancodeFromDik(dik), down));
            passes(4);
        }
    }
    static Vel3D::FRect rectOf(const wchar_t *name)
    {
        const Vel3D::GUIWindow *window = Vel3D::GUISystem::getInstance().findWindow(name);
        return window ? window->getScreenRect() : Vel3D::FRect();
    }
};

// A click or a key leaves the start menu for the main menu and does
// nothing more, even where a main-menu button is about to stand; the next
// click on that button opens its screen. A click at a point the pointer
// came to rest on unseen lands there, not where the last motion left it.
TEST_F(ThroughTheWindow, OneClickOrKeyOnTheStartMenuOnlyLeavesIt)
{
    struct Case {
        const char *what;
        unsigned char key; // 0: a click
    };
    const Case cases[] = {{"a click on the coming Achievements button", 0}, {"Return", platform::DIK_RETURN}};
    for (const Case &c : cases) {
        game.reset();
        Vel3D::GUIMenuManagerN::destroyInstance();
        Vel3D::GUISystem::destroyInstance();
        start();
        playerWithoutTutorials();
        ASSERT_EQ(activeMenu(), L"STARTMENU") << c.what;
        const Vel3D::FRect button = rectOf(L"HM_Achievements");
        ASSERT_LT(button.left, button.right);
        const int x = static_cast<int>((button.left + button.right) / 2);
        const int y = static_cast<int>((button.top + button.bottom) / 2);
        if (c.key) {
            ASSERT_TRUE(platform::pushMouseMotion(window(), x, y));
            key(c.key);
        } else {
            clickAt(x, y);
        }
        run(1.0);
        EXPECT_EQ(activeMenu(), L"HAUPTMENU") << c.what;
    }

    // The pointer rests away from every button, then over Achievements.
    const Vel3D::FRect panel = rectOf(L"HM_Achievements");
    const int x = static_cast<int>((panel.left + panel.right) / 2);
    const int y = static_cast<int>((panel.top + panel.bottom) / 2);
    clickAt(x, 8, false);
    run(1.0);
    EXPECT_EQ(activeMenu(), L"HAUPTMENU") << "a click above the menu";
    clickAt(x, y, false);
    run(1.0);
    EXPECT_EQ(activeMenu(), L"ACHIVEMENTS_MENU");
}

// The table stands where the deal put it, wholly below the top bar,
// wherever the player leaves the pointer: where a tutorial page's next
// button was once the page is closed, resting on the bottom bar, and at the
// end of a drag of the last column's card down onto that bar (held there,
// then let go). A campaign level and a free FreeCell, each at its deal.
TEST_F(ThroughTheWindow, TheTableStandsBelowTheTopBarWhereverThePointerRests)
{
    start();
    toTheMap();
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    const Solitaire::SolitaireCamera &camera = game->getTableCamera();
    struct Table {
        const char *what;
        const wchar_t *lastColumn;
        bool campaign;
    };
    const Table tables[] = {{"chapter 1, level 1", L"T7", true}, {"FreeCell", L"T8", false}};
    for (const Table &t : tables) {
        SCOPED_TRACE(t.what);
        if (t.campaign) {
            ASSERT_EQ(activeMenu(), L"LEVELAUSWAHLMENU");
            click(L"LA_KAP_0_LEVEL_00");
        } else {
            endFromThePause();
            ASSERT_TRUE(Solitaire::SolitaireManager::getInstance().select(L"FREECELL", L"FREECELL", L"FreeCell"));
            ASSERT_EQ(game->startGame(false, false, L"1", false, false), 1);
            ASSERT_TRUE(Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"INGAMEMENU", -1.0));
        }
        run(2.0);
        ASSERT_EQ(activeMenu(), L"INGAMEMENU");
        const D3DXVECTOR2 dealt = camera.getPosition();
        const float barBottom = rectOf(L"I_TopBar").bottom;
        const Vel3D::FRect bottomBar = rectOf(L"I_BottomBar");
        ASSERT_GT(barBottom, 0.0f);
        // Where the pointer was left: the table has not moved, and its top
        // row lies below the top bar.
        auto standing = [&](const char *after) {
            const D3DXVECTOR2 now = camera.getPosition();
            EXPECT_NEAR(now.x, dealt.x, 0.5f) << after;
            EXPECT_NEAR(now.y, dealt.y, 0.5f) << after;
            float top = 1e9f;
            for (Solitaire::Kartenstapel *pile : table.getPiles())
                top = std::min(top, camera.tableToScreen(D3DXVECTOR2(0.0f, pile->extent(true).top)).y);
            EXPECT_GE(top, barBottom - 0.5f) << after << ": the top row under the bar";
        };

        if (t.campaign) {
            ASSERT_TRUE(Solitaire::SolTutorialManager::getInstance().showTutorial(L"INGAMEMENU_STORY", true));
            run(1.0);
            // Its pages turned with their next button, the pointer left on
            // the last one's.
            for (int page = 0; page < 4 && activeMenu() == L"TUTORIALMENU"; ++page) {
                const Vel3D::FRect next = rectOf(L"T_WEITER");
                ASSERT_LT(next.left, next.right);
                clickAt(static_cast<int>((next.left + next.right) / 2), static_cast<int>((next.top + next.bottom) / 2));
                run(1.0);
            }
            ASSERT_EQ(activeMenu(), L"INGAMEMENU") << "the page closed";
            standing("a tutorial page closed");
        }

        const int restX = static_cast<int>(bottomBar.left + (bottomBar.right - bottomBar.left) * 0.68f);
        const int restY = static_cast<int>(bottomBar.top + 6.0f);
        ASSERT_TRUE(platform::pushMouseMotion(window(), restX, restY));
        passes(4);
        run(1.0);
        standing("resting on the bottom bar");

        const std::vector<Solitaire::Karte *> cards = table.findPile(t.lastColumn)->getCards(true, true);
        ASSERT_FALSE(cards.empty());
        const Solitaire::ScreenRect card = cards.back()->getScreenRect(&camera, false);
        const int x = static_cast<int>((card.left + card.right) / 2);
        int y = static_cast<int>(card.bottom - 8.0f);
        ASSERT_TRUE(platform::pushMouseMotion(window(), x, y));
        passes(4);
        ASSERT_TRUE(platform::pushMouseButton(window(), 0, true, x, y));
        passes(4);
        for (; y < restY; y += 20) {
            ASSERT_TRUE(platform::pushMouseMotion(window(), x, y));
            passes(2);
        }
        ASSERT_TRUE(platform::pushMouseMotion(window(), x, restY));
        passes(4);
        run(1.0);
        standing("a card held on the bottom bar");
        ASSERT_TRUE(platform::pushMouseButton(window(), 0, false, x, restY));
        passes(4);
        run(1.0);
        standing("the card let go on the bottom bar");
    }
}

} // namespace
