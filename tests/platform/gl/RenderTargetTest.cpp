/*
 * Exercises render targets, depth surfaces and surface copies on the fixture's device, checking
 * both what is accepted and the pixels that result. The tests create textures, take their level 0
 * surface, set it as the target, clear or draw into it, and read the pixels back to compare them
 * with colours worked out by hand. The device is shared state within a test: target, depth
 * surface, viewport and render states last from one step to the next, so the order of the calls
 * matters. References to the back buffer and its depth are therefore fetched before another target
 * is set, and put back before the fixture's own pixel reads, which look at the back buffer.
 */
#include "platform/DeviceFixture.h"

#include "platform/base/PixelFormat.h"
#include "platform/gl/Direct3DSurface.h"

#include <cstring>
#include <vector>

using devicetest::DeviceFixture;
using devicetest::near;
using namespace platform;

namespace {

// Counted references that go when the test does.
template <class T>
struct Held {
    T *p = nullptr;
    // Gives up the one reference that the filling call handed over. Locals go in reverse order of
    // declaration, so a surface declared after its texture is released before it.
    ~Held()
    {
        if (p)
            p->Release();
    }
    // For out-parameters: the callee writes straight into the pointer, and nothing held before is
    // released. The holder should therefore be empty at that moment; the first test passes "none"
    // twice only because both calls are expected to fail.
    T **put() { return &p; }
    T *operator->() const { return p; }
    T *get() const { return p; }
};

// Reads one pixel of a four-byte format from the texture's level data, where rows follow one
// another without padding: in a texture 8 wide, (5, 1) is at byte (1 * 8 + 5) * 4 = 52. The
// coordinates are not checked. The copy through memcpy asks nothing of the data's alignment.
std::uint32_t texel(Direct3DTexture &texture, std::uint32_t x, std::uint32_t y)
{
    std::uint32_t p = 0;
    std::memcpy(&p, texture.levelData().data() + (static_cast<std::size_t>(y) * texture.width() + x) * 4, 4);
    return p;
}

} // namespace

