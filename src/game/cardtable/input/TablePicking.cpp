// What lies under the pointer: card and pile rectangles in screen units,
// their hit tests, the render lists a pick searches, and the table's pick
// of a press and of a drop.
#include "engine/graphics/textures/Texture2D.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/table/RenderList.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/SolitaireCamera.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

// Maps a table rectangle (centre, half extents before zoom) to the screen.
ScreenRect mapped(const SolitaireCamera *camera, D3DXVECTOR2 centre, D3DXVECTOR2 half)
{
    if (camera) {
        centre = camera->tableToScreen(centre);
        half *= camera->getZoom();
    }
    ScreenRect rect;
    rect.left = centre.x - half.x;
    rect.right = centre.x + half.x;
    rect.top = centre.y - half.y;
    rect.bottom = centre.y + half.y;
    return rect;
}

// The size fitted to the ratio (width / height) of the picture drawn in it;
// without a picture the size stays.
D3DXVECTOR2 fitted(D3DXVECTOR2 size, const Kartenset *set, int slot)
{
    if (!set || !set->getSlotTexture(slot) || size.y == 0.0f)
        return size;
    const float ratio = set->getSlotRatio(slot);
    if (ratio < size.x / size.y)
        size.x = size.y * ratio;
    else if (ratio > size.x / size.y && ratio > 0.0f)
        size.y = size.x / ratio;
    return size;
}

float hitScore(const ScreenRect &rect, const PickQuery &query)
{
    if (query.pointMode)
        return rect.contains(query.point()) ? 1.0f : 0.0f;
    return rect.hull().overlapScore(query.left, query.right, query.top, query.bottom);
}

bool inRun(const Kartenmanager::Run &run, const Karte *card)
{
    return std::any_of(run.begin(), run.end(), [card](const auto &entry) { return entry.first == card; });
}

// Stamps of the pick lists: negative, so they never meet a draw pass's tick
// count and every pick computes fresh sort keys.
std::int32_t nextPickStamp()
{
    static std::int32_t stamp = -1;
    stamp = stamp <= -0x7FFFFFFF ? -2 : stamp - 1;
    return stamp;
}

// Queues every object for a pick list.
template <class Objects>
void queueAll(RenderList &list, const Objects &objects)
{
    for (auto *object : objects)
        object->addToRenderList(list);
}

} // namespace

// ---- cards ----

ScreenRect Karte::getScreenRect(const SolitaireCamera *camera, bool current) const
{
    float faceValue = face.value;
    if (!current)
        faceValue = (pendingFlags & PENDING_FACE) ? (pendingFaceUp ? 1.0f : 0.0f) : face.end;
    const float flip = std::fabs(faceValue - 0.5f) * 2.0f;
    const D3DXVECTOR2 centre =
        current ? position.value + markOffset.value : getPosition(false) + markOffset.end;
    const float s = current ? scale.value : getSettledScale();
    const D3DXVECTOR2 size = fitted(cardSet ? cardSet->cardSize : D3DXVECTOR2(0, 0), cardSet, getFaceSlot());
    ScreenRect rect = mapped(camera, centre, D3DXVECTOR2(s * flip * size.x * 0.5f, s * size.y * 0.5f));
    rect.rotation = current ? rotation.value + markRotation.value : getSettledRotation();
    return rect;
}

int Karte::getFaceSlot() const
{
    if (joker)
        return Kartenset::SLOT_JOKER;
    if (suit == FARBE_EXTRA)
        return Kartenset::SLOT_EXTRA + value;
    return Kartenset::faceSlot(suit, value);
}

Vel3D::BaseTexture *Karte::getFaceTexture() const
{
    if (!cardSet)
        return nullptr;
    const int slot = getFaceSlot();
    if (slot >= Kartenset::SLOT_EXTRA && slot < Kartenset::SLOT_ACCEPT_VALUE)
        return cardSet->getExtraTexture(value);
    return cardSet->getSlotTexture(slot);
}

