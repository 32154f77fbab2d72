// Where every card of a pile goes: slot anchors, card offsets (straight
// steps per face state or along a spline), fill compression, jitter, and the
// extent of a pile.
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"

#include "engine/core/spline/Spline.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

constexpr float kPi = 3.14159265358979f;

// Floats, because the tallies are multiplied directly into offsets and spline weights. A place
// adds to one tally at most.
struct FaceCounts {
    float visible = 0, hidden = 0, selected = 0;
};

// Counts place i: a missing card as face down, an extra card as nothing
// when extra cards are hidden.
void countPlace(FaceCounts &counts, const std::vector<Karte *> &cards, std::size_t i, bool hideExtra)
{
    // Reached when a spline slot counts up to maxCards: with maxCards 5 and two cards, four places
    // are counted, the two empty ones as face down.
    if (i >= cards.size()) {
        counts.hidden += 1;
        return;
    }
    const Karte *card = cards[i];
    if (hideExtra && card->isExtraCard())
        return;
    // The mark outranks the face, so a marked card takes the selected step whether it lies face up
    // or face down.
    if (card->getMark() != 0)
        counts.selected += 1;
    else if (card->isFaceUp())
        counts.visible += 1;
    else
        counts.hidden += 1;
}

// Marked, face-up and face-down cards among the first `places` cards.
FaceCounts countPlaces(const std::vector<Karte *> &cards, std::int32_t places, bool hideExtra)
{
    FaceCounts counts;
    // Signed on purpose: an empty slot asks for count - 1 = -1 places, which runs no pass and
    // leaves all tallies zero.
    for (std::int32_t i = 0; i < places; ++i)
        countPlace(counts, cards, static_cast<std::size_t>(i), hideExtra);
    return counts;
}

bool hidesExtraCards(const Kartenstapel::Anordnung &slot)
{
    const Style *style = slot.pile ? slot.pile->getStyle() : nullptr;
    return style && style->hideExtraCards;
}

// The offset of a card with `before` counting the places before it; `all`
// counts the places of the whole slot but its last (used along a spline).
D3DXVECTOR3 offsetAfter(const Kartenstapel::Anordnung &slot, FaceCounts before, const FaceCounts &all);

bool containsSlot(const std::vector<const Kartenstapel::Anordnung *> &visited, const Kartenstapel::Anordnung *slot)
{
    return std::find(visited.begin(), visited.end(), slot) != visited.end();
}

void widen(TableBounds &bounds, const TableBounds &other)
{
    bounds.left = std::min(bounds.left, other.left);
    bounds.top = std::min(bounds.top, other.top);
    bounds.right = std::max(bounds.right, other.right);
    bounds.bottom = std::max(bounds.bottom, other.bottom);
}

// The angle of a direction in degrees, 0 to the right, 90 down the y axis.
float directionAngle(float x, float y)
{
    // Handled apart to keep the division below away from zero; a zero vector also ends here and
    // gives 90.
    if (x == 0.0f)
        return y < 0.0f ? 270.0f : 90.0f;
    // atan covers only the right half, so directions to the left are turned by 180: (-1, 1) gives
    // -45 + 180 = 135. Up and to the right stays negative: (1, -1) gives -45.
    const float angle = std::atan(y / x) * 180.0f / kPi;
    return x < 0.0f ? angle + 180.0f : angle;
}

} // namespace

// ---- slot ----

D3DXVECTOR3 Kartenstapel::Anordnung::cardOffset(std::int32_t place, std::int32_t count) const
{
    const bool hideExtra = hidesExtraCards(*this);
    // Counts from the bottom on every call; layoutCards keeps a running tally instead. The count
    // argument matters only along a spline.
    const FaceCounts before = countPlaces(cards, place, hideExtra);
    return offsetAfter(*this, before, spline ? countPlaces(cards, count - 1, hideExtra) : FaceCounts());
}

