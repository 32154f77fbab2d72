/*
 * Pins down how a camera finds its focal distance and focal length. getFocalDistance measures a
 * target according to the focus type but returns the current value; update then moves the current
 * value towards that target, so the tests call them in this order. Depth measurements go through a
 * globally installed pass source, which the fixture points at a scripted fake and removes again
 * after each test.
 */
#include "engine/graphics/CameraFixture.h"

#include "engine/graphics/cameras/DirectionalCamera.h"
#include "engine/graphics/cameras/LookAtCamera.h"

#include <cmath>
#include <vector>

using namespace Vel3D;

namespace {

// A depth pass that answers from a list of distances ahead of the camera (a
// negative one is a miss) and records what it was asked.
struct FakeDepthPass : CameraDepthPass {
    std::vector<float> distances;
    std::vector<D3DXVECTOR2> points;
    std::vector<int> renders;
    bool getWorldPosition(D3DXVECTOR3 &out, Camera &camera, const D3DXVECTOR2 &screen, const int &render) override
    {
        // The number of calls so far picks the answer, so the list repeats: with four entries,
        // call 5 gets the first one again. An empty list misses every time.
        const float d = distances.empty() ? -1.0f : distances[points.size() % distances.size()];
        points.push_back(screen);
        renders.push_back(render);
        if (d < 0)
            return false;
        // The hit lies d units along world +z, which is straight ahead only for a camera looking
        // that way, as the new cameras in these tests do.
        out = camera.getPosition() + D3DXVECTOR3(0, 0, d);
        return true;
    }
};

class CameraFocusTest : public cameratest::ScreenTest {
protected:
    void TearDown() override
    {
        // The installed source refers to a pass that lived inside the test body, so it must be
        // gone before another test measures.
        setCameraDepthPassSource(nullptr);
        ScreenTest::TearDown();
    }
    void usePass(FakeDepthPass &pass)
    {
        setCameraDepthPassSource([&pass]() -> CameraDepthPass * { return &pass; });
    }
    static void setType(Camera &camera, std::int32_t type)
    {
        // Works on a copy and writes it back, so the other focus settings keep their values.
        CameraFocus focus = camera.getFocus();
        focus.calcType = type;
        camera.setFocus(focus);
    }
};

using CameraFocusValues = CameraFocusTest;

} // namespace

TEST_F(CameraFocusValues, TypeNoneNeverChangesAndFarTargetsTheFarPlaneSmoothly)
{
    LookAtCamera camera(L"cam");
    EXPECT_EQ(camera.getFocalDistance(), 0.0f);
    EXPECT_FALSE(camera.hasFocusDistance());

    setType(camera, FDCT_FAR);
    EXPECT_EQ(camera.getFocalDistance(), 0.0f) << "the current value, before any smoothing";
    EXPECT_EQ(camera.getTargetFocalDistance(), 100.0f);
    // Each step covers the fraction k of the remaining way: 0 + 100 x 0.4 = 40, then 40 + 60 x 0.2
    // = 52.
    camera.update(0.1); // k = 4 x 0.1
    EXPECT_NEAR(camera.getCurrentFocalDistance(), 40.0f, 1e-4f);
    camera.update(0.05); // k = 0.2
    EXPECT_NEAR(camera.getCurrentFocalDistance(), 52.0f, 1e-4f);

    setType(camera, FDCT_NULL);
    camera.update(1.0);
    EXPECT_NEAR(camera.getCurrentFocalDistance(), 52.0f, 1e-4f) << "type 0 stops the smoothing";
    EXPECT_EQ(camera.getFocalDistance(), 0.0f);

    setType(camera, FDCT_FAR);
    // Unclamped, k would be 40 and the value would shoot far past the target; limited to 1 it
    // lands exactly on 100.
    camera.update(10.0); // k is at most 1
    EXPECT_EQ(camera.getCurrentFocalDistance(), 100.0f);
}

