/*
 * Turns Direct3D 9 textures (2D, cube, volume) into GL ones: picks the GL layout for a format,
 * makes the storage, uploads level 0 and fills the smaller levels. A texture starts as processor
 * memory or a bare description; glNameFor() makes its GL object on first use and uploads the kept
 * pixels if there are any. LockRect() hands out that copy or a temporary buffer, and UnlockRect()
 * sends the locked rows through uploadRows(). GL work needs the device's context current, and
 * BindScope keeps it off the sampler units. A managed 2D texture may drop its processor copy,
 * which a later lock reads back from GL. Process-wide counters follow the memory held on both
 * sides.
 */
#include "platform/gl/Direct3DTexture.h"

#include "platform/base/DdsImage.h"
#include "platform/gl/internal/MipChains.h"
#include "platform/gl/internal/TextureCreation.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {

namespace {

// How a format's level 0 goes to GL.
struct GlFormat {
    GLint internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    // Which stored channel a shader's red, green, blue and alpha read, in that order; the default
    // leaves them as stored.
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

// Fills gl with the storage format, upload layout and swizzle; false for a format that has no
// mapping here. Of the usage bits only D3DUSAGE_RENDERTARGET matters, and only for the two 8-bit
// four-channel formats, so a texture must pass the same usage at creation, upload and read-back to
// get the same layout.
bool glFormatOf(D3DFORMAT f, DWORD usage, GlFormat &gl)
{
    using namespace format;
    auto set = [&gl](GLint internal, GLenum fmt, GLenum type) {
        gl.internalFormat = internal;
        gl.format = fmt;
        gl.type = type;
    };
    auto swizzle = [&gl](GLint r, GLint g, GLint b, GLint a) {
        gl.swizzle[0] = r, gl.swizzle[1] = g, gl.swizzle[2] = b, gl.swizzle[3] = a;
    };
    switch (f) {
    // A picture that is only sampled keeps the format's bytes as they are
    // (B, G, R, A) and reads them back in order through the swizzle: a
    // driver without a GPU copies such rows, where it converts every pixel
    // of BGRA ones. What the device draws into is stored as GL draws it.
    case A8R8G8B8:
        // GL_BGRA with the reversed packed type takes each pixel as one 32-bit word with alpha in
        // the top byte. No swizzle is set here, because the swizzle affects sampling only and not
        // what is drawn into the texture.
        if (usage & D3DUSAGE_RENDERTARGET) {
            set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        } else {
            set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
            // The bytes B, G, R, A land in GL's red, green, blue and alpha. Sampled red therefore
            // has to come from the third stored channel, GL_BLUE, and sampled blue from the first,
            // GL_RED.
            swizzle(GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA);
        }
        break;
    case X8R8G8B8:
        if (usage & D3DUSAGE_RENDERTARGET) {
            set(GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        } else {
            set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
            // The fourth byte is stored as it comes but never sampled: GL_ONE makes alpha read 1
            // whatever the X byte holds.
            swizzle(GL_BLUE, GL_GREEN, GL_RED, GL_ONE);
        }
        break;
    case R8G8B8: set(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE); break;
    case R5G6B5: set(GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5); break;
    case X1R5G5B5: set(GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
    case A1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
    case A4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
    case X4R4G4B4: set(GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
    case A8:
        set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
        // Alpha sits in the single red channel; colour reads as black, so a texel of 0x80 samples
        // as (0, 0, 0, 0.5).
        swizzle(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
        break;
    case L8:
        set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
        swizzle(GL_RED, GL_RED, GL_RED, GL_ONE);
        break;
    case A8L8:
        set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE);
        // Luminance is the low byte and goes to red, alpha is the high byte and goes to green.
        swizzle(GL_RED, GL_RED, GL_RED, GL_GREEN);
        break;
    case L16:
        set(GL_R16, GL_RED, GL_UNSIGNED_SHORT);
        swizzle(GL_RED, GL_RED, GL_RED, GL_ONE);
        break;
    case G16R16: set(GL_RG16, GL_RG, GL_UNSIGNED_SHORT); break;
    case A2R10G10B10: set(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV); break;
    case A16B16G16R16: set(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT); break;
    case V16U16: set(GL_RG16_SNORM, GL_RG, GL_SHORT); break;
    case R16F: set(GL_R16F, GL_RED, GL_HALF_FLOAT); break;
    case G16R16F: set(GL_RG16F, GL_RG, GL_HALF_FLOAT); break;
    case A16B16G16R16F: set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT); break;
    case R32F: set(GL_R32F, GL_RED, GL_FLOAT); break;
    case A32B32G32R32F: set(GL_RGBA32F, GL_RGBA, GL_FLOAT); break;
    default:
        if (!isBlockCompressed(f))
            return false;
        // DXT blocks are decoded on the way up.
        set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        break;
    }
    return true;
}

// The glGet name that tells which texture is bound to a target on the active unit; BindScope needs
// it to put the old binding back.
GLenum bindingQuery(GLenum target)
{
    switch (target) {
    case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
    case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
    default: return GL_TEXTURE_BINDING_2D;
    }
}

// Binds a texture for the time of a scope on the unit no sampler uses (the
// device's state layer keeps the sampler units), and puts back the active
// unit, what that unit had bound and the unpack alignment.
class BindScope {
public:
    // The order matters: the active unit is read before it is switched, and the old binding after,
    // since that query answers for the active unit. Alignment 1 lets rows of any byte length be
    // uploaded without padding.
    BindScope(GLenum target, GLuint name) : m_target(target)
    {
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_unit);
        glActiveTexture(GL_TEXTURE0 + kSamplerCount);
        glGetIntegerv(bindingQuery(target), &m_previous);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_alignment);
        glBindTexture(target, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    // The old texture is bound again while the spare unit is still active; switching the unit
    // first would put that binding on one of the caller's units.
    ~BindScope()
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, m_alignment);
        glBindTexture(m_target, static_cast<GLuint>(m_previous));
        glActiveTexture(static_cast<GLenum>(m_unit));
    }
    // A copy would put the saved state back a second time, at a later moment.
    BindScope(const BindScope &) = delete;
    BindScope &operator=(const BindScope &) = delete;

private:
    GLenum m_target;
    GLint m_unit = GL_TEXTURE0;
    GLint m_previous = 0;
    GLint m_alignment = 4;
};

// The next smaller level of 32-bit pixels (four 8-bit channels): each pixel
// the rounded mean of the 2 x 2 it covers (the last row or column repeated
// where the size is odd).
std::vector<std::uint32_t> halve(const std::uint32_t *src, std::uint32_t w, std::uint32_t h)
{
    // A side never goes below 1. A width of 5 gives 2 pixels, made from columns 0 and 1 and
    // columns 2 and 3; the clamps below take effect when a side is 1, where both samples are the
    // same row or column.
    const std::uint32_t dw = std::max(1u, w / 2), dh = std::max(1u, h / 2);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh);
    for (std::uint32_t y = 0; y < dh; ++y) {
        const std::uint32_t *row0 = src + static_cast<std::size_t>(std::min(2 * y, h - 1)) * w;
        const std::uint32_t *row1 = src + static_cast<std::size_t>(std::min(2 * y + 1, h - 1)) * w;
        for (std::uint32_t x = 0; x < dw; ++x) {
            const std::uint32_t x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const std::uint32_t a = row0[x0], b = row0[x1], c = row1[x0], d = row1[x1];
            std::uint32_t p = 0;
            for (unsigned shift = 0; shift < 32; shift += 8) {
                // Each channel is summed apart from the others, so the channel order does not
                // matter and both BGRA and RGBA pixels may be passed. Adding 2 rounds to nearest:
                // 10, 11, 11, 11 add up to 43, and 45 / 4 gives 11. Four times 255 gives 255
                // again, so nothing carries into the next channel.
                const std::uint32_t sum = ((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu) + ((c >> shift) & 0xFFu) +
                                          ((d >> shift) & 0xFFu);
                p |= ((sum + 2) / 4) << shift;
            }
            out[static_cast<std::size_t>(y) * dw + x] = p;
        }
    }
    return out;
}

// GL's compressed format for a DXT format whose blocks it samples as
// Direct3D does; 0 for the premultiplied ones (DXT2, DXT4).
GLenum s3tcFormatOf(D3DFORMAT f)
{
    switch (f) {
    case format::DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case format::DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case format::DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    default: return 0;
    }
}

// Read when a texture is created. Changing it leaves existing textures as they are, which is why
// the upload and read-back code asks GL how a level is stored instead of asking this flag.
std::atomic<bool> g_blocksAllowed{true};

// Whether level 0 of the texture bound to imageTarget holds compressed
// blocks.
bool boundLevelIsCompressed(GLenum imageTarget)
{
    // Needs the texture bound on the active unit. For a cube map the image target is one face, not
    // GL_TEXTURE_CUBE_MAP.
    GLint compressed = GL_FALSE;
    glGetTexLevelParameteriv(imageTarget, 0, GL_TEXTURE_COMPRESSED, &compressed);
    return compressed == GL_TRUE;
}

// Counts for textureMemory(): live textures, bytes of processor copies, bytes on devices. Each
// texture remembers what it added (m_copyBytes, m_deviceBytes) so that exactly that much is taken
// off again.
std::atomic<std::int64_t> g_textures{0};
std::atomic<std::int64_t> g_processorCopies{0};
std::atomic<std::int64_t> g_deviceTextures{0};

// Empties GL's error state before a group of calls, so that the glGetError() after them reports on
// those calls alone. The limit of 16 keeps the loop from running forever where glGetError() goes
// on returning an error, as it can without a usable context.
void clearGlErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

namespace internal {

bool blocksStayCompressed(D3DFORMAT format, D3DRESOURCETYPE type, std::uint32_t levels, DWORD usage)
{
    // One level only: blocks that stay compressed are uploaded as they are, without decoded pixels
    // from which uploadChain() could build smaller levels.
    if (type != D3DRTYPE_TEXTURE || levels != 1 || (usage & D3DUSAGE_AUTOGENMIPMAP) || !s3tcFormatOf(format) ||
        !g_blocksAllowed)
        return false;
    // Asked once, and the answer holds for the rest of the process, so a GL context has to be
    // current the first time the conditions above let a call get this far. createOnDevice() makes
    // the device current before it asks.
    static const bool driverTakesS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    return driverTakesS3tc;
}

void allowCompressedBlocks(bool allowed) { g_blocksAllowed = allowed; }

} // namespace internal

// ---------------------------------------------------------------------------
// Base

Direct3DBaseTexture::Direct3DBaseTexture(D3DRESOURCETYPE type, std::uint32_t width, std::uint32_t height,
                                         std::uint32_t depth, std::uint32_t levels, DWORD usage, D3DFORMAT format,
                                         D3DPOOL pool)
    : m_type(type), m_format(format), m_usage(usage), m_pool(pool), m_width(width), m_height(height),
      m_depth(depth), m_levels(levels)
{
    const std::uint32_t full = internal::chainLength(width, height, type == D3DRTYPE_VOLUMETEXTURE ? depth : 1);
    // With D3DUSAGE_AUTOGENMIPMAP GL gets the full chain however many levels were asked for;
    // otherwise a request longer than the chain is cut to it. m_levels keeps the number that was
    // passed in.
    m_glLevels = (usage & D3DUSAGE_AUTOGENMIPMAP) ? full : std::min(levels, full);
    // The slots exist even when no pixels are kept; an empty one tells upload() that there is
    // nothing to send.
    m_faces.resize(type == D3DRTYPE_CUBETEXTURE ? 6 : 1);
    if (keepsPixels()) {
        // The copy holds level 0 alone, all slices of a volume together. Smaller levels are made
        // from it at upload.
        const std::size_t bytes = levelBytes(format, width, height) * depth;
        for (std::vector<std::uint8_t> &face : m_faces)
            face.assign(bytes, 0);
        m_copyBytes = bytes * m_faces.size();
    }
    ++g_textures;
    g_processorCopies += static_cast<std::int64_t>(m_copyBytes);
}

Direct3DBaseTexture::~Direct3DBaseTexture()
{
    // Runs while the object is still whole: it takes the texture off its device's list, so the
    // device does not call back into freed memory.
    deleteDeviceObject();
    --g_textures;
    g_processorCopies -= static_cast<std::int64_t>(m_copyBytes);
}

TextureMemory textureMemory()
{
    // Three separate loads: with textures changing on other threads the numbers need not belong to
    // the same moment.
    return TextureMemory{g_textures.load(), g_processorCopies.load(), g_deviceTextures.load()};
}

std::uint32_t Direct3DBaseTexture::Release()
{
    // The count is kept in a local because the object may be gone by the return. Once 0 is
    // returned the caller's pointer is dead.
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

unsigned Direct3DBaseTexture::glTarget() const
{
    switch (m_type) {
    case D3DRTYPE_CUBETEXTURE: return GL_TEXTURE_CUBE_MAP;
    case D3DRTYPE_VOLUMETEXTURE: return GL_TEXTURE_3D;
    default: return GL_TEXTURE_2D;
    }
}

void Direct3DBaseTexture::deleteDeviceObject()
{
    if (!m_device)
        return;
    // Off the device's list first. The records kept under the GL name go before the name is
    // deleted, because GL may give the same number to the next texture made.
    m_device->removeResource(this);
    forgetMipChain(m_glName);
    if (m_glName && m_device->makeCurrent()) {
        m_device->forgetTexture(m_glName);
        glDeleteTextures(1, &m_glName);
    }
    // Cleared even when the context could not be made current. With m_device null a second call
    // returns at once, and with m_deviceBytes at 0 the counter is not lowered twice.
    m_glName = 0;
    m_device = nullptr;
    g_deviceTextures -= static_cast<std::int64_t>(m_deviceBytes);
    m_deviceBytes = 0;
}

void Direct3DBaseTexture::onDeviceDestroyed()
{
    // The device is going: its context (current when it can be) takes the
    // name with it.
    forgetMipChain(m_glName);
    if (m_glName && m_device && m_device->alive())
        glDeleteTextures(1, &m_glName);
    // m_hadDeviceObject stays true. glNameFor() uses it to refuse a new GL object to a texture
    // without kept pixels, whose contents went with the device.
    m_glName = 0;
    m_device = nullptr;
    g_deviceTextures -= static_cast<std::int64_t>(m_deviceBytes);
    m_deviceBytes = 0;
}

namespace internal {

// Makes GL storage for pictures being decoded before their textures are created. createOnDevice()
// then picks it up by internal format and size, and can skip the allocation.
void makeStorageForPicturesDecodedAhead(Direct3DDevice &device)
{
    // What maps memory of its own (the heap keeps smaller blocks, whose
    // pages are mostly touched already).
    constexpr std::uint64_t kOwnMapping = 512 * 1024;
    for (const ImageInfo &picture : headersOfImagesDecodedAhead()) {
        GlFormat gl;
        const D3DFORMAT format = picture.hasAlpha ? format::A8R8G8B8 : format::X8R8G8B8;
        // Four bytes a pixel: 512 x 256 is exactly 524288 bytes and qualifies, 256 x 256 is 262144
        // and is skipped. The sides are widened to 64 bits before the product so that it cannot
        // wrap at 32.
        if (std::uint64_t(picture.width) * std::uint64_t(picture.height) * 4 < kOwnMapping ||
            !withinImageBudget(static_cast<std::uint64_t>(picture.width), static_cast<std::uint64_t>(picture.height)) ||
            !glFormatOf(format, 0, gl))
            continue;
        device.makeTextureStorageAhead(static_cast<unsigned>(gl.internalFormat), gl.format, gl.type, picture.width,
                                       picture.height);
    }
}

} // namespace internal

// Makes the GL object with empty levels; the contents come from upload(). It overwrites m_glName,
// so the texture must not have a GL object yet, which glNameFor() checks.
bool Direct3DBaseTexture::createOnDevice(Direct3DDevice &device)
{
    GlFormat gl;
    if (!glFormatOf(m_format, m_usage, gl) || !device.makeCurrent())
        return false;
    const GLenum target = glTarget();
    GLint maxSide = 0;
    glGetIntegerv(target == GL_TEXTURE_3D         ? GL_MAX_3D_TEXTURE_SIZE
                  : target == GL_TEXTURE_CUBE_MAP ? GL_MAX_CUBE_MAP_TEXTURE_SIZE
                                                  : GL_MAX_TEXTURE_SIZE,
                  &maxSide);
    // Compared in the unsigned type of the sides, against the limit of this kind of texture; the
    // depth counts for volumes only.
    if (m_width > static_cast<std::uint32_t>(maxSide) || m_height > static_cast<std::uint32_t>(maxSide) ||
        (target == GL_TEXTURE_3D && m_depth > static_cast<std::uint32_t>(maxSide)))
        return false;
    // Nonzero means that level 0 is stored as DXT blocks; 0 takes the path of plain or decoded
    // pixels.
    const GLenum blocks = internal::blocksStayCompressed(m_format, m_type, m_glLevels, m_usage)
                              ? s3tcFormatOf(m_format)
                              : 0;
    clearGlErrors();
    const auto w = static_cast<GLsizei>(m_width), h = static_cast<GLsizei>(m_height);
    // Storage made ahead is asked for only for a plain 2D texture of one level; a result of 0
    // means none was had, and a name is generated instead.
    GLuint name = target == GL_TEXTURE_2D && !blocks && m_glLevels == 1
                      ? device.takeTextureStorageMadeAhead(static_cast<unsigned>(gl.internalFormat), w, h)
                      : 0;
    const bool madeAhead = name != 0;
    if (!madeAhead)
        glGenTextures(1, &name);
    noteTextureContentChanged(name);
    {
        BindScope bind(target, name);
        if (blocks)
            glCompressedTexImage2D(target, 0, blocks, w, h, 0,
                                   static_cast<GLsizei>(levelBytes(m_format, m_width, m_height)), nullptr);
        // Every level is made here, empty: generating them from contents
        // not yet uploaded would cost a driver without a GPU a shader build
        // for nothing.
        for (std::uint32_t level = 0; level < m_glLevels && !blocks && !madeAhead; ++level) {
            // Each side halves on its own and stops at 1: level 7 of a 256 x 64 texture is 2 x 1.
            const GLsizei lw = std::max(1, w >> level), lh = std::max(1, h >> level);
            const auto glLevel = static_cast<GLint>(level);
            if (target == GL_TEXTURE_3D) {
                const GLsizei ld = std::max(1, static_cast<GLsizei>(m_depth) >> level);
                glTexImage3D(target, glLevel, gl.internalFormat, lw, lh, ld, 0, gl.format, gl.type, nullptr);
            } else if (target == GL_TEXTURE_CUBE_MAP) {
                for (GLenum face = 0; face < 6; ++face)
                    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, glLevel, gl.internalFormat, lw, lh, 0,
                                 gl.format, gl.type, nullptr);
            } else {
                glTexImage2D(target, glLevel, gl.internalFormat, lw, lh, 0, gl.format, gl.type, nullptr);
            }
        }
        // Filters and address modes are the device's sampler states; the
        // texture only says which levels it has and how its channels read.
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        // GL's default maximum level is 1000, and a mipmapping filter would then find a shorter
        // chain incomplete and not sample it. The last level made has to be named here.
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_glLevels - 1));
        glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, gl.swizzle);
    }
    // The members are set only after this check, so a failed attempt leaves the texture without a
    // device object and a later glNameFor() can try again.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return false;
    }
    m_device = &device;
    m_glName = name;
    m_hadDeviceObject = true;
    // DXT blocks that do not stay blocks go up decoded, four bytes a pixel.
    const std::size_t pixelBytes = isBlockCompressed(m_format) ? 4 : bytesPerPixel(m_format);
    if (blocks)
        m_deviceBytes = levelBytes(m_format, m_width, m_height);
    // Adds up the levels for the counter: a 256 x 256 A8R8G8B8 texture with its full chain comes
    // to 349524 bytes, while one of DXT1 kept as blocks counts 32768.
    for (std::uint32_t level = 0; level < m_glLevels && !blocks; ++level)
        m_deviceBytes += static_cast<std::size_t>(std::max(1u, m_width >> level)) *
                         std::max(1u, m_height >> level) *
                         (target == GL_TEXTURE_3D ? std::max(1u, m_depth >> level) : 1u) * pixelBytes * faceCount();
    g_deviceTextures += static_cast<std::int64_t>(m_deviceBytes);
    device.addResource(this);
    const wchar_t *kind = target == GL_TEXTURE_3D ? L"VOLUME" : target == GL_TEXTURE_CUBE_MAP ? L"CUBE" : L"2D";
    device.record(TraceKind::CreateTexture, m_width, m_height, m_format, kind);
    return true;
}

