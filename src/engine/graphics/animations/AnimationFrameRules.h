// The rules of 2D frame animations that need no texture: which frame a
// position shows, how a position moves and is held under the play flags,
// how an ORDER node rebuilds a frame list, how FRAMES cut a sheet into
// frames, and how a drawn piece of a frame is cut against one of its parts.
//
// Positions are in frames; n is the frame count. They are kept in double
// precision, so steps that add up to a whole frame reach it exactly when
// the arithmetic does (20 frames a second at 60 updates a second reach frame
// 10 on the 30th update, not one update later). Counts read from
// data are held to kMaxAnimationFrames, so a damaged file cannot make a list
// without end. Nothing here fails: NaN and infinite values give frame 0 and
// stay where they are.
#pragma once

#include "engine/graphics/sprites/SpritePieces.h"
#include "platform/base/D3DXMath.h"
#include "platform/gl/Direct3D.h"

#include <cstdint>
#include <vector>

namespace Vel3D {

class XMLNode;

// Play flags: 0 loops forward.
inline constexpr std::uint32_t ANIM_FORWARD_BACKWARD = 1; // forward, then backward
inline constexpr std::uint32_t ANIM_ONCE = 2;             // stop at the ends

// The most frames one frame list, one ORDER or one FRAMES node makes.
inline constexpr std::size_t kMaxAnimationFrames = 10000;

// The width or height between two edges of a rectangle, also for edges
// whose difference leaves the 32-bit range.
inline float frameExtent(std::int32_t low, std::int32_t high)
{
    return static_cast<float>(static_cast<std::int64_t>(high) - low);
}

// The frame a position shows: in [0, n) or, under ONCE, possibly outside
// (the position at n shows no frame).
std::int64_t animationFrameIndex(double position, std::size_t frameCount, std::uint32_t flags);

// An update moves the position by speed x step, then emits outOfRange when
// the position left [0, n x k) (k = 2 under FORWARD_BACKWARD), then lets it
// rest under ONCE: on the last frame, or on frame 0 after forward and
// backward (c = n - 1: at most c, at least 0; with FORWARD_BACKWARD at most
// 2c + 1, at least -2c - 1).
bool leftAnimationRange(double position, std::size_t frameCount, std::uint32_t flags);
double restAnimationPosition(double position, std::size_t frameCount, std::uint32_t flags);
// setFrame places the position, emits outOfRange when it lies below 0 or
// above n x k (exactly n x k does not), then under ONCE clamps it to
// [-2c, 2c] with FORWARD_BACKWARD, else to [-c, c].
bool outsideAnimationRange(double position, std::size_t frameCount, std::uint32_t flags);
double clampAnimationPosition(double position, std::size_t frameCount, std::uint32_t flags);

// The source indices an ORDER node picks from a list of `sourceCount`
// frames, in order (a random repeat count draws from the engine's
// generator when its entry is read).
std::vector<std::size_t> buildFrameOrder(const XMLNode &order, std::size_t sourceCount);

// FRAME_PARAMS of a FRAMES node (numbers as read; RECT_START and CUT_RAND
// keep only the values that were given).
struct FrameGridParams {
    int count = 1;
    int columns = 1;
    bool reverse = false;
    std::vector<float> rectStart;
    std::vector<float> cutMargins;
};
FrameGridParams readFrameGridParams(const XMLNode &frameParams);

// The texture rectangles of the frames cut from a texture by FRAME_PARAMS:
// its first cell is RECT_START (scaled by the texture's scale factors) or
// the texture divided into columns and rows; cells are rounded, then the
// CUT_RAND margins move their edges inward.
std::vector<platform::RECT> cutFrameGrid(const platform::RECT &textureRect, const D3DXVECTOR2 &textureScale,
                                         const FrameGridParams &params);
// The plain grid of angle animations: cell k of n at column k mod columns,
// row k / columns, each the size of `first`; REVERSE counts from the end.
std::vector<platform::RECT> cutPlainFrameGrid(const platform::RECT &first, int count, int columns, bool reverse);

// One part of a frame of size W x H: its texture rectangle, its top-left
// corner measured from the frame's (TL) and its bottom-right corner measured
// from the frame's bottom-right corner (RB).
struct FramePartPlace {
    platform::RECT textureRect;
    D3DXVECTOR2 topLeft;
    D3DXVECTOR2 bottomRight;
};

// Cuts a piece whose source rectangle is in frame units against one part:
// false when they do not overlap (or the frame or the part has no area);
// otherwise `out` takes the piece's transform and the part's texture
// rectangle, trimmed where the piece ends inside the part, and moved along
// the piece's turned axes where the part starts inside the piece.
bool mapPieceToPart(const SpritePiece &piece, float frameWidth, float frameHeight, const FramePartPlace &part,
                    SpritePiece &out);

} // namespace Vel3D
