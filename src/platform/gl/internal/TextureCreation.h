// What the texture creation functions share: the checks of a request and
// the last step that puts a new texture on its device.
#pragma once

#include "platform/base/Image.h"
#include "platform/gl/Direct3DTexture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::internal {

// Levels of the whole mip chain down to 1 x 1 (x 1).
inline std::uint32_t chainLength(std::uint32_t w, std::uint32_t h, std::uint32_t d)
{
    std::uint32_t largest = std::max(w, std::max(h, d)), levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// The level count Direct3D reports, or 0 when the request is refused. A
// cube texture asks with `faces` 6.
inline std::uint32_t checkRequest(Direct3DDevice *device, std::uint32_t w, std::uint32_t h, std::uint32_t d,
                           std::uint32_t mipLevels, DWORD usage, D3DFORMAT &format, D3DPOOL pool,
                           std::uint32_t faces = 1)
{
    if (format == 0)
        format = format::A8R8G8B8;
    if (w == 0 || h == 0 || d == 0 || w > kMaxTextureSide || h > kMaxTextureSide || d > kMaxTextureSide ||
        !isTextureFormat(format) || pool > D3DPOOL_SCRATCH || (usage & D3DUSAGE_DEPTHSTENCIL))
        return 0;
    if (pool == D3DPOOL_DEFAULT && (!device || !device->alive()))
        return 0;
    if (device && device->takeFailingTextureCreation())
        return 0;
    // Level 0 of all slices and faces together stays within the picture
    // budget and below 2 GiB: a short file may name a large size (a cube made
    // from a wide picture is as wide as it on all six faces).
    const std::size_t slice = levelBytes(format, w, h);
    if (slice == 0 || slice > (std::size_t(1) << 31) / (std::size_t(d) * faces) ||
        std::uint64_t(w) * h > kMaxImagePixels / (std::uint64_t(d) * faces))
        return 0;
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) && pool != D3DPOOL_DEFAULT)
        return 0;
    if (usage & D3DUSAGE_AUTOGENMIPMAP)
        return 1;
    const std::uint32_t full = chainLength(w, h, d);
    return (mipLevels == 0 || mipLevels == D3DX_DEFAULT) ? full : std::min(mipLevels, full);
}

// True when a texture of that format, kind, level count and usage keeps
// its DXT blocks on the device as they are (S3TC), at an eighth (DXT1) or a
// quarter of the decoded size: a 2D texture of one level in DXT1, DXT3 or
// DXT5 on a driver that takes S3TC (the context current). Other DXT
// textures go up decoded.
bool blocksStayCompressed(D3DFORMAT format, D3DRESOURCETYPE type, std::uint32_t levels, DWORD usage);
// Off, every DXT texture made afterwards goes up decoded, as on a driver
// without S3TC (for tests of that path).
void allowCompressedBlocks(bool allowed);

// Storage made ahead (Direct3DDevice::makeTextureStorageAhead) for each
// picture decoded ahead whose texture (one level, the format a file load
// gives it) maps memory of its own: the textures the start makes first.
void makeStorageForPicturesDecodedAhead(Direct3DDevice &device);

// A texture made on the device when there is one (a default-pool texture
// must be; a system-memory one, which the device does not draw from, gets
// its GL texture when a device first asks for it), its default-pool faces
// uploaded from `faces`; the caller's output gets it only on success.
template <class T>
bool finishCreation(Direct3DDevice *device, T *texture, T **out,
                    const std::vector<std::vector<std::uint8_t>> *faces = nullptr)
{
    bool ok = texture->keepsPixels();
    if (device && device->alive() && texture->pool() != D3DPOOL_SYSTEMMEM) {
        ok = texture->glNameFor(*device) != 0;
        if (ok && faces && !texture->keepsPixels())
            for (unsigned face = 0; face < faces->size(); ++face)
                ok = texture->upload(face, (*faces)[face].data()) && ok;
    }
    if (!ok) {
        texture->Release();
        return false;
    }
    *out = texture;
    return true;
}

} // namespace platform::internal