float Karte::hitTest(const PickQuery &query) const
{
    if (!isSelectable())
        return 0.0f;
    const ScreenRect rect = getScreenRect(query.camera, true);
    const float score = hitScore(rect, query);
    if (score == 0.0f || !query.pointMode || !cardSet || !cardSet->useTextureCheck)
        return score;
    // The picture's pixel under the point decides; a picture whose pixels
    // cannot be read (suspended, or a format without pixel access) leaves
    // the rectangle's answer.
    auto *picture = dynamic_cast<Vel3D::Texture2D *>(getFaceTexture());
    if (!picture)
        return score;
    D3DXVECTOR2 uv = rect.toUnit(query.point());
    uv.x = std::clamp(uv.x, 0.0f, 0.99999f);
    uv.y = std::clamp(uv.y, 0.0f, 0.99999f);
    D3DXCOLOR pixel;
    if (!picture->readPixelAtUV(pixel, uv))
        return score;
    return pixel.a > 32.0f / 255.0f ? score : 0.0f;
}

void Karte::addToRenderList(RenderList &list)
{
    if (alpha.value == 0.0f)
        return;
    list.add(this, computeSortKey(list.stamp));
}

void Karte::setDragLevels(std::int32_t level, const Run &run)
{
    lifted = level;
    if (settingDragLevels)
        return;
    settingDragLevels = true;
    std::int32_t own = 0;
    for (const auto &entry : run)
        if (entry.first == this)
            own = entry.second;
    for (const auto &[card, distance] : run)
        card->lifted = level != 0 ? std::abs(own - distance) + 1 : 0;
    settingDragLevels = false;
}

void Karte::setDragLevel(std::int32_t level, bool propagate)
{
    lifted = level;
    if (propagate)
        setDragLevels(level, collectLinked(true, 0, -1));
}

// ---- piles ----

ScreenRect Kartenstapel::getScreenRect(const SolitaireCamera *camera) const
{
    const D3DXVECTOR2 size = fitted(cardSize, cardSet, pileType >= 0 && pileType < 10 ? Kartenset::SLOT_PILES + pileType : -1);
    return mapped(camera, position, size * (scale * 0.5f));
}

float Kartenstapel::hitTest(const PickQuery &query) const { return hitScore(getScreenRect(query.camera), query); }

void Kartenstapel::addToRenderList(RenderList &list)
{
    if (drawPile)
        list.add(this, renderIndex);
}

// ---- the table's pick ----

PickQuery Kartenmanager::queryAt(const D3DXVECTOR2 &point) const { return PickQuery::atPoint(tableCamera, point); }

std::int32_t Kartenmanager::pick(const PickQuery &query, const Run &excluded, Karte *&card, Kartenstapel *&pile)
{
    card = nullptr;
    pile = nullptr;
    RenderList cardList(nextPickStamp());
    queueAll(cardList, cards);
    cardList.sort();
    const std::vector<RenderItem> &cardItems = cardList.getItems();
    for (auto it = cardItems.rbegin(); it != cardItems.rend(); ++it) {
        auto *hit = static_cast<Karte *>(it->object);
        if (inRun(excluded, hit) || hit->hitTest(query) == 0.0f)
            continue;
        card = hit;
        pile = hit->getPile();
        return pile ? 3 : 1;
    }
    RenderList pileList(nextPickStamp());
    queueAll(pileList, piles);
    pileList.sort();
    const std::vector<RenderItem> &pileItems = pileList.getItems();
    for (auto it = pileItems.rbegin(); it != pileItems.rend(); ++it) {
        auto *hit = static_cast<Kartenstapel *>(it->object);
        if (hit->hitTest(query) != 0.0f) {
            pile = hit;
            return 2;
        }
    }
    return 0;
}

std::int32_t Kartenmanager::pickDropTarget(const PickQuery &query, const Run &held, Karte *&card,
                                           Kartenstapel *&pile)
{
    const std::int32_t found = pick(query, held, card, pile);
    if (found != 0 || held.empty())
        return found;
    // Nothing under the pointer: what the held cards overlap most.
    std::vector<ScreenRect> heldRects;
    for (const auto &entry : held)
        heldRects.push_back(entry.first->getScreenRect(query.camera, true).hull());
    RenderList list(nextPickStamp());
    queueAll(list, cards);
    queueAll(list, piles);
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
        for (const ScreenRect &rect : heldRects) {
            const PickQuery overlap = PickQuery::ofRect(query.camera, rect.left, rect.right, rect.top, rect.bottom);
            const float score = asCard ? asCard->hitTest(overlap) : asPile->hitTest(overlap);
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
