#include "platform/DeviceFixture.h"

#include "platform/base/DdsImage.h"
#include "platform/base/Image.h"
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DTexture.h"
#include "platform/gl/TextureFromFile.h"
#include "platform/gl/internal/DriverWarmUp.h"
#include "platform/window/GlContext.h"
#include "platform/window/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using namespace platform;

using devicetest::box;
using devicetest::DeviceFixture;
using devicetest::near;
using devicetest::presentParams;

TEST_F(DeviceFixture, ClearFillsTheBackBuffer)
{
    ASSERT_TRUE(device->clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, D3DCOLOR_ARGB(255, 200, 10, 30),
                              1.0f, 0));
    D3DCOLOR px = 0;
    ASSERT_TRUE(device->readBackBufferPixel(0, 0, px));
    EXPECT_TRUE(near(px, D3DCOLOR_ARGB(255, 200, 10, 30)));
    ASSERT_TRUE(device->readBackBufferPixel(79, 59, px));
    EXPECT_TRUE(near(px, D3DCOLOR_ARGB(255, 200, 10, 30)));
    EXPECT_FALSE(device->readBackBufferPixel(80, 0, px));
    EXPECT_FALSE(device->clear(0, 0, 1.0f, 0)) << "nothing to clear";
}

// A clear of part of the back buffer (the viewport, rectangles, the scissor,
// the frame clip, or all of them at once) writes, inside that part alone,
// the very pixel a clear of the whole buffer in the same colour writes; in
// every back buffer format, with and without samples. (Where the driver
// rounds a channel of five bits, its clear of part of the buffer may land
// one step from its whole clear.)
TEST_F(DeviceFixture, AClearOfPartOfTheBackBufferWritesThereWhatAWholeClearWrites)
{
    struct Format {
        const char *what;
        D3DFORMAT format;
        std::uint32_t samples;
        int tolerance;
    };
    const Format formats[] = {{"A8R8G8B8", D3DFMT_A8R8G8B8, 0, 0},
                              {"X8R8G8B8", D3DFMT_X8R8G8B8, 0, 0},
                              {"R5G6B5", D3DFMT_R5G6B5, 0, 8},
                              {"A2R10G10B10", D3DFMT_A2R10G10B10, 0, 0},
                              {"A8R8G8B8 with 4 samples", D3DFMT_A8R8G8B8, 4, 0}};
    struct Part {
        const char *what;
        D3DVIEWPORT9 viewport;
        std::vector<RECT> rects;
        RECT scissor;   // empty: no scissor test
        RECT frameClip; // empty: none
        RECT inside;    // what the clear must write
    };
    const D3DVIEWPORT9 all{0, 0, 80, 60, 0.0f, 1.0f};
    const Part parts[] = {
        {"viewport", {10, 20, 30, 20, 0.0f, 1.0f}, {}, {}, {}, {10, 20, 40, 40}},
        {"rectangle past the edge", all, {{70, 50, 100, 90}}, {}, {}, {70, 50, 80, 60}},
        {"scissor", all, {}, {5, 6, 17, 31}, {}, {5, 6, 17, 31}},
        {"frame clip", all, {}, {}, {9, 9, 31, 31}, {9, 9, 31, 31}},
        {"everything at once", {10, 10, 60, 40, 0.0f, 1.0f}, {{0, 0, 45, 45}}, {15, 0, 80, 60}, {0, 12, 80, 60},
         {15, 12, 45, 45}},
        {"the whole buffer", all, {}, {}, {}, {0, 0, 80, 60}},
    };
    const D3DCOLOR colour = D3DCOLOR_ARGB(0x80, 200, 100, 50);
    const auto empty = [](const RECT &r) { return r.right <= r.left || r.bottom <= r.top; };
    for (const Format &f : formats) {
        SCOPED_TRACE(f.what);
        close();
        D3DPRESENT_PARAMETERS params = presentParams(80, 60);
        params.BackBufferFormat = f.format;
        params.MultiSampleType = f.samples;
        open(80, 60, params);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(device->clear(D3DCLEAR_TARGET, colour, 1.0f, 0));
        const D3DCOLOR written = pixel(0, 0);
        for (const Part &part : parts) {
            SCOPED_TRACE(part.what);
            ASSERT_TRUE(device->setViewport(all));
            device->setRenderState(D3DRS_SCISSORTESTENABLE, 0);
            // The depth plane waits for its buffer with this clear's 1.
            ASSERT_TRUE(device->clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0));
            const D3DCOLOR black = pixel(0, 0);
            ASSERT_TRUE(device->setViewport(part.viewport));
            if (!empty(part.scissor)) {
                device->setScissorRect(part.scissor);
                device->setRenderState(D3DRS_SCISSORTESTENABLE, 1);
            }
            if (!empty(part.frameClip))
                device->setFrameClip(&part.frameClip);
            // With the depth plane too, as a frame clears: the depth of 1
            // waits already, so the colour is cleared alone.
            ASSERT_TRUE(device->clear(static_cast<DWORD>(part.rects.size()),
                                      part.rects.empty() ? nullptr : part.rects.data(),
                                      D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0));
            device->setFrameClip(nullptr);
            Image image;
            ASSERT_TRUE(device->readBackBuffer(image));
            ASSERT_EQ(image.width, 80);
            ASSERT_EQ(image.height, 60);
            int wrong = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 80; ++x) {
                    const bool in = x >= part.inside.left && x < part.inside.right && y >= part.inside.top &&
                                    y < part.inside.bottom;
                    const D3DCOLOR got = image.pixels[static_cast<std::size_t>(y) * 80 + static_cast<std::size_t>(x)];
                    if (!testsupport::nearColor(got, in ? written : black, f.tolerance) && wrong++ == 0)
                        ADD_FAILURE() << "first at " << x << "," << y << ": 0x" << std::hex << got << " for 0x"
                                      << (in ? written : black);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(DeviceFixture, SceneBracketsNestOnlyOnce)
{
    EXPECT_TRUE(device->beginScene());
    EXPECT_FALSE(device->beginScene());
    EXPECT_FALSE(device->present()) << "no present inside a scene";
    EXPECT_TRUE(device->endScene());
    EXPECT_FALSE(device->endScene());
    int hooked = 0;
    device->setPresentHook([&] { ++hooked; });
    EXPECT_TRUE(device->present());
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(device->presentCount(), 1u);
}

TEST_F(DeviceFixture, SpriteDrawsTintedPictureOnItsCorners)
{
    // 2 x 1 picture: white, then half-transparent green.
    const std::uint32_t pixels[] = {0xFFFFFFFFu, 0x8000FF00u};
    auto texture = device->createTexture(2, 1, pixels);
    ASSERT_NE(texture, nullptr);
    auto sprite = D3DXSpriteBatch::create(*device);
    ASSERT_NE(sprite, nullptr);
    device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    device->beginScene();
    EXPECT_FALSE(sprite->draw(*texture, nullptr, {}, 0xFFFFFFFFu)) << "outside a batch";
    ASSERT_TRUE(sprite->begin(D3DXSPRITE_ALPHABLEND));
    EXPECT_FALSE(sprite->begin(D3DXSPRITE_ALPHABLEND));
    // Left texel over the left half (tinted red), right texel over the right half.
    const RECT left{0, 0, 1, 1}, right{1, 0, 2, 1};
    EXPECT_TRUE(sprite->draw(*texture, &left, {{0, 40, 0, 40}, {0, 0, 60, 60}}, D3DCOLOR_ARGB(255, 255, 0, 0)));
    EXPECT_TRUE(sprite->draw(*texture, &right, {{40, 80, 40, 80}, {0, 0, 60, 60}}, 0xFFFFFFFFu));
    ASSERT_TRUE(sprite->end());
    device->endScene();
    D3DCOLOR px = 0;
    ASSERT_TRUE(device->readBackBufferPixel(10, 5, px));
    EXPECT_TRUE(near(px, D3DCOLOR_ARGB(255, 255, 0, 0))) << "white tinted red";
    ASSERT_TRUE(device->readBackBufferPixel(70, 50, px));
    EXPECT_TRUE(near(px, D3DCOLOR_ARGB(255, 0, 128, 0))) << "green at half alpha over black";
}

namespace {

// A picture whose every pixel differs from its neighbours, alpha half where
// it has alpha, as a PNG.
std::vector<std::uint8_t> gradientPng(int width, int height, bool alpha)
{
    Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back((alpha ? 0x80000000u : 0xFF000000u) |
                                   static_cast<std::uint32_t>(x % 256) << 16 |
                                   static_cast<std::uint32_t>(y % 256) << 8 | static_cast<std::uint32_t>(x / 256 * 64));
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encodePng(image, bytes, alpha ? PngAlpha::Keep : PngAlpha::DropWhenOpaque));
    return bytes;
}

} // namespace

// The device made while pictures wait decoded ahead makes storage for those
// whose texture maps memory of its own. A texture of one of them takes it
// and shows its picture; a texture of another shape or with more levels
// makes its own; the first present deletes what nobody took.
TEST_F(DeviceFixture, StorageMadeAheadGoesToTheTextureOfItsPictureOnly)
{
    const std::vector<std::uint8_t> wide = gradientPng(512, 256, false), tall = gradientPng(256, 512, true),
                                    small = gradientPng(64, 64, false);
    close();
    decodeImagesAhead({wide, tall, small});
    open(80, 60, presentParams(80, 60));
    EXPECT_EQ(device->texturesStorageMadeAhead(), 2u) << "the two of 512 KiB; the small one is the heap's";

    struct Case {
        const char *what;
        const std::vector<std::uint8_t> &file;
        std::uint32_t levels;
        std::size_t leftAfter;
    };
    const Case cases[] = {
        {"a smaller picture", small, 1, 2},
        {"the wide picture with its mip chain", wide, 0, 2},
        {"the wide picture", wide, 1, 1},
        {"the tall picture, with alpha", tall, 1, 0},
    };
    for (const Case &k : cases) {
        Direct3DTexture *texture = nullptr;
        D3DXIMAGE_INFO info{};
        ASSERT_TRUE(D3DXCreateTextureFromFileInMemoryEx(device.get(), k.file.data(), k.file.size(), 0, 0, k.levels, 0,
                                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, 0, 0,
                                                        &info, nullptr, &texture))
            << k.what;
        EXPECT_EQ(device->texturesStorageMadeAhead(), k.leftAfter) << k.what;
        const bool alpha = info.Format == D3DFMT_A8R8G8B8;
        for (const auto &[x, y] : {std::pair{0u, 0u}, {info.Width - 1, info.Height - 1}, {300u % info.Width, 7u}}) {
            const float at[3] = {(static_cast<float>(x) + 0.5f) / static_cast<float>(info.Width),
                                 (static_cast<float>(y) + 0.5f) / static_cast<float>(info.Height), 0.0f};
            D3DCOLOR texel = 0;
            ASSERT_TRUE(probeTexture(*device, *texture, at, texel)) << k.what;
            const D3DCOLOR expected =
                (alpha ? 0x80000000u : 0xFF000000u) | (x % 256) << 16 | (y % 256) << 8 | x / 256 * 64;
            EXPECT_TRUE(near(texel, expected)) << k.what << " at " << x << ", " << y;
        }
        texture->Release();
    }

    device->makeTextureStorageAhead(0x8058 /* GL_RGBA8 */, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, 32,
                                    32);
    EXPECT_EQ(device->texturesStorageMadeAhead(), 1u);
    ASSERT_TRUE(device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0));
    ASSERT_TRUE(device->present());
    EXPECT_EQ(device->texturesStorageMadeAhead(), 0u) << "the first present deletes what nobody took";
    dropImagesDecodedAhead();
}

