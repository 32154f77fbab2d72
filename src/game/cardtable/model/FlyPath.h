// A card's fly-path follower: the path a card takes off the table at the end
// of a game (see FlySpline::launchCards).
//
// The follower holds one reference to its spline and releases it when it
// goes. The card that carries it (Karte::attachFlyPath) records its shown
// position, rotation and scale in it and advances it every frame: after
// `wait` seconds the parameter rises by `speed` per second from 0 to 1 along
// the spline's length, and the card takes the path point's position,
// rotation (first user value) and scale (second user value) as its flags
// (FlySpline's USE_* bits) ask, blended by `blend` (1 puts the card on the
// path, less lets it chase the path point; a blend above 1 or not above 0
// counts as 1). At parameter 1 the card frees the follower. A spline without
// points moves nothing.
#pragma once

#include "platform/base/D3DXMath.h"

#include <cstdint>

namespace Vel3D {
class Spline;
}

namespace Solitaire {

class FlyPath {
public:
    // Takes a reference to the spline (null: a path that moves nothing).
    FlyPath(Vel3D::Spline *spline, float wait, float speed, float blend, std::uint32_t flags);
    ~FlyPath();
    FlyPath(const FlyPath &) = delete;
    FlyPath &operator=(const FlyPath &) = delete;

    Vel3D::Spline *spline = nullptr;
    float wait = 0.0f;
    float speed = 1.0f;
    float blend = 1.0f;
    std::uint32_t flags = 0; // FlySpline::USE_POS and the other bits
    // Recorded when the path is attached.
    D3DXVECTOR2 startPosition{0, 0};
    float startRotation = 0.0f;
    float startScale = 1.0f;
    float parameter = 0.0f;
};

} // namespace Solitaire
