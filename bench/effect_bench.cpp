// Effects: making the shipped "Sprite" effect from its source (the GLSL
// compiled and linked each time, and as a reload finds its programs linked
// already), and one CommitChanges with eight textures and three changed
// matrices as the sprite batcher's 3D draws make it. Runs on the off-screen
// driver unless SDL_VIDEODRIVER names another.
#include "BenchDevice.h"
#include "platform/gl/D3DXEffect.h"
#include "platform/gl/internal/ProgramCache.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times two stages in an effect's life: its making from source text, and the commit of changed
// parameters inside an open pass. One Device, built on first use, holds the GL device and the
// source text for both benchmarks. makeSprite() turns that text into an effect, which the caller
// owns and has to release. The device's program cache outlives the single effects, and that is
// what separates the two cases of the first benchmark.
struct Device : bench::OffscreenDevice {
    std::string source;

    // The base makes the device before the text is read. A file that cannot be opened leaves
    // `source` empty, which BM_MakeSpriteEffect tests before it compiles.
    Device() : OffscreenDevice(640, 480, false)
    {
        std::ifstream in(testsupport::gamedataDir() / "data/FX/sprite.glfx", std::ios::binary);
        source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

Device &device()
{
    static Device d;
    return d;
}

// Works in two steps: the compiler turns the text into a buffer, and the effect is created from
// that buffer. Returns null when a step fails; the compiler and the buffer are released on either
// path.
platform::D3DXEffect *makeSprite(Device &d)
{
    platform::D3DXEffectCompiler *compiler = nullptr;
    platform::D3DXBuffer *compiled = nullptr;
    platform::D3DXEffect *effect = nullptr;
    if (!platform::D3DXCreateEffectCompiler(d.source.data(), static_cast<platform::UINT>(d.source.size()),
                                            L"data\\FX\\sprite.glfx", nullptr, nullptr, 0, &compiler, nullptr))
        return nullptr;
    const bool ok = compiler->CompileEffect(0, &compiled, nullptr);
    compiler->Release();
    if (ok)
        platform::D3DXCreateEffect(d.device.get(), compiled->GetBufferPointer(), compiled->GetBufferSize(), nullptr,
                                   nullptr, 0, nullptr, &effect, nullptr);
    if (compiled)
        compiled->Release();
    return effect;
}

void BM_MakeSpriteEffect(benchmark::State &state)
{
    Device &d = device();
    if (!d.device || d.source.empty()) {
        state.SkipWithError("no off-screen GL device or no sprite.glfx");
        return;
    }
    const bool linked = state.range(0) != 0;
    for (auto _ : state) {
        // Emptying the cache is kept out of the timing. With argument 1 it is left alone, so
        // programs linked by an earlier round are found again.
        if (!linked) {
            state.PauseTiming();
            d.device->programCache().clear(true);
            state.ResumeTiming();
        }
        platform::D3DXEffect *effect = makeSprite(d);
        if (!effect) {
            state.SkipWithError("the sprite effect does not compile");
            return;
        }
        // Released within the timed part, so each round covers making and freeing one effect.
        effect->Release();
    }
    state.SetLabel(linked ? "programs linked already (a reload)" : "GLSL compiled and linked");
}
BENCHMARK(BM_MakeSpriteEffect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CommitEightTexturesThreeMatrices(benchmark::State &state)
{
    Device &d = device();
    platform::D3DXEffect *effect = d.device ? makeSprite(d) : nullptr;
    if (!effect) {
        state.SkipWithError("no off-screen GL device or no sprite effect");
        return;
    }
    std::vector<std::unique_ptr<platform::DeviceTexture>> textures;
    const std::uint32_t texel = 0xFFFFFFFFu;
    // Two textures for each of the eight slots, so that a slot can get a different one every
    // round.
    for (int i = 0; i < 16; ++i)
        textures.push_back(d.device->createTexture(1, 1, &texel));
    const char *const names[8] = {"g_Textur0", "g_Textur1", "g_Textur2", "g_Textur3",
                                  "g_Textur4", "g_Textur5", "g_Textur6", "g_Textur7"};
    platform::D3DXHANDLE handles[8];
    // The handles are looked up once, which keeps the search by name out of the loop.
    for (int i = 0; i < 8; ++i)
        handles[i] = effect->GetParameterByName(nullptr, names[i]);
    const platform::D3DXHANDLE viewInv = effect->GetParameterByName(nullptr, "g_ViewInv");
    const platform::D3DXHANDLE view = effect->GetParameterByName(nullptr, "g_View");
    const platform::D3DXHANDLE projection = effect->GetParameterByName(nullptr, "g_Projection");
    effect->SetTechnique("Render3D");
    effect->Begin(nullptr, 0);
    // Technique, Begin and BeginPass come in this order, and CommitChanges needs the open pass: it
    // sends parameters changed since BeginPass.
    effect->BeginPass(0);
    D3DXMATRIX m[2];
    D3DXMatrixTranslation(&m[1], 1, 2, 3);
    int flip = 0;
    for (auto _ : state) {
        // `flip` alternates between 1 and 0, so slot 3 gets texture 7, then 6, then 7 again.
        // Without the change, setting an equal value could be skipped and the commit would have
        // less to send.
        flip ^= 1;
        for (int i = 0; i < 8; ++i)
            effect->SetTexture(handles[i], textures[static_cast<std::size_t>(i * 2 + flip)].get());
        effect->SetMatrix(viewInv, &m[flip]);
        effect->SetMatrix(view, &m[flip ^ 1]);
        effect->SetMatrix(projection, &m[flip]);
        effect->CommitChanges();
    }
    // The pass closes before the effect, and the effect is released while the textures it was
    // given still live: the vector frees them when the function returns.
    effect->EndPass();
    effect->End();
    effect->Release();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitEightTexturesThreeMatrices);

} // namespace
