// Cube textures (TEXTURCUBE nodes or created empty). They are never
// suspended and take no size limits; a default-pool one rebuilds itself
// after a device reset.
#pragma once

#include "engine/graphics/textures/BaseTexture.h"
#include "engine/graphics/textures/TextureParams.h"

#include <cstdint>

namespace Vel3D {

class TextureCube : public BaseTexture {
public:
    TextureCube() = default;
    // Shares the cube texture; copies the file info.
    TextureCube(const TextureCube &other);
    ~TextureCube() override = default;

    BaseTexture *clone(platform::Direct3DBaseTexture *replacement) const override;
    void onDeviceLost() override;
    void onDeviceReset() override;
    platform::Direct3DBaseTexture *getBaseInterface() override;
    platform::Direct3DCubeTexture *getCubeInterface() override { return m_texture.get(); }
    platform::Direct3DVolumeTexture *getVolumeInterface() override { return nullptr; }
    platform::Direct3DTexture *getTextureInterface() override { return nullptr; }

    bool loadFromNode(const XMLNode &node);
    bool create(const std::uint32_t &size, const std::uint32_t &mipLevels, const std::uint32_t &usage,
                const D3DFORMAT &format, const D3DPOOL &pool);
    // Frees the cube texture; not loaded; filter lists cleared; with
    // disconnect it stops listening to the device. (release() without an
    // argument is the reference count's.)
    void release(const bool &disconnect);
    using NamedObject::release;

    // The format of the source image information.
    D3DFORMAT getFormat() const { return m_fileInfo.sourceInfo.Format; }
    platform::Direct3DCubeTexture *getD3DCubeTexture() const { return m_texture.get(); }
    // The requested edge (Size), else the image's width.
    std::uint32_t getEdgeLength() const;
    const TextureFileInfo &getFileInfo() const { return m_fileInfo; }

private:
    platform::TextureRef<platform::Direct3DCubeTexture> m_texture;
    TextureFileInfo m_fileInfo;
};

} // namespace Vel3D
