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
//
// Playing (SolitaireStart.cpp): startVariant reads the current variant's
// game definition into the card table and puts the style its category, game
// and variant ask for into force on the style manager. The player's own
// choice of each kind is kept in a saved slot the first time an override
// replaces it, and comes back (clearing the slot) when a variant starts that
// does not override that kind. Between a start and endGame two statistics
// are registered with the statistics registry: the running game's ("STATS",
// new at every start) and the variant's ("VAR_STATS", kept by the variant);
// the manager holds a reference to each. Every variant keeps one saved game
// (the card table's quick save with a STATISTIK child) and its statistic;
// both go to and come from the active player's PROFILE_DATA
// (loadVariantData, saveVariantData). A saved game that the running game
// was saved to or restored from is dropped when that game ends.
//
// Highscores (Highscores.cpp): every variant keeps its five best games
// (HighscoreEintrag.h). They and the saved slots of the player's style
// choices are read from and written to the profile file's HIGHSCORES
// element (loadHighscores, saveHighscores).
//
// The readers of PROFILE_DATA and HIGHSCORES report once, as a data warning
// naming file, line and element, what they do not understand or what names
// a category, game or variant the catalogue lacks, and skip it.
#pragma once

#include "signals/sigslot.h"

#include <functional>
#include <string>
#include <map>
#include <vector>

namespace Vel3D {
struct GUIAnimationsGoal;
class GUIWindow;
class LanguageManager;
class Texture2D;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class SolCategorie;
class SolSolitaire;
class SolVariant;
class Statistik;

// The player's own style choices that an overriding variant replaced; each
// counts only while its mark is set.
struct SavedStyleChoices {
    template <class T>
    struct Slot {
        T value{};
        bool saved = false;
    };
    Slot<std::wstring> kartenset;
    Slot<std::wstring> gameStyle;
    Slot<std::wstring> background;
    Slot<float> scaleRange;
    Slot<float> styleParam;
};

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

    // ---- playing the current variant (SolitaireStart.cpp) ----
    // False, with nothing changed but the alternative-background flag, when
    // there is no current variant or its game definition cannot be read.
    // The deal itself is started by the caller afterwards.
    bool startVariant();
    // Counts the game as won or ended in every registered statistic (only
    // when both running statistics exist), unregisters and drops them, and
    // drops a saved game the game was saved to or restored from. True.
    bool endGame(bool won);
    // The running game's statistic ("STATS") or null; not referenced for the
    // caller.
    Statistik *getVariantStatistik() const { return m_runningGame; }
    Statistik *getRunningVariantStatistik() const { return m_runningVariant; }
    // What the last start's ALTERNATIV_HG votes decided.
    bool useAlternativeBackground() const { return m_useAlternativeBackground; }
    // Whether the current variant has a saved game that loadQuickSave would
    // restore.
    bool hasQuickSave() const;
    // Restores the current variant's saved game into the dealt table; false
    // when there is none (an element without the card table's content is
    // none).
    bool loadQuickSave();
    // Stores the running game as the current variant's saved game; once the
    // card table has ended its game nothing changes. True.
    bool saveQuickSave();
    // PROFILE_DATA: every variant's saved game and statistic.
    void loadVariantData(const Vel3D::XMLNode &profileData);
    void saveVariantData(Vel3D::XMLNode &profileData);
    const SavedStyleChoices &getSavedStyleChoices() const { return m_saved; }

    // The variant's pile tutorials: the game installs what reads a tutorial
    // file's root and what shows a tutorial by name (forced flag), so that
    // the catalogue needs no tutorial manager. Without them the tutorial
    // file is not read and showVariantTutorial answers false.
    using TutorialReader = std::function<void(const Vel3D::XMLNode &root)>;
    using TutorialShower = std::function<bool(const std::wstring &name, bool force)>;
    void setTutorialHooks(TutorialReader reader, TutorialShower shower);
    // Shows the current variant's START_TUTORIAL; false without a variant.
    bool showVariantTutorial(bool force);

    // ---- highscores (Highscores.cpp) ----
    // Adds the card table's finished game to the current variant's list,
    // kept to its five best; the list's length afterwards (unchanged without
    // an active profile, 0 without a current variant).
    unsigned addHighscore();
    // HIGHSCORES: the saved style choices it holds (put in force) and every
    // variant's list, replaced.
    void loadHighscores(const Vel3D::XMLNode &highscores);
    void saveHighscores(Vel3D::XMLNode &highscores);

    sigslot::signal1<SolCategorie *> signalCategorieSelected;
    sigslot::signal1<SolSolitaire *> signalSolitaireSelected;
    sigslot::signal1<SolVariant *> signalVariantSelected;

private:
    SolitaireManager() = default;

    void readTextFile(const Vel3D::XMLNode &element);
    // The variant the element's CAT_NAME, GAME_NAME and VAR_NAME name, or
    // null (reported) when one is missing or the catalogue lacks it.
    SolVariant *findNamedVariant(const Vel3D::XMLNode &element) const;
    // Puts the overrides of the current entries into force (startVariant's
    // style steps); gives the resolved right mouse button (0: no override).
    int applyStyleOverrides();
    void dropRunningStatistiks();
    // Shows the counters of the variant (0 without its statistic).
    void showCounters(const SolVariant *variant);
    // The entry's preview as the current card-set group's cards draw it:
    // its picture of that group when one was drawn, else `plain`.
    Vel3D::Texture2D *previewOfGroup(Vel3D::Texture2D *plain, const std::wstring &file);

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

    Statistik *m_runningGame = nullptr;
    Statistik *m_runningVariant = nullptr;
    SavedStyleChoices m_saved;
    bool m_useAlternativeBackground = false;
    // The running game was saved to or restored from its variant's saved
    // game.
    bool m_gameIsSaved = false;
    TutorialReader m_tutorialReader;
    TutorialShower m_tutorialShower;
    // The previews of card-set groups loaded so far, by file (null: none
    // was drawn).
    std::map<std::wstring, Vel3D::Texture2D *> m_groupPreviews;
};

} // namespace Solitaire
