// The D3DX render-to-surface object and the surface-to-surface copy (see
// platform/gl/Direct3DSurface.h).
#include "platform/gl/Direct3DSurface.h"

#include "platform/base/PixelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

// ---- render to surface ----

bool D3DXCreateRenderToSurface(Direct3DDevice *device, std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                               bool depthStencil, D3DFORMAT depthFormat, D3DXRenderToSurface **renderToSurface)
{
    // The out pointer is cleared before the remaining checks, and it is set only at the very end,
    // so each later failure leaves the caller with null.
    if (!renderToSurface)
        return false;
    *renderToSurface = nullptr;
    if (!device || !device->alive() || width == 0 || height == 0 || width > kMaxTextureSide ||
        height > kMaxTextureSide)
        return false;
    // The new object is handed out only once it is complete. Until then a failure drops it through
    // Release, and its destructor copes with members that are still null.
    auto *made = new D3DXRenderToSurface();
    made->m_device = device;
    made->m_desc = D3DXRTS_DESC{width, height, format, depthStencil, 0};
    if (depthStencil) {
        // A depth format of 0 means the caller has no preference and gets D24S8. The chosen format
        // is written to the description first, so GetDesc reports what was really created.
        made->m_desc.DepthStencilFormat = depthFormat ? depthFormat : D3DFMT_D24S8;
        if (!device->createDepthStencilSurface(width, height, made->m_desc.DepthStencilFormat, &made->m_depth)) {
            made->Release();
            return false;
        }
    }
    // The device lists the object from here on. The destructor takes it off the list again, unless
    // onDeviceDestroyed has cleared the device pointer first.
    device->addResource(made);
    *renderToSurface = made;
    return true;
}

D3DXRenderToSurface::~D3DXRenderToSurface()
{
    // A scene that was begun but never ended still holds the saved surfaces, so they are released
    // here too.
    releaseSaved();
    if (m_depth)
        m_depth->Release();
    if (m_device)
        m_device->removeResource(this);
}

// Once the device pointer is null, BeginScene and EndScene return false and the destructor no
// longer calls into the device. Saved surfaces stay referenced until the destructor releases them.
void D3DXRenderToSurface::onDeviceDestroyed()
{
    m_device = nullptr;
    m_begun = false;
}

// Both pointers are nulled after the release, so a second call does nothing. EndScene, a failed
// BeginScene and the destructor can therefore share this method.
void D3DXRenderToSurface::releaseSaved()
{
    if (m_savedTarget)
        m_savedTarget->Release();
    if (m_savedDepth)
        m_savedDepth->Release();
    m_savedTarget = m_savedDepth = nullptr;
}

bool D3DXRenderToSurface::GetDesc(D3DXRTS_DESC *desc) const
{
    if (!desc)
        return false;
    *desc = m_desc;
    return true;
}

bool D3DXRenderToSurface::BeginScene(Direct3DSurface *surface, const D3DVIEWPORT9 *viewport)
{
    // Begin and end must alternate, and the surface must match the size given at creation exactly:
    // an object made for 256 by 256 refuses a surface of 256 by 128.
    if (m_begun || !m_device || !surface || surface->width() != m_desc.Width || surface->height() != m_desc.Height)
        return false;
    Direct3DDevice &d = *m_device;
    // The target, depth surface and viewport are recorded before anything changes, so that
    // EndScene can put them back. The two surfaces are held as references until releaseSaved.
    d.getRenderTarget(0, &m_savedTarget);
    d.getDepthStencilSurface(&m_savedDepth);
    d.getViewport(m_savedViewport);
    // When the caller already has a scene open, this object draws inside it and must not close it.
    // m_ownScene remembers that for EndScene.
    m_ownScene = !d.inScene();
    if ((m_ownScene && !d.beginScene()) || !d.setRenderTarget(0, surface)) {
        // Undo only what was done here: the scene is closed if this call opened it, and inScene
        // tells a failed beginScene from a failed setRenderTarget.
        if (m_ownScene && d.inScene())
            d.endScene();
        releaseSaved();
        return false;
    }
    // An object created without a depth stencil passes null here, so the previous depth surface is
    // not used with the new target.
    d.setDepthStencilSurface(m_depth);
    // In Direct3D 9 a change of target 0 resets the viewport, so the caller's viewport has to be
    // set after the target. EndScene keeps the same order when it restores.
    if (viewport)
        d.setViewport(*viewport);
    m_begun = true;
    return true;
}

