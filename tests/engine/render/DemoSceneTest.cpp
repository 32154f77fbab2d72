/*
 * Renders a small demo scene into an off-screen target of 128 x 96 pixels and checks chosen pixels
 * against colours worked out by hand. A test loads an effect list, builds a DemoScene from it,
 * points a RenderPass at the scene's graph and draws through one helper that clears to the sky
 * colour first, so a sky pixel means nothing was drawn there. World points are projected with the
 * scene's own camera to find the pixels to look at. The effect list has to be in place before the
 * scene is built, because the scene's objects take their effect bundle from the effect manager.
 */
#include "DemoProbe.h"
#include "DemoScene.h"
#include "SceneFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/render/RenderPass.h"
#include "engine/scene/RenderPassTechnique.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace Vel3D;
using rendertest::at;
using rendertest::lit;
using rendertest::nearRgb;
using rendertest::over;
using sceneview::DemoScene;
using testsupport::nearColor;
namespace demo = sceneview::demo;

namespace {

// An object of the scene that counts how often it is drawn.
class Counted : public sceneview::DemoMeshObjekt {
public:
    using DemoMeshObjekt::DemoMeshObjekt;
    void renderInPass(Camera &camera) override
    {
        // Counts before the base class draws, so the number says how often the object was asked to
        // draw, whether or not that put pixels in the target.
        ++drawn;
        DemoMeshObjekt::renderInPass(camera);
    }
    int drawn = 0;
};

class DemoPictures : public rendertest::SceneDevice {
protected:
    static constexpr int kWidth = 128, kHeight = 96;

    // The pixel a world point falls on.
    static std::pair<int, int> pixelOf(Camera &camera, const D3DXVECTOR3 &point)
    {
        return rendertest::pixelOf(camera, point, kWidth, kHeight);
    }
    // Each call makes its own target, so no picture depends on an earlier one. A failed
    // expectation here marks the test as failed but does not stop it.
    platform::Image draw(RenderPass &pass, Camera &camera)
    {
        rendertest::Target target(d(), kWidth, kHeight);
        EXPECT_TRUE(target.valid());
        EXPECT_TRUE(target.begin(sceneview::kSkyColour));
        pass.render(camera);
        return target.end();
    }
    static bool allSky(const platform::Image &image)
    {
        // Compares with nearColor rather than exactly. An image without pixels would count as all
        // sky.
        return std::all_of(image.pixels.begin(), image.pixels.end(),
                           [](std::uint32_t p) { return nearColor(p, sceneview::kSkyColour); });
    }
    // Takes the image by value: the alpha written below changes this copy, not the picture the
    // test goes on comparing.
    static void save(platform::Image image, const char *name)
    {
        for (std::uint32_t &p : image.pixels)
            p |= 0xFF000000u; // as it would show on the screen
        rendertest::savePicture(image, name);
    }
};

} // namespace

