// The own sprite batcher: queuing 10 000 screen quads over eight textures
// and flushing them (End) through the shipped "Sprite" effect on the
// off-screen device, in submission order and sorted by texture. The time
// per item is the CPU cost of one quad; "cpu_per_1000" gives it per 1000 quads
// (CPU time; the quads are small, so the software rasteriser of the
// off-screen driver adds little).
#include "engine/core/app/AppWindow.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/sprites/Sprite.h"
#include "platform/gl/Direct3DTexture.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Device, textures and sprite batcher shared by both benchmarks. The constructor sets sprite as
// its last step but one and returns early when a step fails, so a null sprite tells queueAndFlush
// that the setup did not finish. window stands before params because params is built from its
// pointer.
struct Batcher {
    std::unique_ptr<Vel3D::AppWindow> window = std::make_unique<Vel3D::AppWindow>();
    std::unique_ptr<Vel3D::D3DInitParams> params = std::make_unique<Vel3D::D3DInitParams>(window.get());
    std::vector<platform::Direct3DTexture *> textures;
    Vel3D::Sprite *sprite = nullptr;

    Batcher()
    {
        // The last argument 0 keeps a driver already set in the environment, so a run can choose
        // another one from outside.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        params->desiredMode.Width = 640;
        params->desiredMode.Height = 480;
        params->presentParams.Windowed = true;
        Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
        d3d.setInitParams(params.get());
        if (!d3d.init(params.get()))
            return;
        Vel3D::Effect::readCache = false;
        Vel3D::addSearchFolder(testsupport::gamedataDir().wstring());
        Vel3D::XMLNode list;
        if (!Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"))
            return;
        Vel3D::EffectManager::getInstance().loadEffectList(list);
        Vel3D::Effect *effect = Vel3D::EffectManager::getInstance().findEffect(L"Sprite");
        // Being found by name is not enough: the entry must also hold a D3DX effect to draw with.
        if (!effect || !effect->getD3DXEffect())
            return;
        for (std::uint32_t i = 0; i < 8; ++i) {
            platform::Direct3DTexture *t = nullptr;
            if (!platform::D3DXCreateTexture(d3d.getDevice(), 32, 32, 1, 0, platform::D3DFMT_A8R8G8B8,
                                             platform::D3DPOOL_MANAGED, &t))
                return;
            textures.push_back(t);
        }
        sprite = d3d.getSprites()->getSprite();
        sprite->SetEffect(effect);
    }
    ~Batcher()
    {
        // Teardown runs against the setup: the sprite lets go of the effect before the effect
        // manager goes, and the textures are released while the device still exists.
        if (sprite)
            sprite->SetEffect(nullptr);
        for (platform::Direct3DTexture *t : textures)
            t->Release();
        Vel3D::EffectManager::destroyInstance();
        Vel3D::D3DInterface::destroyInstance();
    }
};

Batcher &batcher()
{
    // Built on the first call and kept until the program ends, so setup stays outside the timed
    // loops and a failed setup is not tried again.
    static Batcher b;
    return b;
}

void queueAndFlush(benchmark::State &state, std::uint32_t flags)
{
    Batcher &b = batcher();
    if (!b.sprite) {
        state.SkipWithError("no device or no Sprite effect");
        return;
    }
    constexpr int kQuads = 10000;
    const platform::RECT source{0, 0, 32, 32};
    const D3DXVECTOR2 scale(0.25f, 0.25f); // 8 x 8 pixels: the CPU's share, not the rasteriser's
    for (auto _ : state) {
        b.sprite->Begin(flags, nullptr);
        for (int i = 0; i < kQuads; ++i) {
            // Scatters the quads while keeping their positions within 0 to 599 and 0 to 439,
            // inside the 640 x 480 target. Quad 20 lands at 740 % 600 = 140 and 1060 % 440 = 180.
            const D3DXVECTOR2 at(static_cast<float>((i * 37) % 600), static_cast<float>((i * 53) % 440));
            const float turn = static_cast<float>(i % 16) * 0.1f;
            const D3DXVECTOR2 centre(4, 4);
            // Neighbouring quads use different textures, so submission order changes texture at
            // every quad, while sorting can bring the 1250 quads of each texture together. The
            // index needs all eight textures, which a non-null sprite guarantees.
            b.sprite->DrawSprite2D(b.textures[static_cast<std::size_t>(i % 8)], &source, &scale, &centre, &turn,
                                   &at, 0xC0FFFFFFu);
        }
        b.sprite->End();
        // Presenting lies inside the timed loop, so its cost counts towards the quads.
        Vel3D::D3DInterface::getInstance().getDevice()->present();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    // The count is in thousands of quads; kIsRate divides it by the CPU time and kInvert turns
    // that into seconds per thousand. 100 iterations in 0.5 s give 1000 / 0.5 = 2000 per second,
    // shown as 500 microseconds.
    state.counters["cpu_per_1000"] = benchmark::Counter(static_cast<double>(state.iterations()) * kQuads / 1000.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                      benchmark::Counter::kIs1000);
}

void BM_SpriteQueueAndFlush10000(benchmark::State &state) { queueAndFlush(state, platform::D3DXSPRITE_ALPHABLEND); }
BENCHMARK(BM_SpriteQueueAndFlush10000)->Unit(benchmark::kMillisecond);

void BM_SpriteQueueAndFlush10000SortedByTexture(benchmark::State &state)
{
    queueAndFlush(state, platform::D3DXSPRITE_ALPHABLEND | platform::D3DXSPRITE_SORT_TEXTURE);
}
BENCHMARK(BM_SpriteQueueAndFlush10000SortedByTexture)->Unit(benchmark::kMillisecond);

} // namespace
