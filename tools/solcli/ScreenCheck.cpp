#include "ScreenCheck.h"

#include "FileKinds.h"

#include "GuiView.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Utf.h"

#include <algorithm>
#include <cwctype>
#include <set>

namespace solcli {

namespace {

// Lower case, with backslashes: a data file name as compared here.
std::wstring fileKey(std::wstring text)
{
    for (wchar_t &c : text)
        c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// The GUI files the menu files of the list name.
std::set<std::wstring> namedByMenus(const std::vector<std::wstring> &names)
{
    std::set<std::wstring> named;
    for (const std::wstring &name : names) {
        Vel3D::XMLNode root;
        if (extensionOf(name) != L".mnu" || !Vel3D::parseXMLNode(root, name))
            continue;
        for (const Vel3D::XMLNode *child : root.getChildren()) {
            std::wstring file;
            if (child->getName() == L"GUI" && Vel3D::readText(*child, L"FILE", file))
                named.insert(fileKey(file));
        }
    }
    return named;
}

} // namespace

bool isScreenFile(const std::wstring &name)
{
    const std::wstring extension = extensionOf(name);
    return extension == L".gui" || extension == L".mnu" || extension == L".tut";
}

std::vector<std::wstring> checkScreenFiles(const std::vector<std::wstring> &names)
{
    const std::set<std::wstring> named = namedByMenus(names);
    std::vector<std::wstring> problems;
    Vel3D::DataWarningLog log;
    guiview::Viewer viewer;
    bool open = false;
    // A fresh GUI system (and menus and tutorials) on the device.
    const auto fresh = [&viewer, &open, &problems] {
        Solitaire::SolTutorialManager::destroyInstance();
        viewer.close();
        guiview::Options options;
        options.root = ".";
        options.check = true;
        std::string error, notes;
        open = viewer.open(options, error, notes);
        if (!open)
            problems.push_back(L"the screens cannot be read: " + platform::utf8ToUtf16(error));
        return open;
    };
    // What was reported, then what could not be read; everything let go.
    const auto finish = [&log, &problems, &viewer] {
        Solitaire::ExtendedTutorialManager::destroyInstance();
        Solitaire::SolTutorialManager::destroyInstance();
        viewer.close();
        std::vector<std::wstring> texts = log.texts();
        texts.insert(texts.end(), problems.begin(), problems.end());
        return texts;
    };

    bool overlayRead = false; // an overlay tutorial file in the current system
    std::vector<Vel3D::XMLNode> gameTutorials;
    std::vector<Vel3D::XMLNode> scriptedTutorials;
    for (const std::wstring &name : names) {
        const std::wstring extension = extensionOf(name);
        if (extension == L".gui" && named.count(fileKey(name)) != 0)
            continue;
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name)) {
            problems.push_back(name + L": cannot be read");
            continue;
        }
        if (extension == L".tut" && root.getChild(L"EXTENDED_TUTORIAL")) {
            scriptedTutorials.push_back(root);
            continue;
        }
        if (extension == L".tut" && root.getName() != L"TUTORIAL") {
            gameTutorials.push_back(root);
            continue;
        }
        if (extension != L".tut" || !open) {
            if (!fresh())
                return finish();
            overlayRead = false;
        }
        if (extension == L".gui") {
            Vel3D::GUISystem::getInstance().loadGuiFile(root);
        } else if (extension == L".mnu") {
            // Key names in the menu file resolve through the keyboard layout.
            Vel3D::TastaturLayoutManager::getInstance().loadFile(L"tastaturlayout.lay");
            Vel3D::GUIMenuManagerN::getInstance().load(root);
        } else {
            Vel3D::TutorialManager::getInstance().load(root);
            overlayRead = true;
        }
    }
    // The game's tutorials take their strips from the overlay's templates:
    // over the last screens read and the overlay file read there (the
    // game's own when none was).
    if (!gameTutorials.empty() || !scriptedTutorials.empty()) {
        if (!open && !fresh())
            return finish();
        if (!overlayRead && !Vel3D::TutorialManager::getInstance().loadFile(L"data\\tutorial.tut"))
            problems.push_back(L"data\\tutorial.tut: cannot be read");
        for (const Vel3D::XMLNode &root : gameTutorials)
            Solitaire::SolTutorialManager::getInstance().loadUserTutorials(root);
        // The scripted tutorials, as the game reads them.
        for (const Vel3D::XMLNode &root : scriptedTutorials)
            Solitaire::ExtendedTutorialManager::getInstance().load(root);
    }
    return finish();
}

} // namespace solcli
