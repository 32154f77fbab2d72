/*
 * Draws a small demo scene through the water and reflection passes and checks what comes out:
 * pixels of the frame, the maps the passes drew on the way, the trace of named events, and the
 * size and number of map textures. A test builds a DemoScene, makes a pass from a line of XML,
 * gives it the scene graph and then calls addRenderRef, which creates the maps; drawing and
 * reading surfaces come after that. The fixture's helpers turn a world point into a frame pixel
 * and a frame pixel into a map pixel, so expected colours can be looked up at computed places. The
 * last test goes through a RenderManager and the console instead and checks that a typed command
 * remakes the maps.
 */
#include "DemoProbe.h"
#include "DemoScene.h"
#include "SceneFixture.h"

#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/render/MirrorMaps.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPassReflection.h"
#include "engine/render/RenderPassShadow.h"
#include "engine/render/RenderPassWater.h"
#include "engine/render/VelQuality.h"
#include "engine/scene/RenderPassTechnique.h"

#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;
using platform::TraceEntry;
using platform::TraceKind;
using rendertest::at;
using rendertest::element;
using sceneview::DemoScene;
namespace demo = sceneview::demo;

namespace {

// Red must lead both other channels by more than 60, so grey and white fail at any brightness. For
// 0xFFC83232 the channels are 200, 50 and 50, and 200 > 110 passes. Alpha is ignored.
bool reddish(platform::D3DCOLOR c)
{
    const int r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
    return r > g + 60 && r > b + 60;
}

// Fixture for drawing one pass at a time. The device d() is shared by the helpers, and its trace
// outlives events(), so a test may look through the recorded entries after that call returns.
class WaterScene : public rendertest::SceneDevice {
protected:
    // Size of the frame, not of the device's screen, which is 160 x 120 and sets the map edges.
    // draw, pixelOf and mapAt must use the same pair, or the looked-up pixels miss their objects.
    static constexpr int kWidth = 256, kHeight = 192;

    void TearDown() override
    {
        // The quality is global, so it is put back to high for the next test, before the base
        // class takes the device down.
        setGlobalQuality(VQ_HIGH);
        SceneDevice::TearDown();
    }
    // The target is filled with the sky colour and only this pass draws into it. A pixel the pass
    // leaves alone therefore still holds exactly kSkyColour.
    platform::Image draw(RenderPass &pass, Camera &camera)
    {
        rendertest::Target target(d(), kWidth, kHeight);
        EXPECT_TRUE(target.begin(sceneview::kSkyColour));
        pass.render(camera);
        return target.end();
    }
    // The events of a drawing: begun names, and whether they balance.
    std::vector<std::wstring> events(RenderPass &pass, Camera &camera)
    {
        // Old entries are dropped first, so the trace holds this one drawing. Recording is
        // switched off again afterwards, which keeps later calls to draw from adding to it.
        d().clearTrace();
        d().setTraceEnabled(true);
        draw(pass, camera);
        d().setTraceEnabled(false);
        std::vector<std::wstring> names;
        // Rises with a begun event and falls with an ended one: begin, begin, end, end runs 1, 2,
        // 1, 0. A value left above zero means an event was never closed.
        int depth = 0;
        for (const TraceEntry &e : d().trace()) {
            if (e.kind == TraceKind::BeginEvent) {
                names.push_back(e.name);
                ++depth;
            } else if (e.kind == TraceKind::EndEvent) {
                --depth;
            }
        }
        EXPECT_EQ(depth, 0) << "events balance";
        return names;
    }
    std::pair<int, int> pixelOf(Camera &camera, const D3DXVECTOR3 &point)
    {
        return rendertest::pixelOf(camera, point, kWidth, kHeight);
    }
    // The pixel of a map that lies under a pixel of the frame (the maps are
    // drawn in the frame's screen space).
    static platform::D3DCOLOR mapAt(const platform::Image &map, std::pair<int, int> framePixel)
    {
        // Multiplying before dividing matters in whole numbers, as first / kWidth alone would be
        // 0. For a 128 x 128 map the frame pixel (200, 96) gives 200 * 128 / 256 = 100 and 96 *
        // 128 / 192 = 64.
        return at(map, framePixel.first * map.width / kWidth, framePixel.second * map.height / kHeight);
    }
    platform::Image read(platform::Direct3DSurface *surface)
    {
        platform::Image image;
        EXPECT_TRUE(d().readRenderTarget(surface, image));
        return image;
    }
};

// The point mirrored about the plane.
D3DXVECTOR3 mirrored(const D3DXPLANE &p, const D3DXVECTOR3 &point)
{
    // The signed distance is right only for a plane with a unit normal. With normal (0, 0, -1) and
    // d = 1.99, a point at z = 3 has distance -1.01 and lands at z = 3 - 2.02 = 0.98, as far
    // before the plane as it was behind it.
    const float distance = p.a * point.x + p.b * point.y + p.c * point.z + p.d;
    return point - D3DXVECTOR3(p.a, p.b, p.c) * (2 * distance);
}

// Compares the text, since one side is a std::wstring. The whole name must match, so
// "RenderPassWater::render" does not count for a longer name that contains it.
std::size_t count(const std::vector<std::wstring> &names, const wchar_t *name)
{
    std::size_t n = 0;
    for (const std::wstring &e : names)
        n += e == name;
    return n;
}

} // namespace

