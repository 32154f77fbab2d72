#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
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

TEST(RenderManager, LoadNamesWhatItDoesNotReadOnce)
{
    struct Case {
        const wchar_t *text;
        std::size_t warnings;
    };
    const Case cases[] = {{L"<RENDERPASSES/>", 0}, {L"<RENDERPASSES><PASS NAME=\"A\"/><PASS NAME=\"B\"/></RENDERPASSES>", 1}};
    for (const Case &c : cases) {
        Vel3D::XMLNode node;
        ASSERT_TRUE(Vel3D::parseXMLNode(node, c.text, Vel3D::XML_SOURCE_TEXT));
        Vel3D::DataWarningLog log;
        Vel3D::RenderManager manager(-1, -1);
        manager.load(node);
        EXPECT_EQ(log.warnings().size(), c.warnings);
    }
}