bool D3DXRenderToSurface::EndScene(DWORD /*mipFilter*/)
{
    if (!m_begun || !m_device)
        return false;
    Direct3DDevice &d = *m_device;
    if (m_savedTarget)
        d.setRenderTarget(0, m_savedTarget);
    // Unlike the target, the depth surface is restored even when it was null, which removes the
    // one that BeginScene set.
    d.setDepthStencilSurface(m_savedDepth);
    d.setViewport(m_savedViewport);
    if (m_ownScene)
        d.endScene();
    // The references are dropped only after the surfaces have been handed back to the device.
    releaseSaved();
    m_begun = false;
    ++m_endScenes;
    return true;
}

// ---- surface to surface ----

namespace {

// A surface's pixels as A8R8G8B8, top row first: read in place from a level
// that holds them so (a page of a generated font atlas is a million
// pixels), else converted into `image`.
struct SourcePixels {
    // Points either into a texture's level or into `image` below. A copy of this struct would
    // still point at the first one's image, so it is passed by reference.
    const std::uint8_t *bytes = nullptr; // four a pixel
    int width = 0;
    std::uint32_t opaque = 0; // added to every pixel of a level without alpha
    Image image;

    std::uint32_t at(std::size_t index) const
    {
        std::uint32_t p = 0;
        // memcpy reads the four bytes without any demand on their alignment.
        std::memcpy(&p, bytes + 4 * index, 4);
        return p | opaque;
    }
};

// `inPlace`: the level may be read where it lies (it is not the one written).
bool pixelsOf(Direct3DSurface &surface, bool inPlace, SourcePixels &out)
{
    Direct3DTexture *texture = surface.texture();
    Image &image = out.image;
    // Call this only after the image has its final size, because a later resize could move the
    // pixels that `bytes` points at.
    const auto fromImage = [&] {
        out.bytes = reinterpret_cast<const std::uint8_t *>(image.pixels.data());
        out.width = image.width;
        return true;
    };
    // These surfaces have no pixels in main memory to read, so they are fetched from the device.
    // One without a device fails.
    if (surface.kind() == Direct3DSurface::Kind::BackBuffer || surface.kind() == Direct3DSurface::Kind::CubeFace ||
        (texture && !texture->keepsPixels()))
        return surface.device() && surface.device()->readRenderTarget(&surface, image) && fromImage();
    if (!texture || isBlockCompressed(texture->format()))
        return false;
    const D3DFORMAT format = texture->format();
    const unsigned bytes = bytesPerPixel(format);
    const std::vector<std::uint8_t> &level = texture->levelData(0);
    const std::size_t count = std::size_t(texture->width()) * texture->height();
    // The level must hold all the pixels before they are addressed by index. A 64 by 64 texture at
    // 2 bytes a pixel needs 8192 bytes.
    if (bytes == 0 || level.size() < count * bytes)
        return false;
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
        // The unused byte of X8R8G8B8 can hold anything, so at() forces it to 0xFF and the pixel
        // reads as opaque.
        out.opaque = format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
        if (inPlace) {
            out.bytes = level.data();
            out.width = static_cast<int>(texture->width());
            return true;
        }
        // Source and destination share this level, so the pixels are copied first. Otherwise
        // overlapping areas would read pixels that were already overwritten.
        image.width = static_cast<int>(texture->width());
        image.height = static_cast<int>(texture->height());
        image.pixels.resize(count);
        std::memcpy(image.pixels.data(), level.data(), count * 4);
        return fromImage();
    }
    image.width = static_cast<int>(texture->width());
    image.height = static_cast<int>(texture->height());
    image.pixels.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        float rgba[4] = {0, 0, 0, 0};
        if (!decodeAnyPixel(format, level.data() + bytes * i, rgba))
            return false;
        std::uint32_t p = 0;
        // Alpha goes in first and ends up in the top byte. Red 1, green 0.5, blue 0 and alpha 1
        // give 255, 255, 128, 0 in that order, which is 0xFFFF8000.
        for (int c : {3, 0, 1, 2}) {
            const float v = rgba[c] < 0.0f ? 0.0f : (rgba[c] > 1.0f ? 1.0f : rgba[c]);
            p = (p << 8) | static_cast<std::uint32_t>(std::lround(v * 255.0f));
        }
        image.pixels[i] = p;
    }
    return fromImage();
}

bool inside(const RECT &r, std::uint32_t width, std::uint32_t height)
{
    // Right and bottom are exclusive. The signed tests come first, so the values are known to be
    // positive when they are cast to unsigned.
    return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top &&
           static_cast<std::uint32_t>(r.right) <= width && static_cast<std::uint32_t>(r.bottom) <= height;
}

} // namespace

