// Costs of cutting a texture rectangle into sprite pieces: a full-screen box
// tiled with a small texture (the heaviest case the GUI draws), turned and
// unturned, and the single piece of a scaled card picture.
#include "engine/graphics/sprites/SpritePieces.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Vel3D;

constexpr platform::RECT kTile{0, 0, 32, 32};

void BM_RepeatFullScreen(benchmark::State &state)
{
    const SpriteDrawParams box({0, 0}, {1920, 1080}, static_cast<float>(state.range(0)), {0.5f, 0.5f},
                               SpriteDrawParams::CENTRE_RELATIVE);
    std::vector<SpritePiece> pieces;
    for (auto _ : state) {
        pieces.clear();
        computeSpritePieces(pieces, box, kTile, SDP_REPEAT, SDP_REPEAT);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["pieces"] = static_cast<double>(pieces.size());
    state.SetItemsProcessed(state.iterations() * static_cast<long>(pieces.size()));
}
BENCHMARK(BM_RepeatFullScreen)->Arg(0)->Arg(30);

void BM_RepeatFullScreenInRect(benchmark::State &state)
{
    std::vector<SpritePiece> pieces;
    for (auto _ : state) {
        pieces.clear();
        computeSpritePiecesInRect(pieces, kTile, FRect(0, 0, 1920, 1080), SDP_REPEAT, SDP_REPEAT);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(pieces.size()));
}
BENCHMARK(BM_RepeatFullScreenInRect);

void BM_ScaledCard(benchmark::State &state)
{
    const SpriteDrawParams card({400, 300}, {71, 96}, 12.0f, {0.5f, 0.5f}, SpriteDrawParams::CENTRE_RELATIVE);
    std::vector<SpritePiece> pieces;
    for (auto _ : state) {
        pieces.clear();
        computeSpritePieces(pieces, card, platform::RECT{0, 0, 142, 192}, SDP_SCALE, SDP_SCALE);
        benchmark::DoNotOptimize(pieces.data());
    }
}
BENCHMARK(BM_ScaledCard);

} // namespace
