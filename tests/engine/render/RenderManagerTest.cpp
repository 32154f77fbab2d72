#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPassZBuffer.h"

#include <gtest/gtest.h>

using namespace Vel3D;

TEST(RenderManager, DepthPassIsMadeOnceAndFindsNoDepthYet)
{
    RenderManager manager(-1, -1);
    RenderPassZBuffer *pass = manager.getZBufferPass();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(manager.getZBufferPass(), pass) << "kept";
    EXPECT_EQ(pass->getName(), L"ZBUFFER");

    LookAtCamera camera(L"cam");
    D3DXVECTOR3 out(7, 7, 7);
    EXPECT_FALSE(pass->getWorldPosition(out, camera, D3DXVECTOR2(0.5f, 0.5f), 0));
    EXPECT_FALSE(pass->pickPoint(out, camera, D3DXVECTOR2(0.5f, 0.5f), -1));
    EXPECT_EQ(out, D3DXVECTOR3(7, 7, 7));
    D3DInterface::destroyInstance();
}
