// The device's state layer under a sprite-heavy frame: quads that change one
// render state each, sent through the state cache or with every state sent
// again before each draw; and the state-block save and restore a sprite
// batch does around every batch. Runs on the off-screen driver unless
// SDL_VIDEODRIVER names another.
#include "BenchDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

struct Device : bench::OffscreenDevice {
    std::unique_ptr<platform::DeviceTexture> white;
    std::unique_ptr<platform::D3DXSpriteBatch> sprite;

    Device() : OffscreenDevice(640, 480, true)
    {
        const std::uint32_t pixel = 0xFFFFFFFFu;
        if (device) {
            white = device->createTexture(1, 1, &pixel);
            sprite = platform::D3DXSpriteBatch::create(*device);
        }
    }
};

Device &device()
{
    static Device d;
    return d;
}

// 256 quads, each after a change of the blend factor pair and the colour mask.
void drawFrame(Device &d)
{
    platform::Direct3DDevice &dev = *d.device;
    dev.clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    for (int i = 0; i < 256; ++i) {
        dev.setRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
        dev.setRenderState(platform::D3DRS_DESTBLEND, i % 2 ? platform::D3DBLEND_ONE : platform::D3DBLEND_INVSRCALPHA);
        dev.setRenderState(platform::D3DRS_COLORWRITEENABLE, i % 3 ? 0xFu : 0x7u);
        d.sprite->begin(platform::D3DXSPRITE_DONOTSAVESTATE | platform::D3DXSPRITE_DONOTMODIFY_RENDERSTATE);
        const float x = static_cast<float>(i % 32) * 20.0f, y = static_cast<float>(i / 32) * 20.0f;
        d.sprite->draw(*d.white, nullptr, {{x, x + 16, x, x + 16}, {y, y, y + 16, y + 16}}, 0x80FF8040u);
        d.sprite->end();
    }
    platform::D3DCOLOR c = 0;
    dev.readBackBufferPixel(0, 0, c); // waits for the GL work
    benchmark::DoNotOptimize(c);
}

void BM_QuadsWithStateChanges(benchmark::State &state)
{
    Device &d = device();
    if (!d.sprite) {
        state.SkipWithError("no off-screen GL device");
        return;
    }
    d.device->setReapplyAllStates(state.range(0) != 0);
    for (auto _ : state)
        drawFrame(d);
    d.device->setReapplyAllStates(false);
    state.SetItemsProcessed(state.iterations() * 256);
    state.SetLabel(state.range(0) ? "every state re-applied" : "through the cache");
}
BENCHMARK(BM_QuadsWithStateChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StateBlockSaveAndRestore(benchmark::State &state)
{
    Device &d = device();
    if (!d.device) {
        state.SkipWithError("no off-screen GL device");
        return;
    }
    std::unique_ptr<platform::Direct3DStateBlock> block = d.device->createStateBlock(platform::D3DSBT_ALL);
    for (auto _ : state) {
        block->capture();
        d.device->setRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
        block->apply();
    }
}
BENCHMARK(BM_StateBlockSaveAndRestore);

} // namespace
