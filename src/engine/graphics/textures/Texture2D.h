// 2D textures: pictures loaded from texture nodes (TEXTUR2D, with FILE,
// FILE_INFO, QUALTIY, CLEAR_RGB), from a file name, cut out of another
// texture as parts (TEX_PART), or created empty; with pixel access on the
// processor and, for decisions rather than drawing, one-pixel reads and
// writes, filtered sampling and the list of opaque pixels.
//
// A part either shows its parent's device texture (its rectangle is then
// its place there) or, with CUT, is a texture of its own whose pixels were
// copied, on power-of-two sides unless POW2 is "0". Width, height and
// rectangle are the picture's; the device texture may be larger.
//
// A picture loaded from a file keeps no processor copy once the device has
// it (a lock reads it back from the device); should that device lose it,
// getD3DTexture reads it from its file again.
//
// Resuming accesses: getD3DTexture (also stamps the last use), getRect
// (stamps; resumes while the size is unknown), getWidth and getHeight
// (resume while the size is unknown), lockRect, unlockRect,
// getTextureInterface, getBaseInterface, createLike on its source, loadPart
// on its parent, setSuspended(false). A texture loaded from a node knows its
// size without its device texture; one loaded with loadFromFile does not.
//
// Pixel access: lockRect hands out level 0 in the byte layout of the file
// info's Format; getPixel and setPixel convert one pixel of the locked area
// by the pixel-access table (platform/base/PixelFormat.h) and refuse other
// formats, a texture that is not locked and positions outside the locked
// area. A successful setPixel makes the texture unsuspendable.
#pragma once

#include "engine/graphics/textures/BaseTexture.h"
#include "engine/graphics/textures/TextureParams.h"
#include "platform/base/D3DXMath.h"
#include "platform/gl/Direct3DTexture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

class File;
using platform::RECT;

class Texture2D : public BaseTexture {
public:
    Texture2D();
    // Shares the device texture; copies size, rectangle, file info, parent
    // link, scale and opaque-pixel list; not locked.
    Texture2D(const Texture2D &other);
    ~Texture2D() override;

    BaseTexture *clone(platform::Direct3DBaseTexture *replacement) const override;
    void onDeviceLost() override;
    void onDeviceReset() override;
    platform::Direct3DBaseTexture *getBaseInterface() override;
    platform::Direct3DCubeTexture *getCubeInterface() override { return nullptr; }
    platform::Direct3DVolumeTexture *getVolumeInterface() override { return nullptr; }
    platform::Direct3DTexture *getTextureInterface() override { return getD3DTexture(); }
    void onSuspend() override;
    void onResume() override;

    bool loadFromFile(const std::wstring &fileName, const TextureSizeLimits &limits = TextureSizeLimits(),
                      const TextureFileInfo &fileInfo = TextureFileInfo());
    bool loadFromNode(const XMLNode &node, const TextureSizeLimits &limits);
    bool loadPart(const XMLNode &node, BaseTexture *parent);
    bool create(const std::uint32_t &width, const std::uint32_t &height, const std::uint32_t &mipLevels,
                const std::uint32_t &usage, const D3DFORMAT &format, const D3DPOOL &pool);
    bool createLike(Texture2D &source);
    // Frees the device texture; not loaded; filter lists, scale and file
    // name cleared. Size, rectangle, file info and source stay. With
    // disconnect the texture stops listening to the device. (release()
    // without an argument is the reference count's.)
    void release(const bool &disconnect);
    using NamedObject::release;

    RECT getRect();
    std::uint32_t getWidth();
    std::uint32_t getHeight();
    platform::Direct3DTexture *getD3DTexture();
    const TextureFileInfo &getFileInfo() const { return m_fileInfo; }
    D3DXVECTOR2 getScale() const { return D3DXVECTOR2(m_scaleX, m_scaleY); }
    bool isSizeKnown() const { return m_sizeKnown; }
    // The picture could not be made (its file unreadable or damaged, or its
    // sheet failed): it was reported once and is not read again until the
    // texture is loaded anew.
    bool hasFailed() const { return m_failed; }
    bool isLocked() const { return m_locked; }
    BaseTexture *getParent() const { return m_parent; }

    bool lockRect(const std::uint32_t &level, platform::D3DLOCKED_RECT &locked, const RECT &area,
                  const std::uint32_t &flags);
    bool unlockRect(const std::uint32_t &level);
    bool getPixel(D3DXCOLOR &color, const unsigned &x, const unsigned &y);
    bool setPixel(const D3DXCOLOR &color, const unsigned &x, const unsigned &y);

    // One pixel with a lock of its own. readPixel takes device-texture
    // coordinates and never resumes; readPixelAtUV takes the picture's
    // coordinates in [0, 1); writePixel resumes.
    bool readPixel(D3DXCOLOR &color, const unsigned &x, const unsigned &y);
    bool readPixelAtUV(D3DXCOLOR &color, const D3DXVECTOR2 &uv);
    bool writePixel(const D3DXCOLOR &color, const unsigned &x, const unsigned &y);
    // Sampling of the locked area: mode 0 nearest, 1 bilinear, else bicubic.
    bool getPixelFiltered(D3DXCOLOR &color, const D3DXVECTOR2 &uv, const int &mode);

    // The ascending indices (y x width + x) of the pixels whose alpha x 255
    // reaches the threshold; random picks draw from the runtime generator.
    void buildOpaquePixelList(const short &threshold);
    bool hasOpaquePixelList() const { return m_listBuilt; }
    const std::vector<std::uint32_t> &getOpaquePixelList() const { return m_opaque; }
    bool isOpaquePixel(const unsigned &x, const unsigned &y) const;
    unsigned getRandomOpaquePixel() const;
    // Pixels strictly inside the area; the texture's own rectangle means all.
    unsigned getRandomOpaquePixelInRect(const RECT &area) const;
    void pixelIndexToXY(const unsigned &index, unsigned &x, unsigned &y) const;

private:
    // Reads the file and builds the texture; `fileNode` is the FILE node of a
    // node load (null for loadFromFile), where a fault is reported.
    bool loadFile(const File &file, const XMLNode *fileNode, const TextureSizeLimits &limits, bool clearRgb);
    // Rebuilds by the source kind (resume and device reset).
    void rebuild();
    // Rebuilds a picture whose only copy went with a device.
    void restoreLostPicture();
    void clearAlphaColours();
    void releaseDeviceTexture();

    bool m_sizeKnown = false;
    bool m_failed = false;
    RECT m_rect;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    bool m_locked = false;
    platform::D3DLOCKED_RECT m_lock;
    RECT m_lockedRect;
    std::uint32_t m_lockedWidth = 0;
    std::uint32_t m_lockedHeight = 0;
    platform::TextureRef<platform::Direct3DTexture> m_texture;
    TextureFileInfo m_fileInfo;
    BaseTexture *m_parent = nullptr;
    std::vector<std::uint32_t> m_opaque;
    bool m_listBuilt = false;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};

// The device of the device interface, when there is one (texture creation
// without it keeps managed textures on the processor only).
platform::Direct3DDevice *textureDevice();

} // namespace Vel3D