// Rows run from firstRow up to but not including lastRow, and bytes points at row 0 of the whole
// level, not at firstRow. Block-compressed formats and volumes ignore the range and send the whole
// level. False when there is no device object or no bytes, or when GL reports an error.
bool Direct3DBaseTexture::uploadRows(unsigned face, const std::uint8_t *bytes, std::uint32_t firstRow,
                                     std::uint32_t lastRow)
{
    GlFormat gl;
    if (!m_glName || !bytes || face >= faceCount() || !glFormatOf(m_format, m_usage, gl) ||
        !m_device->makeCurrent())
        return false;
    const GLenum target = glTarget();
    const GLenum imageTarget = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
    const auto w = static_cast<GLsizei>(m_width);
    clearGlErrors();
    noteTextureContentChanged(m_glName);
    BindScope bind(target, m_glName);
    // Level 0 when it went up as 32-bit pixels, for the levels below it.
    const std::uint32_t *level0 = nullptr;
    std::vector<std::uint32_t> argb;
    // GL is asked how the level was stored, since the same DXT format may have gone up as blocks
    // or decoded when the texture was created.
    if (isBlockCompressed(m_format) && boundLevelIsCompressed(imageTarget)) {
        glCompressedTexSubImage2D(imageTarget, 0, 0, 0, w, static_cast<GLsizei>(m_height), s3tcFormatOf(m_format),
                                  static_cast<GLsizei>(levelBytes(m_format, m_width, m_height)), bytes);
    } else if (isBlockCompressed(m_format)) {
        // Blocks do not split into rows: the whole level goes up decoded.
        argb.resize(static_cast<std::size_t>(m_width) * m_height * m_depth);
        // Slices follow one another in the source, each a full level of blocks, and are decoded
        // one after another into a single array of pixels.
        const std::size_t slice = levelBytes(m_format, m_width, m_height);
        for (std::uint32_t z = 0; z < m_depth; ++z)
            if (!decodeBlocks(m_format, bytes + slice * z, slice, m_width, m_height,
                              argb.data() + static_cast<std::size_t>(m_width) * m_height * z))
                return false;
        if (target == GL_TEXTURE_3D)
            glTexSubImage3D(target, 0, 0, 0, 0, w, static_cast<GLsizei>(m_height), static_cast<GLsizei>(m_depth),
                            gl.format, gl.type, argb.data());
        else
            glTexSubImage2D(imageTarget, 0, 0, 0, w, static_cast<GLsizei>(m_height), gl.format, gl.type,
                            argb.data());
        level0 = argb.data();
    } else if (target == GL_TEXTURE_3D) {
        glTexSubImage3D(target, 0, 0, 0, 0, w, static_cast<GLsizei>(m_height), static_cast<GLsizei>(m_depth),
                        gl.format, gl.type, bytes);
    } else if (lastRow > firstRow) {
        // With 1024 bytes a row, rows 10 to 20 are read from byte 10240 on and ten rows are sent,
        // at full width. An empty range sends nothing.
        const std::size_t pitch = rowPitch(m_format, m_width);
        glTexSubImage2D(imageTarget, 0, 0, static_cast<GLint>(firstRow), w, static_cast<GLsizei>(lastRow - firstRow),
                        gl.format, gl.type, bytes + pitch * firstRow);
        // Both layouts are four 8-bit channels, which is what halve() can average. The pointer is
        // to row 0 even after a partial upload, because the chain is built again from the whole
        // level; the caller must therefore pass all of it.
        if (gl.type == GL_UNSIGNED_INT_8_8_8_8_REV || (gl.format == GL_RGBA && gl.type == GL_UNSIGNED_BYTE))
            level0 = reinterpret_cast<const std::uint32_t *>(bytes);
    }
    if (m_glLevels > 1) {
        // halve() works in two dimensions on 32-bit pixels, so volumes and formats such as R5G6B5
        // leave the smaller levels to GL.
        if (level0 && target != GL_TEXTURE_3D)
            uploadChain(imageTarget, gl.format, gl.type, level0);
        else
            glGenerateMipmap(target);
    }
    return glGetError() == GL_NO_ERROR;
}

