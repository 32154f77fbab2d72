// The game on the shipped screens, on the off-screen device: wiring the
// screens (setupGui), one fixed-step update and one render of the game
// screen with a dealt four-suit Spider and a few hundred live particles,
// a whole frame of it with none and with about 200,
// and preparing the free-game screen (its panels filled from the shipped
// catalogue) and a variant's statistics screen with five highscores.
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/SolitaireGame2.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/HighscoreEintrag.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/ProfileManager.h"
#include "platform/base/TickSource.h"

#include "ShippedEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <initializer_list>
#include <memory>

namespace {

// One engine and one game for the whole run; the players' files go to a
// folder of their own.
struct ShippedGame {
    platform::FakeTickSource clock{1000};
    platform::ScopedTickSource useClock{clock};
    std::unique_ptr<Solitaire::SolitaireGame2> game;
    std::size_t particles = 0;
    double firstFrameMs = 0.0;

    ShippedGame()
    {
        // The software rasteriser draws on threads of its own, which the
        // CPU column leaves out; given one core (taskset -c N) it would
        // draw on the main thread and the column would time its pixels.
        setenv("LP_NUM_THREADS", "2", 0);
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
        // The screen's first frame: its card pictures come up as drawn.
        const auto before = std::chrono::steady_clock::now();
        game->render();
        firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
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

// A whole frame of the dealt four-suit Spider at 1024 x 768: one fixed-step
// update and one render, with no particles and with about 200 live ones
// (a burst of long-lived particles, so their count stays). The CPU column
// is the main thread's own time (CLOCK_THREAD_CPUTIME_ID): the software
// rasteriser's threads are left out, as a GPU would take that work.
void BM_IngameFrame(benchmark::State &state)
{
    ShippedGame &s = shipped();
    if (!s.game) {
        state.SkipWithError("no device");
        return;
    }
    Solitaire::PartikelManager &effects = Solitaire::PartikelManager::getInstance();
    effects.clearRunning();
    const auto wanted = static_cast<std::size_t>(state.range(0));
    if (wanted > 0) {
        Vel3D::XMLNode burst;
        if (Vel3D::parseXMLText(burst,
                                L"<PARTIKELDATEI><PARTIKEL_VORLAGE NAME=\"BENCH_STAY\" LIFETIME=\"100000\"/>"
                                L"<EMITTER_VORLAGE NAME=\"BENCH_BURST\" LIFETIME=\"1\" PPS=\"" +
                                    std::to_wstring(wanted) +
                                    L"\"><PARTIKEL> \"|BENCH_STAY|\" </PARTIKEL></EMITTER_VORLAGE></PARTIKELDATEI>",
                                L"bench"))
            effects.load(burst);
        effects.spawnAt(L"BENCH_BURST", D3DXVECTOR2(500.0f, 380.0f));
        for (int step = 0; step < 90; ++step)
            effects.update(1.0f / 60.0f);
    }
    Vel3D::PerfTimer &timer = Vel3D::Vel3DEngine::getInstance().getTimer();
    std::size_t fewest = effects.getRunningParticles().size(), most = fewest;
    for (auto _ : state) {
        s.clock.advance(17);
        timer.update();
        s.game->update();
        s.game->render();
        const std::size_t live = effects.getRunningParticles().size();
        fewest = std::min(fewest, live);
        most = std::max(most, live);
    }
    state.counters["first_frame_ms"] = s.firstFrameMs;
    state.counters["particles_min"] = static_cast<double>(fewest);
    state.counters["particles_max"] = static_cast<double>(most);
}
BENCHMARK(BM_IngameFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

// The windows the screen's lists hold (a scroll panel's entries sit in its
// content panel).
double listed(std::initializer_list<const wchar_t *> panels)
{
    double count = 0.0;
    for (const wchar_t *name : panels) {
        Vel3D::GUIWindow *panel = Vel3D::GUISystem::getInstance().findWindow(name);
        if (auto *scroll = dynamic_cast<Vel3D::GUIScrollPanel *>(panel))
            panel = scroll->getContentPanel();
        if (panel)
            count += static_cast<double>(panel->getChildList().size());
    }
    return count;
}

// The menu-changed slot for a screen opened over the main menu, by a
// player whose tutorials are off (so no tutorial screen comes between).
void menuChange(benchmark::State &state, const wchar_t *name, std::initializer_list<const wchar_t *> panels)
{
    ShippedGame &s = shipped();
    if (!s.game) {
        state.SkipWithError("no device");
        return;
    }
    Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
    if (!profiles.findProfil(L"Bench")) {
        auto *player = new Solitaire::Profil(L"Bench");
        player->setShowTutorials(false);
        profiles.addProfil(player);
        profiles.setActiveProfil(player);
    }
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    Vel3D::GUIMenuN *screen = menus.findMenu(name);
    Vel3D::GUIMenuN *before = menus.findMenu(L"HAUPTMENU");
    if (!screen || !before) {
        state.SkipWithError("no such menu");
        return;
    }
    for (auto _ : state)
        s.game->onMenuChanged(*screen, before);
    state.counters["entries"] = listed(panels);
}

void BM_OpenFreeGameScreen(benchmark::State &state) { menuChange(state, L"FREIESSPIELMENU", {L"FG_KategoriePanel", L"FG_GamePanel", L"FG_VariantenPanel"}); }
BENCHMARK(BM_OpenFreeGameScreen)->Unit(benchmark::kMicrosecond);

void BM_OpenVariantStatistics(benchmark::State &state)
{
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    for (Solitaire::SolVariant *variant : catalogue.getAllVariants())
        if (variant->getName() == L"Klondike_1" && variant->getHighscores().empty()) {
            catalogue.selectVariant(variant);
            for (int i = 0; i < 5; ++i) {
                auto *statistik = new Solitaire::Statistik(L"STATS");
                statistik->won = 1;
                variant->getHighscores().adopt(
                    new Solitaire::HighscoreEintrag(L"Bench", 1000.0f * static_cast<float>(5 - i), L"55", statistik));
                statistik->release();
            }
        }
    menuChange(state, L"STATISTIKENGAMEMENU", {L"STG_HIGHSCORE_SCROLL"});
}
BENCHMARK(BM_OpenVariantStatistics)->Unit(benchmark::kMicrosecond);

} // namespace
