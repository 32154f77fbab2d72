// Pixel access of 2D textures: the format table, locking, half floats,
// one-pixel reads and writes, filtered sampling and opaque-pixel lists.
// Textures here live on the processor only (no device is needed).
#include "engine/graphics/TextureFixture.h"

#include "engine/core/math/Random.h"
#include "engine/graphics/textures/HalfFloat.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace Vel3D;
using texturetest::TextureTest;

namespace {

namespace fmt = platform::format;

// The caller owns the one reference and gives it back with release(). A failed create is recorded
// but the object is returned all the same, so callers assert their lock before they touch pixels.
Texture2D *newTexture(D3DFORMAT format, std::uint32_t width = 2, std::uint32_t height = 2)
{
    auto *t = new Texture2D();
    EXPECT_TRUE(t->create(width, height, 1, 0, format, platform::D3DPOOL_MANAGED)) << format;
    return t;
}

RECT whole(Texture2D &t) { return t.getRect(); }

// One row of the format table: what goes into setPixel, and what getPixel must give after the
// format has dropped or replaced channels.
struct FormatCase {
    D3DFORMAT format;
    D3DXCOLOR written;
    D3DXCOLOR read;
};

// Turn a stored integer into the channel value it reads back as, so the table can name the raw
// bits it expects.
constexpr float n255(float v) { return v / 255.0f; }
constexpr float n65535(float v) { return v / 65535.0f; }

} // namespace

TEST_F(TextureTest, EveryAccessFormatWritesAndReadsBackByItsRule)
{
    // The values are chosen to fall between two steps: 0.5 * 255 = 127.5 is stored as 127 when
    // truncated and 128 when rounded, and 0.3 * 255 = 76.5 as 76 or 77.
    const D3DXCOLOR c(0.5f, 0.25f, 1.0f, 0.3f);
    // 0.3 has no exact half float, so the expectation passes through the same conversion.
    const float half03 = halfToFloat(floatToHalf(0.3f));
    // Fixed point truncates: 0.25 * 63 = 15.75 gives 15. L16 and R16F repeat red in all four
    // channels, A8L8 in the colour only. A missing alpha reads 1. V16U16 is stored relative to
    // 0.5: 0.75 gives 0.25 * 65535 = 16383, and 1.5 gives 65535, which is -1 in 16 bits.
    const FormatCase cases[] = {
        // 8-bit formats truncate, except A8R8G8B8 and X8R8G8B8, which round.
        {fmt::R8G8B8, c, {n255(127), n255(63), 1, 1}},
        {fmt::A8R8G8B8, c, {n255(128), n255(64), 1, n255(77)}},
        {fmt::X8R8G8B8, c, {n255(128), n255(64), 1, 1}},
        {fmt::R5G6B5, c, {15.0f / 31, 15.0f / 63, 1, 1}},
        {fmt::X1R5G5B5, c, {15.0f / 31, 7.0f / 31, 1, 1}},
        {fmt::A4R4G4B4, c, {7.0f / 15, 3.0f / 15, 1, 4.0f / 15}},
        {fmt::X4R4G4B4, c, {7.0f / 15, 3.0f / 15, 1, 1}},
        {fmt::G16R16, c, {n65535(32767), n65535(16383), 0, 1}},
        {fmt::A16B16G16R16, c, {n65535(32767), n65535(16383), 1, n65535(19660)}},
        {fmt::A8L8, c, {n255(127), n255(127), n255(127), n255(76)}},
        {fmt::L16, c, {n65535(32767), n65535(32767), n65535(32767), n65535(32767)}},
        // Channels outside [0, 1] are clamped by the fixed-point formats...
        {fmt::A8R8G8B8, {-0.5f, 2.0f, 0.0f, 1.0f}, {0, 1, 0, 1}},
        // ...but not by V16U16 (truncated, then kept in 16 bits) and the float formats.
        {fmt::V16U16, {0.75f, 0.25f, 0, 0}, {n65535(16383) + 0.5f, n65535(-16383) + 0.5f, 0, 1}},
        {fmt::V16U16, {1.5f, 0.5f, 0, 0}, {n65535(-1) + 0.5f, 0.5f, 0, 1}},
        {fmt::R16F, c, {0.5f, 0.5f, 0.5f, 0.5f}},
        {fmt::R16F, {2.5f, 0, 0, 0}, {2.5f, 2.5f, 2.5f, 2.5f}},
        {fmt::G16R16F, {2.5f, -1.0f, 9.0f, 9.0f}, {2.5f, -1.0f, 0, 1}},
        {fmt::A16B16G16R16F, {2.5f, -1.0f, 0.3f, 1.25f}, {2.5f, -1.0f, half03, 1.25f}},
        {fmt::R32F, {0.3f, 9, 9, 9}, {0.3f, 0.3f, 0.3f, 0.3f}},
        {fmt::A32B32G32R32F, {0.1f, -0.2f, 3.0f, 0.4f}, {0.1f, -0.2f, 3.0f, 0.4f}},
    };
    for (const FormatCase &k : cases) {
        Texture2D *t = newTexture(k.format);
        platform::D3DLOCKED_RECT locked;
        ASSERT_TRUE(t->lockRect(0, locked, whole(*t), 0)) << k.format;
        // Pixel (1, 1) is the last of the 2 x 2 texture, so both the row pitch and the bytes per
        // pixel of the format enter its address.
        EXPECT_TRUE(t->setPixel(k.written, 1, 1)) << k.format;
        D3DXCOLOR out;
        EXPECT_TRUE(t->getPixel(out, 1, 1)) << k.format;
        EXPECT_FLOAT_EQ(out.r, k.read.r) << k.format;
        EXPECT_FLOAT_EQ(out.g, k.read.g) << k.format;
        EXPECT_FLOAT_EQ(out.b, k.read.b) << k.format;
        EXPECT_FLOAT_EQ(out.a, k.read.a) << k.format;
        EXPECT_TRUE(t->unlockRect(0));
        // The pixel also reaches the processor copy, found again by a new lock.
        EXPECT_TRUE(t->readPixel(out, 1, 1)) << k.format;
        EXPECT_FLOAT_EQ(out.r, k.read.r) << k.format;
        t->release();
    }
}