TEST_F(DeviceFixture, RenderTargetsAreTheBackBufferOrRenderTargetTextures)
{
    // Kept to the end of the test, since these are the surfaces to set again once the texture
    // target has been drawn to.
    Held<Direct3DSurface> backBuffer, depth;
    ASSERT_TRUE(device->getRenderTarget(0, backBuffer.put()));
    EXPECT_EQ(backBuffer->kind(), Direct3DSurface::Kind::BackBuffer);
    EXPECT_EQ(backBuffer->width(), 80u);
    ASSERT_TRUE(device->getDepthStencilSurface(depth.put()));
    EXPECT_EQ(depth->kind(), Direct3DSurface::Kind::BackBufferDepth);
    Held<Direct3DSurface> none;
    EXPECT_FALSE(device->getRenderTarget(1, none.put()));

    Held<Direct3DTexture> target, managed;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 20, 10, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  target.put()));
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 20, 10, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, managed.put()));
    Held<Direct3DSurface> targetSurface, managedSurface, ownDepth;
    ASSERT_TRUE(target->GetSurfaceLevel(0, targetSurface.put()));
    ASSERT_TRUE(managed->GetSurfaceLevel(0, managedSurface.put()));
    EXPECT_FALSE(target->GetSurfaceLevel(1, none.put()));
    ASSERT_TRUE(device->createDepthStencilSurface(20, 10, D3DFMT_D24S8, ownDepth.put()));
    Held<Direct3DSurface> badDepth;
    EXPECT_FALSE(device->createDepthStencilSurface(20, 10, D3DFMT_A8R8G8B8, badDepth.put()));

    // Index 0 takes only a colour surface made with render target usage: the managed texture lacks
    // the usage, the depth surface is no colour surface, and null is refused. Null is accepted for
    // the depth surface, though, as the next test's last case shows.
    EXPECT_FALSE(device->setRenderTarget(0, managedSurface.get())) << "not a render target";
    EXPECT_FALSE(device->setRenderTarget(0, ownDepth.get()));
    EXPECT_FALSE(device->setRenderTarget(1, targetSurface.get()));
    EXPECT_FALSE(device->setRenderTarget(0, nullptr));
    EXPECT_FALSE(device->setDepthStencilSurface(targetSurface.get()));

    // A target of its own: the viewport covers it; a clear and a draw land in
    // it, with rows top first, and the back buffer stays as it was.
    device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // Smaller than the texture target on purpose: the 20 x 10 read back below can then only come
    // from the change of target, not from a viewport left over.
    D3DVIEWPORT9 small{0, 0, 10, 10, 0.0f, 1.0f};
    ASSERT_TRUE(device->setViewport(small));
    ASSERT_TRUE(device->setRenderTarget(0, targetSurface.get()));
    ASSERT_TRUE(device->setDepthStencilSurface(ownDepth.get()));
    D3DVIEWPORT9 v;
    device->getViewport(v);
    EXPECT_EQ(v.Width, 20u);
    EXPECT_EQ(v.Height, 10u);
    EXPECT_EQ(device->renderTargetWidth(), 20);
    // Forty pixels would fit the back buffer's 80, so the refusal shows that the limit is the
    // target now set.
    EXPECT_FALSE(device->setViewport(D3DVIEWPORT9{0, 0, 40, 10, 0.0f, 1.0f})) << "past the render target";
    device->clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF0000FFu, 1.0f, 0);
    makeDrawables();
    // Red covers rows 0 to 2 over the blue clear. Index 0 is in row 0 and index 5 * 20 in row 5;
    // with rows stored bottom first, the red would sit in rows 7 to 9 and index 0 would be blue.
    fill(devicetest::box(0, 0, 20, 3), 0xFFFF0000u);
    Image image;
    ASSERT_TRUE(device->readRenderTarget(targetSurface.get(), image));
    EXPECT_TRUE(near(image.pixels[0], 0xFFFF0000u));
    EXPECT_TRUE(near(image.pixels[5 * 20], 0xFF0000FFu));
    // Right and bottom are exclusive, so this is columns 15 to 19 and rows 2 to 9. It cuts into
    // the red band's last row, which lets the checks below test its top edge against red and its
    // left edge against blue.
    const RECT corner{15, 2, 20, 10};
    device->clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    ASSERT_TRUE(device->readRenderTarget(targetSurface.get(), image));
    EXPECT_TRUE(near(image.pixels[7 * 20 + 17], 0xFF00FF00u)) << "a clear of part of the target";
    EXPECT_TRUE(near(image.pixels[2 * 20 + 15], 0xFF00FF00u)) << "its top left corner";
    EXPECT_TRUE(near(image.pixels[7 * 20 + 14], 0xFF0000FFu)) << "left of it";
    EXPECT_TRUE(near(image.pixels[1 * 20 + 17], 0xFFFF0000u)) << "above it";
    Held<Direct3DSurface> current;
    ASSERT_TRUE(device->getRenderTarget(0, current.put()));
    EXPECT_EQ(current.get(), targetSurface.get());

    ASSERT_TRUE(device->setRenderTarget(0, backBuffer.get()));
    ASSERT_TRUE(device->setDepthStencilSurface(depth.get()));
    // Still the black of the clear made before the target changed; the red drawn at (1, 1) went to
    // the texture alone.
    EXPECT_TRUE(near(pixel(1, 1), 0xFF000000u));

    // A reset makes the back buffer the target again.
    ASSERT_TRUE(device->setRenderTarget(0, targetSurface.get()));
    // Made while the texture is still the target and while the test holds references to it and to
    // the old back buffer; the reset must succeed all the same.
    ASSERT_TRUE(device->reset(devicetest::presentParams(80, 60)));
    Held<Direct3DSurface> afterReset;
    ASSERT_TRUE(device->getRenderTarget(0, afterReset.put()));
    EXPECT_EQ(afterReset->kind(), Direct3DSurface::Kind::BackBuffer);
}

