// Where cards and piles lie on the screen: their rectangles in screen units,
// their hit tests and how they queue themselves for drawing and picking.
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/RenderList.h"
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

float Karte::hitTest(const PickQuery &query) const
{
    if (!isSelectable())
        return 0.0f;
    const ScreenRect rect = getScreenRect(query.camera, true);
    const float score = hitScore(rect, query);
    if (score == 0.0f || !query.pointMode || !query.precise || !cardSet || !cardSet->useTextureCheck)
        return score;
    // The picture's pixel under the point decides; a picture whose pixels
    // cannot be read (none, suspended, or a format without pixel access)
    // leaves the rectangle's answer.
    D3DXVECTOR2 uv = rect.toUnit(query.point());
    uv.x = std::clamp(uv.x, 0.0f, 0.99999f);
    uv.y = std::clamp(uv.y, 0.0f, 0.99999f);
    float alpha = 0.0f;
    if (!cardSet->readSlotAlpha(getFaceSlot(), uv, alpha))
        return score;
    return alpha > 32.0f / 255.0f ? score : 0.0f;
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

} // namespace Solitaire