// The start's driver warm-up, in a context of its own as on its thread:
// its picture comes back from the driver (a draw that never reached the
// rasteriser would warm nothing), and the device's own context, with the
// states it keeps, still draws as before, with a batch begun before it ran.
TEST_F(DeviceFixture, DriverWarmUpDrawsThroughTheDriverAndLeavesTheDevicesContextAlone)
{
    makeDrawables();
    device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    device->beginScene();
    ASSERT_TRUE(sprite->begin(D3DXSPRITE_ALPHABLEND));
    EXPECT_TRUE(sprite->draw(*white, nullptr, box(0, 0, 40, 60), D3DCOLOR_ARGB(255, 255, 0, 0)));
    for (int run = 0; run < 2; ++run) {
        bool drawn = false;
        ASSERT_TRUE(withScratchGlContext([&] { drawn = internal::warmUpDriver(); }));
        EXPECT_TRUE(drawn) << "run " << run;
    }
    EXPECT_TRUE(sprite->draw(*white, nullptr, box(40, 0, 80, 60), D3DCOLOR_ARGB(128, 0, 255, 0)));
    ASSERT_TRUE(sprite->end());
    device->endScene();
    EXPECT_TRUE(near(pixel(10, 30), D3DCOLOR_ARGB(255, 255, 0, 0)));
    EXPECT_TRUE(near(pixel(70, 30), D3DCOLOR_ARGB(255, 0, 128, 0))) << "green at half alpha over black";
}

