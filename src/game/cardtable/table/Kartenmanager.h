// The card table: every card and pile of the running variant, its game keys,
// score, credit and time, and the fifteen signals through which it talks to
// the game.
//
// One card table exists (getInstance, a function-local singleton built on
// first use; resetInstance gives tests a fresh one). It holds one reference
// to each card, pile and template pile and releases them on reset. Reading a
// game definition (load) adds to what is there, so callers reset first; the
// reader never fails: missing include files add nothing, unknown keywords
// take their fallback codes, absent keys keep their values. An include that
// is already being read (directly or through other files) is skipped, and
// includes nest at most kMaxIncludeDepth deep.
//
// Second base: has_slots, for the style manager's signals (card set, game
// style, card back), which the table follows from its construction.
#pragma once

#include "engine/core/input/InputState.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/cardtable/model/RenderObjekt.h"
#include "game/cardtable/model/UndoObjekt.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/table/TablePointer.h"
#include "game/cardtable/table/TableScore.h"
#include "platform/base/D3DXMath.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {
class XMLNode;
class DataWarningLog;
}

namespace Solitaire {

class RenderContext;
class RenderList;

class GameStyle;
class Karte;
class KartenObjekt;
class Kartenset;
class Kartenstapel;
class SolitaireCamera;

enum ClickMode : std::int32_t {
    CLICK_NORMAL = 0,
    CLICK_MAKE_VISIBLE = 1,
    CLICK_REMOVE = 2,
    CLICK_SHUFFLE = 3,
    CLICK_FREE_UNDO = 4,
};

// One STAPEL_POS of DYNAMIC_STAPEL_POSES: a pile pinned to the screen.
struct DynamicPose {
    std::wstring pileName;
    float relativeX = 0.0f, relativeY = 0.0f;
    float renderIndex = 0.5f;
    float scale = 1.0f;
    bool isEndSize = false;
    bool drawIfEmpty = true;
};

using CardPair = std::pair<std::uint32_t, std::uint32_t>; // suit, value

class Kartenmanager : public UndoObjekt, public sigslot::has_slots<sigslot::single_threaded> {
public:
    static constexpr int kMaxIncludeDepth = 16;

    // The table's snapshot in the undo history; holds a reference to every
    // card of its copy of the card list.
    class KartenmanagerUndoData : public UndoData {
    public:
        explicit KartenmanagerUndoData(Kartenmanager &table);
        ~KartenmanagerUndoData() override;
        void restore() override;
        std::uint32_t starsFound;
        float credit;
        std::uint32_t goalCardsScored, goalCardsUnscored, goalCards;
        std::vector<Karte *> cards;
    };

    static Kartenmanager &getInstance();
    static void resetInstance();
    ~Kartenmanager() override;
    Kartenmanager(const Kartenmanager &) = delete;
    Kartenmanager &operator=(const Kartenmanager &) = delete;

    // The fifteen signals, in the order they are built.
    sigslot::signal6<bool const &, float const &, float const &, unsigned long const &, unsigned long const &,
                     float const &>
        signalGameEnd;
    sigslot::signal2<std::wstring const &, bool const &> signalTooltip;
    sigslot::signal1<D3DXVECTOR4 const &> signalLockState;
    sigslot::signal1<D3DXVECTOR4 const &> signalUnlocked;
    sigslot::signal1<Karte &> signalWildcardFound;
    sigslot::signal1<Karte &> signalJokerFound;
    sigslot::signal3<Karte &, unsigned long, unsigned long> signalStarFound;
    sigslot::signal1<unsigned long const &> signalCardsToGoal;
    sigslot::signal1<Karte &> signalCardToGoal;
    sigslot::signal2<KartenObjekt &, bool> signalPicked;
    sigslot::signal1<unsigned long const &> signalCombo;
    sigslot::signal0<> signalNoSpecialPile;
    sigslot::signal1<Kartenstapel &> signalSpecialPileEmptied;
    sigslot::signal1<Kartenstapel &> signalSpecialPileFilled;
    sigslot::signal1<ClickMode const &> signalClickMode;

