// The story's cost, with the shipped story read from the gamedata folder
// beside the sources. "UpdateBusiestPart": one update of 1/60 s of every
// element of the shipped part with the most elements and layers (the one
// after the last chapter: four wandering gods, a swinging sky with twinkling
// layers, the crown on its way), played into its third step so that its
// moves, swings and paths all run; elements and layers give the counts.
// "DrawBusiestPart": the same part's drawing through a drawer that only
// counts (the elements' side of a frame: rectangles, parents, colours,
// frames and text rectangles).
#include "engine/graphics/fonts/FontStyle.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/progress/story/StoryDrawer.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/story/StoryPartPart.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

class CountingDrawer : public Solitaire::StoryDrawer {
public:
    void drawTexture(Vel3D::Texture2D *, const platform::RECT &, const Vel3D::FRect &, std::uint32_t, std::uint32_t,
                     std::uint32_t) override
    {
        ++draws;
    }
    const Vel3D::FontStyle *findFontStyle(const std::wstring &) override { return &style; }
    void drawText(const std::wstring &, const std::wstring &, const platform::RECT &, const Vel3D::FontStyle &) override
    {
        ++draws;
    }
    Vel3D::FontStyle style;
    std::size_t draws = 0;
};

// The shipped part with the most elements and layers, in its third step.
Solitaire::StoryPart *busiestPart(std::size_t &elements, std::size_t &layers)
{
    std::filesystem::current_path(testsupport::gamedataDir());
    Solitaire::StoryManager &manager = Solitaire::StoryManager::getInstance();
    if (manager.getParts().empty())
        manager.loadFile();
    Solitaire::StoryPart *busiest = nullptr;
    std::size_t most = 0;
    for (Solitaire::StoryPart *part : manager.getParts()) {
        std::size_t count = part->getElements().size(), layerCount = 0;
        for (const Solitaire::StoryPartPart *e : part->getElements())
            layerCount += e->getLayers().size();
        if (!busiest || count + layerCount > most) {
            busiest = part;
            most = count + layerCount;
            elements = count;
            layers = layerCount;
        }
    }
    if (busiest) {
        busiest->currentSwitch = -1;
        busiest->nextSwitch(0.0f);
        busiest->nextSwitch(1.0f);
        busiest->nextSwitch(1.0f);
    }
    return busiest;
}

void UpdateBusiestPart(benchmark::State &state)
{
    std::size_t elements = 0, layers = 0;
    Solitaire::StoryPart *part = busiestPart(elements, layers);
    if (!part) {
        state.SkipWithError("no shipped story");
        return;
    }
    for (auto _ : state)
        for (Solitaire::StoryPartPart *element : part->getElements())
            element->update(1.0f / 60.0f);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(UpdateBusiestPart);

void DrawBusiestPart(benchmark::State &state)
{
    std::size_t elements = 0, layers = 0;
    Solitaire::StoryPart *part = busiestPart(elements, layers);
    if (!part) {
        state.SkipWithError("no shipped story");
        return;
    }
    CountingDrawer drawer;
    for (auto _ : state)
        part->draw(Vel3D::FRect(0.0f, 0.0f, 1024.0f, 768.0f), 1.0f, drawer);
    state.counters["draws_per_frame"] =
        static_cast<double>(drawer.draws) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(DrawBusiestPart);

} // namespace
