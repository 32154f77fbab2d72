// F7 on the game screen of the shipped data at 1920 x 1080, on the off-screen
// device: from the key to the written "Screenshot_<n>.png".
#include "ShippedEngine.h"
#include "engine/core/input/InputState.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "game/app/SolitaireGame2.h"
#include "platform/base/TickSource.h"
#include "platform/input/DirectInputKeys.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// Starts one game on a fake clock, opens its menu and draws a frame; the benchmark then sends it
// F7 repeatedly, timing only the key handling. If the engine fails to start, game stays null and
// the benchmark skips with an error.
struct WideGame {
    platform::FakeTickSource clock{1000};
    // Declared before game, so it is destroyed after it.
    platform::ScopedTickSource useClock{clock};
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "sol_screenshot_bench";
    std::unique_ptr<Solitaire::SolitaireGame2> game;

    WideGame()
    {
        if (!startShippedEngine("sol_screenshot_bench", 1920, 1080))
            return;
        std::filesystem::current_path(folder);
        game = std::make_unique<Solitaire::SolitaireGame2>();
        Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"INGAMEMENU", 0.0);
        game->render();
    }
};

void BM_ScreenshotKey(benchmark::State &state)
{
    // Static, since the library may call this function several times to settle the iteration
    // count; the engine starts once.
    static WideGame wide;
    if (!wide.game) {
        state.SkipWithError("no device");
        return;
    }
    Vel3D::KeyState keys;
    const unsigned char f7 = platform::DIK_F7;
    for (auto _ : state) {
        wide.game->onKeyPressed(keys, f7);
        // Deleting the pictures stays out of the measured time and keeps them from piling up over
        // the iterations.
        state.PauseTiming();
        for (const auto &entry : std::filesystem::directory_iterator(wide.folder))
            if (entry.path().extension() == ".png")
                std::filesystem::remove(entry.path());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenshotKey)->Unit(benchmark::kMillisecond);

} // namespace