// Makes the smaller levels from the level 0 that is on the device, without looking at any
// processor copy. Does nothing without D3DUSAGE_AUTOGENMIPMAP, with a single level or before the
// GL object exists.
void Direct3DBaseTexture::rebuildMipChain()
{
    if (!m_glName || m_glLevels < 2 || !(m_usage & D3DUSAGE_AUTOGENMIPMAP) || !m_device || !m_device->makeCurrent())
        return;
    const GLenum target = glTarget();
    BindScope bind(target, m_glName);
    glGenerateMipmap(target);
}

// Fills levels 1 and up, each from the one before. The texture must be bound on the active unit,
// and format and type must be those level0 went up with.
void Direct3DBaseTexture::uploadChain(unsigned imageTarget, unsigned format, unsigned type,
                                      const std::uint32_t *level0)
{
    // Built here rather than by glGenerateMipmap: a driver without a GPU
    // builds a shader for that, which takes longer than the whole chain.
    std::vector<std::uint32_t> level;
    const std::uint32_t *src = level0;
    std::uint32_t w = m_width, h = m_height;
    // Rows of 32-bit pixels are multiples of 4 bytes at any width. The caller's BindScope puts the
    // old alignment back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (std::uint32_t n = 1; n < m_glLevels; ++n) {
        // From the second round on, src points into level itself. That works because halve() has
        // finished reading before its result replaces the vector; src has to be taken again below,
        // as the old memory is gone.
        level = halve(src, w, h);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        glTexSubImage2D(imageTarget, static_cast<GLint>(n), 0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h),
                        format, type, level.data());
        src = level.data();
    }
}