// A texture let go while an open batch holds quads of it: they are drawn
// from it before it goes, not from whatever the name means at the end (the
// next texture made may get the same name, with another size).
TEST_F(DeviceFixture, ABatchDrawsItsQuadsOfATextureBeforeTheTextureGoes)
{
    struct Kind {
        const char *name;
        // Makes a texture of one colour, queues it onto the corners and lets
        // it go.
        std::function<bool(D3DXSpriteBatch &, int, D3DCOLOR, const D3DXSpriteBatch::Corners &)> drawAndRelease;
    };
    const Kind kinds[] = {
        {"device texture",
         [this](D3DXSpriteBatch &batch, int side, D3DCOLOR colour, const D3DXSpriteBatch::Corners &corners) {
             const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side * side), colour);
             auto texture = device->createTexture(side, side, pixels.data());
             return texture && batch.draw(*texture, nullptr, corners, 0xFFFFFFFFu);
         }},
        {"managed texture",
         [this](D3DXSpriteBatch &batch, int side, D3DCOLOR colour, const D3DXSpriteBatch::Corners &corners) {
             Direct3DTexture *texture = nullptr;
             if (!D3DXCreateTexture(device.get(), side, side, 1, 0, format::A8R8G8B8, D3DPOOL_MANAGED, &texture))
                 return false;
             D3DLOCKED_RECT locked;
             bool ok = texture->LockRect(0, &locked, nullptr, 0);
             for (int y = 0; ok && y < side; ++y)
                 std::fill_n(reinterpret_cast<std::uint32_t *>(static_cast<char *>(locked.pBits) + y * locked.Pitch),
                             side, colour);
             ok = ok && texture->UnlockRect(0) && batch.draw(*texture, nullptr, corners, 0xFFFFFFFFu);
             texture->Release();
             return ok;
         }},
    };
    auto batch = D3DXSpriteBatch::create(*device);
    ASSERT_NE(batch, nullptr);
    const D3DCOLOR red = D3DCOLOR_ARGB(255, 255, 0, 0), green = D3DCOLOR_ARGB(255, 0, 255, 0);
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        ASSERT_TRUE(batch->begin(D3DXSPRITE_ALPHABLEND));
        // A texture gone before a quad of another one, then one gone before
        // the batch's end.
        EXPECT_TRUE(kind.drawAndRelease(*batch, 1, red, devicetest::box(0, 0, 40, 60)));
        EXPECT_TRUE(kind.drawAndRelease(*batch, 4, green, devicetest::box(40, 0, 80, 30)));
        EXPECT_TRUE(kind.drawAndRelease(*batch, 2, red, devicetest::box(40, 30, 80, 60)));
        ASSERT_TRUE(batch->end());
        EXPECT_TRUE(near(pixel(20, 30), red));
        EXPECT_TRUE(near(pixel(60, 15), green));
        EXPECT_TRUE(near(pixel(60, 45), red));
    }
}

