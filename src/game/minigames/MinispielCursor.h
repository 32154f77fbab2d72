// The mini-games' cursor: while a mini-game sets an animation here the game
// draws it in place of its own mouse cursor.
//
// Process-wide state (minispielCursor()); a mini-game fills it while it
// runs and clears `animation` when it ends. The animation is borrowed.
// Sizes are in units of a 1024 x 768 screen.
#pragma once

#include "platform/base/D3DXMath.h"

namespace Vel3D {
class Texture2DAnimation;
}

namespace Solitaire {

struct MinispielCursor {
    Vel3D::Texture2DAnimation *animation = nullptr;
    // Drawn at `size` scaled to the screen around `hotspot`, else at the
    // default cursor placement.
    bool drawScaled = false;
    D3DXVECTOR2 size{100.0f, 100.0f};
    D3DXVECTOR2 hotspot{0.0f, 0.0f};
    // A second cursor (at secondPosition, 50 x 50) in place of the first.
    bool secondCursor = false;
    D3DXVECTOR2 secondPosition{0.0f, 0.0f};
};

MinispielCursor &minispielCursor();
// Back to no cursor and the default size (tests, and a mini-game's end).
void resetMinispielCursor();

} // namespace Solitaire
