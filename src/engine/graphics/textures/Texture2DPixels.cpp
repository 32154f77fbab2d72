// 2D textures: locking, per-pixel access, sampling and opaque-pixel lists.
#include "engine/graphics/textures/Texture2D.h"

#include "engine/core/math/Random.h"
#include "engine/graphics/textures/TexInitParams.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

// Only one lock can be open at a time: a second call fails until unlockRect clears m_locked. The
// size of the area is kept because getPixel and setPixel check their coordinates against it.
bool Texture2D::lockRect(const std::uint32_t &level, platform::D3DLOCKED_RECT &locked, const RECT &area,
                         const std::uint32_t &flags)
{
    if (!m_loaded || m_locked)
        return false;
    platform::Direct3DTexture *texture = getD3DTexture();
    if (!texture || !texture->LockRect(level, &m_lock, &area, flags))
        return false;
    // The caller's locked and the members below change only once the device has granted the lock,
    // so a refused lock leaves m_locked false.
    locked = m_lock;
    m_locked = true;
    m_lockedRect = area;
    // Right and bottom are exclusive: an area from left 10 to right 74 is 64 pixels wide, with
    // columns 0 to 63 for getPixel.
    m_lockedWidth = static_cast<std::uint32_t>(area.right - area.left);
    m_lockedHeight = static_cast<std::uint32_t>(area.bottom - area.top);
    return true;
}

// The level must be the one given to lockRect, as it is not remembered. After success m_lock still
// holds its old pointer, and the cleared m_locked is what keeps getPixel and setPixel from using
// it.
bool Texture2D::unlockRect(const std::uint32_t &level)
{
    if (!m_loaded)
        return false;
    platform::Direct3DTexture *texture = getD3DTexture();
    if (!texture || !texture->UnlockRect(level))
        return false;
    m_locked = false;
    return true;
}

// Works only inside an open lock, and counts x and y from the corner of the locked area. With an
// area starting at (10, 20), pixel (3, 4) is texture pixel (13, 24).
bool Texture2D::getPixel(D3DXCOLOR &color, const unsigned &x, const unsigned &y)
{
    if (!m_loaded || !m_locked || x >= m_lockedWidth || y >= m_lockedHeight ||
        !platform::isPixelAccessFormat(m_fileInfo.Format))
        return false;
    // Rows are stepped by Pitch, which may be larger than the width in bytes. With a pitch of 256
    // and 4 bytes per pixel, (3, 2) lies at byte 2 * 256 + 3 * 4 = 524.
    const auto *pixel = static_cast<const std::uint8_t *>(m_lock.pBits) +
                        static_cast<std::ptrdiff_t>(y) * m_lock.Pitch +
                        static_cast<std::size_t>(x) * platform::bytesPerPixel(m_fileInfo.Format);
    float c[4];
    if (!platform::decodePixel(m_fileInfo.Format, pixel, c))
        return false;
    color = D3DXCOLOR(c[0], c[1], c[2], c[3]);
    return true;
}

bool Texture2D::setPixel(const D3DXCOLOR &color, const unsigned &x, const unsigned &y)
{
    if (!m_loaded || !m_locked || x >= m_lockedWidth || y >= m_lockedHeight)
        return false;
    // Cleared before the format test, so a call refused for its format clears it too.
    m_canSuspend = false;
    if (!platform::isPixelAccessFormat(m_fileInfo.Format))
        return false;
    auto *pixel = static_cast<std::uint8_t *>(m_lock.pBits) + static_cast<std::ptrdiff_t>(y) * m_lock.Pitch +
                  static_cast<std::size_t>(x) * platform::bytesPerPixel(m_fileInfo.Format);
    const float c[4] = {color.r, color.g, color.b, color.a};
    return platform::encodePixel(m_fileInfo.Format, pixel, c);
}

// Reads one pixel with a lock of its own, so unlike getPixel it fails while a lock is open. Here x
// and y count from the corner of the device texture's level 0, which is why readPixelAtUV adds the
// corner of m_rect first.
bool Texture2D::readPixel(D3DXCOLOR &color, const unsigned &x, const unsigned &y)
{
    if (!m_loaded || m_locked || m_suspended)
        return false;
    platform::Direct3DTexture *texture = getD3DTexture();
    platform::D3DSURFACE_DESC desc;
    if (!texture || !texture->GetLevelDesc(0, &desc) || x >= desc.Width || y >= desc.Height)
        return false;
    const RECT one{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(x + 1),
                   static_cast<std::int32_t>(y + 1)};
    platform::D3DLOCKED_RECT locked;
    if (!lockRect(0, locked, one, platform::D3DLOCK_READONLY))
        return false;
    // The lock covers just the wanted pixel, so it is (0, 0) there. The result is kept so that the
    // unlock happens whether or not the decoding worked.
    const bool ok = getPixel(color, 0, 0);
    unlockRect(0);
    return ok;
}

