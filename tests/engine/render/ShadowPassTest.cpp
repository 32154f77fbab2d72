/*
 * Tests cascaded shadows from the arithmetic up: the split distances by themselves, then the
 * settings read from an element, then maps and pictures made on an off-screen device. Where a test
 * builds its own pass, it loads the effect list, creates the scene, constructs the pass from XML,
 * hands it the scene graph and adds a render reference, and draws after that. The reference is
 * what makes the shadow map exist, and dropping the last one frees it. Pictures are judged at
 * world points projected through the camera that drew them, against a computed lit colour or a
 * pass without shadows.
 */
#include "DemoProbe.h"
#include "DemoScene.h"
#include "SceneFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPassPSSMShadowMap.h"
#include "engine/render/RenderPassShadow.h"
#include "engine/scene/RenderPassTechnique.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;
using rendertest::at;
using rendertest::element;
using sceneview::DemoScene;
namespace demo = sceneview::demo;

namespace {

int brightnessOf(platform::D3DCOLOR c) { return static_cast<int>(((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff)); }

// Draws into a 256 x 192 target, which has the same 4:3 shape as the device's 160 x 120 back
// buffer. Drawing and projecting share these two constants, so a point from pixelOf can be looked
// up directly in a picture from draw.
class ShadowScene : public rendertest::SceneDevice {
protected:
    static constexpr int kWidth = 256, kHeight = 192;

    // Uses a new target for each picture. begin puts it in place of the device's target and clears
    // colour and depth; end reads the pixels and puts the old target back, so the pass must render
    // between the two. The pass needs its scene graph and a render reference beforehand.
    platform::Image draw(RenderPass &pass, Camera &camera)
    {
        rendertest::Target target(d(), kWidth, kHeight);
        EXPECT_TRUE(target.begin(sceneview::kSkyColour));
        pass.render(camera);
        return target.end();
    }
    std::pair<int, int> pixelOf(Camera &camera, const D3DXVECTOR3 &point)
    {
        return rendertest::pixelOf(camera, point, kWidth, kHeight);
    }
};

} // namespace

TEST(ShadowSplits, DistancesBlendLogarithmicAndUniformSlices)
{
    // For 2 slices from 1 to 100 the logarithmic middle is 1 x (100 / 1)^(1/2) = 10 and the
    // uniform one 1 + 99 / 2 = 50.5. Lambda weighs the first against the second, so 0.5 gives 5 +
    // 25.25 = 30.25.
    struct Case {
        int count;
        float lambda, nearPlane, farPlane;
        std::vector<float> expected;
    } cases[] = {
        // Halfway between logarithmic 10 and uniform 50.5.
        {2, 0.5f, 1, 100, {1, 30.25f, 100}}, {2, 1, 1, 100, {1, 10, 100}}, {2, 0, 1, 100, {1, 50.5f, 100}},
        {1, 0.5f, 1, 100, {1, 100}},         {2, 2, 1, 100, {1, 10, 100}}, // lambda held to 1
    };
    for (const Case &c : cases) {
        // N slices have N + 1 borders, the near and far planes included, so the buffer must hold
        // one value more than the count.
        std::vector<float> out(c.expected.size());
        computeSplitDistances(out.data(), c.count, c.lambda, c.nearPlane, c.farPlane);
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-3f) << c.count << " slices, lambda " << c.lambda << ", value " << i;
    }
    // A near of 0 and counts below 1 still give finite, ascending slices.
    for (int count : {0, -1, 3}) {
        // Room for the largest count, 3, plus one. Counts of 0 and -1 are taken as a single slice
        // and still write two values, which is why n is at least 1 below.
        float out[4] = {0, 0, 0, 0};
        computeSplitDistances(out, count, 0.5f, 0, 100);
        const int n = std::max(count, 1);
        for (int i = 0; i <= n; ++i)
            EXPECT_TRUE(std::isfinite(out[i])) << count;
        for (int i = 0; i < n; ++i)
            EXPECT_LT(out[i], out[i + 1]) << count;
        // A near plane of 0 has no usable far / near ratio for the logarithmic part, so the first
        // border has to come out above 0, while the last is still exactly the far plane.
        EXPECT_GT(out[0], 0.0f);
        EXPECT_EQ(out[n], 100.0f);
    }
}