bool Direct3DBaseTexture::upload(unsigned face, const std::uint8_t *bytes)
{
    if (face >= faceCount())
        return false;
    // Pixels from outside make the remembered opacity stale. Null means the texture's own copy of
    // the face, and uploadRows() returns false if that is empty.
    if (bytes)
        m_opaque = kOpaqueUnknown;
    else
        bytes = m_faces[face].empty() ? nullptr : m_faces[face].data();
    return uploadRows(face, bytes, 0, m_height);
}

namespace {

// Every DXT1 block either in its four-colour mode (first colour above the
// second) or not using index 3, the transparent one of the three-colour mode.
bool dxt1BlocksOpaque(const std::uint8_t *blocks, std::size_t size)
{
    for (std::size_t b = 0; b + 8 <= size; b += 8) {
        const std::uint8_t *block = &blocks[b];
        // Two 16-bit colours, low byte first, then four bytes of indices, two bits a texel. Equal
        // colours also select the three-colour mode.
        const unsigned c0 = block[0] + 256u * block[1], c1 = block[2] + 256u * block[3];
        if (c0 > c1)
            continue;
        for (int i = 4; i < 8; ++i) {
            const unsigned row = block[i];
            // For the index byte 0xE4 the shifts give 0, 1, 2 and 3, so its last texel is
            // transparent and the block is not opaque.
            for (unsigned shift = 0; shift < 8; shift += 2)
                if (((row >> shift) & 3u) == 3u)
                    return false;
        }
    }
    return true;
}

bool alphaBytesOpaque(const std::uint8_t *pixels, std::size_t size)
{
    // Alpha is the fourth byte of each pixel, after B, G and R.
    for (std::size_t i = 3; i < size; i += 4)
        if (pixels[i] != 0xFFu)
            return false;
    return true;
}

// Whether level 0 of a 2D texture, `bytes` in the format's layout, holds
// only texels of alpha 1 (false for formats that are not looked into).
bool levelOpaque(D3DFORMAT format, std::uint32_t width, std::uint32_t height, const std::uint8_t *bytes,
                 std::size_t size)
{
    // A size other than that of a full level gives false, so the scans below never run past the
    // data. This also covers textures that keep no pixels.
    if (!bytes || size == 0 || size != levelBytes(format, width, height))
        return false;
    if (format == format::A8R8G8B8)
        return rowPitch(format, width) == static_cast<std::size_t>(width) * 4 && alphaBytesOpaque(bytes, size);
    if (format == format::DXT1)
        return dxt1BlocksOpaque(bytes, size);
    // False here means not known to be opaque: a DXT5 picture whose alpha is 1 throughout gets it
    // too.
    return false;
}

} // namespace

