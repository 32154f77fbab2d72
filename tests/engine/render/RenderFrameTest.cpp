// Frames of the render manager on the off-screen device: the demo scene
// through the shipped demo configurations, the post-effect stage alone on
// the caller's picture, the events of a frame, overlay passes, the HDR
// switch, device loss and the manager's own depth-stencil surface.
#include "DemoProbe.h"
#include "DemoScene.h"
#include "SceneFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureCube.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/render/PostEffect.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPass.h"
#include "platform/base/TickSource.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;
using platform::D3DCOLOR;
using rendertest::at;
using testsupport::nearColor;
namespace demo = sceneview::demo;

namespace {

// Renders frames of a RenderManager into an off-screen target and judges them by pixels, by the
// device's event trace and by the surfaces left set. make() builds the manager from a
// configuration and gives it the demo scene, and frame() renders once and returns the picture. The
// scene is kept across make() calls within a test, so pictures of two managers can be compared
// exactly. Console HDR mode and tick source are global and are put back in TearDown.
class Frames : public rendertest::SceneDevice {
protected:
    static constexpr int kWidth = 128, kHeight = 96;

    void SetUp() override
    {
        // The base class sets up the device first; the target made below already needs it.
        SceneDevice::SetUp();
        loadEffectList();
        target = std::make_unique<rendertest::Target>(d(), kWidth, kHeight);
    }
    void TearDown() override
    {
        // The manager was given a raw pointer to the scene's graph, so it goes before the scene,
        // and both go with the target before the base class takes down the device.
        manager.reset();
        scene.reset();
        target.reset();
        HDRRenderer::setConsoleMode(0);
        // The clock test installs a clock that is a local of its body; passing null keeps later
        // code from reading it.
        platform::setTickSource(nullptr);
        SceneDevice::TearDown();
    }
    // A manager of the size reading the configuration (a file of the game
    // data, or text when it starts with '<').
    RenderManager &make(const std::wstring &config, int width = kWidth, int height = kHeight)
    {
        manager = std::make_unique<RenderManager>(width, height);
        XMLNode root;
        if (config[0] == L'<')
            EXPECT_TRUE(parseXMLNode(root, config, XML_SOURCE_TEXT));
        else
            EXPECT_TRUE(parseXMLNode(root, config));
        manager->load(root);
        // Only the first call makes a scene. Later managers get the same one, with a camera
        // position the test may have changed.
        if (!scene)
            scene = std::make_unique<sceneview::DemoScene>();
        manager->setSceneGraph(&scene->graph());
        return *manager;
    }
    // One frame onto a target of the picture's size (the back buffer's
    // target is set again after it); the picture read back.
    platform::Image frame(platform::Direct3DTexture *source = nullptr)
    {
        // getRenderTarget adds a reference to the surface it hands out, which the Release below
        // balances once the surface is set again.
        platform::Direct3DSurface *saved = nullptr;
        d().getRenderTarget(0, &saved);
        d().setRenderTarget(0, target->surface());
        // With source left null the manager has no caller's texture to start from; only the test
        // of the post-effects alone passes one, and it does so without this helper.
        manager->render(scene->camera(), source);
        platform::Image image = target->read();
        d().setRenderTarget(0, saved);
        saved->Release();
        return image;
    }

    std::unique_ptr<sceneview::DemoScene> scene;
    std::unique_ptr<RenderManager> manager;
    std::unique_ptr<rendertest::Target> target;
};

std::pair<int, int> cubeFront(Camera &camera, int width, int height)
{
    // Half a unit towards -z from the cube's centre lies the middle of the face whose normal is
    // (0, 0, -1), the normal the tests use for the expected lighting.
    return rendertest::pixelOf(camera, demo::kCubeCentre + D3DXVECTOR3(0, 0, -0.5f), width, height);
}

} // namespace