    // Back to the empty table before a definition is read.
    void reset();
    // Reads a game definition's root element, adding to the table, then
    // checks the table it built (GameDefinitionCheck.h). What the reading
    // and the check do not understand is reported as data warnings.
    void load(const Vel3D::XMLNode &root);
    // Parses the file through the DEFAULT search order and loads its root;
    // false (nothing added) when the file cannot be opened or read.
    bool loadFile(const std::wstring &fileName);

    // One undo snapshot of the whole table: the pending judgement is
    // scheduled, then the table, every card and every pile (with its slots)
    // append their snapshots.
    void saveState() override;

    // Finders (exact names; "first" in list order).
    Kartenstapel *findPile(const std::wstring &name) const;
    std::vector<Kartenstapel *> getPilesByName(const std::wstring &name) const;
    std::vector<Kartenstapel *> getPilesOfType(std::int32_t pileType) const;
    Kartenstapel *findTemplate(const std::wstring &name) const;
    Kartenstapel *findWildcardPile() const;
    Kartenstapel *findJokerPile() const;
    std::vector<CardPair> getWildcards() const;
    std::vector<CardPair> getJokers() const;
    const std::vector<std::wstring> &getAllowedCards() const { return allowedCards; }
    const std::vector<std::wstring> &getAllowedPiles() const { return allowedPiles; }
    void setAllowedCards(std::vector<std::wstring> names) { allowedCards = std::move(names); }
    void setAllowedPiles(std::vector<std::wstring> names) { allowedPiles = std::move(names); }

    // The tutorial's allowed lists: true for null, for an empty list, or when
    // the object's USERNAME is in the list.
    bool isCardAllowed(const Karte *card) const;
    bool isPileAllowed(const Kartenstapel *pile) const;
    // Piles (pile order), then cards (card order) whose USERNAME is one of the names.
    std::vector<KartenObjekt *> findObjectsByUserName(const std::vector<std::wstring> &names) const;

    // Possible moves: rebuilds the list (heaviest first, enumeration order
    // among equals), sets the tip position to 0 and gives the list length.
    std::int32_t findCandidateMoves();
    const std::vector<MoveCandidate> &getCandidates() const { return candidates; }
    // The actions from one pile alone, in the order they have in the list;
    // the table's list stays as it is.
    std::vector<MoveCandidate> findCandidateMovesFrom(const Kartenstapel &pile) const;
    // The tip button (automatic false: next candidate, statistics, penalty)
    // or the automatic tip (first candidate towards a goal; nothing else).
    void showTip(bool automatic);
    // Bonus actions of the click modes; see ClickMode.
    bool setClickMode(std::int32_t mode);

    // Services of the move resolution and the undo history, plugged in by
    // them (tests plug in their own); a missing one does nothing (undo: 0).
    struct Services {
        std::function<void(float points)> addPoints;
        std::function<void()> scheduleResolve;
        std::function<std::int32_t(std::int32_t n, bool free, bool charge)> undo;
    } services;

    // Creates a wildcard (joker) on the wildcard (joker) pile when there is
    // one; records the pair and raises the card count in every case.
    Karte *addWildcard(std::uint32_t suit, std::uint32_t value);
    Karte *addJoker(std::uint32_t suit, std::uint32_t value);

