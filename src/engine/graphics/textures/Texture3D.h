// Volume textures (TEXTUR3D nodes, files, or created empty). They are never
// suspended and take no size limits; a default-pool one rebuilds itself
// after a device reset.
#pragma once

#include "engine/graphics/textures/SharedTexture.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class File;

class Texture3D : public SharedTexture<Texture3D, platform::Direct3DVolumeTexture, platform::D3DRTYPE_VOLUMETEXTURE> {
public:
    Texture3D() = default;
    // Shares the volume texture; copies size and file info.
    Texture3D(const Texture3D &other);
    ~Texture3D() override = default;

    void onDeviceLost() override;
    void onDeviceReset() override;
    platform::Direct3DCubeTexture *getCubeInterface() override { return nullptr; }
    platform::Direct3DVolumeTexture *getVolumeInterface() override { return m_texture.get(); }
    platform::Direct3DTexture *getTextureInterface() override { return nullptr; }

    bool loadFromNode(const XMLNode &node);
    bool loadFromFile(const std::wstring &fileName);
    bool create(const std::uint32_t &width, const std::uint32_t &height, const std::uint32_t &depth,
                const std::uint32_t &mipLevels, const std::uint32_t &usage, const D3DFORMAT &format,
                const D3DPOOL &pool);
    std::uint32_t getWidth() const { return m_width; }
    std::uint32_t getHeight() const { return m_height; }
    std::uint32_t getDepth() const { return m_depth; }

private:
    bool loadBytes(const File &file, const XMLNode *fileNode);

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_depth = 0;
};

} // namespace Vel3D
