// What a draw pass hands every object it draws: the sprite drawer to queue
// into, the table camera, the area drawn into, which kinds of objects take
// part, which particle group and how far particles outside group 0 move.
//
// A plain value; the pass owns the drawer and the camera.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "game/presentation/style/RenderList.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>

namespace Vel3D {
class BaseSprite;
} // namespace Vel3D

namespace Solitaire {

class SolitaireCamera;

class RenderContext {
public:
    // The flag bits; -1 draws everything.
    static constexpr int PASS_CARDS = static_cast<int>(RenderList::PASS_CARDS);
    static constexpr int PASS_PARTICLES = static_cast<int>(RenderList::PASS_PARTICLES);
    static constexpr int PASS_PILES = static_cast<int>(RenderList::PASS_PILES);
    static constexpr int PASS_BACKGROUND = static_cast<int>(RenderList::PASS_BACKGROUND);
    static constexpr int PASS_ALL = -1;
    // Every particle group.
    static constexpr std::int16_t ALL_GROUPS = -1;

    RenderContext() = default;
    // The view 0, 0, 1024, 768.
    RenderContext(Vel3D::BaseSprite *sprite, const SolitaireCamera *camera) : sprite(sprite), camera(camera) {}
    RenderContext(Vel3D::BaseSprite *sprite, const SolitaireCamera *camera, const Vel3D::FRect &view)
        : sprite(sprite), camera(camera), view(view)
    {
    }

    bool draws(int bit) const { return (flags & bit) != 0; }
    // Whether a particle of the group takes part.
    bool takesGroup(std::int16_t objectGroup) const { return group == ALL_GROUPS || group == objectGroup; }

    Vel3D::BaseSprite *sprite = nullptr;
    const SolitaireCamera *camera = nullptr;
    Vel3D::FRect view{0.0f, 0.0f, 1024.0f, 768.0f};
    int flags = PASS_ALL;
    std::int16_t group = ALL_GROUPS;
    D3DXVECTOR2 shift{0.0f, 0.0f};
};

} // namespace Solitaire
