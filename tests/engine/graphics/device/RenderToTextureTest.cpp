/*
 * Tests an off-screen render target through its life: empty before recreate, drawn into during
 * render, lost and restored with the device, and kept tidy when a scene cannot begin. Each test
 * builds the target on the fixture's device, connects a listener to its signals and only then
 * calls recreate, so that the first created signal is counted too. Drawing into the target happens
 * inside the render signal, between the target's begin and end. Afterwards the tests compare
 * counters, pixels or the device's event trace.
 */
#include "engine/graphics/GraphicsFixture.h"

#include "engine/graphics/device/MeshRegistry.h"
#include "engine/graphics/device/RenderToTexture.h"
#include "platform/gl/Direct3DSurface.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using graphicstest::nearColor;
using graphicstest::OffscreenDevice;
using Vel3D::RenderToTexture;

namespace {

// Counts what a target and its texture announce.
struct Heard : sigslot::has_slots<> {
    int created = 0, rendered = 0, textureLost = 0, textureRestored = 0;
    // One entry for each render signal, null when no depth buffer was bound. The entries hold no
    // reference, so they may be looked into only while the target still keeps its surface.
    std::vector<platform::Direct3DSurface *> depthWhileRendering;
    platform::Direct3DDevice *device = nullptr;
    // Optional drawing for the render signal; left empty, the signal is only counted.
    std::function<void()> draw;

    // Connects to the texture object as well, which the target has even before recreate gives it a
    // Direct3D texture. Declare a Heard after its target: it is then destroyed first and takes its
    // connections with it.
    explicit Heard(RenderToTexture &target, platform::Direct3DDevice *d) : device(d)
    {
        target.created.connect(this, &Heard::onCreated);
        target.renderSignal.connect(this, &Heard::onRender);
        target.getTexture().deviceLost.connect(this, &Heard::onTextureLost);
        target.getTexture().deviceRestored.connect(this, &Heard::onTextureRestored);
    }
    void onCreated(RenderToTexture &) { ++created; }
    void onRender(RenderToTexture &)
    {
        ++rendered;
        platform::Direct3DSurface *depth = nullptr;
        // Hands out a reference of its own, so the surface found must be released again below, or
        // it would outlive a device reset.
        device->getDepthStencilSurface(&depth);
        depthWhileRendering.push_back(depth);
        if (depth)
            depth->Release();
        if (draw)
            draw();
    }
    void onTextureLost(Vel3D::BaseTexture *) { ++textureLost; }
    void onTextureRestored(Vel3D::BaseTexture *) { ++textureRestored; }
};

platform::D3DXSpriteBatch::Corners box(float left, float top, float right, float bottom)
{
    // Corner order is top left, top right, bottom left, bottom right: box(0, 0, 16, 8) gives x {0,
    // 16, 0, 16} and y {0, 0, 8, 8}.
    return {{left, right, left, right}, {top, top, bottom, bottom}};
}

} // namespace

