// Feeds arbitrary bytes to the effect manager as the game loads
// "data\FX\effecte.fxf" once the device is up: pools, bundles with their
// permutations and effects, each compiled from its source file and linked
// on the off-screen device. Then every effect loaded sets each of its
// parameters, and runs every pass of every technique over a triangle.
//
// The input is split at lines "@@@": the first piece is the effect list,
// the others are the sources "data\FX\1.glfx", "data\FX\2.glfx", ... The
// working folder is a scratch folder of the process's own; the effect
// cache is off, as in the game. Run with the dictionaries:
// fuzz_effect_list -dict=fuzz/fuzz_effect_list.dict corpus/
#include "engine/core/app/AppWindow.h"
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3D.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace effectlistfuzz {

std::filesystem::path prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_effect_list." + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "data" / "FX", error);
    std::filesystem::current_path(folder, error);
    return folder;
}

// The off-screen device, made once.
struct Device {
    std::filesystem::path folder;
    std::unique_ptr<Vel3D::AppWindow> window;
    std::unique_ptr<Vel3D::D3DInitParams> params;
    bool ready = false;

    Device()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        folder = prepareFolder();
        Vel3D::Effect::readCache = false;
        Vel3D::Effect::writeCache = false;
        window = std::make_unique<Vel3D::AppWindow>();
        params = std::make_unique<Vel3D::D3DInitParams>(window.get());
        params->desiredMode.Width = 64;
        params->desiredMode.Height = 48;
        params->presentParams.Windowed = true;
        Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
        d3d.setInitParams(params.get());
        ready = d3d.init(params.get());
    }
};

std::vector<std::string> pieces(std::string_view input)
{
    std::vector<std::string> out(1);
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view line = input.substr(start, end - start);
        if (line == "@@@" || line == "@@@\r")
            out.emplace_back();
        else
            out.back().append(line).append(end < input.size() ? "\n" : "");
        start = end + 1;
    }
    return out;
}

// Every pass of every technique over one triangle, every parameter set.
void run(Vel3D::Effect &effect, platform::Direct3DDevice &device)
{
    platform::D3DXEffect *fx = effect.getD3DXEffect();
    if (!fx)
        return;
    const float values[64] = {0.5f, 1.0f, 0.25f, 1.0f};
    for (const Vel3D::EffectParameterInfo *p : effect.getParameters())
        fx->SetFloatArray(p->handle, values, 4);
    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t colour;
        float u, v;
    };
    const Vertex triangle[3] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                {32, 0, 0, 1, 0xFF0000FFu, 1, 0},
                                {0, 24, 0, 1, 0xFF00FF00u, 0, 1}};
    device.setFVF(platform::D3DFVF_XYZRHW | platform::D3DFVF_DIFFUSE | platform::D3DFVF_TEX1);
    for (const Vel3D::EffectTechniqueInfo *t : effect.getTechniques()) {
        fx->SetTechnique(t->handle);
        platform::UINT passes = 0;
        if (!fx->Begin(&passes, 0))
            continue;
        for (platform::UINT pass = 0; pass < passes && pass < 16; ++pass) {
            if (!fx->BeginPass(pass))
                continue;
            device.drawPrimitiveUP(platform::D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex));
            fx->EndPass();
        }
        fx->End();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Device device;
    if (!device.ready || size > (1u << 16))
        return 0;
    const std::vector<std::string> parts = pieces(std::string_view(reinterpret_cast<const char *>(data), size));
    std::error_code error;
    for (std::size_t i = 1; i < parts.size() && i < 8; ++i)
        std::ofstream(device.folder / "data" / "FX" / (std::to_string(i) + ".glfx"), std::ios::binary) << parts[i];
    const std::wstring text = Vel3D::decodePropertyFileText(parts[0]);
    Vel3D::XMLNode root;
    if (Vel3D::parseXMLText(root, text, L"data\\FX\\effecte.fxf")) {
        Vel3D::EffectManager &manager = Vel3D::EffectManager::getInstance();
        manager.loadEffectList(root);
        platform::Direct3DDevice *d3d = Vel3D::D3DInterface::getInstance().getDevice();
        d3d->beginScene();
        for (Vel3D::Effect *effect : manager.getEffects())
            run(*effect, *d3d);
        d3d->endScene();
        Vel3D::EffectManager::destroyInstance();
    }
    for (std::size_t i = 1; i < parts.size() && i < 8; ++i)
        std::filesystem::remove(device.folder / "data" / "FX" / (std::to_string(i) + ".glfx"), error);
    return 0;
}

} // namespace effectlistfuzz
