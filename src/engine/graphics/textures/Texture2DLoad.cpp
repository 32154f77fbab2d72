// 2D textures: loads from texture nodes, files and parts of other textures.
#include "engine/graphics/textures/Texture2D.h"

#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/NumberText.h"
#include "platform/base/Image.h"
#include "platform/gl/TextureFromFile.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Vel3D {

namespace {

const TextureSizeLimits kUnlimited(0, 0xFFFFFFFFu, true, true);

// A suspended picture needs its header alone: the first this many bytes of
// its file are read, which hold the header of a PNG, BMP or TGA picture and
// of a JPEG without large metadata before its frame (a DDS header is checked
// against its whole file).
constexpr std::size_t kHeaderRead = 4096;

// When the header lies further in, a suspended picture from this size on is
// mapped, so that only the pages its header needs are read. A smaller one is
// read whole: that costs less than a mapping's set-up and tear-down (the
// unmap stops every processor the program's threads ran on to flush its
// address cache).
constexpr std::uint32_t kMappedFrom = 256 * 1024;

// W (or H): back from the far edge when that was given, else around the
// near edge when it is a centre, else on from it.
void applySpan(const XMLNode &node, const wchar_t *key, bool farGiven, bool centred, std::int32_t &nearEdge,
               std::int32_t &farEdge)
{
    std::int32_t span = 0;
    if (!readInt(node, key, span))
        return;
    if (farGiven) {
        nearEdge = farEdge - span;
        return;
    }
    if (centred)
        nearEdge -= span / 2;
    farEdge = nearEdge + span;
}

// The part's rectangle from TEX_RECT or from the L/T/LC/TC/R/B/W/H rules
// (a coordinate no key sets is 0).
RECT partRectangle(const XMLNode &node)
{
    RECT r;
    if (const XMLNode *rect = node.getChild(L"TEX_RECT")) {
        std::int32_t w = 0, h = 0;
        readInt(*rect, L"L", r.left);
        readInt(*rect, L"T", r.top);
        readInt(*rect, L"W", w);
        readInt(*rect, L"H", h);
        if (!readInt(*rect, L"R", r.right))
            r.right = r.left + w;
        if (!readInt(*rect, L"B", r.bottom))
            r.bottom = r.top + h;
        return r;
    }
    readInt(node, L"L", r.left);
    readInt(node, L"T", r.top);
    const bool centredX = readInt(node, L"LC", r.left);
    const bool centredY = readInt(node, L"TC", r.top);
    const bool rightGiven = readInt(node, L"R", r.right);
    const bool bottomGiven = readInt(node, L"B", r.bottom);
    applySpan(node, L"W", rightGiven, centredX, r.left, r.right);
    applySpan(node, L"H", bottomGiven, centredY, r.top, r.bottom);
    return r;
}

std::int32_t scaled(std::int32_t value, float scale)
{
    return static_cast<std::int32_t>(static_cast<float>(value) * scale);
}

} // namespace

bool Texture2D::loadFromNode(const XMLNode &node, const TextureSizeLimits &limits)
{
    release(false);
    loadFilterLists(node);
    load(node);
    if (const XMLNode *info = node.getChild(L"FILE_INFO"))
        m_fileInfo.load2D(*info);
    TextureSizeLimits ownLimits = limits;
    if (const XMLNode *quality = node.getChild(L"QUALTIY"))
        ownLimits.load(*quality);
    bool clearRgb = false;
    readBool(node, L"CLEAR_RGB", clearRgb);
    m_source = TextureSource::Node;
    m_sourceNode.pack(node);
    const XMLNode *fileNode = node.getChild(L"FILE");
    if (!fileNode) {
        warnAt(node, L"no FILE: the texture is not loaded");
        m_failed = true;
        return m_loaded;
    }
    File file(*fileNode);
    m_fileName = file.getPath();
    return loadFile(file, fileNode, ownLimits, clearRgb);
}

bool Texture2D::loadFromFile(const std::wstring &fileName, const TextureSizeLimits &limits,
                             const TextureFileInfo &fileInfo)
{
    const std::wstring name = fileName; // may be this texture's own file name
    release(false);
    m_fileInfo = fileInfo;
    m_fileInfo.Usage |= platform::D3DUSAGE_AUTOGENMIPMAP;
    File file;
    if (file.open(name)) {
        m_fileName = file.getPath();
        setName(m_fileName);
    }
    m_source = TextureSource::File;
    if (!file.isOpen())
        textureWarning(nullptr, name, L"the picture cannot be opened");
    return loadFile(file, nullptr, limits, false);
}

