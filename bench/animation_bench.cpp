// Costs of 2D frame animations: evaluating a ten-node speed term (done on
// every update of an animation that has one) and parsing it.
#include "engine/core/app/PerfTimer.h"
#include "engine/graphics/TermNode.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Vel3D;

constexpr const wchar_t *kTenNodes = L"2 MIN 1 + 0.5 * sin[ TIME_UP * 2 ]";

void BM_EvaluateTenNodeTerm(benchmark::State &state)
{
    PerfTimer clock;
    clock.update();
    setTermClock(&clock);
    const std::unique_ptr<TermNode> term = parseTerm(kTenNodes);
    if (term->countNodes() != 10)
        state.SkipWithError("the term does not have ten nodes");
    for (auto _ : state)
        benchmark::DoNotOptimize(term->evaluate());
    setTermClock(nullptr);
}
BENCHMARK(BM_EvaluateTenNodeTerm);

void BM_ParseTenNodeTerm(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parseTerm(kTenNodes));
}
BENCHMARK(BM_ParseTenNodeTerm);

} // namespace
