// Where and how a sprite stands on the screen, and the per-axis draw types
// that say how a texture rectangle fills it.
//
// SpriteDrawParams is a plain value: position and size of the placement box
// in screen pixels, a rotation in degrees about a rotation centre, and flags
// saying how the centre and the position are meant. The size is not part of
// the transform; the box corners (0, 0) to (w, h) carry it. A negative size
// mirrors the picture on that axis for SDP_STRETCH.
//
// Draw types are bit sets, one per axis, read from data by keyword
// (parseSpriteDrawType); the rules that cut a texture rectangle into drawn
// pieces by them live in SpritePieces.h.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "engine/graphics/sprites/Vel2DGeom.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string_view>

namespace Vel3D {

// Per-axis draw types.
inline constexpr std::uint32_t SDP_SCALE = 1;            // scaled to the box's extent
inline constexpr std::uint32_t SDP_REPEAT = 2;           // tiled at natural size, the last tile cut
inline constexpr std::uint32_t SDP_STRETCH = 4;          // fitted with its aspect kept (whole picture)
inline constexpr std::uint32_t SDP_ALIGN_FRONT = 8;      // to the start of the free space (stretch)
inline constexpr std::uint32_t SDP_ALIGN_BACK = 16;      // to the end of the free space (clamp, stretch)
inline constexpr std::uint32_t SDP_CLAMP = 32;           // natural size, centred or aligned (whole picture)
inline constexpr std::uint32_t SDP_STRETCH_NUMBER = 64;  // fitted; a repeating other axis follows its scale
inline constexpr std::uint32_t SDP_REPEAT_INT = 128;     // a whole number of tiles filling the box exactly

// The draw type of one keyword: "SCALE", "REPEAT", ... or the same with the
// prefix "SDP_", in any case; 0 for anything else (blanks included).
std::uint32_t parseSpriteDrawType(std::wstring_view text);
// The keywords of a blank-separated list combined: "CLAMP ALIGN_BACK" is 48.
std::uint32_t parseSpriteDrawTypes(std::wstring_view list);

struct SpritePiece;

struct SpriteDrawParams {
    // Flags, applied in this order:
    // the centre is a fraction of the size: centre = (w cx, h cy);
    static constexpr std::uint32_t CENTRE_RELATIVE = 1;
    // the centre is in the coordinates of the position: centre -= position;
    static constexpr std::uint32_t CENTRE_ABSOLUTE = 2;
    // the position is where the centre lands: position -= centre.
    static constexpr std::uint32_t POSITION_AT_CENTRE = 4;

    D3DXVECTOR2 position;
    D3DXVECTOR2 size;
    // Without flags: pixels from the box's top-left corner.
    D3DXVECTOR2 rotationCentre;
    float rotation = 0; // degrees
    std::uint32_t flags = 0;

    SpriteDrawParams() = default;
    SpriteDrawParams(const D3DXVECTOR2 &position, const D3DXVECTOR2 &size, float rotation,
                     const D3DXVECTOR2 &rotationCentre, std::uint32_t flags);
    // Position the rectangle's left and top, size its width and height.
    SpriteDrawParams(const FRect &rect, float rotation, const D3DXVECTOR2 &rotationCentre, std::uint32_t flags);
    // A picture placed as the sprite drawers take it: the box is its texture
    // rectangle scaled, turned by its rotation (radians) about its centre and
    // moved to its translation; flags 0.
    explicit SpriteDrawParams(const SpritePiece &placed);

    float getRotationRadians() const;
    // The centre and the position after the flags.
    D3DXVECTOR2 getResolvedCentre() const;
    D3DXVECTOR2 getResolvedPosition() const;

    // Rotation about the resolved centre, then translation to the resolved
    // position (D3DXMatrixTransformation2D); box-local points to the screen.
    void getTransform(D3DXMATRIX &out) const;
    // The corners (0, 0), (w, 0), (w, h), (0, h) transformed, in this order.
    Vel2DQuad toQuad() const;
    // The axis-aligned hull of toQuad.
    void getBoundingRect(FRect &out) const;
};

} // namespace Vel3D