bool Texture2D::loadFile(const File &file, const XMLNode *fileNode, const TextureSizeLimits &limits, bool clearRgb)
{
    const bool fromNode = fileNode != nullptr;
    // A texture made suspended needs only the picture's header now, from the
    // file's first bytes; the pixels are read when it resumes. Only a header
    // that lies further in (or a damaged one) has the whole file read, a
    // large one mapped, so only the pages read are.
    D3DXIMAGE_INFO info;
    bool headerRead = false;
    if (m_suspended && file.isOpen()) {
        std::array<std::uint8_t, kHeaderRead> start;
        const std::size_t read = file.readStart(start.data(), start.size());
        headerRead = read != 0 && platform::D3DXGetImageInfoFromFileStart(start.data(), read, file.getSize(), &info);
    }
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<const platform::MappedFile> mapped =
        !headerRead && m_suspended && file.getSize() >= kMappedFrom ? file.map() : nullptr;
    if (!headerRead && !mapped && (!file.isOpen() || !file.readAll(bytes))) {
        if (fromNode && !file.refused())
            warnAt(*fileNode, L"the picture \"" + file.getPath() + L"\" cannot be read");
        m_failed = true;
        return false;
    }
    const std::uint8_t *data = mapped ? mapped->data() : bytes.data();
    const std::size_t size = mapped ? mapped->size() : bytes.size();
    if (headerRead || platform::D3DXGetImageInfoFromFileInMemory(data, size, &info)) {
        // Refused from the header: decoding would cost more than any
        // picture of the game may.
        const auto asked = [](std::uint32_t side, std::uint32_t own) {
            return side == 0 || side == platform::D3DX_DEFAULT || side == platform::D3DX_DEFAULT_NONPOW2 ? own : side;
        };
        const std::uint32_t width = std::max(info.Width, asked(m_fileInfo.Width, info.Width));
        const std::uint32_t height = std::max(info.Height, asked(m_fileInfo.Height, info.Height));
        if (!platform::withinImageBudget(width, height)) {
            textureWarning(fileNode, file.getPath(),
                           L"the picture \"" + file.getPath() + L"\" is " + unsignedToText(width) + L" x " +
                               unsignedToText(height) + L" pixels: more than the " +
                               unsignedToText(platform::kMaxImageSide) + L" x " +
                               unsignedToText(platform::kMaxImageSide) + L" a picture may have; not loaded");
            m_failed = true;
            return false;
        }
        m_fileInfo.Width = info.Width;
        m_fileInfo.Height = info.Height;
        if (TextureQuality::get().anyOn()) {
            m_fileInfo.Filter = platform::D3DX_DEFAULT;
            limits.apply(m_scaleX, m_scaleY, m_fileInfo.Width, m_fileInfo.Height);
        }
        m_width = m_fileInfo.Width;
        m_height = m_fileInfo.Height;
        m_rect = RECT{0, 0, static_cast<std::int32_t>(m_width), static_cast<std::int32_t>(m_height)};
        if (fromNode)
            m_sizeKnown = true;
    }
    if (m_suspended) {
        m_loaded = true;
        return true;
    }
    const TextureFileInfo &fi = m_fileInfo;
    // A picture that can be read from its file again and is not written to
    // here goes to the device without a processor copy (one would be let go
    // at once, below).
    const bool withoutCopy = m_canSuspend && !clearRgb && fi.Pool == platform::D3DPOOL_MANAGED;
    const bool made =
        withoutCopy ? platform::createTextureFromFileWithoutCopy(textureDevice(), data, size, fi.Width, fi.Height,
                                                                 fi.MipLevels, fi.Usage, fromNode ? fi.Format : 0,
                                                                 fi.Filter, fi.ColorKey, &m_fileInfo.sourceInfo,
                                                                 m_texture.put())
                    : platform::D3DXCreateTextureFromFileInMemoryEx(
                          textureDevice(), data, size, fi.Width, fi.Height, fi.MipLevels, fi.Usage,
                          fromNode ? fi.Format : 0, fi.Pool, fi.Filter, fi.MipFilter, fi.ColorKey,
                          &m_fileInfo.sourceInfo, fi.palette, m_texture.put());
    if (!made) {
        textureWarning(fileNode, file.getPath(), L"no texture can be made of the picture \"" + file.getPath() + L"\"");
        m_failed = true;
        return false;
    }
    // The format the texture was made in: the file's own unless another was
    // asked for (then the pixels were converted).
    m_fileInfo.Format = m_texture->format();
    m_loaded = true;
    D3DXIMAGE_INFO &source = m_fileInfo.sourceInfo;
    source.Width = static_cast<std::uint32_t>(static_cast<float>(source.Width) * m_scaleX);
    source.Height = static_cast<std::uint32_t>(static_cast<float>(source.Height) * m_scaleY);
    m_width = m_fileInfo.Width = source.Width;
    m_height = m_fileInfo.Height = source.Height;
    m_rect = RECT{0, 0, static_cast<std::int32_t>(m_width), static_cast<std::int32_t>(m_height)};
    applyPoolRule(m_fileInfo.Pool, m_fileInfo.Usage, true, true);
    if (clearRgb)
        clearAlphaColours();
    // The picture can be read from its file again: the device's copy is the
    // only one kept (a lock reads it back). A texture written to cannot be
    // suspended and keeps its own.
    if (m_canSuspend)
        m_texture->dropProcessorCopy();
    return m_loaded;
}