TEST_F(TextureTest, PixelsLieInTheDirect3DByteLayout)
{
    Texture2D *t = newTexture(fmt::A8R8G8B8, 2, 2);
    platform::D3DLOCKED_RECT locked;
    ASSERT_TRUE(t->lockRect(0, locked, whole(*t), 0));
    // Two pixels of four bytes with no padding. Pixel (1, 1) therefore starts at 1 * 8 + 1 * 4 =
    // byte 12.
    EXPECT_EQ(locked.Pitch, 8);
    // Multiples of 1 / 255, so the stored bytes are exact and the four different values reveal any
    // swapped channel.
    t->setPixel(D3DXCOLOR(0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f), 1, 1);
    const auto *bytes = static_cast<const std::uint8_t *>(locked.pBits);
    EXPECT_EQ(bytes[12], 0x33); // blue, green, red, alpha
    EXPECT_EQ(bytes[13], 0x22);
    EXPECT_EQ(bytes[14], 0x11);
    EXPECT_EQ(bytes[15], 0x44);
    t->unlockRect(0);
    t->release();

    Texture2D *h = newTexture(fmt::A16B16G16R16F, 1, 1);
    ASSERT_TRUE(h->lockRect(0, locked, whole(*h), 0));
    h->setPixel(D3DXCOLOR(1.0f, -2.0f, 0.5f, 0.0f), 0, 0);
    std::uint16_t halves[4];
    // Copied out, since reading the raw bytes through a pointer of another type would break the
    // aliasing rules. The order here is red first, the reverse of the bytes above.
    std::memcpy(halves, locked.pBits, sizeof halves);
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0xC000);
    EXPECT_EQ(halves[2], 0x3800);
    EXPECT_EQ(halves[3], 0x0000);
    h->unlockRect(0);
    h->release();
}