TEST_F(Frames, ForwardConfigurationDrawsTheSceneOverItsClearColour)
{
    // The log has to exist before make(), since the warnings of interest arise while the
    // configuration loads. The message's texts().front() is evaluated only when the check fails,
    // so an empty log is no problem.
    DataWarningLog warnings;
    make(L"data\\Render\\Demo\\forward.rp");
    EXPECT_TRUE(warnings.empty()) << warnings.texts().front();
    const platform::Image image = frame();
    rendertest::savePicture(image, "frame_forward.png");
    // The alpha bits are forced to ff because only the colour matters here; the two upper corners
    // show nothing but the clear colour.
    EXPECT_TRUE(nearColor(at(image, 0, 0) | 0xff000000u, sceneview::kSkyColour, 2)) << std::hex << at(image, 0, 0);
    EXPECT_TRUE(nearColor(at(image, kWidth - 1, 0) | 0xff000000u, sceneview::kSkyColour, 2));
    const auto [cx, cy] = cubeFront(scene->camera(), kWidth, kHeight);
    EXPECT_TRUE(rendertest::nearRgb(at(image, cx, cy), rendertest::lit(demo::kCubeColour, D3DXVECTOR3(0, 0, -1))))
        << "the cube's lit red at " << cx << "," << cy;
}

// The probe is a mirror: each of its pixels shows what the cube, drawn from
// the probe's centre, holds along the view ray reflected about the sphere's
// normal there (within a few texels either way: the shader reads the cube
// filtered, and the sphere's normals are those of its facets' corners).
TEST_F(Frames, CubeConfigurationMirrorsTheSurroundingsOnTheProbe)
{
    // The cube is added before the configuration that draws it loads; without it the rest of the
    // test has nothing to compare with.
    ASSERT_TRUE(sceneview::addDemoCube());
    DataWarningLog warnings;
    make(L"data\\Render\\Demo\\cube.rp");
    EXPECT_TRUE(warnings.empty()) << warnings.texts().front();
    LookAtCamera &camera = scene->camera();
    camera.setEyePosition(demo::kProbeCentre + D3DXVECTOR3(0, 0.3f, -3.0f));
    camera.setLookAt(demo::kProbeCentre);
    // The matrices must follow the new eye and target, because pixelOf and the inverse
    // view-projection below are computed from them.
    camera.updateMatrices();
    const platform::Image image = frame();
    rendertest::savePicture(image, "frame_cube_probe.png");
    Vel3D::TextureCube *cube = D3DInterface::getInstance().getTextureManager()->getCubeTexture(L"DemoCube");
    ASSERT_NE(cube, nullptr);
    // Reads the cube map along a direction. Its length does not matter to a cube lookup, so the
    // nudged directions below need no normalising.
    const auto texel = [&](const D3DXVECTOR3 &direction) {
        const float coordinates[3] = {direction.x, direction.y, direction.z};
        platform::D3DCOLOR argb = 0;
        EXPECT_TRUE(platform::probeTexture(d(), *cube->getD3DCubeTexture(), coordinates, argb));
        return argb;
    };
    const D3DXVECTOR3 eye = camera.getEyePosition();
    const auto [cx, cy] = rendertest::pixelOf(camera, demo::kProbeCentre, kWidth, kHeight);
    // Offsets are in pixels from the probe's centre, with y growing downwards, so -12 is the upper
    // part. The order counts: expected[1] and expected[2] are looked up by position at the end.
    const struct {
        const char *where;
        int dx, dy;
    } points[] = {{"centre", 0, 0}, {"upper part (the sky)", 0, -12}, {"lower part (the ground)", 0, 12},
                  {"left", -12, 2}, {"right", 12, 2}};
    std::vector<platform::D3DCOLOR> expected;
    for (const auto &p : points) {
        const int x = cx + p.dx, y = cy + p.dy;
        // The view ray through the pixel's centre, met with the sphere.
        const D3DXVECTOR3 ndc(2.0f * (static_cast<float>(x) + 0.5f) / kWidth - 1.0f,
                              1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / kHeight, 0.5f);
        D3DXVECTOR3 onRay, ray, offset;
        D3DXVec3TransformCoord(&onRay, &ndc, &camera.getViewProjectionInverse());
        const D3DXVECTOR3 along = onRay - eye;
        D3DXVec3Normalize(&ray, &along);
        offset = eye - demo::kProbeCentre;
        // The ray has length one, so the distance t to the sphere solves t² + 2bt + c = 0, and b²
        // - c decides whether it hits. With the eye 3 in front of a sphere of radius 1: b = -3, c
        // = 8, b² - c = 1.
        const float b = D3DXVec3Dot(&offset, &ray);
        const float c = D3DXVec3Dot(&offset, &offset) - demo::kProbeRadius * demo::kProbeRadius;
        // An ASSERT, since a negative value would go into the square root next and make the
        // comparison meaningless.
        ASSERT_GT(b * b - c, 0.0f) << p.where << ": the ray meets the probe";
        // The smaller root is the side facing the eye; in the example above t = 3 - 1 = 2.
        const D3DXVECTOR3 hit = eye + ray * (-b - std::sqrt(b * b - c));
        D3DXVECTOR3 normal;
        const D3DXVECTOR3 outwards = hit - demo::kProbeCentre;
        D3DXVec3Normalize(&normal, &outwards);
        // Mirrors the ray about the normal. Head on, with ray (0, 0, 1) and normal (0, 0, -1), the
        // dot product is -1 and the result (0, 0, -1) points back at the eye.
        const D3DXVECTOR3 seen = ray - normal * (2.0f * D3DXVec3Dot(&ray, &normal));
        bool matched = false;
        // The exact direction is tried first, then a shift of 0.03 either way along each axis,
        // seven in all; after a match the remaining ones are not read.
        const float nudge = 0.03f;
        for (const D3DXVECTOR3 &n : {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(nudge, 0, 0), D3DXVECTOR3(-nudge, 0, 0),
                                     D3DXVECTOR3(0, nudge, 0), D3DXVECTOR3(0, -nudge, 0), D3DXVECTOR3(0, 0, nudge),
                                     D3DXVECTOR3(0, 0, -nudge)})
            matched = matched || rendertest::nearRgb(at(image, x, y), texel(seen + n));
        // The colour of the exact direction is kept, not the one that matched, for the checks on
        // sky and ground after the loop.
        expected.push_back(texel(seen));
        EXPECT_TRUE(matched) << p.where << ": " << std::hex << at(image, x, y) << " where the cube holds "
                             << texel(seen);
    }
    EXPECT_TRUE(nearColor(expected[1], sceneview::kSkyColour)) << "above the probe the sky";
    EXPECT_GT((expected[2] >> 8) & 0xff, 60u) << "below it the green ground";
    EXPECT_LT((expected[2] >> 16) & 0xff, 120u) << "below it the green ground";
}

