#include "game/cardtable/play/WinFinder.h"

#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/property/XMLProperty.h"
#include "engine/core/text/NumberText.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/play/TablePrinter.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/cardtable/table/Kartenmanager.h"

#include <algorithm>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <sstream>
#include <unordered_set>

namespace Solitaire {

namespace {

// How often the search asks whether to stop (in steps).
constexpr std::int64_t kStopInterval = 64;

// What a card on a waste above a lower one, and what any card on a waste,
// counts against a table at least, where the search takes the stock in
// stages.
constexpr std::int32_t kStagedWasteBlocked = 3;
constexpr std::int32_t kStagedWaste = 60;

// The share of the steps (in tenths) the stages have while the stock lasts;
// the rest goes to the search after the last deal.
constexpr std::int64_t kStagedTenths = 9;

// What neither the undo history nor the quick save keeps.
struct Unkept {
    std::vector<std::int32_t> restCounts;
    std::uint32_t random = 0;
};

Unkept unkeptOf(const Kartenmanager &table)
{
    Unkept unkept;
    for (const Kartenstapel *pile : table.getPiles())
        unkept.restCounts.push_back(pile->restCount);
    unkept.random = Vel3D::RuntimeRandom::getInstance().state();
    return unkept;
}

void putBack(Kartenmanager &table, const Unkept &unkept)
{
    const std::vector<Kartenstapel *> &piles = table.getPiles();
    for (std::size_t i = 0; i < piles.size() && i < unkept.restCounts.size(); ++i)
        piles[i]->restCount = unkept.restCounts[i];
    Vel3D::RuntimeRandom::getInstance().srand(unkept.random);
}

} // namespace

ProgressWeights progressWeightsOf(const Kartenmanager &table)
{
    bool runsMove = false, anyGroupMoves = false, runsMoveInPart = false, inSuit = true;
    for (const Kartenstapel *pile : table.getPiles()) {
        if (pile->pileType != STAPEL_TABLEAU)
            continue;
        inSuit = inSuit && pile->acceptSuitRule == FR_VORHERIGE;
        if (pile->canMoveRun && pile->getMaxMoveSize() != 0) {
            runsMove = true;
            anyGroupMoves = anyGroupMoves || !pile->moveRunCheck;
            runsMoveInPart = runsMoveInPart || (pile->moveRunCheck && pile->moveSuitRule != pile->acceptSuitRule);
        }
    }
    ProgressWeights weights;
    if (anyGroupMoves) {
        // Any face-up card moves with the cards above it: how they lie on
        // each other tells little; what counts is the cards still face down
        // and the cards out of order above lower ones. The plateaus between
        // two cards turned are wide, and the way off one is searched breadth
        // first.
        weights.built = 0;
        weights.together = 0;
        weights.blocked = 3;
        weights.wasteBlocked = 3;
        weights.breadthFirst = true;
    } else if (runsMoveInPart) {
        // Cards build on each other by one suit rule and move on by a
        // stricter one (down regardless of suit, runs in suit): only a card
        // that moves on with the card below is built, a card lying above a
        // lower one without moving with it counts against, a space is worth
        // much, and level ground is searched breadth first.
        weights.built = 0;
        weights.together = 5;
        weights.empty = 20;
        weights.blocked = 3;
        weights.wasteBlocked = 3;
        weights.breadthFirst = true;
    } else if (!runsMove) {
        // One card at a time: every card above a lower one has to move on
        // its own, and a space is where it can go. Where columns build in
        // suit, a run moves on card by card through free places, which the
        // search takes as one step, so it counts as one card (where they
        // build regardless of suit nearly every card comes to lie in order,
        // and counting runs as one would hide the work left). Cards dealt to
        // a waste count nothing: every card of the stock has to be dealt, and
        // counting each one dealt above a lower card against the table keeps
        // the search from dealing until it has tried every other way.
        weights.built = 0;
        weights.empty = 10;
        weights.blocked = 10;
        weights.runsAsUnits = inSuit;
    }
    return weights;
}

namespace {

// What makes a pile play as it does, leaving out its place, its name and
// what the deal puts on it; piles with the same text are alike (the free
// cells of FreeCell, the columns of most games).
std::string rulesText(const Kartenstapel &pile)
{
    const std::int32_t values[] = {
        pile.pileType, pile.acceptSuitRule, pile.acceptValueRule, pile.acceptSuitRuleEmpty, pile.acceptValueRuleEmpty,
        pile.acceptRunSize, pile.minAcceptRunSize, pile.moveRun, pile.canMoveRun, pile.moveRunCheck,
        pile.acceptRunCheck, pile.moveSuitRule, pile.moveValueRule, pile.moveMaxSize, pile.moveMaxByEmptyLinked,
        pile.onlyActiveIfLinkedEmpty, pile.isGoal, pile.wrapAround, pile.wrapLow, pile.wrapHigh, pile.autoFill,
        pile.pairs, pile.clickOnHidden, pile.clickOnEmpty, pile.shuffleMode, pile.faceTopCard, pile.revealCount,
        static_cast<std::int32_t>(pile.sourcePiles.size()), static_cast<std::int32_t>(pile.targetPiles.size()),
        static_cast<std::int32_t>(pile.linkedPiles.size()), static_cast<std::int32_t>(pile.autoFillPiles.size()),
        static_cast<std::int32_t>(pile.pairGoalPiles.size()), static_cast<std::int32_t>(pile.getSlots().size()),
        pile.getRootSlot() ? pile.getRootSlot()->maxCards : 0};
    std::string text;
    for (const std::int32_t value : values)
        text += std::to_string(value) + ' ';
    return text;
}

// The group of each pile (pile order): piles alike share one.
std::vector<std::size_t> groupsOf(const Kartenmanager &table)
{
    std::vector<std::string> texts;
    std::vector<std::size_t> groups;
    for (const Kartenstapel *pile : table.getPiles()) {
        const std::string text = rulesText(*pile);
        const auto found = std::find(texts.begin(), texts.end(), text);
        groups.push_back(static_cast<std::size_t>(found - texts.begin()));
        if (found == texts.end())
            texts.push_back(text);
    }
    return groups;
}

// What the seen set keys on: the cards of every pile, where piles alike
// count as one whichever holds which cards, and the refill counters.
std::string searchKey(const Kartenmanager &table, const std::vector<std::size_t> &groups)
{
    const std::vector<Kartenstapel *> &piles = table.getPiles();
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (std::size_t i = 0; i < piles.size(); ++i) {
        std::string line = std::to_string(piles[i]->restCount);
        for (const Karte *card : piles[i]->getCards(true, true))
            line += ' ' + cardText(*card);
        lines.emplace_back(i < groups.size() ? groups[i] : i, std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    std::string key;
    for (const auto &line : lines)
        key += line.second + '\n';
    return key;
}

// How far a table has come, which the search follows: cards on goal piles
// count most, face-down cards off the stock count against, then a card
// lying on a card as its pile builds (more when the two may also move
// together), empty tableau piles, and against, cards waiting in reserves,
// cards lying on a card a goal pile would take now and cards lying
// anywhere above a lower card of their pile (each has to move before that
// card can go home), on a waste with a weight of their own.
std::int32_t progressOf(const Kartenmanager &table, const ProgressWeights &weights)
{
    std::int32_t goal = 0, down = 0, built = 0, together = 0, empty = 0, waiting = 0, buried = 0, blocked = 0,
                 wasteBlocked = 0, waste = 0;
    const std::vector<std::pair<Karte *, std::int32_t>> noRun;
    std::vector<std::pair<const Kartenstapel *, const Karte *>> goals; // each goal pile with its top card
    for (const Kartenstapel *pile : table.getPiles())
        if (pile->isGoal != 0) {
            const std::vector<Karte *> cards = pile->getCards(true, true);
            goals.emplace_back(pile, cards.empty() ? nullptr : cards.back());
        }
    const auto goalTakes = [&goals](Karte *card) {
        return std::any_of(goals.begin(), goals.end(),
                           [card](const auto &goal) { return accepts(*goal.first, {{card, 0}}, goal.second); });
    };
    for (const Kartenstapel *pile : table.getPiles()) {
        const std::vector<Karte *> cards = pile->getCards(true, true);
        if (pile->isGoal != 0) {
            goal += static_cast<std::int32_t>(cards.size());
            continue;
        }
        if (pile->pileType == STAPEL_VORRAT)
            continue;
        // A reserve that takes cards is room to free: its cards wait there.
        // One that takes none (a bouquet whose cards all play) is no room.
        if (pile->pileType == STAPEL_RESERVE && pile->acceptSuitRuleEmpty != FR_NICHTS &&
            pile->acceptValueRuleEmpty != WR_NICHTS)
            waiting += static_cast<std::int32_t>(cards.size());
        if (cards.empty() && pile->pileType == STAPEL_TABLEAU)
            ++empty;
        // Cards that move as one with the card below them are one unit: only
        // the unit's lowest card counts as lying above a lower card. Where
        // the search moves runs card by card, a run in order is one too.
        const bool runsMove = pile->canMoveRun && pile->getMaxMoveSize() != 0;
        const bool runsAsUnits = weights.runsAsUnits && pile->pileType == STAPEL_TABLEAU;
        std::int32_t lowest = 0;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            Karte *card = cards[i];
            const bool above = i > 0 && card->getWert() > lowest;
            lowest = i == 0 ? card->getWert() : std::min(lowest, card->getWert());
            if (!card->isFaceUp()) {
                ++down;
                blocked += above ? 1 : 0;
                continue;
            }
            if (i + 1 < cards.size() && goalTakes(card))
                buried += static_cast<std::int32_t>(cards.size() - 1 - i);
            const std::vector<Karte *> &below = card->getCardsBelow();
            bool unit = false;
            if (!below.empty() && below.front()->isFaceUp()) {
                bool fullRun = false;
                const bool builds = matchesRule(*pile, *below.front(), card, pile->acceptSuitRule,
                                                pile->acceptValueRule, fullRun, noRun);
                const bool movesOn = matchesRule(*pile, *below.front(), card, pile->moveSuitRule,
                                                 pile->moveValueRule, fullRun, noRun);
                built += builds ? 1 : 0;
                together += movesOn ? 1 : 0;
                unit = (runsMove && movesOn) || (runsAsUnits && builds);
            }
            if (pile->pileType == STAPEL_MUELL) {
                ++waste;
                wasteBlocked += above ? 1 : 0;
            } else {
                blocked += above && !unit ? 1 : 0;
            }
        }
    }
    return weights.goal * goal - weights.down * down + weights.built * built + weights.together * together +
           weights.empty * empty - weights.waiting * waiting - weights.buried * buried - weights.blocked * blocked -
           weights.wasteBlocked * wasteBlocked - weights.waste * waste;
}

std::int32_t cardsOnGoals(const Kartenmanager &table)
{
    std::int32_t cards = 0;
    for (const Kartenstapel *pile : table.getPiles())
        if (pile->isGoal != 0)
            cards += static_cast<std::int32_t>(pile->countCards());
    return cards;
}

// A table of the search, kept small: every card's id and face, then for
// each slot of each pile its card count and card ids, in pile and slot order.
std::vector<std::uint16_t> placesOf(const Kartenmanager &table)
{
    std::vector<std::uint16_t> places;
    for (const Karte *card : table.getCards())
        places.push_back(static_cast<std::uint16_t>(card->getId() * 2 + (card->isFaceUp() ? 1 : 0)));
    for (const Kartenstapel *pile : table.getPiles())
        for (const Kartenstapel::Anordnung *slot : pile->getSlots()) {
            places.push_back(static_cast<std::uint16_t>(slot->cards.size()));
            for (const Karte *card : slot->cards)
                places.push_back(static_cast<std::uint16_t>(card->getId()));
        }
    return places;
}

// The quick save of such a table (cards, faces and slots, a running game;
// the score and the time stay as they are).
void loadPlaces(Kartenmanager &table, const std::vector<std::uint16_t> &places)
{
    Vel3D::XMLNode save(L"QUICK_SAVE");
    std::size_t at = 0;
    for (std::size_t i = 0; i < table.getCards().size() && at < places.size(); ++i, ++at) {
        auto *card = new Vel3D::XMLNode(L"KARTE");
        card->addAttribute(new Vel3D::XMLAttribute(L"ID", Vel3D::intToText(places[at] / 2)));
        card->addAttribute(new Vel3D::XMLAttribute(L"VISIBLE", (places[at] & 1) ? L"1" : L"0"));
        save.addChild(card);
    }
    for (const Kartenstapel *pile : table.getPiles()) {
        auto *entry = new Vel3D::XMLNode(L"STAPEL");
        entry->addAttribute(new Vel3D::XMLAttribute(L"ID", Vel3D::intToText(pile->getId())));
        for (const Kartenstapel::Anordnung *slot : pile->getSlots()) {
            auto *slotNode = new Vel3D::XMLNode(L"ANNORDNUNG");
            slotNode->addAttribute(new Vel3D::XMLAttribute(L"NAME", slot->getName()));
            const std::size_t count = at < places.size() ? places[at++] : 0;
            for (std::size_t i = 0; i < count && at < places.size(); ++i)
                slotNode->addValue(new Vel3D::XMLProperty(Vel3D::intToText(places[at++])));
            entry->addChild(slotNode);
        }
        save.addChild(entry);
    }
    // A table the search keeps is one still being played.
    save.addAttribute(new Vel3D::XMLAttribute(L"GAMESTATUS", L"0"));
    table.loadQuickSave(save);
}

// While it lives, the table's judgement after each step counts a move left
// without listing the moves: the search lists them itself where it needs
// them, and a table without a move then has nothing to try. Only the replay
// of a game found plays it with the table's own loss test.
class QuickJudgement {
public:
    explicit QuickJudgement(Kartenmanager &table) : m_table(table)
    {
        m_table.overrideCandidateCount([] { return 1; });
    }
    ~QuickJudgement() { m_table.overrideCandidateCount(nullptr); }
    QuickJudgement(const QuickJudgement &) = delete;
    QuickJudgement &operator=(const QuickJudgement &) = delete;

private:
    Kartenmanager &m_table;
};

// A table the search has reached.
struct Reached {
    std::vector<std::uint16_t> places;
    Unkept unkept;
    std::size_t key = 0;
    std::int32_t progress = 0;
    std::int32_t parent = -1;
    std::int32_t depth = 0;
    // The actions that led here from the parent: one, or the single moves
    // of a run moved through free places.
    std::vector<std::string> actions;
    // The card that action moved and the piles it moved between (indices;
    // -1 when it moved no card).
    std::int32_t movedCard = -1;
    std::int32_t movedFrom = -1;
    std::int32_t movedTo = -1;
};

// The index of a pile in the table's list, -1 for none.
std::int32_t pileIndex(const Kartenmanager &table, const Kartenstapel *pile)
{
    const std::vector<Kartenstapel *> &piles = table.getPiles();
    const auto at = std::find(piles.begin(), piles.end(), pile);
    return at == piles.end() ? -1 : static_cast<std::int32_t>(at - piles.begin());
}

// The card an action moved and the piles it moved between (indices; -1
// when it moved no card).
struct Moved {
    std::int32_t card = -1;
    std::int32_t from = -1;
    std::int32_t to = -1;
};

// One card moved from one pile to another.
struct CardStep {
    Karte *card = nullptr;
    Kartenstapel *from = nullptr;
    Kartenstapel *to = nullptr;
};

// A run moved card by card through free places (empty columns, empty cells)
// as one step of the search: its lowest card ends on `to`, the rest on it.
struct RunMove {
    Karte *base = nullptr;
    Kartenstapel *from = nullptr;
    Kartenstapel *to = nullptr;
    std::vector<CardStep> steps;
};

// Whether the table's columns move one card at a time only, so a run goes
// elsewhere only card by card through free places.
bool movesOneCardAtATime(const Kartenmanager &table)
{
    bool columns = false;
    for (const Kartenstapel *pile : table.getPiles())
        if (pile->pileType == STAPEL_TABLEAU && pile->isGoal == 0) {
            if (pile->canMoveRun && pile->getMaxMoveSize() != 0)
                return false;
            columns = true;
        }
    return columns;
}

// The most cards a run can move through `cells` free cells and `columns`
// free columns: each free column holds a run as long as all the free places
// besides it can move.
std::size_t runRoom(std::size_t columns, std::size_t cells)
{
    return (cells + 1) << std::min<std::size_t>(columns, 16);
}

// The single moves that take `run` (lowest card first) from `from` onto
// `to` through the free `columns` and `cells`; the run fits runRoom.
void planRun(const std::vector<Karte *> &run, Kartenstapel *from, Kartenstapel *to,
             const std::vector<Kartenstapel *> &columns, const std::vector<Kartenstapel *> &cells,
             std::vector<CardStep> &steps)
{
    const std::size_t n = run.size();
    if (n == 0)
        return;
    if (n <= cells.size() + columns.size() + 1) {
        std::vector<Kartenstapel *> parks(cells);
        parks.insert(parks.end(), columns.begin(), columns.end());
        for (std::size_t i = n - 1; i >= 1; --i)
            steps.push_back({run[i], from, parks[n - 1 - i]});
        steps.push_back({run[0], from, to});
        for (std::size_t i = 1; i < n; ++i)
            steps.push_back({run[i], parks[n - 1 - i], to});
        return;
    }
    // The upper part to the first free column through the rest, the lower
    // part (at least its lowest card) onto the target, the upper part after
    // it. Where the free places hold more than the run, the upper part is all
    // but the lowest card.
    const std::vector<Kartenstapel *> others(columns.begin() + 1, columns.end());
    const std::size_t upper = std::min(runRoom(others.size(), cells.size()), n - 1);
    const std::vector<Karte *> top(run.end() - static_cast<std::ptrdiff_t>(upper), run.end());
    const std::vector<Karte *> rest(run.begin(), run.end() - static_cast<std::ptrdiff_t>(upper));
    planRun(top, from, columns.front(), others, cells, steps);
    planRun(rest, from, to, others, cells, steps);
    planRun(top, columns.front(), to, others, cells, steps);
}

// Which reached table the search takes next: the most progress first; among
// equals the one reached last, and of the actions of one table the heavier
// (earlier in the greedy order): so on level ground it dives depth first.
// `next` is the first of the table's actions still to try: a table whose
// try found a child further on waits with the rest of its actions.
struct Waiting {
    std::int32_t progress;
    std::int64_t order;
    std::int32_t index;
    std::size_t next = 0;
    bool operator<(const Waiting &other) const
    {
        return progress != other.progress ? progress < other.progress : order < other.order;
    }
};

class Search {
public:
    Search(Kartenmanager &table, TableMouse &mouse, const WinSearchLimits &limits, const std::function<bool()> &stop,
           WinSearchResult &result)
        : m_table(table), m_mouse(mouse), m_limits(limits), m_stop(stop), m_result(result)
    {
    }

    // From the dealt table; true with the won game in the result.
    bool run()
    {
        const QuickJudgement quick(m_table);
        begin(false);
        std::priority_queue<Waiting> open;
        open.push({m_reached.back().progress, 0, m_current, 0});
        return searchFrom(open, m_limits.nodeBudget, true, nullptr) == Outcome::Won;
    }

    // The same in stages of the stock: from each table of the beam, the
    // search without dealing for its share of the steps; of all the tables
    // that reached, the furthest (at most the beam's width) each deal the
    // next cards, and those tables are the next stage's beam. A stage's
    // choice is never searched again, so the steps go into every part of the
    // game instead of into the tables after the first deals.
    bool runStaged()
    {
        const QuickJudgement quick(m_table);
        begin(true);
        std::vector<std::int32_t> beam{m_current};
        std::size_t perDeal = 1;
        while (!beam.empty() && m_result.nodes < m_limits.nodeBudget) {
            if (!goTo(beam.front()))
                return false;
            const std::size_t stock = stockCards();
            const std::int64_t dealsLeft = static_cast<std::int64_t>((stock + perDeal - 1) / perDeal);
            std::vector<std::int32_t> pool;
            for (std::size_t b = 0; b < beam.size() && m_result.nodes < m_limits.nodeBudget; ++b) {
                // Nine tenths of the steps go to the stages while the stock
                // lasts, less one deal for each table of each stage to come;
                // the rest to the stage after the last deal, where the game
                // is won or lost: the stages have decided it by then, and
                // that search soon finds the end or runs out of tables. Each
                // table of a stage has an even share of its steps.
                const std::int64_t tables = static_cast<std::int64_t>(m_limits.stageBeam);
                const std::int64_t left =
                    dealsLeft > 0 ? m_limits.nodeBudget * kStagedTenths / 10 - m_result.nodes - dealsLeft * tables
                                  : m_limits.nodeBudget - m_result.nodes;
                const std::int64_t share = std::max<std::int64_t>(
                    1, left / (std::max<std::int64_t>(dealsLeft, 1) * static_cast<std::int64_t>(beam.size() - b)));
                std::priority_queue<Waiting> open;
                const Reached &from = m_reached[static_cast<std::size_t>(beam[b])];
                open.push({from.progress, 0, beam[b], 0});
                pool.push_back(beam[b]);
                const Outcome outcome = searchFrom(open, m_result.nodes + share, false, &pool);
                if (outcome != Outcome::Open)
                    return outcome == Outcome::Won;
            }
            // The furthest first; among equals the one reached first.
            std::stable_sort(pool.begin(), pool.end(), [this](std::int32_t a, std::int32_t b) {
                return m_reached[static_cast<std::size_t>(a)].progress > m_reached[static_cast<std::size_t>(b)].progress;
            });
            std::vector<std::int32_t> next;
            for (std::size_t i = 0; i < pool.size() && next.size() < m_limits.stageBeam &&
                                    m_result.nodes < m_limits.nodeBudget;
                 ++i) {
                const Outcome outcome = deal(pool[i], next, perDeal);
                if (outcome != Outcome::Open)
                    return outcome == Outcome::Won;
            }
            // The tables left behind are never loaded again.
            for (std::size_t i = static_cast<std::size_t>(beam.front()); i < m_reached.size(); ++i)
                if (std::find(next.begin(), next.end(), static_cast<std::int32_t>(i)) == next.end()) {
                    m_reached[i].places.clear();
                    m_reached[i].places.shrink_to_fit();
                }
            beam = std::move(next);
        }
        return false;
    }

private:
    enum class Outcome { Won, Failed, Open };

    void begin(bool staged)
    {
        m_groups = groupsOf(m_table);
        m_weights = m_limits.weights ? *m_limits.weights : progressWeightsOf(m_table);
        // The tables of a stage have all dealt the same cards, so the cards
        // left on the waste tell them apart: which of them the stage played
        // on and which it buried. Each one left there has to come off again,
        // the last dealt first, and the game is lost where one then finds no
        // place: a card left on the waste counts against more than a card
        // home counts for.
        if (staged && !m_limits.weights) {
            m_weights.wasteBlocked = std::max(m_weights.wasteBlocked, kStagedWasteBlocked);
            m_weights.waste = std::max(m_weights.waste, kStagedWaste);
        }
        m_runMoves = m_limits.runMoves && movesOneCardAtATime(m_table);
        m_current = reach(-1, {}, 0, Moved{});
        m_seen.insert(m_reached.back().key);
    }

    // The cards left on the stock piles.
    std::size_t stockCards() const
    {
        std::size_t cards = 0;
        for (const Kartenstapel *pile : m_table.getPiles())
            if (pile->pileType == STAPEL_VORRAT)
                cards += pile->countCards();
        return cards;
    }

    // Whether the action deals from a stock (or turns the waste over onto it).
    static bool dealsStock(const MoveCandidate &action)
    {
        return action.sourcePile && action.sourcePile->pileType == STAPEL_VORRAT;
    }

    // From the reached table `index`, the first action that deals from the
    // stock; the table it reaches, when new, joins `next`. `perDeal` becomes
    // the number of cards it took off the stock.
    Outcome deal(std::int32_t index, std::vector<std::int32_t> &next, std::size_t &perDeal)
    {
        if (!goTo(index))
            return Outcome::Failed;
        const std::int32_t history = m_table.getHistoryIndex();
        const std::size_t before = stockCards();
        for (const MoveCandidate &action : listActions(m_table)) {
            if (!dealsStock(action))
                continue;
            ++m_result.nodes;
            const std::vector<std::string> texts{candidateText(action)};
            const bool played = carryOut(m_table, action);
            m_mouse.log.clear();
            if (played && isTableWon(m_table)) {
                m_result.actions = actionsTo(index);
                m_result.actions.insert(m_result.actions.end(), texts.begin(), texts.end());
                return Outcome::Won;
            }
            if (played) {
                m_mouse.settle();
                m_mouse.log.clear();
                if (before > stockCards())
                    perDeal = before - stockCards();
                if (m_table.getGameStatus() == 0 && m_seen.insert(keyOf(m_table)).second) {
                    const std::int32_t child =
                        reach(index, texts, m_reached[static_cast<std::size_t>(index)].depth + 1, Moved{});
                    next.push_back(child);
                }
            }
            if (!backTo(index, history))
                return Outcome::Failed;
            break;
        }
        return Outcome::Open;
    }

    // The search from the tables waiting in `open`, furthest first, until
    // the steps reach `nodeEnd` or no table waits; with `deals` false no
    // action deals from the stock. Every table reached joins `reachedNow`
    // when given.
    Outcome searchFrom(std::priority_queue<Waiting> &open, std::int64_t nodeEnd, bool deals,
                       std::vector<std::int32_t> *reachedNow)
    {
        const std::int64_t end = std::min(nodeEnd, m_limits.nodeBudget);
        while (!open.empty() && m_result.nodes < end) {
            const Waiting waiting = open.top();
            const std::int32_t index = waiting.index;
            open.pop();
            if (m_reached[static_cast<std::size_t>(index)].depth >= m_limits.maxDepth)
                continue;
            if (!goTo(index))
                return Outcome::Failed;
            ++m_expansions;
            const std::int32_t history = m_table.getHistoryIndex();
            std::vector<MoveCandidate> actions = listActions(m_table);
            if (!deals)
                actions.erase(std::remove_if(actions.begin(), actions.end(), dealsStock), actions.end());
            const std::vector<RunMove> runs = m_runMoves ? runMovesOf(index) : std::vector<RunMove>();
            // The actions in the greedy order; where there are runs to move,
            // moves to goal piles first, then the runs, then the rest. A run
            // is -1 - its index.
            std::vector<std::int32_t> order;
            for (std::size_t i = 0; i < actions.size(); ++i)
                if (runs.empty() || actions[i].direction > 0)
                    order.push_back(static_cast<std::int32_t>(i));
            for (std::size_t i = 0; i < runs.size(); ++i)
                order.push_back(-1 - static_cast<std::int32_t>(i));
            for (std::size_t i = 0; i < actions.size() && !runs.empty(); ++i)
                if (actions[i].direction <= 0)
                    order.push_back(static_cast<std::int32_t>(i));
            std::vector<std::pair<const Karte *, std::size_t>> emptyTargets;
            for (std::size_t i = 0; i < waiting.next && i < order.size(); ++i)
                if (order[i] >= 0)
                    repeatsAnEmptyTarget(actions[static_cast<std::size_t>(order[i])], emptyTargets);
            for (std::size_t i = waiting.next; i < order.size() && m_result.nodes < end; ++i) {
                const MoveCandidate *action = order[i] >= 0 ? &actions[static_cast<std::size_t>(order[i])] : nullptr;
                const RunMove *runMove = action ? nullptr : &runs[static_cast<std::size_t>(-1 - order[i])];
                if (action && (repeatsAnEmptyTarget(*action, emptyTargets) || takesBack(*action, index) ||
                               splitsAUnit(*action)))
                    continue;
                if (m_stop && m_result.nodes % kStopInterval == 0 && m_stop()) {
                    m_result.stopped = true;
                    return Outcome::Failed;
                }
                ++m_result.nodes;
                std::vector<std::string> texts;
                Moved moved;
                bool played = false;
                if (action) {
                    texts.push_back(candidateText(*action));
                    played = carryOut(m_table, *action);
                    m_mouse.log.clear();
                    if (action->isMove && action->card && action->sourcePile != action->targetPile)
                        moved = {action->card->getId(), pileIndex(m_table, action->sourcePile),
                                 pileIndex(m_table, action->targetPile)};
                } else {
                    played = playRun(*runMove, texts);
                    moved = {runMove->base->getId(), pileIndex(m_table, runMove->from), pileIndex(m_table, runMove->to)};
                }
                if (played && isTableWon(m_table)) {
                    m_result.actions = actionsTo(index);
                    m_result.actions.insert(m_result.actions.end(), texts.begin(), texts.end());
                    return Outcome::Won;
                }
                bool further = false;
                if (played) {
                    m_mouse.settle();
                    m_mouse.log.clear();
                    if (m_table.getGameStatus() == 0 && m_seen.insert(keyOf(m_table)).second) {
                        const std::int32_t child =
                            reach(index, texts, m_reached[static_cast<std::size_t>(index)].depth + 1, moved);
                        const std::int64_t rank =
                            m_expansions * 4096 + 4095 - static_cast<std::int64_t>(std::min<std::size_t>(i, 4095));
                        const std::int64_t order = m_weights.breadthFirst ? -rank : rank;
                        const std::int32_t progress = m_reached.back().progress;
                        m_result.mostOnGoals = std::max(m_result.mostOnGoals, cardsOnGoals(m_table));
                        open.push({progress, order, child, 0});
                        if (reachedNow)
                            reachedNow->push_back(child);
                        further = progress > waiting.progress;
                    }
                }
                if (!backTo(index, history))
                    return Outcome::Failed;
                // A child further on goes first; the rest of this table's
                // actions wait behind it.
                if (further && i + 1 < order.size()) {
                    open.push({waiting.progress, waiting.order, index, i + 1});
                    break;
                }
            }
        }
        return Outcome::Open;
    }

    // Where cards move one at a time: each column's top run in order as its
    // pile builds (two cards or more), moved as a whole onto every column
    // whose top card takes its lowest card, or into one empty column when
    // it does not fill its own, wherever the free places let it through.
    // A run is not moved straight back to where the table `index` was
    // reached from.
    std::vector<RunMove> runMovesOf(std::int32_t index) const
    {
        std::vector<RunMove> moves;
        const Reached &reached = m_reached[static_cast<std::size_t>(index)];
        const std::vector<Kartenstapel *> &piles = m_table.getPiles();
        for (Kartenstapel *from : piles) {
            if (from->pileType != STAPEL_TABLEAU || from->isGoal != 0)
                continue;
            const std::vector<Karte *> cards = from->getCards(true, true);
            if (cards.empty())
                continue;
            std::size_t first = cards.size() - 1;
            bool fullRun = false;
            while (first >= 1 && cards[first - 1]->isFaceUp() && cards[first]->isFaceUp() &&
                   matchesRule(*from, *cards[first - 1], cards[first], from->acceptSuitRule, from->acceptValueRule,
                               fullRun, {}))
                --first;
            if (cards.size() - first < 2)
                continue;
            const std::vector<Karte *> run(cards.begin() + static_cast<std::ptrdiff_t>(first), cards.end());
            const auto takesAll = [&run](const Kartenstapel &pile) {
                return std::all_of(run.begin(), run.end(),
                                   [&pile](Karte *card) { return accepts(pile, {{card, 0}}, nullptr); });
            };
            std::vector<Kartenstapel *> columns, cells;
            for (Kartenstapel *pile : piles)
                if (pile != from && pile->isGoal == 0 && pile->countCards() == 0 &&
                    (pile->pileType == STAPEL_TABLEAU || pile->pileType == STAPEL_RESERVE) && takesAll(*pile))
                    (pile->pileType == STAPEL_TABLEAU ? columns : cells).push_back(pile);
            const std::int32_t fromIndex = pileIndex(m_table, from);
            bool emptyTried = false;
            for (Kartenstapel *to : piles) {
                if (to == from || to->pileType != STAPEL_TABLEAU || to->isGoal != 0)
                    continue;
                const std::vector<Karte *> onCards = to->getCards(true, true);
                const Karte *onCard = onCards.empty() ? nullptr : onCards.back();
                if (!onCard && (first == 0 || emptyTried))
                    continue;
                if (!accepts(*to, {{run.front(), 0}}, onCard))
                    continue;
                const std::int32_t toIndex = pileIndex(m_table, to);
                if (run.front()->getId() == reached.movedCard && fromIndex == reached.movedTo &&
                    toIndex == reached.movedFrom)
                    continue;
                std::vector<Kartenstapel *> free = columns;
                free.erase(std::remove(free.begin(), free.end(), to), free.end());
                if (run.size() > runRoom(free.size(), cells.size()))
                    continue;
                emptyTried = emptyTried || !onCard;
                RunMove move{run.front(), from, to, {}};
                planRun(run, from, to, free, cells, move.steps);
                moves.push_back(std::move(move));
            }
        }
        return moves;
    }

    // Carries out the run's single moves, each as the table lists it, and
    // their texts; false when one is not listed or refused (the table may
    // then stand part way).
    bool playRun(const RunMove &move, std::vector<std::string> &texts)
    {
        for (const CardStep &step : move.steps) {
            if (!texts.empty()) {
                m_mouse.settle();
                m_mouse.log.clear();
                if (m_table.getGameStatus() != 0)
                    return false;
            }
            bool played = false;
            for (const MoveCandidate &action : listActions(m_table, step.from))
                if (action.isMove && action.card == step.card && action.targetPile == step.to &&
                    action.movedRun.size() <= 1) {
                    texts.push_back(candidateText(action));
                    played = carryOut(m_table, action);
                    break;
                }
            m_mouse.log.clear();
            if (!played)
                return false;
        }
        return true;
    }

    std::size_t keyOf(const Kartenmanager &table) const { return std::hash<std::string>{}(searchKey(table, m_groups)); }

    // Moving the same card onto one empty pile or onto another alike is the
    // same step: only the first is tried.
    bool repeatsAnEmptyTarget(const MoveCandidate &action, std::vector<std::pair<const Karte *, std::size_t>> &tried) const
    {
        if (!action.isMove || action.targetCard || !action.targetPile || action.targetPile->countCards() != 0)
            return false;
        const std::vector<Kartenstapel *> &piles = m_table.getPiles();
        const auto at = std::find(piles.begin(), piles.end(), action.targetPile);
        const std::size_t group = at == piles.end() ? piles.size() : m_groups[static_cast<std::size_t>(at - piles.begin())];
        const std::pair<const Karte *, std::size_t> entry(action.card, group);
        if (std::find(tried.begin(), tried.end(), entry) != tried.end())
            return true;
        tried.push_back(entry);
        return false;
    }

    // Whether the action lifts a card off the card it lies on as its pile
    // builds, where the two could move on as one, to put it anywhere but a
    // goal pile: whatever the card below could do then, the two could do
    // together, unless a goal pile takes the card below now. So such a move
    // only changes which of two like cards a card lies on.
    bool splitsAUnit(const MoveCandidate &action) const
    {
        if (!action.isMove || !action.card || !action.sourcePile || !action.targetPile ||
            action.sourcePile == action.targetPile || action.sourcePile->isGoal != 0 || action.targetPile->isGoal != 0)
            return false;
        const std::vector<Karte *> &below = action.card->getCardsBelow();
        if (below.empty() || below.front()->getPile() != action.sourcePile || !below.front()->isFaceUp())
            return false;
        Karte &lower = *below.front();
        const Kartenstapel &pile = *action.sourcePile;
        bool fullRun = false;
        if (!matchesRule(pile, lower, action.card, pile.acceptSuitRule, pile.acceptValueRule, fullRun, {}) ||
            !canPickUp(pile, lower))
            return false;
        for (const Kartenstapel *goal : m_table.getPiles())
            if (goal->isGoal != 0) {
                const std::vector<Karte *> cards = goal->getCards(true, true);
                if (accepts(*goal, {{&lower, 0}}, cards.empty() ? nullptr : cards.back()))
                    return false;
            }
        return true;
    }

    // Whether the action moves back the card the table `index` was reached
    // by, from where it went to where it came from: at best the table before,
    // which the search has seen already.
    bool takesBack(const MoveCandidate &action, std::int32_t index) const
    {
        const Reached &reached = m_reached[static_cast<std::size_t>(index)];
        return action.isMove && action.card && reached.movedCard >= 0 && action.card->getId() == reached.movedCard &&
               action.sourcePile != action.targetPile && pileIndex(m_table, action.sourcePile) == reached.movedTo &&
               pileIndex(m_table, action.targetPile) == reached.movedFrom;
    }

    std::int32_t reach(std::int32_t parent, std::vector<std::string> actions, std::int32_t depth, const Moved &moved)
    {
        Reached reached;
        reached.movedCard = moved.card;
        reached.movedFrom = moved.from;
        reached.movedTo = moved.to;
        reached.places = placesOf(m_table);
        reached.unkept = unkeptOf(m_table);
        reached.key = keyOf(m_table);
        reached.progress = progressOf(m_table, m_weights);
        reached.parent = parent;
        reached.depth = depth;
        reached.actions = std::move(actions);
        m_reached.push_back(std::move(reached));
        return static_cast<std::int32_t>(m_reached.size() - 1);
    }

    std::vector<std::string> actionsTo(std::int32_t index) const
    {
        std::vector<std::string> actions;
        for (std::int32_t at = index; at > 0; at = m_reached[static_cast<std::size_t>(at)].parent)
        {
            const std::vector<std::string> &led = m_reached[static_cast<std::size_t>(at)].actions;
            actions.insert(actions.end(), led.rbegin(), led.rend());
        }
        return std::vector<std::string>(actions.rbegin(), actions.rend());
    }

    // Makes the table the reached table `index` (a quick save of it).
    bool goTo(std::int32_t index)
    {
        if (index == m_current)
            return true;
        const Reached &reached = m_reached[static_cast<std::size_t>(index)];
        ++m_result.loads;
        loadPlaces(m_table, reached.places);
        putBack(m_table, reached.unkept);
        m_mouse.settle();
        m_mouse.log.clear();
        m_current = index;
        if (keyOf(m_table) != reached.key || m_table.getGameStatus() != 0) {
            m_result.failure = "a table of the search could not be loaded again after " +
                               (reached.actions.empty() ? std::string("the deal") : reached.actions.back());
            return false;
        }
        return true;
    }

    // After one action from the reached table `index` (whose undo history
    // stood at `history`): back there with the table's undo, or, where the
    // table refuses it, with the quick save.
    bool backTo(std::int32_t index, std::int32_t history)
    {
        const Reached &reached = m_reached[static_cast<std::size_t>(index)];
        const std::int32_t steps = history - m_table.getHistoryIndex();
        if (m_table.getGameStatus() == 0 && (steps == 0 || m_table.undo(steps, true, false) == steps)) {
            putBack(m_table, reached.unkept);
            m_mouse.settle();
            m_mouse.log.clear();
            if (keyOf(m_table) == reached.key)
                return true;
        }
        ++m_result.undoRefused;
        m_current = -1;
        return goTo(index);
    }

    Kartenmanager &m_table;
    TableMouse &m_mouse;
    const WinSearchLimits &m_limits;
    const std::function<bool()> &m_stop;
    WinSearchResult &m_result;
    std::vector<Reached> m_reached;
    std::unordered_set<std::size_t> m_seen;
    std::int64_t m_expansions = 0;
    std::int32_t m_current = -1;
    std::vector<std::size_t> m_groups;
    ProgressWeights m_weights;
    bool m_runMoves = false;
};

// A table exactly as it lies (every card's place and face, and the refill
// counters), hashed: tables with the same key play the same recorded
// actions alike.
std::size_t exactKeyOf(const Kartenmanager &table)
{
    std::vector<std::uint16_t> places = placesOf(table);
    for (const Kartenstapel *pile : table.getPiles())
        places.push_back(static_cast<std::uint16_t>(pile->restCount));
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char *>(places.data()), places.size() * sizeof(std::uint16_t)));
}

// Carries out the listed action with this text through the mouse; with
// `settle`, lets the table settle after it unless it won.
bool playText(Kartenmanager &table, TableMouse &mouse, const std::string &text, bool settle)
{
    MoveCandidate action;
    const bool played = findAction(table, text, action) && mouse.play(action);
    mouse.log.clear();
    if (played && settle && !isTableWon(table))
        mouse.settle();
    mouse.log.clear();
    return played;
}

// Shortening a won game: the tables along it by exact key, then from the
// deal on, at each table the action that reaches the table furthest along
// the game (a loop back to a table seen before is cut at once).
class Shortener {
public:
    Shortener(Kartenmanager &table, TableMouse &mouse, const std::function<void()> &deal,
              const std::function<bool()> &stop)
        : m_table(table), m_mouse(mouse), m_deal(deal), m_stop(stop)
    {
    }