TEST_F(TextureTest, FormatsOutsideTheTableAndPlacesOutsideTheLockAreRefused)
{
    for (D3DFORMAT f : {fmt::A1R5G5B5, fmt::A8, fmt::L8, fmt::DXT1}) {
        // 4 x 4 because DXT1 stores whole blocks of that size.
        Texture2D *t = newTexture(f, 4, 4);
        platform::D3DLOCKED_RECT locked;
        // The lock itself works for these formats; it is the single-pixel calls that refuse them.
        // Code that handles the raw bytes can still use such a texture.
        ASSERT_TRUE(t->lockRect(0, locked, whole(*t), 0)) << f;
        D3DXCOLOR c;
        EXPECT_FALSE(t->getPixel(c, 0, 0)) << f;
        EXPECT_FALSE(t->setPixel(c, 0, 0)) << f;
        EXPECT_FALSE(t->canSuspend()) << f << ": a refused format still counts as a write";
        t->unlockRect(0);
        t->release();
    }

    Texture2D *t = newTexture(fmt::A8R8G8B8, 8, 8);
    platform::D3DLOCKED_RECT locked;
    D3DXCOLOR c;
    EXPECT_FALSE(t->getPixel(c, 0, 0)) << "not locked";
    // Pixel places count from the corner of the lock, not of the texture. The area is 4 wide and 3
    // high, so (3, 2) is its last place and lies at (5, 4) of the level.
    ASSERT_TRUE(t->lockRect(0, locked, RECT{2, 2, 6, 5}, 0));
    EXPECT_TRUE(t->getPixel(c, 3, 2)) << "the last place of a 4 x 3 area";
    EXPECT_FALSE(t->getPixel(c, 4, 0)) << "x = locked width";
    EXPECT_FALSE(t->getPixel(c, 0, 3)) << "y = locked height";
    EXPECT_FALSE(t->setPixel(c, 4, 0));
    // The place is checked before the write is counted, so the texture can still be suspended. A
    // refused format above is treated the other way round.
    EXPECT_TRUE(t->canSuspend()) << "a write outside the area changes nothing";
    EXPECT_FALSE(t->lockRect(0, locked, RECT{0, 0, 1, 1}, 0)) << "a second lock";
    // Unlocked first, so that the three refusals below are due to their rectangles and level and
    // not to an open lock.
    EXPECT_TRUE(t->unlockRect(0));
    EXPECT_FALSE(t->lockRect(0, locked, RECT{4, 4, 9, 5}, 0)) << "beyond the level";
    EXPECT_FALSE(t->lockRect(0, locked, RECT{4, 4, 4, 6}, 0)) << "empty";
    EXPECT_FALSE(t->lockRect(1, locked, RECT{0, 0, 1, 1}, 0)) << "a level that does not exist";
    t->release();
}

