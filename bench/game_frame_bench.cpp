// The game on the shipped screens, on the off-screen device: wiring the
// screens (setupGui), and one fixed-step update and one render of the game
// screen with a dealt four-suit Spider and a few hundred live particles.
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/SolitaireGame2.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/progress/profile/ProfileManager.h"
#include "platform/base/TickSource.h"

#include "ShippedEngine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// One engine and one game for the whole run; the players' files go to a
// folder of their own.
struct ShippedGame {
    platform::FakeTickSource clock{1000};
    platform::ScopedTickSource useClock{clock};
    std::unique_ptr<Solitaire::SolitaireGame2> game;
    std::size_t particles = 0;

    ShippedGame()
    {
        if (!startShippedEngine("sol_game_frame_bench"))
            return;
        game = std::make_unique<Solitaire::SolitaireGame2>();
        Vel3D::XMLNode styles;
        if (Vel3D::parseXMLNode(styles, L"data\\Styles.sty"))
            Solitaire::StyleManager::getInstance().load(styles);
        Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
        table.loadFile(L"data\\Level\\Spider\\Spider_4.def");
        table.startGame(&game->getTableCamera(), L"1", true, {}, {}, 0.0f);
        Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"INGAMEMENU", 0.0);
        // Every emitter of the particle files, started over the table until a
        // few hundred particles live.
        Solitaire::PartikelManager &effects = Solitaire::PartikelManager::getInstance();
        effects.loadGameFiles();
        // A long-lived emitter of plain particles of our own, so the count
        // does not hang on the shipped effects.
        Vel3D::XMLNode own;
        if (Vel3D::parseXMLText(own,
                                L"<PARTIKELDATEI><PARTIKEL_VORLAGE NAME=\"BENCH_DOT\" LIFETIME=\"1000\"/>"
                                L"<EMITTER_VORLAGE NAME=\"BENCH_EMITTER\" LIFETIME=\"1000\" PPS=\"100\">"
                                L"<PARTIKEL> \"|BENCH_DOT|\" </PARTIKEL></EMITTER_VORLAGE></PARTIKELDATEI>",
                                L"bench"))
            effects.load(own);
        for (int round = 0; round < 20 && effects.getRunningParticles().size() < 300; ++round) {
            for (const Solitaire::SolPartikelEmitter *emitter : effects.getEmitterTemplates())
                effects.spawnAt(emitter->getName(), D3DXVECTOR2(300.0f + 20.0f * static_cast<float>(round), 300.0f));
            effects.update(0.1f);
        }
        particles = effects.getRunningParticles().size();
    }
};

ShippedGame &shipped()
{
    static ShippedGame instance;
    return instance;
}

void BM_SetupGui(benchmark::State &state)
{
    Solitaire::SolitaireGame2 *game = shipped().game.get();
    if (!game) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        game->setupGui();
}
BENCHMARK(BM_SetupGui)->Unit(benchmark::kMicrosecond);

void BM_IngameUpdate(benchmark::State &state)
{
    ShippedGame &s = shipped();
    if (!s.game) {
        state.SkipWithError("no device");
        return;
    }
    Vel3D::PerfTimer &timer = Vel3D::Vel3DEngine::getInstance().getTimer();
    for (auto _ : state) {
        // One frame of the clock: one fixed step of the table.
        s.clock.advance(17);
        timer.update();
        s.game->update();
    }
    state.counters["particles"] = static_cast<double>(s.particles);
}
BENCHMARK(BM_IngameUpdate)->Unit(benchmark::kMicrosecond);

void BM_IngameRender(benchmark::State &state)
{
    ShippedGame &s = shipped();
    if (!s.game) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        s.game->render();
    state.counters["particles"] = static_cast<double>(s.particles);
}
BENCHMARK(BM_IngameRender)->Unit(benchmark::kMicrosecond);

} // namespace
