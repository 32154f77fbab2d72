/*
 * Checks the passes that render depth or render to a texture against one simple scene, a wall
 * whose distance is known, so that expected points and depths can be computed by hand. The fixture
 * puts the wall and the camera in place, and each test then builds its own pass, gives it the
 * graph and adds a render reference before using it. The depth pass is tested for picking, for
 * when it draws again, for falling back to smaller targets and as the source of the camera's focal
 * distance. The linear depth and to-texture passes are built from XML elements, with their
 * settings read back from the effect or the target.
 */
#include "DemoMesh.h"
#include "DemoProbe.h"
#include "SceneFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPassDepthLinear.h"
#include "engine/render/RenderPassToTexture.h"
#include "engine/render/RenderPassZBuffer.h"
#include "engine/scene/RenderPassTechnique.h"
#include "engine/scene/SceneGraph.h"
#include "platform/base/TickSource.h"

#include <cmath>
#include <cwchar>
#include <string>

using namespace Vel3D;

namespace {

// A wide wall facing the camera 10 units ahead (near 1, far 101), seen from
// the origin along +z.
class DepthScene : public rendertest::SceneDevice {
protected:
    void SetUp() override
    {
        SceneDevice::SetUp();
        loadEffectList();
        EffectBundle *bundle = EffectManager::getInstance().findEffectBundle(L"DemoMesh");
        ASSERT_NE(bundle, nullptr);
        // The fixture keeps the reference that new gives it and lets go of it in TearDown; adding
        // the wall to the graph does not hand that reference over.
        wall = new sceneview::DemoMeshObjekt(L"Wall", sceneview::makePane(60, 60, 0xFF808080u), bundle);
        wall->setPosition(D3DXVECTOR3(0, 0, 10));
        wall->addRenderPass(L"DEFAULT");
        graph.addObject(wall);
        camera.setEyePosition(D3DXVECTOR3(0, 0, 0));
        camera.setLookAt(D3DXVECTOR3(0, 0, 1));
        camera.setNearFar(1, 101);
        // Narrow enough that a depth texel's width moves a pick off the
        // centre by less than 0.02.
        camera.setFieldOfView(60);
    }
    void TearDown() override
    {
        // Released before the base class tears down, while the device and the effects the wall
        // draws with are still there.
        wall->release();
        SceneDevice::TearDown();
    }
    // Parses the text itself as XML, not as the name of a file to read. A parse error fails the
    // test but still returns the node.
    static XMLNode element(const std::wstring &text)
    {
        XMLNode node;
        EXPECT_TRUE(parseXMLNode(node, text, XML_SOURCE_TEXT));
        return node;
    }