TEST_F(DemoPictures, APlainPassDrawsTheSceneLitWithDepthAndBlending)
{
    // Stands before the list is loaded, so that it hears warnings from the list as well as from
    // building the scene.
    DataWarningLog warnings;
    loadEffectList();
    DemoScene scene;
    EXPECT_TRUE(scene.hasEffect());
    // The text after << is evaluated only when the expectation fails, that is when the log holds
    // at least one warning, so front() has something to return.
    EXPECT_TRUE(warnings.empty()) << warnings.texts().front();
    RenderPass pass(L"DEFAULT", T_DIFFUSE, 0, nullptr);
    pass.setSceneGraph(&scene.graph());
    pass.addRenderRef();
    LookAtCamera &camera = scene.camera();

    const platform::Image image = draw(pass, camera);
    ASSERT_EQ(image.width, kWidth);
    save(image, "demo_scene.png");
    EXPECT_TRUE(nearColor(at(image, 0, 0), sceneview::kSkyColour)) << "a corner is the sky";
    EXPECT_TRUE(nearColor(at(image, kWidth - 1, 0), sceneview::kSkyColour));

    const D3DXVECTOR3 front(0, 0, -1);
    // Half a unit towards -z from the cube's centre lies on the face whose normal is (0, 0, -1),
    // the same normal that lit() is given for the expected colour.
    const auto [cx, cy] = pixelOf(camera, demo::kCubeCentre + D3DXVECTOR3(0, 0, -0.5f));
    EXPECT_TRUE(nearColor(at(image, cx, cy), lit(demo::kCubeColour, front)))
        << "the cube's face towards the camera, lit by sun and ambient, at " << cx << "," << cy;

    // Drawn before the sphere, the pillar still stands before it.
    const auto [sx, sy] = pixelOf(camera, demo::kSphereCentre);
    EXPECT_TRUE(nearColor(at(image, sx, sy), lit(demo::kPillarColour, front))) << sx << "," << sy;
    // Only "not sky" is asked here: the sphere's normal changes from pixel to pixel, so there is
    // no single lit colour to expect.
    const auto [ex, ey] = pixelOf(camera, demo::kSphereCentre + D3DXVECTOR3(0.75f, 0, 0));
    EXPECT_FALSE(nearColor(at(image, ex, ey), sceneview::kSkyColour)) << "the sphere beside the pillar";

    // The pane: half its lit colour, half what lies behind it.
    const auto [px, py] = pixelOf(camera, demo::kPaneCentre);
    // The backdrop is measured, not computed: the same view is drawn once without the pane. The
    // pane is switched on again at once, since the later draws use the same scene.
    scene.find(L"Pane")->setDrawable(false);
    const platform::Image behind = draw(pass, camera);
    scene.find(L"Pane")->setDrawable(true);
    EXPECT_FALSE(nearRgb(at(behind, px, py), at(image, px, py)));
    // First the pane must change the pixel at all, then the change must be the blend of its lit
    // colour over the measured backdrop.
    EXPECT_TRUE(nearRgb(at(image, px, py), over(lit(demo::kPaneColour, front), at(behind, px, py))))
        << px << "," << py;

    // Objects the camera does not see are not asked to draw.
    Counted behindCamera(L"Behind", sceneview::makeBox(D3DXVECTOR3(1, 1, 1), 0xFFFFFFFFu),
                         manager().findEffectBundle(L"DemoMesh"));
    // The camera looks along +z from kEye, so three units towards -z puts the box behind it. Both
    // boxes list the pass's group, which leaves visibility as the only difference between them.
    behindCamera.setPosition(demo::kEye + D3DXVECTOR3(0, 0, -3));
    behindCamera.addRenderPass(L"DEFAULT");
    Counted inView(L"InView", sceneview::makeBox(D3DXVECTOR3(0.2f, 0.2f, 0.2f), 0xFFFFFFFFu),
                   manager().findEffectBundle(L"DemoMesh"));
    inView.setPosition(demo::kLookAt);
    inView.addRenderPass(L"DEFAULT");
    scene.graph().addObject(&behindCamera);
    scene.graph().addObject(&inView);
    draw(pass, camera);
    EXPECT_EQ(behindCamera.drawn, 0);
    EXPECT_EQ(inView.drawn, 1);
    // The two boxes are locals declared after the scene and die before it, so they leave the graph
    // while they still exist.
    scene.graph().removeObject(&behindCamera);
    scene.graph().removeObject(&inView);

    // A pass whose groups no object lists draws nothing.
    RenderPass none(L"NOTHING", T_DIFFUSE, 0, nullptr);
    none.setSceneGraph(&scene.graph());
    none.addRenderRef();
    EXPECT_TRUE(allSky(draw(none, camera)));
}