    // The shorter game, or empty when the game does not play as recorded.
    std::vector<std::string> run(const std::vector<std::string> &actions)
    {
        const std::size_t count = actions.size();
        m_deal();
        m_last.clear();
        m_last[exactKeyOf(m_table)] = 0;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            if (!playText(m_table, m_mouse, actions[i], true) || m_table.getGameStatus() != 0)
                return {};
            m_last[exactKeyOf(m_table)] = i + 1;
        }
        std::vector<std::string> shorter;
        m_deal();
        std::size_t at = 0;
        while (shorter.size() < count) {
            const auto found = m_last.find(exactKeyOf(m_table));
            if (found == m_last.end() || found->second < at)
                return {};
            at = found->second;
            std::size_t best = at + 1;
            std::string bestText = actions[at];
            if (at + 1 < count && !tryShortcuts(count, best, bestText))
                return {};
            shorter.push_back(bestText);
            if (best >= count)
                return shorter;
            if (!playText(m_table, m_mouse, bestText, true))
                return {};
        }
        return {};
    }

private:
    // From the table as it stands, every action the table lists: the one
    // that reaches the table furthest along the game (or wins) in `best`.
    // False when the table cannot be brought back after a try, or `stop`.
    bool tryShortcuts(std::size_t count, std::size_t &best, std::string &bestText)
    {
        const std::vector<std::uint16_t> places = placesOf(m_table);
        const Unkept unkept = unkeptOf(m_table);
        const std::size_t key = exactKeyOf(m_table);
        std::int32_t history = m_table.getHistoryIndex();
        for (const MoveCandidate &action : listActions(m_table)) {
            if (m_stop && m_stop())
                return false;
            const std::string text = candidateText(action);
            if (text == bestText)
                continue;
            const bool played = carryOut(m_table, action);
            m_mouse.log.clear();
            std::size_t reached = 0;
            if (played && isTableWon(m_table)) {
                reached = count;
            } else if (played) {
                m_mouse.settle();
                m_mouse.log.clear();
                const auto found = m_last.find(exactKeyOf(m_table));
                if (m_table.getGameStatus() == 0 && found != m_last.end())
                    reached = found->second;
            }
            if (reached > best) {
                best = reached;
                bestText = text;
            }
            if (played && !back(places, unkept, key, history))
                return false;
            history = m_table.getHistoryIndex();
            if (best >= count)
                return true;
        }
        return true;
    }

