// DDS files through the 2D texture loads: the file's own format is kept,
// another format asked for in FILE_INFO converts.
#include "engine/graphics/TextureFixture.h"

#include <cstdlib>
#include <cstring>

using namespace Vel3D;
using texturetest::node;
using texturetest::texture2D;
using texturetest::TextureTest;

namespace {

namespace fmt = platform::format;

using texturetest::kNoLimits;

// 16 x 8 pixels: every 4 x 4 block one colour and alpha, different per block.
std::vector<std::uint32_t> blockPicture()
{
    std::vector<std::uint32_t> pixels(16 * 8);
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            // Blocks count from 0 to 7, row by row: pixel (5, 6) lies in block 1 * 4 + 1 = 5.
            const std::uint32_t block = (y / 4) * 4 + x / 4;
            // The factors keep each channel within its byte up to block 7. Block 5 has alpha 160,
            // red 100 and green 150, which makes 0xA0649640.
            pixels[y * 16 + x] = ((block * 32) << 24) | ((200 - block * 20) << 16) | ((block * 30) << 8) | 0x40;
        }
    return pixels;
}

platform::DdsImage ddsOf(platform::D3DFORMAT format, const std::vector<std::uint32_t> &pixels)
{
    platform::DdsImage image;
    image.format = format;
    image.width = 16;
    image.height = 8;
    std::vector<std::uint8_t> level;
    if (platform::isBlockCompressed(format)) {
        // ASSERT needs a function returning void, so a failed encoding is recorded and the image
        // is still returned.
        EXPECT_TRUE(platform::encodeBlocks(format, pixels.data(), 16, 8, level));
    } else {
        // The pixels are copied as they are, so this branch suits only formats of four bytes laid
        // out like the source, such as A8R8G8B8.
        level.resize(pixels.size() * 4);
        std::memcpy(level.data(), pixels.data(), level.size());
    }
    // One surface with a single level: no cube faces and no mip chain.
    image.surfaces = {{level}};
    return image;
}

} // namespace

TEST_F(TextureTest, DdsFilesKeepTheirFormatUnlessAnotherIsAsked)
{
    testsupport::TempDir dir;
    addSearchFolder(dir.path().wstring());
    // Both files come from these pixels, which stay the reference for the exact and for the
    // decoded load.
    const std::vector<std::uint32_t> source = blockPicture();
    const std::wstring plain = texturetest::writeDds(dir, "plain.dds", ddsOf(fmt::A8R8G8B8, source));
    const std::wstring dxt5 = texturetest::writeDds(dir, "dxt5.dds", ddsOf(fmt::DXT5, source));

    // Uncompressed: every pixel exact.
    Texture2D exact;
    ASSERT_TRUE(exact.loadFromNode(node(texture2D(L"PLAIN", plain)), kNoLimits));
    EXPECT_EQ(exact.getFileInfo().Format, fmt::A8R8G8B8);
    EXPECT_EQ(exact.getFileInfo().sourceInfo.ImageFileFormat, platform::D3DXIFF_DDS);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            D3DXCOLOR c;
            ASSERT_TRUE(exact.readPixel(c, x, y));
            EXPECT_EQ(c.toARGB(), source[y * 16 + x]) << x << "," << y;
        }

    // DXT5 stays DXT5: its blocks cannot be read pixel by pixel.
    Texture2D blocks;
    ASSERT_TRUE(blocks.loadFromNode(node(texture2D(L"DXT", dxt5)), kNoLimits));
    EXPECT_EQ(blocks.getFileInfo().Format, fmt::DXT5);
    platform::D3DLOCKED_RECT locked;
    ASSERT_TRUE(blocks.lockRect(0, locked, blocks.getRect(), platform::D3DLOCK_READONLY));
    EXPECT_EQ(locked.Pitch, 64) << "four blocks of 16 bytes per block row";
    D3DXCOLOR c;
    // The texture is locked at this point, so the refusal comes from the block format and not from
    // a missing lock.
    EXPECT_FALSE(blocks.getPixel(c, 0, 0));
    blocks.unlockRect(0);

    // Asked for A8R8G8B8, the blocks are decoded on load (within the codec's
    // error: 5/6-bit colour end points; DXT5 alpha is exact for one alpha per block).
    Texture2D decoded;
    // The same file as in the load before; the request in FILE_INFO alone makes the difference.
    ASSERT_TRUE(decoded.loadFromNode(node(texture2D(L"DECODED", dxt5, L"", L"<FILE_INFO Format=\"A8R8G8B8\"/>")),
                                     kNoLimits));
    EXPECT_EQ(decoded.getFileInfo().Format, fmt::A8R8G8B8);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            ASSERT_TRUE(decoded.readPixel(c, x, y));
            const std::uint32_t s = source[y * 16 + x], d = c.toARGB();
            EXPECT_EQ(d >> 24, s >> 24) << x << "," << y;
            // Shifts 0, 8 and 16 pick blue, green and red. The casts to int keep the difference
            // from wrapping round when the decoded channel is the lower one.
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_LE(std::abs(static_cast<int>((d >> shift) & 0xFF) - static_cast<int>((s >> shift) & 0xFF)), 8)
                    << x << "," << y;
        }
}

TEST_F(TextureTest, AColourKeyTurnsItsPixelsTransparentBlack)
{
    testsupport::TempDir dir;
    addSearchFolder(dir.path().wstring());
    const std::wstring magenta = texturetest::writePicture(dir, "key.png", 3, 3, 0xFFFF00FFu);
    Texture2D t;
    // The key is written as alpha, red, green, blue and equals the picture's only colour. A
    // matching pixel loses its colour along with its alpha, so 0 is expected and not 0x00FF00FF.
    ASSERT_TRUE(t.loadFromNode(node(texture2D(L"K", magenta, L"", L"<FILE_INFO ColorKey=\"FFFF00FF\"/>")), kNoLimits));
    D3DXCOLOR c;
    ASSERT_TRUE(t.readPixel(c, 1, 1));
    EXPECT_EQ(c.toARGB(), 0u);
}
