// A game's start and end on the shipped data, on the off-screen device: the
// start of a four-suit Spider free game (the definition read, the deal, the
// in-game screen dressed) and the end of a won campaign level (rated,
// recorded in the player's records, the cards sent flying, the results
// screen filled), without writing the profile file; the campaign map's
// refresh as it opens, and one frame's step of the screens' music.
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/SolitaireGame2.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/ProfileManager.h"
#include "platform/base/TickSource.h"

#include "ShippedEngine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The game without its profile file: the benchmark measures the game's
// own work.
class NoFileGame : public Solitaire::SolitaireGame2 {
public:
    using SolitaireGame2::buildAchievementsScreen;

protected:
    void saveProfiles() override {}
};

struct ShippedGame {
    platform::FakeTickSource clock{1000};
    platform::ScopedTickSource useClock{clock};
    std::unique_ptr<NoFileGame> game;

    ShippedGame()
    {
        if (!startShippedEngine("sol_game_end_bench"))
            return;
        game = std::make_unique<NoFileGame>();
        auto *player = new Solitaire::Profil(L"Bench");
        player->setShowTutorials(false);
        Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
        profiles.addProfil(player);
        profiles.setActiveProfil(player);
        std::vector<std::vector<Solitaire::SolVariant *>> chapters;
        if (const Solitaire::SolCategorie *campaign =
                Solitaire::SolitaireManager::getInstance().findCategorie(L"KAMPAGNE"))
            for (const Solitaire::SolSolitaire *chapter : campaign->getSolitaires())
                chapters.push_back(chapter->getVariants());
        player->syncKampagne(chapters);
        player->openAllKampagne();
    }
};

ShippedGame &shipped()
{
    static ShippedGame instance;
    return instance;
}

void BM_StartSpiderFreeGame(benchmark::State &state)
{
    ShippedGame &s = shipped();
    if (!s.game || !Solitaire::SolitaireManager::getInstance().select(L"SPIDER", L"RELAXED_SPIDER", L"Spider_4")) {
        state.SkipWithError("no device or no Spider");
        return;
    }
    for (auto _ : state)
        if (s.game->startGame(false, false, L"1", false, false) != 1)
            state.SkipWithError("the game did not start");
}
BENCHMARK(BM_StartSpiderFreeGame)->Unit(benchmark::kMicrosecond);

void BM_EndWonCampaignLevel(benchmark::State &state)
{
    ShippedGame &s = shipped();
    if (!s.game || s.game->startCampaignLevel(0, 0, false) != 1) {
        state.SkipWithError("no device or no campaign");
        return;
    }
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh deal each time, so that the cards have a table to fly off.
        s.game->startCampaignLevel(0, 0, false);
        state.ResumeTiming();
        s.game->onGameEnded(true, table.getScore(), 100.0f, 0ul, 0ul, 1.0f);
    }
}
BENCHMARK(BM_EndWonCampaignLevel)->Unit(benchmark::kMicrosecond);

// The achievements screen filled for the player: an entry per shipped
// achievement with its medal, progress, tooltip and the cups' bars.
void BM_BuildAchievementsScreen(benchmark::State &state)
{
    ShippedGame &s = shipped();
    if (!s.game) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        s.game->buildAchievementsScreen();
}
BENCHMARK(BM_BuildAchievementsScreen)->Unit(benchmark::kMicrosecond);

// The map as it opens for a player with every chapter open: the level
// windows rated and set, then the buildings, flags and objects.
void BM_RefreshCampaignMap(benchmark::State &state)
{
    ShippedGame &s = shipped();
    if (!s.game) {
        state.SkipWithError("no device");
        return;
    }
    state.counters["chapters"] = static_cast<double>(s.game->getMap().chapterLevelWindows.size());
    for (auto _ : state) {
        s.game->refreshLevelSelect();
        s.game->refreshCampaignWindows();
    }
}
BENCHMARK(BM_RefreshCampaignMap)->Unit(benchmark::kMicrosecond);

// One frame of the screens' music: the fades follow and the tracks'
// volumes are set (the label names the music mode of the shipped data).
void BM_UpdateMusicStep(benchmark::State &state)
{
    ShippedGame &s = shipped();
    if (!s.game) {
        state.SkipWithError("no device");
        return;
    }
    state.SetLabel(s.game->getMusic().crossfade ? "cross-fade" : "one track at a time");
    float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        s.game->updateMusic(dt);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateMusicStep);

} // namespace