// With view, projection and object all at the identity, only the step from clip space to texture
// space is left in the matrix. Clip x from -1 to 1 then becomes x * 0.5 + 0.50048828125, about 0
// to 1. That offset is 0.5 + 1/2048, which a float holds exactly, so the comparisons need no
// tolerance.
TEST(MirrorMaps, TextureProjectionEndsInTheBiasRowForAnObjectAtTheIdentity)
{
    LookAtCamera camera(L"C");
    D3DXMATRIX identity;
    camera.setBaseViewAndProjection(identity, identity);
    WaterObjekt water(L"W");
    const D3DXMATRIX p = textureProjectionOf(water, camera);
    EXPECT_EQ(p._41, 0.50048828125f);
    EXPECT_EQ(p._42, 0.50048828125f);
    EXPECT_EQ(p._43, 0.5f);
    EXPECT_EQ(p._44, 1.0f);
    EXPECT_EQ(p._11, 0.5f);
    EXPECT_EQ(p._22, 0.5f) << "the picture's top at v = 1";
    // There is no fixture here to take the singleton down, so the test does it itself.
    D3DInterface::destroyInstance();
}

// Runs each row for both pass types. The lower-case "medium" ends at 1 like an unknown word, so
// the match minds case, while a missing attribute means 0, no maps. HIGH with two failing
// creations ends at 1: one failure is enough to give up a level, so the two cost 3 to 2 and 2 to
// 1. With 100 failures no level is left and the quality is 0.
TEST_F(WaterScene, QualityWordsGiveMapEdgesAndFailuresStepDown)
{
    loadEffectList();
    DemoScene scene;
    // The device's screen is 160 x 120: a quarter, half or all of 160,
    // rounded up to a power of two.
    struct Case {
        const wchar_t *quality;
        int failures;
        int expected;
        std::uint32_t edge;
    } cases[] = {
        {L" QUALITY=\"HIGH\"", 0, 3, 256}, {L" QUALITY=\"MEDIUM\"", 0, 2, 128}, {L" QUALITY=\"NONE\"", 0, 0, 0},
        {L" QUALITY=\"medium\"", 0, 1, 64}, {L"", 0, 0, 0},   {L" QUALITY=\"HIGH\"", 2, 1, 64},
        {L" QUALITY=\"HIGH\"", 100, 0, 0},
    };
    for (const Case &c : cases) {
        for (const wchar_t *type : {L"WATER", L"REFLECTION"}) {
            SCOPED_TRACE(std::wstring(type) + c.quality + L" failing " + std::to_wstring(c.failures));
            const XMLNode config =
                element(std::wstring(L"<RENDERPASS NAME=\"P\" TYPE=\"") + type + L"\"" + c.quality + L"/>");
            // Exactly one of the two owners is filled. The checks below use a null `water` to tell
            // that the pass is a reflection pass.
            std::unique_ptr<RenderPassWater> water;
            std::unique_ptr<RenderPassReflection> mirror;
            RenderPass *pass = nullptr;
            if (type == std::wstring(L"WATER"))
                pass = (water = std::make_unique<RenderPassWater>(config, nullptr)).get();
            else
                pass = (mirror = std::make_unique<RenderPassReflection>(config, nullptr)).get();
            pass->setSceneGraph(&scene.graph());
            // Armed just before addRenderRef, the call that creates the maps, and set back to 0
            // right after it. Without the reset, what remains of the 100 would fail the creations
            // of the next turn.
            d().simulateFailingTextureCreations(c.failures);
            pass->addRenderRef();
            d().simulateFailingTextureCreations(0);
            EXPECT_EQ(pass->getQuality(), c.expected);
            RenderPass &inner = water ? water->getReflectionPass() : mirror->getReflectionPass();
            EXPECT_EQ(inner.getRenderRefCount(), 1u) << "the mirrored scene's pass is used with it";
            platform::Direct3DSurface *maps[3] = {
                water ? water->getSurface(RenderPassWater::REFLECTION_MAP) : mirror->getReflectionSurface(),
                water ? water->getSurface(RenderPassWater::REFRACTION_MAP) : nullptr,
                water ? water->getSurface(RenderPassWater::DEPTH_MAP) : nullptr};
            // Expected at quality 0 as well: a pass that has no maps to wait for counts as ready.
            EXPECT_TRUE(water ? water->isReady() : mirror->isReady());
            for (platform::Direct3DSurface *map : maps) {
                // With an edge of 0 every entry must be null. Otherwise a null is accepted only
                // for the reflection pass, whose second and third entries are filled with nullptr
                // above; a water pass has to show all three maps.
                if (c.edge == 0 || !map) {
                    EXPECT_TRUE(c.edge == 0 ? map == nullptr : !water) << "a map missing";
                    continue;
                }
                platform::D3DSURFACE_DESC desc{};
                ASSERT_TRUE(map->GetDesc(&desc));
                EXPECT_EQ(desc.Width, c.edge);
                EXPECT_EQ(desc.Height, c.edge);
                EXPECT_EQ(desc.Format, platform::D3DFMT_X8R8G8B8);
            }
            pass->releaseRenderRef();
            EXPECT_EQ(inner.getRenderRefCount(), 0u) << "the inner pass is let go with the last user";
            // The maps live only as long as somebody uses the pass, so the getter gives null after
            // the last release.
            EXPECT_EQ(water ? water->getSurface(RenderPassWater::REFLECTION_MAP) : mirror->getReflectionSurface(),
                      nullptr);
        }
    }
}