TEST_F(Frames, PostEffectsAloneWorkOnTheCallersPicture)
{
    // With forward rendering off no scene is drawn, so the pixels can come only from the filled
    // picture and the one active effect.
    make(L"<R><FORWARD_RENDERING ENABLE=\"0\"/><POSTEFFECT NAME=\"PostInvert\" EFFECT=\"PostInvert\"/>"
         L"<ACTIVE_POSTEFFECTS>\"|PostInvert|\"</ACTIVE_POSTEFFECTS></R>",
         64, 64);
    rendertest::Target picture(d(), 64, 64);
    picture.fill(0xff204080u);
    // The left half gets a second colour, so the inversion is checked on two values and a result
    // of one flat colour would fail.
    const platform::RECT half{0, 0, 32, 64};
    picture.fill(0xffc0a010u, &half);
    platform::Direct3DSurface *saved = nullptr;
    d().getRenderTarget(0, &saved);
    d().setTraceEnabled(true);
    d().clearTrace();
    d().setRenderTarget(0, picture.surface());
    // The same picture is both the render target and the source texture; this is the case in which
    // no final copy is needed.
    manager->render(scene->camera(), picture.texture());
    d().setRenderTarget(0, saved);
    saved->Release();
    const platform::Image image = picture.read();
    // Each channel becomes 255 minus itself while alpha stays ff: c0a010 on the left turns into
    // 3f5fef, and 204080 on the right into dfbf7f.
    EXPECT_TRUE(nearColor(at(image, 10, 10), 0xff3f5fefu, 2)) << std::hex << at(image, 10, 10);
    EXPECT_TRUE(nearColor(at(image, 50, 10), 0xffdfbf7fu, 2)) << std::hex << at(image, 50, 10);
    for (const platform::TraceEntry &entry : d().trace())
        EXPECT_NE(entry.name, L"STRETCHING_TO_ORG_RENDERTARGET") << "the result lies on the caller's target already";
    d().setTraceEnabled(false);
}

