// Cube textures (TEXTURCUBE nodes or created empty). They are never
// suspended and take no size limits; a default-pool one rebuilds itself
// after a device reset.
#pragma once

#include "engine/graphics/textures/SharedTexture.h"

#include <cstdint>

namespace Vel3D {

class TextureCube : public SharedTexture<TextureCube, platform::Direct3DCubeTexture, platform::D3DRTYPE_CUBETEXTURE> {
public:
    TextureCube() = default;
    // Shares the cube texture; copies the file info.
    TextureCube(const TextureCube &other);
    ~TextureCube() override = default;

    void onDeviceLost() override;
    void onDeviceReset() override;
    platform::Direct3DCubeTexture *getCubeInterface() override { return m_texture.get(); }
    platform::Direct3DVolumeTexture *getVolumeInterface() override { return nullptr; }
    platform::Direct3DTexture *getTextureInterface() override { return nullptr; }

    bool loadFromNode(const XMLNode &node);
    bool create(const std::uint32_t &size, const std::uint32_t &mipLevels, const std::uint32_t &usage,
                const D3DFORMAT &format, const D3DPOOL &pool);
    // The format of the source image information.
    D3DFORMAT getFormat() const { return m_fileInfo.sourceInfo.Format; }
    platform::Direct3DCubeTexture *getD3DCubeTexture() const { return m_texture.get(); }
    // The requested edge (Size), else the image's width.
    std::uint32_t getEdgeLength() const;
};

} // namespace Vel3D
