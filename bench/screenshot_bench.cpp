// F7 on the game screen of the shipped data at 1920 x 1080, on the off-screen
// device: from the key to the written "Screenshot_<n>.png".
#include "engine/core/file/FilePaths.h"
#include "engine/core/input/InputState.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/SolitaireGame2.h"
#include "game/progress/profile/ProfileManager.h"
#include "platform/base/TickSource.h"
#include "platform/input/DirectInputKeys.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct WideGame {
    platform::FakeTickSource clock{1000};
    platform::ScopedTickSource useClock{clock};
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "sol_screenshot_bench";
    std::unique_ptr<Solitaire::SolitaireGame2> game;

    WideGame()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        Vel3D::setAppFolder(folder.wstring());
        Vel3D::addSearchFolder(std::filesystem::path(SOL_GAMEDATA).wstring());
        Solitaire::ProfileManager::getInstance().setFilePath((folder / "profile.prf").wstring());
        Vel3D::Vel3DEngine &engine = Vel3D::Vel3DEngine::getInstance();
        Vel3D::D3DInitParams &d3d = engine.getParams().d3d;
        d3d.desiredMode.Width = 1920;
        d3d.desiredMode.Height = 1080;
        d3d.presentParams.Windowed = true;
        if (!engine.init())
            return;
        game = std::make_unique<Solitaire::SolitaireGame2>();
        Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"INGAMEMENU", 0.0);
        game->render();
    }
};

void BM_ScreenshotKey(benchmark::State &state)
{
    static WideGame wide;
    if (!wide.game) {
        state.SkipWithError("no device");
        return;
    }
    Vel3D::KeyState keys;
    const unsigned char f7 = platform::DIK_F7;
    for (auto _ : state) {
        wide.game->onKeyPressed(keys, f7);
        state.PauseTiming();
        for (const auto &entry : std::filesystem::directory_iterator(wide.folder))
            if (entry.path().extension() == ".png")
                std::filesystem::remove(entry.path());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenshotKey)->Unit(benchmark::kMillisecond);

} // namespace
