#include "engine/graphics/sprites/SpritePieces.h"

#include <cmath>
#include <limits>

namespace Vel3D {

namespace {

using platform::RECT;

// Cuts towards zero like a cast, but defined for every float: NaN gives 0 and
// values beyond the int range give its ends.
int truncInt(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A source edge moved by a number of texels, kept inside the int range.
std::int32_t movedEdge(std::int32_t edge, int texels)
{
    const std::int64_t e = static_cast<std::int64_t>(edge) + texels;
    if (e > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (e < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(e);
}

// A remainder below half a texel counts as one texel.
float raisedRemainder(float r) { return r < 0.5f ? 1.0f : r; }

// Where a stretched picture sits in the free space of one axis: at the box's
// lower coordinate for ALIGN_FRONT, at its higher one for ALIGN_BACK (also on
// a mirrored axis), else in the middle.
float alignedOffset(std::uint32_t type, bool mirrored, float freeSpace)
{
    if (type & SDP_ALIGN_FRONT)
        return mirrored ? freeSpace : 0.0f;
    if (type & SDP_ALIGN_BACK)
        return mirrored ? 0.0f : freeSpace;
    return freeSpace * 0.5f;
}

// The box (origin and turned axes on the screen, extent w x h in its own
// frame), the source and the draw types of one call, and the rules that add
// pieces for them. A piece at (a, b) in the box's frame lands at
// origin + a ex + b ey.
class PieceCutter {
public:
    PieceCutter(std::vector<SpritePiece> &pieces, const RECT &source, float w, float h, std::uint32_t xType,
                std::uint32_t yType)
        : m_pieces(pieces), m_src(source), m_w(w), m_h(h), m_sw(sourceWidth(source)), m_sh(sourceHeight(source)),
          m_x(xType), m_y(yType)
    {
    }

    void turn(const D3DXVECTOR2 &origin, const D3DXVECTOR2 &ex, const D3DXVECTOR2 &ey, float rotation)
    {
        m_origin = origin;
        m_ex = ex;
        m_ey = ey;
        m_rotation = rotation;
    }

    bool canCut() const { return m_sw != 0.0f && m_sh != 0.0f && std::isfinite(m_w) && std::isfinite(m_h); }

    bool clamp()
    {
        if (!((m_x | m_y) & SDP_CLAMP))
            return false;
        const float kx = (m_x & SDP_ALIGN_BACK) ? 1.0f : 0.5f;
        const float ky = (m_y & SDP_ALIGN_BACK) ? 1.0f : 0.5f;
        add(m_src, {1.0f, 1.0f}, (m_w - m_sw) * kx, (m_h - m_sh) * ky);
        return true;
    }

    // X fitted, Y repeated at the same scale down the box.
    void stripDown()
    {
        if (!((m_x & SDP_STRETCH_NUMBER) && (m_y & SDP_REPEAT)))
            return;
        const float s = m_w / m_sw;
        const float count = m_h / m_sh / s;
        if (!std::isfinite(count)) // a box of no width: nothing to fill
            return;
        const int n = truncInt(count);
        for (int i = 0; i < n; ++i)
            add(m_src, {s, s}, 0.0f, static_cast<float>(i) * m_sh * s);
        RECT last = m_src;
        last.bottom = movedEdge(m_src.top, truncInt((count - static_cast<float>(n)) * m_sh));
        add(last, {s, s}, 0.0f, static_cast<float>(n) * m_sh * s);
    }

    // Y fitted, X repeated at the same scale across the box.
    bool stripAcross()
    {
        if (!((m_x & SDP_REPEAT) && (m_y & SDP_STRETCH_NUMBER)))
            return false;
        const float s = m_h / m_sh;
        const float count = m_w / m_sw / s;
        if (!std::isfinite(count)) // a box of no height: nothing to fill
            return true;
        const int n = truncInt(count);
        for (int i = 0; i < n; ++i)
            add(m_src, {s, s}, static_cast<float>(i) * m_sw * s, 0.0f);
        RECT last = m_src;
        last.right = movedEdge(m_src.left, truncInt((count - static_cast<float>(n)) * m_sw));
        add(last, {s, s}, static_cast<float>(n) * m_sw * s, 0.0f);
        return true;
    }

    bool stretch()
    {
        if (!((m_x | m_y) & SDP_STRETCH))
            return false;
        const float sx = std::fabs(m_w / m_sw), sy = std::fabs(m_h / m_sh);
        const float k = sx <= sy ? sx : sy;
        const D3DXVECTOR2 scaling(m_w < 0.0f ? -k : k, m_h < 0.0f ? -k : k);
        if (sx <= sy)
            add(m_src, scaling, 0.0f, alignedOffset(m_y, m_h < 0.0f, m_h - scaling.y * m_sh));
        else
            add(m_src, scaling, alignedOffset(m_x, m_w < 0.0f, m_w - scaling.x * m_sw), 0.0f);
        return true;
    }

    // The first of the seven tilings that fits; false when none does.
    bool tile()
    {
        const auto both = [&](std::uint32_t x, std::uint32_t y) { return (m_x & x) && (m_y & y); };
        if (both(SDP_SCALE, SDP_SCALE))
            add(m_src, {m_w / m_sw, m_h / m_sh}, 0.0f, 0.0f);
        else if (both(SDP_REPEAT, SDP_REPEAT))
            repeatBoth();
        else if (both(SDP_SCALE, SDP_REPEAT))
            scaleAndRepeat(false);
        else if (both(SDP_REPEAT, SDP_SCALE))
            scaleAndRepeat(true);
        else if (both(SDP_REPEAT_INT, SDP_REPEAT_INT))
            repeatWholeBoth();
        else if (both(SDP_SCALE, SDP_REPEAT_INT))
            scaleAndRepeatWhole(false);
        else if (both(SDP_REPEAT_INT, SDP_SCALE))
            scaleAndRepeatWhole(true);
        else
            return false;
        return true;
    }

private:
    void add(const RECT &source, const D3DXVECTOR2 &scaling, float a, float b)
    {
        SpritePiece piece;
        piece.source = source;
        piece.rotation = m_rotation;
        piece.scaling = scaling;
        piece.translation = m_origin + m_ex * a + m_ey * b;
        m_pieces.push_back(piece);
    }

    // Whole tiles column by column, a right column and a bottom row cut to
    // the remainders, and the corner piece, which is added even when the box
    // holds whole tiles (a strip of one texel then).
    void repeatBoth()
    {
        const int nx = truncInt(m_w / m_sw), ny = truncInt(m_h / m_sh);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                add(m_src, {1.0f, 1.0f}, static_cast<float>(i) * m_sw, static_cast<float>(j) * m_sh);
        const float rw = raisedRemainder((m_w / m_sw - static_cast<float>(nx)) * m_sw);
        const float rh = raisedRemainder((m_h / m_sh - static_cast<float>(ny)) * m_sh);
        const int f = truncInt(rw + 0.5f), g = truncInt(rh + 0.5f);
        const float fx = static_cast<float>(f), gy = static_cast<float>(g);
        const float rightX = static_cast<float>(nx) * m_sw, bottomY = static_cast<float>(ny) * m_sh;
        const RECT column{m_src.left, m_src.top, movedEdge(m_src.left, f), m_src.bottom};
        for (int j = 0; j < ny; ++j)
            add(column, {rw / fx, 1.0f}, rightX, static_cast<float>(j) * m_sh);
        const RECT row{m_src.left, m_src.top, m_src.right, movedEdge(m_src.top, g)};
        for (int i = 0; i < nx; ++i)
            add(row, {1.0f, rh / gy}, static_cast<float>(i) * m_sw, bottomY);
        const RECT corner{m_src.left, m_src.top, movedEdge(m_src.left, f), movedEdge(m_src.top, g)};
        add(corner, {rw / fx, rh / gy}, rightX, bottomY);
    }

    // One axis scaled to the box, the other repeated with its last tile cut;
    // `across` repeats along X.
    void scaleAndRepeat(bool across)
    {
        const float extent = across ? m_w : m_h, texels = across ? m_sw : m_sh;
        const float scale = across ? m_h / m_sh : m_w / m_sw;
        const int n = truncInt(extent / texels);
        for (int i = 0; i < n; ++i) {
            const float along = static_cast<float>(i) * texels;
            if (across)
                add(m_src, {1.0f, scale}, along, 0.0f);
            else
                add(m_src, {scale, 1.0f}, 0.0f, along);
        }
        const float rest = raisedRemainder((extent / texels - static_cast<float>(n)) * texels);
        const int cut = truncInt(rest + 0.5f);
        const float along = static_cast<float>(n) * texels, restScale = rest / static_cast<float>(cut);
        RECT last = m_src;
        if (across) {
            last.right = movedEdge(m_src.left, cut);
            add(last, {restScale, scale}, along, 0.0f);
        } else {
            last.bottom = movedEdge(m_src.top, cut);
            add(last, {scale, restScale}, 0.0f, along);
        }
    }

    // A whole number of tiles on both axes, each scaled to fill the box.
    void repeatWholeBoth()
    {
        const int cx = truncInt(m_w / m_sw + 0.5f), cy = truncInt(m_h / m_sh + 0.5f);
        if (cx < 1 || cy < 1)
            return;
        const float fx = static_cast<float>(cx), fy = static_cast<float>(cy);
        const D3DXVECTOR2 scaling(m_w / (fx * m_sw), m_h / (fy * m_sh));
        for (int i = 0; i < cx; ++i)
            for (int j = 0; j < cy; ++j)
                add(m_src, scaling, static_cast<float>(i) * m_w / fx, static_cast<float>(j) * m_h / fy);
    }

    // One axis scaled, the other a whole number of tiles; `across` tiles X.
    void scaleAndRepeatWhole(bool across)
    {
        const int count = across ? truncInt(m_w / m_sw + 0.5f) : truncInt(m_h / m_sh + 0.5f);
        const float c = static_cast<float>(count);
        const D3DXVECTOR2 scaling = across ? D3DXVECTOR2(m_w / (c * m_sw), m_h / m_sh)
                                           : D3DXVECTOR2(m_w / m_sw, m_h / (c * m_sh));
        for (int i = 0; i < count; ++i) {
            if (across)
                add(m_src, scaling, static_cast<float>(i) * m_w / c, 0.0f);
            else
                add(m_src, scaling, 0.0f, static_cast<float>(i) * m_h / c);
        }
    }

    std::vector<SpritePiece> &m_pieces;
    RECT m_src;
    float m_w, m_h, m_sw, m_sh;
    std::uint32_t m_x, m_y;
    D3DXVECTOR2 m_origin, m_ex{1.0f, 0.0f}, m_ey{0.0f, 1.0f};
    float m_rotation = 0.0f;
};

PieceCutter inRect(std::vector<SpritePiece> &pieces, const RECT &source, const FRect &destination,
                   std::uint32_t xType, std::uint32_t yType)
{
    // A destination with left > right (top > bottom) has a negative extent,
    // which mirrors a stretched picture on that axis.
    PieceCutter cutter(pieces, source, destination.right - destination.left, destination.bottom - destination.top,
                       xType, yType);
    cutter.turn({destination.left, destination.top}, {1.0f, 0.0f}, {0.0f, 1.0f}, 0.0f);
    return cutter;
}

} // namespace

void computeSpritePieces(std::vector<SpritePiece> &pieces, const SpriteDrawParams &placement, const RECT &source,
                         std::uint32_t xType, std::uint32_t yType)
{
    PieceCutter cutter(pieces, source, placement.size.x, placement.size.y, xType, yType);
    if (!cutter.canCut())
        return;
    D3DXMATRIX m;
    placement.getTransform(m);
    const D3DXVECTOR2 zero;
    D3DXVECTOR2 origin;
    D3DXVec2TransformCoord(&origin, &zero, &m);
    const D3DXVECTOR2 units[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    D3DXVECTOR2 axes[2];
    D3DXVec2TransformNormalArray(axes, sizeof(D3DXVECTOR2), units, sizeof(D3DXVECTOR2), &m, 2);
    cutter.turn(origin, axes[0], axes[1], placement.getRotationRadians());

    cutter.clamp();
    cutter.stripDown();
    if (!cutter.stripAcross())
        cutter.stretch();
    cutter.tile();
}

void computeSpritePiecesInRect(std::vector<SpritePiece> &pieces, const RECT &source, const FRect &destination,
                               std::uint32_t xType, std::uint32_t yType)
{
    PieceCutter cutter = inRect(pieces, source, destination, xType, yType);
    if (!cutter.canCut())
        return;
    cutter.clamp();
    cutter.stretch();
    cutter.tile();
}

SpriteRectRule computeSpritePiecesFirstMatch(std::vector<SpritePiece> &pieces, const RECT &source,
                                             const FRect &destination, std::uint32_t xType, std::uint32_t yType)
{
    PieceCutter cutter = inRect(pieces, source, destination, xType, yType);
    if (!cutter.canCut())
        return SpriteRectRule::Invalid;
    if (cutter.clamp())
        return SpriteRectRule::Clamp;
    if (cutter.stretch())
        return SpriteRectRule::Stretch;
    return cutter.tile() ? SpriteRectRule::Tiling : SpriteRectRule::None;
}

} // namespace Vel3D
