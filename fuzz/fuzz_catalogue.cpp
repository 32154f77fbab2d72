// Loads arbitrary text as the catalogue "data\Level\Level.dat" onto a
// headless free-game screen (the three panels as scroll panels, every button
// and banner template, the preview, the two counters and the frame) and
// plays with the choice: a click on every button of each panel (which
// rebuilds the panels below), the first entries, the campaign's choice by
// name for every variant, a variant statistic for the counters, scrolling,
// the frame's goal, GUI updates and a draw through a drawer that only
// records; then the catalogue and the screen go.
// The working folder is a scratch folder of the process's own holding
// data\Level\Level.lng (texts and counter patterns) and data\Level\a.png, so
// TEXT_FILE and preview names lead somewhere; the device's texture manager
// knows the preview texture "PREVIEW_TEX".
//   fuzz_catalogue -dict=fuzz/fuzz_catalogue.dict corpus/
#include "HeadlessScreen.h"

#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "platform/base/Image.h"
#include "support/RecordingDrawer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace cataloguefuzz {

using namespace Vel3D;
using namespace Solitaire;

// Clicks at most this many buttons of each panel per round.
constexpr std::size_t kMaxClicks = 12;

std::wstring panel(const wchar_t *name, int x)
{
    return L"<WINDOW NAME=\"" + std::wstring(name) + L"\" TYPE=\"SCROLL_PANEL\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" +
           std::to_wstring(x) +
           L"\" Y_OFF=\"100\"/><SIZE X_OFF=\"200\" Y_OFF=\"150\"/></GUIRECT><ANIMATION_GOAL NAME=\"NORMAL\"/>"
           L"<ANIMATION_GOAL NAME=\"AUS\"><OPTIONS VISIBLE=\"0\"/></ANIMATION_GOAL></WINDOW_PARAMS>"
           L"<SCROLL_PANEL_PARAMS VERTICAL_SCROLL=\"1\" AUTO_SCROLL=\"1\" SCROLL_SPEED=\"10\" USE_LAYOUTMANAGER=\"1\" "
           L"LAYOUTMANAGER=\"DEFAULT_USEOFFEST\" LAYOUTMANAGER_PARAMS=\"TOP\"/></WINDOW>";
}

std::wstring button(const wchar_t *name, const wchar_t *size)
{
    return L"<WINDOW NAME=\"" + std::wstring(name) + L"\" TYPE=\"BUTTON\"><WINDOW_PARAMS><GUIRECT><POS_TL/>" + size +
           L"</GUIRECT></WINDOW_PARAMS></WINDOW>";
}

std::wstring banner(const wchar_t *name, const wchar_t *size)
{
    return L"<WINDOW NAME=\"" + std::wstring(name) + L"\"><WINDOW_PARAMS><GUIRECT><POS_TL/>" + size +
           L"</GUIRECT><OPTIONS LAYOUT_PARAM=\"TOP\"/></WINDOW_PARAMS></WINDOW>";
}

