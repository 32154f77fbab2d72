// A plain render pass ("DEFAULT", T_DIFFUSE) over the demo scene (ground,
// cube, pillar, sphere and pane: five meshes, one effect, one transparent
// object) into a 1024 x 768 render-target texture on the off-screen device,
// the effects read from the gamedata folder beside the sources. The figure
// that counts is the CPU time of the main thread per render call: what the
// pass, the scene graph and the objects spend, with the driver's share of
// the calls (the GPU's work, or llvmpipe's worker threads, do not count).
// Every 64 calls the device is made to finish, outside the timing, so the
// driver's queue stays short.
#include "DemoScene.h"
#include "InterfaceDevice.h"

#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/render/RenderPass.h"
#include "engine/scene/RenderPassTechnique.h"
#include "platform/gl/Direct3DSurface.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

struct Device : bench::InterfaceDevice {
    Device() : InterfaceDevice(1024, 768)
    {
        if (!ready)
            return;
        ready = false;
        Vel3D::addSearchFolder(testsupport::gamedataDir().wstring());
        sceneview::loadDemoEffects();
        platform::Direct3DDevice *d = Vel3D::D3DInterface::getInstance().getDevice();
        if (!platform::D3DXCreateTexture(d, 1024, 768, 1, platform::D3DUSAGE_RENDERTARGET, platform::D3DFMT_A8R8G8B8,
                                         platform::D3DPOOL_DEFAULT, &texture) ||
            !texture->GetSurfaceLevel(0, &surface))
            return;
        scene = std::make_unique<sceneview::DemoScene>();
        ready = scene->hasEffect();
    }
    platform::Direct3DTexture *texture = nullptr;
    platform::Direct3DSurface *surface = nullptr;
    std::unique_ptr<sceneview::DemoScene> scene;
};

void PlainPassOverDemoScene(benchmark::State &state)
{
    static Device device;
    if (!device.ready) {
        state.SkipWithError("no off-screen device or no \"DemoMesh\" effect");
        return;
    }
    platform::Direct3DDevice &d = *Vel3D::D3DInterface::getInstance().getDevice();
    d.setRenderTarget(0, device.surface);
    d.clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, sceneview::kSkyColour, 1.0f, 0);
    Vel3D::RenderPass pass(L"DEFAULT", Vel3D::T_DIFFUSE, 0, nullptr);
    pass.setSceneGraph(&device.scene->graph());
    pass.addRenderRef();
    platform::Image image;
    std::int64_t calls = 0;
    for (auto _ : state) {
        pass.render(device.scene->camera());
        if (++calls % 64 == 0) {
            state.PauseTiming();
            d.readRenderTarget(device.surface, image);
            d.clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, sceneview::kSkyColour, 1.0f, 0);
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = static_cast<double>(device.scene->objects().size());
}
BENCHMARK(PlainPassOverDemoScene)->Unit(benchmark::kMicrosecond);

} // namespace
