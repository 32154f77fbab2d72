// Formatting speed of language texts with arguments.
#include "engine/core/text/TextFormat.h"

#include <benchmark/benchmark.h>

#include <string>

// Times formatText on two fixed patterns: one mixes integer, string, float and signed conversions,
// the other is 200 plain characters without arguments, so its time holds no conversion work.
static void BM_FormatTypicalText(benchmark::State &state)
{
    const std::wstring pattern = L"Spiel %d von %d: %s hat %.1f Sekunden gebraucht (%+d Punkte)";
    const std::wstring name = L"Spieler";
    for (auto _ : state) {
        std::wstring out = Vel3D::formatText(pattern, {12, 40, name, 93.25, -15}, L',');
        // Keeps the compiler from dropping a result that nothing reads.
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatTypicalText);

static void BM_FormatPlainText(benchmark::State &state)
{
    const std::wstring pattern(200, L'x');
    for (auto _ : state) {
        std::wstring out = Vel3D::formatText(pattern, {});
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatPlainText);
