// The game over the shipped data, on its game screen, with a player who has
// turned the tutorials off: what the tests of the game screen's head-up
// display, decorations and keys share. The game's state is at hand through
// OpenGame.
#pragma once

#include "game/app/GameFixture.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "game/app/GameScreenText.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "support/RecordingSprite.h"

#include <memory>
#include <string>
#include <vector>

namespace gametest {

class OpenGame : public Solitaire::SolitaireGame2 {
public:
    using SolitaireGame2::campaignMode;
    using SolitaireGame2::cardTooltip;
    using SolitaireGame2::decorations;
    using SolitaireGame2::drawer;
    using SolitaireGame2::drawCursors;
    using SolitaireGame2::edgeScrollDirections;
    using SolitaireGame2::help;
    using SolitaireGame2::hud;
    using SolitaireGame2::menuTutorialsSuppressed;
    using SolitaireGame2::popups;
    using SolitaireGame2::results;
    using SolitaireGame2::screenshotCounter;
    using SolitaireGame2::settings;
    using SolitaireGame2::shop;
};

class IngameScreen : public Game {
protected:
    void SetUp() override
    {
        Game::SetUp();
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        if (withPictureFiles)
            Solitaire::installPictureReaders();
        auto made = std::make_unique<OpenGame>();
        open = made.get();
        game = std::move(made);
        auto *player = new Solitaire::Profil(L"Player");
        player->setShowTutorials(false);
        Solitaire::ProfileManager::getInstance().addProfil(player);
        Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
        menus.activateMenu(L"HAUPTMENU", 0.0);
        menus.activateMenu(L"INGAMEMENU", 0.0);
        useLanguage(L"ENG");
    }
    void useLanguage(const std::wstring &name) { engine->getLanguageManager().finishLoad(&name); }
    static Vel3D::GUIWindow *window(const wchar_t *name) { return Vel3D::GUISystem::getInstance().findWindow(name); }
    static std::wstring textOf(const wchar_t *name)
    {
        Vel3D::GUILabel *label = Solitaire::labelOf(window(name));
        return label ? label->getText() : L"(no label)";
    }
    static std::wstring goalOf(const wchar_t *name)
    {
        Vel3D::GUIAnimationsGoal goal;
        return window(name)->getCurrentGoal(goal).getName();
    }

    // What the game draws as its own cursors with the mouse at (300, 200).
    std::vector<graphicstest::RecordingSprite::Draw> cursorDraws()
    {
        graphicstest::RecordingSprite recorder;
        Vel3D::BaseSprite *const drawer = open->drawer;
        open->drawer = &recorder;
        Vel3D::MouseState mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        mouse.x = 300.0f;
        mouse.y = 200.0f;
        open->drawCursors(mouse);
        open->drawer = drawer;
        return recorder.draws;
    }

    // Set before SetUp: the game reads the pictures of its card sets and
    // backgrounds too (slower).
    bool withPictureFiles = false;
    OpenGame *open = nullptr;
};

} // namespace gametest
