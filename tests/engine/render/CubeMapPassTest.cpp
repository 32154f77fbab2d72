// The cube-map pass: its element, the faces it draws into a render-target
// cube from its point, and the passes it draws with.
#include "DemoMesh.h"
#include "DemoProbe.h"
#include "SceneFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/textures/TextureCube.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPassCubeMap.h"
#include "engine/scene/SceneGraph.h"
#include "engine/ObjectRelease.h"

#include <memory>
#include <string>

using namespace Vel3D;

namespace {

using Releaser = enginetest::Release;

// A red box 3 units along +x of the origin and a blue one 3 below it, in
// the group "SCENE"; a 64-edge render-target cube "ProbeCube".
class CubeScene : public rendertest::SceneDevice {
protected:
    void SetUp() override
    {
        SceneDevice::SetUp();
        loadEffectList();
        EffectBundle *bundle = EffectManager::getInstance().findEffectBundle(L"DemoMesh");
        ASSERT_NE(bundle, nullptr);
        add(L"Red", 0xFFFF0000u, D3DXVECTOR3(3, 0, 0), bundle);
        add(L"Blue", 0xFF0000FFu, D3DXVECTOR3(0, -3, 0), bundle);
        SunLightSystem &sun = graph.getSunLightSystem();
        sun.setLightDirection(rendertest::demo::kTowardsSun);
        sun.setLightColor(rendertest::demo::kSunColour);
        sun.setAmbientColor(rendertest::demo::kAmbientColour);
        camera.setEyePosition(D3DXVECTOR3(0, 0, -8));
        camera.setLookAt(D3DXVECTOR3(0, 0, 0));
        camera.setNearFar(0.5, 50);
        camera.updateMatrices();
        cube = new TextureCube();
        ASSERT_TRUE(cube->create(64, 1, platform::D3DUSAGE_RENDERTARGET, platform::D3DFMT_A8R8G8B8,
                                 platform::D3DPOOL_DEFAULT));
        cube->setName(L"ProbeCube");
        ASSERT_NE(device->getTextureManager(), nullptr);
        device->getTextureManager()->add(cube, true);
    }
    void TearDown() override
    {
        manager.reset();
        for (sceneview::DemoMeshObjekt *object : objects)
            object->release();
        SceneDevice::TearDown();
    }
    void add(const wchar_t *name, platform::D3DCOLOR colour, const D3DXVECTOR3 &at, EffectBundle *bundle)
    {
        auto *object = new sceneview::DemoMeshObjekt(name, sceneview::makeBox(D3DXVECTOR3(2, 2, 2), colour), bundle);
        object->setPosition(at);
        object->addRenderPass(L"SCENE");
        graph.addObject(object);
        objects.push_back(object);
    }
    // A manager of the configuration text, on the scene graph.
    RenderManager &load(const std::wstring &text)
    {
        XMLNode root;
        EXPECT_TRUE(parseXMLNode(root, text, XML_SOURCE_TEXT));
        manager = std::make_unique<RenderManager>(128, 96);
        manager->load(root);
        manager->setSceneGraph(&graph);
        return *manager;
    }
    RenderPassCubeMap &cubePass()
    {
        auto *pass = dynamic_cast<RenderPassCubeMap *>(manager->findRenderPass(L"CUBE"));
        EXPECT_NE(pass, nullptr);
        return *pass;
    }
    platform::D3DCOLOR probe(float x, float y, float z)
    {
        const float direction[3] = {x, y, z};
        platform::D3DCOLOR argb = 0;
        EXPECT_TRUE(platform::probeTexture(d(), *cube->getD3DCubeTexture(), direction, argb));
        return argb;
    }

