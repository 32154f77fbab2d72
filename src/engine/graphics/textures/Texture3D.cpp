/*
 * Builds volume textures from a node, a picture file or plain dimensions, and builds them again
 * after a device reset. Both loading ways release the old texture first and end in loadBytes,
 * which turns the file's bytes into the device texture. A successful build records its way in
 * m_source. onDeviceReset follows that record and repeats the build from the packed node, the file
 * name or the values kept in m_fileInfo.
 */
#include "engine/graphics/textures/Texture3D.h"

#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/textures/Texture2D.h"

namespace Vel3D {

Texture3D::Texture3D(const Texture3D &other)
    : SharedTexture(other), m_width(other.m_width), m_height(other.m_height), m_depth(other.m_depth)
{
}

// fileNode only gives the warnings a place and is null when loading by file name. A refused file
// fails without a warning from here.
bool Texture3D::loadBytes(const File &file, const XMLNode *fileNode)
{
    std::vector<std::uint8_t> bytes;
    if (!file.isOpen() || !file.readAll(bytes)) {
        if (!file.refused())
            textureWarning(fileNode, file.getPath(), L"the picture \"" + file.getPath() + L"\" cannot be read");
        return false;
    }
    const TextureFileInfo &fi = m_fileInfo;
    if (!platform::D3DXCreateVolumeTextureFromFileInMemoryEx(
            textureDevice(), bytes.data(), bytes.size(), fi.Width, fi.Height, fi.Depth, fi.MipLevels, fi.Usage,
            fi.Format, fi.Pool, fi.Filter, fi.MipFilter, fi.ColorKey, &m_fileInfo.sourceInfo, fi.palette,
            m_texture.put())) {
        textureWarning(fileNode, file.getPath(), L"no volume texture can be made of \"" + file.getPath() + L"\"");
        return false;
    }
    m_loaded = true;
    // The device may settle on other values than those requested, so format and size are read back
    // from the finished texture.
    m_fileInfo.Format = m_texture->format();
    m_width = m_fileInfo.Width = m_texture->width();
    m_height = m_fileInfo.Height = m_texture->height();
    m_depth = m_fileInfo.Depth = m_texture->depth();
    applyPoolRule(m_fileInfo.Pool, m_fileInfo.Usage, false, true);
    return true;
}

bool Texture3D::loadFromNode(const XMLNode &node)
{
    const XMLNode source(node); // may be this texture's own source node
    release(false);
    loadFilterLists(source);
    if (std::wstring name; readText(source, L"NAME", name))
        setName(name);
    if (const XMLNode *info = source.getChild(L"FILE_INFO"))
        m_fileInfo.load3D(*info);
    const XMLNode *fileNode = node.getChild(L"FILE");
    if (!fileNode) {
        warnAt(node, L"no FILE: the texture is not loaded");
        return false;
    }
    File file(*fileNode);
    m_fileName = file.getPath();
    if (!loadBytes(file, fileNode))
        return false;
    // Recorded only after the picture has loaded; onDeviceReset unpacks this node to load again.
    m_source = TextureSource::Node;
    m_sourceNode.pack(source);
    return true;
}

bool Texture3D::loadFromFile(const std::wstring &fileName)
{
    const std::wstring name = fileName; // may be this texture's own file name
    release(false);
    m_fileInfo = TextureFileInfo();
    File file;
    // If the file does not open, name and path are not set here, and loadBytes then fails on the
    // closed file.
    if (file.open(name)) {
        m_fileName = file.getPath();
        setName(m_fileName);
    }
    if (!loadBytes(file, nullptr))
        return false;
    m_source = TextureSource::File;
    return true;
}

bool Texture3D::create(const std::uint32_t &width, const std::uint32_t &height, const std::uint32_t &depth,
                       const std::uint32_t &mipLevels, const std::uint32_t &usage, const D3DFORMAT &format,
                       const D3DPOOL &pool)
{
    TextureFileInfo &fi = m_fileInfo;
    // The arguments are references, and onDeviceReset passes fields of m_fileInfo itself. Each
    // field is then merely assigned to itself.
    fi.Width = width, fi.Height = height, fi.Depth = depth;
    fi.MipLevels = mipLevels, fi.Usage = usage, fi.Format = format, fi.Pool = pool;
    release(false);
    const bool autoMips = (fi.Usage & platform::D3DUSAGE_AUTOGENMIPMAP) != 0;
    // Generated mip levels get power-of-two sizes: 100 x 60 x 20 becomes 128 x 64 x 32. m_fileInfo
    // keeps the requested size, so a rebuild rounds the same numbers again.
    const std::uint32_t w = autoMips ? powerOfTwoAtLeast(fi.Width) : fi.Width;
    const std::uint32_t h = autoMips ? powerOfTwoAtLeast(fi.Height) : fi.Height;
    const std::uint32_t d = autoMips ? powerOfTwoAtLeast(fi.Depth) : fi.Depth;
    if (!platform::D3DXCreateVolumeTexture(textureDevice(), w, h, d, fi.MipLevels, fi.Usage, fi.Format, fi.Pool,
                                           m_texture.put()))
        return false;
    m_loaded = true;
    m_source = TextureSource::Empty;
    m_width = w, m_height = h, m_depth = d;
    fi.sourceInfo = D3DXIMAGE_INFO{w, h, d, fi.MipLevels, fi.Format, platform::D3DRTYPE_VOLUMETEXTURE, 0};
    applyPoolRule(fi.Pool, fi.Usage, false, true);
    return true;
}

// Direct3D 9 cannot reset a device while default-pool resources exist, so the texture is let go
// here. m_lost tells onDeviceReset that there is something to rebuild.
void Texture3D::onDeviceLost()
{
    m_texture.reset();
    m_lost = true;
    deviceLost(this);
}

void Texture3D::onDeviceReset()
{
    if (!m_lost)
        return;
    m_lost = false;
    // Stays set during the rebuild, so code reached from the load or create call can tell it from
    // a first build.
    m_restoring = true;
    switch (m_source) {
    case TextureSource::Node: loadFromNode(m_sourceNode.unpack()); break;
    case TextureSource::Empty:
        create(m_fileInfo.Width, m_fileInfo.Height, m_fileInfo.Depth, m_fileInfo.MipLevels, m_fileInfo.Usage,
               m_fileInfo.Format, m_fileInfo.Pool);
        break;
    case TextureSource::File: loadFromFile(m_fileName); break;
    default: break;
    }
    m_restoring = false;
    deviceRestored(this);
}

} // namespace Vel3D