TEST_F(DeviceFixture, TextureTargetsDepthTestWithTheDevicesDepthWhileTheAutomaticOneIsSet)
{
    // Two quads at the same depth with z LESS: where depth is tested the
    // first stays; without a depth buffer the second covers it.
    Held<Direct3DSurface> backBuffer, autoDepth, ownDepth;
    ASSERT_TRUE(device->getRenderTarget(0, backBuffer.put()));
    ASSERT_TRUE(device->getDepthStencilSurface(autoDepth.put()));
    ASSERT_TRUE(device->createDepthStencilSurface(20, 10, D3DFMT_D24S8, ownDepth.put()));
    makeDrawables();
    device->setRenderState(D3DRS_ZENABLE, 1);
    device->setRenderState(D3DRS_ZWRITEENABLE, 1);
    device->setRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // The back buffer's depth holds 0 everywhere: a texture target drawn
    // with the device's depth does not see it.
    device->clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 0.0f, 0);

    // One target size with one depth surface. The expected colour tells whether depth was tested:
    // red, drawn first, stays when it was, and green covers it when it was not. The depth pointer
    // is borrowed from the holders above, which outlive the table.
    struct Case {
        const char *what;
        std::uint32_t width, height;
        Direct3DSurface *depth;
        // Whether depth is cleared to 1 along with the colour. The case without it has to run
        // first, before another case has cleared the depth used for texture targets. Had that
        // depth been the back buffer's zeros, neither quad would pass LESS and the pixel would
        // stay blue.
        bool clearFirst;
        D3DCOLOR expected;
    } cases[] = {
        {"the device's depth for texture targets starts cleared", 16, 8, autoDepth.get(), false, 0xFFFF0000u},
        {"no larger than the back buffer, automatic depth set", 20, 10, autoDepth.get(), true, 0xFFFF0000u},
        {"as large as the back buffer", 80, 60, autoDepth.get(), true, 0xFFFF0000u},
        {"larger than the back buffer: no depth", 96, 60, autoDepth.get(), true, 0xFF00FF00u},
        {"a depth surface of its own", 20, 10, ownDepth.get(), true, 0xFFFF0000u},
        {"no depth surface", 20, 10, nullptr, true, 0xFF00FF00u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Held<Direct3DTexture> target;
        Held<Direct3DSurface> surface;
        ASSERT_TRUE(D3DXCreateTexture(device.get(), c.width, c.height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                      D3DPOOL_DEFAULT, target.put()));
        ASSERT_TRUE(target->GetSurfaceLevel(0, surface.put()));
        ASSERT_TRUE(device->setRenderTarget(0, surface.get()));
        ASSERT_TRUE(device->setDepthStencilSurface(c.depth));
        device->clear(c.clearFirst ? D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER : D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
        fill(devicetest::box(0, 0, 8, 4), 0xFFFF0000u);
        fill(devicetest::box(0, 0, 8, 4), 0xFF00FF00u);
        Image image;
        ASSERT_TRUE(device->readRenderTarget(surface.get(), image));
        // Column 4, row 2 lies inside the 8 x 4 quads, and column 12, row 6 outside them; both
        // still fit the smallest target, 16 x 8.
        EXPECT_TRUE(near(image.pixels[2 * c.width + 4], c.expected));
        EXPECT_TRUE(near(image.pixels[6 * c.width + 12], 0xFF0000FFu)) << "outside the quads";
    }
    // The back buffer keeps its own depth (0 everywhere: nothing passes).
    ASSERT_TRUE(device->setRenderTarget(0, backBuffer.get()));
    ASSERT_TRUE(device->setDepthStencilSurface(autoDepth.get()));
    // The cases cleared depth to 1 several times with this same depth surface set. Had one of
    // those clears reached the back buffer's own depth, this quad would pass and show red instead
    // of black.
    fill(devicetest::box(0, 0, 8, 4), 0xFFFF0000u);
    EXPECT_TRUE(near(pixel(4, 2), 0xFF000000u));
}

TEST_F(DeviceFixture, SurfacesCopyWithFormatsAreasAndColourKey)
{
    Held<Direct3DTexture> source, wide, small;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, source.put()));
    // Two rows of four. The green at (1, 0) is for the colour key, and the half-transparent red at
    // (0, 1) shows that alpha is copied as it is.
    const std::uint32_t pixels[8] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                                     0x80FF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u};
    std::memcpy(source->levelData().data(), pixels, sizeof pixels);
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, wide.put()));
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 2, 1, 1, 0, format::A4R4G4B4, D3DPOOL_MANAGED, small.put()));
    Held<Direct3DSurface> from, to, tiny;
    ASSERT_TRUE(source->GetSurfaceLevel(0, from.put()));
    ASSERT_TRUE(wide->GetSurfaceLevel(0, to.put()));
    ASSERT_TRUE(small->GetSurfaceLevel(0, tiny.put()));

    // Without scaling, into an area; what lies outside the source is
    // transparent black, and the colour key drops green.
    const RECT area{1, 1, 7, 4};
    // The destination with its palette and area comes first, then the source with the same; a null
    // area means the whole surface. The key is compared with alpha included, and a key of 0 turns
    // keying off.
    ASSERT_TRUE(D3DXLoadSurfaceFromSurface(to.get(), nullptr, &area, from.get(), nullptr, nullptr, D3DX_FILTER_NONE,
                                           0xFF00FF00u));
    EXPECT_EQ(texel(*wide.get(), 0, 0), 0u) << "outside the area: untouched";
    EXPECT_EQ(texel(*wide.get(), 1, 1), 0xFFFF0000u);
    EXPECT_EQ(texel(*wide.get(), 2, 1), 0u) << "the colour key";
    EXPECT_EQ(texel(*wide.get(), 1, 2), 0x80FF0000u);
    EXPECT_EQ(texel(*wide.get(), 5, 1), 0u) << "past the source's width";
    EXPECT_EQ(texel(*wide.get(), 1, 3), 0u) << "past the source's height";

    // A source without alpha is opaque whatever its fourth byte holds.
    Held<Direct3DTexture> opaque;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, opaque.put()));
    // The fourth bytes 0x00, 0x12 and 0x80 must all come out as 0xFF. The last entry is pixel (3,
    // 1), so 0x80123456 reads back as 0xFF123456.
    const std::uint32_t unlit[8] = {0x00FF0000u, 0x1200FF00u, 0, 0, 0, 0, 0, 0x80123456u};
    std::memcpy(opaque->levelData().data(), unlit, sizeof unlit);
    Held<Direct3DSurface> fromOpaque;
    ASSERT_TRUE(opaque->GetSurfaceLevel(0, fromOpaque.put()));
    ASSERT_TRUE(D3DXLoadSurfaceFromSurface(to.get(), nullptr, nullptr, fromOpaque.get(), nullptr, nullptr,
                                           D3DX_FILTER_NONE, 0));
    EXPECT_EQ(texel(*wide.get(), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(texel(*wide.get(), 1, 0), 0xFF00FF00u);
    EXPECT_EQ(texel(*wide.get(), 3, 1), 0xFF123456u);
    EXPECT_EQ(texel(*wide.get(), 4, 0), 0u) << "past the source's width";

    // Without scaling or key: whole rows, and transparent black past the
    // source where the destination held a picture.
    ASSERT_TRUE(D3DXLoadSurfaceFromSurface(to.get(), nullptr, nullptr, from.get(), nullptr, nullptr,
                                           D3DX_FILTER_POINT, 0));
    ASSERT_TRUE(D3DXLoadSurfaceFromSurface(to.get(), nullptr, &area, from.get(), nullptr, nullptr, D3DX_FILTER_NONE,
                                           0));
    EXPECT_EQ(texel(*wide.get(), 0, 0), 0xFFFF0000u) << "outside the area: untouched";
    EXPECT_EQ(texel(*wide.get(), 2, 1), 0xFF00FF00u);
    EXPECT_EQ(texel(*wide.get(), 4, 2), 0xFF000000u);
    EXPECT_EQ(texel(*wide.get(), 5, 1), 0u) << "past the source's width";
    EXPECT_EQ(texel(*wide.get(), 3, 3), 0u) << "past the source's height";

    // Onto itself, moved one pixel right: the picture as it was.
    const RECT shifted{1, 0, 8, 4};
    ASSERT_TRUE(D3DXLoadSurfaceFromSurface(to.get(), nullptr, &shifted, to.get(), nullptr, nullptr, D3DX_FILTER_NONE,
                                           0));
    EXPECT_EQ(texel(*wide.get(), 3, 1), 0xFF00FF00u);
    EXPECT_EQ(texel(*wide.get(), 4, 1), 0xFF0000FFu);
    EXPECT_EQ(texel(*wide.get(), 5, 1), 0xFFFFFFFFu);

    // Scaled to a smaller area of another format.
    const RECT right{2, 0, 4, 2};
    ASSERT_TRUE(D3DXLoadSurfaceFromSurface(tiny.get(), nullptr, nullptr, from.get(), nullptr, &right, D3DX_FILTER_POINT,
                                           0));
    float rgba[4];
    // Decoded as red, green, blue, alpha. Exact comparison works because the channels here are
    // either empty or full, which four bits hold without rounding. A pixel takes two bytes, hence
    // the offset of 2 for the second.
    ASSERT_TRUE(decodeAnyPixel(format::A4R4G4B4, small->levelData().data(), rgba));
    EXPECT_EQ((std::vector<float>(rgba, rgba + 4)), (std::vector<float>{0, 0, 1, 1})) << "blue, at (2, 0)";
    ASSERT_TRUE(decodeAnyPixel(format::A4R4G4B4, small->levelData().data() + 2, rgba));
    EXPECT_EQ((std::vector<float>(rgba, rgba + 4)), (std::vector<float>{1, 1, 1, 1})) << "white, at (3, 0)";

    // Column 9 is past the source's width of 4: a source area that reaches outside is refused, not
    // clipped, unlike a destination area larger than the source.
    const RECT outside{3, 0, 9, 2};
    EXPECT_FALSE(D3DXLoadSurfaceFromSurface(to.get(), nullptr, nullptr, from.get(), nullptr, &outside,
                                            D3DX_FILTER_NONE, 0));
    // Left equals right, so the area has no width although it has a height of 1.
    const RECT empty{1, 1, 1, 2};
    EXPECT_FALSE(D3DXLoadSurfaceFromSurface(to.get(), nullptr, &empty, from.get(), nullptr, nullptr,
                                            D3DX_FILTER_NONE, 0));
    Held<Direct3DTexture> target;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  target.put()));
    Held<Direct3DSurface> targetSurface;
    ASSERT_TRUE(target->GetSurfaceLevel(0, targetSurface.put()));
    EXPECT_FALSE(D3DXLoadSurfaceFromSurface(targetSurface.get(), nullptr, nullptr, from.get(), nullptr, nullptr,
                                            D3DX_FILTER_NONE, 0))
        << "a render target keeps no pixels to write";
    EXPECT_FALSE(device->getRenderTargetData(targetSurface.get(), to.get())) << "sizes differ";
}

