// One GUISystem::draw of the demonstration screen (data\GUI\Demo\demo.gui
// at 1024 x 768: a panel of buttons and drawers, a circle-shaped clipping
// window with a nested clip, a nine-piece frame) through a drawer that only
// records, and through the own batcher with
// "Sprite" on the off-screen device (the frame read back at one pixel, so
// the time includes the rasteriser's work).
#include "GuiView.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "platform/gl/Direct3D.h"
#include "support/RecordingDrawer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The viewer on the demonstration screen of gamedata.
struct Screen {
    guiview::Viewer viewer;
    bool ok = false;
    Screen()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        guiview::Options o;
        o.root = SOL_GAMEDATA;
        o.guiFiles = {L"data\\GUI\\Demo\\demo.gui"};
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
