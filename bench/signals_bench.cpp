// Emission cost by number of connections. Emission searches the live list
// once per snapshot entry, so it grows with the square of the count.
#include "signals/sigslot.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Sink : sigslot::has_slots<> {
    void on(int v) { total += v; }
    long total = 0;
};

void BM_Emit(benchmark::State &state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<Sink>> sinks;
    sigslot::signal1<int> sig;
    for (std::size_t i = 0; i < count; ++i) {
        sinks.push_back(std::make_unique<Sink>());
        sig.connect(sinks.back().get(), &Sink::on);
    }
    for (auto _ : state)
        sig.emit(1);
    benchmark::DoNotOptimize(sinks.front()->total);
}
BENCHMARK(BM_Emit)->Arg(1)->Arg(10)->Arg(100);

} // namespace