    SceneGraph graph;
    LookAtCamera camera{L"Eye"};
    sceneview::DemoMeshObjekt *wall = nullptr;
};

::testing::AssertionResult nearPoint(const D3DXVECTOR3 &actual, const D3DXVECTOR3 &expected, float tolerance)
{
    const D3DXVECTOR3 d = actual - expected;
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

} // namespace

TEST_F(DepthScene, DepthPassPicksWorldPointsOffTheCentreToo)
{
    RenderPassZBuffer pass(nullptr);
    pass.setSceneGraph(&graph);
    pass.addRenderRef();
    ASSERT_TRUE(pass.hasTargets());
    EXPECT_EQ(pass.getEdge(), 256u) << "high: the larger side of 160 x 120, as a power of two";

    // The expected x comes from undoing the projection: u = 0.25 is -0.5 in clip space (2u - 1),
    // and at z = 10 that is x = -0.5 * 10 / _11 = -5 / _11. Taking the stored distance for a z
    // would put the point behind the wall.
    struct Case {
        float u, v;
        D3DXVECTOR3 expected;
    } cases[] = {
        {0.5f, 0.5f, {0, 0, 10}},
        // Off the centre the eye distance is longer than 10: the depth is a
        // distance, not a z.
        {0.25f, 0.5f, {-5.0f / camera.getProjection()._11, 0, 10}},
    };
    for (const Case &c : cases) {
        // Starts from a point that is neither expected result, so a pick that returns true without
        // writing its output still fails.
        D3DXVECTOR3 out(7, 7, 7);
        ASSERT_TRUE(pass.pickPoint(out, camera, D3DXVECTOR2(c.u, c.v), 1)) << c.u;
        EXPECT_TRUE(nearPoint(out, c.expected, 0.02f)) << "at " << c.u << ", " << c.v;
    }

    // A refused pick has to leave the caller's point as it was, which is why the tolerance below
    // is 0.
    D3DXVECTOR3 untouched(7, 7, 7);
    EXPECT_FALSE(pass.pickPoint(untouched, camera, D3DXVECTOR2(1.0f, 0.5f), -1)) << "1 lies outside [0, 1)";
    EXPECT_TRUE(nearPoint(untouched, D3DXVECTOR3(7, 7, 7), 0));
}

TEST_F(DepthScene, DepthPassDrawsByRefreshAndCopiesOncePerDrawing)
{
    // With a fake clock, time moves only through advance(), so the 250 ms rule can be tested
    // without waiting. It is installed before the pass exists, so the pass never sees the real
    // time.
    platform::FakeTickSource clock(1000);
    platform::ScopedTickSource installed(clock);
    RenderPassZBuffer pass(nullptr);
    pass.setSceneGraph(&graph);
    pass.addRenderRef();
    // Counts the signal the pass sends when its depth texture has been copied. Declared after the
    // pass, it is destroyed first and disconnects itself while the signal still exists.
    struct Copies : sigslot::has_slots<> {
        int count = 0;
        void on(Texture2D &) { ++count; }
    } copies;
    pass.depthTextureReady.connect(&copies, &Copies::on);

    D3DXVECTOR3 out;
    const D3DXVECTOR2 centre(0.5f, 0.5f);
    // The steps build on each other and must keep their order. The third leaves the last drawing
    // 100 ms old, too recent to repeat; the fourth makes it 350 ms and draws. The fifth comes only
    // 10 ms later, so the moved camera alone is the reason to draw, and the last refuses although
    // both reasons hold.
    struct Step {
        const char *what;
        int refresh;
        std::uint32_t advanceMs;
        bool move;
        bool draws;
    } steps[] = {
        {"first pick", 0, 0, false, true},
        {"refresh 1 for an unmoved camera", 1, 0, false, true},
        {"refresh 0, unmoved, soon after", 0, 100, false, false},
        {"refresh 0 once 250 ms passed", 0, 250, false, true},
        {"refresh 0 after the camera moved", 0, 10, true, true},
        {"refresh -1 never", -1, 1000, true, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        clock.advance(s.advanceMs);
        if (s.move)
            camera.setEyePosition(camera.getEyePosition() + D3DXVECTOR3(0, 0, 0.5f));
        // The counter runs on through the whole test, so each step looks at the difference it
        // made.
        const std::uint32_t before = pass.getDrawCount();
        pass.pickPoint(out, camera, centre, s.refresh);
        EXPECT_EQ(pass.getDrawCount() - before, s.draws ? 1u : 0u);
    }

    const int copied = copies.count;
    pass.getDepthTexture();
    pass.getDepthTexture();
    EXPECT_EQ(copies.count, copied) << "nothing was drawn since the last pick's copy";
    // Refresh 1 forces a drawing. Whether the pick or getDepthTexture() asks for the copy first,
    // the two together may add only one.
    pass.pickPoint(out, camera, centre, 1);
    pass.getDepthTexture();
    EXPECT_EQ(copies.count, copied + 1) << "one copy per drawing";
}

TEST_F(DepthScene, DepthPassStepsDownWhenItsTargetCannotBeMade)
{
    // Each failure costs one quality step and halves the edge: one failure turns 256 into 128, two
    // give 64, and a third leaves quality 0 with no target at all.
    struct Case {
        int failures;
        int quality;
        std::uint32_t edge;
    } cases[] = {{1, 2, 128}, {2, 1, 64}, {3, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failures);
        // Set before the pass is made and given a user, so the failures hit its targets; set back
        // to 0 afterwards so that none is left over for later creations.
        d().simulateFailingTextureCreations(c.failures);
        RenderPassZBuffer pass(nullptr);
        pass.setSceneGraph(&graph);
        pass.addRenderRef();
        d().simulateFailingTextureCreations(0);
        EXPECT_EQ(pass.getQuality(), c.quality);
        EXPECT_EQ(pass.getEdge(), c.edge);
        D3DXVECTOR3 out(7, 7, 7);
        // At quality 0 there is nothing to read a depth from, so the pick has to return false.
        EXPECT_EQ(pass.pickPoint(out, camera, D3DXVECTOR2(0.5f, 0.5f), 1), c.quality > 0);
    }
}

TEST_F(DepthScene, CameraFocusFindsTheDistanceTheManagersDepthPassPicks)
{
    RenderManager renderManager(-1, -1);
    renderManager.setSceneGraph(&graph);
    // The source captures the local manager by reference, so it must not outlive this test. It is
    // taken away again below, before the manager is destroyed.
    setCameraDepthPassSource([&renderManager] { return renderManager.getZBufferPass(); });
    // getFocus() gives a copy here; the changes reach the camera only through setFocus().
    CameraFocus focus = camera.getFocus();
    focus.calcType = FDCT_ZBUFFER;
    focus.rings = 0;
    camera.setFocus(focus);
    camera.computeFocalDistance();
    setCameraDepthPassSource(nullptr);
    EXPECT_NEAR(camera.getTargetFocalDistance(), 10.0f, 0.05f);
}

// The range is checked twice, once as the numbers uploaded to the effect and once through the grey
// value they produce in the picture.
TEST_F(DepthScene, DepthLinearPassHandsEveryEffectItsRange)
{
    // With FROMCAMERA 0 the element's MIN and MAX count, giving 1 to 100. With FROMCAMERA 1 the
    // camera's own planes win and MAX is ignored, giving 1 to 101.
    struct Case {
        const wchar_t *element;
        float near, far;
    } cases[] = {
        {LR"(<RENDERPASS NAME="DEFAULT" TECHNIQUE="T_DEPTH_LINEAR" FROMCAMERA="0" MIN="1" MAX="100"/>)", 1, 100},
        {LR"(<RENDERPASS NAME="DEFAULT" TECHNIQUE="T_DEPTH_LINEAR" FROMCAMERA="1" MIN="1" MAX="100"/>)", 1, 101},
    };
    for (const Case &c : cases) {
        RenderPassDepthLinear pass(element(c.element), nullptr);
        pass.setSceneGraph(&graph);
        pass.addRenderRef();
        EXPECT_EQ(pass.getTechnique(), T_DEPTH_LINEAR);
        camera.setNearFar(1, 101);
        rendertest::Target target(d(), 64, 64);
        ASSERT_TRUE(target.begin(0xFF000000u));
        pass.render(camera);
        const platform::Image image = target.end();
        float range[2] = {0, 0};
        ASSERT_NE(wall->getEffect(), nullptr);
        // Read after the draw, as it is the draw that hands the range to the effect.
        ASSERT_TRUE(wall->getEffect()->getD3DXEffect()->GetValue("g_depth", range, sizeof range));
        EXPECT_EQ(range[0], c.near);
        EXPECT_EQ(range[1], c.far);
        // The wall's centre lies 10 units away: (10 - near) / (far - near).
        const float expected = (10 - c.near) / (c.far - c.near);
        // Takes the red byte. The two cases give 9/99 and 9/100, both about 23 of 255, so the
        // picture alone could not tell them apart; the exact checks on the range above do that.
        EXPECT_NEAR(((rendertest::at(image, 32, 32) >> 16) & 0xFF) / 255.0f, expected, 1.5f / 255);
    }
}

TEST_F(DepthScene, ToTexturePassDrawsIntoItsOwnSizeAndReportsBadSizes)
{
    // The texture's sides are rounded up to powers of two while the viewport keeps the size asked
    // for: 300 x 200 is drawn into a corner of 512 x 256. One number serves for both sides. A size
    // of zero, text or three numbers is reported and replaced by 512.
    struct Case {
        const wchar_t *size;
        std::uint32_t textureWidth, textureHeight, viewWidth, viewHeight;
        bool warned;
    } cases[] = {
        {L"300 200", 512, 256, 300, 200, false}, {L"100", 128, 128, 100, 100, false},
        {L"64", 64, 64, 64, 64, false},          {L"0", 512, 512, 512, 512, true},
        {L"x", 512, 512, 512, 512, true},        {L"1 2 3", 512, 512, 512, 512, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.size, c.size + std::wcslen(c.size)));
        // A new log for each case, so a warning from one size is not counted for the next.
        DataWarningLog warnings;
        RenderPassToTexture pass(
            element(std::wstring(LR"(<RENDERPASS NAME="DEFAULT" SIZE_TEXTURE=")") + c.size + L"\"/>"), nullptr);
        EXPECT_EQ(warnings.empty(), !c.warned);
        pass.setSceneGraph(&graph);
        EXPECT_FALSE(pass.isReady()) << "no targets without users";
        pass.addRenderRef();
        ASSERT_TRUE(pass.isReady());
        platform::D3DSURFACE_DESC desc;
        ASSERT_TRUE(pass.getSurface()->GetDesc(&desc));
        EXPECT_EQ(desc.Width, c.textureWidth);
        EXPECT_EQ(desc.Height, c.textureHeight);
        EXPECT_EQ(pass.getViewport().Width, c.viewWidth);
        EXPECT_EQ(pass.getViewport().Height, c.viewHeight);
        // Only the 64 x 64 case goes on to draw; its picture can be compared pixel for pixel with
        // a plain target of the same size.
        if (c.textureWidth != 64)
            continue;
        // Drawn as a plain pass draws into a target of that size (the wall
        // fills it; white would be the clear).
        pass.render(camera);
        platform::Image image;
        ASSERT_TRUE(d().readRenderTarget(pass.getSurface(), image));
        RenderPass plain(L"DEFAULT", T_DIFFUSE, 0, nullptr);
        plain.setSceneGraph(&graph);
        plain.addRenderRef();
        rendertest::Target target(d(), 64, 64);
        ASSERT_TRUE(target.begin(0xFF000000u));
        plain.render(camera);
        const platform::Image expected = target.end();
        // Alpha is forced to full before comparing, so that only the colour decides whether the
        // pixel still shows the white clear.
        EXPECT_NE(rendertest::at(image, 32, 32) | 0xFF000000u, 0xFFFFFFFFu);
        EXPECT_TRUE(rendertest::nearRgb(rendertest::at(image, 32, 32), rendertest::at(expected, 32, 32)));
        // Giving up the only render reference frees the target again, the reverse of
        // addRenderRef() above.
        pass.releaseRenderRef();
        EXPECT_FALSE(pass.isReady());
        EXPECT_EQ(pass.getTexture(), nullptr);
    }
}