// Scales uv by the picture's size and cuts off the fraction: with a width of 64, a left edge of
// 128 and uv.x 0.5, the column is 32 + 128 = 160.
bool Texture2D::readPixelAtUV(D3DXCOLOR &color, const D3DXVECTOR2 &uv)
{
    // The range tests are written as negations so that a NaN fails them as well. 1.0 is refused
    // because it would land one column or row past the picture.
    if (!m_loaded || m_locked || m_suspended || !(uv.x >= 0.0f && uv.x < 1.0f) || !(uv.y >= 0.0f && uv.y < 1.0f))
        return false;
    // The picture's coordinates start at its rectangle (a part's place in
    // the device texture it shares).
    const auto x = static_cast<unsigned>(static_cast<float>(m_width) * uv.x) + static_cast<unsigned>(m_rect.left);
    const auto y = static_cast<unsigned>(static_cast<float>(m_height) * uv.y) + static_cast<unsigned>(m_rect.top);
    return readPixel(color, x, y);
}

// The writing partner of readPixel: it locks the one pixel, writes it as (0, 0) and unlocks. Going
// through setPixel, it also clears m_canSuspend.
bool Texture2D::writePixel(const D3DXCOLOR &color, const unsigned &x, const unsigned &y)
{
    if (!m_loaded || m_locked || x >= m_width || y >= m_height)
        return false;
    const RECT one{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(x + 1),
                   static_cast<std::int32_t>(y + 1)};
    platform::D3DLOCKED_RECT locked;
    if (!lockRect(0, locked, one, platform::D3DLOCK_DISCARD))
        return false;
    const bool ok = setPixel(color, 0, 0);
    unlockRect(0);
    return ok;
}

// Samples the area that is locked now, with uv 0 to 1 spanning that area. Mode 0 takes the nearest
// lower pixel, mode 1 blends 2 by 2 pixels, and other modes run Catmull-Rom curves through 4 by 4.
bool Texture2D::getPixelFiltered(D3DXCOLOR &color, const D3DXVECTOR2 &uv, const int &mode)
{
    if (!m_loaded || !m_locked || m_lockedWidth == 0 || m_lockedHeight == 0)
        return false;
    const float px = static_cast<float>(m_lockedWidth) * uv.x, py = static_cast<float>(m_lockedHeight) * uv.y;
    // Signed 64-bit values let the neighbour positions below fall under zero before they are
    // clamped. The test above has ruled out a size of 0, so the unsigned subtraction cannot wrap.
    const std::int64_t lastX = m_lockedWidth - 1, lastY = m_lockedHeight - 1;
    // The negated test sends negative values and NaN to 0. Capping at 1.0e9 before the cast keeps
    // huge or infinite values within what the integer can hold.
    auto clampTo = [](float v, std::int64_t last) {
        if (!(v > 0.0f))
            return std::int64_t(0);
        return std::min<std::int64_t>(static_cast<std::int64_t>(std::min(v, 1.0e9f)), last);
    };
    const std::int64_t x0 = clampTo(px, lastX), y0 = clampTo(py, lastY);
    // The fraction is the weight of the next pixel: with a width of 4 and uv.x 0.625, px is 2.5,
    // so columns 2 and 3 are mixed half and half.
    const float fx = std::fmod(px, 1.0f), fy = std::fmod(py, 1.0f);
    auto at = [this](std::int64_t x, std::int64_t y) {
        D3DXCOLOR c;
        getPixel(c, static_cast<unsigned>(x), static_cast<unsigned>(y));
        return c;
    };
    if (mode == 0) {
        color = at(x0, y0);
    } else if (mode == 1) {
        // On the last column or row the neighbour is the pixel itself, so the blend there changes
        // nothing.
        const std::int64_t x1 = std::min(x0 + 1, lastX), y1 = std::min(y0 + 1, lastY);
        const D3DXCOLOR c00 = at(x0, y0), c10 = at(x1, y0), c01 = at(x0, y1), c11 = at(x1, y1);
        const D3DXCOLOR top = c00 + (c10 - c00) * fx;
        const D3DXCOLOR bottom = c01 + (c11 - c01) * fx;
        color = top + (bottom - top) * fy;
    } else {
        auto vec = [](const D3DXCOLOR &c) { return D3DXVECTOR4(c.r, c.g, c.b, c.a); };
        D3DXVECTOR4 rows[4];
        for (int j = 0; j < 4; ++j) {
            // The curve runs between the second and third of its four points, hence one row before
            // y0 and two after it. Edge rows repeat: y0 = 0 in a tall enough area reads rows 0, 0,
            // 1 and 2.
            const std::int64_t y = std::clamp<std::int64_t>(y0 - 1 + j, 0, lastY);
            D3DXVECTOR4 c[4];
            for (int i = 0; i < 4; ++i)
                c[i] = vec(at(std::clamp<std::int64_t>(x0 - 1 + i, 0, lastX), y));
            D3DXVec4CatmullRom(&rows[j], &c[0], &c[1], &c[2], &c[3], fx);
        }
        D3DXVECTOR4 out;
        D3DXVec4CatmullRom(&out, &rows[0], &rows[1], &rows[2], &rows[3], fy);
        // A Catmull-Rom curve can overshoot its points, so components may fall slightly below 0 or
        // rise above 1.
        color = D3DXCOLOR(out.x, out.y, out.z, out.w);
    }
    return true;
}

