// DDS files: what the reader takes and refuses, and the DXT block codec.
#include "platform/base/DdsImage.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

using namespace platform;

namespace {

// An image of one face and one level whose bytes count up.
DdsImage counting(D3DFORMAT format, std::uint32_t w, std::uint32_t h, DdsKind kind = DdsKind::Texture,
                  std::uint32_t depth = 1, std::uint32_t mips = 1)
{
    // Surfaces holds one list of levels per face: six for a cube map, one for a texture or a
    // volume. The reader has to give back the same nesting, because the round trip compares it
    // whole.
    DdsImage image;
    image.format = format;
    image.kind = kind;
    image.width = w;
    image.height = h;
    image.depth = depth;
    image.mipLevels = mips;
    image.surfaces.assign(kind == DdsKind::Cube ? 6 : 1, {});
    // The counter runs on through levels and faces instead of starting again for each, so two
    // levels or faces swapped by the reader or writer will usually differ in content. It wraps at
    // 256 when cast to a byte.
    int n = 0;
    for (auto &levels : image.surfaces) {
        for (std::uint32_t level = 0; level < mips; ++level) {
            // Each side halves per level and stops at 1. A 10 x 6 image with four levels gives 10
            // x 6, 5 x 3, 2 x 1 and 1 x 1.
            const std::uint32_t lw = std::max(1u, w >> level), lh = std::max(1u, h >> level);
            // Only a volume shrinks in depth: three slices become one at level 1. The bytes of all
            // slices of a level lie in one vector.
            const std::uint32_t ld = kind == DdsKind::Volume ? std::max(1u, depth >> level) : 1;
            std::vector<std::uint8_t> bytes(levelBytes(format, lw, lh) * ld);
            for (std::uint8_t &b : bytes)
                b = static_cast<std::uint8_t>(n++);
            levels.push_back(std::move(bytes));
        }
    }
    return image;
}

std::vector<std::uint8_t> file(const DdsImage &image)
{
    std::vector<std::uint8_t> bytes;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so need a void
    // function. After a failed write the caller still gets whatever is in the vector.
    EXPECT_TRUE(writeDds(image, bytes));
    return bytes;
}

// Overwrites four bytes, lowest first, which is the byte order of a DDS header. Nothing checks the
// range, so offset + 3 must lie inside the vector.
void put32(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

TEST(DdsImage, ReadsWhatItWritesInEveryKind)
{
    // The sizes aim at the rounding rules: odd widths, three bytes a pixel, and blocks that are
    // only partly covered. DXT1 at 10 x 6 takes 3 x 2 blocks of 8 bytes, 48 in all, and its 1 x 1
    // level still takes a whole block.
    const DdsImage cases[] = {
        counting(format::A8R8G8B8, 5, 3),
        counting(format::R8G8B8, 4, 4, DdsKind::Texture, 1, 3),
        counting(format::L8, 7, 1),
        counting(format::A8L8, 2, 2),
        counting(format::R5G6B5, 8, 8, DdsKind::Cube, 1, 4),
        counting(format::A4R4G4B4, 4, 2, DdsKind::Volume, 3, 2),
        counting(format::A1R5G5B5, 1, 1),
        counting(format::X8R8G8B8, 3, 3),
        counting(format::DXT1, 10, 6, DdsKind::Texture, 1, 4),
        counting(format::DXT5, 4, 4, DdsKind::Cube),
    };
    for (const DdsImage &written : cases) {
        DdsImage read;
        ASSERT_TRUE(readDds(file(written).data(), file(written).size(), read)) << written.format;
        EXPECT_EQ(read.format, written.format);
        EXPECT_EQ(read.kind, written.kind) << written.format;
        EXPECT_EQ(read.width, written.width);
        EXPECT_EQ(read.height, written.height);
        EXPECT_EQ(read.depth, written.depth) << written.format;
        EXPECT_EQ(read.mipLevels, written.mipLevels);
        // One comparison covers the number of faces, the number of levels and every byte in them.
        EXPECT_EQ(read.surfaces, written.surfaces) << written.format;
    }
}

TEST(DdsImage, RefusesWhatItCannotReadWithoutReadingPastTheData)
{
    // An 8 x 8 image has at most four levels (8, 4, 2, 1), so this file holds the full chain and a
    // count of 5 is refused further down.
    const std::vector<std::uint8_t> good = file(counting(format::DXT3, 8, 8, DdsKind::Texture, 1, 4));
    DdsImage image;
    // Besides proving the undamaged file good, this fills the image, so the first refusal below
    // also has to clear what an earlier read left there.
    ASSERT_TRUE(readDds(good.data(), good.size(), image));
    // Every shorter file: a copy of exactly that many bytes, so a read past
    // its end shows under the address sanitizer.
    for (std::size_t size = 0; size < good.size(); ++size) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(readDds(cut.data(), cut.size(), image)) << size;
        EXPECT_TRUE(image.surfaces.empty());
    }

    // Offsets count from the start of the file, so they include the four bytes of the magic number
    // ahead of the header.
    struct Damage {
        const char *what;
        std::size_t offset;
        std::uint32_t value;
    };
    const Damage damages[] = {
        {"a DX10 header", 84, makeFourCC('D', 'X', '1', '0')},
        {"an unknown FOURCC", 84, makeFourCC('A', 'T', 'I', '2')},
        {"a side above 16384", 16, 16385},
        {"a height of 0", 12, 0},
        {"a mip chain longer than the sides allow", 28, 5},
        {"a header size that is wrong", 4, 100},
    };
    for (const Damage &d : damages) {
        // Each damage goes into a fresh copy, so a refusal has that one field as its cause.
        std::vector<std::uint8_t> bad = good;
        put32(bad, d.offset, d.value);
        EXPECT_FALSE(readDds(bad.data(), bad.size(), image)) << d.what;
    }
    // A 64 x 64 image may have seven levels, so a count of 3 is plausible by itself. Only the
    // length gives it away: the file holds 2048 + 512 bytes of blocks and lacks the 128 of the 16
    // x 16 level.
    std::vector<std::uint8_t> longer = file(counting(format::DXT1, 64, 64, DdsKind::Texture, 1, 2));
    put32(longer, 28, 3); // declares a level the file does not hold
    EXPECT_FALSE(readDds(longer.data(), longer.size(), image));

    // The data of all six faces stays in the file, so the face flags alone must cause the refusal.
    std::vector<std::uint8_t> cube = file(counting(format::L8, 4, 4, DdsKind::Cube));
    put32(cube, 112, 0x200 | 0x400 | 0x800); // only two faces
    EXPECT_FALSE(readDds(cube.data(), cube.size(), image)) << "an incomplete cube map";

    std::vector<std::uint8_t> masks = file(counting(format::A8R8G8B8, 2, 2));
    put32(masks, 92, 0xFF); // red where blue belongs
    EXPECT_FALSE(readDds(masks.data(), masks.size(), image)) << "bit masks of no known format";
}

TEST(DdsImage, BlocksDecodeWithinTheCodecsError)
{
    // 8 x 8 pixels, each 4 x 4 block one colour and one alpha.
    const std::uint32_t blockColours[4] = {0xFFC04020u, 0x80208040u, 0x00FFFFFFu, 0x40102030u};
    std::vector<std::uint32_t> source(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            source[y * 8 + x] = blockColours[(y / 4) * 2 + x / 4];

    struct Case {
        D3DFORMAT format;
        int colourError, alphaError;
        bool binaryAlpha;
    };
    // DXT3 keeps alpha in 4 bits, in steps of 17, so rounding is off by 8 at most. DXT5 keeps
    // 8-bit end values and a flat block comes within 1. DXT1 leaves its alphaError unused, since
    // its alpha is compared exactly.
    const Case cases[] = {{format::DXT1, 8, 0, true}, {format::DXT3, 8, 8, false}, {format::DXT5, 8, 1, false}};
    for (const Case &k : cases) {
        std::vector<std::uint8_t> blocks;
        ASSERT_TRUE(encodeBlocks(k.format, source.data(), 8, 8, blocks));
        EXPECT_EQ(blocks.size(), levelBytes(k.format, 8, 8));
        std::vector<std::uint32_t> decoded(64);
        ASSERT_TRUE(decodeBlocks(k.format, blocks.data(), blocks.size(), 8, 8, decoded.data()));
        // The pixels decoded above are compared after this call, so a refused decode that wrote
        // other pixels into the buffer would fail the loop below.
        EXPECT_FALSE(decodeBlocks(k.format, blocks.data(), blocks.size() - 1, 8, 8, decoded.data()))
            << "too few bytes";
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s = source[i], d = decoded[i];
            const int alpha = static_cast<int>(s >> 24), decodedAlpha = static_cast<int>(d >> 24);
            if (k.binaryAlpha) {
                EXPECT_EQ(decodedAlpha, alpha < 128 ? 0 : 255) << k.format << " at " << i;
                if (alpha < 128)
                    continue; // transparent pixels of DXT1 are black
            } else {
                EXPECT_LE(std::abs(decodedAlpha - alpha), k.alphaError) << k.format << " at " << i;
            }
            // Shifts 0, 8 and 16 pick blue, green and red. Both sides become int before the
            // subtraction, as an unsigned difference would wrap instead of going negative.
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_LE(std::abs(static_cast<int>((d >> shift) & 0xFF) - static_cast<int>((s >> shift) & 0xFF)),
                          k.colourError)
                    << k.format << " at " << i;
        }
    }
}

TEST(DdsImage, PremultipliedBlocksComeBackStraight)
{
    // These two formats store colour multiplied by alpha: red 192 at alpha 128 is stored as about
    // 96. Dividing it back roughly doubles the rounding error, hence the wide tolerance of 16.
    std::vector<std::uint32_t> source(16, 0x80C06020u);
    for (D3DFORMAT f : {format::DXT2, format::DXT4}) {
        std::vector<std::uint8_t> blocks;
        ASSERT_TRUE(encodeBlocks(f, source.data(), 4, 4, blocks));
        std::vector<std::uint32_t> decoded(16);
        ASSERT_TRUE(decodeBlocks(f, blocks.data(), blocks.size(), 4, 4, decoded.data()));
        const std::uint32_t d = decoded[5];
        EXPECT_NEAR(static_cast<int>((d >> 16) & 0xFF), 0xC0, 16) << f;
        EXPECT_NEAR(static_cast<int>((d >> 8) & 0xFF), 0x60, 16) << f;
        // In 4 bits, alpha 128 becomes either 119 or 136, and a tolerance of 9 admits both.
        EXPECT_NEAR(static_cast<int>(d >> 24), 0x80, 9) << f;
    }
}

namespace {

// Whether the process holds a library of that name, without loading it.
bool holdsLibrary(const char *file)
{
    // With RTLD_NOLOAD, dlopen gives a handle only for a library already in the process. That
    // handle adds a reference, which dlclose gives back.
    void *library = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

// Exits 0 when neither libsquish nor its OpenMP runtime is loaded before the
// first block is written and libsquish is once it has been.
[[noreturn]] void writeTheFirstBlock()
{
    if (holdsLibrary("libsquish.so.0") || holdsLibrary("libgomp.so.1"))
        std::exit(1);
    const std::vector<std::uint32_t> grey(16, 0xFF808080u);
    std::vector<std::uint8_t> blocks;
    // The encode must come first: || evaluates left to right, and the library is only expected to
    // be there once a block has been written. Status 2 tells this failure from the early load,
    // which exits with 1.
    if (!encodeBlocks(format::DXT1, grey.data(), 4, 4, blocks) || !holdsLibrary("libsquish.so.0"))
        std::exit(2);
    std::exit(0);
}

} // namespace

TEST(DxtCodecDeathTest, TheCodecsLibraryIsOpenedByTheFirstBlockNotAtStart)
{
    // The child runs this test alone in a new process, so no earlier test has
    // decoded a block in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(writeTheFirstBlock(), testing::ExitedWithCode(0), "DXT block codec from libsquish.so.0");
}

TEST(DxtCodec, TakesTheCallsOnlyFromALibraryThatHasThem)
{
    struct Case {
        const char *file;
        bool calls;
        const char *log;
    };
    const Case cases[] = {
        {"libsquish.so.0", true, "textures: DXT block codec from libsquish.so.0\n"},
        {"libsquish-not-installed.so.0", false, "textures: no DXT block codec: libsquish-not-installed.so.0: "},
        {"libm.so.6", false, "textures: no DXT block codec: libm.so.6 lacks libsquish's block calls\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        const SquishCalls calls = openSquish(c.file);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(calls.decompress != nullptr, c.calls) << c.file;
        EXPECT_EQ(calls.compressMasked != nullptr, c.calls) << c.file;
        // Compares only the start of the log, because the line for a library that is not installed
        // goes on with a reason this test does not fix.
        EXPECT_EQ(log.rfind(c.log, 0), 0u) << c.file << ": " << log;
    }
    // The calls taken are libsquish's: a flat block of a colour DXT1 holds
    // exactly (5, 6 and 5 bits) comes back as it went in.
    const SquishCalls calls = openSquish("libsquish.so.0");
    ASSERT_TRUE(calls.decompress && calls.compressMasked);
    // 0x84 is 16 in 5 bits widened to 8 (128 + 4), and 0x82 is 32 in 6 bits (128 + 2), so no
    // rounding takes place.
    const std::uint8_t pixel[4] = {0x84, 0x82, 0x84, 0xFF};
    std::uint8_t rgba[64], block[8], back[64];
    for (int i = 0; i < 64; ++i)
        rgba[i] = pixel[i % 4];
    // The mask 0xFFFF has one bit for each of the 16 pixels, so all of them count.
    calls.compressMasked(rgba, 0xFFFF, block, 1 /* DXT1 */, nullptr);
    calls.decompress(back, block, 1);
    EXPECT_EQ(std::memcmp(rgba, back, sizeof rgba), 0);
}