TEST_F(DeviceFixture, StretchRectCopiesScalesAndConvertsBetweenTargets)
{
    Held<Direct3DTexture> small, large, half;
    Held<Direct3DSurface> smallSurface, largeSurface, halfSurface, backBuffer;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  small.put()));
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  large.put()));
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 2, 2, 1, D3DUSAGE_RENDERTARGET, format::A16B16G16R16F,
                                  D3DPOOL_DEFAULT, half.put()));
    ASSERT_TRUE(small->GetSurfaceLevel(0, smallSurface.put()));
    ASSERT_TRUE(large->GetSurfaceLevel(0, largeSurface.put()));
    ASSERT_TRUE(half->GetSurfaceLevel(0, halfSurface.put()));
    ASSERT_TRUE(device->getRenderTarget(0, backBuffer.put()));

    // The small picture: red left column, blue right column.
    ASSERT_TRUE(device->setRenderTarget(0, smallSurface.get()));
    const RECT left{0, 0, 1, 2};
    // The whole target is cleared to blue before the left column to red; the other way round the
    // blue would wipe out the red.
    device->clear(D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    device->clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    ASSERT_TRUE(device->setRenderTarget(0, backBuffer.get()));

    EXPECT_TRUE(device->stretchRect(smallSurface.get(), nullptr, largeSurface.get(), nullptr, D3DTEXF_POINT));
    Image image;
    ASSERT_TRUE(device->readRenderTarget(largeSurface.get(), image));
    EXPECT_EQ(image.pixels[1], 0xFFFF0000u) << "nearest: columns 0 and 1 from the left texel";
    // Column 2 of row 3: at a scale of two, columns 2 and 3 take the right texel, which is blue.
    EXPECT_EQ(image.pixels[2 + 4 * 3], 0xFF0000FFu);
    const RECT corner{3, 3, 4, 4};
    // A column of 1 x 2 shrinks to the single pixel at index 15. Its neighbour at index 14 must
    // keep the blue of the first copy.
    EXPECT_TRUE(device->stretchRect(smallSurface.get(), &left, largeSurface.get(), &corner, D3DTEXF_NONE));
    ASSERT_TRUE(device->readRenderTarget(largeSurface.get(), image));
    EXPECT_EQ(image.pixels[15], 0xFFFF0000u) << "an area onto an area";
    EXPECT_EQ(image.pixels[14], 0xFF0000FFu);

    // Onto the back buffer and into half floats; the target set stays set.
    EXPECT_TRUE(device->stretchRect(smallSurface.get(), nullptr, backBuffer.get(), &corner, D3DTEXF_LINEAR));
    D3DCOLOR c = 0;
    ASSERT_TRUE(device->readBackBufferPixel(3, 3, c));
    EXPECT_TRUE(near(c, 0xFF800080u)) << std::hex << c << ": the two columns blended";
    EXPECT_TRUE(device->stretchRect(largeSurface.get(), nullptr, halfSurface.get(), nullptr, D3DTEXF_POINT));
    std::vector<float> rgba;
    ASSERT_TRUE(device->readRenderTarget(halfSurface.get(), rgba));
    ASSERT_EQ(rgba.size(), 16u);
    EXPECT_EQ(rgba[0], 1.0f);
    EXPECT_EQ(rgba[2], 0.0f);
    Held<Direct3DSurface> still;
    ASSERT_TRUE(device->getRenderTarget(0, still.put()));
    EXPECT_EQ(still.get(), backBuffer.get());

    EXPECT_FALSE(device->stretchRect(smallSurface.get(), nullptr, smallSurface.get(), nullptr, D3DTEXF_NONE))
        << "a surface onto itself";
    const RECT outside{1, 1, 3, 3};
    EXPECT_FALSE(device->stretchRect(smallSurface.get(), &outside, largeSurface.get(), nullptr, D3DTEXF_NONE));
    // A filter argument the device does not take fails the call, although both surfaces are valid.
    EXPECT_FALSE(device->stretchRect(smallSurface.get(), nullptr, largeSurface.get(), nullptr, 7));
}

