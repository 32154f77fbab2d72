// The D3DX calls that read image files: their information and textures
// filled from them.
#include "platform/gl/Direct3DTexture.h"
#include "platform/gl/TextureFromFile.h"

#include "platform/base/DdsImage.h"
#include "platform/base/Image.h"
#include "platform/gl/internal/TextureCreation.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Turns image files held in memory into 2D, cube and volume textures, and reports what a file
// holds. Each creation goes through loadFromFile in a fixed order: readSource decodes the file,
// make creates the texture, fill writes level 0 and finishCreation completes it. The file is read
// first because sizes, format and level count left open by the caller come from it. convertSlice
// does the pixel work for all three kinds, going through A8R8G8B8 whenever format, size or colour
// key rule out a plain copy.
inline constexpr std::uint32_t kFromFile = 0xFFFFFFFDu; // D3DX_FROM_FILE

// Level 0 of an image file: a picture's pixels, or a DDS file's faces (one,
// a volume's slices one after the other, or six for a cube map).
struct SourceImage {
    D3DXIMAGE_INFO info;
    // readSource fills either this or faces, never both; empty faces are the sign that the pixels
    // are here.
    Image picture;
    std::vector<std::vector<std::uint8_t>> faces;

    // A volume counts as one face, as its slices lie in a single buffer; only a cube map gives
    // six.
    unsigned faceCount() const { return faces.empty() ? 1 : static_cast<unsigned>(faces.size()); }
    // The pointer looks into this object and is good only while it lives. A picture has one face,
    // so the index is ignored for it.
    const std::uint8_t *face(unsigned i) const
    {
        // A8R8G8B8 values in memory are the bytes of the D3D format.
        return faces.empty() ? reinterpret_cast<const std::uint8_t *>(picture.pixels.data()) : faces[i].data();
    }
};

// TGA has no signature at its start, so it is the answer when nothing else matches. That holds
// only for data a reader has already accepted, which is why the callers ask after decoding or
// reading the header.
D3DXIMAGE_FILEFORMAT fileFormatOf(const std::uint8_t *p, std::size_t size)
{
    if (size >= 4 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G')
        return D3DXIFF_PNG;
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xD8)
        return D3DXIFF_JPG;
    if (size >= 2 && p[0] == 'B' && p[1] == 'M')
        return D3DXIFF_BMP;
    return D3DXIFF_TGA;
}

D3DXIMAGE_INFO infoOf(const DdsImage &dds)
{
    const D3DRESOURCETYPE type = dds.kind == DdsKind::Cube     ? D3DRTYPE_CUBETEXTURE
                                 : dds.kind == DdsKind::Volume ? D3DRTYPE_VOLUMETEXTURE
                                                               : D3DRTYPE_TEXTURE;
    return D3DXIMAGE_INFO{dds.width, dds.height, dds.depth, dds.mipLevels, dds.format, type, D3DXIFF_DDS};
}

bool readSource(const void *data, std::size_t size, SourceImage &source)
{
    if (isDds(data, size)) {
        DdsImage dds;
        if (!readDds(data, size, dds))
            return false;
        source.info = infoOf(dds);
        // Only level 0 of each surface is taken over, while the info still reports the file's full
        // level count. The move is fine because dds is dropped right after.
        for (auto &levels : dds.surfaces)
            source.faces.push_back(std::move(levels[0]));
        return true;
    }
    if (!decodeImage(data, size, source.picture))
        return false;
    ImageInfo header;
    // A header that cannot be read counts as having alpha, so the picture's alpha is kept rather
    // than declared unused.
    const bool alpha = !readImageInfo(data, size, header) || header.hasAlpha;
    // The size is that of the decoded picture, which is what the later steps index.
    source.info = D3DXIMAGE_INFO{static_cast<std::uint32_t>(source.picture.width),
                                 static_cast<std::uint32_t>(source.picture.height),
                                 1,
                                 1,
                                 alpha ? format::A8R8G8B8 : format::X8R8G8B8,
                                 D3DRTYPE_TEXTURE,
                                 fileFormatOf(static_cast<const std::uint8_t *>(data), size)};
    return true;
}

// Both default constants, like zero, take the file's size as it is, with no rounding to a power of
// two.
bool isDefaultSize(std::uint32_t side) { return side == 0 || side == D3DX_DEFAULT || side == D3DX_DEFAULT_NONPOW2; }

