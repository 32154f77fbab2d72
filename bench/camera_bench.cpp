// Cost of a camera frame for the visibility tests: the matrices and frustum
// planes recomputed after a move, then 1000 boxes scattered around the view
// tested against the frustum (about a third inside, outside and cut each).
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/device/D3DInterface.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Vel3D;

std::vector<BoundingBox> scatteredBoxes()
{
    std::vector<BoundingBox> boxes;
    for (int i = 0; i < 1000; ++i) {
        // A fixed scatter: x and y across +-60, z from -20 to 120.
        const float x = static_cast<float>((i * 37) % 121 - 60);
        const float y = static_cast<float>((i * 53) % 121 - 60);
        const float z = static_cast<float>((i * 71) % 141 - 20);
        const float half = 0.5f + static_cast<float>(i % 7);
        boxes.emplace_back(D3DXVECTOR3(x - half, y - half, z - half), D3DXVECTOR3(x + half, y + half, z + half));
    }
    return boxes;
}

void BM_UpdateMatricesAndTestBoxes(benchmark::State &state)
{
    D3DInitParams screen(nullptr);
    screen.desiredMode.Width = 1920;
    screen.desiredMode.Height = 1080;
    D3DInterface::getInstance().setInitParams(&screen);
    LookAtCamera camera(L"bench");
    const std::vector<BoundingBox> boxes = scatteredBoxes();
    int counts[3] = {0, 0, 0};
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 1.0f ? 0.0f : x + 0.01f;
        camera.setEyePosition(D3DXVECTOR3(x, 0.0f, -10.0f));
        for (const BoundingBox &box : boxes)
            ++counts[camera.testBoundingBox(box)];
    }
    state.counters["outside"] = benchmark::Counter(counts[0], benchmark::Counter::kAvgIterations);
    state.counters["cut"] = benchmark::Counter(counts[1], benchmark::Counter::kAvgIterations);
    state.counters["inside"] = benchmark::Counter(counts[2], benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(boxes.size()));
    D3DInterface::destroyInstance();
}
BENCHMARK(BM_UpdateMatricesAndTestBoxes);

} // namespace
