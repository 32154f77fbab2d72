// One frame of the render manager over the demo scene at 1024 x 768 on the
// off-screen device, through the shipped demo configurations
// ("data\Render\Demo\forward.rp": the forward stage; "post.rp": the same
// and the glow chain of eight post effects; "shadow.rp": a shadow pass of two
// slices; "depth.rp": the depth-of-field chain over a linear-depth pass;
// "water.rp": the pond at medium quality with its three maps and the mirror;
// "cube.rp": a cube-map pass drawing the scene into six 256-edge faces
// from the probe sphere, which shows them mirrored;
// "kinds.rp": haze, light shafts and rain), onto the back buffer.
//
// FrameCpu/<config>: the CPU time of the main thread per frame (render
// manager, renderers, passes, effects and the driver's share of the
// calls; llvmpipe's worker threads do not count); every 16 frames the
// device is made to finish, outside the timing, so the driver's queue
// stays short. The budgets: 1 ms for forward.rp, 2 ms for post.rp, 3 ms for
// shadow.rp, depth.rp and water.rp, 4 ms for cube.rp.
// FrameWall/<config>: the wall time of a frame with one pixel read back,
// so the drawing itself is finished.
// PickPoint: the depth pass's pickPoint without drawing (refresh -1) after
// one drawing: the first call copies the depth target to memory, every
// call reads one texel.
#include "DemoScene.h"
#include "InterfaceDevice.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPassZBuffer.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <string>

#include <memory>

namespace {

using namespace Vel3D;

// The device, the game's effects with the demo's own and the demo scene, made once.
struct Device {
    bench::InterfaceDevice screen{1024, 768};
    std::unique_ptr<sceneview::DemoScene> scene;
    bool ready = false;

    Device()
    {
        if (!screen.ready)
            return;
        Vel3D::addSearchFolder(testsupport::gamedataDir().wstring());
        sceneview::loadDemoEffects();
        sceneview::addDemoCube();
        scene = std::make_unique<sceneview::DemoScene>();
        ready = scene->hasEffect();
    }
    std::unique_ptr<RenderManager> make(const wchar_t *config) const
    {
        auto manager = std::make_unique<RenderManager>(1024, 768);
        XMLNode root;
        if (!parseXMLNode(root, config))
            return nullptr;
        manager->load(root);
        manager->setSceneGraph(&scene->graph());
        return manager;
    }
};

Device &device()
{
    static Device d;
    return d;
}

const char *const kConfigs[] = {"forward.rp", "post.rp", "shadow.rp", "depth.rp",
                                 "water.rp",   "cube.rp", "kinds.rp"};

std::wstring configOf(const benchmark::State &state)
{
    const std::string name = kConfigs[state.range(0)];
    std::wstring path = L"data\\Render\\Demo\\";
    path.append(name.begin(), name.end());
    return path;
}

void frames(benchmark::State &state, bool readBack)
{
    Device &dev = device();
    std::unique_ptr<RenderManager> manager = dev.ready ? dev.make(configOf(state).c_str()) : nullptr;
    if (!manager) {
        state.SkipWithError("no off-screen device, no \"DemoMesh\" effect or no configuration");
        return;
    }
    platform::Direct3DDevice &d = *D3DInterface::getInstance().getDevice();
    platform::D3DCOLOR probe = 0;
    // The first frames build the driver's programs.
    for (int i = 0; i < 3; ++i)
        manager->render(dev.scene->camera(), nullptr);
    d.readBackBufferPixel(0, 0, probe);
    std::int64_t count = 0;
    for (auto _ : state) {
        manager->render(dev.scene->camera(), nullptr);
        if (readBack) {
            d.readBackBufferPixel(512, 384, probe);
        } else if (++count % 16 == 0) {
            state.PauseTiming();
            d.readBackBufferPixel(0, 0, probe);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(probe);
    state.SetLabel(kConfigs[state.range(0)]);
}

void FrameCpu(benchmark::State &state) { frames(state, false); }
void FrameWall(benchmark::State &state) { frames(state, true); }

void PickPoint(benchmark::State &state)
{
    Device &dev = device();
    std::unique_ptr<RenderManager> manager = dev.ready ? dev.make(L"data\\Render\\Demo\\forward.rp") : nullptr;
    if (!manager) {
        state.SkipWithError("no off-screen device, no \"DemoMesh\" effect or no configuration");
        return;
    }
    RenderPassZBuffer *depth = manager->getZBufferPass();
    manager->render(dev.scene->camera(), nullptr);
    D3DXVECTOR3 point;
    bool found = false;
    for (auto _ : state)
        found = depth->pickPoint(point, dev.scene->camera(), D3DXVECTOR2(0.5f, 0.5f), -1);
    benchmark::DoNotOptimize(point);
    if (!found)
        state.SkipWithError("the pick found nothing");
}

BENCHMARK(FrameCpu)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWall)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PickPoint)->Unit(benchmark::kMicrosecond);

} // namespace
