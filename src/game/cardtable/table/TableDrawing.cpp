// What the card table draws: the render list of a pass, and a card and a
// pile drawing themselves into the pass's sprite drawer.
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/textures/Texture2D.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/table/RenderContext.h"
#include "game/cardtable/table/RenderList.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/base/TickSource.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

// Maps a colour part from 0..1 to a byte, rounded and clamped: 0.5 gives 127.5 + 0.5, so 128.
std::uint32_t channel(float c)
{
    if (c >= 1.0f)
        return 255u;
    // Written as a negation so that a NaN, which fails both comparisons, also ends as 0 and never
    // reaches the cast.
    if (!(c > 0.0f))
        return 0u;
    return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

// Alpha goes into the top byte, though it is the last argument: argb(1, 1, 1, 0.5) is 0x80FFFFFF.
std::uint32_t argb(float r, float g, float b, float a)
{
    return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// The picture stretched over the turned rectangle, moved by the offset.
void drawQuad(Vel3D::BaseSprite &sprite, Vel3D::BaseTexture *texture, const ScreenRect &rect, std::uint32_t colour,
              D3DXVECTOR2 offset = D3DXVECTOR2(0, 0))
{
    // A null texture fails the cast as well, so callers pass pictures on without checking them.
    auto *picture = dynamic_cast<Vel3D::Texture2D *>(texture);
    if (!picture)
        return;
    const float w = rect.right - rect.left, h = rect.bottom - rect.top;
    const std::uint32_t tw = picture->getWidth(), th = picture->getHeight();
    // Keeps the divisions below from a zero texture size and skips rectangles without area.
    if (tw == 0 || th == 0 || w == 0.0f || h == 0.0f)
        return;
    const platform::RECT source{0, 0, static_cast<std::int32_t>(tw), static_cast<std::int32_t>(th)};
    const D3DXVECTOR2 scaling(w / static_cast<float>(tw), h / static_cast<float>(th));
    // Measured in the scaled size, half the rectangle and not half the texture, so the picture
    // turns about the middle of what is seen.
    const D3DXVECTOR2 centre(w * 0.5f, h * 0.5f);
    const float radians = rect.rotation * 3.14159265358979f / 180.0f;
    // The offset is added after the turn, along the screen's axes, so a shadow falls the same way
    // however the card is rotated.
    const D3DXVECTOR2 translation(rect.left + offset.x, rect.top + offset.y);
    sprite.DrawSprite2D(picture->getD3DTexture(), &source, &scaling, &centre, &radians, &translation, colour);
}

// True for an empty pile without an action for clicks on it, if at least one dynamic pose of its
// name has drawIfEmpty off.
bool hiddenDynamicPile(const Kartenmanager &table, const Kartenstapel &pile)
{
    if (pile.countCards() != 0 || pile.clickOnEmpty != 0)
        return false;
    for (const DynamicPose &pose : table.getDynamicPoses())
        if (!pose.drawIfEmpty && pose.pileName == pile.getName())
            return true;
    return false;
}

} // namespace

void Kartenmanager::collectRenderItems(RenderContext &context, RenderList &list)
{
    lastDrawTime = platform::getTickCount();
    // Dropping the top bit keeps the signed stamp from going negative: a tick count of 0x80000005
    // gives 5.
    list.stamp = static_cast<std::int32_t>(lastDrawTime & 0x7FFFFFFFu);
    if (context.passFlags & RenderContext::PASS_PILES)
        for (Kartenstapel *pile : piles)
            if (!hiddenDynamicPile(*this, *pile))
                pile->addToRenderList(list);
    if (context.passFlags & RenderContext::PASS_CARDS)
        for (Karte *card : cards)
            card->addToRenderList(list);
}

void drawTablePass(Kartenmanager &table, Vel3D::BaseSprite &sprite, Vel3D::Effect *effect,
                   const SolitaireCamera *camera, std::uint32_t passFlags)
{
    sprite.Begin(platform::D3DXSPRITE_ALPHABLEND, effect);
    RenderContext context;
    context.sprite = &sprite;
    context.camera = camera;
    context.passFlags = passFlags;
    RenderList list;
    table.collectRenderItems(context, list);
    // Has to come after collecting and before drawing: the quads are blended, so later items cover
    // earlier ones.
    list.sort();
    for (const RenderItem &item : list.getItems())
        item.object->render(context);
    sprite.End();
}

// Draws the card from the bottom up: shadow, face, wildcard and lifted mark, or else just the
// back; then keys, locks and the mark of a card that isn't lifted. The card's alpha scales every
// layer, so all fade together.
void Karte::render(RenderContext &context)
{
    if (!cardSet || !style || !context.sprite)
        return;
    // Needed even when the back is showing: a card without a face picture draws nothing at all.
    Vel3D::BaseTexture *faceTexture = getFaceTexture();
    if (!faceTexture)
        return;
    Vel3D::BaseSprite &sprite = *context.sprite;
    const ScreenRect rect = getScreenRect(context.camera, true);
    const float a = alpha.value;
    const bool extra = suit == FARBE_EXTRA;
    const D3DXVECTOR4 locks = lockChannels.value, keys = keyChannels.value;
    float tr = 1.0f, tg = 1.0f, tb = 1.0f;
    // The picture changes halfway through the turn; at exactly 0.5 the back is still drawn.
    const bool faceSide = face.value > 0.5f;
    // The style's tint applies only while all four lock channels are exactly zero; otherwise the
    // factors stay 1. A card without a pile takes the first tint.
    if (faceSide && !noShading && !extra && locks == D3DXVECTOR4(0, 0, 0, 0)) {
        const int index = pile && pile->shade == 1 ? 1 : 0;
        tr = style->abschattung[index].r;
        tg = style->abschattung[index].g;
        tb = style->abschattung[index].b;
    }
    if (faceSide) {
        const int set = lifted != 0 ? 1 : 0;
        const D3DXCOLOR &c = style->shadowColor[set];
        const int samples = style->shadowSamples[set], rings = style->shadowRings[set];
        // With zero rings the inner loop doesn't run, so nothing is divided by zero there.
        if (c.a * a != 0.0f && samples >= 1) {
            // The shadow is the face picture itself in the shadow colour, so it keeps the card's
            // outline. It costs samples times rings quads: 8 and 2 make 16 for each card.
            const std::uint32_t shadow = argb(c.r * tr, c.g * tg, c.b * tb, c.a * a);
            const D3DXVECTOR2 dist = style->shadowDist[set];
            const float radius = style->shadowBlur[set];
            for (int i = 0; i < samples; ++i) {
                const float angle = 2.0f * 3.14159265358979f * static_cast<float>(i) / static_cast<float>(samples);
                // Counting from 1 leaves out the centre and puts the last ring at the full radius:
                // radius 6 with 3 rings gives 2, 4 and 6.
                for (int j = 1; j <= rings; ++j) {
                    const float r = radius * static_cast<float>(j) / static_cast<float>(rings);
                    drawQuad(sprite, faceTexture, rect, shadow,
                             D3DXVECTOR2(dist.x + r * std::cos(angle), dist.y + r * std::sin(angle)));
                }
            }
        }
        drawQuad(sprite, faceTexture, rect, argb(tr, tg, tb, a));
        if (!extra) {
            if (wildcard)
                drawQuad(sprite, cardSet->getSlotTexture(Kartenset::SLOT_WILDCARD), rect, argb(tr, tg, tb, a));
            if (lifted != 0) {
                const D3DXCOLOR &m = cardSet->markColor;
                // The mark weakens as lifted grows: with a falloff of 4, lifted 1 gives f = 0 and
                // full strength, lifted 3 gives 0.5 and half.
                float f = style->markFalloff != 0
                              ? static_cast<float>(lifted - 1) / static_cast<float>(style->markFalloff)
                              : 1.0f;
                // The upper bound keeps at least markMin of the strength, which is also what a
                // falloff of 0 leaves. The outer max holds f at 0 if markMin exceeds 1.
                f = std::max(0.0f, std::min(f, 1.0f - style->markMin));
                drawQuad(sprite, cardSet->getSlotTexture(Kartenset::SLOT_MARK), rect,
                         argb(m.r * tr, m.g * tg, m.b * tb, m.a * (1.0f - f) * a));
            }
        }
    } else {
        const int family = StyleManager::getInstance().getBackFamily();
        // The remainder of a negative number is negative in C++, so 4 is added and the remainder
        // taken again: -1 becomes 3, and 5 becomes 1.
        drawQuad(sprite, cardSet->getBackTexture(((backNumber % 4) + 4) % 4, family), rect, argb(1, 1, 1, a));
    }
    // Keys and locks lie over either side of the card; over the back the tint factors are still 1.
    // Each channel's value is the opacity of its own picture, so SLOT_KEYS and SLOT_LOCKS must
    // each start four consecutive slots.
    const float keyValues[4] = {keys.x, keys.y, keys.z, keys.w};
    const float lockValues[4] = {locks.x, locks.y, locks.z, locks.w};
    for (int i = 0; i < 4; ++i)
        if (keyValues[i] * a != 0.0f)
            drawQuad(sprite, cardSet->getSlotTexture(Kartenset::SLOT_KEYS + i), rect, argb(tr, tg, tb, keyValues[i] * a));
    for (int i = 0; i < 4; ++i)
        if (lockValues[i] * a != 0.0f)
            drawQuad(sprite, cardSet->getSlotTexture(Kartenset::SLOT_LOCKS + i), rect,
                     argb(tr, tg, tb, lockValues[i] * a));
    // A lifted card is left out because the face branch already draws the same mark picture for
    // it.
    if (lifted == 0 && !extra && markKind != 0) {
        const D3DXCOLOR &m = markColour;
        if (m.a * a != 0.0f)
            drawQuad(sprite, cardSet->getSlotTexture(Kartenset::SLOT_MARK), rect,
                     argb(m.r * tr, m.g * tg, m.b * tb, m.a * a));
    }
}

void Kartenstapel::render(RenderContext &context)
{
    if (!drawPile || !cardSet || !style || !context.sprite)
        return;
    Vel3D::BaseSprite &sprite = *context.sprite;
    ScreenRect rect = getScreenRect(context.camera);
    // The pile's picture is drawn upright, whatever rotation its screen rectangle carries.
    rect.rotation = 0.0f;
    drawQuad(sprite, cardSet->getPileTexture(pileType), rect, 0xFFFFFFFFu);
    // Both rules must be set; a pile with only one of them shows neither picture. The pair is
    // drawn at about half opacity, the value over the suit.
    if (acceptSuitRuleEmpty != FR_NICHTS && acceptValueRuleEmpty != WR_NICHTS) {
        drawQuad(sprite, cardSet->getAcceptSuitTexture(acceptSuitRuleEmpty), rect, 0x80FFFFFFu);
        drawQuad(sprite, cardSet->getAcceptValueTexture(acceptValueRuleEmpty), rect, 0x80FFFFFFu);
    }
    if (markKind != 0)
        drawQuad(sprite, cardSet->getSlotTexture(Kartenset::SLOT_MARK), rect,
                 argb(markColour.r, markColour.g, markColour.b, markColour.a));
}

} // namespace Solitaire
