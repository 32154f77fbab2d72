// Text: the layout of a 200-character wrapped label with a bitmap font, 40
// labels drawn through a system font (one sprite batch), and generating
// the shipped "Menu" atlas (measuring, packing, rendering the glyphs with
// their glow and reading the page back) on the off-screen device.
#include "engine/core/app/AppWindow.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "platform/font/Font.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Members are built in declaration order, and the parameters take the window's pointer, so the
// window must stay above them. Both are destroyed only after the destructor's body, so they
// outlive the device interface that was given the parameters. If device setup fails, the
// constructor returns early and ready stays false.
struct Fonts {
    std::unique_ptr<Vel3D::AppWindow> window = std::make_unique<Vel3D::AppWindow>();
    std::unique_ptr<Vel3D::D3DInitParams> params = std::make_unique<Vel3D::D3DInitParams>(window.get());
    bool ready = false;

    Fonts()
    {
        // The last argument 0 keeps a driver already set in the environment. This has to come
        // before the device is initialised.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        params->desiredMode.Width = 1024;
        params->desiredMode.Height = 768;
        params->presentParams.Windowed = true;
        Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
        d3d.setInitParams(params.get());
        if (!d3d.init(params.get()))
            return;
        // The font file is named by a relative path, so the working directory of the whole process
        // moves to the game data first.
        std::filesystem::current_path(testsupport::gamedataDir());
        Vel3D::D3DXFontInterface &fonts = Vel3D::D3DXFontInterface::getInstance();
        fonts.initFonts();
        fonts.loadFonts(std::wstring(L"data\\font.fnt"));
        ready = fonts.findFont(L"Menu") && fonts.findFont(L"default");
    }
    ~Fonts()
    {
        // The fonts were loaded after the device came up, so they are torn down before it.
        Vel3D::D3DXFontInterface::resetForTesting();
        Vel3D::D3DInterface::destroyInstance();
    }
};

Fonts &fonts()
{
    // Built on the first call and shared by the benchmarks here. The first caller pays for the
    // setup before its timed loop starts, and a failed setup is not tried again.
    static Fonts f;
    return f;
}

const std::wstring kLabel = L"Die Karten werden nach Farbe und Wert sortiert, vom Ass bis zum K\u00F6nig; "
                            L"wer alle Stapel abr\u00E4umt, gewinnt die Runde und bekommt den Bonus f\u00FCr "
                            L"die verbliebene Zeit. Viel Gl\u00FCck und gute Unterhaltung! Los!";

void BM_BitmapLayoutWrappedLabel(benchmark::State &state)
{
    Fonts &f = fonts();
    auto *menu = f.ready ? Vel3D::D3DXFontInterface::getInstance().findFont(L"Menu") : nullptr;
    if (!menu) {
        state.SkipWithError("no device or no Menu font");
        return;
    }
    Vel3D::FontStyle style;
    for (auto _ : state) {
        // A new text object for each pass makes the layout start from nothing; building it and
        // assigning the label are part of the measured time.
        Vel3D::BitmapFontText text(menu, style);
        text.text = kLabel;
        text.rect = platform::RECT{0, 0, 300, 400};
        text.format = platform::DT_WORDBREAK | platform::DT_CENTER;
        text.layout();
        benchmark::DoNotOptimize(text.lines.data());
    }
    state.SetLabel(std::to_string(kLabel.size()) + " characters");
}

void BM_SystemFontFortyLabels(benchmark::State &state)
{
    Fonts &f = fonts();
    if (!f.ready) {
        state.SkipWithError("no device");
        return;
    }
    Vel3D::D3DXFontInterface &manager = Vel3D::D3DXFontInterface::getInstance();
    Vel3D::SpritePair *sprite = Vel3D::D3DInterface::getInstance().getSprites();
    for (auto _ : state) {
        sprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
        for (int i = 0; i < 40; ++i) {
            // Twenty rows 18 pixels apart, used twice: labels 5 and 25 both get top 100 and bottom
            // 120.
            platform::RECT rect{10, 10 + (i % 20) * 18, 500, 30 + (i % 20) * 18};
            manager.drawTextNamed(L"default", L"Label number " + std::to_wstring(i), rect, 0, L"default");
        }
        sprite->End();
    }
}

void BM_GenerateMenuAtlas(benchmark::State &state)
{
    Fonts &f = fonts();
    // The pointer is null when setup failed, when the font is missing, or when it is not a
    // BitmapFont, so the one test below covers all three.
    auto *menu = f.ready ? dynamic_cast<Vel3D::BitmapFont *>(Vel3D::D3DXFontInterface::getInstance().findFont(L"Menu"))
                         : nullptr;
    if (!menu) {
        state.SkipWithError("no device or no Menu font");
        return;
    }
    for (auto _ : state) {
        // Releasing first makes each pass build the atlas again. The pass ends with the objects
        // created, so the shared font is left usable.
        menu->releaseDeviceObjects();
        menu->createDeviceObjects();
        benchmark::DoNotOptimize(menu->getData());
    }
}

} // namespace

BENCHMARK(BM_BitmapLayoutWrappedLabel);
BENCHMARK(BM_SystemFontFortyLabels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateMenuAtlas)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
