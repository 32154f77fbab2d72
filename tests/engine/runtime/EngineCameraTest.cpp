/*
 * Checks that a camera's depth-buffer focus uses the render manager's z-buffer pass for as long as
 * the engine lives, and falls back to the far plane without depth.
 */
#include "EngineFixture.h"

#include "engine/graphics/cameras/CameraManager.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPassZBuffer.h"

using namespace Vel3D;

using EngineCameras = runtimetest::EngineTest;

TEST_F(EngineCameras, FocusSamplesTheRenderManagersDepthPass)
{
    // The engine is constructed but not initialised here, so the pass is in place before init.
    EXPECT_EQ(getCameraDepthPass(), engine->getRenderManager()->getZBufferPass());
    EXPECT_EQ(CameraManager::getInstance().getActiveCamera(), nullptr) << "nothing registers a camera";

    LookAtCamera camera(L"cam");
    CameraFocus focus;
    focus.calcType = FDCT_ZBUFFER;
    camera.setFocus(focus);
    camera.getFocalDistance();
    EXPECT_EQ(camera.getFocalHitCount(), 0u);
    EXPECT_EQ(camera.getTargetFocalDistance(), 100.0f) << "no depth to read: the far plane";

    // The engine pointer must not be used from here on; TearDown's second destroyEngine has to
    // cope with an engine already gone.
    runtimetest::destroyEngine();
    EXPECT_EQ(getCameraDepthPass(), nullptr) << "the engine's pass goes with it";
}
