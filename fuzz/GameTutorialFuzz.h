// Loads arbitrary text as the game reads its tutorial files over a dealt
// table: as a variant's pile-tutorial file (fuzz_pile_tutorial) or as
// "data\exttutorial.tut" (fuzz_exttutorial); each target's entry point
// calls runGameTutorialInput with its kind of file.
// The overlay holds the shipped templates of "data\tutorial.tut" and the
// game's settings of "data\loctutorials.tut" on a headless screen with the
// tutorial menu and its next button; the table deals the shipped lesson's
// Klondike, whose cards and piles carry user names; a player who has seen
// nothing is active and table positions are turned into screen positions.
// Then every tutorial read is shown (pile tutorials, forced or not) or
// started (scripted ones), clicked through with the next button and
// updated; the scripted ones also hear success and failure on every named
// card and pile, and their buttons are asked for. Each input starts from a
// fresh overlay, managers and player.
//
// The working folder is a scratch folder of the process's own with the
// game's files named above and the styles file the table's looks come from.
// Run with: fuzz_pile_tutorial -dict=fuzz/fuzz_game_tutorial.dict corpus/
//      and: fuzz_exttutorial -dict=fuzz/fuzz_game_tutorial.dict corpus/
#pragma once

#include "FuzzTree.h"
#include "HeadlessScreen.h"

#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "game/cardtable/model/KartenObjekt.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/TickSource.h"
#include "support/BuildPaths.h"
#include "support/PlainTableStyles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace gametutorialfuzz {

inline const wchar_t *const kGui = LR"(<GUI>
  <WINDOW NAME="T_WEITER" TYPE="BUTTON"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="900" Y_OFF="700"/><SIZE X_OFF="100" Y_OFF="40"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="I_Help" TYPE="BUTTON"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="10" Y_OFF="700"/><SIZE X_OFF="100" Y_OFF="40"/></GUIRECT></WINDOW_PARAMS></WINDOW>
</GUI>)";
inline const wchar_t *const kMenus = LR"(<GUIMENUFILE><GUIMENUS ACTIVE_MENU="INGAMEMENU">
  <GUIMENU NAME="INGAMEMENU" MENU_ID="1"/><GUIMENU NAME="TUTORIALMENU" MENU_ID="1"/>
</GUIMENUS></GUIMENUFILE>)";
inline const wchar_t *const kLesson = L"data\\Level\\Lernen\\Klondike_Lernen.def";

inline void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_game_tutorial." + std::to_string(getpid()));
    const std::filesystem::path data = testsupport::gamedataDir() / "data";
    std::filesystem::create_directories(folder / "data" / "Level" / "Lernen", error);
    std::filesystem::create_directories(folder / "data" / "Kartensets", error);
    std::filesystem::create_directories(folder / "data" / "Backgrounds", error);
    // The styles file with the card sets and backgrounds it names (their
    // pictures are not read here).
    for (const char *file : {"Level/Vorlagen.def", "Level/Lernen/Klondike_Lernen.def", "tutorial.tut", "loctutorials.tut",
                             "Styles.sty", "Kartensets/Standard.kst", "Kartensets/Vierfarben.kst",
                             "Kartensets/Deutsch.kst", "Backgrounds/Gruen.bg", "Backgrounds/Blau.bg", "Backgrounds/Holz.bg"})
        std::filesystem::copy_file(data / file, folder / "data" / file, std::filesystem::copy_options::overwrite_existing,
                                   error);
    std::filesystem::current_path(folder, error);
}

// Table positions to screen positions, as the game's camera turns them.
struct ToScreen : sigslot::has_slots<> {
    void convert(D3DXVECTOR2 &position) { position = D3DXVECTOR2(position.x * 0.5f + 40.0f, position.y * 0.5f + 60.0f); }
};

struct Stage {
    Stage() : useClock(clock)
    {
        prepareFolder();
        // The table's looks as the game reads them.
        Vel3D::XMLNode styles;
        if (Vel3D::parseXMLNode(styles, L"data\\Styles.sty"))
            Solitaire::StyleManager::getInstance().load(styles);
        else if (!testsupport::loadPlainTableStyles())
            std::abort();
        fuzzsupport::loadHeadlessGui(kGui);
        Vel3D::parseXMLNode(overlay, L"data\\tutorial.tut");
        Vel3D::parseXMLNode(menus, kMenus, Vel3D::XML_SOURCE_TEXT);
        Vel3D::GUIMenuManagerN::getInstance().load(menus);
    }
    platform::FakeTickSource clock{100000};
    platform::ScopedTickSource useClock;
    Solitaire::SolitaireCamera camera;
    Vel3D::XMLNode overlay;
    Vel3D::XMLNode menus;
    ToScreen toScreen;
};