// Tells whether sampling can give only alpha 1. Targets the device draws into are refused
// outright, since drawing changes them without m_opaque being reset.
bool Direct3DBaseTexture::opaqueTexels()
{
    if (m_type != D3DRTYPE_TEXTURE || (m_usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
        return false;
    if (samplesWithoutAlpha(m_format))
        return true;
    // Scanned once and remembered until the pixels change. With the copy dropped there is nothing
    // to scan, and an unknown answer stays unknown and counts as false.
    if (m_opaque == kOpaqueUnknown && !m_copyDropped)
        m_opaque = levelOpaque(m_format, m_width, m_height, m_faces[0].data(), m_faces[0].size()) ? 1 : 0;
    return m_opaque == 1;
}

// Settles the answer from pixels the caller holds, for a texture that keeps none itself. Call it
// after upload() with those pixels, which sets the answer back to unknown. level0 must hold a full
// level.
void Direct3DBaseTexture::learnOpaqueTexels(const std::uint8_t *level0)
{
    const bool opaque = m_type == D3DRTYPE_TEXTURE &&
                        levelOpaque(m_format, m_width, m_height, level0, levelBytes(m_format, m_width, m_height));
    m_opaque = opaque ? 1 : 0;
}

namespace {

// Level 0 of a 2D texture on its device, in the format's own layout; false
// when it cannot be read (no device object, or DXT blocks that went up
// decoded).
bool readLevel0(Direct3DDevice *device, unsigned glName, D3DFORMAT format, DWORD usage, std::uint8_t *bytes)
{
    GlFormat gl;
    if (!glName || !device || !glFormatOf(format, usage, gl) || !device->makeCurrent())
        return false;
    GLint alignment = 4;
    // BindScope looks after the unpack alignment only. With a pack alignment of 4, rows of three
    // 16-bit pixels would be written 8 bytes apart instead of 6 and run past the caller's buffer.
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    bool read = true;
    {
        BindScope bind(GL_TEXTURE_2D, glName);
        if (boundLevelIsCompressed(GL_TEXTURE_2D))
            glGetCompressedTexImage(GL_TEXTURE_2D, 0, bytes);
        else if (isBlockCompressed(format))
            read = false; // decoded: the blocks are not there to read
        else
            glGetTexImage(GL_TEXTURE_2D, 0, gl.format, gl.type, bytes);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return read;
}

} // namespace

// Frees the processor copy once GL holds the same pixels; true also when it was dropped before.
// LockRect() fetches it back through restoreProcessorCopy().
bool Direct3DTexture::dropProcessorCopy()
{
    GlFormat gl;
    if (m_copyDropped)
        return true;
    // While the texture is locked the caller holds a pointer into the copy, so it has to stay.
    if (m_pool != D3DPOOL_MANAGED || !m_glName || !glFormatOf(m_format, m_usage, gl) || m_locked)
        return false;
    if (isBlockCompressed(m_format)) {
        if (!m_device->makeCurrent())
            return false;
        BindScope bind(GL_TEXTURE_2D, m_glName);
        if (!boundLevelIsCompressed(GL_TEXTURE_2D))
            return false; // decoded on the device: the copy is all that holds the blocks
    }
    opaqueTexels(); // known while the copy is here to look at
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(m_faces[0]);
    g_processorCopies -= static_cast<std::int64_t>(m_copyBytes);
    m_copyBytes = 0;
    m_copyDropped = true;
    return true;
}

// Reads level 0 back from GL. It goes into a local vector first, so a failed read leaves the
// texture marked as dropped and the counters right. The size leaves out faces and depth, which
// suits 2D textures, the only kind that drops its copy.
bool Direct3DBaseTexture::restoreProcessorCopy()
{
    if (!m_copyDropped)
        return true;
    const std::size_t bytes = levelBytes(m_format, m_width, m_height);
    std::vector<std::uint8_t> level(bytes, 0);
    if (!readLevel0(m_device, m_glName, m_format, m_usage, level.data()))
        return false;
    m_faces[0] = std::move(level);
    m_copyBytes = bytes;
    g_processorCopies += static_cast<std::int64_t>(m_copyBytes);
    m_copyDropped = false;
    return true;
}

// The GL name to bind on this device, made on first use; 0 when the texture cannot be used there.
unsigned Direct3DBaseTexture::glNameFor(Direct3DDevice &device)
{
    if (m_glName && m_device == &device)
        return m_glName;
    if (m_glName || (!keepsPixels() && m_hadDeviceObject) || m_copyDropped)
        return 0; // on another device, or its pixels went with a device
    if (!createOnDevice(device))
        return 0;
    // Without kept pixels there is nothing to upload: the storage stays as created until something
    // writes or draws into it.
    if (!keepsPixels())
        return m_glName;
    for (unsigned face = 0; face < faceCount(); ++face)
        upload(face);
    return m_glName;
}

// ---------------------------------------------------------------------------
// 2D textures

Direct3DTexture::Direct3DTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, DWORD usage,
                                 D3DFORMAT format, D3DPOOL pool)
    : Direct3DBaseTexture(D3DRTYPE_TEXTURE, width, height, 1, levels, usage, format, pool)
{
}

bool Direct3DTexture::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC *desc) const
{
    // GL has levels beyond m_levels only when the chain is generated, and those are described as
    // well.
    if (!desc || level >= m_glLevels || (level >= m_levels && !(m_usage & D3DUSAGE_AUTOGENMIPMAP)))
        return false;
    *desc = D3DSURFACE_DESC{m_format, D3DRTYPE_SURFACE, m_usage, m_pool, std::max<std::uint32_t>(1, m_width >> level),
                            std::max<std::uint32_t>(1, m_height >> level)};
    return true;
}

// Gives a pointer to level 0, one lock at a time. The area is checked and remembered, and nothing
// reaches GL before UnlockRect(). Render targets cannot be locked.
bool Direct3DTexture::LockRect(std::uint32_t level, D3DLOCKED_RECT *locked, const RECT *area, DWORD flags)
{
    if (!locked || level != 0 || m_locked || (m_usage & D3DUSAGE_RENDERTARGET))
        return false;
    const RECT whole{0, 0, static_cast<std::int32_t>(m_width), static_cast<std::int32_t>(m_height)};
    const RECT r = area ? *area : whole;
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom || r.left >= r.right ||
        r.top >= r.bottom)
        return false;
    std::size_t offset = 0;
    if (isBlockCompressed(m_format)) {
        // Blocks are 4 x 4, so an edge must be a multiple of 4 or the edge of the texture itself:
        // at width 10 a right edge of 8 or 10 is accepted, 9 is not.
        auto onGrid = [](std::int32_t v, std::int32_t edge) { return v % 4 == 0 || v == edge; };
        if (!onGrid(r.left, whole.right) || !onGrid(r.top, whole.bottom) || !onGrid(r.right, whole.right) ||
            !onGrid(r.bottom, whole.bottom))
            return false;
        // The pitch covers one row of blocks. In a DXT1 texture 256 wide it is 512, so left 8 and
        // top 16 give 4 * 512 + 2 * 8 = 2064.
        offset = rowPitch(m_format, m_width) * static_cast<std::size_t>(r.top / 4) +
                 static_cast<std::size_t>(r.left / 4) * (m_format == format::DXT1 ? 8 : 16);
    } else {
        offset = rowPitch(m_format, m_width) * static_cast<std::size_t>(r.top) +
                 static_cast<std::size_t>(r.left) * bytesPerPixel(m_format);
    }
    std::uint8_t *base = nullptr;
    if (keepsPixels()) {
        if (!restoreProcessorCopy())
            return false;
        base = m_faces[0].data();
    } else {
        // Without a kept copy only dynamic textures can be locked, through a buffer that lives
        // until UnlockRect().
        if (!(m_usage & D3DUSAGE_DYNAMIC))
            return false;
        m_lockBuffer.assign(levelBytes(m_format, m_width, m_height), 0);
        // UnlockRect() sends full rows, so what the caller leaves unwritten must hold the current
        // pixels. With D3DLOCK_DISCARD the read is saved and those pixels go up as zeros.
        if (!(flags & D3DLOCK_DISCARD))
            readLevel0(m_device, m_glName, m_format, m_usage, m_lockBuffer.data());
        base = m_lockBuffer.data();
    }
    // Reset here and again at unlock: a question asked in between may be answered from
    // half-written pixels.
    if (!(flags & D3DLOCK_READONLY))
        m_opaque = kOpaqueUnknown;
    // The pitch is that of the whole level, also when only part of it is locked.
    locked->Pitch = static_cast<std::int32_t>(rowPitch(m_format, m_width));
    locked->pBits = base + offset;
    m_locked = true;
    m_lockArea = r;
    m_lockFlags = flags;
    return true;
}