void Texture2D::clearAlphaColours()
{
    platform::D3DLOCKED_RECT locked;
    if (!lockRect(0, locked, m_rect, 0))
        return;
    for (unsigned x = 0; x < m_width; ++x) {
        for (unsigned y = 0; y < m_height; ++y) {
            D3DXCOLOR c;
            if (getPixel(c, x, y) && c.a == 0.0f)
                setPixel(D3DXCOLOR(0, 0, 0, 0), x, y);
        }
    }
    unlockRect(0);
}

bool Texture2D::loadPart(const XMLNode &node, BaseTexture *parentTexture)
{
    auto *parent = dynamic_cast<Texture2D *>(parentTexture);
    if (!parent)
        return false;
    if (!m_suspended)
        parent->getD3DTexture();
    release(false);
    m_scaleX = parent->m_scaleX;
    m_scaleY = parent->m_scaleY;
    bool cut = false, pow2 = true;
    loadFilterLists(node);
    m_fileName = parent->getFileName();
    load(node);
    readBool(node, L"CUT", cut);
    readBool(node, L"POW2", pow2);

    RECT r = partRectangle(node);
    m_fileInfo = parent->getFileInfo();
    if (const XMLNode *info = node.getChild(L"FILE_INFO"))
        m_fileInfo.load2D(*info);
    if (m_fileInfo.Format == 0)
        m_fileInfo.Format = parent->getFileInfo().Format;
    r = RECT{scaled(r.left, m_scaleX), scaled(r.top, m_scaleY), scaled(r.right, m_scaleX),
             scaled(r.bottom, m_scaleY)};
    // A part is a non-empty area inside its parent's picture.
    const RECT bounds = parent->getRect();
    // A sheet that failed was reported; its parts fail with it in silence.
    if (parent->m_failed) {
        m_failed = true;
        return false;
    }
    if (r.left < bounds.left || r.top < bounds.top || r.right > bounds.right || r.bottom > bounds.bottom ||
        r.right <= r.left || r.bottom <= r.top) {
        warnAt(node, L"the part's rectangle lies outside \"" + parent->getName() + L"\" or is empty");
        m_failed = true;
        return false;
    }
    m_width = m_fileInfo.Width = static_cast<std::uint32_t>(r.right - r.left);
    m_height = m_fileInfo.Height = static_cast<std::uint32_t>(r.bottom - r.top);
    m_rect = r;

    if (m_suspended) {
        m_loaded = true;
        m_sizeKnown = !cut;
    } else if (!cut) {
        m_texture.share(parent->getD3DTexture());
        if (!m_texture)
            return false;
        m_loaded = true;
        m_sizeKnown = true;
    } else {
        const bool autoMips = (m_fileInfo.Usage & platform::D3DUSAGE_AUTOGENMIPMAP) != 0;
        const std::uint32_t w = pow2 ? powerOfTwoAtLeast(m_width) : m_width;
        const std::uint32_t h = pow2 ? powerOfTwoAtLeast(m_height) : m_height;
        if (!platform::D3DXCreateTexture(textureDevice(), w, h, autoMips ? 0 : 1, m_fileInfo.Usage,
                                         m_fileInfo.Format, m_fileInfo.Pool, m_texture.put()))
            return false;
        platform::D3DLOCKED_RECT from, to;
        if (!parent->lockRect(0, from, r, platform::D3DLOCK_READONLY)) {
            releaseDeviceTexture();
            return false;
        }
        m_rect = RECT{0, 0, static_cast<std::int32_t>(m_width), static_cast<std::int32_t>(m_height)};
        m_loaded = true;
        m_sizeKnown = true;
        const bool couldSuspend = m_canSuspend;
        bool ok = lockRect(0, to, m_rect, platform::D3DLOCK_DISCARD);
        if (ok) {
            for (unsigned y = 0; y < m_height; ++y) {
                for (unsigned x = 0; x < m_width; ++x) {
                    D3DXCOLOR c;
                    if (parent->getPixel(c, x, y))
                        setPixel(c, x, y);
                }
            }
            m_canSuspend = couldSuspend;
            ok = unlockRect(0);
        }
        ok = parent->unlockRect(0) && ok;
        if (!ok) {
            releaseDeviceTexture();
            m_loaded = false;
            return false;
        }
    }

    m_source = TextureSource::Part;
    m_sourceNode.pack(node);
    parent->addRef();
    if (m_parent)
        m_parent->release();
    m_parent = parent;
    if (!m_suspended)
        applyPoolRule(m_fileInfo.Pool, m_fileInfo.Usage, true, true);
    else
        applyPoolRule(m_fileInfo.Pool, m_fileInfo.Usage, true, false);
    return m_loaded;
}

} // namespace Vel3D
