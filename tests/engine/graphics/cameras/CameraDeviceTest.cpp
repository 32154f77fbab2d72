/*
 * Checks how cameras follow a real device: which of them take a new aspect when the display mode
 * changes, and which matrices applyTransforms hands over. The fixture installs a scripted desktop,
 * then builds window, init parameters and device in that order, since each is given the one
 * before. The first test resizes through changeMode and reads the cameras back without touching
 * them in between, so an update can only come from the device's reset.
 */
#include "engine/graphics/CameraFixture.h"

#include "engine/core/app/AppWindow.h"
#include "engine/graphics/cameras/DirectionalCamera.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "platform/gl/D3DStates.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"
#include "support/Displays.h"

#include <memory>

using namespace Vel3D;
using cameratest::nearMatrix;
using platform::D3DFMT_X8R8G8B8;

namespace {

// A windowed 1024 x 768 device on the wide test desktop, whose display mode
// the tests change.
class CameraDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::makeWideDesktop(display);
        window = std::make_unique<AppWindow>();
        params = std::make_unique<D3DInitParams>(window.get());
        params->desiredMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
        params->presentParams.Windowed = true;
        device = &D3DInterface::getInstance();
        device->setInitParams(params.get());
        ASSERT_TRUE(device->init(params.get())) << "the off-screen driver must give a device";
    }
    void TearDown() override
    {
        // The device goes first: the singleton was given a pointer to params, which in turn was
        // built on the window, so both must still be alive while it shuts down.
        D3DInterface::destroyInstance();
        window.reset();
        platform::clearMessageQueue();
    }
    void changeMode(std::uint32_t width, std::uint32_t height)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the test body runs on
        // after it.
        ASSERT_TRUE(device->changeDisplayMode({width, height, 60, D3DFMT_X8R8G8B8}, -1, true, false));
        ASSERT_EQ(device->getScreenWidth(), static_cast<int>(width));
    }

    platform::ScriptedDisplay display;
    // Declared after display because it is built from it; members are destroyed in reverse order,
    // so the installation ends before the display does.
    platform::ScopedDisplay installedDisplay{display};
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<D3DInitParams> params;
    D3DInterface *device = nullptr;
};

} // namespace

TEST_F(CameraDevice, FixedAspectSurvivesAResetWhileScreenFollowingCamerasTakeTheNewOne)
{
    LookAtCamera following(L"following");
    LookAtCamera fixed(L"fixed");
    fixed.setAspect(1.5f);
    LookAtCamera again(L"again");
    again.setAspect(1.5f);
    again.setProjection(90, -1); // follows the screen again
    LookAtCamera scaling(L"scaling");
    scaling.setFovAtCurrentAspect(60); // 60 degrees at 4:3
    DirectionalCamera light(L"light");
    const D3DXMATRIX ortho = light.getProjection();
    EXPECT_EQ(following.getAspect(), 1.3333334f);

    changeMode(1280, 720);
    EXPECT_EQ(following.getAspect(), 1280.0f / 720.0f);
    EXPECT_NEAR(following.getProjection()._11, following.getProjection()._22 * 720.0f / 1280.0f, 1e-6f);
    EXPECT_EQ(fixed.getAspect(), 1.5f);
    EXPECT_FALSE(fixed.isAspectFromScreen());
    EXPECT_NEAR(fixed.getProjection()._11, fixed.getProjection()._22 / 1.5f, 1e-6f);
    EXPECT_EQ(again.getAspect(), 1280.0f / 720.0f);
    // The angle grows in proportion to the aspect: 60 x 1.7778 / 1.3333 = 80 degrees.
    EXPECT_NEAR(scaling.getFovInUse(), 60.0 * (1280.0 / 720.0) / (4.0 / 3.0), 1e-3) << "the angle scales";
    EXPECT_TRUE(nearMatrix(light.getProjection(), ortho)) << "a reset keeps the orthographic projection";
}

TEST_F(CameraDevice, ApplyTransformsSetsTheDevicesProjectionViewAndWorld)
{
    LookAtCamera camera(L"cam");
    camera.setEyePosition(D3DXVECTOR3(3, 4, -5));
    camera.setNearFar(0.5, 40);
    camera.applyTransforms();
    platform::Direct3DDevice &d = *device->getDevice();
    D3DXMATRIX m;
    ASSERT_TRUE(d.getTransform(platform::D3DTS_PROJECTION, m));
    EXPECT_EQ(m, camera.getProjection());
    ASSERT_TRUE(d.getTransform(platform::D3DTS_VIEW, m));
    EXPECT_EQ(m, camera.getView());
    ASSERT_TRUE(d.getTransform(platform::D3DTS_WORLD, m));
    // A default-constructed D3DXMATRIX is the identity, so the world transform must come out
    // neutral.
    EXPECT_EQ(m, D3DXMATRIX());
}
