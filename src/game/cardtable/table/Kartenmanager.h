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
// Its state is kept in records by concern (TableState.h, TableScore.h,
// TablePointer.h), read through the getters; the game, the input and the
// tests change it through the functions below that say what for.
//
// Third base: has_slots, for the style manager's signals (card set, game
// style, card back), which the table follows from its construction.
#pragma once

#include "game/cardtable/definition/GameDefinition.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/RenderObjekt.h"
#include "game/cardtable/model/TableModel.h"
#include "game/cardtable/model/UndoObjekt.h"
#include "game/cardtable/rules/Consequences.h"
#include "game/cardtable/rules/Feedback.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/table/TablePointer.h"
#include "game/cardtable/table/TableScore.h"
#include "game/cardtable/table/TableState.h"
#include "platform/base/D3DXMath.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {
class BaseTexture;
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

    // What the table calls on itself for the tip's penalty, the shuffle
    // bonus's judgement and the free undo (each the table's own unless
    // overridden; a missing one does nothing, undo 0).
    struct Services {
        std::function<void(float points)> addPoints;
        std::function<void()> scheduleResolve;
        std::function<std::int32_t(std::int32_t n, bool free, bool charge)> undo;
    };

    // A card and its distance in link steps from the first card of a run.
    using Run = std::vector<std::pair<Karte *, std::int32_t>>;

    // Safety cap of the passes of one resolution.
    static constexpr int kMaxResolvePasses = 4096;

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

    // ---- the definition (KartenmanagerLoad.cpp) ----
    // Back to the empty table before a definition is read.
    void reset();
    // Reads a game definition's root element, adding to the table, then
    // checks the table it built (GameDefinitionCheck.h). What the reading
    // and the check do not understand is reported as data warnings.
    void load(const Vel3D::XMLNode &root);
    // Parses the file through the DEFAULT search order and loads its root;
    // false (nothing added) when the file cannot be opened or read.
    bool loadFile(const std::wstring &fileName);
    // The definition's keys of the game as loaded (and as the game's
    // overrides, setUseRightMouse, left them).
    const GameKeys &getKeys() const { return m_keys; }
    // Replaces the keys as another definition would have given them: a
    // tutorial's variant of a game, or a test playing one.
    void setKeys(const GameKeys &keys) { m_keys = keys; }
    // Overrides the variant's USE_RIGHT_MOUSE.
    void setUseRightMouse(bool on) { m_keys.useRightMouse = on; }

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
    // Creates a wildcard (joker) on the wildcard (joker) pile when there is
    // one; records the pair and raises the card count in every case.
    Karte *addWildcard(std::uint32_t suit, std::uint32_t value);
    Karte *addJoker(std::uint32_t suit, std::uint32_t value);
    std::vector<CardPair> getWildcards() const;
    std::vector<CardPair> getJokers() const;
    // Places the piles of DYNAMIC_STAPEL_POSES through the camera.
    void placeDynamicPiles();
    // Widens the camera's bounds to the current table where needed.
    void updateCameraBounds();
    // The union of the extents of all piles but the posed ones, drawn or
    // settled; all zero without such piles.
    TableBounds tableExtent(bool drawn) const;
    const DealState &getDeal() const { return m_deal; }
    std::wstring getGameName() const { return m_deal.gameNumber; }
    SolitaireCamera *getCamera() const { return m_deal.camera; }
    // The table camera (startGame sets it too; tests of a hand-built table).
    void setCamera(SolitaireCamera *camera) { m_deal.camera = camera; }
    const std::vector<DynamicPose> &getDynamicPoses() const { return m_deal.poses; }
    // Whether the pile is pinned to the screen by a pose.
    bool isPosed(const Kartenstapel &pile) const;
    // An empty pile pinned by a pose without DRAW_IF_LEER and without a
    // CLICK_ON_LEER action.
    bool hiddenWhenEmpty(const Kartenstapel &pile) const;

    // ---- drawing (RenderList) ----
    // Fills the list of a draw pass (its stamp the tick count): the style
    // manager's current background for pass flag RenderList::PASS_BACKGROUND,
    // piles for RenderList::PASS_PILES (an empty pile pinned by a pose
    // without DRAW_IF_LEER and without a CLICK_ON_LEER action stays out),
    // cards for RenderList::PASS_CARDS.
    void collectRenderItems(int passFlags, RenderList &list);
    std::uint32_t getLastDrawTime() const { return m_deal.lastDrawTime; }
    GameStyle *getGameStyle() const { return gameStyle; }

    // ---- the game: score, time, status (Consequences.cpp) ----
    const TableScore &getScoreRecord() const { return m_score; }
    float getScore() const { return m_score.total(); }
    float getScorePlus() const { return m_score.plus; }
    float getScoreMinus() const { return m_score.minus; }
    float getShownScore() const { return m_score.shownTotal(); }
    float getCredit() const { return m_score.credit; }
    float getShownCredit() const { return m_score.shownCredit; }
    // The score as a saved game (or a test) gives it: plus and minus.
    void setScore(float plus, float minus);
    void setCredit(float value, bool alsoShown);
    const GameState &getGame() const { return m_game; }
    std::int8_t getGameStatus() const { return m_game.status; }
    float getTime() const { return m_game.time; }
    std::uint32_t getStarsFound() const { return m_game.starsFound; }
    // The picture of the variant's star cards (the current card set's extra
    // card of STERNETYP); null without a card set or for a rank outside its
    // table.
    Vel3D::BaseTexture *getStarTexture() const;
    bool isGameOver() const { return m_game.endSent; }
    // Cards on goal piles / all cards; 0 without cards.
    float getProgress() const;
    std::int32_t getCardsNotInGoal() const { return m_keys.cardCount - static_cast<std::int32_t>(m_game.goalCards); }
    // The game as a saved game (or a test) has it: decided (1 won, -1 lost)
    // or running (0), the time played, the stars and goal cards counted.
    void setGameStatus(std::int8_t status) { m_game.status = status; }
    void setTime(float seconds) { m_game.time = seconds; }
    void setStarsFound(std::uint32_t count) { m_game.starsFound = count; }
    void setGoalCards(std::uint32_t count) { m_game.goalCards = count; }
    const ScreenPoints &getScreenPoints() const { return m_points; }
    // Where the head-up display shows score, multiplier and combo (screen),
    // and where star cards fly (table).
    void setScreenPoints(const ScreenPoints &points) { m_points = points; }
    // Adds points (or a penalty) to score plus and credit, neither below 0.
    void addPoints(float amount);
    // A penalty: addPoints, and the card set's REMOVEPOINTS_EMITTER at the
    // score point.
    void chargePenalty(float amount);
    // The factor (1 + m) of a goal or win payment under the current game
    // style's combo multiplier; advances the multiplier when it is automatic.
    float takeComboFactor();
    // Cards on piles whose IS_ZIELSTAPEL equals goalKind.
    std::uint32_t countCardsOnGoalKind(std::int32_t goalKind) const;

    // ---- the judgement of a change (Consequences.cpp) ----
    // Schedules the judgement of the table after a change (see frameUpdate).
    void scheduleResolve();
    // Resolves pending consequences of the previous move now.
    void forcePendingConsequences();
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
    const Timers &getTimers() const { return m_timers; }
    // The number of cards the right-click series has moved so far (-1 none
    // running): the judgement waits for them to land.
    void setAutoMoveCount(std::int32_t count) { m_timers.autoMoveCount = count; }
    // End tests; both report whether the game status is set.
    bool checkWin();
    bool checkGameOver();
    // The game's end button: sends the game end once, won only after a win.
    void endGame();
    void checkSpecialPile(bool emit);
    void emitLockState();
    // Rebuilds the list of possible moves and gives its length (the loss
    // test's count).
    std::int32_t countCandidateMoves();
    // Replaces the loss test's count of possible moves (tests set the moves
    // left); null brings the list back.
    void overrideCandidateCount(std::function<std::int32_t()> count) { m_candidateCount = std::move(count); }
    // The current game style's combo signals (connected by onGameStyle).
    void onMultiplier(float multiplier);
    void onMultiplierReset(float multiplier);
    void onComboLength(unsigned long length);
    void onComboEnded(unsigned long length);
    void onMaxCombo(unsigned long length);
    void onComboStep();

    // ---- possible moves, tips and bonus modes (CandidateMoves.cpp, BonusModes.cpp) ----
    // Possible moves: rebuilds the list (heaviest first, enumeration order
    // among equals), sets the tip position to 0 and gives the list length.
    std::int32_t findCandidateMoves();
    const std::vector<MoveCandidate> &getCandidates() const { return m_hints.candidates; }
    // The actions from one pile alone, in the order they have in the list;
    // the table's list stays as it is.
    std::vector<MoveCandidate> findCandidateMovesFrom(const Kartenstapel &pile) const;
    // The tip button (automatic false: next candidate, statistics, penalty)
    // or the automatic tip (first candidate towards a goal; nothing else).
    void showTip(bool automatic);
    std::int32_t getTipPosition() const { return m_hints.tipPosition; }
    // The tip the next press of the tip button shows (a tutorial's choice).
    void setTipPosition(std::int32_t position) { m_hints.tipPosition = position; }
    // The tip marks of one candidate and its tip effects.
    void showCandidate(const MoveCandidate &candidate);
    // Bonus actions of the click modes; see ClickMode.
    bool setClickMode(std::int32_t mode);
    ClickMode getClickMode() const { return static_cast<ClickMode>(m_hints.clickMode); }
    // The input's end of a click mode it has carried out (back to normal).
    void endClickMode() { m_hints.clickMode = CLICK_NORMAL; }
    // The game screen's shuffle: the shufflable cards of every pile trade
    // places at random, for MISCHEN_PENALTY; nothing below two cards.
    void shuffle();
    // Replaces what the tip and the bonus modes call (tests watch or stub
    // them).
    void overrideServices(Services services) { m_services = std::move(services); }
    const Services &getServices() const { return m_services; }
    // The tutorial's allowed lists: true for null, for an empty list, or when
    // the object's USERNAME is in the list.
    bool isCardAllowed(const Karte *card) const;
    bool isPileAllowed(const Kartenstapel *pile) const;
    const std::vector<std::wstring> &getAllowedCards() const { return m_hints.allowedCards; }
    const std::vector<std::wstring> &getAllowedPiles() const { return m_hints.allowedPiles; }
    void setAllowedCards(std::vector<std::wstring> names) { m_hints.allowedCards = std::move(names); }
    void setAllowedPiles(std::vector<std::wstring> names) { m_hints.allowedPiles = std::move(names); }
    // Piles (pile order), then cards (card order) whose USERNAME is one of the names.
    std::vector<KartenObjekt *> findObjectsByUserName(const std::vector<std::wstring> &names) const;

    // ---- the pointer (kept for the input layer) ----
    const TablePointer &getPointer() const { return m_pointer; }
    // The pointer's state, which the input changes as the mouse goes.
    TablePointer &pointerState() { return m_pointer; }
    // Sends an empty tooltip when one is shown.
    void clearTooltip();
    // Lowers the held run, forgets it and lets the drag effect finish.
    void endDrag();
    void clearDropMarks();

    // ---- end-of-game flight (CardFlight.cpp) ----
    // Sends every card off the table along the named fly spline (see
    // FlySpline::launchCards, the cues on the timers) and returns the flight
    // time in seconds; 0, moving nothing, when no fly spline has the name.
    float flyCards(const std::wstring &name);

    // ---- undo history (UndoHistory.cpp) ----
    // One undo snapshot of the whole table: the pending judgement is
    // scheduled, then the table, every card and every pile (with its slots)
    // append their snapshots.
    void saveState() override;
    // The table, every card and every pile take one undo snapshot.
    void saveTableState();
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
    // The game number a saved game names.
    void setGameName(const std::wstring &number) { m_deal.gameNumber = number; }

    // Style manager signals.
    void onKartenset(Kartenset *set);
    void onGameStyle(GameStyle *style);
    void onCardBack(int back);