bool Direct3DTexture::UnlockRect(std::uint32_t level)
{
    if (level != 0 || !m_locked)
        return false;
    m_locked = false;
    if (!(m_lockFlags & D3DLOCK_READONLY))
        m_opaque = kOpaqueUnknown; // what was written while locked
    // A read-only lock changes nothing to send. Before the GL object exists the upload is left out
    // too; kept pixels go up when glNameFor() makes it.
    if (!(m_lockFlags & D3DLOCK_READONLY) && m_glName) {
        const std::uint8_t *bytes = keepsPixels() ? m_faces[0].data() : m_lockBuffer.data();
        std::uint32_t first = static_cast<std::uint32_t>(m_lockArea.top);
        // Only the top and bottom of the area narrow the upload; blocks need the whole level.
        std::uint32_t last = static_cast<std::uint32_t>(m_lockArea.bottom);
        if (isBlockCompressed(m_format))
            first = 0, last = m_height;
        uploadRows(0, bytes, first, last);
    }
    // clear() alone would keep the memory, a full level in size, until the next lock. For textures
    // with kept pixels the buffer is empty already.
    m_lockBuffer.clear();
    m_lockBuffer.shrink_to_fit();
    return true;
}

// ---------------------------------------------------------------------------
// Cube and volume textures