std::uint32_t channelByte(float c)
{
    // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The negated test sends NaN to 0
    // along with the negatives, so the conversion only sees values between 0 and 1.
    return c >= 1.0f ? 255u : !(c > 0.0f) ? 0u : static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

// One slice in any format as A8R8G8B8 values.
bool toArgb(const std::uint8_t *src, D3DFORMAT f, std::uint32_t w, std::uint32_t h, std::vector<std::uint32_t> &out)
{
    out.resize(static_cast<std::size_t>(w) * h);
    // Compressed formats have no single pixel to step over, so the slice is decoded as a whole.
    if (isBlockCompressed(f))
        return decodeBlocks(f, src, levelBytes(f, w, h), w, h, out.data());
    const unsigned step = bytesPerPixel(f);
    float c[4];
    // Pixels are read as one run of w * h, so the rows must follow each other without padding.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!decodeAnyPixel(f, src + i * step, c))
            return false;
        // The decoded channels come as red, green, blue, alpha and are packed with alpha on top:
        // (1, 0, 0, 1) becomes 0xFFFF0000.
        out[i] = (channelByte(c[3]) << 24) | (channelByte(c[0]) << 16) | (channelByte(c[1]) << 8) | channelByte(c[2]);
    }
    return true;
}

// The reverse of toArgb. dst must have room for the whole slice in format f, rows again without
// padding.
bool fromArgb(const std::vector<std::uint32_t> &argb, D3DFORMAT f, std::uint32_t w, std::uint32_t h,
              std::uint8_t *dst)
{
    if (isBlockCompressed(f)) {
        // Blocks are built aside and copied only on success, so a failed encoding leaves dst
        // untouched.
        std::vector<std::uint8_t> blocks;
        if (!encodeBlocks(f, argb.data(), w, h, blocks))
            return false;
        std::memcpy(dst, blocks.data(), blocks.size());
        return true;
    }
    const unsigned step = bytesPerPixel(f);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t p = argb[i];
        const float c[4] = {static_cast<float>((p >> 16) & 0xFF) / 255.0f, static_cast<float>((p >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(p & 0xFF) / 255.0f, static_cast<float>(p >> 24) / 255.0f};
        if (!encodeAnyPixel(f, dst + i * step, c))
            return false;
    }
    return true;
}

// Blends the four channels separately. With t from 0 to 1 a result stays within 255 and cannot
// spill into the next channel: 10 and 20 at 0.25 give 12.5 + 0.5 = 13.
std::uint32_t lerpPixel(std::uint32_t a, std::uint32_t b, float t)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(ca + (cb - ca) * t + 0.5f) << shift;
    }
    return out;
}

// The slice at another size: NONE crops or pads with transparent black,
// POINT takes the nearest pixel, anything else is bilinear.
std::vector<std::uint32_t> resample(const std::vector<std::uint32_t> &src, std::uint32_t sw, std::uint32_t sh,
                                    std::uint32_t dw, std::uint32_t dh, std::uint32_t filter)
{
    // An equal size returns the pixels unchanged whatever the filter.
    if (sw == dw && sh == dh)
        return src;
    // The zeros are the transparent black that NONE leaves where the source does not reach.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh, 0);
    for (std::uint32_t y = 0; y < dh; ++y) {
        for (std::uint32_t x = 0; x < dw; ++x) {
            std::uint32_t &p = out[static_cast<std::size_t>(y) * dw + x];
            if (filter == D3DX_FILTER_NONE) {
                if (x < sw && y < sh)
                    p = src[static_cast<std::size_t>(y) * sw + x];
            } else if (filter == D3DX_FILTER_POINT) {
                // The product is taken in 64 bits so that it cannot overflow. As x is below dw the
                // result stays below sw: going from 4 columns to 2, x = 1 reads column 2.
                const auto sx = static_cast<std::size_t>(static_cast<std::uint64_t>(x) * sw / dw);
                const auto sy = static_cast<std::size_t>(static_cast<std::uint64_t>(y) * sh / dh);
                p = src[sy * sw + sx];
            } else {
                // Pixel centres are matched, hence the halves. From 4 columns to 2, x = 0 gives
                // 0.5 * 4 / 2 - 0.5 = 0.5, midway between columns 0 and 1. From 2 to 4 it gives
                // -0.25, which the clamp brings to 0.
                const float fx = std::clamp((static_cast<float>(x) + 0.5f) * static_cast<float>(sw) /
                                                    static_cast<float>(dw) - 0.5f,
                                            0.0f, static_cast<float>(sw - 1));
                const float fy = std::clamp((static_cast<float>(y) + 0.5f) * static_cast<float>(sh) /
                                                    static_cast<float>(dh) - 0.5f,
                                            0.0f, static_cast<float>(sh - 1));
                const auto x0 = static_cast<std::uint32_t>(fx), y0 = static_cast<std::uint32_t>(fy);
                // At the last column or row the neighbour is the pixel itself, which keeps the
                // reads inside the source.
                const std::uint32_t x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
                const std::uint32_t top = lerpPixel(src[std::size_t(y0) * sw + x0], src[std::size_t(y0) * sw + x1],
                                                    fx - static_cast<float>(x0));
                const std::uint32_t bottom = lerpPixel(src[std::size_t(y1) * sw + x0],
                                                       src[std::size_t(y1) * sw + x1], fx - static_cast<float>(x0));
                p = lerpPixel(top, bottom, fy - static_cast<float>(y0));
            }
        }
    }
    return out;
}

