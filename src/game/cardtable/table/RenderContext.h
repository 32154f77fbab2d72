// What a draw pass hands the objects of the card table: the sprite drawer
// to queue into, the table camera and the pass flags.
//
// A plain value; the pass owns the drawer and the camera.
#pragma once

#include <cstdint>

namespace Vel3D {
class BaseSprite;
}

namespace Solitaire {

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

} // namespace Solitaire