bool D3DXLoadSurfaceFromSurface(Direct3DSurface *destination, const PALETTEENTRY *, const RECT *destinationArea,
                                Direct3DSurface *source, const PALETTEENTRY *, const RECT *sourceArea, DWORD filter,
                                D3DCOLOR colorKey)
{
    // The result is written to the pixels the destination texture keeps in memory, so a texture
    // that keeps none is refused. Both palettes are ignored.
    if (!destination || !source || !destination->texture() || !destination->texture()->keepsPixels())
        return false;
    Direct3DTexture &target = *destination->texture();
    const D3DFORMAT format = target.format();
    const unsigned bytes = bytesPerPixel(format);
    if (bytes == 0 || isBlockCompressed(format))
        return false;
    const RECT to = destinationArea ? *destinationArea
                                    : RECT{0, 0, static_cast<std::int32_t>(destination->width()),
                                           static_cast<std::int32_t>(destination->height())};
    const RECT from = sourceArea ? *sourceArea
                                 : RECT{0, 0, static_cast<std::int32_t>(source->width()),
                                        static_cast<std::int32_t>(source->height())};
    if (!inside(to, destination->width(), destination->height()) || !inside(from, source->width(), source->height()))
        return false;
    SourcePixels pixels;
    if (!pixelsOf(*source, source->texture() != &target, pixels))
        return false;
    std::vector<std::uint8_t> &level = target.levelData(0);
    const std::size_t pitch = rowPitch(format, target.width());
    const std::int64_t toW = to.right - to.left, toH = to.bottom - to.top;
    const std::int64_t fromW = from.right - from.left, fromH = from.bottom - from.top;
    const auto sourceIndex = [&](std::int64_t sx, std::int64_t sy) {
        return static_cast<std::size_t>(from.top + sy) * static_cast<std::size_t>(pixels.width) +
               static_cast<std::size_t>(from.left + sx);
    };
    // An opaque mask or a colour key has to be applied pixel by pixel, so either one rules out
    // copying whole rows.
    if (filter == D3DX_FILTER_NONE && colorKey == 0 && pixels.opaque == 0 &&
        (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)) {
        // Unscaled into 32-bit pixels: whole rows.
        const std::int64_t w = std::min(toW, fromW);
        for (std::int64_t y = 0; y < toH; ++y) {
            std::uint8_t *out = level.data() + static_cast<std::size_t>(to.top + y) * pitch +
                                static_cast<std::size_t>(to.left) * 4;
            // What the source does not cover is cleared. With 10 pixels to fill and 6 available, a
            // row gets 24 bytes copied and 16 zeroed; rows below the source are zeroed entirely.
            const std::int64_t copied = y < fromH ? w : 0;
            if (copied > 0)
                std::memcpy(out, pixels.bytes + 4 * sourceIndex(0, y), static_cast<std::size_t>(copied) * 4);
            std::memset(out + copied * 4, 0, static_cast<std::size_t>(toW - copied) * 4);
        }
        target.upload(0);
        return true;
    }
    for (std::int64_t y = 0; y < toH; ++y) {
        for (std::int64_t x = 0; x < toW; ++x) {
            std::int64_t sx = x, sy = y;
            if (filter != D3DX_FILTER_NONE) {
                // Picks one source pixel by rounding down, without blending, for whatever filter
                // was given. Stretching 2 pixels to 4 reads 0, 0, 1, 1; shrinking 4 to 2 reads 0,
                // 2. The result stays below fromW.
                sx = x * fromW / toW;
                sy = y * fromH / toH;
            }
            std::uint32_t p = 0; // outside the source: transparent black
            if (sx < fromW && sy < fromH)
                p = pixels.at(sourceIndex(sx, sy));
            // The key is compared with all 32 bits, alpha included and after the opaque mask. An
            // X8R8G8B8 pixel of 0x00FF00FF therefore matches the key 0xFFFF00FF. A key of 0 turns
            // the test off.
            if (colorKey != 0 && p == colorKey)
                p = 0;
            std::uint8_t *out = level.data() + static_cast<std::size_t>(to.top + y) * pitch +
                                static_cast<std::size_t>(to.left + x) * bytes;
            if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
                std::memcpy(out, &p, 4);
                continue;
            }
            // The encoder takes red, green, blue, alpha as 0 to 1, so 0x80FF0000 becomes 1, 0, 0
            // and about 0.502.
            const float rgba[4] = {((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, (p & 0xFF) / 255.0f,
                                   ((p >> 24) & 0xFF) / 255.0f};
            if (!encodeAnyPixel(format, out, rgba))
                return false;
        }
    }
    // The level has changed only in main memory so far; the upload passes it on to the GL texture.
    target.upload(0);
    return true;
}

} // namespace platform
