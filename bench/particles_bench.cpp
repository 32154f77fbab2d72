// The effects' cost, with the shipped particle files read from the gamedata
// folder beside the sources.
// "DrawParticles/N": N live sparks (0: the frame alone) (the shipped SPARK: a 16 to 26 unit
// animated picture with a colour and a scale curve over its life, kept alive)
// updated by 1/60 s and drawn through the own batcher with the "Sprite"
// effect into the 1024 x 768 off-screen target, the device waited for by one
// pixel read back; 10 000 is the most the manager runs at once. "UpdateParticles/N": the update alone; the counter
// us_per_1000 gives microseconds per 1 000 particles, allocations the
// allocations per update once running (0 expected). "HeaviestShippedMoment":
// four fireworks and a move's burst started together and run for four
// seconds; most_running is the most objects running at once.
#include "InterfaceDevice.h"

#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/sprites/Sprite.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/table/RenderContext.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

std::atomic<std::size_t> g_allocations{0};

} // namespace

// Every allocation of the program is counted (the replaced pair works on
// malloc and free, which the compiler cannot see match). The sanitizers
// keep their own allocator, so there nothing is counted.
#ifndef __SANITIZE_ADDRESS__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size)
{
    ++g_allocations;
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace {

using Solitaire::PartikelManager;

struct InGamedata {
    InGamedata() : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(testsupport::gamedataDir());
    }
    ~InGamedata() { std::filesystem::current_path(previous); }
    std::filesystem::path previous;
};

// The device with the Sprite effect and the particle files, made once.
struct Device : bench::InterfaceDevice {
    Device() : InterfaceDevice(1024, 768)
    {
        if (!ready)
            return;
        InGamedata inGamedata;
        Vel3D::XMLNode list;
        if (Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"))
            Vel3D::EffectManager::getInstance().loadEffectList(list);
        effect = Vel3D::EffectManager::getInstance().findEffect(L"Sprite");
        PartikelManager::getInstance().loadGameFiles();
        ready = effect != nullptr && PartikelManager::getInstance().findParticleTemplate(L"SPARK");
    }
    Vel3D::Effect *effect = nullptr;
};

Device &device()
{
    static Device instance;
    return instance;
}

// N sparks over the screen, kept alive.
void fill(int count)
{
    PartikelManager &manager = PartikelManager::getInstance();
    manager.clearRunning();
    Vel3D::resetRandomGenerators();
    const Solitaire::SolPartikel *spark = manager.findParticleTemplate(L"SPARK");
    for (int i = 0; i < count; ++i) {
        Solitaire::SolPartikel *p = spark->clone();
        p->start(D3DXVECTOR2(static_cast<float>(i * 37 % 1024), static_cast<float>(i * 53 % 768)));
        p->lifetime = 1e9f;
        p->setFinishOverride(-1);
        manager.addRunning(p);
    }
}

void DrawParticles(benchmark::State &state)
{
    if (!device().ready) {
        state.SkipWithError("no off-screen device with the Sprite effect and the particle files");
        return;
    }
    fill(static_cast<int>(state.range(0)));
    Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
    platform::Direct3DDevice *d = d3d.getDevice();
    Vel3D::Sprite &sprite = *d3d.getSprites()->getSprite();
    Solitaire::SolitaireCamera camera;
    Solitaire::RenderContext context;
    context.sprite = &sprite;
    context.camera = &camera;
    PartikelManager &manager = PartikelManager::getInstance();
    for (auto _ : state) {
        manager.update(1.0f / 60.0f);
        d->clear(platform::D3DCLEAR_TARGET, 0xFF1E5A32u, 1.0f, 0);
        d->beginScene();
        sprite.Begin(platform::D3DXSPRITE_ALPHABLEND, device().effect);
        manager.render(context);
        sprite.End();
        d->endScene();
        platform::D3DCOLOR pixel = 0;
        d->readBackBufferPixel(512, 384, pixel);
        benchmark::DoNotOptimize(pixel);
    }
    state.counters["particles"] = static_cast<double>(manager.getRunningCount());
    manager.clearRunning();
}
BENCHMARK(DrawParticles)->Arg(0)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(
    benchmark::kMillisecond);

void UpdateParticles(benchmark::State &state)
{
    if (!device().ready) {
        state.SkipWithError("no particle files");
        return;
    }
    const auto count = static_cast<int>(state.range(0));
    fill(count);
    PartikelManager &manager = PartikelManager::getInstance();
    manager.update(1.0f / 60.0f);
    [[maybe_unused]] const std::size_t before = g_allocations;
    std::size_t updates = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        manager.update(1.0f / 60.0f);
        ++updates;
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
#ifndef __SANITIZE_ADDRESS__
    state.counters["allocations"] = static_cast<double>(g_allocations - before) / static_cast<double>(updates);
#endif
    manager.clearRunning();
    state.counters["us_per_1000"] = spent.count() / static_cast<double>(updates) * 1000.0 / count;
}
BENCHMARK(UpdateParticles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void HeaviestShippedMoment(benchmark::State &state)
{
    if (!device().ready) {
        state.SkipWithError("no particle files");
        return;
    }
    PartikelManager &manager = PartikelManager::getInstance();
    std::size_t most = 0;
    for (auto _ : state) {
        manager.clearRunning();
        Vel3D::resetRandomGenerators();
        for (int i = 0; i < 4; ++i)
            manager.spawnAt(L"FIREWORKS", D3DXVECTOR2(200.0f + 200.0f * static_cast<float>(i), 600.0f));
        manager.spawnAt(L"MOVED_EMITTER", D3DXVECTOR2(500, 300));
        for (int step = 0; step < 240; ++step) {
            manager.update(1.0f / 60.0f);
            most = std::max(most, manager.getRunningCount());
        }
    }
    manager.clearRunning();
    state.counters["most_running"] = static_cast<double>(most);
}
BENCHMARK(HeaviestShippedMoment)->Unit(benchmark::kMillisecond);

} // namespace