TEST_F(OffscreenDevice, RenderTargetTakesItsAreaFormatAndDepth)
{
    platform::Direct3DDevice *d = device->getDevice();
    RenderToTexture target(platform::RECT{0, 0, 256, 128}, 0, 0, true);
    Heard heard(target, d);
    EXPECT_FALSE(target.isReady()) << "nothing is made before recreate";
    EXPECT_FALSE(target.begin());
    EXPECT_FALSE(target.end());
    // Without a surface render must return before it signals, so the count stays at 0.
    target.render();
    EXPECT_EQ(heard.rendered, 0);

    target.recreate();
    ASSERT_TRUE(target.isReady());
    EXPECT_EQ(heard.created, 1);
    platform::Direct3DTexture *texture = target.getTexture().getD3DTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 256u);
    EXPECT_EQ(texture->height(), 128u);
    EXPECT_EQ(texture->usage(), platform::D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(texture->pool(), platform::D3DPOOL_DEFAULT);
    EXPECT_EQ(texture->format(), params->desiredMode.Format) << "format 0 takes the display's";
    EXPECT_EQ(texture->format(), platform::D3DFMT_X8R8G8B8);
    EXPECT_EQ(target.getTexture().getName(), L"RT_RENDER");
    EXPECT_FALSE(target.getTexture().canSuspend()) << "a default-pool render target never suspends";
    const platform::D3DVIEWPORT9 &v = target.getViewport();
    EXPECT_EQ((std::vector<platform::DWORD>{v.X, v.Y, v.Width, v.Height}), (std::vector<platform::DWORD>{0, 0, 256, 128}));
    platform::D3DXRTS_DESC desc;
    ASSERT_TRUE(target.getRenderToSurface()->GetDesc(&desc));
    EXPECT_TRUE(desc.DepthStencil);
    EXPECT_EQ(desc.DepthStencilFormat, platform::D3DFMT_D24S8) << "depth format 0 means D24S8";

    target.render();
    ASSERT_EQ(heard.rendered, 1);
    ASSERT_NE(heard.depthWhileRendering[0], nullptr) << "renders with a depth buffer of its own";
    EXPECT_EQ(heard.depthWhileRendering[0]->kind(), platform::Direct3DSurface::Kind::DepthStencil);
    platform::D3DVIEWPORT9 after;
    d->getViewport(after);
    EXPECT_EQ(after.Width, 64u) << "the back buffer's viewport is back";

    // The last argument alone decides about the depth buffer: D24X8 is passed here with false, and
    // the description must still come back without one.
    RenderToTexture flat(platform::RECT{0, 0, 16, 8}, platform::D3DFMT_A8R8G8B8, platform::D3DFMT_D24X8, false);
    Heard flatHeard(flat, d);
    flat.recreate();
    ASSERT_TRUE(flat.isReady());
    ASSERT_TRUE(flat.getRenderToSurface()->GetDesc(&desc));
    EXPECT_FALSE(desc.DepthStencil);
    EXPECT_EQ(desc.DepthStencilFormat, 0u) << "no depth buffer whatever the depth format";
    flat.render();
    ASSERT_EQ(flatHeard.depthWhileRendering.size(), 1u);
    EXPECT_EQ(flatHeard.depthWhileRendering[0], nullptr);
    EXPECT_EQ(flat.getTexture().getD3DTexture()->format(), platform::D3DFMT_A8R8G8B8);

    EXPECT_EQ(device->getMeshRegistry()->findAnimatedMesh(L"x"), nullptr);
}

