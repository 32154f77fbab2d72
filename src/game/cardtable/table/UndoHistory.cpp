// The table's undo history: the snapshot of the whole table and the undo
// and redo steps with their cost.
//
// Cards bought during a game (jokers, wildcards) have histories that begin
// later than the table's. Each card is therefore stepped to the snapshot that
// matches the table's new index (its history ends with the table's), not by
// the table's step count, so a card that leaves with an undo and comes back
// with a redo takes the state it had at that point.
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/StatistikManager.h"

#include <algorithm>
#include <cstdlib>

namespace Solitaire {

namespace {

// Steps `object` to the snapshot matching the table's index `tableIndex`
// in a table history of `tableSize` snapshots; gives the steps made.
std::int32_t stepInLine(UndoObjekt &object, std::int32_t tableIndex, std::size_t tableSize)
{
    const std::int64_t size = static_cast<std::int64_t>(object.getHistorySize());
    if (size == 0)
        return 0;
    const std::int64_t birth = static_cast<std::int64_t>(tableSize) - size;
    const std::int64_t target = std::clamp<std::int64_t>(tableIndex - birth, 0, size - 1);
    const std::int64_t delta = target - object.getHistoryIndex();
    return object.stepHistory(static_cast<std::int32_t>(delta));
}

void layoutPiles(const std::vector<Kartenstapel *> &piles, float speed)
{
    for (Kartenstapel *pile : piles)
        pile->layout(speed, {});
}

} // namespace

void Kartenmanager::forgetCardsOffTable()
{
    auto offTable = [this](const KartenObjekt *object) {
        const auto *card = dynamic_cast<const Karte *>(object);
        return card && std::find(cards.begin(), cards.end(), card) == cards.end();
    };
    const auto &held = m_pointer.heldRun;
    if (offTable(m_pointer.heldCard) ||
        std::any_of(held.begin(), held.end(), [&](const auto &e) { return offTable(e.first); }))
        endDrag();
    for (Karte **card : {&m_pointer.hoveredCard, &m_pointer.dropMarkCard, &m_pointer.dropFoundCard, &m_pointer.lastPressedCard})
        if (offTable(*card))
            *card = nullptr;
    if (offTable(m_pointer.tooltipObject))
        clearTooltip();
}

void Kartenmanager::saveState()
{
    scheduleResolve();
    frameUpdate(0.0f, 0.0f);
    checkSpecialPile(true);
    UndoObjekt::saveState();
    appendSnapshot(new KartenmanagerUndoData(*this));
    for (Karte *card : cards)
        card->saveState();
    for (Kartenstapel *pile : piles)
        pile->saveState();
}

std::int32_t Kartenmanager::undo(std::int32_t n, bool free, bool charge)
{
    if (m_game.status != 0 || history.empty())
        return 0;
    const std::int64_t count = static_cast<std::int64_t>(history.size());
    const std::int64_t target = std::clamp<std::int64_t>(static_cast<std::int64_t>(historyIndex) + n, 0, count - 1);
    const float penalty = gameStyle ? gameStyle->undoPenalty : -100.0f;
    if (!free) {
        const float cost = static_cast<float>(target - historyIndex) * penalty;
        if (cost > getScore())
            return 0;
    }

    const std::int32_t r = stepHistory(n);
    forgetCardsOffTable();
    std::int32_t steps = 0;
    for (Karte *card : cards)
        steps = std::max(steps, std::abs(stepInLine(*card, historyIndex, history.size())));
    for (Kartenstapel *pile : piles)
        steps = std::max(steps, std::abs(stepInLine(*pile, historyIndex, history.size())));

    const Style *style = StyleManager::getInstance().getStyle();
    layoutPiles(piles, style ? style->anordnenSpeedUndo : 2.0f);

    if (!free || charge) {
        StatistikManager::getInstance().addUndos(static_cast<std::uint32_t>(steps));
        if (r < 0) {
            if (gameStyle && gameStyle->autoMultiplier)
                gameStyle->resetMultiplier();
            const float points = static_cast<float>(-r) * penalty;
            if (points != 0.0f)
                chargePenalty(points);
        }
    }
    resolveMove(false);
    scheduleResolve();
    if (!free && gameStyle)
        gameStyle->resetMultiplier();
    checkSpecialPile(true);
    return r;
}

} // namespace Solitaire