Direct3DCubeTexture::Direct3DCubeTexture(std::uint32_t edge, std::uint32_t levels, DWORD usage, D3DFORMAT format,
                                         D3DPOOL pool)
    : Direct3DBaseTexture(D3DRTYPE_CUBETEXTURE, edge, edge, 1, levels, usage, format, pool)
{
}

bool Direct3DCubeTexture::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC *desc) const
{
    if (!desc || level >= m_glLevels || (level >= m_levels && !(m_usage & D3DUSAGE_AUTOGENMIPMAP)))
        return false;
    // Describes one face; all six have the same size, and the faces are square.
    const std::uint32_t edge = std::max<std::uint32_t>(1, m_width >> level);
    *desc = D3DSURFACE_DESC{m_format, D3DRTYPE_SURFACE, m_usage, m_pool, edge, edge};
    return true;
}

Direct3DVolumeTexture::Direct3DVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                             std::uint32_t levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Direct3DBaseTexture(D3DRTYPE_VOLUMETEXTURE, width, height, depth, levels, usage, format, pool)
{
}

// The description has no field for the depth, so it comes back separately and may be left out with
// null. Level 3 of 16 x 16 x 4 is 2 x 2 with depth 1.
bool Direct3DVolumeTexture::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC *desc, std::uint32_t *depth) const
{
    if (!desc || level >= m_glLevels || (level >= m_levels && !(m_usage & D3DUSAGE_AUTOGENMIPMAP)))
        return false;
    *desc = D3DSURFACE_DESC{m_format, D3DRTYPE_VOLUME, m_usage, m_pool, std::max<std::uint32_t>(1, m_width >> level),
                            std::max<std::uint32_t>(1, m_height >> level)};
    if (depth)
        *depth = std::max<std::uint32_t>(1, m_depth >> level);
    return true;
}

