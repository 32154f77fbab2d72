// The free-game screen's panels: filling them from the templates, marking
// the choice, the preview, the counters and scrolling to the choice.
#include "game/progress/catalogue/SolitaireManager.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/sprites/FRect.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolEntry.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/presentation/style/StyleManager.h"

namespace Solitaire {

namespace {

using Vel3D::GUIButton;
using Vel3D::GUIWindow;

const wchar_t *const kCategoriePanel = L"FG_KategoriePanel";
const wchar_t *const kGamePanel = L"FG_GamePanel";
const wchar_t *const kVariantPanel = L"FG_VariantenPanel";
const wchar_t *const kPreview = L"FG_Preview";

// The font of a panel's buttons: the chosen one's and the others'.
struct Marking {
    const wchar_t *chosenFont;
    const wchar_t *otherFont;
};
const Marking kCategorieMarking = {L"ActiveSolKategorieFont", L"SolKategorieFont"};
const Marking kGameMarking = {L"ActiveSolGameFont", L"SolGameFont"};
const Marking kVariantMarking = {L"ActiveSolVariantFont", L"SolVariantFont"};

GUIWindow *findWindow(const wchar_t *name) { return Vel3D::GUISystem::getInstance().findWindow(name); }

GUIButton *buttonTemplate(const wchar_t *name)
{
    // A template of another window class gives null here and so counts as missing.
    return dynamic_cast<GUIButton *>(Vel3D::GUISystem::getInstance().findTemplate(name));
}

GUIWindow *bannerTemplate(const wchar_t *name) { return Vel3D::GUISystem::getInstance().findTemplate(name); }

void releaseButtons(std::vector<GUIWindow *> &buttons)
{
    // The vector is empty before the first release, so nothing reached from a release can find an
    // old button through it.
    std::vector<GUIWindow *> list;
    list.swap(buttons);
    for (GUIWindow *button : list)
        button->release();
}

// The panel emptied and laid out by the filling layout; null when missing.
GUIWindow *clearPanel(const wchar_t *name)
{
    GUIWindow *panel = findWindow(name);
    if (panel) {
        // The panel lets go of the old buttons here; the manager's own references are given up
        // separately by releaseButtons.
        panel->removeAllChildren();
        panel->getOptions().setLayoutManager(L"DEFAULT");
    }
    return panel;
}

// A copy of the button template for the entry (count 1, the caller's).
GUIButton *makeButton(GUIButton &source, SolEntry &entry)
{
    // The copy's first reference passes to the caller, which keeps it by putting the button into
    // one of the manager's lists.
    auto *button = new GUIButton(source);
    if (Vel3D::GUILabel *label = button->getLabel())
        label->setTextId(entry.textId);
    // The address is the button's identity: markButtons and buttonOf compare it with the shown
    // entry, and the click slots cast it back to the entry's class. This needs the SolEntry part
    // to start at the entry's own address, and the entry to outlive the button.
    button->setUserData(&entry);
    // Set on the copy so that it shows whatever the template's own flag says.
    button->getOptions().VISIBLE = true;
    return button;
}

// A banner inside a button: buttons take no children through addChild (only
// their own label), so the banner is added as a window's child.
void addBanner(GUIButton &button, GUIWindow &bannerSource)
{
    GUIWindow *banner = bannerSource.clone();
    banner->getOptions().VISIBLE = true;
    button.GUIWindow::addChild(banner, true, true);
}

// Rewrites the look of each labelled button, not just the old and the new choice, so no record of
// the previous choice is needed. With a null choice no button matches, because makeButton always
// stores an entry, and all take the unchosen look.
void markButtons(const std::vector<GUIWindow *> &buttons, const void *chosen, const Marking &marking)
{
    for (GUIWindow *window : buttons) {
        auto *button = dynamic_cast<GUIButton *>(window);
        Vel3D::GUILabel *label = button ? button->getLabel() : nullptr;
        if (!label)
            continue;
        const bool isChosen = window->getUserData() == chosen;
        label->setFontStyle(isChosen ? L"ACTIVE_FG_NORMAL" : L"INACTIVE_FG_NORMAL", Vel3D::GUI_STYLE_NORMAL);
        label->setFontStyle(isChosen ? L"ACTIVE_FG_MARKED" : L"INACTIVE_FG_MARKED", Vel3D::GUI_STYLE_MARK);
        label->setFont(isChosen ? marking.chosenFont : marking.otherFont);
    }
}

// Null when the entry has no button, for example because it is not listed in the selection or the
// template was missing when the panel was filled.
GUIWindow *buttonOf(const std::vector<GUIWindow *> &buttons, const void *entry)
{
    for (GUIWindow *button : buttons)
        if (button->getUserData() == entry)
            return button;
    return nullptr;
}

// Scrolls the chosen button into view when the panel is a scroll panel.
void scrollToButton(const wchar_t *panelName, const std::vector<GUIWindow *> &buttons, const void *chosen)
{
    auto *panel = dynamic_cast<Vel3D::GUIScrollPanel *>(findWindow(panelName));
    GUIWindow *button = buttonOf(buttons, chosen);
    if (panel && button)
        panel->scrollToWindow(button, Vel3D::FRect(0.0f, 0.0f, 1.0f, 1.0f));
}

void setPreview(Vel3D::Texture2D *texture)
{
    // A null texture is passed on too, so an entry without a picture does not keep the previous
    // one's.
    if (GUIWindow *preview = findWindow(kPreview))
        preview->getDrawOptions().setBackgroundTexture(texture);
}

// Takes the first listed entry in list order: with the flags off, on, on it gives the second. Null
// when none is listed or the list is empty.
template <class Entry>
Entry *firstShown(const std::vector<Entry *> &entries)
{
    for (Entry *entry : entries)
        if (entry->showInAuswahl)
            return entry;
    return nullptr;
}

} // namespace

// ---- filling the panels ----

void SolitaireManager::fillCategoriePanel()
{
    // Released before the panel is looked up, so the list is empty even when the panel is missing.
    releaseButtons(m_categorieButtons);
    GUIWindow *panel = clearPanel(kCategoriePanel);
    if (!panel)
        return;
    GUIButton *source = buttonTemplate(L"FG_KategorieVorlage");
    GUIWindow *banner = bannerTemplate(L"FG_KategorieBannerVorlage");
    // Without the template no buttons are made, but the first choice below still takes place.
    if (source) {
        for (SolCategorie *categorie : m_categories) {
            if (!categorie->showInAuswahl)
                continue;
            GUIButton *button = makeButton(*source, *categorie);
            Vel3D::GUIOptions &options = button->getOptions();
            options.USABLE_FOR_LAYOUTMANAGER = true;
            options.LAYOUT_PARAM = L"LEFT";
            button->signalLeftClick.connect(this, &SolitaireManager::onCategorieButtonClicked);
            // The list takes over the reference from makeButton; addChild gets false for such a
            // button, while a banner clone that nobody keeps is added with true.
            m_categorieButtons.push_back(button);
            panel->addChild(button, false, true);
            if (categorie->extraBanner && banner)
                addBanner(*button, *banner);
        }
    }
    // Only a manager without a shown category chooses here, so a later refill keeps the choice.
    // The call runs down the whole chain: selectCategorie fills the game panel, that selects a
    // game, which fills the variant panel, and that selects a variant. It has to come after the
    // loop, so that the marking finds the new buttons.
    if (!m_shownCategorie) {
        if (SolCategorie *first = firstShown(m_categories)) {
            selectCategorie(first);
            scrollPanelsToSelection(SCROLL_VARIANT_PANEL | SCROLL_GAME_PANEL);
        }
    }
}

void SolitaireManager::fillGamePanel()
{
    releaseButtons(m_gameButtons);
    GUIWindow *panel = clearPanel(kGamePanel);
    if (!panel)
        return;
    // The empty list stands in when no category is shown, so the loop and firstShown below need no
    // null check.
    const std::vector<SolSolitaire *> none;
    const std::vector<SolSolitaire *> &games = m_shownCategorie ? m_shownCategorie->getSolitaires() : none;
    GUIButton *source = buttonTemplate(L"FG_GameVorlage");
    GUIWindow *banner = bannerTemplate(L"FG_GameBannerVorlage");
    GUIButton *extraSource = buttonTemplate(L"FG_GameVorlage2");
    GUIWindow *extraBanner = bannerTemplate(L"FG_GameBannerVorlage2");
    if (source) {
        for (SolSolitaire *game : games) {
            if (!game->showInAuswahl)
                continue;
            if (banner) {
                // Every game sits in a banner; the second pair marks the
                // games with an extra banner.
                const bool extra = game->extraBanner && extraSource && extraBanner;
                // The plain pair is used unless the game asks for the extra banner and both of its
                // templates exist; banner and button always come from the same pair.
                GUIWindow *holder = (extra ? extraBanner : banner)->clone();
                holder->getOptions().VISIBLE = true;
                // The panel lays out the holder, so the holder gets the layout flag here; in the
                // branch without banners the button itself gets it.
                holder->getOptions().USABLE_FOR_LAYOUTMANAGER = true;
                GUIButton *button = makeButton(extra ? *extraSource : *source, *game);
                button->signalLeftClick.connect(this, &SolitaireManager::onGameButtonClicked);
                m_gameButtons.push_back(button);
                panel->addChild(holder, true, true);
                holder->addChild(button, false, true);
            } else {
                GUIButton *button = makeButton(*source, *game);
                button->getOptions().USABLE_FOR_LAYOUTMANAGER = true;
                button->signalLeftClick.connect(this, &SolitaireManager::onGameButtonClicked);
                m_gameButtons.push_back(button);
                panel->addChild(button, false, true);
            }
        }
    }
    // selectCategorie clears the shown game before it calls this method, so a change of category
    // always arrives here without one and takes the new category's first listed game.
    if (!m_shownGame) {
        if (SolSolitaire *first = firstShown(games)) {
            selectSolitaire(first);
            scrollPanelsToSelection(SCROLL_VARIANT_PANEL);
        }
    }
}

void SolitaireManager::fillVariantPanel()
{
    releaseButtons(m_variantButtons);
    GUIWindow *panel = clearPanel(kVariantPanel);
    // The panel has already been emptied at this point, so without a shown game it stays blank.
    if (!panel || !m_shownGame)
        return;
    const std::vector<SolVariant *> &variants = m_shownGame->getVariants();
    GUIButton *source = buttonTemplate(L"FG_VarianteVorlage");
    GUIWindow *banner = bannerTemplate(L"FG_VarianteBannerVorlage");
    if (source) {
        for (SolVariant *variant : variants) {
            if (!variant->showInAuswahl)
                continue;
            GUIButton *button = makeButton(*source, *variant);
            button->getOptions().USABLE_FOR_LAYOUTMANAGER = true;
            button->signalLeftClick.connect(this, &SolitaireManager::onVariantButtonClicked);
            m_variantButtons.push_back(button);
            panel->addChild(button, false, true);
            if (variant->extraBanner && banner)
                addBanner(*button, *banner);
        }
    }
    // selectSolitaire clears the shown variant before it calls this method, so a new game starts
    // with its first listed variant. When no variant is listed, none becomes current.
    if (!m_shownVariant) {
        if (SolVariant *first = firstShown(variants)) {
            selectVariant(first);
            scrollPanelsToSelection(SCROLL_VARIANT_PANEL);
        }
    }
}

// ---- choosing ----

void SolitaireManager::selectCategorie(SolCategorie *categorie)
{
    // Set before fillGamePanel, which reads the shown category to find its games.
    m_currentCategorie = m_shownCategorie = categorie;
    // The category buttons are only marked again, not rebuilt, so the button whose click led here
    // stays alive while its signal is still running.
    markButtons(m_categorieButtons, m_shownCategorie, kCategorieMarking);
    scrollToButton(kCategoriePanel, m_categorieButtons, m_shownCategorie);
    // Clearing the game is what makes fillGamePanel choose a new one; otherwise the old category's
    // game would stay selected.
    m_currentGame = m_shownGame = nullptr;
    fillGamePanel();
    // Emitted after the panels below are rebuilt, so the signals of one category choice arrive
    // from the inside out: variant, game, category. A listener here already sees the new game and
    // variant as current.
    signalCategorieSelected.emit(categorie);
}

void SolitaireManager::selectSolitaire(SolSolitaire *game)
{
    m_currentGame = m_shownGame = game;
    markButtons(m_gameButtons, m_shownGame, kGameMarking);
    scrollToButton(kGamePanel, m_gameButtons, m_shownGame);
    Vel3D::Texture2D *preview = game ? game->getPreviewTexture() : nullptr;
    GUIWindow *previewWindow = findWindow(kPreview);
    GUIWindow *variantPanel = findWindow(kVariantPanel);
    if (previewWindow && variantPanel) {
        // Counts listed variants only. A game with three variants of which one is listed gives 1:
        // the preview goes to "FULL" and the variant panel to "AUS", as there is nothing to choose
        // between. From two on, both go to "NORMAL".
        std::size_t shown = 0;
        if (game)
            for (const SolVariant *variant : game->getVariants())
                shown += variant->showInAuswahl ? 1 : 0;
        previewWindow->jumpToGoal(shown >= 2 ? L"NORMAL" : L"FULL");
        variantPanel->jumpToGoal(shown >= 2 ? L"NORMAL" : L"AUS");
    }
    // The game's own picture comes first; if fillVariantPanel then selects a variant,
    // selectVariant sets the preview again. So this one stays for a game without a listed variant.
    setPreview(previewOfGroup(preview, game ? game->previewFile : std::wstring()));
    // Cleared before the refill, so that fillVariantPanel picks a variant of the new game.
    m_currentVariant = m_shownVariant = nullptr;
    fillVariantPanel();
    signalSolitaireSelected.emit(game);
}

void SolitaireManager::selectVariant(SolVariant *variant)
{
    m_currentVariant = m_shownVariant = variant;
    markButtons(m_variantButtons, m_shownVariant, kVariantMarking);
    scrollToButton(kVariantPanel, m_variantButtons, m_shownVariant);
    Vel3D::Texture2D *preview = variant ? variant->getPreviewTexture() : nullptr;
    std::wstring file = variant ? variant->previewFile : std::wstring();
    // Texture and file name switch to the game together, because previewOfGroup derives the
    // group's file from the name and would otherwise pair it with the wrong picture.
    if (!preview && m_shownGame) {
        preview = m_shownGame->getPreviewTexture();
        file = m_shownGame->previewFile;
    }
    setPreview(previewOfGroup(preview, file));
    showCounters(variant);
    signalVariantSelected.emit(variant);
}

Vel3D::Texture2D *SolitaireManager::previewOfGroup(Vel3D::Texture2D *plain, const std::wstring &file)
{
    const KartensetSet *group = StyleManager::getInstance().getKartensetSet();
    // Without a plain picture or a current group the name stays empty and the plain texture is
    // used as it is.
    const std::wstring grouped = plain && group ? previewFileOfGroup(file, group->getName()) : std::wstring();
    if (grouped.empty())
        return plain;
    // Looked up before loading, since emplace alone would load the texture on each call. A null
    // result is stored as well, so a missing group picture is tried only once. The map keeps the
    // loaded textures until the manager's destructor releases them.
    auto found = m_groupPreviews.find(grouped);
    if (found == m_groupPreviews.end())
        found = m_groupPreviews.emplace(grouped, loadGroupPreviewTexture(grouped)).first;
    return found->second ? found->second : plain;
}

void SolitaireManager::showCounters(const SolVariant *variant)
{
    const Statistik *statistik = variant ? variant->getStatistik() : nullptr;
    const std::uint32_t won = statistik ? statistik->won : 0u;
    // Games played are the won ones plus those ended without a win: 3 won and 5 ended show as 8.
    const std::uint32_t played = statistik ? statistik->won + statistik->ended : 0u;
    const std::pair<const wchar_t *, std::uint32_t> counters[] = {{L"FG_STATISTIKEN_WIN", won},
                                                                  {L"FG_STATISTIKEN_STARTED", played}};
    for (const auto &[name, value] : counters) {
        auto *label = dynamic_cast<Vel3D::GUILabel *>(findWindow(name));
        if (!label)
            continue;
        // The pattern comes from the label's own text id, so each counter can be worded
        // differently.
        const Vel3D::Text *pattern = m_languages ? m_languages->getText(label->getTextId()) : nullptr;
        // Stays empty without a pattern, which clears the label instead of leaving the previous
        // variant's number on it.
        std::wstring text;
        if (pattern)
            pattern->format(text, 1, value);
        label->setText(text);
    }
}

bool SolitaireManager::select(const std::wstring &categorieName, const std::wstring &gameName,
                              const std::wstring &variantName)
{
    // All three names are resolved before anything is assigned, so a failure at any level leaves
    // the current entries as they were.
    SolCategorie *categorie = findCategorie(categorieName);
    SolSolitaire *game = categorie ? categorie->findSolitaire(gameName) : nullptr;
    SolVariant *variant = game ? game->findVariant(variantName) : nullptr;
    if (!variant)
        return false;
    // The shown entries are left alone, so current and shown may differ until the next choice in a
    // panel.
    m_currentCategorie = categorie;
    m_currentGame = game;
    m_currentVariant = variant;
    return true;
}

void SolitaireManager::selectFirst()
{
    for (SolCategorie *categorie : m_categories) {
        if (!categorie->showInAuswahl)
            continue;
        for (SolSolitaire *game : categorie->getSolitaires()) {
            // Only a game without any variant is passed over; neither the game nor its first
            // variant has to be listed, and an unlisted one simply has no button to mark.
            if (game->getVariants().empty())
                continue;
            SolVariant *variant = game->getVariants().front();
            m_currentCategorie = categorie;
            m_currentGame = game;
            m_currentVariant = variant;
            // The three calls must run from the outside in, because each one makes its own first
            // choice in the panels below. The next call then replaces that choice with the entry
            // found here, so listeners can get more than one signal per level.
            selectCategorie(categorie);
            selectSolitaire(game);
            selectVariant(variant);
            return;
        }
    }
}

// ---- scrolling ----

void SolitaireManager::scrollPanelsToSelection(int mask)
{
    // Holds references to the manager's lists, so the table is cheap to build on each call and
    // always shows their present content.
    struct Panel {
        int bit;
        const wchar_t *name;
        const std::vector<GUIWindow *> &buttons;
        const void *shown;
    };
    const Panel panels[] = {
        {SCROLL_VARIANT_PANEL, kVariantPanel, m_variantButtons, m_shownVariant},
        {SCROLL_GAME_PANEL, kGamePanel, m_gameButtons, m_shownGame},
        {SCROLL_CATEGORIE_PANEL, kCategoriePanel, m_categorieButtons, m_shownCategorie},
    };
    for (const Panel &p : panels) {
        if (!(mask & p.bit))
            continue;
        auto *panel = dynamic_cast<Vel3D::GUIScrollPanel *>(findWindow(p.name));
        if (!panel)
            continue;
        // Buttons may have just been added, so the layout is brought up to date before any
        // scrolling; the updates with zero elapsed time run the panel's update without advancing
        // time.
        panel->updateLayout();
        panel->update(0.0);
        // Each scroll starts from the same far position, whatever the panel showed before. If the
        // shown entry has no button, no further scroll follows.
        panel->setScrollPosition(100000.0f, 100000.0f);
        panel->update(0.0);
        if (GUIWindow *button = buttonOf(p.buttons, p.shown))
            panel->scrollToWindow(button, Vel3D::FRect(0.0f, 0.0f, 1.0f, 1.0f));
    }
}

void SolitaireManager::connectFreePlayFrame()
{
    GUIWindow *frame = findWindow(L"FG_FreiesSpielFrame");
    if (!frame)
        return;
    // Dropping an earlier connection first keeps the slot from running twice per goal when this
    // method is called again.
    frame->signalGoalReached.disconnect(this);
    frame->signalGoalReached.connect(this, &SolitaireManager::onFreePlayFrameGoalReached);
}

void SolitaireManager::onFreePlayFrameGoalReached(GUIWindow &, Vel3D::GUIAnimationsGoal &)
{
    // The goal is not examined, so the panels also scroll when the frame's animation ends in a
    // goal that hides it.
    scrollPanelsToSelection(SCROLL_VARIANT_PANEL | SCROLL_GAME_PANEL | SCROLL_CATEGORIE_PANEL);
}

void SolitaireManager::onCategorieButtonClicked(GUIWindow &button)
{
    if (auto *categorie = static_cast<SolCategorie *>(button.getUserData()))
        selectCategorie(categorie);
}

void SolitaireManager::onGameButtonClicked(GUIWindow &button)
{
    // A click on the game already chosen runs the full selection again, which puts the variant
    // back to the first listed one.
    if (auto *game = static_cast<SolSolitaire *>(button.getUserData()))
        selectSolitaire(game);
}

void SolitaireManager::onVariantButtonClicked(GUIWindow &button)
{
    // Nothing lies below the variants, so this click rebuilds no panel; it updates marks, preview
    // and counters and then sends the signal.
    if (auto *variant = static_cast<SolVariant *>(button.getUserData()))
        selectVariant(variant);
}

} // namespace Solitaire
