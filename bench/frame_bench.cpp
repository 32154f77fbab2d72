// One frame of the game standing at the start menu: the shipped data loaded
// on the off-screen device at 1024 x 768 (Mesa's llvmpipe without a GPU),
// then `update` and `render` with its present, the frame read back at one
// pixel so that the time includes the rasteriser's work. The counters give
// what reached the device per frame: draw calls and triangles.
//
// SOL_PICTURES=<folder> keeps the measured frame as start_menu_frame.png.
#include "engine/core/file/FilePaths.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/SolitaireGame2.h"
#include "game/presentation/VelGlobals.h"
#include "game/progress/profile/ProfileManager.h"
#include "platform/base/Image.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The engine and the loaded game, once for the program.
struct StandingGame {
    platform::ScriptedDisplay display{1024, 768, 1024, 768};
    std::unique_ptr<platform::ScopedDisplay> installed;
    std::filesystem::path folder;
    std::unique_ptr<Solitaire::SolitaireGame2> game;
    Vel3D::Vel3DEngine *engine = nullptr;

    StandingGame()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        display.setModes({{1024, 768}}, {60}, {platform::D3DFMT_X8R8G8B8});
        installed = std::make_unique<platform::ScopedDisplay>(display);
        folder = std::filesystem::temp_directory_path() / ("frame_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Vel3D::setAppFolder(folder.wstring());
        Vel3D::addSearchFolder(testsupport::gamedataDir().wstring());
        Solitaire::ProfileManager::getInstance().setFilePath((folder / "profile.prf").wstring());
        // As the game: effects are compiled from their source.
        Vel3D::Effect::readCache = false;
        engine = &Vel3D::Vel3DEngine::getInstance();
        Vel3D::D3DInitParams &d3d = engine->getParams().d3d;
        d3d.desiredMode.Width = 1024;
        d3d.desiredMode.Height = 768;
        d3d.presentParams.Windowed = true;
        auto *settings = new Solitaire::VelGlobals();
        settings->setGodCount(4);
        engine->setUserGlobals(settings);
        if (!engine->init())
            return;
        platform::clearMessageQueue();
        game = std::make_unique<Solitaire::SolitaireGame2>();
        if (!game->isLoadingComplete() || !engine->startLoop()) {
            game.reset();
            return;
        }
        // The start menu's entrance settles.
        for (int i = 0; i < 180; ++i)
            frame();
    }
    ~StandingGame()
    {
        game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    platform::Direct3DDevice *device() { return Vel3D::D3DInterface::getInstance().getDevice(); }
    void frame()
    {
        game->update();
        game->render();
        platform::D3DCOLOR c = 0;
        device()->readBackBufferPixel(0, 0, c);
        benchmark::DoNotOptimize(c);
    }
};

StandingGame &standingGame()
{
    static StandingGame game;
    return game;
}

void BM_StartMenuFrame(benchmark::State &state)
{
    StandingGame &standing = standingGame();
    if (!standing.game) {
        state.SkipWithError("no off-screen device, or the shipped data did not load");
        return;
    }
    for (auto _ : state)
        standing.frame();

    // What one frame sends to the device.
    platform::Direct3DDevice *device = standing.device();
    device->clearTrace();
    device->setTraceEnabled(true);
    standing.game->update();
    standing.game->render();
    device->setTraceEnabled(false);
    double draws = 0, triangles = 0;
    for (const platform::TraceEntry &entry : device->trace())
        if (entry.kind == platform::TraceKind::Draw) {
            ++draws;
            triangles += entry.value;
        }
    device->clearTrace();
    state.counters["draws"] = draws;
    state.counters["triangles"] = triangles;

    if (const char *pictures = std::getenv("SOL_PICTURES")) {
        platform::Image image;
        if (device->readBackBuffer(image))
            platform::writePngFile(image, std::filesystem::path(pictures) / "start_menu_frame.png");
    }
}
BENCHMARK(BM_StartMenuFrame)->Unit(benchmark::kMillisecond);

// The same frame as the program runs it: worked out without drawing, and
// drawn only when it differs from the picture on screen (here: never).
void BM_StartMenuFrameUnchanged(benchmark::State &state)
{
    StandingGame &standing = standingGame();
    if (!standing.game) {
        state.SkipWithError("no off-screen device, or the shipped data did not load");
        return;
    }
    standing.game->setSkipUnchangedFrames(true);
    platform::Direct3DDevice *device = standing.device();
    const unsigned before = device->presentCount();
    for (auto _ : state)
        standing.frame();
    state.counters["presents"] = static_cast<double>(device->presentCount() - before);
    standing.game->setSkipUnchangedFrames(false);
}
BENCHMARK(BM_StartMenuFrameUnchanged)->Unit(benchmark::kMillisecond);

} // namespace
