// The catalogue of the game: categories of games of variants, read once from
// "data\Level\Level.dat", and the free-game screen's choice among them.
//
// A function-local singleton (getInstance; destroyInstance lets tests start
// from a new one). It holds one reference to each category, each category
// to its games, each game to its variants; the entries live until the
// manager goes. Lookups compare whole names code unit by code unit and give
// null when nothing matches.
//
// load (root element): for each TEXT_FILE child the language file of its
// FILE is read into the language manager handed to setLanguageManager; each
// KATEGORIE child becomes a category appended to the list (a second load
// appends); then the category panel is filled, which chooses the first
// listed category, game and variant. What the file holds that the reader
// does not know or cannot read is reported once as a data warning naming the
// file, the line and the element.
//
// Selection: the free-game screen shows three panels ("FG_KategoriePanel",
// "FG_GamePanel", "FG_VariantenPanel") filled with copies of button
// templates of the GUI system, one button per entry with SHOW_IN_AUSWAHL
// (each carries its entry as user data), the chosen button of each marked by
// its label's font and styles, the preview picture on "FG_Preview" and the
// chosen variant's games won and played on "FG_STATISTIKEN_WIN" and
// "FG_STATISTIKEN_STARTED" (their language text is a pattern with one
// number). A choice in a panel sets both the shown entry (the one marked)
// and the current entry (the one a start, the statistics and the highscores
// use), rebuilds the panels below it and always leaves one entry chosen per
// non-empty panel. select sets only the current entries by name, so the
// campaign leaves the free game's choice alone. Every window and template
// may be missing: a step that needs a missing one is skipped.
//
// The manager holds one reference to each button it made; the panels hold
// theirs. Buttons live until their panel is filled again or the manager
// goes.
#pragma once

#include "signals/sigslot.h"

#include <string>
#include <vector>

namespace Vel3D {
class GUIAnimationsGoal;
class GUIWindow;
class LanguageManager;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class SolCategorie;
class SolSolitaire;
class SolVariant;

// scrollPanelsToSelection's bits.
inline constexpr int SCROLL_VARIANT_PANEL = 1;
inline constexpr int SCROLL_GAME_PANEL = 2;
inline constexpr int SCROLL_CATEGORIE_PANEL = 4;

class SolitaireManager : public sigslot::has_slots<> {
public:
    static SolitaireManager &getInstance();
    // For tests: destroys the manager (the next getInstance makes a new one).
    static void destroyInstance();

    SolitaireManager(const SolitaireManager &) = delete;
    SolitaireManager &operator=(const SolitaireManager &) = delete;
    ~SolitaireManager() override;

    // The language manager that TEXT_FILE files are read into and the
    // counters' patterns come from (the engine's; not owned). Without one
    // TEXT_FILE entries are skipped with a warning and the counters show no
    // text.
    void setLanguageManager(Vel3D::LanguageManager *languages) { m_languages = languages; }

    void load(const Vel3D::XMLNode &root);

    const std::vector<SolCategorie *> &getCategories() const { return m_categories; }
    SolCategorie *findCategorie(const std::wstring &name) const;
    // Every variant of every game of every category, in file order, the
    // campaign's too; the caller takes no reference.
    std::vector<SolVariant *> getAllVariants() const;

    // ---- selection ----
    void fillCategoriePanel();
    void fillGamePanel();
    void fillVariantPanel();
    // A choice in the panels: the current and the shown entry become it, the
    // buttons are marked, the panels below are rebuilt, then the signal.
    void selectCategorie(SolCategorie *categorie);
    void selectSolitaire(SolSolitaire *game);
    void selectVariant(SolVariant *variant);
    // The category, a game of it and a variant of that game, by exact name,
    // become current; false (nothing changes) when one is missing. The
    // panels and their marks stay as they are; no signal.
    bool select(const std::wstring &categorie, const std::wstring &game, const std::wstring &variant);
    // The first category with SHOW_IN_AUSWAHL that has a game with a variant,
    // that game and its first variant, chosen in the panels; nothing when
    // there is none.
    void selectFirst();
    // Scrolls the panels of the mask's bits (SCROLL_*) to their shown entry.
    void scrollPanelsToSelection(int mask);
    // Connects the frame "FG_FreiesSpielFrame": whenever its animation reaches
    // a goal, every panel scrolls to its choice. Calling it again connects
    // once.
    void connectFreePlayFrame();

    SolCategorie *getCurrentCategorie() const { return m_currentCategorie; }
    SolSolitaire *getCurrentSolitaire() const { return m_currentGame; }
    SolVariant *getCurrentVariant() const { return m_currentVariant; }
    SolCategorie *getShownCategorie() const { return m_shownCategorie; }
    SolSolitaire *getShownSolitaire() const { return m_shownGame; }
    SolVariant *getShownVariant() const { return m_shownVariant; }
    // Whether the current category is the campaign (false without one).
    bool isStory() const;
    // The current variant's preview file, else the current game's, else
    // "Preview.png".
    std::wstring getPreviewFile() const;

    const std::vector<Vel3D::GUIWindow *> &getCategorieButtons() const { return m_categorieButtons; }
    const std::vector<Vel3D::GUIWindow *> &getGameButtons() const { return m_gameButtons; }
    const std::vector<Vel3D::GUIWindow *> &getVariantButtons() const { return m_variantButtons; }

    // Slots of the buttons' left clicks and of the frame's goals.
    void onCategorieButtonClicked(Vel3D::GUIWindow &button);
    void onGameButtonClicked(Vel3D::GUIWindow &button);
    void onVariantButtonClicked(Vel3D::GUIWindow &button);
    void onFreePlayFrameGoalReached(Vel3D::GUIWindow &frame, Vel3D::GUIAnimationsGoal &goal);

    sigslot::signal1<SolCategorie *> signalCategorieSelected;
    sigslot::signal1<SolSolitaire *> signalSolitaireSelected;
    sigslot::signal1<SolVariant *> signalVariantSelected;

private:
    SolitaireManager() = default;

    void readTextFile(const Vel3D::XMLNode &element);
    // Shows the counters of the variant (0 without its statistic).
    void showCounters(const SolVariant *variant);

    std::vector<SolCategorie *> m_categories;
    Vel3D::LanguageManager *m_languages = nullptr;

    SolCategorie *m_currentCategorie = nullptr;
    SolSolitaire *m_currentGame = nullptr;
    SolVariant *m_currentVariant = nullptr;
    SolCategorie *m_shownCategorie = nullptr;
    SolSolitaire *m_shownGame = nullptr;
    SolVariant *m_shownVariant = nullptr;
    std::vector<Vel3D::GUIWindow *> m_categorieButtons;
    std::vector<Vel3D::GUIWindow *> m_gameButtons;
    std::vector<Vel3D::GUIWindow *> m_variantButtons;
};

} // namespace Solitaire