// Sets states that would visibly spoil the copy if it obeyed them, then draws the same sprite
// before and after it. The copy's pixels show whether it followed the states, and the second
// sprite shows whether they survived it.
TEST_F(DeviceFixture, StretchRectNeitherFollowsNorDisturbsTheDrawingStates)
{
    Held<Direct3DTexture> small, large;
    Held<Direct3DSurface> smallSurface, largeSurface, backBuffer;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  small.put()));
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  large.put()));
    ASSERT_TRUE(small->GetSurfaceLevel(0, smallSurface.put()));
    ASSERT_TRUE(large->GetSurfaceLevel(0, largeSurface.put()));
    ASSERT_TRUE(device->getRenderTarget(0, backBuffer.put()));
    ASSERT_TRUE(device->setRenderTarget(0, smallSurface.get()));
    device->clear(D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    ASSERT_TRUE(device->setRenderTarget(0, largeSurface.get()));
    device->clear(D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    ASSERT_TRUE(device->setRenderTarget(0, backBuffer.get()));
    device->clear(D3DCLEAR_TARGET, 0xFF404040u, 1.0f, 0);

    // A dim sprite drawn with the device's states: adding, red only, inside
    // the top-left pixel; once before the copy and once after it.
    device->setRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->setRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->setRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->setRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->setRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->setRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED);
    device->setRenderState(D3DRS_SCISSORTESTENABLE, 1);
    device->setScissorRect(RECT{0, 0, 1, 1});
    const std::uint32_t white[] = {0xFFFFFFFFu};
    auto texture = device->createTexture(1, 1, white);
    auto batch = D3DXSpriteBatch::create(*device);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(batch, nullptr);
    // The flags keep the batch from saving or changing render states, so the sprite is drawn with
    // exactly those set above. The white texel leaves the tint 0x20 as the amount added. An ASSERT
    // here leaves only the lambda, not the test.
    auto drawSprite = [&] {
        device->beginScene();
        ASSERT_TRUE(batch->begin(D3DXSPRITE_DONOTSAVESTATE | D3DXSPRITE_DONOTMODIFY_RENDERSTATE));
        EXPECT_TRUE(batch->draw(*texture, nullptr, {{0, 4, 0, 4}, {0, 0, 4, 4}}, 0xFF202020u));
        ASSERT_TRUE(batch->end());
        device->endScene();
    };
    drawSprite();
    EXPECT_TRUE(device->stretchRect(smallSurface.get(), nullptr, largeSurface.get(), nullptr, D3DTEXF_POINT));
    Image image;
    ASSERT_TRUE(device->readRenderTarget(largeSurface.get(), image));
    // The large target was green. Adding would have kept the green, and the red-only write mask
    // would have kept the blue out, so plain blue means neither applied.
    EXPECT_EQ(image.pixels[0], 0xFF0000FFu) << "every channel, not added";
    EXPECT_EQ(image.pixels[15], 0xFF0000FFu) << "outside the scissor too";
    drawSprite();
    // Red is 0x40 + 0x20 + 0x20 = 0x80, with green and blue held at 0x40 by the write mask. If the
    // copy had switched blending off, the second sprite would leave red at 0x20; had it dropped
    // the scissor, (2, 2) would have gained red as well.
    EXPECT_EQ(pixel(0, 0), 0xFF804040u) << "added twice";
    EXPECT_EQ(pixel(2, 2), 0xFF404040u) << "outside the scissor";
}