private:
    Kartenmanager();
    static std::unique_ptr<Kartenmanager> &slot();

    // The shared part of addWildcard and addJoker: a face-up card on `pile`.
    Karte *createBoughtCard(Kartenstapel *pile, std::uint32_t suit, std::uint32_t value, bool joker);

    // The steps of the judgement (resolveMove): what the rules decide,
    // applied and told.
    void collectStar(const StarFind &star);
    bool applyKeysAndLocks(const KeysAndLocks &decided);
    bool sendSpecialCardsHome();
    void markGoalArrivals(bool countGoals);
    void payGoalCards(bool countGoals);
    // The steps of the per-frame update: the timed cues that are due, the
    // table's limits taken anew for the camera, the judgement when its wait
    // is over.
    void playDueCues(float step);
    void takeTableLimits();
    void runPendingJudgement(float step);

    void loadFrom(const Vel3D::XMLNode &root, std::vector<std::wstring> &includeStack);
    // Builds the piles (or templates) of the records, with the next ids.
    void buildPiles(const std::vector<PileDefinition> &definitions, std::vector<Kartenstapel *> &list);
    void checkUnlessFaulty(const Vel3D::XMLNode &root, const Vel3D::DataWarningLog &faults) const;

    GameKeys m_keys;
    TableScore m_score;
    GameState m_game;
    DealState m_deal;
    Timers m_timers;
    HintState m_hints;
    ScreenPoints m_points;
    TablePointer m_pointer;
    Services m_services;
    std::function<std::int32_t()> m_candidateCount;
    GameStyle *gameStyle = nullptr;

    friend struct std::default_delete<Kartenmanager>;
};

// Resets the card table singleton, loads the file into it (it stays loaded)
// and gives every warning the reading and the checks reported, as text
// ("file:line: element: what"); a file that cannot be read gives one. An
// empty list means the definition is clean.
std::vector<std::wstring> checkGameDefinitionFile(const std::wstring &fileName);

} // namespace Solitaire
