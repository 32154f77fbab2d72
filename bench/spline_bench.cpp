// Costs of placing things along a spline the way the pile layout does: a
// distance turned into a parameter, then evaluated, by number of points; and
// of reading an element of averages nested n levels deep, each asking for
// 99999 points (8 levels are 651 bytes of text, 116 levels 9.4 KB).
#include "engine/core/property/XMLNode.h"
#include "engine/core/spline/Spline.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

Vel3D::Spline wave(int points, bool catmull)
{
    Vel3D::Spline s;
    for (int i = 0; i < points; ++i) {
        Vel3D::SplineControlPoint p;
        p.position = D3DXVECTOR3(static_cast<float>(i), std::sin(static_cast<float>(i)), 0.0f);
        if (catmull)
            p.interpolationFunction[0] = Vel3D::splineInterpolateCatmull;
        s.getControlPoints().push_back(p);
    }
    s.update();
    return s;
}

void BM_PlaceByDistance(benchmark::State &state)
{
    const Vel3D::Spline s = wave(static_cast<int>(state.range(0)), state.range(1) != 0);
    float d = 0.0f;
    const float step = s.getLength() / 53.0f;
    for (auto _ : state) {
        d = d + step > s.getLength() ? 0.0f : d + step;
        benchmark::DoNotOptimize(s.getPoint(s.getParamAtDistance(d)));
    }
}
BENCHMARK(BM_PlaceByDistance)->Args({8, 0})->Args({8, 1})->Args({64, 0})->Args({64, 1});

void BM_Update(benchmark::State &state)
{
    Vel3D::Spline s = wave(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        s.update();
}
BENCHMARK(BM_Update)->Arg(8)->Arg(64);

void BM_FindNearestPointXZ(benchmark::State &state)
{
    const Vel3D::Spline s = wave(16, true);
    float parameter = 0, distance = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.findNearestPointXZ(5.3f, 0.7f, parameter, distance, 0.1f));
}
BENCHMARK(BM_FindNearestPointXZ);

void BM_LoadNestedAverages(benchmark::State &state)
{
    std::wstring text = L"<S>";
    for (int i = 0; i < state.range(0); ++i)
        text += L"<AVERAGE NUMPTS=\"0 99999\"><SPLINE2><AVERAGE NUMPTS=\"0 99999\"/></SPLINE2><SPLINE1>";
    Vel3D::XMLNode element;
    if (!Vel3D::parseXMLNode(element, text, Vel3D::XML_SOURCE_TEXT)) {
        state.SkipWithError("element does not parse");
        return;
    }
    for (auto _ : state) {
        const Vel3D::Spline s(element);
        benchmark::DoNotOptimize(s.getControlPoints().data());
    }
}
BENCHMARK(BM_LoadNestedAverages)->Arg(8)->Arg(116)->Unit(benchmark::kMillisecond);

} // namespace