TEST_F(DeviceFixture, HalfFloatTargetsReadAsFloatsAndCreationsFailWhenAsked)
{
    Held<Direct3DTexture> half;
    Held<Direct3DSurface> surface;
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 2, 2, 1, D3DUSAGE_RENDERTARGET, format::A16B16G16R16F,
                                  D3DPOOL_DEFAULT, half.put()));
    ASSERT_TRUE(half->GetSurfaceLevel(0, surface.put()));
    Held<Direct3DSurface> backBuffer;
    ASSERT_TRUE(device->getRenderTarget(0, backBuffer.put()));
    ASSERT_TRUE(device->setRenderTarget(0, surface.get()));
    device->clear(D3DCLEAR_TARGET, 0xFF4080C0u, 1.0f, 0);
    device->setRenderTarget(0, backBuffer.get());
    std::vector<float> rgba;
    ASSERT_TRUE(device->readRenderTarget(surface.get(), rgba));
    ASSERT_EQ(rgba.size(), 16u);
    // Four floats a pixel, so the last of the four pixels starts at 12. Half floats are spaced by
    // less than 0.0005 at these values, well within the tolerance.
    EXPECT_NEAR(rgba[12], 0x40 / 255.0f, 1e-3f) << "red of the last pixel, in the target's precision";
    EXPECT_NEAR(rgba[14], 0xC0 / 255.0f, 1e-3f);
    EXPECT_EQ(rgba[15], 1.0f);

    // The count covers managed textures and render targets alike: the first two creations below
    // use it up, one of each kind, and the third succeeds.
    device->simulateFailingTextureCreations(2);
    Held<Direct3DTexture> a, b, c;
    EXPECT_FALSE(D3DXCreateTexture(device.get(), 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, a.put()));
    EXPECT_FALSE(D3DXCreateTexture(device.get(), 2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                   b.put()));
    EXPECT_TRUE(D3DXCreateTexture(device.get(), 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, c.put()))
        << "only the next two";
}