TEST_F(CameraFocusValues, DepthSamplesOnRingsAverageTheirHits)
{
    FakeDepthPass pass;
    pass.distances = {2.0f, -1.0f, 4.0f, -1.0f}; // every other sample hits
    usePass(pass);
    LookAtCamera camera(L"cam");
    setType(camera, FDCT_ZBUFFER);
    // Called for its side effect: it takes the samples and sets the target. The hits are 2, 4, 2
    // and 4, so the mean is 12 / 4 = 3; misses do not count in the divisor.
    camera.getFocalDistance();
    EXPECT_EQ(camera.getFocalHitCount(), 4u);
    EXPECT_NEAR(camera.getTargetFocalDistance(), 3.0f, 1e-5f);

    // Rings 1 and 2 of four samples, the first of each rendering the pass.
    EXPECT_EQ(pass.renders, (std::vector<int>{0, -1, -1, -1, 0, -1, -1, -1}));
    ASSERT_EQ(pass.points.size(), 8u);
    // About 0.0556 of the screen around the centre at 0.5; ring 2 has twice that radius. Point 6
    // is the third sample of ring 2, opposite the first, so its x is 0.5 - 0.1111 = 0.3889.
    const float ring1 = 10.0f / 90.0f * 0.5f;
    EXPECT_NEAR(pass.points[0].x, 0.5f + ring1, 1e-6f);
    EXPECT_NEAR(pass.points[0].y, 0.5f, 1e-6f);
    EXPECT_NEAR(pass.points[1].x, 0.5f, 1e-6f);
    EXPECT_NEAR(pass.points[1].y, 0.5f + ring1, 1e-6f);
    EXPECT_NEAR(pass.points[6].x, 0.5f - 2 * ring1, 1e-6f);

    pass.distances = {-1.0f};
    camera.getFocalDistance();
    EXPECT_EQ(camera.getFocalHitCount(), 0u);
    EXPECT_EQ(camera.getTargetFocalDistance(), 100.0f) << "no hit: the far plane";

    setCameraDepthPassSource(nullptr);
    camera.setNearFar(0.1, 60);
    camera.getFocalDistance();
    EXPECT_EQ(camera.getTargetFocalDistance(), 60.0f) << "no depth pass: the far plane";
}

TEST_F(CameraFocusValues, OtherMeasuresTheLookAtDistanceOnLookAtCamerasOnly)
{
    LookAtCamera camera(L"cam");
    // A 3-4-5 triangle to the default look-at point at the origin gives the distance 5.
    camera.setEyePosition(D3DXVECTOR3(0, 3, -4));
    setType(camera, FDCT_OTHER);
    camera.getFocalDistance();
    EXPECT_NEAR(camera.getTargetFocalDistance(), 5.0f, 1e-6f);

    DirectionalCamera light(L"light");
    setType(light, FDCT_OTHER);
    EXPECT_EQ(light.getFocalDistance(), 0.0f);
    EXPECT_EQ(light.getTargetFocalDistance(), 0.0f);
}

TEST_F(CameraFocusValues, FocalLengthFromTheDistanceOrTheDepthRange)
{
    LookAtCamera camera(L"cam");
    CameraFocus focus;
    focus.calcType = FDCT_FAR;
    focus.calcFocalLength = true;
    focus.lengthMin = 0.1f;
    focus.lengthMax = 0.5f;
    camera.setFocus(focus);
    camera.setNearFar(10, 110);
    EXPECT_TRUE(camera.hasFocalLength());
    camera.getFocalDistance();
    // k = 4 x 0.125 = 0.5, so the value goes from 0 to half of the far plane's 110. The length is
    // then (0.55 x 0.4 + 0.1) x 110 = 35.2, where 100 is the depth range from 10 to 110.
    camera.update(0.125); // half way: 55
    EXPECT_NEAR(camera.getFocalLength(), (55.0f / 100.0f * 0.4f + 0.1f) * 110.0f, 1e-3f);

    focus.lengthFromDistance = true;
    // Setting the focus again keeps the smoothed distance of 55, so the length is 27.5 without
    // another update.
    camera.setFocus(focus);
    EXPECT_NEAR(camera.getFocalLength(), 55.0f * 0.5f, 1e-4f);
}
