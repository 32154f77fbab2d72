// Volume textures (TEXTUR3D nodes, files, or created empty). They are never
// suspended and take no size limits; a default-pool one rebuilds itself
// after a device reset.
#pragma once

#include "engine/graphics/textures/BaseTexture.h"
#include "engine/graphics/textures/TextureParams.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class File;

class Texture3D : public BaseTexture {
public:
    Texture3D() = default;
    // Shares the volume texture; copies size and file info.
    Texture3D(const Texture3D &other);
    ~Texture3D() override = default;

    BaseTexture *clone(platform::Direct3DBaseTexture *replacement) const override;
    void onDeviceLost() override;
    void onDeviceReset() override;
    platform::Direct3DBaseTexture *getBaseInterface() override;
    platform::Direct3DCubeTexture *getCubeInterface() override { return nullptr; }
    platform::Direct3DVolumeTexture *getVolumeInterface() override { return m_texture.get(); }
    platform::Direct3DTexture *getTextureInterface() override { return nullptr; }

    bool loadFromNode(const XMLNode &node);
    bool loadFromFile(const std::wstring &fileName);
    bool create(const std::uint32_t &width, const std::uint32_t &height, const std::uint32_t &depth,
                const std::uint32_t &mipLevels, const std::uint32_t &usage, const D3DFORMAT &format,
                const D3DPOOL &pool);
    // Frees the volume texture; not loaded; filter lists cleared; with
    // disconnect it stops listening to the device. (release() without an
    // argument is the reference count's.)
    void release(const bool &disconnect);
    using NamedObject::release;

    std::uint32_t getWidth() const { return m_width; }
    std::uint32_t getHeight() const { return m_height; }
    std::uint32_t getDepth() const { return m_depth; }
    const TextureFileInfo &getFileInfo() const { return m_fileInfo; }

private:
    bool loadBytes(const File &file, const XMLNode *fileNode);

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_depth = 0;
    platform::TextureRef<platform::Direct3DVolumeTexture> m_texture;
    TextureFileInfo m_fileInfo;
};

} // namespace Vel3D
