// How the card table looks: the cards and piles drawn into a pass's sprite
// drawer with the pictures of the current card set and the current style,
// and one whole table pass.
//
// Drawing only reads the table (the card and pile sort keys are cached per
// pass). A card draws its shadow, face or back, the held-run highlight, its
// keys, locks and mark; a pile its picture, the accept icons of an
// empty-capable pile and its mark. Nothing is drawn without a card set, a
// style, a sprite drawer or the picture asked for.
#pragma once

#include "game/presentation/table/RenderContext.h"

#include <cstdint>
#include <functional>

namespace Vel3D {
class BaseTexture;
} // namespace Vel3D

namespace Solitaire {

class Karte;
class Kartenset;
class Kartenstapel;
class RenderObjekt;

// The face picture of the card in the set (JOKER for a joker, the
// extra-card picture of its value for suit EXTRA); null without one.
Vel3D::BaseTexture *faceTexture(const Karte &card, const Kartenset &set);
// The back picture the style's kind of backs gives the card.
Vel3D::BaseTexture *backTexture(const Karte &card, const Kartenset &set);
// The picture of the side the card shows now.
Vel3D::BaseTexture *shownTexture(const Karte &card, const Kartenset &set);

void drawCard(const Karte &card, const RenderContext &context);
void drawPile(const Kartenstapel &pile, const RenderContext &context);
// A card or a pile, by its kind; any other object draws itself.
void drawObject(RenderObjekt &object, const RenderContext &context);

// What a pass draws besides the table's own items (the running effects of
// group 0), added to the pass's list before it is sorted.
using MoreRenderItems = std::function<void(const RenderContext &context, RenderList &list)>;

// One table pass into the drawer: Begin (alpha blending; `effect` for the
// own batcher, null for the D3DX drawer), the style manager's current
// background over the camera's view (with the background flag), the table's items for the pass
// flags collected (with `more`, group 0) and sorted, every item drawn, End.
// The caller clears the target and brackets the pass with the device's
// scene.
void drawTablePass(Kartenmanager &table, Vel3D::BaseSprite &sprite, Vel3D::Effect *effect,
                   const SolitaireCamera *camera,
                   std::uint32_t passFlags = RenderContext::PASS_CARDS | RenderContext::PASS_PILES |
                                             RenderContext::PASS_BACKGROUND,
                   const MoreRenderItems &more = nullptr);

} // namespace Solitaire