TEST_F(DeviceFixture, LostDeviceIsSimulatedUntilReset)
{
    EXPECT_EQ(device->testCooperativeLevel(), CooperativeLevel::Ok);
    device->simulateCooperativeLevel(CooperativeLevel::DeviceNotReset);
    EXPECT_EQ(device->testCooperativeLevel(), CooperativeLevel::DeviceNotReset);
    ASSERT_TRUE(device->reset(presentParams(40, 30)));
    EXPECT_EQ(device->testCooperativeLevel(), CooperativeLevel::Ok);
    EXPECT_EQ(device->presentParams().BackBufferWidth, 40u);
    D3DCOLOR px = 0;
    EXPECT_TRUE(device->readBackBufferPixel(39, 29, px));
    EXPECT_FALSE(device->readBackBufferPixel(40, 29, px)) << "the back buffer took the new size";
    EXPECT_FALSE(device->reset(presentParams(0, 30)));
}

// The memory counters follow each texture: a managed one counts its
// processor copy from the start and its levels once it is on the device; a
// default-pool one has no copy; both leave the counters as they go.
TEST_F(DeviceFixture, TextureMemoryCountersFollowTheTextures)
{
    const TextureMemory before = textureMemory();
    Direct3DTexture *managed = nullptr;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 64, 32, 1, 0, format::A8R8G8B8, D3DPOOL_MANAGED, &managed));
    TextureMemory now = textureMemory();
    EXPECT_EQ(now.textures - before.textures, 1);
    EXPECT_EQ(now.processorCopies - before.processorCopies, 64 * 32 * 4);
    ASSERT_NE(managed->glNameFor(*device), 0u);
    EXPECT_EQ(textureMemory().deviceTextures - before.deviceTextures, 64 * 32 * 4) << "one level";

    Direct3DTexture *chain = nullptr;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 4, 0, 0, format::A8R8G8B8, D3DPOOL_DEFAULT, &chain));
    now = textureMemory();
    EXPECT_EQ(now.processorCopies - before.processorCopies, 64 * 32 * 4) << "no copy of a default-pool texture";
    EXPECT_EQ(now.deviceTextures - before.deviceTextures, 64 * 32 * 4 + (16 + 4 + 1) * 4) << "4 x 4, 2 x 2, 1 x 1";

    // A system-memory texture, which the device does not draw from, goes on
    // the device with its pixels only when a device asks for it.
    Direct3DTexture *system = nullptr;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 8, 8, 1, 0, format::A8R8G8B8, D3DPOOL_SYSTEMMEM, &system));
    now = textureMemory();
    EXPECT_EQ(now.processorCopies - before.processorCopies, 64 * 32 * 4 + 8 * 8 * 4);
    EXPECT_EQ(now.deviceTextures - before.deviceTextures, 64 * 32 * 4 + (16 + 4 + 1) * 4) << "nothing on the device";
    ASSERT_NE(system->glNameFor(*device), 0u);
    EXPECT_EQ(textureMemory().deviceTextures - now.deviceTextures, 8 * 8 * 4);

    managed->Release();
    chain->Release();
    system->Release();
    now = textureMemory();
    EXPECT_EQ(now.textures, before.textures);
    EXPECT_EQ(now.processorCopies, before.processorCopies);
    EXPECT_EQ(now.deviceTextures, before.deviceTextures);
}