TEST_F(DemoPictures, TheNormalTechniqueShowsWorldNormals)
{
    loadEffectList();
    DemoScene scene;
    RenderPass pass(L"DEFAULT", T_NORMAL, 0, nullptr);
    pass.setSceneGraph(&scene.graph());
    pass.addRenderRef();
    const platform::Image image = draw(pass, scene.camera());
    save(image, "demo_scene_normals.png");
    const auto [cx, cy] = pixelOf(scene.camera(), demo::kCubeCentre + D3DXVECTOR3(0, 0, -0.5f));
    // A normal component n from -1 to 1 becomes n / 2 + 1/2: (0, 0, -1) gives (0.5, 0.5, 0), which
    // is 80 80 00 in bytes.
    EXPECT_TRUE(nearColor(at(image, cx, cy), 0xFF808000u)) << "(0, 0, -1) as colour";
    const auto [gx, gy] = pixelOf(scene.camera(), D3DXVECTOR3(-3, 0, -3));
    // By the same rule the upward normal (0, 1, 0) gives (0.5, 1, 0.5), which is 80 FF 80.
    EXPECT_TRUE(nearColor(at(image, gx, gy), 0xFF80FF80u)) << "the ground faces up";
}

TEST_F(DemoPictures, AMissingPermutationDrawsWithDiffuseAndAMissingBundleDrawsNothing)
{
    // The shipped source, listed with one permutation only.
    data.write("data/FX/demo.fxf", "<EFFECTE><EFFECT_POOL NAME=\"Demo\"/><EFFECT_BUNDLE NAME=\"DemoMesh\">"
                                  "<EFFECT EFFECT_POOL=\"Demo\"><FILE FILENAME=\"data\\FX\\demo_mesh.glfx\"/></EFFECT>"
                                  "<PERMUTATION NAME=\"DIFFUSE\"><MACROS><MACRO NAME=\"DIFFUSE\" DEFINITION=\"1\"/>"
                                  "</MACROS></PERMUTATION></EFFECT_BUNDLE></EFFECTE>");
    // Loaded after the write above, so the manager knows the DIFFUSE permutation and no other.
    loadEffectList();
    platform::Image normals, diffuse;
    {
        // The scene lives in a block of its own so that its objects are gone before
        // destroyInstance() below takes away the manager their bundle came from.
        DemoScene scene;
        RenderPass normal(L"DEFAULT", T_NORMAL, 0, nullptr), plain(L"DEFAULT", T_DIFFUSE, 0, nullptr);
        for (RenderPass *pass : {&normal, &plain}) {
            pass->setSceneGraph(&scene.graph());
            pass->addRenderRef();
        }
        normals = draw(normal, scene.camera());
        diffuse = draw(plain, scene.camera());
    }
    ASSERT_EQ(normals.pixels.size(), diffuse.pixels.size());
    // Counts differing pixels instead of expecting each one, so a failure reports one number and
    // not thousands of lines.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < diffuse.pixels.size(); ++i)
        differing += !nearColor(normals.pixels[i], diffuse.pixels[i]);
    EXPECT_EQ(differing, 0u);
    // Two empty pictures would also be equal; this makes sure that something was drawn.
    EXPECT_FALSE(allSky(diffuse));

    EffectManager::destroyInstance();
    // Begun after the manager is destroyed, so the log holds only what the scene without a bundle
    // reports.
    DataWarningLog warnings;
    DemoScene bare;
    RenderPass pass(L"DEFAULT", T_DIFFUSE, 0, nullptr);
    pass.setSceneGraph(&bare.graph());
    pass.addRenderRef();
    EXPECT_TRUE(allSky(draw(pass, bare.camera())));
    // The second draw is there for the warning count: a report made at each draw would show up
    // twice below.
    EXPECT_TRUE(allSky(draw(pass, bare.camera())));
    EXPECT_FALSE(bare.hasEffect());
    ASSERT_EQ(warnings.warnings().size(), 1u) << "said once";
    EXPECT_EQ(warnings.texts()[0],
              L"data\\FX\\demo.fxf: EFFECTE: no EFFECT_BUNDLE \"DemoMesh\": the demo scene draws nothing");
}