// One slice of the file converted to the texture's format and size.
bool convertSlice(const std::uint8_t *src, D3DFORMAT sf, std::uint32_t sw, std::uint32_t sh, D3DFORMAT df,
                  std::uint32_t dw, std::uint32_t dh, std::uint32_t filter, D3DCOLOR key, std::uint8_t *dst)
{
    // A plain copy is not just faster: it keeps compressed blocks bit for bit, where decoding and
    // encoding them again would lose detail.
    if (sf == df && sw == dw && sh == dh && key == 0) {
        std::memcpy(dst, src, levelBytes(df, dw, dh));
        return true;
    }
    std::vector<std::uint32_t> argb;
    if (!toArgb(src, sf, sw, sh, argb))
        return false;
    argb = resample(argb, sw, sh, dw, dh, filter);
    // A key of 0 means no key. The key is compared as a whole value, alpha included, with the
    // pixels after resizing: 0xFF000000 clears opaque black but not black with another alpha.
    if (key != 0)
        std::replace(argb.begin(), argb.end(), key, 0u);
    return fromArgb(argb, df, dw, dh, dst);
}

// Where a face's level 0 goes: the texture's own copy, or for a default-pool
// texture a buffer that is uploaded once the device object exists.
std::uint8_t *faceTarget(Direct3DBaseTexture &texture, std::vector<std::vector<std::uint8_t>> &buffers, unsigned face,
                         std::size_t bytes)
{
    if (texture.keepsPixels())
        return texture.levelData(face).data();
    // The list only grows, so a face asked for later keeps the buffers of the earlier ones.
    buffers.resize(std::max<std::size_t>(buffers.size(), face + 1));
    // Zeroed because the volume loader skips slices that the file does not have.
    buffers[face].assign(bytes, 0);
    return buffers[face].data();
}

// A picture's info says 1 level, so asking for the file's count gives a single level there. Other
// numbers pass through to checkRequest as they are.
std::uint32_t requestedLevels(std::uint32_t mipLevels, const SourceImage &source)
{
    return mipLevels == kFromFile ? source.info.MipLevels : mipLevels;
}

using Buffers = std::vector<std::vector<std::uint8_t>>;

// What every load from a file does: read the file, make the texture (`make`
// gives null when the request is refused), fill level 0 of its faces
// (`fill`), put it on the device and report what the file held.
template <class T, class Make, class Fill>
bool loadFromFile(Direct3DDevice *device, const void *data, std::size_t size, D3DXIMAGE_INFO *sourceInfo, T **out,
                  Make make, Fill fill)
{
    // The out pointer is cleared before the file is read, so an early failure leaves no stale
    // texture with the caller.
    if (!out)
        return false;
    *out = nullptr;
    SourceImage source;
    if (!data || !readSource(data, size, source))
        return false;
    // make receives the decoded source because the defaults for size, format and levels depend on
    // it.
    T *texture = make(source);
    if (!texture)
        return false;
    Buffers buffers;
    if (!fill(source, *texture, buffers)) {
        // The texture has not been handed to anyone yet, so its reference is dropped here.
        texture->Release();
        return false;
    }
    if (!internal::finishCreation(device, texture, out, &buffers))
        return false;
    // Written only on success, and with the file's own size and format, which may differ from the
    // texture's.
    if (sourceInfo)
        *sourceInfo = source.info;
    return true;
}

} // namespace

