// 2D textures: life, copies, suspension, device loss, creation.
#include "engine/graphics/textures/Texture2D.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TexInitParams.h"

namespace Vel3D {

platform::Direct3DDevice *textureDevice()
{
    return D3DInterface::exists() ? D3DInterface::getInstance().getDevice() : nullptr;
}

Texture2D::Texture2D() = default;

Texture2D::Texture2D(const Texture2D &other)
    : BaseTexture(other), m_sizeKnown(other.m_sizeKnown), m_failed(other.m_failed), m_rect(other.m_rect),
      m_width(other.m_width), m_height(other.m_height), m_texture(other.m_texture), m_fileInfo(other.m_fileInfo),
      m_parent(other.m_parent), m_opaque(other.m_opaque), m_listBuilt(other.m_listBuilt), m_scaleX(other.m_scaleX),
      m_scaleY(other.m_scaleY)
{
    // The destructor releases m_parent, so the copied pointer needs a reference of its own.
    if (m_parent)
        m_parent->addRef();
}

Texture2D::~Texture2D()
{
    releaseDeviceTexture();
    if (m_parent)
        m_parent->release();
}

void Texture2D::releaseDeviceTexture()
{
    // The unlock comes before the reference is dropped: copies may share this device texture and
    // would otherwise be left with a locked level 0.
    if (m_texture && m_locked)
        m_texture->UnlockRect(0);
    m_texture.reset();
    m_locked = false;
}

BaseTexture *Texture2D::clone(platform::Direct3DBaseTexture *replacement) const
{
    auto *copy = new Texture2D(*this);
    // A replacement of another kind is ignored and the copy goes on sharing the original's
    // texture. With a fitting one the opaque-pixel list is dropped, as it described the old
    // pixels, while size and rectangle stay those of the original.
    if (replacement && replacement->GetType() == platform::D3DRTYPE_TEXTURE) {
        copy->m_texture.share(static_cast<platform::Direct3DTexture *>(replacement));
        copy->m_opaque.clear();
        copy->m_listBuilt = false;
    }
    return copy;
}

void Texture2D::release(const bool &disconnect)
{
    // Also ends a lock still held. m_failed is cleared below so that a new load gets a fresh
    // attempt, and the emptied file name means a caller that reloads from it must copy it first.
    releaseDeviceTexture();
    m_loaded = false;
    m_failed = false;
    clearFilterLists();
    m_scaleX = m_scaleY = 1.0f;
    m_fileName.clear();
    if (disconnect)
        disconnectDevice();
}

platform::Direct3DTexture *Texture2D::getD3DTexture()
{
    stamp();
    // The two cases exclude each other: no texture because of suspension, or a texture whose
    // contents went. The result can still be null, for instance when the picture failed before and
    // rebuild() returns at once.
    if (!m_texture && m_suspended)
        resume();
    else if (m_texture && m_texture->contentsLost())
        restoreLostPicture();
    return m_texture.get();
}

void Texture2D::restoreLostPicture()
{
    // The device that held the only copy of the picture went: it is made
    // again from its source, as a resume makes it.
    m_restoring = true;
    rebuild();
    m_restoring = false;
}

platform::Direct3DBaseTexture *Texture2D::getBaseInterface() { return getD3DTexture(); }

RECT Texture2D::getRect()
{
    stamp();
    if (!m_sizeKnown && m_suspended)
        resume();
    return m_rect;
}

std::uint32_t Texture2D::getWidth()
{
    if (!m_sizeKnown && m_suspended)
        resume();
    return m_width;
}

std::uint32_t Texture2D::getHeight()
{
    if (!m_sizeKnown && m_suspended)
        resume();
    return m_height;
}

void Texture2D::onSuspend()
{
    // A locked texture is kept, because the caller still holds a pointer into its pixels.
    // Otherwise only this object's reference goes; m_loaded, size and source stay for the rebuild.
    if (m_loaded && !m_locked)
        m_texture.reset();
}

void Texture2D::rebuild()
{
    // A picture that failed is not read again: the next draws, a resume
    // after its unused time and a device reset would each report it anew.
    if (m_failed)
        return;
    // No limits are passed in from here; a node's own QUALTIY is read again by loadFromNode().
    const TextureSizeLimits unlimited(0, 0xFFFFFFFFu, true, true);
    switch (m_source) {
    case TextureSource::Node: {
        // Unpacked into a local node because the load packs m_sourceNode anew while it still reads
        // from this one. The load's result is not checked here; a failed picture is remembered in
        // m_failed.
        const XMLNode node = m_sourceNode.unpack();
        loadFromNode(node, unlimited);
        break;
    }
    case TextureSource::Part: {
        const XMLNode node = m_sourceNode.unpack();
        BaseTexture *parent = m_parent;
        if (parent) {
            parent->addRef(); // the part's link may be the last reference
            loadPart(node, parent);
            parent->release();
        }
        break;
    }
    case TextureSource::Empty:
        // Brings back size, format and pool from the file info, which release() leaves alone, but
        // not pixels written earlier.
        create(m_fileInfo.Width, m_fileInfo.Height, m_fileInfo.MipLevels, m_fileInfo.Usage, m_fileInfo.Format,
               m_fileInfo.Pool);
        break;
    case TextureSource::File: {
        const std::wstring name = m_fileName;
        loadFromFile(name, unlimited, TextureFileInfo());
        break;
    }
    case TextureSource::None: break;
    }
}

void Texture2D::onResume()
{
    m_restoring = true;
    rebuild();
    stepTimer();
    m_restoring = false;
}

void Texture2D::onDeviceLost()
{
    // m_loaded, size and source are left as they are, and m_lost records that onDeviceReset() has
    // something to rebuild.
    releaseDeviceTexture();
    m_lost = true;
    deviceLost(this);
}

void Texture2D::onDeviceReset()
{
    // Without a preceding loss the texture is left alone, so a second reset in a row does nothing.
    if (!m_lost)
        return;
    m_lost = false;
    m_restoring = true;
    rebuild();
    m_restoring = false;
    // Comes after the rebuild, so the texture has already been remade, or has failed, when this is
    // called.
    deviceRestored(this);
}

bool Texture2D::create(const std::uint32_t &width, const std::uint32_t &height, const std::uint32_t &mipLevels,
                       const std::uint32_t &usage, const D3DFORMAT &format, const D3DPOOL &pool)
{
    // The arguments may be this texture's own fields (a rebuild).
    const std::uint32_t w = width, h = height, levels = mipLevels, use = usage;
    const D3DFORMAT f = format;
    const D3DPOOL p = pool;
    release(false);
    m_fileInfo.MipLevels = levels;
    m_fileInfo.Usage = use;
    m_fileInfo.Format = f;
    m_fileInfo.Pool = p;
    m_fileInfo.Width = m_width = w;
    m_fileInfo.Height = m_height = h;
    m_source = TextureSource::Empty;
    m_sizeKnown = true;
    m_rect = RECT{0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
    // While suspended only the description is recorded and no device texture is made; rebuild()
    // calls create() again with these fields.
    if (m_suspended) {
        m_loaded = true;
        return true;
    }
    // Generated mip levels get power-of-two sides: 300 x 200 is made as 512 x 256, while m_width,
    // m_height and m_rect keep 300 x 200.
    const bool autoMips = (use & platform::D3DUSAGE_AUTOGENMIPMAP) != 0;
    const std::uint32_t sideW = autoMips ? powerOfTwoAtLeast(w) : w;
    const std::uint32_t sideH = autoMips ? powerOfTwoAtLeast(h) : h;
    if (platform::D3DXCreateTexture(textureDevice(), sideW, sideH, levels, use, f, p, m_texture.put())) {
        m_loaded = true;
        applyPoolRule(p, use, true, true);
        // Records the size asked for, not the rounded sides; createLike() takes its dimensions
        // from here.
        m_fileInfo.sourceInfo = D3DXIMAGE_INFO{w, h, 1, levels, f, platform::D3DRTYPE_TEXTURE, 0};
        m_rect = RECT{0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
    }
    return m_loaded;
}

bool Texture2D::createLike(Texture2D &source)
{
    // The source is woken first because create() fills in sourceInfo only once the device texture
    // is made. Its suspension is put back below, if it can still be suspended.
    const bool wasSuspended = source.isSuspended();
    if (wasSuspended)
        source.setSuspended(false);
    const TextureFileInfo info = source.getFileInfo();
    const bool ok = create(info.sourceInfo.Width, info.sourceInfo.Height, info.MipLevels, info.Usage, info.Format,
                           info.Pool);
    if (wasSuspended && source.canSuspend())
        source.suspend();
    if (ok) {
        // create() set the size from sourceInfo, which for a part may be the parent's larger
        // picture, so the source's own rectangle and size are put back. The opaque-pixel list is
        // copied too, but the pixels are not.
        m_rect = source.m_rect;
        m_width = source.m_width;
        m_height = source.m_height;
        m_sizeKnown = true;
        m_locked = false;
        m_opaque = source.m_opaque;
        m_listBuilt = source.m_listBuilt;
    }
    return ok;
}

} // namespace Vel3D
