// The catalogue as the start loads it: "data\Level\Level.dat" of the shipped
// data with its language file and every preview picture (created suspended:
// only the pictures' headers are read), onto a GUI without the free-game
// screen; and one count of the card table through a registry holding the
// player's, the game's and the variant's statistic.
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_LoadShippedCatalogue(benchmark::State &state)
{
    std::filesystem::current_path(testsupport::gamedataDir());
    Vel3D::ArchiveManager::resetInstance();
    Vel3D::D3DInitParams screen(nullptr);
    Vel3D::D3DInterface::getInstance().setInitParams(&screen);
    for (auto _ : state) {
        Vel3D::LanguageManager languages;
        Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
        catalogue.setLanguageManager(&languages);
        Vel3D::XMLNode root;
        Vel3D::parseXMLNode(root, L"data\\Level\\Level.dat");
        catalogue.load(root);
        benchmark::DoNotOptimize(catalogue.getCategories().size());
        Solitaire::SolitaireManager::destroyInstance();
    }
    Vel3D::D3DInterface::destroyInstance();
}
BENCHMARK(BM_LoadShippedCatalogue)->Unit(benchmark::kMillisecond);

void BM_CountIntoThreeStatistics(benchmark::State &state)
{
    Solitaire::StatistikManager::resetInstance();
    Solitaire::StatistikManager &registry = Solitaire::StatistikManager::getInstance();
    registry.createStatistik(L"STATS");
    registry.createStatistik(L"VAR_STATS");
    for (auto _ : state)
        registry.incClick();
    benchmark::DoNotOptimize(registry.getDefault()->clicks);
    Solitaire::StatistikManager::resetInstance();
}
BENCHMARK(BM_CountIntoThreeStatistics);

} // namespace
