/*
 * Converts between DDS bytes and DdsImage surfaces, and between DXT blocks and 32-bit ARGB pixels.
 * parseHeader makes the checks for both readDdsHeader and readDds and adds up the bytes the
 * surfaces take, which lets readDds cut the data into levels with no further bounds tests.
 * writeDds uses the same field offsets and mask table in the other direction. decodeBlocks and
 * encodeBlocks reach the codec through function pointers that squishLibrary loads once per
 * process, and they return false when that load failed.
 */
#include "platform/base/DdsImage.h"
#include "platform/base/Image.h"

// The declarations only: the library is opened when first needed.
#include <squish.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace platform {

namespace {

constexpr std::uint32_t kMagic = makeFourCC('D', 'D', 'S', ' ');
// Surface data begins at byte 128 in both directions, because formatOf refuses the DX10 code whose
// files carry a further header here.
constexpr std::size_t kHeaderBytes = 4 + 124; // magic and DDS_HEADER
// 16384 is 2 to the 14th, so a full mip chain has at most 15 levels, and steps such as by + 4
// cannot wrap in 32 bits.
constexpr std::uint32_t kMaxSide = 16384;

// DDS_HEADER flags, pixel-format flags and caps.
constexpr std::uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                        DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000,
                        DDSD_DEPTH = 0x800000;
constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40, DDPF_LUMINANCE = 0x20000;
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
constexpr std::uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

// Header fields by their offset from the start of the file.
namespace at {
// The offsets count the magic, so each is 4 more than the field's place in DDS_HEADER: flags sits
// at 4 there and at 8 here.
constexpr std::size_t flags = 8, height = 12, width = 16, pitch = 20, depth = 24, mipCount = 28;
constexpr std::size_t pfFlags = 80, fourCC = 84, bitCount = 88, rMask = 92, gMask = 96, bMask = 100, aMask = 104;
constexpr std::size_t caps = 108, caps2 = 112;
} // namespace at

// Builds the value from single bytes, so neither the host's byte order nor the alignment of p
// matters. The bytes 44 44 53 20 give 0x20534444. The caller must know that offset + 4 bytes
// exist.
std::uint32_t read32(const std::uint8_t *p, std::size_t offset)
{
    p += offset;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Overwrites four existing bytes, low byte first. The vector does not grow here, so writeDds sizes
// it to the header beforehand.
void write32(std::vector<std::uint8_t> &out, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct MaskFormat {
    D3DFORMAT format;
    std::uint32_t flags, bits, r, g, b, a;
};

// formatOf searches this table by flags, bits and masks, writeDds by format. No two rows share the
// same flags, bits and masks, so their order does not matter. A new row also needs a format that
// levelBytes and rowPitch can measure.
constexpr MaskFormat kMaskFormats[] = {
    {format::A8R8G8B8, DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
    {format::X8R8G8B8, DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {format::R8G8B8, DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {format::R5G6B5, DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0},
    {format::A1R5G5B5, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {format::A4R4G4B4, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {format::L8, DDPF_LUMINANCE, 8, 0xFF, 0, 0, 0},
    {format::A8L8, DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 16, 0xFF, 0, 0, 0xFF00},
};

// Returns 0 for a pixel format that is not supported, which parseHeader treats as a refusal.
D3DFORMAT formatOf(const std::uint8_t *h)
{
    const std::uint32_t flags = read32(h, at::pfFlags);
    if (flags & DDPF_FOURCC) {
        const D3DFORMAT code = read32(h, at::fourCC);
        return isBlockCompressed(code) ? code : 0; // "DX10" and everything else are refused
    }
    // These three bits must equal the row's exactly; other bits in the field are ignored.
    const std::uint32_t kinds = flags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHAPIXELS);
    for (const MaskFormat &m : kMaskFormats) {
        // The alpha mask counts only for rows with alpha, so an X8R8G8B8 file with a stray value
        // there still matches.
        if (kinds == m.flags && read32(h, at::bitCount) == m.bits && read32(h, at::rMask) == m.r &&
            read32(h, at::gMask) == m.g && read32(h, at::bMask) == m.b &&
            (!(m.flags & DDPF_ALPHAPIXELS) || read32(h, at::aMask) == m.a))
            return m.format;
    }
    return 0;
}

// Counts the halvings of the longest side down to 1, plus the top level: 256 x 64 x 1 gives 9.
std::uint32_t fullChain(std::uint32_t w, std::uint32_t h, std::uint32_t d)
{
    std::uint32_t largest = std::max(w, std::max(h, d)), levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Rounds down but stops at 1, so a side of 5 runs 5, 2, 1, 1. For a parsed image the shift is at
// most 14.
std::uint32_t side(std::uint32_t value, std::uint32_t level) { return std::max<std::uint32_t>(1, value >> level); }

// Bytes of one level of a face (all slices for a volume).
std::uint64_t surfaceBytes(const DdsImage &image, std::uint32_t level)
{
    // A volume's depth shrinks with the level too: depth 8 at level 2 counts 2 slices.
    const std::uint64_t slice = levelBytes(image.format, side(image.width, level), side(image.height, level));
    return image.kind == DdsKind::Volume ? slice * side(image.depth, level) : slice;
}

// dlsym returns untyped addresses, so these checks are what ties the pointer types to the
// library's header; a changed signature stops the build.
static_assert(std::is_same_v<decltype(SquishCalls::decompress), decltype(&squish::Decompress)>);
static_assert(std::is_same_v<decltype(SquishCalls::compressMasked), decltype(&squish::CompressMasked)>);

// The packaged library, opened by the first caller; thread-safe.
const SquishCalls &squishLibrary()
{
    // The static also remembers a failed open: later callers get the same null calls and no second
    // attempt is made.
    static const SquishCalls calls = openSquish("libsquish.so.0");
    return calls;
}

// DXT4 and DXT5 share the last case. The premultiplied variants have the same block layout as
// their partners, and the callers handle the colour themselves.
int squishFlags(D3DFORMAT f)
{
    if (f == format::DXT1)
        return squish::kDxt1;
    if (f == format::DXT2 || f == format::DXT3)
        return squish::kDxt3;
    return squish::kDxt5;
}

// Parses the header into `info`; the total byte count of the surfaces goes to `needed`.
bool parseHeader(const std::uint8_t *p, std::size_t size, DdsImage &info, std::uint64_t &needed)
{
    // A refusal further down can leave some fields filled in, so both callers clear the image when
    // this returns false.
    info = DdsImage{};
    // The order matters: isDds rejects null, and the length test must pass before offsets 4 and 76
    // are read. 124 and 32 are the sizes that the header and its pixel format state for
    // themselves.
    if (!isDds(p, size) || size < kHeaderBytes || read32(p, 4) != 124 || read32(p, 76) != 32)
        return false;
    info.format = formatOf(p);
    info.width = read32(p, at::width);
    info.height = read32(p, at::height);
    const std::uint32_t caps2 = read32(p, at::caps2);
    // The cube bit wins over the volume bit. All six faces must be present and square.
    if (caps2 & DDSCAPS2_CUBEMAP) {
        if ((caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES || info.width != info.height)
            return false;
        info.kind = DdsKind::Cube;
    } else if ((caps2 & DDSCAPS2_VOLUME) && (read32(p, at::flags) & DDSD_DEPTH)) {
        // Needs both the volume cap and the depth flag; with only one of them, depth stays 1 and
        // the file is read as a plain texture.
        info.kind = DdsKind::Volume;
        info.depth = read32(p, at::depth);
    }
    // Depth can be 0 only when a volume states it. A cube counts as six slices against the pixel
    // budget. These limits come before the chain and size sums below, which rely on them.
    if (info.format == 0 || info.width == 0 || info.height == 0 || info.depth == 0 || info.width > kMaxSide ||
        info.height > kMaxSide || info.depth > kMaxSide ||
        !withinImageBudget(info.width, info.height, std::uint64_t(info.depth) * (info.kind == DdsKind::Cube ? 6 : 1)))
        return false;
    // The count is believed only when its flag is set, and a stated 0 means one level.
    const std::uint32_t mips = (read32(p, at::flags) & DDSD_MIPMAPCOUNT) ? read32(p, at::mipCount) : 1;
    info.mipLevels = mips == 0 ? 1 : mips;
    // Bounds the loop below and the shifts in side, which a count of 32 or more would push past
    // the width of the type.
    if (info.mipLevels > fullChain(info.width, info.height, info.depth))
        return false;
    const std::uint32_t faces = info.kind == DdsKind::Cube ? 6 : 1;
    needed = 0;
    for (std::uint32_t level = 0; level < info.mipLevels; ++level)
        needed += surfaceBytes(info, level) * faces;
    // The subtraction cannot wrap, since size was checked against the header above. Extra bytes
    // after the last surface are accepted. A one-level 4 x 4 DXT1 file needs 8 bytes, so 136 in
    // all.
    return needed <= size - kHeaderBytes;
}

} // namespace

bool isDds(const void *bytes, std::size_t size)
{
    return bytes && size >= 4 && read32(static_cast<const std::uint8_t *>(bytes), 0) == kMagic;
}

bool readDdsHeader(const void *bytes, std::size_t size, DdsImage &info)
{
    std::uint64_t needed = 0;
    if (parseHeader(static_cast<const std::uint8_t *>(bytes), size, info, needed))
        return true;
    info = DdsImage{};
    return false;
}

bool readDds(const void *bytes, std::size_t size, DdsImage &image)
{
    std::uint64_t needed = 0;
    const auto *p = static_cast<const std::uint8_t *>(bytes);
    if (!parseHeader(p, size, image, needed)) {
        image = DdsImage{};
        return false;
    }
    const std::uint32_t faces = image.kind == DdsKind::Cube ? 6 : 1;
    const std::uint8_t *data = p + kHeaderBytes;
    image.surfaces.assign(faces, {});
    for (std::uint32_t face = 0; face < faces; ++face) {
        // The file holds the whole chain of one face before the next face starts.
        for (std::uint32_t level = 0; level < image.mipLevels; ++level) {
            // The cast loses nothing: parseHeader has shown that the sum of these sizes fits in
            // the given buffer.
            const std::size_t n = static_cast<std::size_t>(surfaceBytes(image, level));
            image.surfaces[face].emplace_back(data, data + n);
            data += n;
        }
    }
    return true;
}

bool writeDds(const DdsImage &image, std::vector<std::uint8_t> &bytes)
{
    // The output is emptied first, so a refusal leaves no earlier contents behind.
    bytes.clear();
    const std::uint32_t faces = image.kind == DdsKind::Cube ? 6 : 1;
    const bool knownFormat =
        isBlockCompressed(image.format) ||
        std::any_of(std::begin(kMaskFormats), std::end(kMaskFormats),
                    [&](const MaskFormat &m) { return m.format == image.format; });
    if (!knownFormat || image.surfaces.size() != faces || image.mipLevels == 0)
        return false;
    for (const auto &levels : image.surfaces) {
        if (levels.size() != image.mipLevels)
            return false;
        // Sizes must match exactly, because the file stores no length per level and a reader works
        // out each start from the sizes before it.
        for (std::uint32_t level = 0; level < image.mipLevels; ++level)
            if (levels[level].size() != surfaceBytes(image, level))
                return false;
    }
    // Zero filling covers the reserved fields and the ones left unwritten below.
    bytes.assign(kHeaderBytes, 0);
    write32(bytes, 0, kMagic);
    write32(bytes, 4, 124);
    std::uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // The flag tells what the pitch field holds: the byte count of the whole top level for blocks,
    // or of one row otherwise. parseHeader does not read that field.
    flags |= isBlockCompressed(image.format) ? DDSD_LINEARSIZE : DDSD_PITCH;
    if (image.mipLevels > 1)
        flags |= DDSD_MIPMAPCOUNT;
    if (image.kind == DdsKind::Volume)
        flags |= DDSD_DEPTH;
    write32(bytes, at::flags, flags);
    write32(bytes, at::height, image.height);
    write32(bytes, at::width, image.width);
    write32(bytes, at::pitch,
            static_cast<std::uint32_t>(isBlockCompressed(image.format)
                                           ? levelBytes(image.format, image.width, image.height)
                                           : rowPitch(image.format, image.width)));
    write32(bytes, at::depth, image.kind == DdsKind::Volume ? image.depth : 0);
    write32(bytes, at::mipCount, image.mipLevels);
    write32(bytes, 76, 32);
    if (isBlockCompressed(image.format)) {
        // For block formats the format value is itself the FOURCC, so it is stored as it stands
        // and the masks stay zero.
        write32(bytes, at::pfFlags, DDPF_FOURCC);
        write32(bytes, at::fourCC, image.format);
    } else {
        for (const MaskFormat &m : kMaskFormats) {
            if (m.format != image.format)
                continue;
            write32(bytes, at::pfFlags, m.flags);
            write32(bytes, at::bitCount, m.bits);
            write32(bytes, at::rMask, m.r);
            write32(bytes, at::gMask, m.g);
            write32(bytes, at::bMask, m.b);
            write32(bytes, at::aMask, m.a);
        }
    }
    std::uint32_t caps = DDSCAPS_TEXTURE;
    if (image.mipLevels > 1)
        caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
    if (image.kind != DdsKind::Texture)
        caps |= DDSCAPS_COMPLEX;
    write32(bytes, at::caps, caps);
    // parseHeader needs these same bits to recognise a cube or volume again.
    write32(bytes, at::caps2,
            image.kind == DdsKind::Cube     ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES
            : image.kind == DdsKind::Volume ? DDSCAPS2_VOLUME
                                            : 0);
    // Face by face, then level by level, the order in which readDds takes them.
    for (const auto &levels : image.surfaces)
        for (const auto &surface : levels)
            bytes.insert(bytes.end(), surface.begin(), surface.end());
    return true;
}

// Writes width x height values to argb, which the caller must provide. On false, argb is
// untouched.
bool decodeBlocks(D3DFORMAT f, const std::uint8_t *blocks, std::size_t size, std::uint32_t width,
                  std::uint32_t height, std::uint32_t *argb)
{
    if (!isBlockCompressed(f) || !blocks || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        size < levelBytes(f, width, height))
        return false;
    const SquishCalls &codec = squishLibrary();
    if (!codec.decompress)
        return false;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> rgba(count * 4);
    // Block by block: the library's whole-image calls start worker threads.
    const std::size_t blockBytes = f == format::DXT1 ? 8 : 16;
    const std::uint8_t *block = blocks;
    // The codec fills all 16 pixels of a block, so an edge block is decoded here and only its
    // visible part copied.
    std::uint8_t pixels[16 * 4];
    // Blocks run left to right, then down, with partial ones at the edges. A picture 5 wide has
    // blocks at 0 and 4, and the second gives min(4, 5 - 4) = 1 pixel per row.
    for (std::uint32_t by = 0; by < height; by += 4) {
        for (std::uint32_t bx = 0; bx < width; bx += 4, block += blockBytes) {
            codec.decompress(pixels, block, squishFlags(f));
            for (std::uint32_t y = by; y < std::min(by + 4, height); ++y)
                std::memcpy(&rgba[(static_cast<std::size_t>(y) * width + bx) * 4], &pixels[((y - by) * 4) * 4],
                            std::min<std::uint32_t>(4, width - bx) * 4);
        }
    }
    const bool premultiplied = f == format::DXT2 || f == format::DXT4;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2];
        const std::uint32_t a = rgba[i * 4 + 3];
        // Zero alpha is skipped to avoid dividing by it, and the colour stays as decoded.
        if (premultiplied && a != 0) {
            // Rounded division: 64 at alpha 128 becomes (16320 + 64) / 128 = 128. Lossy blocks can
            // hold colour above alpha, so 200 at alpha 100 would give 510 and is cut to 255.
            r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
        }
        argb[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return true;
}

bool encodeBlocks(D3DFORMAT f, const std::uint32_t *argb, std::uint32_t width, std::uint32_t height,
                  std::vector<std::uint8_t> &blocks)
{
    blocks.clear();
    if (!isBlockCompressed(f) || !argb || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return false;
    const SquishCalls &codec = squishLibrary();
    if (!codec.compressMasked)
        return false;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    const bool premultiply = f == format::DXT2 || f == format::DXT4;
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = argb[i], a = p >> 24;
        std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (premultiply) {
            // Rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
        }
        rgba[i * 4] = static_cast<std::uint8_t>(r);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(g);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(b);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    // Sized once before the loop, since block points into this storage and a later resize could
    // move it.
    blocks.resize(levelBytes(f, width, height));
    const std::size_t blockBytes = f == format::DXT1 ? 8 : 16;
    std::uint8_t *block = blocks.data();
    std::uint8_t pixels[16 * 4];
    for (std::uint32_t by = 0; by < height; by += 4) {
        for (std::uint32_t bx = 0; bx < width; bx += 4, block += blockBytes) {
            // Pixels past the picture's edge are left out by the mask.
            int mask = 0;
            // Bit y * 4 + x stands for one pixel. In a picture 5 wide, the second block of a full
            // row of blocks has only its first column, mask 0x1111.
            for (std::uint32_t y = 0; y < 4; ++y)
                for (std::uint32_t x = 0; x < 4; ++x) {
                    const std::uint32_t px = bx + x, py = by + y;
                    if (px < width && py < height) {
                        mask |= 1 << (y * 4 + x);
                        std::memcpy(&pixels[(y * 4 + x) * 4],
                                    &rgba[(static_cast<std::size_t>(py) * width + px) * 4], 4);
                    } else {
                        // Clears what the previous block left in the shared buffer.
                        std::memset(&pixels[(y * 4 + x) * 4], 0, 4);
                    }
                }
            codec.compressMasked(pixels, mask, block, squishFlags(f), nullptr);
        }
    }
    return true;
}

SquishCalls openSquish(const char *file)
{
    SquishCalls calls;
    // RTLD_NOW resolves the library's symbols here, so a missing one fails the open and not a
    // later decode. RTLD_LOCAL keeps its names out of the lookups of other libraries.
    void *library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "textures: no DXT block codec: %s\n", dlerror());
        return calls;
    }
    // The calls' C++ names as the compiler writes them.
    calls.decompress = reinterpret_cast<decltype(calls.decompress)>(dlsym(library, "_ZN6squish10DecompressEPhPKvi"));
    calls.compressMasked =
        reinterpret_cast<decltype(calls.compressMasked)>(dlsym(library, "_ZN6squish14CompressMaskedEPKhiPviPf"));
    // One call may have been found, so a fresh empty result is returned: callers see both calls or
    // neither. It also drops any pointer into the library about to be closed.
    if (!calls.decompress || !calls.compressMasked) {
        std::fprintf(stderr, "textures: no DXT block codec: %s lacks libsquish's block calls\n", file);
        dlclose(library);
        return {};
    }
    // The handle is not kept, and the library stays mapped, which the returned pointers depend on.
    std::fprintf(stderr, "textures: DXT block codec from %s\n", file);
    return calls;
}

} // namespace platform