// The whole file is treated as a start that is as long as the file itself.
bool D3DXGetImageInfoFromFileInMemory(const void *data, std::size_t size, D3DXIMAGE_INFO *info)
{
    return D3DXGetImageInfoFromFileStart(data, size, size, info);
}

bool D3DXGetImageInfoFromFileStart(const void *data, std::size_t size, std::uint64_t fileSize, D3DXIMAGE_INFO *info)
{
    if (!data || !info)
        return false;
    if (isDds(data, size)) {
        // Its header is checked against the surfaces that follow it.
        DdsImage dds;
        // A DDS file must therefore be complete: a shorter start is refused, while for pictures
        // the header reader decides whether the start is enough.
        if (size != fileSize || !readDdsHeader(data, size, dds))
            return false;
        *info = infoOf(dds);
        return true;
    }
    ImageInfo header;
    // Reports the same fields as readSource but from the header alone, without decoding pixels.
    // Here an unreadable header is a failure, as there is no picture to fall back on.
    if (!readImageInfoOfStart(data, size, fileSize, header))
        return false;
    *info = D3DXIMAGE_INFO{static_cast<std::uint32_t>(header.width),
                           static_cast<std::uint32_t>(header.height),
                           1,
                           1,
                           header.hasAlpha ? format::A8R8G8B8 : format::X8R8G8B8,
                           D3DRTYPE_TEXTURE,
                           fileFormatOf(static_cast<const std::uint8_t *>(data), size)};
    return true;
}

namespace {

// A managed texture whose picture goes from its file to the device without
// a processor copy: made as a default-pool texture (which keeps none), it
// becomes managed once the device holds the picture, as after
// dropProcessorCopy.
class DeviceOnlyTexture final : public Direct3DTexture {
public:
    DeviceOnlyTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, DWORD usage, D3DFORMAT format)
        : Direct3DTexture(width, height, levels, usage, format, D3DPOOL_DEFAULT)
    {
    }

    // level0 must already have the texture's format and size. On failure the caller's fill returns
    // false and loadFromFile releases the texture.
    bool place(Direct3DDevice &device, const std::uint8_t *level0)
    {
        // The device object is made while the texture still counts as default-pool; the pool and
        // the dropped-copy mark change only once it exists.
        if (!createOnDevice(device))
            return false;
        m_pool = D3DPOOL_MANAGED;
        m_copyDropped = true;
        // The pixels are examined while they are at hand, as the texture keeps no copy to look at
        // later.
        learnOpaqueTexels(level0);
        return uploadRows(0, level0, 0, m_height);
    }
};

