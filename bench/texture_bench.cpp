// Textures: a 1024 x 1024 PNG loaded and uploaded to the off-screen device
// (and decoded without one), the opaque-pixel list of a 512 x 512 picture,
// and one maintenance pass over 1000 textures with automatic suspension.
#include "engine/core/app/AppWindow.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureClock.h"
#include "platform/base/Image.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A picture with detail everywhere (so PNG compresses it as a photo-like
// one would) and alpha that is half opaque.
std::vector<std::uint8_t> picture(int size)
{
    platform::Image image;
    image.width = image.height = size;
    // The cast comes before the product, so the pixel count is computed in size_t rather than int.
    image.pixels.resize(static_cast<std::size_t>(size) * size);
    // The fixed start value gives the same noise, and so the same PNG, on every run, which keeps
    // timings comparable.
    std::uint32_t state = 12345;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            state = state * 1664525u + 1013904223u;
            // Squares of 16 x 16 pixels alternate like a chessboard. At x = 16, y = 0 the sum is
            // 1, so alpha is 255; at x = 16, y = 16 it is 2, so alpha is noise from 0 to 127,
            // below the 128 that the pixel list benchmark passes.
            const std::uint32_t alpha = ((x / 16 + y / 16) % 2) ? 255u : (state >> 24) & 0x7F;
            image.pixels[static_cast<std::size_t>(y) * size + x] =
                (alpha << 24) | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | ((state >> 8) & 0x3F);
        }
    std::vector<std::uint8_t> bytes;
    platform::encodePng(image, bytes);
    return bytes;
}

// Writes both pictures into a temporary folder of its own and removes the folder when destroyed.
struct Files {
    fs::path root;
    Files()
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/soltexbench-XXXXXX";
        root = mkdtemp(pattern);
        for (int size : {512, 1024}) {
            const std::vector<std::uint8_t> png = picture(size);
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before a benchmark opens it.
            std::ofstream(root / ("picture" + std::to_string(size) + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
        }
    }
    ~Files()
    {
        // With an error code remove_all reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::wstring path(int size) const { return (root / ("picture" + std::to_string(size) + ".png")).wstring(); }
};

// The pictures are made at the first call and then shared. Benchmarks call this before their timed
// loop, so encoding is not measured.
const Files &files()
{
    static Files f;
    return f;
}

// The off-screen device for the upload benchmark.
struct Device {
    // Must stay declared before params, whose initialiser takes this window's address.
    std::unique_ptr<Vel3D::AppWindow> window = std::make_unique<Vel3D::AppWindow>();
    std::unique_ptr<Vel3D::D3DInitParams> params = std::make_unique<Vel3D::D3DInitParams>(window.get());
    bool ok = false;
    Device()
    {
        // The final 0 keeps a driver already chosen in the environment; it has to be set before
        // init.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        params->desiredMode.Width = 64;
        params->desiredMode.Height = 64;
        params->presentParams.Windowed = true;
        Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
        d3d.setInitParams(params.get());
        ok = d3d.init(params.get());
    }
    // The interface goes first: members are destroyed after this body, so the window and the
    // parameters still exist here.
    ~Device() { Vel3D::D3DInterface::destroyInstance(); }
};

void BM_LoadPng1024(benchmark::State &state)
{
    const std::wstring path = files().path(1024);
    for (auto _ : state) {
        // A new texture in each round makes every load start from nothing; its destruction is
        // timed too.
        Vel3D::Texture2D t;
        if (!t.loadFromFile(path))
            state.SkipWithError("the picture did not load");
    }
}
BENCHMARK(BM_LoadPng1024)->Unit(benchmark::kMillisecond);

void BM_LoadAndUploadPng1024(benchmark::State &state)
{
    Device device;
    if (!device.ok) {
        state.SkipWithError("no off-screen device");
        return;
    }
    const std::wstring path = files().path(1024);
    for (auto _ : state) {
        Vel3D::Texture2D t;
        // The texture is asked for only after a successful load, and a null result counts as a
        // failure.
        if (!t.loadFromFile(path) || !t.getD3DTexture())
            state.SkipWithError("the picture did not load");
    }
}
BENCHMARK(BM_LoadAndUploadPng1024)->Unit(benchmark::kMillisecond);

void BM_BuildOpaquePixelList512(benchmark::State &state)
{
    Vel3D::Texture2D t;
    if (!t.loadFromFile(files().path(512))) {
        state.SkipWithError("the picture did not load");
        return;
    }
    for (auto _ : state) {
        t.buildOpaquePixelList(128);
        benchmark::DoNotOptimize(t.getOpaquePixelList().data());
    }
    // Reports the list length beside the time. The picture is generated with 131072 of its 262144
    // pixels at alpha 255.
    state.counters["opaque"] = static_cast<double>(t.getOpaquePixelList().size());
}
BENCHMARK(BM_BuildOpaquePixelList512)->Unit(benchmark::kMillisecond);

// 1000 small managed textures listening to the maintenance signal.
struct Listeners {
    std::vector<std::unique_ptr<Vel3D::Texture2D>> textures;
    explicit Listeners(std::uint32_t autoSuspendTime)
    {
        for (int i = 0; i < 1000; ++i) {
            // Each texture is allocated separately, so it keeps its address while the vector
            // grows.
            auto t = std::make_unique<Vel3D::Texture2D>();
            t->create(8, 8, 1, 0, platform::format::A8R8G8B8, platform::D3DPOOL_MANAGED);
            t->setAutoSuspend(true, autoSuspendTime);
            textures.push_back(std::move(t));
        }
    }
};

void BM_MaintenancePassNothingDue(benchmark::State &state)
{
    // The loop never advances textureClock, so the suspend time of 60000 is not reached and the
    // pass only checks.
    Listeners listeners(60000);
    for (auto _ : state)
        Vel3D::textureMaintenanceSignal()();
}
BENCHMARK(BM_MaintenancePassNothingDue)->Unit(benchmark::kMicrosecond);

void BM_MaintenancePassAllSuspend(benchmark::State &state)
{
    Listeners listeners(0);
    for (auto _ : state) {
        // A pass leaves the textures suspended, so each round must first bring them back; that
        // work is kept out of the measured time.
        state.PauseTiming();
        for (auto &t : listeners.textures)
            t->getD3DTexture(); // resumed and used now
        // With a suspend time of 0, one step of the clock after the last use is enough to make
        // them due.
        Vel3D::TextureSettings::get().textureClock += 1;
        state.ResumeTiming();
        Vel3D::textureMaintenanceSignal()();
    }
    // The loop ends with a pass, so the first texture must be suspended now; otherwise the figure
    // would describe a pass that did nothing.
    if (!listeners.textures.front()->isSuspended())
        state.SkipWithError("the textures did not suspend");
}
BENCHMARK(BM_MaintenancePassAllSuspend)->Unit(benchmark::kMicrosecond);

} // namespace