// The user names the table knows, each once.
inline std::vector<std::wstring> namedObjects(const Solitaire::Kartenmanager &table)
{
    std::vector<std::wstring> names;
    auto add = [&names](const std::wstring &name) {
        if (!name.empty() && names.size() < 32 && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (const Solitaire::Kartenstapel *pile : table.getPiles())
        add(pile->getUserName());
    for (const Solitaire::Karte *card : table.getCards())
        add(card->getUserName());
    return names;
}

// The next button, pressed while a tutorial shows (a bounded number of
// times), with the overlay running on between the presses.
inline void clickThrough(Vel3D::GUIWindow &next)
{
    Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
    for (int i = 0; i < 24 && tutorials.isShowing(); ++i) {
        Solitaire::ExtendedTutorialManager::getInstance().onGui(next.getName());
        tutorials.onClick(next);
        Vel3D::TutorialManager::getInstance().update(0.3);
    }
}

inline void pileTutorials(const Vel3D::XMLNode &root, Vel3D::GUIWindow &next)
{
    Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
    tutorials.loadUserTutorials(root);
    // Read again, as every start of the variant does.
    tutorials.loadUserTutorials(root);
    std::vector<std::wstring> names;
    for (const auto *tutorial : tutorials.getUserTutorials())
        if (names.size() < 16)
            names.push_back(tutorial->getName());
    for (std::size_t i = 0; i < names.size(); ++i) {
        tutorials.getUserTutorialText(names[i], true);
        tutorials.getUserTutorialText(names[i], false);
        tutorials.showTutorial(names[i], i % 2 == 0, i % 3 == 0, 100.0f, 200.0f);
        Vel3D::TutorialManager::getInstance().update(0.3);
    }
    clickThrough(next);
    tutorials.closeTutorial();
}

inline void scriptedTutorials(const Vel3D::XMLNode &root, Vel3D::GUIWindow &next, Solitaire::Kartenmanager &table)
{
    Solitaire::ExtendedTutorialManager &scripted = Solitaire::ExtendedTutorialManager::getInstance();
    scripted.load(root);
    std::vector<std::wstring> names;
    for (const auto *tutorial : scripted.getTutorials())
        if (names.size() < 8)
            names.push_back(tutorial->getName());
    const std::vector<std::wstring> objects = namedObjects(table);
    for (const std::wstring &name : names) {
        if (!scripted.start(name))
            continue;
        for (int round = 0; round < 12 && scripted.getRunning() && scripted.getRunning()->getCurrentPage(); ++round) {
            for (const double dt : {0.2, 0.5, 2.0})
                scripted.update(dt);
            scripted.isButtonAllowed(L"I_Help");
            clickThrough(next);
            const std::wstring &object = objects.empty() ? name : objects[static_cast<std::size_t>(round) % objects.size()];
            scripted.onCard(object, round % 3 != 2);
            scripted.onGui(round % 2 ? L"T_WEITER" : L"I_Help");
        }
        Solitaire::SolTutorialManager::getInstance().closeTutorial();
    }
}

// One input read as a scripted tutorials' file (`scripted`) or as a pile
// tutorial file.
inline int runGameTutorialInput(const std::uint8_t *data, std::size_t size, bool scripted)
{
    static Stage stage;
    Vel3D::XMLNode root;
    if (!parseFuzzTree(data, size, L"fuzz.tut", root))
        return 0;

    Vel3D::TutorialManager::getInstance().load(stage.overlay);
    Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
    tutorials.loadUserTutorialFile(L"data\\loctutorials.tut");
    tutorials.signalPosition.connect(&stage.toScreen, &ToScreen::convert);
    auto *player = new Solitaire::Profil(L"Player");
    Solitaire::ProfileManager::getInstance().addProfil(player);
    Solitaire::ProfileManager::getInstance().setActiveProfil(player);

    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    table.reset();
    if (!table.loadFile(kLesson))
        __builtin_trap();
    table.startGame(&stage.camera, L"1", true, {}, {}, 0.0f);

    Vel3D::GUIWindow *next = Vel3D::GUISystem::getInstance().findWindow(L"T_WEITER");
    if (!next)
        __builtin_trap();
    if (scripted)
        scriptedTutorials(root, *next, table);
    else
        pileTutorials(root, *next);

    // Whatever was read goes with its managers; the next input starts anew.
    Solitaire::ExtendedTutorialManager::destroyInstance();
    Solitaire::SolTutorialManager::destroyInstance();
    Solitaire::ProfileManager::resetInstance();
    Vel3D::TutorialManager::destroyInstance();
    table.setAllowedCards({});
    table.setAllowedPiles({});
    table.reset();
    return 0;
}

} // namespace gametutorialfuzz
