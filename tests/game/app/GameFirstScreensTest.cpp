// A new player's first screens on the shipped data, as a player reaches
// them: clicks and typed keys through the game's own input slots.
#include "game/app/GameFixture.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "platform/input/DirectInputKeys.h"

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
    // The frames of that many seconds, twenty a second (the screens blend
    // in a third of a second).
    void run(double seconds)
    {
        for (double t = 0.0; t < seconds; t += 0.05) {
            clock.advance(50);
            engine->runPass();
        }
    }
    static std::wstring activeMenu()
    {
        const Vel3D::GUIMenuN *menu = Vel3D::GUIMenuManagerN::getInstance().getActiveMenu();
        return menu ? menu->getName() : L"(none)";
    }
    // A left click at the middle of the window, as the mouse gives it.
    void click(const wchar_t *name)
    {
        Vel3D::GUIWindow *window = Vel3D::GUISystem::getInstance().findWindow(name);
        ASSERT_NE(window, nullptr) << "no window to click";
        const Vel3D::FRect r = window->getScreenRect();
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
    // button.
    void closeTutorials()
    {
        for (int i = 0; i < 8 && activeMenu() == L"TUTORIALMENU"; ++i) {
            click(L"T_WEITER");
            run(0.5);
        }
    }
    void picture(const char *name)
    {
        frames.clear();
        run(0.05);
        ASSERT_FALSE(frames.empty());
        keep(frames.back(), name);
    }
};

// The first run: the start menu leads to the new-profile screen (without
// its tutorials until the player reacts), the typed name becomes the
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

    // The player's first press only brings the screen's tutorials.
    click(L"NP_ProfilName_LABEL");
    run(0.5);
    EXPECT_EQ(activeMenu(), L"TUTORIALMENU");
    picture("first_run_3_tutorial.png");
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"NEUESPROFIL");

    type(platform::DIK_A, true);
    for (unsigned char key : {platform::DIK_N, platform::DIK_N, platform::DIK_A})
        type(key);
    run(0.5);
    auto *name = dynamic_cast<Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(L"NP_ProfilName_LABEL"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), L"Anna");
    picture("first_run_4_name_typed.png");

    click(L"NP_OKButton");
    run(0.5);
    picture("first_run_5_main_menu_tutorial.png");
    closeTutorials();
    EXPECT_EQ(activeMenu(), L"HAUPTMENU");
    Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
    ASSERT_NE(profiles.getActiveProfil(), nullptr);
    EXPECT_EQ(profiles.getActiveProfil()->getName(), L"Anna");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "profile.prf"));
    picture("first_run_6_main_menu.png");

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

} // namespace