TEST(ShadowSplits, BadElementsAreReportedWithFileAndLineAndTheDefaultsKept)
{
    struct Case {
        const wchar_t *text;
        const wchar_t *reported;
        int splits;
        float fov;
    } cases[] = {
        {L"<RENDERPASS NAME=\"S\" TYPE=\"SHADOW\">\n<PSSM SPLITS=\"0\"/></RENDERPASS>", L"SPLITS: \"0\"", 1, 45},
        {L"<RENDERPASS NAME=\"S\" TYPE=\"SHADOW\">\n<PSSM SPLITS=\"x\"/></RENDERPASS>", L"SPLITS: \"x\"", 1, 45},
        {L"<RENDERPASS NAME=\"S\" TYPE=\"SHADOW\">\n<PSSM LAMBDA=\"abc\"/></RENDERPASS>", L"LAMBDA", 2, 45},
        {L"<RENDERPASS NAME=\"S\" TYPE=\"SHADOW\">\n<PSSM LIGHT_FOV=\"-10\"/></RENDERPASS>", L"LIGHT_FOV", 2, 45},
        {L"\n<RENDERPASS NAME=\"S\" TYPE=\"SHADOW\" SHADOWCAMERA_ZOOM=\"x\"/>", L"SHADOWCAMERA_ZOOM", 2, 45},
        {L"\n<RENDERPASS NAME=\"S\" TYPE=\"SHADOW\" SHADOW_QUALITY=\"ULTRA\"/>", L"\"ULTRA\"", 2, 45},
        {L"<RENDERPASS NAME=\"S\" TYPE=\"SHADOW\">\n<PSSM/></RENDERPASS>", nullptr, 2, 45},
    };
    for (const Case &c : cases) {
        // The log has to exist before the pass, because the warnings come while the constructor
        // reads the element.
        DataWarningLog log;
        RenderPassShadow pass(element(c.text), nullptr);
        EXPECT_EQ(pass.getSplitSettings().splitCount, c.splits) << c.text;
        EXPECT_EQ(pass.getSplitSettings().lightFov, c.fov) << c.text;
        EXPECT_EQ(pass.getSplitSettings().lambda, 0.5f) << c.text;
        if (!c.reported) {
            EXPECT_TRUE(log.empty()) << c.text;
            continue;
        }
        // Exactly one warning is wanted, so one fault must not set off a second message. The
        // assertion also guards front(), which needs a warning to be there.
        ASSERT_EQ(log.warnings().size(), 1u) << c.text;
        const DataWarning &warning = log.warnings().front();
        EXPECT_NE(warning.what.find(c.reported), std::wstring::npos) << warning.toString();
        EXPECT_EQ(warning.place.file, L"test.rp");
        EXPECT_EQ(warning.place.line, 2) << warning.toString();
    }
    D3DInterface::destroyInstance();
}