TEST_F(WaterScene, AnUnknownQualityIsReportedWithFileAndLineAndReadAsLow)
{
    DataWarningLog log;
    RenderPassWater water(element(L"\n<RENDERPASS NAME=\"P\" TYPE=\"WATER\" QUALITY=\"ULTRA\"/>"), nullptr);
    RenderPassReflection mirror(element(L"\n<RENDERPASS NAME=\"P\" TYPE=\"REFLECTION\" QUALITY=\"ULTRA\"/>"), nullptr);
    EXPECT_EQ(water.getQuality(), VQ_LOW);
    EXPECT_EQ(mirror.getQuality(), VQ_LOW);
    ASSERT_EQ(log.warnings().size(), 2u);
    for (const DataWarning &warning : log.warnings()) {
        EXPECT_NE(warning.what.find(L"\"ULTRA\""), std::wstring::npos) << warning.toString();
        EXPECT_EQ(warning.place.file, L"test.rp");
        EXPECT_EQ(warning.place.line, 2);
    }
}

TEST_F(WaterScene, MirrorShowsTheCubeWhereItsReflectionFallsAndNothingFromBehindIt)
{
    loadEffectList();
    DemoScene scene;
    Camera &camera = scene.camera();
    // A magenta marker behind the mirror: clipped away in the mirrored scene.
    const D3DXVECTOR3 behind(-3.4f, 1.6f, 3.0f);
    // The marker joins the REFLECTION list, so the mirrored scene would draw it if the mirror's
    // plane did not cut it off. It stands at z = 3.0, behind the plane at 1.99.
    auto *marker = new sceneview::DemoMeshObjekt(
        L"Marker", sceneview::makeBox(D3DXVECTOR3(0.5f, 0.5f, 0.5f), 0xFFFF00FFu),
        EffectManager::getInstance().findEffectBundle(L"DemoMesh"));
    marker->setPosition(behind);
    marker->addRenderPass(L"REFLECTION");
    scene.graph().addObject(marker);

    RenderPassReflection pass(element(L"<RENDERPASS NAME=\"MIRROR\" TYPE=\"REFLECTION\" QUALITY=\"HIGH\"/>"),
                              nullptr);
    pass.setSceneGraph(&scene.graph());
    pass.addRenderRef();
    ASSERT_TRUE(pass.isReady());
    // This drawing is only for the trace and its picture is dropped. The frame and the map
    // compared below come from the second drawing, so they belong together.
    const std::vector<std::wstring> names = events(pass, camera);
    EXPECT_EQ(count(names, L"RenderPassReflection::render"), 1u);
    const platform::Image frame = draw(pass, camera);
    const platform::Image map = read(pass.getReflectionSurface());
    rendertest::savePicture(frame, "mirror_frame.png");
    rendertest::savePicture(map, "mirror_map.png");

    // The cube's centre mirrored about the mirror's plane (z = 1.99) is seen
    // through the mirror: the pixel shows the cube's red.
    const D3DXPLANE plane = scene.mirror().getSurfacePlane();
    EXPECT_NEAR(plane.c, -1.0f, 1e-5f) << "the mirror faces the camera";
    const auto cube = pixelOf(camera, mirrored(plane, demo::kCubeCentre));
    // Its face towards the mirror, lit by the ambient light alone.
    const platform::D3DCOLOR back = rendertest::lit(demo::kCubeColour, D3DXVECTOR3(0, 0, 1));
    EXPECT_TRUE(rendertest::nearRgb(at(frame, cube.first, cube.second), back));
    EXPECT_TRUE(rendertest::nearRgb(mapAt(map, cube), back)) << "the map holds it on the mirrored side";
    EXPECT_EQ(at(frame, 2, 2), sceneview::kSkyColour) << "only the mirror is drawn";

    // Where the marker's mirror image would fall, something else shows.
    const platform::D3DCOLOR there = mapAt(map, pixelOf(camera, mirrored(plane, behind)));
    // Looks for magenta by ranges, high red and blue with low green, and not for the exact colour,
    // so a shaded marker would be caught too.
    EXPECT_FALSE(((there >> 16) & 0xff) > 150 && (there & 0xff) > 150 && ((there >> 8) & 0xff) < 90)
        << std::hex << there;
    // The graph lets go of the marker first, then the test drops the reference it has held since
    // `new`.
    scene.graph().removeObject(marker);
    marker->release();
}