// Lists pixels whose alpha, scaled to 255, reaches the threshold: at 128 an alpha of 0.5 gives
// 127.5 and is left out. If the lock fails, the list stays empty and m_listBuilt false.
void Texture2D::buildOpaquePixelList(const short &threshold)
{
    m_opaque.clear();
    m_listBuilt = false;
    platform::D3DLOCKED_RECT locked;
    if (!lockRect(0, locked, m_rect, platform::D3DLOCK_READONLY))
        return;
    // 32-bit counters: every size a texture can have is counted right.
    const float limit = static_cast<float>(threshold);
    for (std::uint32_t y = 0; y < m_height; ++y) {
        for (std::uint32_t x = 0; x < m_width; ++x) {
            D3DXCOLOR c;
            // Indexes count within the picture, row by row: (5, 2) at width 64 is 133. This scan
            // order leaves the list ascending, which isOpaquePixel relies on.
            if (getPixel(c, x, y) && c.a * 255.0f >= limit)
                m_opaque.push_back(m_width * y + x);
        }
    }
    m_listBuilt = true;
    stamp();
    unlockRect(0);
}

// Searches the ascending list and stops at the first larger entry. x must be below m_width, since
// at width 64 (64, 0) and (0, 1) give the same index.
bool Texture2D::isOpaquePixel(const unsigned &x, const unsigned &y) const
{
    const std::uint32_t index = m_width * y + x;
    for (std::uint32_t entry : m_opaque) {
        if (entry == index)
            return true;
        if (entry > index)
            break;
    }
    return false;
}

namespace {

// An index below n from the sum of ceil(n / 32767) (at least one) draws of
// the runtime generator.
std::size_t drawIndex(std::size_t n)
{
    // Rounds the division up: 32767 entries take one draw, 40000 take two. n must not be 0 because
    // of the remainder below; the callers return early on empty lists.
    const std::size_t draws = std::max<std::size_t>(1, (n + 32766) / 32767);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < draws; ++i)
        sum += static_cast<std::uint32_t>(runtimeRand());
    return sum % n;
}

} // namespace

// The result is an index for pixelIndexToXY. An empty list also gives 0, the index of the top left
// pixel, so the caller cannot tell the two apart.
unsigned Texture2D::getRandomOpaquePixel() const
{
    if (m_opaque.empty())
        return 0;
    return m_opaque[drawIndex(m_opaque.size())];
}

unsigned Texture2D::getRandomOpaquePixelInRect(const RECT &area) const
{
    if (m_opaque.empty())
        return 0;
    if (area.left == m_rect.left && area.top == m_rect.top && area.right == m_rect.right &&
        area.bottom == m_rect.bottom)
        return getRandomOpaquePixel();
    if (m_width == 0)
        return 0;
    // Filtering first and drawing once needs no repeated tries, however few pixels fit. The result
    // is still an index into the whole picture, not into the area.
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t index : m_opaque) {
        const auto x = static_cast<std::int64_t>(index % m_width), y = static_cast<std::int64_t>(index / m_width);
        if (area.left < x && x < area.right && area.top < y && y < area.bottom)
            candidates.push_back(index);
    }
    if (candidates.empty())
        return 0;
    return candidates[drawIndex(candidates.size())];
}

// Undoes m_width * y + x: at width 64, index 133 gives x 5 and y 2. With a width of 0, x and y
// keep the caller's values.
void Texture2D::pixelIndexToXY(const unsigned &index, unsigned &x, unsigned &y) const
{
    if (m_width == 0)
        return;
    x = index % m_width;
    y = index / m_width;
}

} // namespace Vel3D