namespace {

D3DXVECTOR3 offsetAfter(const Kartenstapel::Anordnung &slot, FaceCounts c, const FaceCounts &all)
{
    const D3DXVECTOR2 slotScale = slot.pile ? slot.pile->slotScale : D3DXVECTOR2(1, 1);
    if (!slot.spline) {
        // Only a ratio above 1 compresses: 30 cards with maxFillCards 20 give 1.5, so steps shrink
        // to two thirds. The 0 that layout sets for no limit leaves them whole. Steps after marked
        // cards are never compressed.
        const float compress = slot.fillRatio > 1.0f ? 1.0f / slot.fillRatio : 1.0f;
        const D3DXVECTOR3 &v = slot.deltaVisible, &h = slot.deltaHidden, &m = slot.deltaSelected;
        const float x = c.visible * v.x * slotScale.x * compress + c.hidden * h.x * slotScale.x * compress +
                        c.selected * m.x * slotScale.x;
        const float y = c.visible * v.y * slotScale.y * compress + c.hidden * h.y * slotScale.y * compress +
                        c.selected * m.y * slotScale.y;
        // The turn adds up card by card, untouched by slot scale and compression.
        const float r = c.visible * v.z + c.hidden * h.z + c.selected * m.z;
        return D3DXVECTOR3(x, y, r);
    }
    // Shifts every card one face-up weight along, so the first one no longer sits on the spline's
    // start.
    if (!slot.splineStartAtZero)
        c.visible += 1;
    const float r = c.hidden * slot.weightHidden + c.visible * slot.weightVisible + c.selected * slot.weightSelected;
    // Each end left free adds one face-up weight to the total. Three face-up cards of weight 1
    // have all.visible 2: with both flags set they lie at 0, 1/2 and 1, with both clear at 1/4,
    // 2/4 and 3/4.
    const float extra = (slot.splineStartAtZero ? 0.0f : 1.0f) + (slot.splineEndAtEnd ? 0.0f : 1.0f);
    const float t =
        all.hidden * slot.weightHidden + (all.visible + extra) * slot.weightVisible + all.selected * slot.weightSelected;
    // The total is zero for a single card when both flags are set; it then lies at the start.
    float d = t != 0.0f ? r / t : 0.0f;
    // A power of 2 turns 0.5 into 0.25, drawing the cards towards the start, while 0 and 1 stay
    // where they are.
    if (slot.splinePower != 1.0f)
        d = std::pow(d, slot.splinePower);
    const float length = slot.spline->getLength();
    const Vel3D::SplineControlPoint point = slot.spline->getPoint(slot.spline->getParamAtDistance(d * length));
    float angle = point.position.z;
    // Otherwise the angle is the z value of the spline point. A direction of zero length falls
    // back to 90, as in directionAngle.
    if (slot.useSplineDirection) {
        const float len = std::sqrt(point.direction.x * point.direction.x + point.direction.y * point.direction.y);
        angle = len > 0.0f ? directionAngle(point.direction.x / len, point.direction.y / len) : 90.0f;
    }
    return D3DXVECTOR3(slotScale.x * point.position.x, slotScale.y * point.position.y,
                       slot.splineRotationFactor * angle + slot.splineRotationOffset);
}

} // namespace

D3DXVECTOR2 Kartenstapel::Anordnung::anchor() const
{
    std::vector<const Anordnung *> visited;
    return anchorFrom(visited);
}

// Calls endPointFrom on the preceding slots, which calls back here for their own anchors, so the
// walk climbs the chain until a slot without predecessors returns the pile's position.
D3DXVECTOR2 Kartenstapel::Anordnung::anchorFrom(std::vector<const Anordnung *> &visited) const
{
    const D3DXVECTOR2 origin = pile ? pile->position : D3DXVECTOR2(0, 0);
    if (previous.empty() || containsSlot(visited, this))
        return origin; // a loop of NEXT links ends at the pile's position
    // Holds only the slots on the current path, as the pop below shows. Two predecessors that
    // share an earlier slot can therefore both resolve it; only a real loop is cut off.
    visited.push_back(this);
    float minX = 0, maxX = 0, sumX = 0, minY = 0, maxY = 0, sumY = 0;
    for (std::size_t i = 0; i < previous.size(); ++i) {
        const D3DXVECTOR2 end = previous[i]->endPointFrom(visited);
        minX = i == 0 ? end.x : std::min(minX, end.x);
        maxX = i == 0 ? end.x : std::max(maxX, end.x);
        minY = i == 0 ? end.y : std::min(minY, end.y);
        maxY = i == 0 ? end.y : std::max(maxY, end.y);
        sumX += end.x;
        sumY += end.y;
    }
    visited.pop_back();
    const float n = static_cast<float>(previous.size());
    // Each axis is chosen by itself, so x and y may come from different predecessors. The default
    // blends between the extremes: 100 and 300 with ratio 0.25 give 150.
    auto pick = [n](std::int32_t mode, float lo, float hi, float sum, float ratio) {
        switch (mode) {
        case CENTER_MIN:
            return lo;
        case CENTER_MEDIAN:
            return sum / n;
        case CENTER_MAX:
            return hi;
        default:
            return lo + (hi - lo) * ratio;
        }
    };
    return D3DXVECTOR2(pick(centerModeX, minX, maxX, sumX, centerRatioX),
                       pick(centerModeY, minY, maxY, sumY, centerRatioY));
}

D3DXVECTOR2 Kartenstapel::Anordnung::endPoint() const
{
    std::vector<const Anordnung *> visited;
    return endPointFrom(visited);
}

D3DXVECTOR2 Kartenstapel::Anordnung::endPointFrom(std::vector<const Anordnung *> &visited) const
{
    const D3DXVECTOR2 slotScale = pile ? pile->slotScale : D3DXVECTOR2(1, 1);
    const D3DXVECTOR2 cardSize = pile ? pile->cardSize : D3DXVECTOR2(0, 0);
    const auto n = static_cast<std::int32_t>(cards.size());
    // The offset behind the last card, where one more would lie. On an empty slot without a spline
    // it is zero, so followers start from the slot's own position.
    const D3DXVECTOR3 o = cardOffset(n, n);
    const D3DXVECTOR2 a = anchorFrom(visited);
    // Position and offset are in card sizes and are scaled here; the anchor is already in table
    // units and is only added.
    return D3DXVECTOR2((slotScale.x * position.x + o.x) * cardSize.x + a.x,
                       (slotScale.y * position.y + o.y) * cardSize.y + a.y);
}

