/*
 * Turns draw-type keywords into bit sets, and a sprite's placement into a matrix, a screen quad
 * and a bounding rectangle. The geometry is a chain: the flags resolve the centre, the centre the
 * position, both give the matrix, and the matrix moves the box corners. Nothing is cached, so
 * changed fields take effect at the next call.
 */
#include "engine/graphics/sprites/SpriteDrawParams.h"

#include "engine/core/text/TextConvert.h"
#include "engine/graphics/sprites/SpritePieces.h"

#include <array>

namespace Vel3D {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;

struct DrawTypeName {
    std::wstring_view name;
    std::uint32_t value;
};

constexpr std::array<DrawTypeName, 8> kDrawTypeNames = {{
    {L"SCALE", SDP_SCALE},
    {L"REPEAT", SDP_REPEAT},
    {L"STRETCH", SDP_STRETCH},
    {L"ALIGN_FRONT", SDP_ALIGN_FRONT},
    {L"ALIGN_BACK", SDP_ALIGN_BACK},
    {L"CLAMP", SDP_CLAMP},
    {L"STRETCH_NUMBER", SDP_STRETCH_NUMBER},
    {L"REPEAT_INT", SDP_REPEAT_INT},
}};

// Compares with an upper-case ASCII keyword, ignoring the case of the text.
bool equalsKeyword(std::wstring_view text, std::wstring_view keyword)
{
    if (text.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = (text[i] >= L'a' && text[i] <= L'z') ? static_cast<wchar_t>(text[i] - L'a' + L'A') : text[i];
        if (c != keyword[i])
            return false;
    }
    return true;
}

} // namespace

std::uint32_t parseSpriteDrawType(std::wstring_view text)
{
    constexpr std::wstring_view prefix = L"SDP_";
    // The prefix is cut once, and only when something follows it: "sdp_scale" gives 1, while a
    // bare "SDP_" stays whole, matches no name and gives 0.
    if (text.size() > prefix.size() && equalsKeyword(text.substr(0, prefix.size()), prefix))
        text.remove_prefix(prefix.size());
    for (const DrawTypeName &entry : kDrawTypeNames)
        if (equalsKeyword(text, entry.name))
            return entry.value;
    return 0;
}

std::uint32_t parseSpriteDrawTypes(std::wstring_view list)
{
    std::uint32_t types = 0;
    // An unknown word adds 0, so it leaves the other words' bits alone: "CLAMP FOO" gives 32.
    for (const std::wstring &word : splitWords(list))
        types |= parseSpriteDrawType(word);
    return types;
}

SpriteDrawParams::SpriteDrawParams(const D3DXVECTOR2 &pos, const D3DXVECTOR2 &extent, float degrees,
                                   const D3DXVECTOR2 &centre, std::uint32_t placementFlags)
    : position(pos), size(extent), rotationCentre(centre), rotation(degrees), flags(placementFlags)
{
}

SpriteDrawParams::SpriteDrawParams(const FRect &rect, float degrees, const D3DXVECTOR2 &centre,
                                   std::uint32_t placementFlags)
    : position(rect.left, rect.top), size(rect.right - rect.left, rect.bottom - rect.top), rotationCentre(centre),
      rotation(degrees), flags(placementFlags)
{
}

// The piece's rotation is in radians and the field in degrees, hence the conversion. A 64 pixel
// wide source scaled by 0.5 gives a width of 32, and a negative scaling gives a negative size.
SpriteDrawParams::SpriteDrawParams(const SpritePiece &placed)
    : position(placed.translation),
      size(sourceWidth(placed.source) * placed.scaling.x, sourceHeight(placed.source) * placed.scaling.y),
      rotationCentre(placed.rotationCentre), rotation(placed.rotation * kRadiansToDegrees), flags(0)
{
}

float SpriteDrawParams::getRotationRadians() const { return rotation * kDegreesToRadians; }

// With size (100, 50), a relative centre (0.5, 0.5) becomes (50, 25). The absolute step subtracts
// the raw position, not the resolved one, because getResolvedPosition calls this method.
D3DXVECTOR2 SpriteDrawParams::getResolvedCentre() const
{
    D3DXVECTOR2 centre = rotationCentre;
    if (flags & CENTRE_RELATIVE)
        centre = D3DXVECTOR2(size.x * centre.x, size.y * centre.y);
    if (flags & CENTRE_ABSOLUTE)
        centre -= position;
    return centre;
}

D3DXVECTOR2 SpriteDrawParams::getResolvedPosition() const
{
    // Position (200, 100) with a resolved centre of (50, 25) gives (150, 75), so the centre lands
    // on (200, 100).
    return (flags & POSITION_AT_CENTRE) ? position - getResolvedCentre() : position;
}

void SpriteDrawParams::getTransform(D3DXMATRIX &out) const
{
    const D3DXVECTOR2 centre = getResolvedCentre();
    const D3DXVECTOR2 at = getResolvedPosition();
    // No scaling is passed, so the corners must carry the size.
    D3DXMatrixTransformation2D(&out, nullptr, 0.0f, nullptr, &centre, getRotationRadians(), &at);
}

Vel2DQuad SpriteDrawParams::toQuad() const
{
    D3DXMATRIX m;
    getTransform(m);
    D3DXVECTOR2 corners[4] = {{0.0f, 0.0f}, {size.x, 0.0f}, {size.x, size.y}, {0.0f, size.y}};
    for (D3DXVECTOR2 &c : corners)
        D3DXVec2TransformCoord(&c, &c, &m);
    return Vel2DQuad(corners);
}

// A 100 by 50 box at (0, 0), turned 90 degrees about (50, 25), gives left 25, top -25, right 75,
// bottom 75.
void SpriteDrawParams::getBoundingRect(FRect &out) const { out = toQuad().getBoundingRect(); }

} // namespace Vel3D
