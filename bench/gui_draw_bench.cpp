// One GUISystem::draw of the guiview test screen (a background, a
// circle-shaped clipping window with a child, a nine-piece frame; 320 x 200)
// through a drawer that only records, and through the own batcher with
// "Sprite" on the off-screen device (the frame read back at one pixel, so
// the time includes the rasteriser's work).
#include "GuiView.h"

#include "engine/graphics/D3DInterface.h"
#include "engine/gui/GUISystem.h"
#include "platform/Direct3D.h"
#include "support/RecordingDrawer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The viewer on the test screen; effects are found from gamedata.
struct Screen {
    guiview::Viewer viewer;
    bool ok = false;
    Screen()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::filesystem::current_path(SOL_GAMEDATA);
        guiview::Options o;
        o.root = SOL_GUI_FIXTURE;
        o.width = 320;
        o.height = 200;
        o.guiFiles = {L"data\\GUI\\ViewTest\\view.gui"};
        o.png = "unused.png";
        std::string error, notes;
        ok = viewer.open(o, error, notes) && notes.empty();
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

} // namespace