TEST(Image, DecodesAndRejects)
{
    // A 1 x 1 PNG of opaque pure blue.
    const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                                 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
                                 0xd7, 0x63, 0x60, 0x60, 0xf8, 0x0f, 0x00, 0x01, 0x03, 0x01, 0x00, 0x5c, 0xa5, 0x7f,
                                 0xbb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    Image image;
    ASSERT_TRUE(decodeImage(png, sizeof png, image));
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    ASSERT_EQ(image.pixels.size(), 1u);
    EXPECT_EQ(image.pixels[0], 0xFF0000FFu);

    Image wide;
    wide.width = 3;
    wide.height = 2;
    wide.pixels = {0xFF102030u, 0x80405060u, 0x00000000u, 0xFFFFFFFFu, 0x01020304u, 0xFEDCBA98u};
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(encodePng(wide, encoded));
    Image back;
    ASSERT_TRUE(decodeImage(encoded.data(), encoded.size(), back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.pixels, wide.pixels) << "PNG round trip keeps every channel";
    EXPECT_FALSE(encodePng(Image{}, encoded));

    // Pictures of the screen leave out the alpha of an opaque picture only.
    Image opaque = wide;
    for (std::uint32_t &p : opaque.pixels)
        p |= 0xFF000000u;
    struct AlphaCase {
        const Image *picture;
        PngAlpha alpha;
        bool hasAlpha;
    };
    for (const AlphaCase &c : {AlphaCase{&opaque, PngAlpha::Keep, true}, AlphaCase{&opaque, PngAlpha::DropWhenOpaque, false},
                               AlphaCase{&wide, PngAlpha::DropWhenOpaque, true}}) {
        std::string label = c.picture == &opaque ? "opaque, " : "translucent, ";
        label += c.alpha == PngAlpha::Keep ? "kept" : "dropped when opaque";
        ASSERT_TRUE(encodePng(*c.picture, encoded, c.alpha)) << label;
        ImageInfo header;
        ASSERT_TRUE(readImageInfo(encoded.data(), encoded.size(), header)) << label;
        EXPECT_EQ(header.hasAlpha, c.hasAlpha) << label;
        ASSERT_TRUE(decodeImage(encoded.data(), encoded.size(), back)) << label;
        EXPECT_EQ(back.pixels, c.picture->pixels) << label;
    }

    EXPECT_FALSE(decodeImage(png, 20, image)) << "truncated";
    // The data chunk claims 1.7 GB in a file of 70 bytes.
    unsigned char greedy[sizeof png];
    std::copy(std::begin(png), std::end(png), greedy);
    greedy[33] = 0x66;
    EXPECT_FALSE(decodeImage(greedy, sizeof greedy, image)) << "a chunk longer than the file";
    ImageInfo info;
    EXPECT_FALSE(readImageInfo(greedy, sizeof greedy, info));
    // Kinds of picture a texture file never names are not read.
    const char pixmap[] = "P6\n2 1\n255\n\xff\x00\x00\x00\xff\x00";
    EXPECT_FALSE(decodeImage(pixmap, sizeof pixmap - 1, image)) << "a portable pixmap";
    EXPECT_FALSE(readImageInfo(pixmap, sizeof pixmap - 1, info));
    EXPECT_TRUE(image.pixels.empty());
    const char garbage[] = "not a picture at all";
    EXPECT_FALSE(decodeImage(garbage, sizeof garbage, image));
    EXPECT_FALSE(decodeImage(nullptr, 0, image));
}

TEST(Image, RefusesAJpegWithMoreThan256HuffmanCodes)
{
    std::ifstream in(testsupport::sourceDir() / "tests" / "engine" / "graphics" / "data" / "quads8x8.jpg",
                     std::ios::binary);
    std::vector<std::uint8_t> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    ImageInfo info;
    ASSERT_TRUE(decodeImage(jpeg.data(), jpeg.size(), image));
    // The first Huffman table's count of 16-bit codes: 245 more make 257.
    const std::uint8_t header[] = {0xFF, 0xC4, 0x01, 0xA2, 0x00};
    const auto table = std::search(jpeg.begin(), jpeg.end(), std::begin(header), std::end(header));
    ASSERT_NE(table, jpeg.end());
    ASSERT_EQ(table[5 + 15], 0);
    table[5 + 15] = 245;
    EXPECT_FALSE(decodeImage(jpeg.data(), jpeg.size(), image));
    EXPECT_FALSE(readImageInfo(jpeg.data(), jpeg.size(), info));
    // Fill bytes before the start marker.
    std::vector<std::uint8_t> filled(40, 0xFF);
    filled.insert(filled.end(), jpeg.begin() + 1, jpeg.end());
    EXPECT_FALSE(decodeImage(filled.data(), filled.size(), image));
    EXPECT_FALSE(readImageInfo(filled.data(), filled.size(), info));

    // A file cut off inside the counts: the decoder reads on with zeros.
    std::vector<std::uint8_t> cut(jpeg.begin(), table + 15);
    std::fill(cut.end() - 10, cut.end(), std::uint8_t(0x30));
    EXPECT_FALSE(decodeImage(cut.data(), cut.size(), image));
    EXPECT_FALSE(readImageInfo(cut.data(), cut.size(), info));
}

TEST(Image, RefusesFromItsHeaderAPictureBeyondThePixelBudget)
{
    // 32 KiB of PNG that would decode to 16384 x 16384 pixels (1 GiB).
    std::ifstream in(testsupport::sourceDir() / "fuzz" / "regressions" / "fuzz_texture" /
                         "png-declares-16384-square.png",
                     std::ios::binary);
    const std::vector<std::uint8_t> big((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_LT(big.size(), 64u << 10);
    ImageInfo info;
    ASSERT_TRUE(readImageInfo(big.data(), big.size(), info)) << "the header says how large it is";
    EXPECT_EQ(info.width, 16384);
    Image image;
    EXPECT_FALSE(decodeImage(big.data(), big.size(), image));
    EXPECT_TRUE(image.pixels.empty());

    struct Case {
        std::uint64_t width, height, slices;
        bool within;
    };
    const Case cases[] = {
        {8192, 8192, 1, true},   {8193, 1, 1, false},      {1, 8193, 1, false},
        {8192, 8192, 2, false},  {4096, 4096, 4, true},    {4096, 4096, 5, false},
        {1, 1, kMaxImagePixels, true}, {1, 1, kMaxImagePixels + 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withinImageBudget(c.width, c.height, c.slices), c.within)
            << c.width << " x " << c.height << " x " << c.slices;

    // Textures made empty keep the same budget over all their faces.
    Direct3DCubeTexture *cube = nullptr;
    EXPECT_FALSE(D3DXCreateCubeTexture(nullptr, 3400, 1, 0, format::A8R8G8B8, D3DPOOL_MANAGED, &cube));
    EXPECT_TRUE(D3DXCreateCubeTexture(nullptr, 1024, 1, 0, format::A8R8G8B8, D3DPOOL_MANAGED, &cube));
    if (cube)
        cube->Release();
}

namespace {

std::vector<std::uint8_t> fixtureFile(const char *name)
{
    std::ifstream in(testsupport::sourceDir() / "tests" / "engine" / "graphics" / "data" / name, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A PNG chunk (its check sum left 0: the decoder does not read it).
void appendPngChunk(std::vector<std::uint8_t> &png, const char *type, const std::vector<std::uint8_t> &data)
{
    const std::size_t length = data.size();
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<std::uint8_t>(length >> shift));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    png.insert(png.end(), 4, 0);
}

} // namespace

// A reader that needs the header alone reads the start of the file: it
// learns there what the whole file says, refuses what the whole file
// refuses, and says no when the header runs on past the start.
TEST(Image, ReadsTheHeaderFromTheStartOfAFileAsFromTheWholeFile)
{
    Image noise;
    noise.width = 96;
    noise.height = 64;
    std::uint32_t seed = 7u;
    for (int i = 0; i < noise.width * noise.height; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.pixels.push_back((seed >> 8) | (i % 3 == 0 ? 0x80000000u : 0xFF000000u));
    }
    std::vector<std::uint8_t> rgba, rgb;
    ASSERT_TRUE(encodePng(noise, rgba));
    for (std::uint32_t &p : noise.pixels)
        p |= 0xFF000000u;
    ASSERT_TRUE(encodePng(noise, rgb, PngAlpha::DropWhenOpaque));
    // The data chunk that follows the header claims 1.7 GB.
    std::vector<std::uint8_t> greedy = rgb;
    ASSERT_EQ(std::string(greedy.begin() + 37, greedy.begin() + 41), "IDAT");
    greedy[33] = 0x66;
    // A palette picture says whether it has alpha only in a chunk after the
    // palette; here a long text chunk lies before it.
    std::vector<std::uint8_t> palette = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    appendPngChunk(palette, "IHDR", {0, 0, 0, 3, 0, 0, 0, 2, 8, 3, 0, 0, 0});
    appendPngChunk(palette, "PLTE", {0xFF, 0, 0, 0, 0, 0xFF});
    appendPngChunk(palette, "tEXt", std::vector<std::uint8_t>(600, 'a'));
    appendPngChunk(palette, "tRNS", {0x80});
    appendPngChunk(palette, "IDAT", std::vector<std::uint8_t>(40, 0));
    appendPngChunk(palette, "IEND", {});
    // JPEG: its frame header after 154 bytes, or after a segment of 600
    // bytes of metadata more; BMP and TGA with bytes after their pixels.
    const std::vector<std::uint8_t> jpeg = fixtureFile("quads8x8.jpg");
    ASSERT_EQ(jpeg.at(0), 0xFF);
    ASSERT_EQ(jpeg.at(1), 0xD8);
    std::vector<std::uint8_t> tagged = {0xFF, 0xD8, 0xFF, 0xE1, 0x02, 0x58}; // APP1, 600 bytes with its length
    tagged.resize(tagged.size() + 600 - 2, 'x');
    tagged.insert(tagged.end(), jpeg.begin() + 2, jpeg.end());
    std::vector<std::uint8_t> bmp = fixtureFile("quads8x8.bmp"), tga = fixtureFile("quads8x8.tga");
    bmp.resize(bmp.size() + 1000, 0);
    tga.resize(tga.size() + 1000, 0);

    struct Case {
        const char *label;
        const std::vector<std::uint8_t> *file;
        std::size_t start;
        bool learnt; // else false, as the whole file's reading may not be
    };
    const Case cases[] = {
        {"RGB PNG", &rgb, kImageHeaderBytes, true},
        {"RGBA PNG", &rgba, kImageHeaderBytes, true},
        {"RGB PNG, all of it", &rgb, rgb.size(), true},
        {"fewer bytes than a header may need", &rgb, 100, false},
        {"a data chunk longer than the file", &greedy, kImageHeaderBytes, false},
        {"palette PNG whose alpha lies past the start", &palette, kImageHeaderBytes, false},
        {"palette PNG, all of it", &palette, palette.size(), true},
        {"JPEG", &jpeg, kImageHeaderBytes, true},
        {"JPEG whose frame lies past the start", &tagged, kImageHeaderBytes, false},
        {"JPEG with metadata, all of it", &tagged, tagged.size(), true},
        {"BMP", &bmp, kImageHeaderBytes, true},
        {"TGA", &tga, kImageHeaderBytes, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_GT(c.file->size(), kImageHeaderBytes);
        ImageInfo whole, start;
        const bool wholeRead = readImageInfo(c.file->data(), c.file->size(), whole);
        EXPECT_EQ(wholeRead, c.file != &greedy);
        ASSERT_EQ(readImageInfoOfStart(c.file->data(), c.start, c.file->size(), start), c.learnt);
        if (!c.learnt)
            continue;
        EXPECT_EQ(start.width, whole.width);
        EXPECT_EQ(start.height, whole.height);
        EXPECT_EQ(start.hasAlpha, whole.hasAlpha);
    }
    ImageInfo info;
    ASSERT_TRUE(readImageInfo(palette.data(), palette.size(), info));
    EXPECT_TRUE(info.hasAlpha) << "the palette's alpha chunk was reached";
    EXPECT_FALSE(readImageInfoOfStart(rgb.data(), kImageHeaderBytes + 1, kImageHeaderBytes, info))
        << "more bytes than the file has";

    D3DXIMAGE_INFO d3dx{};
    ASSERT_TRUE(D3DXGetImageInfoFromFileStart(rgba.data(), kImageHeaderBytes, rgba.size(), &d3dx));
    EXPECT_EQ(d3dx.Width, 96u);
    EXPECT_EQ(d3dx.Format, format::A8R8G8B8);
    EXPECT_EQ(d3dx.ImageFileFormat, D3DXIFF_PNG);
}

TEST_F(DeviceFixture, ClosedWindowLeavesADeviceThatCountsAsLost)
{
    const std::uint32_t white = 0xFFFFFFFFu;
    auto texture = device->createTexture(1, 1, &white);
    auto sprite = D3DXSpriteBatch::create(*device);
    ASSERT_TRUE(texture && sprite);
    ASSERT_TRUE(destroyWindow(hwnd));
    EXPECT_EQ(device->testCooperativeLevel(), CooperativeLevel::DeviceLost);
    EXPECT_FALSE(device->clear(D3DCLEAR_TARGET, 0, 1.0f, 0));
    EXPECT_FALSE(device->beginScene());
    EXPECT_FALSE(device->present());
    EXPECT_EQ(device->createTexture(1, 1, &white), nullptr);
    EXPECT_FALSE(texture->update(&white));
    sprite.reset();
    device.reset(); // no GL call without the window; the texture is orphaned
    EXPECT_FALSE(texture->isValid());
}

// Whether a texture samples with alpha 1 everywhere comes from its own
// texels: DXT1 blocks in their four-colour mode, or in the three-colour mode
// without index 3 (transparent black), 32-bit pictures whose alpha bytes are
// all 255, formats without alpha; never a render target, which is drawn into.
TEST_F(DeviceFixture, ATextureKnowsFromItsTexelsWhetherItIsOpaque)
{
    // One 4 x 4 DXT1 block: colours (little-endian), then the rows' 2-bit
    // indices, the first three rows all index 0.
    const auto dxt1 = [](std::uint16_t c0, std::uint16_t c1, std::uint8_t lastRow) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(c0), static_cast<std::uint8_t>(c0 >> 8),
                                         static_cast<std::uint8_t>(c1), static_cast<std::uint8_t>(c1 >> 8),
                                         0, 0, 0, lastRow};
    };
    const auto argb = [](std::uint32_t first, std::uint32_t rest) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t p = i == 0 ? first : rest;
            for (unsigned shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<std::uint8_t>(p >> shift));
        }
        return bytes;
    };
    struct Case {
        const char *what;
        D3DFORMAT format;
        DWORD usage;
        std::vector<std::uint8_t> texels; // empty: left as made
        bool opaque;
    };
    const Case cases[] = {
        {"DXT1, four colours: index 3 is a colour", format::DXT1, 0, dxt1(0xF800, 0x001F, 0xFF), true},
        {"DXT1, three colours without index 3", format::DXT1, 0, dxt1(0x001F, 0xF800, 0xAA), true},
        {"DXT1, three colours using index 3 once", format::DXT1, 0, dxt1(0x001F, 0xF800, 0xAB), false},
        {"DXT1, equal colours using index 3", format::DXT1, 0, dxt1(0x1234, 0x1234, 0xC0), false},
        {"A8R8G8B8, every alpha 255", format::A8R8G8B8, 0, argb(0xFF000000u, 0xFF123456u), true},
        {"A8R8G8B8, one alpha 254", format::A8R8G8B8, 0, argb(0xFE000000u, 0xFF123456u), false},
        {"A8R8G8B8 as made: alpha 0", format::A8R8G8B8, 0, {}, false},
        {"X8R8G8B8, whatever its fourth bytes", format::X8R8G8B8, 0, argb(0x00000000u, 0x12345678u), true},
        {"DXT5, never looked into", format::DXT5, 0, std::vector<std::uint8_t>(16, 0xFF), false},
        {"X8R8G8B8 render target", format::X8R8G8B8, D3DUSAGE_RENDERTARGET, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Direct3DTexture *t = nullptr;
        const D3DPOOL pool = c.usage & D3DUSAGE_RENDERTARGET ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
        ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 4, 1, c.usage, c.format, pool, &t));
        if (!c.texels.empty()) {
            D3DLOCKED_RECT locked;
            ASSERT_TRUE(t->LockRect(0, &locked, nullptr, 0));
            std::copy(c.texels.begin(), c.texels.end(), static_cast<std::uint8_t *>(locked.pBits));
            ASSERT_TRUE(t->UnlockRect(0));
        }
        EXPECT_EQ(t->opaqueTexels(), c.opaque);
        t->Release();
    }

    // The answer follows the texels: one texel made transparent after it was
    // asked, and back, then the copy let go (the answer stays).
    Direct3DTexture *t = nullptr;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 4, 1, 0, format::A8R8G8B8, D3DPOOL_MANAGED, &t));
    const auto setFirst = [&](std::uint32_t p) {
        D3DLOCKED_RECT locked;
        ASSERT_TRUE(t->LockRect(0, &locked, nullptr, 0));
        for (int i = 0; i < 16; ++i)
            static_cast<std::uint32_t *>(locked.pBits)[i] = i == 0 ? p : 0xFF808080u;
        ASSERT_TRUE(t->UnlockRect(0));
    };
    setFirst(0xFF000000u);
    EXPECT_TRUE(t->opaqueTexels());
    setFirst(0x80000000u);
    EXPECT_FALSE(t->opaqueTexels());
    t->levelData()[3] = 0xFF;
    EXPECT_TRUE(t->opaqueTexels()) << "written through its processor copy";
    ASSERT_NE(t->glNameFor(*device), 0u);
    ASSERT_TRUE(t->dropProcessorCopy());
    EXPECT_TRUE(t->opaqueTexels());
    t->Release();

    // A DXT1 file whose blocks go to the device without a processor copy is
    // seen on its way there.
    for (const bool transparentTexel : {false, true}) {
        SCOPED_TRACE(transparentTexel ? "a transparent texel" : "opaque");
        DdsImage dds;
        dds.format = format::DXT1;
        dds.width = 8;
        dds.height = 4;
        dds.surfaces = {{dxt1(0xF800, 0x001F, 0xFF)}};
        const std::vector<std::uint8_t> second = dxt1(0x001F, 0xF800, transparentTexel ? 0x03 : 0x02);
        dds.surfaces[0][0].insert(dds.surfaces[0][0].end(), second.begin(), second.end());
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(writeDds(dds, file));
        Direct3DTexture *loaded = nullptr;
        ASSERT_TRUE(createTextureFromFileWithoutCopy(device.get(), file.data(), file.size(), 0, 0, 1, 0, 0,
                                                     D3DX_DEFAULT, 0, nullptr, &loaded));
        EXPECT_TRUE(loaded->processorCopyDropped());
        EXPECT_EQ(loaded->opaqueTexels(), !transparentTexel);
        loaded->Release();
    }
}
