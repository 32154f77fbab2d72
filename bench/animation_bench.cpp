// Costs of 2D frame animations: evaluating a ten-node speed term (done on
// every update of an animation that has one) and parsing it; one update of
// 100 playing animations of the shipped sheet, with their drawing cut into
// pieces for a drawer that only records, and drawn through the device's
// drawer on the off-screen driver (unless SDL_VIDEODRIVER names another).
#include "engine/core/app/AppWindow.h"
#include "engine/core/app/PerfTimer.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/TermNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/TextureManager.h"
#include "support/BuildPaths.h"
#include "support/RecordingSprite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace Vel3D;

// Times a speed term by itself, then 100 animation clones that are updated, cut into pieces or
// drawn. The animation benchmarks share one Scene, built by the first call of scene() and kept
// until the program ends, so each goes on from the state the one before left. Terms take their
// time from a clock set through setTermClock(), so it is set before the timed loops that evaluate
// them.
constexpr const wchar_t *kTenNodes = L"2 MIN 1 + 0.5 * sin[ TIME_UP * 2 ]";

PerfTimer &gameClock()
{
    static PerfTimer clock;
    return clock;
}

void BM_EvaluateTenNodeTerm(benchmark::State &state)
{
    gameClock().update();
    setTermClock(&gameClock());
    const std::unique_ptr<TermNode> term = parseTerm(kTenNodes);
    // Five values (2, 1, 0.5, TIME_UP, 2), four binary operators (MIN, + and two *) and sin make
    // ten; a change of kTenNodes has to keep this sum.
    if (term->countNodes() != 10)
        state.SkipWithError("the term does not have ten nodes");
    for (auto _ : state)
        benchmark::DoNotOptimize(term->evaluate());
    setTermClock(nullptr);
}
BENCHMARK(BM_EvaluateTenNodeTerm);

void BM_ParseTenNodeTerm(benchmark::State &state)
{
    // The parsed tree is a temporary freed at the end of each round, so the time includes its
    // destruction.
    for (auto _ : state)
        benchmark::DoNotOptimize(parseTerm(kTenNodes));
}
BENCHMARK(BM_ParseTenNodeTerm);

// 100 playing clones of the shipped animations (half of them with a speed
// term), on the off-screen device.
struct Scene {
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    // Takes the window's pointer, so `window` has to be declared, and thereby built, first.
    std::unique_ptr<D3DInitParams> params = std::make_unique<D3DInitParams>(window.get());
    std::vector<Texture2DAnimation *> animations;
    bool deviceOk = false;

    Scene()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        params->desiredMode.Width = 640;
        params->desiredMode.Height = 480;
        params->presentParams.Windowed = true;
        D3DInterface &d3d = D3DInterface::getInstance();
        d3d.setInitParams(params.get());
        deviceOk = d3d.init(params.get());
        // The sheet's path below is relative, so the working folder has to change before it is
        // parsed.
        std::filesystem::current_path(testsupport::gamedataDir());
        XMLNode resources;
        parseXMLNode(resources, L"data\\textures\\animations.ani");
        TextureManager::getInstance().loadResources(resources);
        gameClock().update();
        setTermClock(&gameClock());
        const wchar_t *names[] = {L"SHEET_LOOP", L"SHEET_SWINGING", L"SHEET_HALVES", L"SHEET_SWINGING"};
        // SHEET_SWINGING stands twice among the four names, so it gives 50 of the 100 clones and
        // the other two names 25 each. A name that is not found adds no clone, and BM_Update100
        // reports the short count.
        for (int i = 0; i < 100; ++i)
            if (Texture2DAnimation *source = TextureManager::getInstance().findAnimation(names[i % 4]))
                animations.push_back(source->clone());
    }
    // The clones go first, then the manager's animations and textures, and the device last.
    // `params` and `window` are members, destroyed only after this body, so they outlive the
    // device that was given them.
    ~Scene()
    {
        for (Texture2DAnimation *animation : animations)
            animation->release();
        TextureManager::getInstance().releaseAnimations();
        TextureManager::getInstance().releaseAll();
        setTermClock(nullptr);
        D3DInterface::destroyInstance();
    }

    void updateAndDraw(BaseSprite &sprite)
    {
        for (std::size_t i = 0; i < animations.size(); ++i) {
            animations[i]->update(1.0 / 60.0);
            // Ten columns of 64 and ten rows of 48 fill the 640 x 480 target: clone 37 lands at x
            // = 7 * 64 = 448, y = 3 * 48 = 144.
            const SpriteDrawParams placement({static_cast<float>(i % 10) * 64.0f, static_cast<float>(i / 10) * 48.0f},
                                             {64, 48}, 0, {}, 0);
            animations[i]->draw(&sprite, placement, SDP_SCALE, SDP_SCALE, 0xFFFFFFFFu);
        }
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

void BM_Update100(benchmark::State &state)
{
    Scene &s = scene();
    if (s.animations.size() != 100)
        state.SkipWithError("the shipped animations did not load");
    for (auto _ : state)
        for (Texture2DAnimation *animation : s.animations)
            animation->update(1.0 / 60.0);
}
BENCHMARK(BM_Update100);

void BM_UpdateAndCut100(benchmark::State &state)
{
    Scene &s = scene();
    graphicstest::RecordingSprite sprite;
    for (auto _ : state) {
        // Emptied each round, so `draws` ends as the count of one frame and not a sum over the
        // rounds.
        sprite.draws.clear();
        s.updateAndDraw(sprite);
    }
    state.counters["draws"] = static_cast<double>(sprite.draws.size());
}
BENCHMARK(BM_UpdateAndCut100);

void BM_UpdateAndDraw100(benchmark::State &state)
{
    Scene &s = scene();
    // SkipWithError marks the run but does not leave the function, so the loop tests deviceOk
    // again before it touches the device.
    if (!s.deviceOk)
        state.SkipWithError("no off-screen device");
    SpritePair *sprites = D3DInterface::getInstance().getSprites();
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    for (auto _ : state) {
        if (!s.deviceOk)
            break;
        device->beginScene();
        sprites->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
        s.updateAndDraw(*sprites);
        // The batch is closed before endScene so that quads it still holds are drawn within the
        // scene.
        sprites->End();
        device->endScene();
    }
}
BENCHMARK(BM_UpdateAndDraw100)->Unit(benchmark::kMicrosecond);

} // namespace
