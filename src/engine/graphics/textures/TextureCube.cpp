/*
 * Builds cube textures from a node or as empty ones, and builds them again after a device reset.
 * Loading reads the whole picture file into memory and lets D3DX make the cube from those bytes,
 * while create asks for an empty cube of a given edge. Both release the old texture first and note
 * their way in m_source. After a loss, onDeviceReset uses that note to repeat the build from the
 * packed node or from m_fileInfo.
 */
#include "engine/graphics/textures/TextureCube.h"

#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/textures/Texture2D.h"

namespace Vel3D {

TextureCube::TextureCube(const TextureCube &other) : SharedTexture(other) {}

// D3DX_DEFAULT in Size means that no edge was requested. The width used instead is filled in by a
// successful load or create.
std::uint32_t TextureCube::getEdgeLength() const
{
    return m_fileInfo.Size != platform::D3DX_DEFAULT ? m_fileInfo.Size : m_fileInfo.sourceInfo.Width;
}

bool TextureCube::loadFromNode(const XMLNode &node)
{
    const XMLNode source(node); // may be this texture's own source node
    release(false);
    loadFilterLists(source);
    if (std::wstring name; readText(source, L"NAME", name))
        setName(name);
    if (const XMLNode *info = source.getChild(L"FILE_INFO"))
        m_fileInfo.loadCube(*info);
    const XMLNode *fileNode = node.getChild(L"FILE");
    if (!fileNode) {
        warnAt(node, L"no FILE: the texture is not loaded");
        return false;
    }
    File file(*fileNode);
    m_fileName = file.getPath();
    std::vector<std::uint8_t> bytes;
    if (!file.isOpen() || !file.readAll(bytes)) {
        // A refused file fails without a warning from here; other read failures are reported at
        // the FILE node.
        if (!file.refused())
            warnAt(*fileNode, L"the picture \"" + file.getPath() + L"\" cannot be read");
        return false;
    }
    const TextureFileInfo &fi = m_fileInfo;
    if (!platform::D3DXCreateCubeTextureFromFileInMemoryEx(textureDevice(), bytes.data(), bytes.size(), fi.Size,
                                                           fi.MipLevels, fi.Usage, fi.Format, fi.Pool, fi.Filter,
                                                           fi.MipFilter, fi.ColorKey, &m_fileInfo.sourceInfo,
                                                           fi.palette, m_texture.put())) {
        warnAt(*fileNode, L"no cube texture can be made of \"" + file.getPath() + L"\"");
        return false;
    }
    m_loaded = true;
    // Set only once the cube exists, so the packed node is one that has loaded before.
    m_source = TextureSource::Node;
    m_sourceNode.pack(source);
    applyPoolRule(fi.Pool, fi.Usage, false, true);
    return true;
}

bool TextureCube::create(const std::uint32_t &size, const std::uint32_t &mipLevels, const std::uint32_t &usage,
                         const D3DFORMAT &format, const D3DPOOL &pool)
{
    TextureFileInfo &fi = m_fileInfo;
    // onDeviceReset passes fields of m_fileInfo by reference, so these may be assignments of a
    // field to itself, which do no harm.
    fi.Size = size, fi.MipLevels = mipLevels, fi.Usage = usage, fi.Format = format, fi.Pool = pool;
    release(false);
    // With generated mip levels an edge of 100 becomes 128. Size keeps the 100, and sourceInfo
    // below records the real edge.
    const std::uint32_t edge =
        (fi.Usage & platform::D3DUSAGE_AUTOGENMIPMAP) ? powerOfTwoAtLeast(fi.Size) : fi.Size;
    if (!platform::D3DXCreateCubeTexture(textureDevice(), edge, fi.MipLevels, fi.Usage, fi.Format, fi.Pool,
                                         m_texture.put()))
        return false;
    m_loaded = true;
    m_source = TextureSource::Empty;
    fi.sourceInfo = D3DXIMAGE_INFO{edge, edge, edge, fi.MipLevels, fi.Format, platform::D3DRTYPE_CUBETEXTURE, 0};
    applyPoolRule(fi.Pool, fi.Usage, false, true);
    return true;
}

// Lets go of the device texture, as Direct3D 9 requires of default-pool resources before a reset,
// and leaves m_lost as the mark for onDeviceReset.
void TextureCube::onDeviceLost()
{
    m_texture.reset();
    m_lost = true;
    deviceLost(this);
}

void TextureCube::onDeviceReset()
{
    if (!m_lost)
        return;
    m_lost = false;
    m_restoring = true;
    // Only these two sources can be repeated; with another value in m_source nothing is built
    // here.
    if (m_source == TextureSource::Node)
        loadFromNode(m_sourceNode.unpack());
    else if (m_source == TextureSource::Empty)
        create(m_fileInfo.Size, m_fileInfo.MipLevels, m_fileInfo.Usage, m_fileInfo.Format, m_fileInfo.Pool);
    m_restoring = false;
    deviceRestored(this);
}

} // namespace Vel3D