TEST_F(WaterScene, PondMixesItsReflectionWithTheRefractedBasinFloorAtMediumQuality)
{
    loadEffectList();
    DemoScene scene;
    Camera &camera = scene.camera();
    RenderPassWater pass(element(L"<RENDERPASS NAME=\"POND\" TYPE=\"WATER\" QUALITY=\"MEDIUM\"/>"), nullptr);
    pass.setSceneGraph(&scene.graph());
    pass.addRenderRef();
    // At medium quality the water pass runs all four steps, each once, as the scene has one water
    // object.
    const std::vector<std::wstring> names = events(pass, camera);
    for (const wchar_t *step : {L"RenderPassWater::Reflections", L"RenderPassWater::Depth",
                                L"RenderPassWater::Refraction", L"RenderPassWater::Compose"})
        EXPECT_EQ(count(names, step), 1u) << step;
    const platform::Image frame = draw(pass, camera);
    const platform::Image reflection = read(pass.getSurface(RenderPassWater::REFLECTION_MAP));
    const platform::Image refraction = read(pass.getSurface(RenderPassWater::REFRACTION_MAP));
    const platform::Image depth = read(pass.getSurface(RenderPassWater::DEPTH_MAP));
    rendertest::savePicture(frame, "pond_frame.png");

    // Under the pond's front (which mirrors the sky): the lit sand floor,
    // its depth below the water's height over the deepest depth seen, and
    // the pond half reflection, half the floor tinted by that depth.
    const D3DXVECTOR3 front = demo::kPondCentre + D3DXVECTOR3(0.2f, 0.01f, -0.7f);
    const auto p = pixelOf(camera, front);
    const platform::D3DCOLOR floor = rendertest::lit(demo::kBasinFloorColour, D3DXVECTOR3(0, 1, 0));
    EXPECT_TRUE(rendertest::nearRgb(mapAt(refraction, p), floor));
    // A share from 0 at the surface to 1 at kPondRefractDepth. The map keeps it in the low byte as
    // d * 255, so 0.5 would be stored as about 127; the tolerance of 3 takes up rounding.
    const float d = (demo::kPondCentre.y - demo::kBasinFloorY) / demo::kPondRefractDepth;
    EXPECT_NEAR(static_cast<int>(mapAt(depth, p) & 0xff), d * 255, 3);
    // The deeper the floor, the more of the pond's own colour covers it. With d = 0.5, a floor red
    // of 200 and a pond red of 100 make 150; mixed half and half with a reflection red of 50, the
    // frame shows 100.
    const D3DXCOLOR under = D3DXCOLOR(floor) * (1 - d) + D3DXCOLOR(demo::kPondColour) * d;
    const D3DXCOLOR expected = under * 0.5f + D3DXCOLOR(mapAt(reflection, p)) * 0.5f;
    // Setting the alpha byte on both sides leaves only the colour channels to differ.
    EXPECT_TRUE(testsupport::nearColor(at(frame, p.first, p.second) | 0xFF000000u, expected.toARGB() | 0xFF000000u,
                                       4))
        << std::hex << mapAt(reflection, p) << " " << mapAt(refraction, p) << " " << mapAt(depth, p);

    // The cube's front mirrored about the surface lies in the pond.
    const D3DXPLANE plane = scene.pond().getSurfacePlane();
    const auto c = pixelOf(camera, mirrored(plane, demo::kCubeCentre + D3DXVECTOR3(0, 0, -0.5f)));
    EXPECT_TRUE(reddish(mapAt(reflection, c))) << std::hex << mapAt(reflection, c);
    const platform::D3DCOLOR pond = at(frame, c.first, c.second);
    // Asks for a lead of 30, half the 60 that reddish wants of the map, because the reflection
    // enters the pond with half its weight.
    EXPECT_GT((pond >> 16) & 0xff, ((pond >> 8) & 0xff) + 30) << std::hex << pond;
}