    SceneGraph graph;
    LookAtCamera camera{L"Eye"};
    TextureCube *cube = nullptr;
    std::vector<sceneview::DemoMeshObjekt *> objects;
    std::unique_ptr<RenderManager> manager;
};

const wchar_t *const kProbeConfig = L"<RENDER_CONFIG><RENDERPASS NAME=\"SCENE\"/>"
                                    L"<RENDERPASS NAME=\"CUBE\" TYPE=\"CUBE_MAP\" CUBE_MAP=\"ProbeCube\" "
                                    L"POSITION=\"0 0 0\"><RENDERPASSES>\"|SCENE|\"</RENDERPASSES>"
                                    L"<CLEAR_PARAMS CLEAR=\"COLOR ZBUFFER\" CLEAR_COLOR=\"FF000000\"/>"
                                    L"</RENDERPASS></RENDER_CONFIG>";

TEST_F(CubeScene, FacesShowWhatLiesInTheirDirection)
{
    load(kProbeConfig);
    RenderPassCubeMap &pass = cubePass();
    ASSERT_EQ(pass.getPasses().size(), 1u);
    RenderPass &scene = *pass.getPasses()[0];
    EXPECT_EQ(scene.getRenderRefCount(), 0u);
    pass.addRenderRef();
    EXPECT_EQ(scene.getRenderRefCount(), 1u) << "the cube pass's user uses its passes";
    ASSERT_TRUE(pass.isReady());
    pass.render(camera);
    EXPECT_EQ(pass.getFacesDrawn(), 6);
    EXPECT_TRUE(rendertest::nearRgb(probe(1, 0, 0), rendertest::lit(0xFFFF0000u, D3DXVECTOR3(-1, 0, 0))))
        << "+x: the red box's near face";
    EXPECT_TRUE(rendertest::nearRgb(probe(0, -1, 0), rendertest::lit(0xFF0000FFu, D3DXVECTOR3(0, 1, 0))))
        << "-y: the blue box's top";
    EXPECT_TRUE(rendertest::nearRgb(probe(0, 0, 1), 0xFF000000u)) << "+z: the clear colour";
    EXPECT_TRUE(rendertest::nearRgb(probe(-1, 0, 0), 0xFF000000u));

    pass.releaseRenderRef();
    EXPECT_EQ(scene.getRenderRefCount(), 0u);
    EXPECT_FALSE(pass.isReady()) << "without users no targets";
}

// A face whose drawing cannot begin ends the drawing: the faces before it
// are drawn anew, it and those after it keep their last picture, and the
// device is left as it was found.
TEST_F(CubeScene, FaceThatCannotBeginEndsTheFacesAfterIt)
{
    load(kProbeConfig);
    RenderPassCubeMap &pass = cubePass();
    pass.addRenderRef();
    pass.render(camera);
    ASSERT_EQ(pass.getFacesDrawn(), 6);
    ASSERT_TRUE(rendertest::nearRgb(probe(0, -1, 0), rendertest::lit(0xFF0000FFu, D3DXVECTOR3(0, 1, 0))));

    // The red box moves from +x to -x and the blue one from -y to +z; the
    // third face's drawing (+y) is made to fail once the second is drawn.
    objects[0]->setPosition(D3DXVECTOR3(-3, 0, 0));
    objects[1]->setPosition(D3DXVECTOR3(0, 0, 3));
    struct FailThird : sigslot::has_slots<> {
        platform::Direct3DDevice *device = nullptr;
        int faces = 0;
        void onList(RenderPass &, ObjektList &)
        {
            if (++faces == 2)
                device->simulateFailingBeginScenes(1);
        }
    } failing;
    failing.device = &d();
    pass.getPasses()[0]->renderListReady.connect(&failing, &FailThird::onList);
    d().beginScene();
    pass.render(camera);
    EXPECT_TRUE(d().inScene()) << "the caller's scene is open again";
    d().endScene();
    EXPECT_EQ(pass.getFacesDrawn(), 2);
    EXPECT_TRUE(rendertest::nearRgb(probe(1, 0, 0), 0xFF000000u)) << "+x drawn anew: the red box has gone";
    EXPECT_TRUE(rendertest::nearRgb(probe(-1, 0, 0), rendertest::lit(0xFFFF0000u, D3DXVECTOR3(1, 0, 0))))
        << "-x drawn anew: the red box's near face";
    EXPECT_TRUE(rendertest::nearRgb(probe(0, -1, 0), rendertest::lit(0xFF0000FFu, D3DXVECTOR3(0, 1, 0))))
        << "-y not drawn: the blue box still there";
    EXPECT_TRUE(rendertest::nearRgb(probe(0, 0, 1), 0xFF000000u)) << "+z not drawn: the blue box not yet there";

    pass.render(camera);
    EXPECT_EQ(pass.getFacesDrawn(), 6) << "the next frame draws all faces again";
    EXPECT_TRUE(rendertest::nearRgb(probe(0, 0, 1), rendertest::lit(0xFF0000FFu, D3DXVECTOR3(0, 0, -1))));
    pass.releaseRenderRef();
}

TEST_F(CubeScene, PassWithoutCubeDrawsNothingUntilGivenOne)
{
    DataWarningLog warnings;
    load(L"<RENDER_CONFIG><RENDERPASS NAME=\"SCENE\"/>\n"
         L"<RENDERPASS NAME=\"CUBE\" TYPE=\"CUBE_MAP\" CUBE_MAP=\"Nothing\" POSITION=\"a b\" Z_MIN=\"x\">"
         L"<RENDERPASSES>\"|SCENE|\"</RENDERPASSES><CLEAR_PARAMS CLEAR=\"COLOR ZBUFFER\" CLEAR_COLOR=\"FF00FF00\"/>"
         L"</RENDERPASS></RENDER_CONFIG>");
    ASSERT_EQ(warnings.warnings().size(), 3u);
    for (const DataWarning &warning : warnings.warnings())
        EXPECT_EQ(warning.place.line, 2u) << warning.toString();
    EXPECT_NE(warnings.warnings()[0].what.find(L"Nothing"), std::wstring::npos);
    RenderPassCubeMap &pass = cubePass();
    EXPECT_EQ(pass.getZMin(), 0.1) << "Z_MIN \"x\" keeps the default";
    EXPECT_EQ(pass.getPositionMode(), 2);
    pass.addRenderRef();
    pass.render(camera);
    EXPECT_EQ(pass.getFacesDrawn(), 0);
    EXPECT_FALSE(pass.isReady());

    pass.setCubeTexture(cube);
    EXPECT_TRUE(pass.isReady());
    pass.render(camera);
    EXPECT_EQ(pass.getFacesDrawn(), 6);
    EXPECT_TRUE(rendertest::nearRgb(probe(0, 0, -1), 0xFF00FF00u)) << "drawn from the origin, its fixed point";
    pass.releaseRenderRef();
}

TEST_F(CubeScene, ElementSetsClearingAndThePointOfView)
{
    struct Case {
        const wchar_t *attributes;
        const wchar_t *clear; // CLEAR_PARAMS attributes, null: none
        std::uint32_t flags;
        std::int32_t mode;
    } cases[] = {
        {L"", L"CLEAR=\"COLOR\"", 1, 0},
        {L"", L"CLEAR_COLOR=\"FF102030\"", 2, 0},
        {L"", nullptr, 2, 0},
        {L"", L"CLEAR=\"STENCIL ZBUFFER COLOR\"", 7, 0},
        {L"OBJEKT=\"Red\" USE_POSITION=\"CAMERA\"", nullptr, 2, 0},
        {L"OBJEKT=\"Red\"", nullptr, 2, 1},
        {L"OBJEKT=\"Red\" USE_POSITION=\"FIXED\"", nullptr, 2, 2},
        {L"POSITION=\"1 2 3\" USE_POSITION=\"OBJEKT\"", nullptr, 2, 1},
    };
    for (const Case &c : cases) {
        std::wstring text = L"<RENDER_CONFIG><RENDERPASS NAME=\"SCENE\"/><RENDERPASS NAME=\"CUBE\" TYPE=\"CUBE_MAP\" "
                            L"CUBE_MAP=\"ProbeCube\" ";
        text += c.attributes;
        text += L">";
        if (c.clear) {
            text += L"<CLEAR_PARAMS ";
            text += c.clear;
            text += L"/>";
        }
        text += L"</RENDERPASS></RENDER_CONFIG>";
        load(text);
        RenderPassCubeMap &pass = cubePass();
        EXPECT_EQ(pass.getClearFlags(), c.flags) << c.attributes << " " << (c.clear ? c.clear : L"");
        EXPECT_EQ(pass.getPositionMode(), c.mode) << c.attributes;
    }
    EXPECT_EQ(cubePass().getPosition(), D3DXVECTOR3(1, 2, 3));

    // Where the faces are drawn from: the eye, the object's box centre, the
    // fixed point.
    const struct {
        const wchar_t *attributes;
        D3DXVECTOR3 from;
    } points[] = {
        {L"OBJEKT=\"Red\" USE_POSITION=\"CAMERA\"", D3DXVECTOR3(0, 0, -8)},
        {L"OBJEKT=\"Red\"", D3DXVECTOR3(3, 0, 0)},
        {L"POSITION=\"1 2 3\"", D3DXVECTOR3(1, 2, 3)},
    };
    for (const auto &p : points) {
        load(std::wstring(L"<RENDER_CONFIG><RENDERPASS NAME=\"CUBE\" TYPE=\"CUBE_MAP\" CUBE_MAP=\"ProbeCube\" ") +
             p.attributes + L"/></RENDER_CONFIG>");
        RenderPassCubeMap &pass = cubePass();
        pass.addRenderRef();
        pass.render(camera);
        EXPECT_EQ(pass.getFacesDrawn(), 6) << p.attributes;
        const D3DXVECTOR3 eye = pass.getFaceCamera(5).getEyePosition();
        EXPECT_NEAR(eye.x, p.from.x, 1e-4f) << p.attributes;
        EXPECT_NEAR(eye.y, p.from.y, 1e-4f) << p.attributes;
        EXPECT_NEAR(eye.z, p.from.z, 1e-4f) << p.attributes;
        pass.releaseRenderRef();
    }
}

} // namespace
