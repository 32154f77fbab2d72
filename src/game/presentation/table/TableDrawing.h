// How the card table looks: the cards and piles drawn into a pass's sprite
// drawer with the pictures of the current card set and the current style,
// the table's part of a pass and one whole table pass.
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
class Effect;
} // namespace Vel3D

namespace Solitaire {

class Karte;
class Kartenmanager;
class Kartenset;
class Kartenstapel;
class ParticleLayer;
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

// The table's part of a pass, inside a batch the caller opened: the style
// manager's current background over the context's view (flag 8), then the
// table's items for the context's flags and, for flag 2, the particles the
// layer queues (none without one), sorted stably by key and drawn.
void drawTableItems(Kartenmanager &table, const RenderContext &context, ParticleLayer *particles = nullptr);

// One table pass into the drawer: Begin (alpha blending; `effect` for the
// own batcher, null for the D3DX drawer), drawTableItems with the camera's
// virtual rectangle (the whole screen, which the background covers) as the
// view and particle group 0, End. The caller clears
// the target and brackets the pass with the device's scene.
void drawTablePass(Kartenmanager &table, Vel3D::BaseSprite &sprite, Vel3D::Effect *effect,
                   const SolitaireCamera *camera,
                   int passFlags = RenderContext::PASS_CARDS | RenderContext::PASS_PILES |
                                   RenderContext::PASS_BACKGROUND,
                   ParticleLayer *particles = nullptr);

} // namespace Solitaire