// Low quality leaves out the depth and refraction steps, yet both maps can still be read and are
// white throughout, so Compose has something to use in their place.
TEST_F(WaterScene, LowQualityDrawsOnlyTheReflectionAndHandsOverWhiteMaps)
{
    loadEffectList();
    DemoScene scene;
    RenderPassWater pass(element(L"<RENDERPASS NAME=\"POND\" TYPE=\"WATER\" QUALITY=\"LOW\"/>"), nullptr);
    pass.setSceneGraph(&scene.graph());
    pass.addRenderRef();
    const std::vector<std::wstring> names = events(pass, scene.camera());
    EXPECT_EQ(count(names, L"RenderPassWater::Reflections"), 1u);
    EXPECT_EQ(count(names, L"RenderPassWater::Depth"), 0u);
    EXPECT_EQ(count(names, L"RenderPassWater::Refraction"), 0u);
    EXPECT_EQ(count(names, L"RenderPassWater::Compose"), 1u);
    for (RenderPassWater::Map map : {RenderPassWater::REFRACTION_MAP, RenderPassWater::DEPTH_MAP}) {
        const platform::Image image = read(pass.getSurface(map));
        std::size_t white = 0;
        // The top byte is masked off, since the maps are X8R8G8B8 and that byte carries no colour.
        for (platform::D3DCOLOR c : image.pixels)
            white += (c & 0xFFFFFFu) == 0xFFFFFFu;
        EXPECT_EQ(white, image.pixels.size()) << "map " << map;
    }
}

TEST_F(WaterScene, EachWaterObjectGetsItsOwnMapsAndComposeAndMirrorsCountAsWater)
{
    loadEffectList();
    DemoScene scene;
    // The mirror listed as water too, and a second pond.
    scene.mirror().addRenderPass(L"WATER");
    // Makes three water objects in the graph: the pond, the mirror and this one. Each step must
    // then appear three times, which shows that the maps are drawn anew for each object and not
    // once for the pass.
    auto *second = new sceneview::DemoPond(L"Pond2", sceneview::makeSurface(1, 1, demo::kPondColour),
                                           EffectManager::getInstance().findEffectBundle(L"DemoWater"));
    second->setPosition(D3DXVECTOR3(3, 0.1f, -5));
    second->addRenderPass(L"WATER");
    scene.graph().addObject(second);
    RenderPassWater pass(element(L"<RENDERPASS NAME=\"POND\" TYPE=\"WATER\" QUALITY=\"MEDIUM\" "
                                 L"TECHNIQUE=\"T_NORMAL\"/>"),
                         nullptr);
    EXPECT_EQ(pass.getTechnique(), T_DIFFUSE) << "water draws plainly whatever TECHNIQUE says";
    pass.setSceneGraph(&scene.graph());
    pass.addRenderRef();
    const std::vector<std::wstring> names = events(pass, scene.camera());
    for (const wchar_t *step : {L"RenderPassWater::Reflections", L"RenderPassWater::Depth",
                                L"RenderPassWater::Refraction", L"RenderPassWater::Compose"})
        EXPECT_EQ(count(names, step), 3u) << step;
    // The technique is also checked on the drawn object, so it is the pass's T_DIFFUSE that
    // reached it and not the T_NORMAL from the XML.
    EXPECT_EQ(scene.pond().getPassTechnique(), T_DIFFUSE);
    scene.graph().removeObject(second);
    second->release();

    // On a reflection pass TECHNIQUE holds for the compose objects.
    RenderPassReflection mirror(element(L"<RENDERPASS NAME=\"M\" TYPE=\"REFLECTION\" QUALITY=\"LOW\" "
                                        L"TECHNIQUE=\"T_NORMAL\"/>"),
                                nullptr);
    mirror.setSceneGraph(&scene.graph());
    mirror.addRenderRef();
    // The picture does not matter here. Drawing is what sets the technique on the mirror object,
    // so it has to come before the check.
    draw(mirror, scene.camera());
    EXPECT_EQ(scene.mirror().getPassTechnique(), T_NORMAL);

    // Without water objects: the event, and nothing drawn.
    SceneGraph empty;
    RenderPassWater none(element(L"<RENDERPASS NAME=\"POND\" TYPE=\"WATER\" QUALITY=\"HIGH\"/>"), nullptr);
    none.setSceneGraph(&empty);
    none.addRenderRef();
    EXPECT_EQ(events(none, scene.camera()), std::vector<std::wstring>{L"RenderPassWater::render"});
    // Reads the trace that events() left behind. Nothing may draw between the two, or the count
    // would no longer speak for the empty scene.
    std::size_t draws = 0;
    for (const TraceEntry &e : d().trace())
        draws += e.kind == TraceKind::Draw;
    EXPECT_EQ(draws, 0u);
}

