#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/landscape/WaterObjekt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Vel3D;

namespace {

::testing::AssertionResult nearPlane(const D3DXPLANE &actual, const D3DXPLANE &expected)
{
    const float a[4] = {actual.a, actual.b, actual.c, actual.d}, e[4] = {expected.a, expected.b, expected.c, expected.d};
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - e[i]) > 1e-5f)
            return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3]
                                                 << ") is not (" << e[0] << ", " << e[1] << ", " << e[2] << ", "
                                                 << e[3] << ")";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(WaterObjekt, SurfaceLiesAboveTheLargerWaveAndTurnsWithTheObject)
{
    struct Case {
        D3DXVECTOR3 position;
        float waves[2];
        float pitch;
        D3DXPLANE surface;
    } cases[] = {
        // Flat water at y = 2: the plane y = 2.01.
        {{5, 2, -3}, {0, 0}, 0, {0, 1, 0, -2.01f}},
        // The larger of the waves lifts it, whichever comes first.
        {{0, 2, 0}, {0.5f, 0.25f}, 0, {0, 1, 0, -2.51f}},
        {{0, 2, 0}, {0.25f, 0.5f}, 0, {0, 1, 0, -2.51f}},
        // Turned upright, facing -z from z = 4: the plane -z + 3.99 = 0.
        {{1, 1, 4}, {0, 0}, -90, {0, 0, -1, 3.99f}},
    };
    for (const Case &c : cases) {
        WaterObjekt water(L"W");
        water.setPosition(c.position);
        water.setWaveHeights(c.waves[0], c.waves[1]);
        water.setRotationYawPitchRoll(0, c.pitch, 0);
        // A scale does not move the surface off the object.
        water.setScale(D3DXVECTOR3(3, 2, 3));
        EXPECT_TRUE(nearPlane(water.getSurfacePlane(), c.surface)) << "pitch " << c.pitch;
        const D3DXPLANE s = c.surface;
        EXPECT_TRUE(nearPlane(water.getInverseSurfacePlane(), D3DXPLANE(-s.a, -s.b, -s.c, -s.d)));
    }
    ReflektionObjekt mirror(L"M");
    EXPECT_NE(dynamic_cast<WaterObjekt *>(&mirror), nullptr) << "a mirror is water to the water passes";
}

TEST(WaterObjekt, ReadsItsKeysAndReportsWhatItDoesNotUnderstand)
{
    struct Case {
        const wchar_t *text;
        float depth, wave;
        const wchar_t *reported;
    } cases[] = {
        {L"<WATER/>", 200, 0, nullptr},
        {L"<WATER MAX_REFRACT_DEPTH=\"35\" WAVE_HEIGHT_2=\"0.5\"/>", 35, 0.5f, nullptr},
        {L"\n<WATER MAX_REFRACT_DEPTH=\"-1\"/>", 200, 0, L"MAX_REFRACT_DEPTH"},
        {L"\n<WATER MAX_REFRACT_DEPTH=\"0\"/>", 200, 0, L"MAX_REFRACT_DEPTH"},
        {L"\n<WATER WAVE_HEIGHT_1=\"high\"/>", 200, 0, L"WAVE_HEIGHT_1"},
    };
    for (const Case &c : cases) {
        XMLNode node;
        ASSERT_TRUE(parseXMLText(node, c.text, L"water.xml"));
        DataWarningLog log;
        WaterObjekt water(L"W");
        water.read(node);
        EXPECT_EQ(water.getMaxRefractDepth(), c.depth) << c.text;
        EXPECT_EQ(water.getMaxWaveHeight(), c.wave) << c.text;
        if (!c.reported) {
            EXPECT_TRUE(log.empty()) << c.text;
            continue;
        }
        ASSERT_FALSE(log.empty()) << c.text;
        const DataWarning &warning = log.warnings().front();
        EXPECT_NE(warning.what.find(c.reported), std::wstring::npos) << warning.toString();
        EXPECT_EQ(warning.place.file, L"water.xml");
        EXPECT_EQ(warning.place.line, 2);
    }
}