    // ---- seed and deal (KartenmanagerDeal.cpp) ----
    // Deals the loaded variant: seeds the runtime generator from the game
    // number text (empty: from the tick count, whose text becomes the game
    // number), creates the deck, deals every pile, adds the player's
    // wildcards and jokers, turns cards up by chance, places the dynamic
    // piles, fixes the camera limits and takes the first undo snapshot.
    // Between the seeding and the end of the deal nothing else may draw from
    // the runtime generator. camera may be null (no camera limits).
    void startGame(SolitaireCamera *camera, const std::wstring &gameNumberText, bool instant,
                   std::vector<CardPair> wildcardStock, const std::vector<CardPair> &jokerStock, float startCredit);
    // Creates ANZAHL_KARTEN deck cards (suit-major, or rank-major with
    // ALTERNATE_CARD_CREATION) and the ANZAHL_STERNE extra cards; stops after
    // a pass that adds nothing.
    void createDeck();
    // Shuffles the cards and deals every pile by its rules and wishes.
    void deal(std::size_t ownedWildcards, std::size_t ownedJokers, bool instant);
    // The deck filters of KARTEN_FARBE and KARTEN_WERT.
    bool isSuitInDeck(std::int32_t suit) const;
    bool isRankInDeck(std::int32_t rank) const;
    // Places the piles of DYNAMIC_STAPEL_POSES through the camera.
    void placeDynamicPiles();
    // Widens the camera's bounds to the current table where needed.
    void updateCameraBounds();
    bool isGameOver() const { return gameEndSent; }
    // The union of the extents of all piles but the posed ones, drawn or
    // settled; all zero without such piles.
    TableBounds tableExtent(bool drawn) const;
    // The table, every card and every pile take one undo snapshot.
    void saveTableState();
    // The seed of the running deal and the camera limits fixed at its start
    // (left, top, right, bottom).
    std::uint32_t dealSeed = 0;
    float cameraLimits[4] = {0, 0, 0, 0};
    bool cameraLimitsDirty = false;

    // Getters.
    float getScore() const { return score.total(); }
    float getScorePlus() const { return score.plus; }
    float getScoreMinus() const { return score.minus; }
    float getShownScore() const { return score.shownTotal(); }
    float getCredit() const { return score.credit; }
    float getShownCredit() const { return score.shownCredit; }
    float getTime() const { return time; }
    std::uint32_t getStarsFound() const { return starsFound; }
    // Cards on goal piles / all cards; 0 without cards.
    float getProgress() const;
    std::int32_t getCardsNotInGoal() const { return cardCount - static_cast<std::int32_t>(goalCards); }
    std::wstring getGameName() const { return gameNumber; }
    ClickMode getClickMode() const { return static_cast<ClickMode>(clickMode); }

    const std::vector<Karte *> &getCards() const { return cards; }
    const std::vector<Kartenstapel *> &getPiles() const { return piles; }
    const std::vector<Kartenstapel *> &getTemplates() const { return templates; }
    const std::vector<DynamicPose> &getDynamicPoses() const { return dynamicPoses; }
    // Fills the list of a draw pass (its stamp the tick count): piles for
    // pass flag 4 (an empty pile pinned by a pose without DRAW_IF_LEER and
    // without a CLICK_ON_LEER action stays out), cards for pass flag 1.
    void collectRenderItems(RenderContext &context, RenderList &list);
    std::uint32_t getLastDrawTime() const { return lastDrawTime; }
    GameStyle *getGameStyle() const { return gameStyle; }

