// A new player's first screens on the shipped data, as a player reaches
// them: clicks and typed keys through the game's own input slots.
#include "game/app/GameFixture.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/profile/Profil.h"
#include "platform/base/Utf.h"
#include "platform/input/DirectInputKeys.h"

#include <algorithm>
#include <cstdlib>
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
    void click(const wchar_t *name) { click(Vel3D::GUISystem::getInstance().findWindow(name)); }
    void click(Vel3D::GUIWindow *window)
    {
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

// The caption a catalogue button shows.
std::wstring captionOf(Vel3D::GUIWindow *window)
{
    auto *button = dynamic_cast<Vel3D::GUIButton *>(window);
    return button && button->getLabel() ? button->getLabel()->getText() : L"(no label)";
}

bool overlaps(const Vel3D::FRect &a, const Vel3D::FRect &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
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
        playerWithoutTutorials();
        click(L"SM_StartScreen");
        run(0.5);
        click(L"HM_FreeGame");
        run(0.5);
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
                EXPECT_FALSE(overlaps(preview, gui.findWindow(other)->getScreenRect()))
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

// The campaign's map as a player opens it from the main menu: every
// chapter's level windows lie on the map.
TEST_F(FirstScreens, TheMapShowsEveryChaptersLevels)
{
    start();
    playerWithoutTutorials();
    click(L"SM_StartScreen");
    run(0.5);
    ASSERT_EQ(activeMenu(), L"HAUPTMENU");

    click(L"HM_Campaign");
    run(0.5);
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
}

} // namespace