TEST_F(Frames, TargetsMadeAtTheFirstFrameDrawTheSamePicture)
{
    // The post configuration draws through the forward target and both
    // post-effect targets. Held for the first frame, none exist before it
    // (not after a device reset either), and that frame equals one of a
    // manager that made them with the device.
    make(L"data\\Render\\Demo\\post.rp");
    // The reference picture, from a manager that made its targets with the device.
    const platform::Image atOnce = frame();
    make(L"data\\Render\\Demo\\post.rp");
    // Called after load(), when the targets already exist, so the call has to release them as well
    // as hold back new ones.
    manager->setTargetsOnFirstFrame(true);
    auto made = [&] {
        return std::make_pair(manager->getForwardRenderer().isTargetCreated(),
                              manager->getPostEffectRenderer().areTargetsCreated());
    };
    EXPECT_EQ(made(), std::make_pair(false, false)) << "held: those made with the device are let go";
    // The device is reset with its present parameters unchanged, so a difference afterwards comes
    // from the reset alone.
    ASSERT_NE(device->resetDevice(device->getPresentParams()), nullptr);
    EXPECT_EQ(made(), std::make_pair(false, false)) << "a reset makes none either";
    const platform::Image first = frame();
    EXPECT_EQ(made(), std::make_pair(true, true));
    // Exact equality is asked for, with no tolerance, as both managers draw the same scene from
    // the same camera.
    EXPECT_EQ(first.pixels, atOnce.pixels);
    ASSERT_NE(device->resetDevice(device->getPresentParams()), nullptr);
    EXPECT_EQ(made(), std::make_pair(true, true)) << "after the first frame a reset makes them again";
}

