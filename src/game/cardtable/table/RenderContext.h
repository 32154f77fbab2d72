// What a draw pass hands the objects of the card table: the sprite drawer
// to queue into, the table camera and the pass flags.
//
// A plain value; the pass owns the drawer and the camera.
#pragma once

#include <cstdint>

namespace Vel3D {
class BaseSprite;
class Effect;
} // namespace Vel3D

namespace Solitaire {

class Kartenmanager;
class SolitaireCamera;

class RenderContext {
public:
    static constexpr std::uint32_t PASS_CARDS = 1;
    static constexpr std::uint32_t PASS_PARTICLES = 2;
    static constexpr std::uint32_t PASS_PILES = 4;
    static constexpr std::uint32_t PASS_BACKGROUND = 8;

    Vel3D::BaseSprite *sprite = nullptr;
    const SolitaireCamera *camera = nullptr;
    std::uint32_t passFlags = PASS_CARDS | PASS_PILES | PASS_BACKGROUND;
};

// One table pass into the drawer: Begin (alpha blending; `effect` for the
// own batcher, null for the D3DX drawer), the table's items for the pass
// flags collected and sorted, every item drawing itself, End. The caller
// clears the target and brackets the pass with the device's scene.
void drawTablePass(Kartenmanager &table, Vel3D::BaseSprite &sprite, Vel3D::Effect *effect,
                   const SolitaireCamera *camera,
                   std::uint32_t passFlags = RenderContext::PASS_CARDS | RenderContext::PASS_PILES |
                                             RenderContext::PASS_BACKGROUND);

} // namespace Solitaire
