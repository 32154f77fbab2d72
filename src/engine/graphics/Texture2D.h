// 2D textures: pictures loaded through the DEFAULT search order and drawn
// through the sprite drawers.
//
// A Texture2D keeps its pixels on the processor (A8R8G8B8, rows top-down),
// like a texture of the managed pool, so it survives device resets and can
// be read pixel by pixel; the device texture is made from that copy on the
// first access that needs it (getD3DTexture). Textures are owned by their
// creator. A file that cannot be opened or decoded makes load return false
// and leaves the texture empty.
#pragma once

#include "platform/Direct3D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vel3D {

using platform::D3DCOLOR;
using platform::RECT;

// The parameters a texture is loaded with (the FILE_INFO node).
struct TextureFileInfo {
    std::uint32_t MipLevels = 1;
    std::uint32_t Usage = 0;
    platform::D3DFORMAT Format = platform::D3DFMT_UNKNOWN;
    std::uint32_t Pool = 1; // managed
    std::uint32_t Filter = 1;
    std::uint32_t MipFilter = 1;
    D3DCOLOR ColorKey = 0;
    std::uint32_t Width = 0xFFFFFFFFu;
    std::uint32_t Height = 0xFFFFFFFFu;
};

// Per-texture size limits (the QUALTIY node).
struct TextureSizeLimits {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0xFFFFFFFFu;
    bool minimumOn = true;
    bool maximumOn = true;
};

class Texture2D {
public:
    Texture2D();
    ~Texture2D();
    Texture2D(const Texture2D &) = delete;
    Texture2D &operator=(const Texture2D &) = delete;

    bool loadFromFile(const std::wstring &fileName, const TextureSizeLimits &limits = TextureSizeLimits(),
                      const TextureFileInfo &fileInfo = TextureFileInfo());
    // Frees the device texture and the pixels; the texture is empty again.
    void release();

    bool isLoaded() const { return m_loaded; }
    RECT getRect() const { return m_rect; }
    std::uint32_t getWidth() const { return m_width; }
    std::uint32_t getHeight() const { return m_height; }
    const std::wstring &getFileName() const { return m_fileName; }
    // The device texture, made on first use; null without pixels or device.
    platform::DeviceTexture *getD3DTexture();
    // One pixel at (x, y); false outside the texture or without pixels.
    bool readPixel(D3DCOLOR &color, std::uint32_t x, std::uint32_t y) const;

private:
    bool m_loaded = false;
    RECT m_rect;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::wstring m_fileName;
    TextureFileInfo m_fileInfo;
    std::vector<std::uint32_t> m_pixels;
    std::unique_ptr<platform::DeviceTexture> m_texture;
    std::uint32_t m_lastUse = 0;
};

} // namespace Vel3D