    // ---- consequences of a move, score and end of game (Consequences.cpp) ----
    // Adds points (or a penalty) to score plus and credit, neither below 0.
    void addPoints(float amount);
    // A penalty: addPoints, and the card set's REMOVEPOINTS_EMITTER at the
    // score point.
    void chargePenalty(float amount);
    // The factor (1 + m) of a goal or win payment under the current game
    // style's combo multiplier; advances the multiplier when it is automatic.
    float takeComboFactor();
    // Schedules the judgement of the table after a change (see update).
    void scheduleResolve();
    // Frees locked cards, collects stars, sends free wildcards and jokers to
    // their piles and, with countGoals, pays for cards reaching or leaving
    // goal piles; the goal counts are refreshed in every case.
    void resolveMove(bool countGoals);
    // The per-frame update: step drives decay, time and the pending
    // judgement; step2 the cues, cards, piles and easing. point is the mouse
    // in table-view screen coordinates. Nothing happens without a camera.
    void update(float step, float step2, const D3DXVECTOR2 &point);
    // The same without a pointer (no hover feedback): the table's own runs
    // of the update with step 0.
    void frameUpdate(float step, float step2, const D3DXVECTOR2 *point);
    // End tests; both report whether the game status is set.
    bool checkWin();
    bool checkGameOver();
    // The game's end button: sends the game end once, won only after a win.
    void endGame();
    void checkSpecialPile(bool emit);
    void emitLockState();
    void setCredit(float value, bool alsoShown);
    // Cards on piles whose IS_ZIELSTAPEL equals goalKind.
    std::uint32_t countCardsOnGoalKind(std::int32_t goalKind) const;
    // Rebuilds the list of possible moves and gives its length: through
    // candidateMoves when set (tests), else findCandidateMoves.
    std::int32_t countCandidateMoves();
    std::function<std::int32_t()> candidateMoves;
    // Head-up display points (screen) and the star point (table).
    D3DXVECTOR2 scorePoint{-1000.0f, -1000.0f}, multiplierPoint{-1000.0f, -1000.0f};
    D3DXVECTOR2 comboPoint{-1000.0f, -1000.0f}, starPoint{-1000.0f, -1000.0f};
    // Cues waiting to be played: seconds left, cue name.
    std::vector<std::pair<float, std::wstring>> timedCues;
    bool endTooltipCleared = false;
    // The current game style's combo signals (connected by onGameStyle).
    void onMultiplier(float multiplier);
    void onMultiplierReset(float multiplier);
    void onComboLength(unsigned long length);
    void onComboEnded(unsigned long length);
    void onMaxCombo(unsigned long length);
    void onComboStep();
    // Safety cap of the passes of one resolution.
    static constexpr int kMaxResolvePasses = 4096;

    // ---- end-of-game flight (CardFlight.cpp) ----
    // Sends every card off the table along the named fly spline (see
    // FlySpline::launchCards, the cues on timedCues) and returns the flight
    // time in seconds; 0, moving nothing, when no fly spline has the name.
    float flyCards(const std::wstring &name);

    // ---- table input (TableInput.cpp, TablePicking.cpp, HoverFeedback.cpp) ----
    // The game's mouse events that its GUI did not take; point is the
    // pointer in the table view's screen units. onMouseDown is the system's
    // double click: it arms the double-click window and runs onMouseButton.
    void onMouseDown(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button, const D3DXVECTOR2 &point);
    void onMouseButton(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button, const D3DXVECTOR2 &point);
    void onMouseMove(Vel3D::MouseState &mouse, const Vel3D::Vel3DAchse &axis, const D3DXVECTOR2 &point);
    void onMouseUp(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button, const D3DXVECTOR2 &point);
    // The game screen's shuffle: the shufflable cards of every pile trade
    // places at random, for MISCHEN_PENALTY; nothing below two cards.
    void shuffle();
    // Overrides the variant's USE_RIGHT_MOUSE.
    void setUseRightMouse(bool on) { useRightMouse = on; }

    using Run = std::vector<std::pair<Karte *, std::int32_t>>;
    // The topmost card (not in excluded) or else pile under the query's
    // point: 0 nothing, 1 a card without pile, 2 a pile only, 3 a card and
    // its pile.
    std::int32_t pick(const PickQuery &query, const Run &excluded, Karte *&card, Kartenstapel *&pile);
    // The target of a drop or drag hover: what lies under the point, else
    // the card or pile the held cards overlap most. Same codes as pick.
    std::int32_t pickDropTarget(const PickQuery &query, const Run &held, Karte *&card, Kartenstapel *&pile);
    // A point query at the point through the table camera.
    PickQuery queryAt(const D3DXVECTOR2 &point) const;

