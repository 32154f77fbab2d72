// The card table: every card and pile of the running variant (its
// TableModel), its game keys, the deal, score, credit and time, the undo
// history and the quick save, and the signals through which it talks to the
// game.
//
// One card table exists (getInstance, a function-local singleton built on
// first use; resetInstance gives tests a fresh one). It holds one reference
// to each card, pile and template pile and releases them on reset. Reading a
// game definition (load) adds to what is there, so callers reset first; the
// reader (definition/GameDefinition.h) never fails: missing include files
// add nothing, unknown keywords take their fallback codes, absent keys keep
// their values.
//
// The table applies what the rules decide and says what follows: every cue
// and effect of a change goes out, in order and at its moment, through
// signalFeedback (rules/Feedback.h), which the presentation above plays.
// The mouse reaches the table through the input layer (input/TableInput.h).
//
// Third base: has_slots, for the style manager's signals (card set, game
// style, card back), which the table follows from its construction.
#pragma once

#include "game/cardtable/definition/GameDefinition.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/RenderObjekt.h"
#include "game/cardtable/model/TableModel.h"
#include "game/cardtable/model/UndoObjekt.h"
#include "game/cardtable/rules/Feedback.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/table/TablePointer.h"
#include "game/cardtable/table/TableScore.h"
#include "platform/D3DXMath.h"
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

using CardPair = std::pair<std::uint32_t, std::uint32_t>; // suit, value

class Kartenmanager : public UndoObjekt, public TableModel, public sigslot::has_slots<sigslot::single_threaded> {
public:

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
    // Every cue and effect of a change of the table, in order.
    sigslot::signal1<Feedback const &> signalFeedback;
    void emitFeedback(const Feedback &item) { signalFeedback.emit(item); }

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

    // The definition's keys of the game as loaded (and as the game's
    // overrides, setUseRightMouse, left them).
    const GameKeys &getKeys() const { return m_keys; }
    // Replaces the keys as another definition would have given them: a
    // tutorial's variant of a game, or a test playing one.
    void setKeys(const GameKeys &keys) { m_keys = keys; }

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
    // The tip marks of one candidate and its tip effects.
    void showCandidate(const MoveCandidate &candidate);
    // Bonus actions of the click modes; see ClickMode.
    bool setClickMode(std::int32_t mode);
    // The input's end of a click mode it has carried out (back to normal).
    void endClickMode() { clickMode = CLICK_NORMAL; }
    // The number of cards the right-click series has moved so far (-1 none
    // running): the judgement waits for them to land.
    void setAutoMoveCount(std::int32_t count) { autoMoveCount = count; }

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
    std::int32_t getCardsNotInGoal() const { return m_keys.cardCount - static_cast<std::int32_t>(goalCards); }
    std::wstring getGameName() const { return gameNumber; }
    ClickMode getClickMode() const { return static_cast<ClickMode>(clickMode); }

    const std::vector<DynamicPose> &getDynamicPoses() const { return dynamicPoses; }
    // Whether the pile is pinned to the screen by a pose.
    bool isPosed(const Kartenstapel &pile) const;
    // An empty pile pinned by a pose without DRAW_IF_LEER and without a
    // CLICK_ON_LEER action.
    bool hiddenWhenEmpty(const Kartenstapel &pile) const;
    // Fills the list of a draw pass (its stamp the tick count): piles for
    // pass flag RenderList::PASS_PILES (an empty pile pinned by a pose
    // without DRAW_IF_LEER and without a CLICK_ON_LEER action stays out),
    // cards for RenderList::PASS_CARDS.
    void collectRenderItems(std::uint32_t passFlags, RenderList &list);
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
    // judgement; step2 the cues, cards, piles and easing. While the game
    // runs, pointerWork (the input's hover feedback) runs after the time
    // has moved and before the judgement. Nothing happens without a camera.
    void frameUpdate(float step, float step2, const std::function<void()> &pointerWork = {});
    void update(float step, float step2) { frameUpdate(step, step2); }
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
    // Cues waiting to be played: seconds left, sound event key.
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

    // A card and its distance in link steps from the first card of a run.
    using Run = std::vector<std::pair<Karte *, std::int32_t>>;

    // ---- what the table does for the input ----
    // Resolves pending consequences of the previous move now.
    void forcePendingConsequences();
    // The game screen's shuffle: the shufflable cards of every pile trade
    // places at random, for MISCHEN_PENALTY; nothing below two cards.
    void shuffle();
    // Overrides the variant's USE_RIGHT_MOUSE.
    void setUseRightMouse(bool on) { m_keys.useRightMouse = on; }
    // Sends an empty tooltip when one is shown.
    void clearTooltip();
    // Lowers the held run, forgets it and lets the drag effect finish.
    void endDrag();
    void clearDropMarks();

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

    // State.
    TableScore score;
    std::uint32_t starsFound = 0;
    float time = 0.0f;
    SolitaireCamera *tableCamera = nullptr;
    std::int8_t gameStatus = 0;
    bool gameEndSent = false;
    bool consequencesPending = false;
    float consequenceDelay = -1.0f;
    bool posesDirty = false;
    std::int32_t tipPosition = 0;
    std::vector<MoveCandidate> candidates;
    std::wstring gameNumber;
    std::uint32_t goalCardsScored = 0, goalCardsUnscored = 0, goalCards = 0;
    std::vector<CardPair> wildcards, jokers;
    std::vector<DynamicPose> dynamicPoses;
    std::uint32_t lastDrawTime = 0;
    std::int32_t clickMode = CLICK_NORMAL;
    std::int32_t specialPileState = 0;
    std::vector<std::wstring> allowedCards, allowedPiles;
    std::int32_t autoMoveCount = -1;

    // What the pointer holds, hovers and has marked.
    TablePointer pointer;

private:
    // The shared part of addWildcard and addJoker: a face-up card on `pile`.
    Karte *createBoughtCard(Kartenstapel *pile, std::uint32_t suit, std::uint32_t value, bool joker);

    Kartenmanager();
    static std::unique_ptr<Kartenmanager> &slot();

    void loadFrom(const Vel3D::XMLNode &root, std::vector<std::wstring> &includeStack);
    // Builds the piles (or templates) of the records, with the next ids.
    void buildPiles(const std::vector<PileDefinition> &definitions, std::vector<Kartenstapel *> &list);
    void checkUnlessFaulty(const Vel3D::XMLNode &root, const Vel3D::DataWarningLog &faults) const;

    GameKeys m_keys;
    GameStyle *gameStyle = nullptr;

    friend struct std::default_delete<Kartenmanager>;
};

// Resets the card table singleton, loads the file into it (it stays loaded)
// and gives every warning the reading and the checks reported, as text
// ("file:line: element: what"); a file that cannot be read gives one. An
// empty list means the definition is clean.
std::vector<std::wstring> checkGameDefinitionFile(const std::wstring &fileName);

} // namespace Solitaire