TEST_F(ShadowScene, QualityWordsGiveMapEdgesAndFailuresStepDown)
{
    loadEffectList();
    DemoScene scene;
    // `failures` is how many texture creations are made to fail. HIGH with 2 failures loses the
    // 4096 and 2048 maps and settles at 1024, quality 1; with 100 nothing can be made and the
    // quality ends at 0. The words are case-sensitive: "high" is not recognised and gets quality
    // 1.
    struct Case {
        const wchar_t *word;
        int failures;
        int quality;
        std::uint32_t edge;
    } cases[] = {
        {L"HIGH", 0, 3, 4096}, {L"MEDIUM", 0, 2, 2048}, {L"NONE", 0, 0, 0}, {L"high", 0, 1, 1024},
        {L"HIGH", 2, 1, 1024}, {L"HIGH", 100, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::wstring(c.word) + L" failing " + std::to_wstring(c.failures));
        RenderPassShadow pass(element(std::wstring(L"<RENDERPASS NAME=\"DEFAULT\" TYPE=\"SHADOW\" SHADOW_QUALITY=\"") +
                                      c.word + L"\"/>"),
                              nullptr);
        pass.setSceneGraph(&scene.graph());
        // The map is created by addRenderRef, not by the constructor, so the failures are armed
        // just before it. They are reset to 0 right after, or those left over from 100 would also
        // hit the target texture that draw creates.
        d().simulateFailingTextureCreations(c.failures);
        pass.addRenderRef();
        d().simulateFailingTextureCreations(0);
        EXPECT_EQ(pass.getQuality(), c.quality);
        EXPECT_TRUE(pass.isReady());
        EXPECT_EQ(pass.getDepthPass().getRenderRefCount(), 1u) << "the casters' pass is used with it";
        platform::D3DSURFACE_DESC desc{};
        // Quality 0 is a valid state and not an error: the pass is ready, has no surface and still
        // draws. The middle of the cube's top face must then show the plain lit colour for a
        // normal pointing up.
        if (c.edge == 0) {
            EXPECT_EQ(pass.getShadowSurface(), nullptr);
            // Without a map the receivers draw plainly, and the pass keeps
            // its technique.
            const platform::Image image = draw(pass, scene.camera());
            const auto [x, y] = pixelOf(scene.camera(), demo::kCubeCentre + D3DXVECTOR3(0, 0.5f, 0));
            EXPECT_TRUE(rendertest::nearRgb(at(image, x, y), rendertest::lit(demo::kCubeColour, D3DXVECTOR3(0, 1, 0))));
            EXPECT_EQ(pass.getTechnique(), T_SHADOW);
            continue;
        }
        ASSERT_NE(pass.getShadowSurface(), nullptr);
        ASSERT_TRUE(pass.getShadowSurface()->GetDesc(&desc));
        EXPECT_EQ(desc.Width, c.edge);
        EXPECT_EQ(desc.Format, platform::format::R32F);
        // This was the only reference, so both the map and the reference held on the casters' pass
        // must go with it.
        pass.releaseRenderRef();
        EXPECT_EQ(pass.getShadowSurface(), nullptr) << "released with its last user";
        EXPECT_EQ(pass.getDepthPass().getRenderRefCount(), 0u);
    }
}

