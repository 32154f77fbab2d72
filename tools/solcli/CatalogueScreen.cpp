/*
 * Shows the catalogue on its GUI screen and reports what ended up chosen. showCatalogue owns the
 * warning log and the viewer and turns the outcome into an exit status, while show does the work
 * in between. The order matters: the viewer opens the screen first, then the catalogue loads its
 * data with the viewer's languages, connects to the screen's frame and takes the choice, and after
 * some frames the picture is written. The catalogue and the GUI system are singletons, so they
 * have to be taken down in a fixed order at the end.
 */
#include "CatalogueScreen.h"

#include "GuiView.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "platform/base/Utf.h"

#include <cstdio>
#include <vector>

namespace solcli {

namespace {

// Without a further slash the end is the text's size, and the next start then lies past it and
// ends the loop. "A/B" gives "A" and "B", "A/" gives "A" and an empty name, and an empty text
// gives one empty name. There is thus at least one part, which choose relies on when it reads
// path[0].
std::vector<std::wstring> splitChoice(const std::string &text)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        parts.push_back(platform::utf8ToUtf16(text.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

std::string narrow(const std::wstring &text) { return platform::utf16ToUtf8(text); }

// Chooses the entries of the path in the panels, as clicks on their
// buttons do; false with `error` set for a name the catalogue lacks.
bool choose(Solitaire::SolitaireManager &catalogue, const std::vector<std::wstring> &path, std::string &error)
{
    // Each name is looked up inside the entry found before it, so the same game name may occur in
    // two categories. A name that is not found ends the walk with the earlier selections already
    // made. Parts after the third are ignored.
    Solitaire::SolCategorie *categorie = catalogue.findCategorie(path[0]);
    if (!categorie) {
        error = "no category \"" + narrow(path[0]) + "\"";
        return false;
    }
    catalogue.selectCategorie(categorie);
    if (path.size() < 2)
        return true;
    Solitaire::SolSolitaire *game = categorie->findSolitaire(path[1]);
    if (!game) {
        error = "no game \"" + narrow(path[1]) + "\" in \"" + narrow(path[0]) + "\"";
        return false;
    }
    catalogue.selectSolitaire(game);
    if (path.size() < 3)
        return true;
    Solitaire::SolVariant *variant = game->findVariant(path[2]);
    if (!variant) {
        error = "no variant \"" + narrow(path[2]) + "\" in \"" + narrow(path[1]) + "\"";
        return false;
    }
    catalogue.selectVariant(variant);
    return true;
}

// A window that is missing or is no label gives an empty text, so the printed report keeps its
// number of lines.
std::wstring labelText(const wchar_t *name)
{
    auto *label = dynamic_cast<Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(name));
    return label ? label->getText() : std::wstring();
}

int show(const CatalogueScreen &screen, guiview::Viewer &viewer, std::string &error)
{
    guiview::Options options;
    options.root = ".";
    options.width = screen.width;
    options.height = screen.height;
    options.guiFiles = {L"data\\GUI\\Demo\\freegame.gui"};
    options.languageFiles = {L"data\\GUI\\Demo\\freegame.lng"};
    options.png = screen.png;
    std::string notes;
    if (!viewer.open(options, error, notes))
        return 1;
    std::fputs(notes.c_str(), stderr);

    // The screen's texts name both languages; the catalogue's own texts then
    // keep the language chosen.
    if (!screen.language.empty()) {
        // The language is looked up before finishLoad gets it, so an unknown name ends the run
        // with a message and no picture.
        const std::wstring language = platform::utf8ToUtf16(screen.language);
        if (!viewer.languages().getLanguage(language)) {
            error = "no texts in the language \"" + screen.language + "\"";
            return 1;
        }
        viewer.languages().finishLoad(&language);
    }
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    // The language manager is set before load, so that it is in place while the catalogue is read.
    // It belongs to the viewer, which therefore has to outlive the catalogue.
    catalogue.setLanguageManager(&viewer.languages());
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, L"data\\Level\\Level.dat")) {
        error = "cannot read data\\Level\\Level.dat";
        return 1;
    }
    catalogue.load(root);
    // Connecting comes after load, when there are entries to show, and before choose, so that the
    // selections reach the connected panels.
    catalogue.connectFreePlayFrame();
    if (!screen.choose.empty() && !choose(catalogue, splitChoice(screen.choose), error))
        return 1;
    // The frame reaching its goal scrolls the panels to the choice; a second
    // of frames lets the scrolling and the goals settle.
    if (Vel3D::GUIWindow *frame = Vel3D::GUISystem::getInstance().findWindow(L"FG_FreiesSpielFrame"))
        frame->jumpToGoal(L"AN");
    for (int frame = 0; frame < 60; ++frame)
        viewer.step(1.0 / 60.0);
    viewer.drawFrame();
    if (!viewer.writePng(screen.png, error))
        return 1;

    // What is shown is asked for after the frames have run, and an empty panel prints as "-", for
    // example "A / B / -".
    const Solitaire::SolCategorie *c = catalogue.getShownCategorie();
    const Solitaire::SolSolitaire *g = catalogue.getShownSolitaire();
    const Solitaire::SolVariant *v = catalogue.getShownVariant();
    // The strings made by narrow live until the whole printf call is over, so their c_str pointers
    // hold. Keeping such a pointer in a variable first would leave it dangling.
    std::printf("%s / %s / %s\n", c ? narrow(c->getName()).c_str() : "-", g ? narrow(g->getName()).c_str() : "-",
                v ? narrow(v->getName()).c_str() : "-");
    std::printf("preview %s\n", narrow(catalogue.getPreviewFile()).c_str());
    std::printf("%s\n%s\n", narrow(labelText(L"FG_STATISTIKEN_WIN")).c_str(),
                narrow(labelText(L"FG_STATISTIKEN_STARTED")).c_str());
    return 0;
}

} // namespace

int showCatalogue(const CatalogueScreen &screen)
{
    // Declared outside the block, the log outlives the viewer and the catalogue and can still be
    // read after both are gone.
    Vel3D::DataWarningLog log;
    std::string error;
    int status = 0;
    {
        guiview::Viewer viewer;
        status = show(screen, viewer, error);
        // The catalogue's buttons go before the GUI system does.
        Solitaire::SolitaireManager::destroyInstance();
    }
    // Warnings are printed whatever the status is, so a failed run also shows what the data
    // readers said before it stopped.
    for (const std::wstring &warning : log.texts())
        std::fprintf(stderr, "%s\n", narrow(warning).c_str());
    if (status != 0)
        std::fprintf(stderr, "solcli: %s\n", error.c_str());
    return status;
}

} // namespace solcli
