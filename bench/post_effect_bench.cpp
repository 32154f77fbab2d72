// The post effects of "data\FX\post.glfx" on the off-screen device at
// 1024 x 768, the effect list read from the gamedata folder beside the
// sources.
//
// GlowChainRenderPasses: one frame of the shrink, blur, blur, grow and glow
// chain (setLastResult and renderPasses) over a 1024 x 768 picture. The
// figure that counts is the CPU time of the main thread per frame: what the
// renderer, the effects and the device calls spend (llvmpipe's worker
// threads do not count). Every 16 frames the device is made to finish,
// outside the timing, so the driver's queue stays short.
//
// UploadParamRecords: the records of one effect drawn at every frame, a
// FLOAT4 record of three elements filling three shader parameters.
#include "InterfaceDevice.h"

#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/render/PostEffect.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderManager.h"
#include "platform/gl/Direct3DSurface.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace Vel3D;

struct Device : bench::InterfaceDevice {
    Device() : InterfaceDevice(1024, 768)
    {
        if (!ready)
            return;
        ready = false;
        bench::loadGameEffects(testsupport::gamedataDir());
        platform::Direct3DDevice *d = D3DInterface::getInstance().getDevice();
        if (!platform::D3DXCreateTexture(d, 1024, 768, 1, platform::D3DUSAGE_RENDERTARGET, platform::D3DFMT_A8R8G8B8,
                                         platform::D3DPOOL_DEFAULT, &texture) ||
            !texture->GetSurfaceLevel(0, &surface))
            return;
        manager = std::make_unique<RenderManager>(1024, 768);
        ready = EffectManager::getInstance().findEffect(L"PostGlow") != nullptr;
    }
    PostEffect *add(const std::wstring &text)
    {
        XMLNode element;
        parseXMLNode(element, text, XML_SOURCE_TEXT);
        auto *effect = new PostEffect(element, &manager->getPostEffectRenderer(), nullptr);
        effects.push_back(effect);
        return effect;
    }
    platform::Direct3DTexture *texture = nullptr;
    platform::Direct3DSurface *surface = nullptr;
    std::unique_ptr<RenderManager> manager;
    std::vector<PostEffect *> effects;
};

Device &device()
{
    static Device d;
    return d;
}

void GlowChainRenderPasses(benchmark::State &state)
{
    Device &dev = device();
    if (!dev.ready) {
        state.SkipWithError("no off-screen device or no post effects");
        return;
    }
    RenderManager &manager = *dev.manager;
    std::vector<PostEffect *> chain = {
        dev.add(L"<POSTEFFECT EFFECT=\"PostShrink\" MAKE_ORIGINAL=\"0\" PRIORITY=\"1\"/>"),
        dev.add(L"<POSTEFFECT EFFECT=\"PostBlurH\" MAKE_ORIGINAL=\"0\" PRIORITY=\"2\"/>"),
        dev.add(L"<POSTEFFECT EFFECT=\"PostBlurV\" MAKE_ORIGINAL=\"0\" PRIORITY=\"3\"/>"),
        dev.add(L"<POSTEFFECT EFFECT=\"PostGrow\" MAKE_ORIGINAL=\"0\" PRIORITY=\"4\"/>"),
        dev.add(L"<POSTEFFECT EFFECT=\"PostGlow\" PRIORITY=\"5\"/>"),
    };
    for (PostEffect *effect : chain)
        manager.activatePostEffect(effect);
    PostEffectRenderer &renderer = manager.getPostEffectRenderer();
    platform::Direct3DDevice &d = *D3DInterface::getInstance().getDevice();
    LookAtCamera camera(L"cam");
    platform::D3DCOLOR probe = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        renderer.setLastResult(dev.texture, dev.surface);
        renderer.renderPasses(camera);
        if (++frames % 16 == 0) {
            state.PauseTiming();
            d.readBackBufferPixel(0, 0, probe);
            state.ResumeTiming();
        }
    }
    for (PostEffect *effect : chain)
        manager.deactivatePostEffect(effect);
    state.counters["effects"] = static_cast<double>(chain.size());
}
BENCHMARK(GlowChainRenderPasses)->Unit(benchmark::kMicrosecond);

void UploadParamRecords(benchmark::State &state)
{
    Device &dev = device();
    if (!dev.ready) {
        state.SkipWithError("no off-screen device or no post effects");
        return;
    }
    PostEffect *effect = dev.add(
        L"<POSTEFFECT EFFECT=\"PostTint\"><CONSTANT_FLOATS TYPE=\"FLOAT4\" SET_ALWAYS=\"1\">"
        L"<FILL>\"|g_Vec4_Param2|\" \"|g_Vec4_Param3|\" \"|g_Vec4_Param4|\"</FILL>"
        L"<PARAM X=\"1\" Y=\"2\" Z=\"3\" W=\"4\"/><PARAM X=\"5\"/><PARAM Y=\"6\"/></CONSTANT_FLOATS></POSTEFFECT>");
    effect->initEffect();
    for (auto _ : state)
        effect->uploadParamRecords(true);
}
BENCHMARK(UploadParamRecords)->Unit(benchmark::kNanosecond);

} // namespace