void Kartenstapel::Anordnung::layoutCards(float speed, const std::vector<Karte *> &excluded)
{
    if (!pile)
        return;
    const D3DXVECTOR2 a = anchor();
    const D3DXVECTOR2 p(pile->slotScale.x * position.x, pile->slotScale.y * position.y);
    const D3DXVECTOR2 size = pile->cardSize;
    // With a limit, the spline is shared out over all permitted places, so cards already lying
    // there don't move along it merely because another arrives.
    const std::int32_t n = maxCards == -1 ? static_cast<std::int32_t>(cards.size()) : maxCards;
    // Jitter grows with the face-up step: a jitterScale of 4 and a step of 0.2 give 0.8 card sizes
    // per unit of jitter. Without a face-up step on either axis the cards lie exact.
    const float amplitude = std::max(pile->jitterScale.x * deltaVisible.x, pile->jitterScale.y * deltaVisible.y);
    // The places before each card are counted on the way, once.
    const bool hideExtra = hidesExtraCards(*this);
    const FaceCounts all = spline ? countPlaces(cards, n - 1, hideExtra) : FaceCounts();
    FaceCounts before;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        Karte *card = cards[i];
        // Copied before the card itself is counted, since its offset depends only on those below.
        // Excluded cards are counted too, so the others keep the gaps for them.
        const FaceCounts placesBefore = before;
        countPlace(before, cards, i, hideExtra);
        if (std::find(excluded.begin(), excluded.end(), card) != excluded.end())
            continue;
        // The jitter lists may be shorter than the card list; cards beyond their end get none.
        const D3DXVECTOR2 jitter = i < jitterOffsets.size() ? jitterOffsets[i] * amplitude : D3DXVECTOR2(0, 0);
        const float jitterTurn = i < jitterRotations.size() ? jitterRotations[i] : 0.0f;
        const D3DXVECTOR3 o = offsetAfter(*this, placesBefore, all);
        // The same sum as in endPointFrom with jitter added; the two must stay in step, or
        // following slots lose their place behind the last card.
        const D3DXVECTOR2 target((jitter.x + o.x) * size.x + a.x + size.x * p.x,
                                 (jitter.y + o.y) * size.y + a.y + size.y * p.y);
        card->moveTo(target, speed, 0.0f);
        card->rotateTo(jitterTurn * pile->jitterRotation + o.z + rotation, speed, 0.0f, false);
    }
}

// ---- pile ----

void Kartenstapel::layout(float speed, const std::vector<Karte *> &excluded)
{
    // Counted over the whole pile, so all its slots are compressed by the same ratio.
    const float count = static_cast<float>(countCards());
    // MAX_ANZ_FILL_KARTEN is taken unsigned (-1 compresses practically
    // nothing); 0 means no compression rather than a division by zero.
    const auto fill = static_cast<std::uint32_t>(maxFillCards);
    // All ratios must be set before any slot is laid out: a slot's anchor reads the end points of
    // its predecessors, which depend on their fillRatio, and those may stand later in the list.
    for (Anordnung *slot : slots)
        slot->fillRatio = fill == 0 ? 0.0f : count / static_cast<float>(fill);
    for (Anordnung *slot : slots)
        slot->layoutCards(speed, excluded);
}

TableBounds Kartenstapel::extent(bool drawn)
{
    // Starting from the pile's own rectangle gives an empty pile an extent too.
    TableBounds bounds = getBounds();
    for (Karte *card : getCards(true, true)) {
        TableBounds own;
        if (drawn) {
            own = card->getBounds();
        } else {
            const D3DXVECTOR2 centre = card->getPosition(false);
            const Kartenset *set = card->getKartenset();
            // Half the card size at its settled scale; rotation is not considered here. A card
            // without a set shrinks to its centre point, which still widens the extent.
            const D3DXVECTOR2 half = (set ? set->cardSize : D3DXVECTOR2(0, 0)) * (card->getScale(false) * 0.5f);
            own.left = centre.x - half.x;
            own.right = centre.x + half.x;
            own.top = centre.y - half.y;
            own.bottom = centre.y + half.y;
        }
        widen(bounds, own);
    }
    return bounds;
}

void Kartenstapel::setPosition(float x, float y)
{
    // Taken before the call below replaces the position, or the cards would have no distance to
    // shift by.
    const D3DXVECTOR2 delta = D3DXVECTOR2(x, y) - position;
    setPosition(D3DXVECTOR2(x, y));
    if (delta.x == 0.0f && delta.y == 0.0f)
        return;
    for (Karte *card : getCards(true, true))
        card->shiftBy(delta);
}

void Kartenstapel::setScale(float value)
{
    if (value == scale)
        return;
    scale = value;
    for (Karte *card : getCards(true, true))
        card->setScale(value, 0.0f, 0.0f);
}

} // namespace Solitaire
