// One GUISystem::draw of the demonstration screen (data\GUI\Demo\demo.gui
// at 1024 x 768: a panel of buttons and drawers, a circle-shaped clipping
// window with a nested clip, a nine-piece frame) through a drawer that only
// records, and through the own batcher with
// "Sprite" on the off-screen device (the frame read back at one pixel, so
// the time includes the rasteriser's work). Then one frame of each of the
// game's own screens standing still (the main menu, the table screen with
// its bars, the campaign map) through the own batcher.
#include "GuiView.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "platform/gl/Direct3D.h"
#include "support/BuildPaths.h"
#include "support/RecordingDrawer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The viewer on the demonstration screen of gamedata, or on the game's
// screens with the named menu shown (settled for a second).
struct Screen {
    guiview::Viewer viewer;
    bool ok = false;
    explicit Screen(const wchar_t *menu = nullptr)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        guiview::Options o;
        o.root = testsupport::gamedataDir();
        if (menu) {
            o.guiFiles = {L"data\\GUI\\Loadscreen.gui"};
            o.menuFile = L"data\\GUI\\menus.mnu";
            o.startMenu = menu;
            o.language = L"ENG";
        } else {
            o.guiFiles = {L"data\\GUI\\Demo\\demo.gui"};
        }
        o.png = "unused.png";
        std::string error, notes;
        ok = viewer.open(o, error, notes) && notes.empty();
        for (int frame = 0; frame < (menu ? 60 : 1); ++frame)
            viewer.step(o.dt);
    }
};

void BM_GuiDrawRecorded(benchmark::State &state)
{
    Screen screen;
    if (!screen.ok) {
        state.SkipWithError("no device or no \"Sprite\" effect");
        return;
    }
    graphicstest::RecordingDrawer drawer;
    Vel3D::BaseSprite *own = Vel3D::GUISystem::sprite();
    Vel3D::GUISystem::setSprite(&drawer);
    for (auto _ : state) {
        drawer.calls.clear();
        Vel3D::GUISystem::getInstance().draw();
        benchmark::DoNotOptimize(drawer.calls.data());
    }
    state.counters["calls"] = static_cast<double>(drawer.calls.size());
    Vel3D::GUISystem::setSprite(own);
}
BENCHMARK(BM_GuiDrawRecorded)->Unit(benchmark::kMicrosecond);

void BM_GuiDrawOnDevice(benchmark::State &state)
{
    Screen screen;
    if (!screen.ok) {
        state.SkipWithError("no device or no \"Sprite\" effect");
        return;
    }
    platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
    for (auto _ : state) {
        screen.viewer.drawFrame();
        platform::D3DCOLOR c = 0;
        device->readBackBufferPixel(0, 0, c);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_GuiDrawOnDevice)->Unit(benchmark::kMicrosecond);

// A shipped screen standing still: the same frame drawn again and again.
void BM_ShippedScreenOnDevice(benchmark::State &state)
{
    static const wchar_t *const kMenus[] = {L"HAUPTMENU", L"INGAMEMENU", L"LEVELAUSWAHLMENU"};
    Screen screen(kMenus[state.range(0)]);
    if (!screen.ok) {
        state.SkipWithError("the game's screens did not load");
        return;
    }
    platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
    graphicstest::RecordingDrawer drawer;
    Vel3D::BaseSprite *own = Vel3D::GUISystem::sprite();
    Vel3D::GUISystem::setSprite(&drawer);
    Vel3D::GUISystem::getInstance().draw();
    Vel3D::GUISystem::setSprite(own);
    state.counters["calls"] = static_cast<double>(drawer.calls.size());
    for (auto _ : state) {
        screen.viewer.drawFrame();
        platform::D3DCOLOR c = 0;
        device->readBackBufferPixel(0, 0, c);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_ShippedScreenOnDevice)->DenseRange(0, 2)->ArgNames({"main_ingame_map"})->Unit(benchmark::kMicrosecond);

} // namespace