TEST_F(ShadowScene, PillarShadesTheGroundInEverySliceWithoutASeam)
{
    loadEffectList();
    DemoScene scene;
    Camera &camera = scene.camera();
    // Lambda 0.8 puts the split about 10 units ahead, on the ground.
    RenderPassShadow pass(element(L"<RENDERPASS NAME=\"DEFAULT\" TYPE=\"SHADOW\" SHADOW_QUALITY=\"LOW\">"
                                  L"<PSSM SPLITS=\"2\" LAMBDA=\"0.8\"/></RENDERPASS>"),
                          nullptr);
    pass.setSceneGraph(&scene.graph());
    pass.addRenderRef();
    ASSERT_TRUE(pass.isReady());
    // Counts the render lists the pass announces. With two slices one picture must announce two,
    // so the count is checked before anything else is drawn with this pass.
    struct Lists : sigslot::has_slots<> {
        int drawn = 0;
        void on(RenderPass &, ObjektList &) { ++drawn; }
    } lists;
    pass.renderListReady.connect(&lists, &Lists::on);
    const platform::Image shadowed = draw(pass, camera);
    EXPECT_EQ(lists.drawn, 2) << "the receivers once per slice";
    // The yardstick: the same scene and camera through a diffuse pass without shadows, so that a
    // difference at a pixel comes from the shadow alone.
    RenderPass plain(L"DEFAULT", T_DIFFUSE, 0, nullptr);
    plain.setSceneGraph(&scene.graph());
    plain.addRenderRef();
    const platform::Image lit = draw(plain, camera);
    rendertest::savePicture(shadowed, "shadow_pass.png");

    // The pillar's top throws its shadow away from the sun onto the ground;
    // halfway along it the ground is in shadow.
    D3DXVECTOR3 away = -demo::kTowardsSun;
    const D3DXVECTOR3 top = demo::kPillarCentre + D3DXVECTOR3(0, demo::kPillarSize.y / 2, 0);
    // Follows the light from the pillar's top until its height is used up: top.y + away.y x (top.y
    // / -away.y) = 0. This needs the light to point downwards, so that -away.y is positive.
    const D3DXVECTOR3 tip = top + away * (top.y / -away.y);
    const D3DXVECTOR3 base(demo::kPillarCentre.x, 0, demo::kPillarCentre.z);
    const auto [sx, sy] = pixelOf(camera, (tip + base) * 0.5f);
    // The comparison in whole numbers for "below two thirds": where the lit ground has 300, the
    // shadowed ground must have less than 200.
    EXPECT_LT(brightnessOf(at(shadowed, sx, sy)) * 3, brightnessOf(at(lit, sx, sy)) * 2)
        << "in the shadow: darker by a third";

    // Lit ground where the split falls, and above and below it, is drawn as
    // without shadows: both slices meet.
    double nearPlane = 0, farPlane = 0;
    camera.getNearFar(nearPlane, farPlane);
    float splits[3];
    // The count and lambda must repeat those of the element above, or the computed border would
    // not be where the pass really changes slices.
    computeSplitDistances(splits, 2, 0.8f, static_cast<float>(nearPlane), static_cast<float>(farPlane));
    D3DXVECTOR3 forward = demo::kLookAt - demo::kEye;
    D3DXVec3Normalize(&forward, &forward);
    // On the line x = 4.5 of the ground, the point at that view depth.
    const float z = (splits[1] - (4.5f * forward.x - demo::kEye.y * forward.y) + demo::kEye.z * forward.z) / forward.z;
    const auto [px, py] = pixelOf(camera, D3DXVECTOR3(4.5f, 0, z));
    // The loop below reads up to 3 rows above and below this pixel, so all of them have to lie
    // inside the picture.
    ASSERT_TRUE(px >= 0 && px < kWidth && py >= 3 && py + 3 < kHeight) << px << ", " << py;
    for (int dy : {-3, -1, 0, 1, 3})
        EXPECT_TRUE(rendertest::nearRgb(at(shadowed, px, py + dy), at(lit, px, py + dy))) << "row " << py + dy;
}

TEST_F(ShadowScene, ManagersShadowQualityRemakesTheMapsOfItsShadowPasses)
{
    loadEffectList();
    DemoScene scene;
    RenderManager manager(160, 120);
    XMLNode config;
    ASSERT_TRUE(parseXMLNode(config, L"data\\Render\\Demo\\shadow.rp"));
    manager.load(config);
    manager.setSceneGraph(&scene.graph());
    // The cast gives null both when no pass has this name and when the pass is of another type, so
    // the assertion covers the two cases.
    auto *pass = dynamic_cast<RenderPassShadow *>(manager.findRenderPass(L"DEFAULT"));
    ASSERT_NE(pass, nullptr) << "TYPE \"SHADOW\" makes a shadow pass";
    ASSERT_NE(pass->getShadowSurface(), nullptr) << "in use by the forward renderer";
    struct Case {
        VelQuality quality;
        std::uint32_t edge;
    } cases[] = {{VQ_MEDIUM, 2048}, {VQ_LOW, 1024}, {VQ_OFF, 0}};
    // The changes are made on a pass in use, with no new load or reference between them. The
    // surface is fetched again after each change, as a pointer from before may belong to a map
    // that has been replaced.
    for (const Case &c : cases) {
        manager.setShadowQuality(c.quality);
        EXPECT_EQ(pass->getQuality(), c.quality);
        platform::D3DSURFACE_DESC desc{};
        if (c.edge == 0) {
            EXPECT_EQ(pass->getShadowSurface(), nullptr);
            continue;
        }
        ASSERT_NE(pass->getShadowSurface(), nullptr);
        ASSERT_TRUE(pass->getShadowSurface()->GetDesc(&desc));
        EXPECT_EQ(desc.Width, c.edge);
    }
}