std::wstring screen()
{
    const wchar_t *fixed = L"<SIZE X_OFF=\"180\" Y_OFF=\"40\"/>";
    const wchar_t *filling = L"<SIZE X_REL=\"1\" Y_REL=\"1\"/>";
    return L"<GUI><VORLAGEN>" + button(L"FG_KategorieVorlage", fixed) + banner(L"FG_KategorieBannerVorlage", fixed) +
           button(L"FG_GameVorlage", filling) + banner(L"FG_GameBannerVorlage", fixed) +
           button(L"FG_GameVorlage2", filling) + banner(L"FG_GameBannerVorlage2", fixed) +
           button(L"FG_VarianteVorlage", fixed) + banner(L"FG_VarianteBannerVorlage", fixed) +
           L"</VORLAGEN><WINDOW NAME=\"FG_FreiesSpielFrame\"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL=\"1\" "
           L"Y_REL=\"1\"/></GUIRECT><ANIMATION_GOAL NAME=\"AN\"/></WINDOW_PARAMS>" +
           panel(L"FG_KategoriePanel", 0) + panel(L"FG_GamePanel", 210) + panel(L"FG_VariantenPanel", 420) +
           L"<WINDOW NAME=\"FG_Preview\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"640\"/><SIZE X_OFF=\"256\" "
           L"Y_OFF=\"192\"/></GUIRECT><ANIMATION_GOAL NAME=\"NORMAL\"/><ANIMATION_GOAL NAME=\"FULL\"/>"
           L"</WINDOW_PARAMS></WINDOW>"
           L"<WINDOW NAME=\"FG_STATISTIKEN_WIN\" TYPE=\"LABEL\"><LABEL_PARAMS TEXT_ID=\"FG_WON\"/></WINDOW>"
           L"<WINDOW NAME=\"FG_STATISTIKEN_STARTED\" TYPE=\"LABEL\"><LABEL_PARAMS TEXT_ID=\"FG_PLAYED\"/></WINDOW>"
           L"</WINDOW></GUI>";
}

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_catalogue." + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "data" / "Level", error);
    std::ofstream(folder / "data" / "Level" / "Level.lng")
        << "<TEXTE><TEXT NAME=\"FG_WON\" LANG=\"GER\"> \"|%d gewonnen|\" </TEXT>"
           "<TEXT NAME=\"FG_PLAYED\" LANG=\"GER\"> \"|%s %n %d|\" </TEXT>"
           "<TEXT NAME=\"VAR_A\" LANG=\"ENG\"> \"|A|\" </TEXT></TEXTE>";
    platform::Image picture;
    picture.width = 4;
    picture.height = 2;
    picture.pixels.assign(8, 0xFF336699u);
    platform::writePngFile(picture, folder / "data" / "Level" / "a.png");
    std::filesystem::current_path(folder, error);
}

// Clicks on a copy of the list's buttons (a click rebuilds the panels below,
// and with them the lists).
void clickAll(std::vector<GUIWindow *> buttons)
{
    if (buttons.size() > kMaxClicks)
        buttons.resize(kMaxClicks);
    for (GUIWindow *b : buttons)
        b->addRef();
    for (GUIWindow *b : buttons) {
        b->signalLeftClick.emit(*b);
        b->release();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::wstring text = decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    XMLNode root;
    if (!parseXMLNode(root, text, XML_SOURCE_TEXT))
        return 0;

    static const bool ready = [] {
        prepareFolder();
        fuzzsupport::useHeadlessScreen();
        auto *texture = new Texture2D();
        texture->suspend();
        texture->setName(L"PREVIEW_TEX");
        D3DInterface::getInstance().getTextureManager()->add(texture, true);
        return true;
    }();
    (void)ready;
    static const std::wstring gui = screen();

    graphicstest::RecordingDrawer drawer;
    GUISystem::setSprite(&drawer);
    GUISystem &system = fuzzsupport::loadHeadlessGui(gui.c_str());
    LanguageManager languages;
    SolitaireManager &catalogue = SolitaireManager::getInstance();
    catalogue.setLanguageManager(&languages);
    catalogue.load(root);
    catalogue.connectFreePlayFrame();

    for (int round = 0; round < 2; ++round) {
        clickAll(catalogue.getCategorieButtons());
        clickAll(catalogue.getGameButtons());
        clickAll(catalogue.getVariantButtons());
        system.update(0.25);
    }
    catalogue.selectFirst();
    std::size_t named = 0;
    for (SolCategorie *categorie : catalogue.getCategories())
        for (SolSolitaire *game : categorie->getSolitaires())
            for (SolVariant *variant : game->getVariants())
                if (++named <= 64)
                    catalogue.select(categorie->getName(), game->getName(), variant->getName());
    catalogue.select(L"", L"", L"");
    catalogue.isStory();
    catalogue.getPreviewFile();
    const std::vector<SolVariant *> all = catalogue.getAllVariants();
    if (!all.empty()) {
        Statistik *statistik = StatistikManager::getInstance().createStatistik(L"VAR_STATS");
        statistik->won = 3;
        all.front()->setStatistik(statistik);
        catalogue.selectVariant(all.front());
        all.back()->setStatistik(nullptr);
        catalogue.selectVariant(all.back());
    }
    catalogue.scrollPanelsToSelection(7);
    if (GUIWindow *frame = system.findWindow(L"FG_FreiesSpielFrame"))
        frame->jumpToGoal(L"AN");
    system.update(0.016);
    system.update(1.0);
    system.draw();

    SolitaireManager::destroyInstance();
    StatistikManager::resetInstance();
    GUISystem::destroyInstance();
    GUISystem::setSprite(nullptr);
    return 0;
}

} // namespace cataloguefuzz
