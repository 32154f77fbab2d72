// What the pointer shows while it rests on the table: the drop marks and the
// tooltip of the pile under held cards, or the hover mark and tooltip of the
// card under a free pointer. Runs from the per-frame update at most every
// kHoverIntervalMs, and not within that time after a press or release.
#include "game/cardtable/definition/TableTexts.h"
#include "game/cardtable/input/TableInput.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/Descriptions.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/base/TickSource.h"

#include <algorithm>

namespace Solitaire {

namespace {

// The values rise with importance because markForCard picks the strongest mark with max; a new
// move mark has to fit into that order.
constexpr std::int32_t kMarkNone = 0, kMarkMovable = 2, kMarkAccept = 4, kMarkRefuse = 8, kMarkHasMove = 16,
                       kMarkHasGoalMove = 32, kMarkNotMovable = 256;
constexpr float kMarkForever = -10.0f;

float layoutSpeed()
{
    const Style *style = StyleManager::getInstance().getStyle();
    return style ? style->anordnenSpeed : 1.0f;
}

// The last argument of describe is taken from a variable, which is local here, so nothing carries
// over between two descriptions.
std::wstring describeFully(KartenObjekt &object)
{
    std::wstring text;
    bool third = true;
    describe(object, text, true, true, third);
    return text;
}

} // namespace

// Starts at kMarkMovable and only ever rises, so the order of the candidates does not matter: one
// move to an ordinary pile gives 16, and a further one to a goal pile gives 32.
std::int32_t TableInput::markForCard(const Karte &card) const
{
    std::int32_t kind = kMarkMovable;
    for (const MoveCandidate &candidate : m_table.getCandidates()) {
        if (candidate.card != &card || !candidate.isMove)
            continue;
        kind = std::max(kind, kMarkHasMove);
        if (candidate.targetPile && candidate.targetPile->isGoal != 0)
            kind = std::max(kind, kMarkHasGoalMove);
    }
    return kind;
}

bool TableInput::isHoveringDynamicPileCard() const
{
    const TablePointer &pointer = m_table.pointerState();
    // A held card rules hovering out, so this and isHoldingDynamicPileCard are not true at the
    // same time.
    if (!pointer.hoveredCard || pointer.heldCard || !pointer.hoveredCard->getPile())
        return false;
    return m_table.isPosed(*pointer.hoveredCard->getPile());
}

bool TableInput::isHoldingDynamicPileCard() const
{
    const TablePointer &pointer = m_table.pointerState();
    return pointer.heldCard && pointer.dragSource && m_table.isPosed(*pointer.dragSource);
}

// Emits only when the object changes or its description has changed, which keeps a resting pointer
// from sending the same tooltip at each hover step.
void TableInput::showTooltipOf(KartenObjekt &object, const std::wstring &suffix)
{
    TablePointer &pointer = m_table.pointerState();
    if (&object == pointer.tooltipObject && !object.isDescriptionChanged())
        return;
    pointer.tooltipObject = &object;
    m_table.signalTooltip.emit(describeFully(object) + suffix, true);
}

void TableInput::hoverFeedback(const D3DXVECTOR2 &point)
{
    if (m_table.getGameStatus() != 0)
        return;
    const std::uint32_t at = platform::getTickCount();
    // The unsigned difference stays right when the tick count wraps: 5 minus 0xFFFFFFFB gives 10.
    if (at - lastTableInputTick < kHoverIntervalMs)
        return;
    // Presses and releases write the same tick, which is how they hold the hover feedback back for
    // one interval.
    lastTableInputTick = at;
    if (m_table.pointerState().heldCard)
        hoverWithHeldCards(point);
    else
        hoverWithFreePointer(point);
}

void TableInput::hoverWithHeldCards(const D3DXVECTOR2 &point)
{
    TablePointer &pointer = m_table.pointerState();
    Karte *card = nullptr;
    Kartenstapel *pile = nullptr;
    pickDropTarget(queryAt(point), pointer.heldRun, card, pile);
    if (!pile) {
        m_table.clearTooltip();
        m_table.clearDropMarks();
        pointer.dropFoundCard = nullptr;
        return;
    }
    const bool takes = accepts(*pile, pointer.heldRun, card);
    // Over a card of the pile the run came from, no accept or refuse text is shown.
    if (card && card->getPile() == pointer.heldCard->getPile()) {
        m_table.clearTooltip();
    } else {
        const bool single = pointer.heldRun.size() == 1;
        const wchar_t *id = takes ? (single ? L"WIRD_AKZEPTIERT_KARTE" : L"WIRD_AKZEPTIERT_STAPEL")
                                  : (single ? L"WIRD_NICHTAKZEPTIERT_KARTE" : L"WIRD_NICHTAKZEPTIERT_STAPEL");
        showTooltipOf(card ? static_cast<KartenObjekt &>(*card) : *pile, tableText(id));
    }
    // Marks are touched only when the pile or the card under the pointer changes; the tooltip
    // above has its own test for repeats.
    if (pile == pointer.dropMarkPile && card == pointer.dropFoundCard)
        return;
    m_table.clearDropMarks();
    pointer.dropMarkPile = pile;
    pointer.dropFoundCard = card;
    Karte *marked = card;
    // Over a pile without a hit card, its first open card carries the mark. An empty pile, or the
    // source pile, is marked itself.
    if (!marked && pile != pointer.dragSource) {
        const std::vector<Karte *> open = pile->getTopCards();
        marked = open.empty() ? nullptr : open.front();
    }
    pointer.dropMarkCard = marked;
    // The source pile counts as accepting whatever the rules say, since dropping the cards there
    // just returns them; dropHeld reports no error for it either.
    const std::int32_t kind = takes || pile == pointer.dragSource ? kMarkAccept : kMarkRefuse;
    if (marked)
        marked->setMark(kind, kMarkForever);
    else
        pile->setMark(kind, kMarkForever);
}

void TableInput::hoverWithFreePointer(const D3DXVECTOR2 &point)
{
    TablePointer &pointer = m_table.pointerState();
    Karte *card = nullptr;
    Kartenstapel *pile = nullptr;
    m_table.clearDropMarks();
    pointer.dropFoundCard = nullptr;
    pickDropTarget(queryAt(point), {}, card, pile);
    // Only a face-up card becomes the hovered card. A face-down one ends the hover, but still gets
    // its tooltip further down.
    if (card && card->isFaceUp()) {
        if (card != pointer.hoveredCard) {
            const Kartenstapel *own = card->getPile();
            // The mark is worked out once, when the pointer enters the card, and not again while
            // it rests there.
            card->setMark(own && canPickUp(*own, *card) ? markForCard(*card) : kMarkNotMovable, kMarkForever);
            if (pointer.hoveredCard) {
                // Both cards are laid out again, the old one after losing its mark and the new one
                // after gaining it, before hoveredCard moves on; the old card is out of reach
                // afterwards.
                pointer.hoveredCard->setMark(kMarkNone, kMarkForever);
                pointer.hoveredCard->relayout(layoutSpeed());
            }
            card->relayout(layoutSpeed());
            pointer.hoveredCard = card;
        }
    } else if (pointer.hoveredCard) {
        pointer.hoveredCard->setMark(kMarkNone, kMarkForever);
        pointer.hoveredCard->relayout(layoutSpeed());
        pointer.hoveredCard = nullptr;
    }
    if (card)
        showTooltipOf(*card, std::wstring());
    else if (pile)
        showTooltipOf(*pile, std::wstring());
    else
        m_table.clearTooltip();
}

} // namespace Solitaire