    // Resolves pending consequences of the previous move now.
    void forcePendingConsequences();
    // The left press on a picked card: a double click (doubleClick, or the
    // pile's USE_SINGLE_DBL_CLICK on a face-up card) tries the double-click
    // move; otherwise a face-down card runs its pile's click action and a
    // movable face-up card starts a drag of it and the cards lying on it.
    void pressCard(Karte *card, bool doubleClick, const D3DXVECTOR2 &point);
    // A left press on a pile without a card: its empty-pile click action.
    void pressPile(Kartenstapel *pile);
    // Click modes 1 (turn up) and 2 (remove) on the picked card; false, the
    // mode kept, when the press does not meet the mode's requirements.
    bool pressInClickMode(Karte *card, Kartenstapel *pile);
    // The held cards follow the pointer.
    void dragHeld(const D3DXVECTOR2 &point);
    // Lowers the held run, forgets it and lets the drag particle finish.
    void endDrag();
    // Drops the held run on target (onto onCard, or anywhere; null target:
    // back to the source). Moved: layout, statistics, one undo snapshot, the
    // MOVE cue. Refused: error mark, ERROR_MOVE, and the source pile is laid
    // out at once so the cards return. False when nothing moved.
    bool dropHeld(Kartenstapel *target, Karte *onCard);
    // Double-click moves; both return whether the run moved.
    bool moveToFirstAcceptingPile(Karte *card, Kartenstapel *source, const Run &run);
    bool moveToGoalPile(Karte *card, Kartenstapel *source, const Run &run, std::int32_t autoMoveIndex, bool goalOnly);
    // Right click (pile) or right double click (null): every fitting card to
    // goal piles, restarting after each move; at most kMaxAutoMoves moves,
    // so goal piles that accept each other's cards cannot loop forever.
    bool autoMoveToGoals(Kartenstapel *pile);
    // The right-button press: ERROR_MOVE on wildcard and joker piles, else
    // autoMoveToGoals with MOVE or ERROR_MOVE.
    bool rightPress(Kartenstapel *pile, bool doubleClick);
    void clearDropMarks();
    // The hover mark of a movable card: 2, at least 16 with a possible move,
    // at least 32 with a possible move onto a goal pile.
    std::int32_t markForCard(const Karte &card) const;
    // Drop marks and tooltips under the pointer (per frame, throttled).
    void hoverFeedback(const D3DXVECTOR2 &point);
    // Whether the hover card lies on a pile of DYNAMIC_STAPEL_POSES while
    // nothing is held.
    bool isHoveringDynamicPileCard() const;
    static constexpr std::int32_t kMaxAutoMoves = 1024;
    static constexpr std::uint32_t kDoubleClickMs = 20;
    static constexpr std::uint32_t kArmedDoubleClickMs = 1000;
    static constexpr std::uint32_t kHoverIntervalMs = 101;
    // Written by every press and release and by every hover run.
    static std::uint32_t lastTableInputTick;
    // Sends an empty tooltip when one is shown.
    void clearTooltip();
    // Sends the object's description and suffix unless it is already shown
    // and unchanged.
    void showTooltipOf(KartenObjekt &object, const std::wstring &suffix);

    // ---- undo history (UndoHistory.cpp) ----
    // Steps the table, every card and every pile by n snapshots; free skips
    // cost, charges and the multiplier reset (charge still counts and
    // charges). Returns the table's own steps (negative backwards); 0 when
    // the game has ended, the cost exceeds the score or nothing moved.
    std::int32_t undo(std::int32_t n, bool free, bool charge);
    // Drops the input state's hold on cards that an undo step took off the
    // table (bought cards leave with the later snapshots that hold them).
    void forgetCardsOffTable();

    // ---- quick save (QuickSave.cpp) ----
    // Writes cards, slots, score, time, status and game number into node
    // (the caller clears it); nothing while the game is not running.
    void saveQuickSave(Vel3D::XMLNode &node) const;
    // Reads such a node into the dealt table of the same variant; entries
    // naming no object are skipped, a card is never placed twice nor left
    // out of every slot; every undo history starts afresh at the loaded state.
    void loadQuickSave(const Vel3D::XMLNode &node);