TEST_F(Frames, EventsOfAFrameComeInOrderWithTheirColours)
{
    // The trace also holds events of other names, which these tests ignore. The deferred names are
    // listed though no expected sequence has them, so that a deferred stage running by mistake
    // would show up.
    const std::vector<std::wstring> frameNames = {L"RenderManager::render", L"Setting Up RenderTargets",
                                                  L"ForwardRenderer",       L"DeferredRenderer",
                                                  L"render Deferred",       L"PostEffects",
                                                  L"Reseting RenderTargets", L"STRETCHING_TO_ORG_RENDERTARGET",
                                                  L"render Overlay Passes", L"OVERLAY"};
    // The frame's own events, markers and ends, with their colours.
    auto events = [&] {
        // An end entry is matched to its begin by position, not name, so open keeps a stack of the
        // begun events, unlisted ones too; leaving those out would pair an end with the wrong
        // name.
        std::vector<std::wstring> seen, open;
        for (const platform::TraceEntry &entry : d().trace()) {
            const bool listed = std::find(frameNames.begin(), frameNames.end(), entry.name) != frameNames.end();
            wchar_t colour[16];
            swprintf(colour, 16, L" %08x", static_cast<unsigned>(entry.what));
            if (entry.kind == platform::TraceKind::BeginEvent) {
                open.push_back(entry.name);
                if (listed)
                    seen.push_back(L"begin " + entry.name + colour);
            } else if (entry.kind == platform::TraceKind::EndEvent && !open.empty()) {
                if (std::find(frameNames.begin(), frameNames.end(), open.back()) != frameNames.end())
                    seen.push_back(L"end " + open.back());
                open.pop_back();
            } else if (entry.kind == platform::TraceKind::Marker && listed) {
                seen.push_back(L"marker " + entry.name + colour);
            }
        }
        return seen;
    };
    make(L"data\\Render\\Demo\\post.rp");
    d().setTraceEnabled(true);
    // Cleared after make(), so that the trace holds the frame and nothing of the loading.
    d().clearTrace();
    frame();
    EXPECT_EQ(events(), (std::vector<std::wstring>{
                            L"begin RenderManager::render ffffffff", L"begin Setting Up RenderTargets ffa0a0a0",
                            L"end Setting Up RenderTargets", L"begin ForwardRenderer ffa00000", L"end ForwardRenderer",
                            L"begin PostEffects ff0000a0", L"end PostEffects",
                            L"begin Reseting RenderTargets ffa0a0a0",
                            L"marker STRETCHING_TO_ORG_RENDERTARGET ffa0a0a0", L"end Reseting RenderTargets",
                            L"begin render Overlay Passes ffa0a0a0", L"end render Overlay Passes",
                            L"end RenderManager::render"}));

    // Every stage off: still balanced, the targets come back, the overlays draw.
    make(L"<R><RENDERPASS NAME=\"OVERLAY\"/><FORWARD_RENDERING ENABLE=\"0\"/>"
         L"<POSTEFFECT_RENDERING ENABLE=\"0\"/><ACTIVE_OVERLAYPASSES>\"|OVERLAY|\"</ACTIVE_OVERLAYPASSES></R>");
    // Getting the surface adds a reference here and again after the frame; the loop below releases
    // both and allows for a device that has none.
    platform::Direct3DSurface *depthBefore = nullptr;
    d().getDepthStencilSurface(&depthBefore);
    d().clearTrace();
    // The target is filled with black and no stage draws, so a pixel that is not black must come
    // from the overlay pass.
    target->fill(0xff000000u);
    const platform::Image image = frame();
    EXPECT_EQ(events(), (std::vector<std::wstring>{
                            L"begin RenderManager::render ffffffff", L"begin Setting Up RenderTargets ffa0a0a0",
                            L"end Setting Up RenderTargets", L"begin Reseting RenderTargets ffa0a0a0",
                            L"end Reseting RenderTargets", L"begin render Overlay Passes ffa0a0a0",
                            L"begin OVERLAY ff808080", L"end OVERLAY", L"end render Overlay Passes",
                            L"end RenderManager::render"}));
    // A depth of 0 means as many events were ended as begun, including those that the name filter
    // leaves out.
    EXPECT_EQ(d().eventDepth(), 0);
    platform::Direct3DSurface *depthAfter = nullptr;
    d().getDepthStencilSurface(&depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    for (platform::Direct3DSurface *s : {depthBefore, depthAfter})
        if (s)
            s->Release();
    const auto [px, py] = rendertest::pixelOf(scene->camera(), demo::kPaneCentre, kWidth, kHeight);
    EXPECT_NE(at(image, px, py) & 0xffffffu, 0u) << "the pane drawn over the picture";
    EXPECT_EQ(at(image, 0, 0) & 0xffffffu, 0u) << "nothing else";
    d().setTraceEnabled(false);
}

TEST_F(Frames, AnOverlayPassDrawsByFrameAndByClock)
{
    // The clock is installed before the manager is made, so the pass sees no other time than the
    // one the steps advance.
    platform::FakeTickSource clock(5000);
    platform::setTickSource(&clock);
    make(L"<R><RENDERPASS NAME=\"OVERLAY\" EVERY_FRAME=\"2\" EVERY_TICK=\"1000\"/>"
         L"<ACTIVE_OVERLAYPASSES>\"|OVERLAY|\"</ACTIVE_OVERLAYPASSES></R>");
    // Due once first (nothing drawn before), then by the frame's parity or
    // the time since the last drawing.
    struct Step {
        std::uint32_t advance;
        bool drawn;
    } steps[] = {{0, true},    {0, true}, {0, false}, {999, true}, {999, false},
                 {0, true},    {999, false}, {0, true}, {1000, true}};
    d().setTraceEnabled(true);
    int frameNumber = 0;
    for (const Step &step : steps) {
        ++frameNumber;
        clock.advance(step.advance);
        // Emptied for each step, as an OVERLAY event left from an earlier frame would count as
        // drawn.
        d().clearTrace();
        frame();
        bool drawn = false;
        for (const platform::TraceEntry &entry : d().trace())
            drawn = drawn || (entry.kind == platform::TraceKind::BeginEvent && entry.name == L"OVERLAY");
        EXPECT_EQ(drawn, step.drawn) << "frame " << frameNumber;
    }
    d().setTraceEnabled(false);
}

TEST_F(Frames, TheConsolesHDRModeGivesHalfFloatTargetsUntilADeviceReset)
{
    make(L"data\\Render\\Demo\\post.rp");
    const platform::Image first = frame();
    rendertest::savePicture(first, "frame_post.png");
    // Reads the format off the living surface at the time of the call, so the same lambda shows
    // the change by the console and the return after the reset.
    auto format = [&] {
        platform::D3DSURFACE_DESC desc{};
        EXPECT_TRUE(manager->getPostEffectRenderer().getSourceSurface()->GetDesc(&desc));
        return desc.Format;
    };
    EXPECT_EQ(format(), platform::format::A8R8G8B8);

    TypedConsoleCommand line(L"RP_HDR 4");
    ConsoleCommandBus::getInstance().run(line);
    EXPECT_EQ(line.result, L"gesetzt");
    EXPECT_EQ(manager->getHDRRenderer().getMode(), 4u);
    // The format has changed before another frame is rendered, so the command itself replaced the
    // targets.
    EXPECT_EQ(format(), platform::format::A16B16G16R16F);
    const platform::Image wide = frame();
    const auto [cx, cy] = cubeFront(scene->camera(), kWidth, kHeight);
    // The tolerance of 12 leaves room for the different rounding of half-float and eight-bit
    // targets; the comparison after the reset is exact, as the format is the same again.
    EXPECT_TRUE(nearColor(at(wide, cx, cy), at(first, cx, cy), 12)) << "the same picture in finer steps";

    // Without INIT_HDR a reset ends what the console switched on.
    ASSERT_NE(device->resetDevice(device->getPresentParams()), nullptr);
    EXPECT_EQ(manager->getHDRRenderer().getMode(), 0u);
    EXPECT_EQ(format(), platform::format::A8R8G8B8);
    EXPECT_EQ(frame().pixels, first.pixels) << "the same frame after a loss and reset";
}

TEST_F(Frames, OwnDepthStencilSurfaceIsSetDuringTheStagesOnly)
{
    make(L"data\\Render\\Demo\\forward.rp");
    XMLNode options;
    ASSERT_TRUE(parseXMLNode(options, L"<R CREATE_DEPTH_STENCIL=\"1\" DEPTH_STENCIL_FORMAT=\"D24X8\"/>",
                             XML_SOURCE_TEXT));
    // The second load() adds to the first: the options name no passes, yet the cube is still drawn
    // below from the forward configuration.
    manager->load(options);
    platform::Direct3DSurface *own = manager->getDepthStencilSurface();
    ASSERT_NE(own, nullptr);
    // The surface takes its size from the manager, not from an attribute.
    EXPECT_EQ(own->width(), static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(own->height(), static_cast<std::uint32_t>(kHeight));
    platform::D3DSURFACE_DESC desc{};
    ASSERT_TRUE(own->GetDesc(&desc));
    EXPECT_EQ(desc.Format, platform::D3DFMT_D24X8);

    // Listens to the forward stage's preRender signal and notes which depth surface the device has
    // at that moment, the only way to see it from within a frame.
    struct Probe : sigslot::has_slots<> {
        platform::Direct3DDevice *device = nullptr;
        platform::Direct3DSurface *seen = nullptr;
        void on(ForwardRenderer &)
        {
            device->getDepthStencilSurface(&seen);
            // The reference is returned at once; seen is used only to compare addresses.
            if (seen)
                seen->Release();
        }
    } probe;
    probe.device = &d();
    // The probe is a local and goes before TearDown deletes the manager; has_slots disconnects it
    // in its destructor.
    manager->getForwardRenderer().preRender.connect(&probe, &Probe::on);
    // Taken outside the frame, this is the device's surface that must be back afterwards; its
    // reference is held until the comparison is done.
    platform::Direct3DSurface *before = nullptr;
    d().getDepthStencilSurface(&before);
    const platform::Image image = frame();
    EXPECT_EQ(probe.seen, own) << "set during the stages";
    platform::Direct3DSurface *after = nullptr;
    d().getDepthStencilSurface(&after);
    EXPECT_EQ(after, before) << "the device's put back";
    for (platform::Direct3DSurface *s : {before, after})
        if (s)
            s->Release();
    const auto [cx, cy] = cubeFront(scene->camera(), kWidth, kHeight);
    EXPECT_TRUE(rendertest::nearRgb(at(image, cx, cy), rendertest::lit(demo::kCubeColour, D3DXVECTOR3(0, 0, -1))))
        << "drawn with the own depth";

    ASSERT_NE(device->resetDevice(device->getPresentParams()), nullptr);
    // Only checked for being there: own is not compared, since the old address says nothing about
    // the surface made after the reset.
    EXPECT_NE(manager->getDepthStencilSurface(), nullptr) << "made again after a reset";
}
