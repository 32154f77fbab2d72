// The win finder's search on a dealt four-suit Spider (game 1, which the
// greedy players do not win): each step lists the actions, carries one out
// through the mouse, lets the table settle and takes it back with the
// table's undo (or loads a quick save). Items are search steps.
#include "ShippedDefinition.h"

#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/play/WinFinder.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/base/TickSource.h"
#include "support/PlainTableStyles.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Solitaire;

void SearchSteps(benchmark::State &state)
{
    platform::FakeTickSource clock(100000);
    platform::ScopedTickSource useClock(clock);
    Kartenmanager::resetInstance();
    StyleManager::resetInstance();
    if (!testsupport::loadPlainTableStyles()) {
        state.SkipWithError("the table styles could not be read");
        return;
    }
    SolitaireCamera camera;
    Kartenmanager &table = Kartenmanager::getInstance();
    TableMouse mouse(table, &clock);
    WinSearchLimits limits;
    limits.nodeBudget = state.range(0);
    std::int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.reset();
        fitTableCamera(camera, 1024, 768);
        if (!loadShippedDefinition(L"data\\Level\\Spider\\Spider_4.def")) {
            state.SkipWithError("Spider_4 could not be read");
            return;
        }
        table.startGame(&camera, L"1", true, {}, {}, 0.0f);
        state.ResumeTiming();
        const WinSearchResult result = searchWin(table, mouse, limits);
        steps += result.nodes;
        benchmark::DoNotOptimize(result.actions.size());
    }
    state.SetItemsProcessed(steps);
    Kartenmanager::resetInstance();
    StyleManager::resetInstance();
}
BENCHMARK(SearchSteps)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