TEST_F(TextureTest, HalfFloatsTruncate)
{
    EXPECT_EQ(floatToHalf(65505.0f), 0x7C00) << "above 65504: infinity";
    EXPECT_EQ(floatToHalf(65504.0f), 0x7BFF);
    EXPECT_EQ(floatToHalf(-70000.0f), 0xFC00);
    EXPECT_EQ(floatToHalf(1.0f), 0x3C00);
    EXPECT_EQ(floatToHalf(1.0f + 1.0f / 1024), 0x3C01);
    // 1 / 2048 + 1 / 4096 is three quarters of the step of 1 / 1024 after 1.0. Rounding to nearest
    // would give 0x3C01.
    EXPECT_EQ(floatToHalf(1.0f + 1.0f / 2048 + 1.0f / 4096), 0x3C00) << "dropped bits do not round up";
    EXPECT_EQ(floatToHalf(-2.0f), 0xC000);
    // 2^-20 * 2^24 = 2^4 = 16. The next line gives 2^-25 * 2^24 = 0.5, which truncates to 0.
    EXPECT_EQ(floatToHalf(std::ldexp(1.0f, -20)), 16) << "subnormal: magnitude x 2^24";
    EXPECT_EQ(floatToHalf(std::ldexp(1.0f, -25)), 0);
    // NaN compares unequal to itself, so it has to be tested with isnan and not with an equality.
    EXPECT_TRUE(std::isnan(halfToFloat(floatToHalf(std::numeric_limits<float>::quiet_NaN()))));
    EXPECT_EQ(halfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(halfToFloat(0x03FF), std::ldexp(1023.0f, -24));
    EXPECT_EQ(halfToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(halfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
}

// --- one-pixel operations and sampling ------------------------------------

namespace {

// Like newTexture, hands the caller the one reference, to be given back with release().
Texture2D *fixture(const wchar_t *name)
{
    auto *t = new Texture2D();
    EXPECT_TRUE(t->loadFromFile(name));
    return t;
}

std::uint32_t argb(const D3DXCOLOR &c) { return c.toARGB(); }

} // namespace

TEST_F(TextureTest, ReadPixelAtUVCoversTheHalfOpenUnitSquare)
{
    Texture2D *t = fixture(texturetest::kRgba);
    D3DXCOLOR c;
    EXPECT_FALSE(t->readPixelAtUV(c, D3DXVECTOR2(1.0f, 0.5f)));
    EXPECT_FALSE(t->readPixelAtUV(c, D3DXVECTOR2(0.5f, 1.0f)));
    EXPECT_FALSE(t->readPixelAtUV(c, D3DXVECTOR2(-0.01f, 0.5f)));
    // 0.9999 * 100 = 99.99 truncates to column 99. The value 1.0 would give column 100, which does
    // not exist, so it is refused and not wrapped to column 0.
    ASSERT_TRUE(t->readPixelAtUV(c, D3DXVECTOR2(0.9999f, 0.0f)));
    EXPECT_EQ(argb(c), texturetest::fixtureColor(99, 0)) << "just below 1 reads the last column";
    ASSERT_TRUE(t->readPixelAtUV(c, D3DXVECTOR2(0.105f, 0.5f)));
    EXPECT_EQ(argb(c), texturetest::fixtureColor(10, 30));
    EXPECT_FALSE(t->readPixel(c, 100, 0)) << "outside level 0";
    t->release();
}

TEST_F(TextureTest, FilteredSamplingNearestBilinearAndBicubic)
{
    Texture2D *t = fixture(texturetest::kRgba);
    platform::D3DLOCKED_RECT locked;
    D3DXCOLOR c;
    EXPECT_FALSE(t->getPixelFiltered(c, D3DXVECTOR2(0.5f, 0.5f), 0)) << "needs a lock";
    // Sampling reads from the locked memory, so one lock over the full rectangle serves all the
    // calls below.
    ASSERT_TRUE(t->lockRect(0, locked, t->getRect(), platform::D3DLOCK_READONLY));

    // Nearest: the texel whose area holds the point.
    ASSERT_TRUE(t->getPixelFiltered(c, D3DXVECTOR2(10.7f / 100, 20.2f / 60), 0));
    EXPECT_EQ(argb(c), texturetest::fixtureColor(10, 20));

    // Bilinear half way between columns 10 and 11 of row 20: red 60 and 62.
    ASSERT_TRUE(t->getPixelFiltered(c, D3DXVECTOR2(10.5f / 100, 20.0f / 60), 1));
    EXPECT_NEAR(c.r * 255, 61.0f, 1e-3);
    EXPECT_NEAR(c.g * 255, 80.0f, 1e-3);

    // At the last column the right-hand neighbour is that column again.
    ASSERT_TRUE(t->getPixelFiltered(c, D3DXVECTOR2(99.5f / 100, 30.0f / 60), 1));
    EXPECT_EQ(argb(c), texturetest::fixtureColor(99, 30));

    // Bicubic through a linear ramp reproduces the ramp (Catmull-Rom is exact
    // on straight lines).
    ASSERT_TRUE(t->getPixelFiltered(c, D3DXVECTOR2(50.25f / 100, 30.0f / 60), 2));
    EXPECT_NEAR(c.r * 255, 40 + 2 * 50.25f, 1e-2);
    EXPECT_NEAR(c.g * 255, 120.0f, 1e-2);
    t->unlockRect(0);
    t->release();
}

TEST_F(TextureTest, ReadPixelOfASuspendedTextureFailsButWritePixelResumes)
{
    Texture2D *t = fixture(texturetest::kRgba);
    t->suspend();
    ASSERT_TRUE(t->isSuspended());
    D3DXCOLOR c;
    EXPECT_FALSE(t->readPixel(c, 10, 10));
    EXPECT_FALSE(t->readPixelAtUV(c, D3DXVECTOR2(0.1f, 0.1f)));
    EXPECT_TRUE(t->isSuspended()) << "reads never resume";

    // Writing differs from reading because it locks, and the lock brings the texture back. From
    // then on the pixel exists nowhere but in memory, so the texture is pinned.
    EXPECT_TRUE(t->writePixel(D3DXCOLOR(1, 1, 1, 1), 10, 10));
    EXPECT_FALSE(t->isSuspended()) << "the lock resumed it";
    EXPECT_FALSE(t->canSuspend());
    t->suspend();
    EXPECT_FALSE(t->isSuspended()) << "written textures stay";
    ASSERT_TRUE(t->readPixel(c, 10, 10));
    EXPECT_EQ(argb(c), 0xFFFFFFFFu);
    EXPECT_FALSE(t->writePixel(c, 100, 0)) << "x = width";
    t->release();
}

TEST_F(TextureTest, OpaquePixelListAndRandomPicks)
{
    Texture2D *t = fixture(texturetest::kAlphas);
    EXPECT_FALSE(t->hasOpaquePixelList());
    // 0 is also the index of the top left pixel, so the answer alone does not tell an empty list
    // from a pick; callers have to ask for the list first.
    EXPECT_EQ(t->getRandomOpaquePixel(), 0u) << "empty list";
    // Keeps the pixels whose alpha reaches the threshold. Indices are y * width + x on this 4 x 4
    // picture, so (2, 3) is 14, which is listed, and (2, 2) is 10, which is not.
    t->buildOpaquePixelList(128);
    ASSERT_TRUE(t->hasOpaquePixelList());
    const std::vector<std::uint32_t> expected = {3, 4, 5, 6, 8, 9, 11, 14, 15};
    EXPECT_EQ(t->getOpaquePixelList(), expected);
    EXPECT_TRUE(t->isOpaquePixel(2, 3));
    EXPECT_FALSE(t->isOpaquePixel(2, 2));
    unsigned x = 99, y = 99;
    t->pixelIndexToXY(14, x, y);
    EXPECT_EQ(x, 2u);
    EXPECT_EQ(y, 3u);

    // The runtime generator after srand(1) first gives 41: 41 % 9 = 5.
    runtimeSrand(1);
    // Entry 5 of the nine is 9. The generator is seeded again before the next pick because this
    // one used up its first value.
    EXPECT_EQ(t->getRandomOpaquePixel(), 9u);
    runtimeSrand(1);
    EXPECT_EQ(t->getRandomOpaquePixelInRect(t->getRect()), 9u) << "the whole rectangle: the same pick";

    // Strictly inside (0, 0)-(3, 3) lie only (1, 1), (2, 1), (1, 2): indices 5, 6, 9.
    for (int i = 0; i < 200; ++i) {
        // Pixels on the rectangle's edges do not count. (2, 2) lies inside as well but is not
        // opaque, so it must never come up in the 200 picks.
        const unsigned index = t->getRandomOpaquePixelInRect(RECT{0, 0, 3, 3});
        EXPECT_TRUE(index == 5 || index == 6 || index == 9) << index;
    }
    // No whole number lies strictly between 2 and 3, so nothing can be picked and the answer is
    // the same 0 as for an empty list.
    EXPECT_EQ(t->getRandomOpaquePixelInRect(RECT{2, 2, 3, 3}), 0u) << "no candidate";

    // No 8-bit alpha reaches 256. The list is empty yet counts as built: hasOpaquePixelList tells
    // that a list was made, not that it holds a pixel.
    t->buildOpaquePixelList(256);
    EXPECT_TRUE(t->hasOpaquePixelList());
    EXPECT_TRUE(t->getOpaquePixelList().empty());

    // Copies keep the list; a clone with another device texture does not.
    t->buildOpaquePixelList(1);
    Texture2D copy(*t);
    EXPECT_EQ(copy.getOpaquePixelList().size(), 12u);
    platform::Direct3DTexture *other = nullptr;
    ASSERT_TRUE(platform::D3DXCreateTexture(nullptr, 4, 4, 1, 0, fmt::A8R8G8B8, platform::D3DPOOL_MANAGED, &other));
    auto *clone = static_cast<Texture2D *>(t->clone(other));
    // The indices describe the pixels of the old texture and would be wrong for another, so the
    // clone starts without a list.
    EXPECT_FALSE(clone->hasOpaquePixelList());
    EXPECT_EQ(clone->getD3DTexture(), other);
    // Gives back the test's own reference from D3DXCreateTexture; the clone is released
    // separately.
    other->Release();
    clone->release();
    t->release();
}

TEST(TextureRequest, ACubeCountsItsSixFacesAgainstTheSizeLimit)
{
    // A cube made from a short file's wide picture is as wide as it on every
    // face: six faces of 9500 x 9500 pixels pass 2 GiB, one alone does not.
    platform::Direct3DCubeTexture *cube = nullptr;
    // 9500 * 9500 * 4 bytes are 361,000,000 for one face and 2,166,000,000 for six, just above the
    // 2,147,483,648 of 2 GiB. The refusal must come from the sum, and the pointer stays null.
    EXPECT_FALSE(platform::D3DXCreateCubeTexture(nullptr, 9500, 1, 0, fmt::A8R8G8B8, platform::D3DPOOL_MANAGED, &cube));
    EXPECT_EQ(cube, nullptr);
    // The same call with a small edge succeeds, so the refusal above is due to the size and not to
    // the other arguments.
    ASSERT_TRUE(platform::D3DXCreateCubeTexture(nullptr, 16, 1, 0, fmt::A8R8G8B8, platform::D3DPOOL_MANAGED, &cube));
    EXPECT_EQ(cube->width(), 16u);
    cube->Release();
}