// A 2D texture from a file; `keepCopy` false puts a managed texture on a
// live device without a processor copy (DeviceOnlyTexture).
bool createTexture2D(Direct3DDevice *device, const void *data, std::size_t size, std::uint32_t width,
                     std::uint32_t height, std::uint32_t mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                     std::uint32_t filter, D3DCOLOR colorKey, D3DXIMAGE_INFO *sourceInfo, Direct3DTexture **texture,
                     bool keepCopy)
{
    // Set by make and read by fill, which loadFromFile calls in that order. It also records which
    // class was created, and the cast in fill depends on that.
    bool deviceOnly = false;
    return loadFromFile(
        device, data, size, sourceInfo, texture,
        [&](const SourceImage &source) -> Direct3DTexture * {
            const D3DXIMAGE_INFO &in = source.info;
            const std::uint32_t w = isDefaultSize(width) ? in.Width : width;
            const std::uint32_t h = isDefaultSize(height) ? in.Height : height;
            D3DFORMAT f = format ? format : in.Format;
            // Zero levels means that the request is refused; make then returns null and nothing is
            // created.
            const std::uint32_t levels =
                internal::checkRequest(device, w, h, 1, requestedLevels(mipLevels, source), usage, f, pool);
            if (!levels)
                return nullptr;
            // DXT blocks that would go up decoded need their copy: the
            // device's picture cannot be read back as blocks.
            deviceOnly = !keepCopy && pool == D3DPOOL_MANAGED && device && device->alive() &&
                         (!isBlockCompressed(f) ||
                          (device->makeCurrent() &&
                           internal::blocksStayCompressed(f, D3DRTYPE_TEXTURE, levels, usage)));
            return deviceOnly ? new DeviceOnlyTexture(w, h, levels, usage, f)
                              : new Direct3DTexture(w, h, levels, usage, f, pool);
        },
        [&](const SourceImage &source, Direct3DTexture &t, Buffers &buffers) {
            const D3DXIMAGE_INFO &in = source.info;
            const std::size_t bytes = levelBytes(t.format(), t.width(), t.height());
            if (deviceOnly) {
                // The file's pixels go to the device as they are when they
                // need no conversion.
                const std::uint8_t *level0 = source.face(0);
                // These are the conditions for convertSlice's plain copy, turned round. When none
                // of them holds, even that copy is spared and the decoded file is uploaded
                // directly.
                if (in.Format != t.format() || in.Width != t.width() || in.Height != t.height() || colorKey != 0) {
                    // The converted pixels live in loadFromFile's buffers, so they outlast the
                    // upload in place.
                    buffers.assign(1, std::vector<std::uint8_t>(bytes));
                    if (!convertSlice(source.face(0), in.Format, in.Width, in.Height, t.format(), t.width(),
                                      t.height(), filter, colorKey, buffers[0].data()))
                        return false;
                    level0 = buffers[0].data();
                }
                // The device can be used without a test, since deviceOnly is true only with a live
                // one.
                return static_cast<DeviceOnlyTexture &>(t).place(*device, level0);
            }
            // The ordinary way: the pixels go into the texture's copy or into a buffer that
            // finishCreation receives.
            std::uint8_t *dst = faceTarget(t, buffers, 0, bytes);
            return convertSlice(source.face(0), in.Format, in.Width, in.Height, t.format(), t.width(), t.height(),
                                filter, colorKey, dst);
        });
}

} // namespace

// The mip filter and the palette are accepted but not used. The final true asks for a texture that
// keeps its processor copy where its pool has one.
bool D3DXCreateTextureFromFileInMemoryEx(Direct3DDevice *device, const void *data, std::size_t size,
                                         std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels,
                                         DWORD usage, D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                         std::uint32_t /*mipFilter*/, D3DCOLOR colorKey, D3DXIMAGE_INFO *sourceInfo,
                                         PALETTEENTRY * /*palette*/, Direct3DTexture **texture)
{
    return createTexture2D(device, data, size, width, height, mipLevels, usage, format, pool, filter, colorKey,
                           sourceInfo, texture, true);
}

// The pool is fixed to managed, the only one for which createTexture2D leaves out the copy.
// Without a live device, or with blocks that would not stay compressed, the result is an ordinary
// managed texture with its copy.
bool createTextureFromFileWithoutCopy(Direct3DDevice *device, const void *data, std::size_t size,
                                      std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels, DWORD usage,
                                      D3DFORMAT format, std::uint32_t filter, D3DCOLOR colorKey,
                                      D3DXIMAGE_INFO *sourceInfo, Direct3DTexture **texture)
{
    return createTexture2D(device, data, size, width, height, mipLevels, usage, format, D3DPOOL_MANAGED, filter,
                           colorKey, sourceInfo, texture, false);
}