TEST_F(OffscreenDevice, GreenRenderedIntoTheTargetIsDrawnAndCopiedGreen)
{
    platform::Direct3DDevice *d = device->getDevice();
    // One white texel leaves the colour passed to draw unchanged, so the expected pixels are
    // exactly the colours named in the calls.
    const std::uint32_t white = 0xFFFFFFFFu;
    std::unique_ptr<platform::DeviceTexture> whiteTexture = d->createTexture(1, 1, &white);
    std::unique_ptr<platform::D3DXSpriteBatch> sprite = platform::D3DXSpriteBatch::create(*d);
    ASSERT_TRUE(whiteTexture && sprite);
    RenderToTexture target(platform::RECT{0, 0, 32, 16}, platform::D3DFMT_A8R8G8B8, 0, true);
    Heard heard(target, d);
    // Runs inside target.render(), so clear and sprite go to the 32 x 16 target: blue everywhere,
    // then green over x 0 to 16 and y 0 to 8.
    heard.draw = [&] {
        d->clear(platform::D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
        sprite->begin(0);
        sprite->draw(*whiteTexture, nullptr, box(0, 0, 16, 8), 0xFF00FF00u);
        sprite->end();
    };
    target.recreate();
    ASSERT_TRUE(target.isReady());
    // Black beforehand, so that green or blue landing in the back buffer by mistake would show at
    // (8, 8).
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    target.render();
    ASSERT_EQ(heard.rendered, 1);
    EXPECT_TRUE(nearColor(pixel(8, 8), 0xFF000000u)) << "the back buffer is not drawn into";

    // The top-left quarter green, the rest blue, top row first.
    platform::Image image;
    ASSERT_TRUE(d->readRenderTarget(*target.getSurface(), image));
    ASSERT_EQ(image.width, 32);
    // Pixels are stored row by row, 32 to a row: index 0 is top left, 31 top right, and 15 * 32 =
    // 480 the start of the bottom row.
    EXPECT_TRUE(nearColor(image.pixels[0], 0xFF00FF00u));
    EXPECT_TRUE(nearColor(image.pixels[31], 0xFF0000FFu));
    EXPECT_TRUE(nearColor(image.pixels[15 * 32], 0xFF0000FFu));

    sprite->begin(0);
    // Drawn at its own size, moved by (10, 10). Back buffer pixel (15, 12) therefore shows target
    // pixel (5, 2), which is green, (15, 24) shows (5, 14) and (40, 12) shows (30, 2), both blue;
    // (5, 5) lies outside the box.
    sprite->draw(*target.getTexture().getD3DTexture(), nullptr, box(10, 10, 42, 26), 0xFFFFFFFFu);
    sprite->end();
    EXPECT_TRUE(nearColor(pixel(15, 12), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(15, 24), 0xFF0000FFu)) << "the bottom stays at the bottom";
    EXPECT_TRUE(nearColor(pixel(40, 12), 0xFF0000FFu));
    EXPECT_TRUE(nearColor(pixel(5, 5), 0xFF000000u));

    // The render target read into system memory, then copied into a managed
    // texture (how the bitmap fonts keep their glyphs).
    platform::Direct3DTexture *memory = nullptr, *managed = nullptr;
    ASSERT_TRUE(platform::D3DXCreateTexture(d, 32, 16, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_SYSTEMMEM,
                                            &memory));
    ASSERT_TRUE(platform::D3DXCreateTexture(d, 32, 16, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED,
                                            &managed));
    platform::Direct3DSurface *memorySurface = nullptr, *managedSurface = nullptr;
    ASSERT_TRUE(memory->GetSurfaceLevel(0, &memorySurface));
    ASSERT_TRUE(managed->GetSurfaceLevel(0, &managedSurface));
    ASSERT_TRUE(d->getRenderTargetData(*target.getSurface(), memorySurface));
    std::uint32_t first = 0;
    // The first four bytes are the top left texel, which checks that the copy keeps the top row
    // first.
    std::memcpy(&first, memory->levelData().data(), 4);
    EXPECT_TRUE(nearColor(first, 0xFF00FF00u));
    EXPECT_FALSE(d->getRenderTargetData(*target.getSurface(), managedSurface)) << "only into system memory";
    // Source and destination have the same size, so no filter is needed and the texels are copied
    // one to one.
    ASSERT_TRUE(platform::D3DXLoadSurfaceFromSurface(managedSurface, nullptr, nullptr, memorySurface, nullptr, nullptr,
                                                     platform::D3DX_FILTER_NONE, 0));
    sprite->begin(0);
    // Moved down by 30 only: (4, 32) shows texel (4, 2), green; (4, 44) shows (4, 14) and (28, 32)
    // shows (28, 2), both blue.
    sprite->draw(*managed, nullptr, box(0, 30, 32, 46), 0xFFFFFFFFu);
    sprite->end();
    EXPECT_TRUE(nearColor(pixel(4, 32), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(4, 44), 0xFF0000FFu));
    EXPECT_TRUE(nearColor(pixel(28, 32), 0xFF0000FFu));
    // The surfaces taken by GetSurfaceLevel and the textures created above each carry a reference
    // that this test has to give back.
    memorySurface->Release();
    managedSurface->Release();
    memory->Release();
    managed->Release();
}

TEST_F(OffscreenDevice, RenderTargetComesBackAfterLostAndReset)
{
    platform::Direct3DDevice *d = device->getDevice();
    RenderToTexture target(platform::RECT{0, 0, 256, 128}, 0, 0, true);
    Heard heard(target, d);
    target.recreate();
    ASSERT_TRUE(target.isReady());

    // Raises the signal by hand, without touching the device itself, to see the state between loss
    // and reset.
    device->deviceLost();
    EXPECT_FALSE(target.isReady());
    EXPECT_FALSE(target.begin());
    EXPECT_EQ(target.getTexture().getD3DTexture(), nullptr) << "the texture went with the device";
    device->deviceReset();
    EXPECT_TRUE(target.isReady());
    // One signal from recreate and one from the reset: the target rebuilds itself, and nobody
    // calls recreate again.
    EXPECT_EQ(heard.created, 2);

    // A real reset goes through loss and return in one call, so exactly one more created signal is
    // expected, the third.
    ASSERT_NE(device->resetDevice(device->getPresentParams()), nullptr) << "a whole reset of the device";
    EXPECT_TRUE(target.isReady());
    EXPECT_EQ(heard.created, 3);
    ASSERT_NE(target.getTexture().getD3DTexture(), nullptr);
    EXPECT_EQ(target.getTexture().getD3DTexture()->width(), 256u);
    EXPECT_EQ(heard.textureLost, 0) << "the texture's own device slots did not run";
    EXPECT_EQ(heard.textureRestored, 0);
    target.render();
    EXPECT_EQ(heard.rendered, 1);
}

TEST_F(OffscreenDevice, FailingSceneKeepsTheEventsBalanced)
{
    platform::Direct3DDevice *d = device->getDevice();
    RenderToTexture target(platform::RECT{0, 0, 32, 32}, 0, 0, true);
    Heard heard(target, d);
    target.recreate();
    ASSERT_TRUE(target.isReady());
    // Switched on only after recreate, because the first entry of the trace is expected below to
    // be the event opened by render.
    d->setTraceEnabled(true);

    // Lets only the next scene fail. The render below uses it up, so it has to be set again before
    // the begin further down.
    d->simulateFailingBeginScenes(1);
    target.render();
    EXPECT_EQ(heard.rendered, 0);
    // A scene that never began must not be ended.
    EXPECT_EQ(target.getRenderToSurface()->endScenes(), 0u);
    EXPECT_EQ(d->eventDepth(), 0);
    std::vector<platform::TraceKind> events;
    // Only the event marks are kept, since other calls may be traced between them; what counts is
    // one opening followed by one closing.
    for (const platform::TraceEntry &e : d->trace())
        if (e.kind == platform::TraceKind::BeginEvent || e.kind == platform::TraceKind::EndEvent)
            events.push_back(e.kind);
    EXPECT_EQ(events, (std::vector<platform::TraceKind>{platform::TraceKind::BeginEvent, platform::TraceKind::EndEvent}));
    ASSERT_FALSE(d->trace().empty());
    EXPECT_EQ(d->trace().front().name, L"RenderToTexture");

    d->simulateFailingBeginScenes(1);
    EXPECT_FALSE(target.begin());
    EXPECT_EQ(d->eventDepth(), 0) << "a begin whose scene failed closes its event";
    // An event opened by someone else. If end closed one without having begun a scene, the depth
    // would fall from 1 to 0 here.
    d->beginEvent(0, L"outer");
    EXPECT_FALSE(target.end()) << "nothing to end";
    EXPECT_EQ(d->eventDepth(), 1) << "and leaves the events of others alone";
    d->endEvent();

    // The simulated failure is used up, so this pair succeeds: depth 0, 1, 0, and the first scene
    // really ended.
    EXPECT_TRUE(target.begin());
    EXPECT_EQ(d->eventDepth(), 1);
    EXPECT_TRUE(target.end());
    EXPECT_EQ(d->eventDepth(), 0);
    EXPECT_EQ(target.getRenderToSurface()->endScenes(), 1u);
}