    // Style manager signals.
    void onKartenset(Kartenset *set);
    void onGameStyle(GameStyle *style);
    void onCardBack(int back);

    // Game keys and state (names of the definition's keys in the comments).
    std::vector<Karte *> cards;
    std::vector<Kartenstapel *> piles;     // STAPEL
    std::vector<Kartenstapel *> templates; // STAPEL_VORLAGE
    TableScore score;
    std::uint32_t starsFound = 0;
    float time = 0.0f;
    std::wstring gameName;            // NAME
    std::int32_t cardCount = 52;      // ANZAHL_KARTEN
    std::int32_t deckSuitRule = FR_ALLES;    // KARTEN_FARBE
    std::int32_t deckValueRules[2] = {WR_ALLES, WR_ALLES}; // KARTEN_WERT
    bool alternateCardCreation = false;
    std::uint32_t starCount = 0; // ANZAHL_STERNE
    std::int32_t starType = 0;   // STERNETYP
    SolitaireCamera *tableCamera = nullptr;
    float extraSpace[4] = {0.05f, 0.05f, 0.05f, 0.05f}; // left, top, right, bottom
    bool newBorderCalc = false;
    std::int8_t gameStatus = 0;
    bool gameEndSent = false;
    bool consequencesPending = false;
    float consequenceDelay = -1.0f;
    bool posesDirty = false;
    bool useRightMouse = true;
    bool autoCheckEnd = true;
    std::int32_t tipPosition = 0;
    std::vector<MoveCandidate> candidates;
    std::wstring gameNumber;
    float makeVisibleChance = 0.0f, wildcardChance = 0.0f, jokerChance = 0.0f;
    std::uint32_t goalCardsScored = 0, goalCardsUnscored = 0, goalCards = 0;
    std::vector<CardPair> wildcards, jokers;
    std::vector<DynamicPose> dynamicPoses;
    std::uint32_t lastDrawTime = 0;
    std::int32_t clickMode = CLICK_NORMAL;
    std::int32_t showPileType = STAPEL_TABLEAU;     // SHOW_STAPEL_TYP
    std::int32_t removeSourceType = STAPEL_TABLEAU; // REMOVE_QUELLSTAPEL_TYP
    std::wstring removeTargetName = L"STAPEL_ABLAGE";     // REMOVE_ZIELSTAPEL_NAME
    std::wstring shuffleTargetName = L"STAPEL_ABLAGE";    // SHUFFLE_STAPEL_NAME
    std::wstring specialPileName;                         // SPECIAL_STAPEL
    std::int32_t specialPileState = 0;
    bool doubleClickGoalOnly = false;
    std::vector<std::wstring> allowedCards, allowedPiles;
    std::int32_t notInGoalCount = 0; // ANZ_NOT_IN_GOAL
    std::int32_t autoMoveCount = -1;

    // What the pointer holds, hovers and has marked.
    TablePointer pointer;

private:
    // The shared part of addWildcard and addJoker: a face-up card on `pile`.
    Karte *createBoughtCard(Kartenstapel *pile, std::uint32_t suit, std::uint32_t value, bool joker);

    Kartenmanager();
    static std::unique_ptr<Kartenmanager> &slot();

    void checkUnlessFaulty(const Vel3D::XMLNode &root, const Vel3D::DataWarningLog &faults) const;
    void loadNested(const Vel3D::XMLNode &root, std::vector<std::wstring> &includeStack);
    void loadInclude(const Vel3D::XMLNode &element, std::vector<std::wstring> &includeStack);
    void readGameKeys(const Vel3D::XMLNode &root);
    void readExtraSpace(const Vel3D::XMLNode &root);
    void readPoses(const Vel3D::XMLNode &element);
    void clearObjects();

    GameStyle *gameStyle = nullptr;

    friend struct std::default_delete<Kartenmanager>;
};

} // namespace Solitaire
