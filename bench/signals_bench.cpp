// Emission cost by number of connections, and the cost of many slot objects
// leaving one signal (as the cards of a large table do when it is torn down,
// each leaving the style signals): both should grow in step with the count.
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
BENCHMARK(BM_Emit)->Arg(1)->Arg(10)->Arg(100)->Arg(10000);

// Connects `count` objects, then destroys them in the order they connected.
void BM_ObjectsLeave(benchmark::State &state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    sigslot::signal1<int> sig;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Sink>> sinks;
        for (std::size_t i = 0; i < count; ++i) {
            sinks.push_back(std::make_unique<Sink>());
            sig.connect(sinks.back().get(), &Sink::on);
        }
        sinks.clear();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_ObjectsLeave)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
