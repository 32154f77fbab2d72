// The cost of one move as the player makes it: on the shipped Klondike_1,
// game 55, the ace of clubs is pressed, dragged onto the empty foundation and
// released, and the table's next update judges the move (goal points, the
// combo, the list of possible moves, the win and loss tests). Between two
// rounds, untimed, the move is undone and time passes beyond the
// double-click window.
#include "ShippedDefinition.h"

#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/base/TickSource.h"
#include "support/PlainTableStyles.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Solitaire;

void BM_MoveApplied(benchmark::State &state)
{
    platform::FakeTickSource clock(100000);
    platform::setTickSource(&clock);
    Kartenmanager::resetInstance();
    StyleManager::resetInstance();
    const bool styled = testsupport::loadPlainTableStyles();
    SolitaireCamera camera;
    fitTableCamera(camera, 1024, 768);
    Kartenmanager &table = Kartenmanager::getInstance();
    TableMouse mouse(table, &clock);
    if (!styled || !loadShippedDefinition(L"data\\Level\\Klondike\\Klondike_1.def")) {
        state.SkipWithError("the table styles or Klondike_1.def could not be read");
        return;
    }
    table.startGame(&camera, L"55", true, {}, {}, 0.0f);
    mouse.advance(1000);
    mouse.settle();

    table.findCandidateMoves();
    const MoveCandidate *move = nullptr;
    for (const MoveCandidate &candidate : table.getCandidates())
        if (candidateText(candidate) == "move Ac T4 -> F1")
            move = &candidate;
    D3DXVECTOR2 from, to;
    if (!move || !mouse.pointOnCard(*move->card, from) || !mouse.pointOnPile(*move->targetPile, to)) {
        state.SkipWithError("the move of the ace is not on the table");
        return;
    }
    const std::int32_t dealt = table.getHistoryIndex();
    std::int64_t moved = 0;
    for (auto _ : state) {
        mouse.press(from);
        mouse.move(to);
        mouse.release(to);
        mouse.input().update(0.0f, 0.0f, to);
        state.PauseTiming();
        if (table.getHistoryIndex() != dealt) {
            ++moved;
            table.undo(dealt - table.getHistoryIndex(), true, false);
        }
        mouse.log.clear();
        mouse.advance(200);
        state.ResumeTiming();
    }
    if (moved != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("a round did not move the card");
    Kartenmanager::resetInstance();
    StyleManager::resetInstance();
    platform::setTickSource(nullptr);
}
BENCHMARK(BM_MoveApplied)->Unit(benchmark::kMicrosecond);

} // namespace