bool D3DXCreateCubeTextureFromFileInMemoryEx(Direct3DDevice *device, const void *data, std::size_t size,
                                             std::uint32_t edge, std::uint32_t mipLevels, DWORD usage,
                                             D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                             std::uint32_t /*mipFilter*/, D3DCOLOR colorKey,
                                             D3DXIMAGE_INFO *sourceInfo, PALETTEENTRY * /*palette*/,
                                             Direct3DCubeTexture **texture)
{
    return loadFromFile(
        device, data, size, sourceInfo, texture,
        [&](const SourceImage &source) -> Direct3DCubeTexture * {
            // The default edge is the file's width alone; a picture that is not square is fitted
            // to e by e by the filter.
            const std::uint32_t e = isDefaultSize(edge) ? source.info.Width : edge;
            D3DFORMAT f = format ? format : source.info.Format;
            const std::uint32_t levels =
                internal::checkRequest(device, e, e, 1, requestedLevels(mipLevels, source), usage, f, pool, 6);
            // Dynamic cube textures are refused even when checkRequest accepts the rest.
            return levels && !(usage & D3DUSAGE_DYNAMIC) ? new Direct3DCubeTexture(e, levels, usage, f, pool)
                                                         : nullptr;
        },
        [&](const SourceImage &source, Direct3DCubeTexture &t, Buffers &buffers) {
            const D3DXIMAGE_INFO &in = source.info;
            const std::uint32_t e = t.width();
            for (unsigned face = 0; face < 6; ++face) {
                // A file that is not a cube map gives its single image to all six faces.
                const unsigned from = source.faceCount() == 6 ? face : 0;
                // Each face has its own target, so for a default-pool texture the buffers end up
                // with six entries in face order.
                std::uint8_t *dst = faceTarget(t, buffers, face, levelBytes(t.format(), e, e));
                if (!convertSlice(source.face(from), in.Format, in.Width, in.Height, t.format(), e, e, filter,
                                  colorKey, dst))
                    return false;
            }
            return true;
        });
}

bool D3DXCreateVolumeTextureFromFileInMemoryEx(Direct3DDevice *device, const void *data, std::size_t size,
                                               std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                               std::uint32_t mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                               std::uint32_t filter, std::uint32_t /*mipFilter*/, D3DCOLOR colorKey,
                                               D3DXIMAGE_INFO *sourceInfo, PALETTEENTRY * /*palette*/,
                                               Direct3DVolumeTexture **texture)
{
    // Depth is trusted only for volumes; any other file counts as one slice, which keeps the slice
    // arithmetic below within its data.
    auto sourceDepth = [](const D3DXIMAGE_INFO &in) {
        return in.ResourceType == D3DRTYPE_VOLUMETEXTURE ? in.Depth : 1u;
    };
    return loadFromFile(
        device, data, size, sourceInfo, texture,
        [&](const SourceImage &source) -> Direct3DVolumeTexture * {
            const D3DXIMAGE_INFO &in = source.info;
            const std::uint32_t w = isDefaultSize(width) ? in.Width : width;
            const std::uint32_t h = isDefaultSize(height) ? in.Height : height;
            const std::uint32_t d = isDefaultSize(depth) ? sourceDepth(in) : depth;
            D3DFORMAT f = format ? format : in.Format;
            const std::uint32_t levels =
                internal::checkRequest(device, w, h, d, requestedLevels(mipLevels, source), usage, f, pool);
            // Volumes can be neither render targets nor dynamic here, whatever checkRequest says.
            if (!levels || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)))
                return nullptr;
            return new Direct3DVolumeTexture(w, h, d, levels, usage, f, pool);
        },
        [&](const SourceImage &source, Direct3DVolumeTexture &t, Buffers &buffers) {
            const D3DXIMAGE_INFO &in = source.info;
            const std::uint32_t from = sourceDepth(in), d = t.depth();
            // The file's slices lie back to back, so slice n starts at n times this size, measured
            // in the file's format; the texture's slices have a size of their own.
            const std::size_t sourceSlice = levelBytes(in.Format, in.Width, in.Height);
            const std::size_t slice = levelBytes(t.format(), t.width(), t.height());
            // One target holds the whole volume, with slice z at slice * z.
            std::uint8_t *dst = faceTarget(t, buffers, 0, slice * d);
            for (std::uint32_t z = 0; z < d; ++z) {
                std::uint32_t at = z;
                // Between slices the nearest one is taken and never blended, even with a bilinear
                // filter. A file of 4 slices in a depth of 2 uses slices 0 and 2; one of 2 in a
                // depth of 4 uses 0, 0, 1, 1. With NONE the slices keep their places, and those
                // past d are cut off.
                if (filter != D3DX_FILTER_NONE)
                    at = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::uint64_t(z) * from / d), from - 1);
                else if (z >= from)
                    continue; // beyond the file: transparent black
                if (!convertSlice(source.face(0) + sourceSlice * at, in.Format, in.Width, in.Height, t.format(),
                                  t.width(), t.height(), filter, colorKey, dst + slice * z))
                    return false;
            }
            return true;
        });
}

} // namespace platform