// Both rows type a command and watch the edge of a map change while the pass is in use. The water
// maps go from half the screen, 80 rounded up to 128, to all of it, 160 rounded up to 256.
TEST_F(WaterScene, QualityCommandsRemakeTheMapsOfTheirPasses)
{
    loadEffectList();
    DemoScene scene;
    struct Case {
        const wchar_t *config;
        const wchar_t *command;
        std::uint32_t before, after;
    } cases[] = {
        // A shadow map's edge is fixed by quality; the water maps follow the
        // 160 x 120 screen.
        {L"data\\Render\\Demo\\shadow.rp", L"RP_setShadowQuality low", 4096, 1024},
        {L"data\\Render\\Demo\\water.rp", L"RP_setWaterQuality high", 128, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        RenderManager manager(160, 120);
        XMLNode config;
        ASSERT_TRUE(parseXMLNode(config, c.config));
        manager.load(config);
        manager.setSceneGraph(&scene.graph());
        // Looks the surface up again on each call, because a quality change replaces it and a kept
        // pointer would be stale. Gives 0 if there is no such pass, no surface or no description,
        // so a missing map fails the comparison.
        const auto edge = [&]() -> std::uint32_t {
            platform::Direct3DSurface *surface = nullptr;
            for (RenderPass *pass : manager.getRenderPasses()) {
                if (auto *shadow = dynamic_cast<RenderPassShadow *>(pass))
                    surface = shadow->getShadowSurface();
                if (auto *water = dynamic_cast<RenderPassWater *>(pass))
                    surface = water->getSurface(RenderPassWater::DEPTH_MAP);
            }
            platform::D3DSURFACE_DESC desc{};
            return surface && surface->GetDesc(&desc) ? desc.Width : 0;
        };
        // Only the shadow row needs a fixed start at high. The water row starts from the quality
        // in its own file, which is why it expects 128 first.
        if (std::wstring(c.command).find(L"Shadow") != std::wstring::npos)
            manager.setShadowQuality(VQ_HIGH);
        EXPECT_EQ(edge(), c.before);
        TypedConsoleCommand line(c.command);
        // The bus is a singleton, so the command finds the manager of this turn without being
        // handed it. The answer comes back in line.result.
        ConsoleCommandBus::getInstance().run(line);
        EXPECT_EQ(line.result, L"gesetzt");
        EXPECT_EQ(edge(), c.after);
        // A configuration without a MIRROR pass yields a null pointer here, and the check is
        // skipped.
        if (auto *mirror = dynamic_cast<RenderPassReflection *>(manager.findRenderPass(L"MIRROR"))) {
            platform::D3DSURFACE_DESC desc{};
            ASSERT_TRUE(mirror->getReflectionSurface() && mirror->getReflectionSurface()->GetDesc(&desc));
            EXPECT_EQ(desc.Width, c.after) << "the reflection pass too";
        }
    }
}