    bool back(const std::vector<std::uint16_t> &places, const Unkept &unkept, std::size_t key, std::int32_t history)
    {
        const std::int32_t steps = history - m_table.getHistoryIndex();
        if (m_table.getGameStatus() != 0 || (steps != 0 && m_table.undo(steps, true, false) != steps)) {
            loadPlaces(m_table, places);
        }
        putBack(m_table, unkept);
        m_mouse.settle();
        m_mouse.log.clear();
        if (exactKeyOf(m_table) == key)
            return true;
        loadPlaces(m_table, places);
        putBack(m_table, unkept);
        m_mouse.settle();
        m_mouse.log.clear();
        return exactKeyOf(m_table) == key;
    }

    Kartenmanager &m_table;
    TableMouse &m_mouse;
    const std::function<void()> &m_deal;
    const std::function<bool()> &m_stop;
    std::unordered_map<std::size_t, std::size_t> m_last; // the last place along the game of each table
};

std::vector<std::string> actionsOfLines(const std::string &lines)
{
    std::vector<std::string> actions;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("play ", 0) == 0)
            actions.push_back(line.substr(5));
    return actions;
}

} // namespace

std::string playLines(const std::vector<std::string> &actions)
{
    std::string lines;
    for (const std::string &action : actions)
        lines += "play " + action + "\n";
    return lines;
}

