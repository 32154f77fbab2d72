// The table's pick of a press and of a drop: the render lists a pick
// searches, topmost first.
#include "game/cardtable/input/TableInput.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/RenderList.h"

#include <algorithm>

namespace Solitaire {

namespace {

// Compares card pointers, the first of each run entry, so only the very same card object counts as
// held.
bool inRun(const TableInput::Run &run, const Karte *card)
{
    return std::any_of(run.begin(), run.end(), [card](const auto &entry) { return entry.first == card; });
}

// Stamps of the pick lists: negative, so they never meet a draw pass's tick
// count and every pick computes fresh sort keys.
std::int32_t nextPickStamp()
{
    // The first call returns -2. After -0x7FFFFFFF the count starts over at -2, so it never
    // overflows and never reaches zero or above.
    static std::int32_t stamp = -1;
    stamp = stamp <= -0x7FFFFFFF ? -2 : stamp - 1;
    return stamp;
}

// Queues every object for a pick list.
template <class Objects>
void queueAll(RenderList &list, const Objects &objects)
{
    // Counts what the list already holds, because pickDropTarget queues the cards and then the
    // piles into one list.
    list.reserve(list.getItems().size() + objects.size());
    for (auto *object : objects)
        object->addToRenderList(list);
}

} // namespace

// Becomes the input's current list holder and remembers the one before it, so these objects nest
// and must end in reverse order of creation. The input has to outlive them, since the destructor
// writes to it.
TableInput::SamePicks::SamePicks(const TableInput &input)
    : m_input(input), m_outer(input.m_samePicks), m_cards(nextPickStamp()), m_piles(nextPickStamp())
{
    queueAll(m_cards, input.m_table.getCards());
    m_cards.sort();
    queueAll(m_piles, input.m_table.getPiles());
    m_piles.sort();
    m_camera = input.m_table.getCamera();
    m_hulls.reserve(m_cards.getItems().size());
    // Runs after the sort, so that a hull and its card share one index; mayHit relies on that.
    for (const RenderItem &item : m_cards.getItems())
        m_hulls.push_back(static_cast<const Karte *>(item.object)->getScreenRect(m_camera, true).hull());
    input.m_samePicks = this;
}

bool TableInput::SamePicks::mayHit(std::size_t place, const PickQuery &query) const
{
    // The hulls are screen rectangles under m_camera and say nothing about a rectangle query or
    // another camera, so such queries go on to the full hit test.
    if (!query.pointMode || query.camera != m_camera)
        return true;
    // A margin keeps a point on the edge of a turned card that rounding
    // puts just outside the hull.
    constexpr float kMargin = 1.0f;
    const ScreenRect &hull = m_hulls[place];
    const D3DXVECTOR2 point = query.point();
    return point.x >= hull.left - kMargin && point.x <= hull.right + kMargin && point.y >= hull.top - kMargin &&
           point.y <= hull.bottom + kMargin;
}

TableInput::SamePicks::~SamePicks() { m_input.m_samePicks = m_outer; }

PickQuery TableInput::queryAt(const D3DXVECTOR2 &point) const
{
    return PickQuery::atPoint(m_table.getCamera(), point);
}

// Cards are searched before piles, so a card that is hit wins over every pile. Both lists are
// walked from the back, where sorting leaves the topmost object, and the first hit ends the
// search.
std::int32_t TableInput::pick(const PickQuery &query, const Run &excluded, Karte *&card, Kartenstapel *&pile) const
{
    card = nullptr;
    pile = nullptr;
    RenderList cardList(nextPickStamp());
    if (!m_samePicks) {
        queueAll(cardList, m_table.getCards());
        cardList.sort();
    }
    const std::vector<RenderItem> &cardItems = m_samePicks ? m_samePicks->m_cards.getItems() : cardList.getItems();
    for (auto it = cardItems.rbegin(); it != cardItems.rend(); ++it) {
        // Turns the reverse iterator into a forward index for m_hulls: with five cards the first
        // step gives 5 - 1 = 4, the last place.
        if (m_samePicks && !m_samePicks->mayHit(static_cast<std::size_t>(cardItems.rend() - it) - 1, query))
            continue;
        auto *hit = static_cast<Karte *>(it->object);
        // A star card once found flies off the table and takes no clicks.
        if ((hit->isExtraCard() && !hit->getPile()) || hit->hitTest(query) == 0.0f || inRun(excluded, hit))
            continue;
        card = hit;
        pile = hit->getPile();
        return pile ? 3 : 1;
    }
    RenderList pileList(nextPickStamp());
    if (!m_samePicks) {
        queueAll(pileList, m_table.getPiles());
        pileList.sort();
    }
    const std::vector<RenderItem> &pileItems = m_samePicks ? m_samePicks->m_piles.getItems() : pileList.getItems();
    for (auto it = pileItems.rbegin(); it != pileItems.rend(); ++it) {
        auto *hit = static_cast<Kartenstapel *>(it->object);
        if (hit->hitTest(query) != 0.0f) {
            pile = hit;
            return 2;
        }
    }
    return 0;
}

std::int32_t TableInput::pickDropTarget(const PickQuery &query, const Run &held, Karte *&card,
                                         Kartenstapel *&pile) const
{
    // A hit under the pointer settles the target, however much the held cards overlap something
    // else.
    const std::int32_t found = pick(query, held, card, pile);
    if (found != 0 || held.empty())
        return found;
    // Nothing under the pointer: what the held cards overlap most.
    std::vector<ScreenRect> heldRects;
    for (const auto &entry : held)
        heldRects.push_back(entry.first->getScreenRect(query.camera, true).hull());
    // Cards and piles share one freshly sorted list here, even while a SamePicks lives, so their
    // draw order is compared directly.
    RenderList list(nextPickStamp());
    queueAll(list, m_table.getCards());
    queueAll(list, m_table.getPiles());
    list.sort();
    float best = 0.0f;
    Karte *bestCard = nullptr;
    Kartenstapel *bestPile = nullptr;
    const std::vector<RenderItem> &items = list.getItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto *asCard = dynamic_cast<Karte *>(it->object);
        auto *asPile = asCard ? nullptr : dynamic_cast<Kartenstapel *>(it->object);
        if ((asCard && inRun(held, asCard)) || (!asCard && !asPile))
            continue;
        // Each held card is scored on its own and the scores are not added up: a target scoring
        // 0.3 and 0.4 with two held cards loses to one scoring 0.5 with a single card.
        for (const ScreenRect &rect : heldRects) {
            const PickQuery overlap = PickQuery::ofRect(query.camera, rect.left, rect.right, rect.top, rect.bottom);
            const float score = asCard ? asCard->hitTest(overlap) : asPile->hitTest(overlap);
            // The strict comparison keeps the topmost of equal scores, as it is met first, and
            // with best starting at 0 an object without overlap is never chosen.
            if (score > best) {
                best = score;
                bestCard = asCard;
                bestPile = asCard ? asCard->getPile() : asPile;
            }
        }
    }
    card = bestCard;
    pile = bestPile;
    if (bestCard)
        return bestPile ? 3 : 1;
    return bestPile ? 2 : 0;
}

} // namespace Solitaire
