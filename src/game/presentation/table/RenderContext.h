// What a draw pass hands the drawing of the card table: the sprite drawer
// to queue into, the table camera and the pass flags.
//
// A plain value; the pass owns the drawer and the camera.
#pragma once

#include "game/cardtable/model/RenderList.h"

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
    static constexpr std::uint32_t PASS_CARDS = RenderList::PASS_CARDS;
    static constexpr std::uint32_t PASS_PARTICLES = RenderList::PASS_PARTICLES;
    static constexpr std::uint32_t PASS_PILES = RenderList::PASS_PILES;
    static constexpr std::uint32_t PASS_BACKGROUND = RenderList::PASS_BACKGROUND;

    Vel3D::BaseSprite *sprite = nullptr;
    const SolitaireCamera *camera = nullptr;
    std::uint32_t passFlags = PASS_CARDS | PASS_PILES | PASS_BACKGROUND;
    // The particle group that takes part (-1: every group), and the shift
    // added to the position of particles of groups other than 0.
    std::int16_t group = -1;
    D3DXVECTOR2 shift{0.0f, 0.0f};
};

} // namespace Solitaire
