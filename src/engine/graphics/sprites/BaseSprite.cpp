/*
 * Draws textures through the sprite's basic draw calls, cutting a request into pieces where
 * needed. The piece-based methods have SpritePieces compute source rectangles and transforms into
 * a list shared per thread, then hand each piece to DrawTexture2D or DrawSprite2D. The placement
 * methods succeed when at least one piece was drawn, while the rectangle methods let the matched
 * rule decide. DrawTexture3D skips the pieces and makes a single call.
 */
#include "engine/graphics/sprites/BaseSprite.h"

#include "engine/graphics/sprites/SpritePieces.h"
#include "engine/graphics/textures/Texture2D.h"

#include <vector>

namespace Vel3D {

namespace {

// One list per thread of pieces reused from draw to draw.
std::vector<SpritePiece> &pieceList()
{
    // Clearing keeps the capacity, so repeated draws seldom allocate. A further call on the same
    // thread empties the list an earlier caller still holds, so a piece's draw must not start
    // another piece-based draw.
    thread_local std::vector<SpritePiece> pieces;
    pieces.clear();
    return pieces;
}

template <typename DrawPiece>
bool drawPieces(const std::vector<SpritePiece> &pieces, DrawPiece &&draw)
{
    bool any = false;
    // The draw stands left of the or, so it runs for each piece; the other way round, the first
    // success would skip the rest. Results false, true, false give true, and an empty list gives
    // false.
    for (const SpritePiece &piece : pieces)
        any = draw(piece) || any;
    return any;
}

// The first-match rules: the clamp and stretch rules answer with their one
// piece's draw, the tilings and "no rule" succeed, an invalid source fails.
template <typename DrawPiece>
bool drawFirstMatch(const RECT &source, const FRect &destination, std::uint32_t xType, std::uint32_t yType,
                    DrawPiece &&draw)
{
    std::vector<SpritePiece> &pieces = pieceList();
    const SpriteRectRule rule = computeSpritePiecesFirstMatch(pieces, source, destination, xType, yType);
    // The pieces are drawn before the rule is looked at, so a tiling whose draws all fail still
    // returns true.
    const bool drawn = drawPieces(pieces, draw);
    switch (rule) {
    case SpriteRectRule::Invalid: return false;
    case SpriteRectRule::Clamp:
    case SpriteRectRule::Stretch: return drawn;
    case SpriteRectRule::Tiling:
    case SpriteRectRule::None: return true;
    }
    return true;
}

} // namespace

bool BaseSprite::DrawTextureParams(Texture2D *texture, const RECT *source, const SpriteDrawParams &placement,
                                   std::uint32_t xType, std::uint32_t yType, D3DCOLOR color)
{
    if (!texture)
        return false;
    // A null source means the whole texture. The rectangle is copied so that both cases give the
    // computation the same type.
    const RECT rect = source ? *source : texture->getRect();
    std::vector<SpritePiece> &pieces = pieceList();
    computeSpritePieces(pieces, placement, rect, xType, yType);
    return drawPieces(pieces, [&](const SpritePiece &p) {
        return DrawTexture2D(texture, &p.source, &p.scaling, &p.rotationCentre, &p.rotation, &p.translation, color);
    });
}

bool BaseSprite::DrawSpriteParams(platform::Direct3DTexture *texture, const RECT *source,
                                  const SpriteDrawParams &placement, std::uint32_t xType, std::uint32_t yType,
                                  D3DCOLOR color)
{
    // A raw device texture is not asked for its size here, so unlike DrawTextureParams a null
    // source is refused.
    if (!texture || !source)
        return false;
    std::vector<SpritePiece> &pieces = pieceList();
    computeSpritePieces(pieces, placement, *source, xType, yType);
    return drawPieces(pieces, [&](const SpritePiece &p) {
        return DrawSprite2D(texture, &p.source, &p.scaling, &p.rotationCentre, &p.rotation, &p.translation, color);
    });
}

bool BaseSprite::DrawTextureInRect(Texture2D *texture, const RECT *source, const FRect &destination,
                                   std::uint32_t xType, std::uint32_t yType, D3DCOLOR color)
{
    if (!texture)
        return false;
    const RECT rect = source ? *source : texture->getRect();
    // The lambda captures by reference, which holds because it is used only during this call.
    return drawFirstMatch(rect, destination, xType, yType, [&](const SpritePiece &p) {
        return DrawTexture2D(texture, &p.source, &p.scaling, &p.rotationCentre, &p.rotation, &p.translation, color);
    });
}

bool BaseSprite::DrawSpriteInRect(platform::Direct3DTexture *texture, const RECT *source, const FRect &destination,
                                  std::uint32_t xType, std::uint32_t yType, D3DCOLOR color)
{
    if (!texture || !source)
        return false;
    return drawFirstMatch(*source, destination, xType, yType, [&](const SpritePiece &p) {
        return DrawSprite2D(texture, &p.source, &p.scaling, &p.rotationCentre, &p.rotation, &p.translation, color);
    });
}

bool BaseSprite::DrawTexture3D(Texture2D *texture, const RECT *source, const D3DXVECTOR3 *scaling,
                               const D3DXQUATERNION *rotation, const D3DXVECTOR3 *translation,
                               const D3DXVECTOR3 *centre, D3DCOLOR color)
{
    if (!texture)
        return false;
    const RECT rect = source ? *source : texture->getRect();
    // The rectangle passed is a local copy, so its address is valid only until this call returns.
    return DrawSprite3D(texture->getD3DTexture(), &rect, scaling, rotation, translation, centre, color);
}

} // namespace Vel3D
