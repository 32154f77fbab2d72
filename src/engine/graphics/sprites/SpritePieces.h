// The rules that cut a texture rectangle into the pieces that fill a sprite
// placement or a destination rectangle under the per-axis draw types.
//
// A piece is drawn as the sprite drawers' 2D draw takes it: the source
// rectangle with its top-left corner at the origin, one pixel per texel,
// scaled, turned by `rotation` radians about its top-left corner and moved to
// `translation`. The functions append to the caller's list and never clear
// it. A source rectangle without width or height yields no pieces, and so
// does a box of infinite or NaN extent.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "platform/base/D3DXMath.h"
#include "platform/gl/Direct3D.h"

#include <cstdint>
#include <vector>

namespace Vel3D {

struct SpritePiece {
    platform::RECT source;
    float rotation = 0; // radians
    D3DXVECTOR2 rotationCentre; // always (0, 0)
    D3DXVECTOR2 scaling;
    D3DXVECTOR2 translation; // screen pixels
};

// A source rectangle's width and height in texels (no overflow for any
// edges).
inline float sourceWidth(const platform::RECT &r)
{
    return static_cast<float>(static_cast<std::int64_t>(r.right) - r.left);
}
inline float sourceHeight(const platform::RECT &r)
{
    return static_cast<float>(static_cast<std::int64_t>(r.bottom) - r.top);
}

// The pieces that fill the placement box, turned with it. Several rules may
// add pieces for one call when draw types are combined: clamp, the number
// strips, stretch, then the first tiling that fits.
void computeSpritePieces(std::vector<SpritePiece> &pieces, const SpriteDrawParams &placement,
                         const platform::RECT &source, std::uint32_t xType, std::uint32_t yType);

// The same for an axis-aligned destination (no rotation, no number strips);
// a destination with left > right or top > bottom mirrors a stretched
// picture on that axis.
void computeSpritePiecesInRect(std::vector<SpritePiece> &pieces, const platform::RECT &source,
                               const FRect &destination, std::uint32_t xType, std::uint32_t yType);

// Which rule the rectangle draws applied.
enum class SpriteRectRule {
    Invalid,     // an empty source or a box of no finite extent: nothing, the draw fails
    Clamp,       // one piece at natural size: the draw's result is that piece's
    Stretch,     // one fitted piece: the draw's result is that piece's
    Tiling,      // the pieces of the first tiling that fits: the draw succeeds
    None,        // no rule fits: nothing is drawn and the draw succeeds
};

// The rectangle draws (DrawTextureInRect, DrawSpriteInRect): like
// computeSpritePiecesInRect, but only the first rule that fits (clamp,
// stretch, then the tilings) adds its pieces.
SpriteRectRule computeSpritePiecesFirstMatch(std::vector<SpritePiece> &pieces, const platform::RECT &source,
                                             const FRect &destination, std::uint32_t xType, std::uint32_t yType);

} // namespace Vel3D