// ---------------------------------------------------------------------------
// Creation

using internal::checkRequest;
using internal::finishCreation;

bool D3DXCreateTexture(Direct3DDevice *device, std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels,
                       DWORD usage, D3DFORMAT format, D3DPOOL pool, Direct3DTexture **texture)
{
    if (!texture)
        return false;
    *texture = nullptr;
    // checkRequest() gives the number of levels to create, 0 for a request it refuses. The output
    // is null by then, so a caller that ignores the result does not keep an old pointer.
    const std::uint32_t levels = checkRequest(device, width, height, 1, mipLevels, usage, format, pool);
    if (!levels)
        return false;
    return finishCreation(device, new Direct3DTexture(width, height, levels, usage, format, pool), texture);
}

bool D3DXCreateCubeTexture(Direct3DDevice *device, std::uint32_t size, std::uint32_t mipLevels, DWORD usage,
                           D3DFORMAT format, D3DPOOL pool, Direct3DCubeTexture **texture)
{
    if (!texture)
        return false;
    *texture = nullptr;
    const std::uint32_t levels = checkRequest(device, size, size, 1, mipLevels, usage, format, pool, 6);
    // Dynamic use is for 2D textures only: the temporary lock buffer belongs to
    // Direct3DTexture::LockRect().
    if (!levels || (usage & D3DUSAGE_DYNAMIC))
        return false;
    return finishCreation(device, new Direct3DCubeTexture(size, levels, usage, format, pool), texture);
}

bool D3DXCreateVolumeTexture(Direct3DDevice *device, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                             std::uint32_t mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             Direct3DVolumeTexture **texture)
{
    if (!texture)
        return false;
    *texture = nullptr;
    const std::uint32_t levels = checkRequest(device, width, height, depth, mipLevels, usage, format, pool);
    // Volumes can be neither drawn into nor dynamic; their pixels go up as a whole level, never as
    // a range of rows.
    if (!levels || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)))
        return false;
    return finishCreation(device, new Direct3DVolumeTexture(width, height, depth, levels, usage, format, pool),
                          texture);
}

} // namespace platform