TEST_F(ShadowScene, SplitMapPassFillsTheTargetsItIsHandedAndReportsTheSlices)
{
    loadEffectList();
    DemoScene scene;
    // Both settings are chosen to be overruled: 4 slices against the two targets handed over
    // later, and a lambda of 2 that is above the allowed 1. The checks after the render show that
    // it corrects them.
    RenderPassPSSMShadowMap pass(element(L"<RENDERPASS NAME=\"DEFAULT\" TYPE=\"SHADOW_MAP\">"
                                         L"<PSSM SPLITS=\"4\" LAMBDA=\"2\"/></RENDERPASS>"),
                                 nullptr);
    pass.setSceneGraph(&scene.graph());
    pass.addRenderRef();
    EXPECT_FALSE(pass.isReady()) << "no map size yet";
    pass.setShadowMapSize(64);
    ASSERT_TRUE(pass.isReady());

    std::vector<platform::Direct3DSurface *> surfaces;
    for (int i = 0; i < 2; ++i) {
        platform::Direct3DTexture *texture = nullptr;
        ASSERT_TRUE(platform::D3DXCreateTexture(&d(), 64, 64, 1, platform::D3DUSAGE_RENDERTARGET,
                                                platform::format::R32F, platform::D3DPOOL_DEFAULT, &texture));
        platform::Direct3DSurface *surface = nullptr;
        ASSERT_TRUE(texture->GetSurfaceLevel(0, &surface));
        // From here on the test holds just the surface, whose reference is released in the last
        // loop, after the map has been read.
        texture->Release();
        surfaces.push_back(surface);
    }
    pass.setSplitTargets(surfaces);
    pass.setLightDirection(-demo::kTowardsSun);
    std::vector<float> distances;
    pass.getSplitDistances(distances);
    EXPECT_TRUE(distances.empty()) << "nothing before the first render";

    Camera &camera = scene.camera();
    pass.render(camera);
    EXPECT_EQ(pass.getSplitSettings().splitCount, 2) << "as many slices as targets";
    EXPECT_EQ(pass.getSplitSettings().lambda, 1.0f) << "held to 1 by the render";
    pass.getSplitDistances(distances);
    // Two slices have three borders: near, split and far. The first and last are compared with the
    // camera's range as read after the render, which fails if a slice's narrowed range were left
    // in the camera.
    ASSERT_EQ(distances.size(), 3u);
    double nearPlane = 0, farPlane = 0;
    camera.getNearFar(nearPlane, farPlane);
    EXPECT_FLOAT_EQ(distances[0], static_cast<float>(nearPlane)) << "the camera's range is put back";
    EXPECT_FLOAT_EQ(distances[2], static_cast<float>(farPlane));
    std::vector<D3DXMATRIX> matrices;
    pass.getSplitMatrices(matrices);
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_NE(std::memcmp(&matrices[0], &matrices[1], sizeof(D3DXMATRIX)), 0) << "each slice its own light";
    // Each map holds casters (nearer than the white clear) somewhere.
    for (platform::Direct3DSurface *surface : surfaces) {
        // The read gives four floats per pixel, and the map's format has red alone, so the loop
        // steps by 4 and looks at the first. One texel below the clear value of 1 is enough to
        // prove that a caster was drawn into this slice.
        std::vector<float> rgba;
        ASSERT_TRUE(d().readRenderTarget(surface, rgba));
        float nearest = 1.0f;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            nearest = std::min(nearest, rgba[i]);
        EXPECT_LT(nearest, 1.0f);
        surface->Release();
    }
}
