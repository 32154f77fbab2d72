/*
 * Draws the cards, piles, background and particles of a table in one sorted run. drawTableItems
 * collects the items into a RenderList, adds the particles, sorts and passes each item to
 * drawObject, which sends cards to drawCard, piles to drawPile and leaves other objects to their
 * own render. Cards and piles are built up in layers: apart from the offset shadow, each layer
 * stretches a texture over the same screen rectangle, so the order of the calls decides what
 * covers what. drawTablePass opens and closes the drawer's batch itself; the other functions draw
 * into the one their caller has open.
 */
#include "game/presentation/table/TableDrawing.h"

#include "game/presentation/style/Background.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/ParticleLayer.h"

#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/textures/Texture2D.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

std::uint32_t channel(float c)
{
    if (c >= 1.0f)
        return 255u;
    // Written as a negation so NaN also ends up at 0; converting it to an integer would be
    // undefined.
    if (!(c > 0.0f))
        return 0u;
    // Rounded to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

std::uint32_t argb(float r, float g, float b, float a)
{
    // Alpha goes in the top byte: r 1, g 0.5, b 0, a 1 gives 0xFFFF8000.
    return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// The picture stretched over the turned rectangle, moved by the offset.
void drawQuad(Vel3D::BaseSprite &sprite, Vel3D::BaseTexture *texture, const ScreenRect &rect, std::uint32_t colour,
              D3DXVECTOR2 offset = D3DXVECTOR2(0, 0))
{
    auto *picture = dynamic_cast<Vel3D::Texture2D *>(texture);
    if (!picture)
        return;
    const float w = rect.right - rect.left, h = rect.bottom - rect.top;
    const std::uint32_t tw = picture->getWidth(), th = picture->getHeight();
    if (tw == 0 || th == 0 || w == 0.0f || h == 0.0f)
        return;
    const platform::RECT source{0, 0, static_cast<std::int32_t>(tw), static_cast<std::int32_t>(th)};
    const D3DXVECTOR2 scaling(w / static_cast<float>(tw), h / static_cast<float>(th));
    // Half the drawn size, not the texture's, so the rectangle turns about its own middle; a 200
    // wide texture drawn 100 wide has its centre at 50.
    const D3DXVECTOR2 centre(w * 0.5f, h * 0.5f);
    const float radians = rect.rotation * 3.14159265358979f / 180.0f;
    const D3DXVECTOR2 translation(rect.left + offset.x, rect.top + offset.y);
    sprite.DrawSprite2D(picture->getD3DTexture(), &source, &scaling, &centre, &radians, &translation, colour);
}

// One card's drawing: its rectangle, pictures, tint and opacity.
struct CardDraw {
    Vel3D::BaseSprite &sprite;
    const Kartenset &set;
    const Style &style;
    Vel3D::BaseTexture *face;
    ScreenRect rect;
    float alpha;
    D3DXVECTOR3 tint{1.0f, 1.0f, 1.0f};

    void quad(Vel3D::BaseTexture *texture, float a, D3DXVECTOR2 offset = D3DXVECTOR2(0, 0)) const
    {
        // The opacity is taken as given, so callers multiply in the card's alpha themselves.
        drawQuad(sprite, texture, rect, argb(tint.x, tint.y, tint.z, a), offset);
    }
};

// The soft shadow: the face moved around the shadow offset, ring by ring.
void drawShadow(const CardDraw &d, bool held)
{
    const int set = held ? 1 : 0;
    const D3DXCOLOR &c = d.style.shadowColor[set];
    const int samples = d.style.shadowSamples[set], rings = d.style.shadowRings[set];
    // A fully transparent shadow is skipped before the loops; with no rings the inner loop does
    // not run, so the division by rings is never reached.
    if (c.a * d.alpha == 0.0f || samples < 1)
        return;
    const std::uint32_t shadow = argb(c.r * d.tint.x, c.g * d.tint.y, c.b * d.tint.z, c.a * d.alpha);
    const D3DXVECTOR2 dist = d.style.shadowDist[set];
    const float radius = d.style.shadowBlur[set];
    for (int i = 0; i < samples; ++i) {
        const float angle = 2.0f * 3.14159265358979f * static_cast<float>(i) / static_cast<float>(samples);
        for (int j = 1; j <= rings; ++j) {
            // With a blur of 6 and 2 rings the radii are 3 and 6; with 8 samples that makes 16
            // quads. Where they overlap their opacity builds up, so more samples or rings also
            // make the shadow denser.
            const float r = radius * static_cast<float>(j) / static_cast<float>(rings);
            drawQuad(d.sprite, d.face, d.rect, shadow,
                     D3DXVECTOR2(dist.x + r * std::cos(angle), dist.y + r * std::sin(angle)));
        }
    }
}

// The face side: shadow, face, the wildcard picture and the held run's
// highlight (fading along the run down to MARK_MIN).
void drawFaceSide(const CardDraw &d, const Karte &card)
{
    drawShadow(d, card.getLifted() != 0);
    d.quad(d.face, d.alpha);
    if (card.isExtraCard())
        return;
    if (card.isWildcard())
        d.quad(d.set.getSlotTexture(Kartenset::SLOT_WILDCARD), d.alpha);
    if (card.getLifted() != 0) {
        const D3DXCOLOR &m = d.set.markColor;
        // The highlight's strength is 1 - f. With markFalloff 4 and markMin 0.25, a card lifted 1
        // gets f = 0 and full strength, 3 gets 0.5, and 6 would get 1.25 but is held at 0.75,
        // leaving 0.25. A falloff of 0 puts the whole run at markMin.
        float f = d.style.markFalloff != 0
                      ? static_cast<float>(card.getLifted() - 1) / static_cast<float>(d.style.markFalloff)
                      : 1.0f;
        f = std::max(0.0f, std::min(f, 1.0f - d.style.markMin));
        drawQuad(d.sprite, d.set.getSlotTexture(Kartenset::SLOT_MARK), d.rect,
                 argb(m.r * d.tint.x, m.g * d.tint.y, m.b * d.tint.z, m.a * (1.0f - f) * d.alpha));
    }
}

// Keys, locks and the mark of a resting card, on either side.
void drawChannelsAndMark(const CardDraw &d, const Karte &card)
{
    const D3DXVECTOR4 &keys = card.getShownKey(), &locks = card.getShownLock();
    // Each component is the opacity of one of four pictures: a key of 0.5 on a card of alpha 0.5
    // is drawn at 0.25.
    const float keyValues[4] = {keys.x, keys.y, keys.z, keys.w};
    const float lockValues[4] = {locks.x, locks.y, locks.z, locks.w};
    for (int i = 0; i < 4; ++i)
        if (keyValues[i] * d.alpha != 0.0f)
            d.quad(d.set.getSlotTexture(Kartenset::SLOT_KEYS + i), keyValues[i] * d.alpha);
    for (int i = 0; i < 4; ++i)
        if (lockValues[i] * d.alpha != 0.0f)
            d.quad(d.set.getSlotTexture(Kartenset::SLOT_LOCKS + i), lockValues[i] * d.alpha);
    // A lifted card is left out; face up, it has its highlight from drawFaceSide.
    if (card.getLifted() == 0 && !card.isExtraCard() && card.getMark() != 0) {
        const D3DXCOLOR &m = card.getMarkColour();
        if (m.a * d.alpha != 0.0f)
            drawQuad(d.sprite, d.set.getSlotTexture(Kartenset::SLOT_MARK), d.rect,
                     argb(m.r * d.tint.x, m.g * d.tint.y, m.b * d.tint.z, m.a * d.alpha));
    }
}

} // namespace

Vel3D::BaseTexture *faceTexture(const Karte &card, const Kartenset &set)
{
    const int slot = card.getFaceSlot();
    if (slot >= Kartenset::SLOT_EXTRA && slot < Kartenset::SLOT_ACCEPT_VALUE)
        return set.getExtraTexture(card.getWert());
    return set.getSlotTexture(slot);
}

Vel3D::BaseTexture *backTexture(const Karte &card, const Kartenset &set)
{
    // CARDS_BG picks the kind of back (4 slots each); a slot beyond the
    // eight backs draws the first.
    const std::int64_t slot =
        static_cast<std::int64_t>(StyleManager::getInstance().getCardBackKind()) * 4 + card.getBackNumber();
    // The slot is computed in 64 bits so a large kind cannot overflow. Kind 1 with back 2 is slot
    // 6, which splits into 2 and 1 again below; kind 2 starts at slot 8 and so falls back to 0.
    const int back = slot >= 0 && slot < 8 ? static_cast<int>(slot) : 0;
    return set.getBackTexture(back % 4, back / 4);
}

Vel3D::BaseTexture *shownTexture(const Karte &card, const Kartenset &set)
{
    return card.getShownFace() > 0.5f ? faceTexture(card, set) : backTexture(card, set);
}

void drawCard(const Karte &card, const RenderContext &context)
{
    const Kartenset *set = card.getKartenset();
    const Style *style = card.getStyle();
    if (!set || !style || !context.sprite)
        return;
    // Needed for either side: a card without a face picture is not drawn at all, even face down.
    Vel3D::BaseTexture *face = faceTexture(card, *set);
    if (!face)
        return;
    CardDraw d{*context.sprite, *set, *style, face, card.getScreenRect(context.camera, true), card.getShownAlpha()};
    const bool faceSide = card.getShownFace() > 0.5f;
    // Shading tints only a face-up ordinary card; a single lock component other than 0 turns it
    // off.
    if (faceSide && !card.getNoShading() && !card.isExtraCard() && card.getShownLock() == D3DXVECTOR4(0, 0, 0, 0)) {
        const Kartenstapel *pile = card.getPile();
        const D3DXCOLOR &shade = style->abschattung[pile && pile->shade == 1 ? 1 : 0];
        d.tint = D3DXVECTOR3(shade.r, shade.g, shade.b);
    }
    if (faceSide)
        drawFaceSide(d, card);
    else
        drawQuad(d.sprite, backTexture(card, *set), d.rect, argb(1, 1, 1, d.alpha));
    drawChannelsAndMark(d, card);
}

void drawPile(const Kartenstapel &pile, const RenderContext &context)
{
    const Kartenset *set = pile.getKartenset();
    if (!pile.drawPile || !set || !pile.getStyle() || !context.sprite)
        return;
    Vel3D::BaseSprite &sprite = *context.sprite;
    ScreenRect rect = pile.getScreenRect(context.camera);
    // Piles are drawn upright whatever rotation the rectangle comes with.
    rect.rotation = 0.0f;
    drawQuad(sprite, set->getPileTexture(pile.pileType), rect, 0xFFFFFFFFu);
    // Both rules must be set, or neither picture is drawn; each goes on at about half opacity,
    // 0x80 being 128 of 255.
    if (pile.acceptSuitRuleEmpty != FR_NICHTS && pile.acceptValueRuleEmpty != WR_NICHTS) {
        drawQuad(sprite, set->getAcceptSuitTexture(pile.acceptSuitRuleEmpty), rect, 0x80FFFFFFu);
        drawQuad(sprite, set->getAcceptValueTexture(pile.acceptValueRuleEmpty), rect, 0x80FFFFFFu);
    }
    if (pile.getMark() != 0) {
        const D3DXCOLOR &m = pile.getMarkColour();
        drawQuad(sprite, set->getSlotTexture(Kartenset::SLOT_MARK), rect, argb(m.r, m.g, m.b, m.a));
    }
}

void drawObject(RenderObjekt &object, const RenderContext &context)
{
    if (const auto *card = dynamic_cast<const Karte *>(&object))
        drawCard(*card, context);
    else if (const auto *pile = dynamic_cast<const Kartenstapel *>(&object))
        drawPile(*pile, context);
    else
        object.render(context);
}

void drawTableItems(Kartenmanager &table, const RenderContext &context, ParticleLayer *particles)
{
    RenderList list;
    table.collectRenderItems(context.flags, list);
    // Added before the sort, so particles take their place among the cards by key.
    if (particles && context.draws(RenderContext::PASS_PARTICLES) &&
        StyleManager::getInstance().getParticleSpawnMultiplier() > 0.0f)
        particles->addToRenderList(context, list);
    list.sort();
    for (const RenderItem &item : list.getItems())
        drawObject(*item.object, context);
}

void drawTablePass(Kartenmanager &table, Vel3D::BaseSprite &sprite, Vel3D::Effect *effect,
                   const SolitaireCamera *camera, int passFlags, ParticleLayer *particles)
{
    sprite.Begin(platform::D3DXSPRITE_ALPHABLEND, effect);
    // Without a camera the context keeps its default view of 0, 0, 1024, 768.
    RenderContext context(&sprite, camera);
    // The background covers the whole screen, not only the table's view.
    if (camera)
        context.view = Vel3D::FRect(camera->getVirtualRect());
    context.flags = passFlags;
    context.group = 0;
    drawTableItems(table, context, particles);
    sprite.End();
}

} // namespace Solitaire