WinSearchResult searchWin(Kartenmanager &table, TableMouse &mouse, const WinSearchLimits &limits,
                          const std::function<bool()> &stop)
{
    WinSearchResult result;
    Search search(table, mouse, limits, stop, result);
    if (!(limits.stageBeam > 0 ? search.runStaged() : search.run()))
        result.actions.clear();
    return result;
}

namespace {

// Whether the game replays from the deal to a win through the mouse, as a
// recorded game does; why not in `failure`.
bool replaysToAWin(Kartenmanager &table, TableMouse &mouse, const std::function<void()> &deal,
                   const std::vector<std::string> &actions, std::string &failure)
{
    deal();
    std::istringstream script(playLines(actions));
    std::string output, error;
    const bool replayed = runTableScript(script, table, mouse, output, error);
    mouse.settle();
    mouse.log.clear();
    if (!replayed)
        failure = "the replay stops: " + error;
    else if (table.getGameStatus() != 1)
        failure = "the replay ends without a win";
    else
        failure.clear();
    return failure.empty();
}

} // namespace

std::vector<std::string> shortenWin(Kartenmanager &table, TableMouse &mouse, const std::function<void()> &deal,
                                    const std::vector<std::string> &actions, const std::function<bool()> &stop)
{
    std::vector<std::string> shortest = actions;
    // Each pass may open shortcuts the one before could not see.
    for (int pass = 0; pass < 4 && !shortest.empty(); ++pass) {
        std::vector<std::string> shorter;
        {
            const QuickJudgement quick(table);
            shorter = Shortener(table, mouse, deal, stop).run(shortest);
        }
        std::string failure;
        if (shorter.empty() || shorter.size() >= shortest.size() ||
            !replaysToAWin(table, mouse, deal, shorter, failure))
            break;
        shortest = std::move(shorter);
    }
    return shortest;
}

WinSearchResult findWin(Kartenmanager &table, TableMouse &mouse, const std::function<void()> &deal,
                        const WinSearchLimits &limits, const std::function<bool()> &stop)
{
    WinSearchResult result;
    deal();
    const MousePlayResult greedy = playThroughMouse(table, mouse);
    mouse.log.clear();
    if (greedy.won) {
        result.byGreedy = true;
        result.actions = actionsOfLines(greedy.moves);
    } else {
        deal();
        result = searchWin(table, mouse, limits, stop);
        if (result.actions.empty())
            return result;
    }
    result.foundActions = static_cast<std::int64_t>(result.actions.size());
    // The game counts once it replays from the deal to a win; a shorter one
    // replaces it only when it does too.
    if (!replaysToAWin(table, mouse, deal, result.actions, result.failure)) {
        result.won = false;
        return result;
    }
    if (limits.shorten)
        result.actions = shortenWin(table, mouse, deal, result.actions, stop);
    result.won = replaysToAWin(table, mouse, deal, result.actions, result.failure);
    return result;
}

} // namespace Solitaire
