// Where the head-up display shows the points, the multiplier, the time and
// the combo (screen coordinates) and where star cards fly to (table
// coordinates): the targets of the table's particle effects.
//
// Process-wide; each point starts at (-1000, -1000), off every screen, and
// the game's head-up display writes them on every fixed step while a game
// is shown.
#pragma once

#include "platform/base/D3DXMath.h"

namespace Solitaire {

struct HudAnchors {
    D3DXVECTOR2 points{-1000.0f, -1000.0f};
    D3DXVECTOR2 multiplier{-1000.0f, -1000.0f};
    D3DXVECTOR2 time{-1000.0f, -1000.0f};
    D3DXVECTOR2 combo{-1000.0f, -1000.0f};
    D3DXVECTOR2 stars{-1000.0f, -1000.0f};
};

HudAnchors &hudAnchors();
void resetHudAnchors();

} // namespace Solitaire
