// The game over an empty folder, given a small screen file, its menus and
// texts of a test's own afterwards: what the tests of the screens' opening
// and of the buttons share.
#pragma once

#include "game/app/GameFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuN.h"

#include <memory>
#include <string>

namespace gametest {

inline Vel3D::XMLNode parse(const std::wstring &text)
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLText(node, text, L"fixture"));
    return node;
}

class ScreenGame : public Game {
protected:
    // The game (made by the caller, null: a plain one) starts; then the
    // texts, the screen and its menus arrive and it finds its windows.
    void startWith(std::unique_ptr<Solitaire::SolitaireGame2> made, const wchar_t *texts, const wchar_t *screen,
                   const wchar_t *menuFile)
    {
        game = made ? std::move(made) : std::make_unique<Solitaire::SolitaireGame2>();
        engine->getLanguageManager().load(parse(texts));
        gui().loadGuiFile(parse(screen));
        menus().load(parse(menuFile));
    }
    static Vel3D::GUISystem &gui() { return Vel3D::GUISystem::getInstance(); }
    static Vel3D::GUIMenuManagerN &menus() { return Vel3D::GUIMenuManagerN::getInstance(); }
    static Vel3D::GUIWindow *window(const wchar_t *name) { return gui().findWindow(name); }
    static void open(const wchar_t *menu) { menus().activateMenu(menu, -1.0); }
    static std::wstring active() { return menus().getActiveMenu() ? menus().getActiveMenu()->getName() : L"-"; }
};

} // namespace gametest
