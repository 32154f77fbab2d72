// The post-effect kinds: what each reads from its element and computes from
// camera and sun, and the combination of other effects (no device).
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/PostEffectKinds.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderManager.h"
#include "engine/scene/SceneGraph.h"
#include "engine/ObjectRelease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;

namespace {

using Releaser = enginetest::Release;
using EffectPtr = std::unique_ptr<PostEffect, Releaser>;

::testing::AssertionResult nearVector(const D3DXVECTOR4 &actual, const D3DXVECTOR4 &expected, float tolerance = 1e-5f)
{
    // The tolerance is inclusive and applies to each component by itself. A NaN makes its
    // comparison false, so it ends in the failure message and never passes as near.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance && std::fabs(actual.w - expected.w) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ", " << expected.w << ")";
}

// Compares bit for bit, so it suits matrices that should be plain copies. A value computed again
// along another path, or a 0 against a -0, counts as different.
bool sameMatrix(const D3DXMATRIX &a, const D3DXMATRIX &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every test gets its own manager, scene graph and camera. The camera starts at the origin looking
// along +z, and each effect a test makes or clones is owned by the effects list until TearDown.
class PostEffectKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Effects are updated with the camera alone, so the sun a test sets on the graph can reach
        // them only because the manager knows that graph.
        manager->setSceneGraph(&graph);
        camera.setEyePosition(D3DXVECTOR3(0, 0, 0));
        camera.setLookAt(D3DXVECTOR3(0, 0, 1));
        // Near 1 and far 101 give a depth range of exactly 100, which makes the expected depth
        // values easy to read: a distance of 50 becomes 0.5.
        camera.setNearFar(1, 101);
        // The tests read the view-projection matrix straight from the camera, so the matrices are
        // brought up to date after the last setter.
        camera.updateMatrices();
    }
    void TearDown() override
    {
        // The order matters: the effects were built with a pointer to the manager's renderer, so
        // they go before the manager, and the device singleton goes last.
        effects.clear();
        manager.reset();
        D3DInterface::destroyInstance();
    }
    // The first element of the text through the manager's factory.
    template <class Kind = PostEffect>
    Kind &make(const std::wstring &text)
    {
        // The node lives only as long as this call, while the tests go on using the effect
        // afterwards, so everything an effect needs from its element has to be read during
        // construction.
        XMLNode root;
        EXPECT_TRUE(parseXMLNode(root, text, XML_SOURCE_TEXT));
        // The factory hands back a raw pointer that the list takes over at once, so the effect is
        // released even when a later expectation fails.
        effects.emplace_back(RenderManager::createPostEffect(root, &manager->getPostEffectRenderer(), nullptr));
        // With Kind left at PostEffect this cast succeeds for every effect class, so the caller
        // can examine the real class itself. With a kind named, a wrong class gives null and the
        // message shows the element's text.
        auto *kind = dynamic_cast<Kind *>(effects.back().get());
        EXPECT_NE(kind, nullptr) << "of another class: " << std::string(text.begin(), text.end());
        return *kind;
    }
    PostEffect &keep(PostEffect *effect)
    {
        // Takes ownership of a raw pointer, as clone() returns it, so that copies are released
        // together with the effects from make().
        effects.emplace_back(effect);
        return *effect;
    }
    void look(const D3DXVECTOR3 &eye, const D3DXVECTOR3 &at)
    {
        // Moves the camera between frames. The matrices are updated here too, so a test can call
        // an effect's update() directly afterwards.
        camera.setEyePosition(eye);
        camera.setLookAt(at);
        camera.updateMatrices();
    }

    std::unique_ptr<RenderManager> manager = std::make_unique<RenderManager>(64, 32);
    SceneGraph graph;
    LookAtCamera camera{L"Eye"};
    // Holds pointers and not the effects themselves, so the references given out by make() and
    // keep() stay valid while the vector grows.
    std::vector<EffectPtr> effects;
};

TEST_F(PostEffectKindsTest, FactoryMakesTheClassOfEachTypeWord)
{
    EXPECT_NE(dynamic_cast<PE_DOFCombine *>(&make(L"<POSTEFFECT TYPE=\"DOF_COMBINE\"/>")), nullptr);
    EXPECT_NE(dynamic_cast<PE_Godrays *>(&make(L"<POSTEFFECT TYPE=\"GODRAYS\"/>")), nullptr);
    EXPECT_NE(dynamic_cast<PE_Mask *>(&make(L"<POSTEFFECT TYPE=\"MASK\"/>")), nullptr);
    EXPECT_NE(dynamic_cast<PE_MotionBlur *>(&make(L"<POSTEFFECT TYPE=\"MOTION_BLUR\"/>")), nullptr);
    EXPECT_NE(dynamic_cast<PE_Weather *>(&make(L"<POSTEFFECT TYPE=\"WEATHER\"/>")), nullptr);
    EXPECT_NE(dynamic_cast<PE_Combiniation *>(&make(L"<POSTEFFECT TYPE=\"COMBINATION\"/>")), nullptr);
    // An element without TYPE must give exactly the base class. A dynamic_cast could not show
    // that, since it would succeed for each derived kind as well, so the dynamic types are
    // compared.
    EXPECT_EQ(typeid(make(L"<POSTEFFECT/>")), typeid(PostEffect));
}

TEST_F(PostEffectKindsTest, DepthOfFieldScalesFocusAndLengthByTheDepthRange)
{
    // None of the focal values is given here, so the first update shows the defaults. The mappings
    // use the numbers 0 for blur, 1 for focus and 2 for length.
    auto &plain = make<PE_DOFCombine>(L"<POSTEFFECT TYPE=\"DOF_COMBINE\">"
                                      L"<STRING_MAPPING STRING=\"Focus\" MAPPING=\"FLOAT\" PARAM_NR=\"1\"/>"
                                      L"<STRING_MAPPING STRING=\"Blur\" MAPPING=\"FLOAT\" PARAM_NR=\"0\"/>"
                                      L"<STRING_MAPPING STRING=\"Length\" MAPPING=\"FLOAT\" PARAM_NR=\"2\"/>"
                                      L"</POSTEFFECT>");
    // The update turns stored distances into shader values. The focus gives 50 / 100 = 0.5 in
    // float 0. Vector 0 takes the blur of 1 as x and the range over the focal length, 100 / 10 =
    // 10, as y.
    plain.update(camera);
    EXPECT_FLOAT_EQ(plain.getFloat(0), 0.5f) << "50 of a range of 100";
    EXPECT_TRUE(nearVector(plain.getVector(0), D3DXVECTOR4(1, 10, 0, 0)));

    // The name sets the raw distance, not the scaled value. Only the next update turns it into 25
    // / 100 = 0.25, so update() has to come before the checks.
    EXPECT_TRUE(plain.setFloatByName(L"Focus", 25));
    EXPECT_TRUE(plain.setFloatByName(L"Blur", 0.5f));
    plain.update(camera);
    EXPECT_FLOAT_EQ(plain.getFloat(0), 0.25f);
    EXPECT_FLOAT_EQ(plain.getVector(0).x, 0.5f);

    auto &focal = make<PE_DOFCombine>(L"<POSTEFFECT TYPE=\"DOF_COMBINE\"><FOCAL FOCAL_DIST=\"10\" "
                                      L"FOCAL_LENGTH=\"4\" MAX_BLUR=\"2\" USE_CAMERA_PARAMS=\"0\"/></POSTEFFECT>");
    // The same sums with the element's own numbers: 10 / 100 = 0.1 for the focus and 100 / 4 = 25
    // for y, with MAX_BLUR as x.
    focal.update(camera);
    EXPECT_FLOAT_EQ(focal.getFloat(0), 0.1f);
    EXPECT_TRUE(nearVector(focal.getVector(0), D3DXVECTOR4(2, 25, 0, 0)));

    // A range or focal length of zero keeps the last values instead of
    // writing infinities.
    EXPECT_TRUE(plain.setFloatByName(L"Length", 0)) << "PARAM_NR 2";
    // A length of 0 would mean 100 / 0, so y stays at the 10 from the update before.
    plain.update(camera);
    EXPECT_FLOAT_EQ(plain.getVector(0).y, 10.0f);
    // Equal planes give a range of 0. The focus of 10 cannot be divided by it, so float 0 keeps
    // the 0.1 worked out with the range of 100.
    camera.setNearFar(5, 5);
    camera.updateMatrices();
    focal.update(camera);
    EXPECT_FLOAT_EQ(focal.getFloat(0), 0.1f);
}

TEST_F(PostEffectKindsTest, LightShaftsFindTheSunOnTheScreen)
{
    // Created before the effect, because the warnings arise while the element is being read.
    DataWarningLog warnings;
    auto &rays = make<PE_Godrays>(L"<POSTEFFECT TYPE=\"GODRAYS\">"
                                  L"<GODRAY_PARAMS STRENGTH=\"0.5 1\" LENGTH=\"1 2 3 4 5\"/>"
                                  L"<STRING_MAPPING STRING=\"Lin\" MAPPING=\"FLOAT\" PARAM_NR=\"1\"/></POSTEFFECT>");
    // STRENGTH names only two numbers, so the other two phases stay at 1.
    EXPECT_TRUE(nearVector(rays.getVector(0), D3DXVECTOR4(0.5f, 1, 1, 1)));
    EXPECT_TRUE(nearVector(rays.getVector(3), D3DXVECTOR4(1, 2, 3, 4))) << "five numbers: the first four";
    // Exactly one warning: too many numbers are reported, while too few, as in STRENGTH, are
    // accepted silently.
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_NE(warnings.warnings()[0].what.find(L"LENGTH"), std::wstring::npos);

    // Without interpolation floats 1 to 4 are the factors, 0 until set.
    graph.getSunLightSystem().setLightDirection(D3DXVECTOR3(0, 0, 1));
    rays.update(camera);
    // getVector 0 to 3 answer the phase values; the plain vector 1 is the sun's place.
    EXPECT_TRUE(nearVector(rays.PostEffect::getVector(0), D3DXVECTOR4(0.5f, 0.5f, 0, 0))) << "the sun straight ahead";
    EXPECT_NEAR(rays.getFloat(4), 0.0f, 0.05f);
    EXPECT_EQ(rays.getFloat(0), 0.0f);
    EXPECT_TRUE(rays.setFloatByName(L"Lin", 0.75f));
    EXPECT_EQ(rays.getFloatByName(L"Lin"), 0.75f);

    // The sun at the right and up: right half, upper half; 90 degrees off.
    graph.getSunLightSystem().setLightDirection(D3DXVECTOR3(1, 0, 0));
    rays.update(camera);
    // Float 4 is the angle between view and light in degrees. The directions (0, 0, 1) and (1, 0,
    // 0) are perpendicular, hence 90.
    EXPECT_FLOAT_EQ(rays.getFloat(4), 90.0f);
    // The 0.75 set through the name "Lin", whose PARAM_NR is 1, is found in float 1 after the
    // update.
    EXPECT_FLOAT_EQ(rays.getFloat(1), 0.75f);

    // The colour is normalised unless the picture is half-float.
    EXPECT_TRUE(rays.setVector(D3DXVECTOR4(2, 0, 0, 0), 4));
    rays.update(camera);
    EXPECT_TRUE(nearVector(rays.getVector(4), D3DXVECTOR4(1, 0, 0, 0)));
    // After the switch the same update gives the full 2 again. Normalising therefore must not
    // overwrite the colour that was set, or the 2 would be lost after the first update.
    manager->getPostEffectRenderer().setHDRMode(4);
    rays.update(camera);
    EXPECT_TRUE(nearVector(rays.getVector(4), D3DXVECTOR4(2, 0, 0, 0)));
}

TEST_F(PostEffectKindsTest, LightShaftsBlendTheirValuesForTheTimeOfDay)
{
    // With interpolation on, the numbers of STRENGTH belong to times of day: 2 for night and 4 for
    // morning.
    auto &rays = make<PE_Godrays>(L"<POSTEFFECT TYPE=\"GODRAYS\"><GODRAY_PARAMS USE_INTERPOLATION=\"1\" "
                                  L"STRENGTH=\"2 4\"/></POSTEFFECT>");
    D3DXMATRIX colours;
    // The default constructor of D3DXMATRIX leaves the entries unset, so they are all cleared
    // before two of them are filled. Each row is the colour of one phase.
    for (int i = 0; i < 16; ++i)
        (&colours._11)[i] = 0;
    colours._11 = 1; // night red
    colours._22 = 1; // morning green
    EXPECT_TRUE(rays.setMatrix(colours, 4));
    SunLightSystem &sun = graph.getSunLightSystem();
    sun.setPhase(0);
    // A factor of 0.5 in phase 0 lies midway between night and morning: 2 + (4 - 2) * 0.5 = 3.
    sun.setBlendFactors(0, 0.5);
    rays.addTime(0.1);
    rays.update(camera);
    EXPECT_FLOAT_EQ(rays.getFloat(0), 3.0f) << "halfway from night's 2 to morning's 4";
    // The time reads 0 after the update although 0.1 was added just before it.
    EXPECT_EQ(rays.getTime(), 0.0f);
    // Midway between red and green is (0.5, 0.5, 0, 0), whose length is the root of 0.5. Dividing
    // by it gives the root of 0.5 again for both components.
    const float half = std::sqrt(0.5f);
    EXPECT_TRUE(nearVector(rays.getVector(4), D3DXVECTOR4(half, half, 0, 0)));
}

TEST_F(PostEffectKindsTest, MaskReadsSourcesColoursAndModifiersInOrder)
{
    DataWarningLog warnings;
    // The modifiers are applied from left to right, so a later word can undo an earlier one: SRC
    // takes back INV_SRC. Two words in this element are unknown on purpose, to show that the
    // others still count.
    auto &mask = make<PE_Mask>(L"<POSTEFFECT TYPE=\"MASK\"><MASK_PARAMS SRC_COLOR=\"80ff0000\" "
                               L"DST_ALPHA_OVERWRITE=\"0.25\" SRC=\"EVERYTHING\" DST=\"ORIGINAL\" "
                               L"MODIFIERS=\"INV_SRC SRC ALPHABLEND INV_DST SWAP SHINY\"/></POSTEFFECT>");
    EXPECT_FALSE(mask.getInvertSrc());
    EXPECT_TRUE(mask.getInvertDst());
    EXPECT_TRUE(mask.getSwap());
    EXPECT_TRUE(mask.getAlphaBlend());
    // The switches are also given out as numbers for the shader, 1 for on and 0 for off.
    EXPECT_EQ(mask.getFloat(3), 1.0f);
    EXPECT_TRUE(nearVector(mask.getVector(3), D3DXVECTOR4(0, 1, 0, 1)));
    EXPECT_EQ(mask.getSrcSource(), PE_Mask::COLOR) << "an unknown source changes nothing";
    EXPECT_EQ(mask.getDstSource(), PE_Mask::ORIGINAL);
    EXPECT_EQ(mask.getFloat(1), 2.0f);
    // The colour text is hexadecimal with alpha first: 80 is 128 of 255 and ends up in w, and ff
    // is a full red in x.
    EXPECT_TRUE(nearVector(mask.getVector(0), D3DXVECTOR4(1, 0, 0, 128.0f / 255.0f)));
    // Vector 4 holds the overwrite values, and -1 marks one the element did not give. Only
    // DST_ALPHA_OVERWRITE is present, so only y differs.
    EXPECT_TRUE(nearVector(mask.getVector(4), D3DXVECTOR4(-1, 0.25f, -1, -1)))
        << "without USE_ONLY_MASK_ALPHA w is -1";
    ASSERT_EQ(warnings.warnings().size(), 2u);
    EXPECT_NE(warnings.warnings()[0].what.find(L"EVERYTHING"), std::wstring::npos);
    EXPECT_NE(warnings.warnings()[1].what.find(L"SHINY"), std::wstring::npos);

    auto &colourOnly = make<PE_Mask>(L"<POSTEFFECT TYPE=\"MASK\"><MASK_PARAMS USE_ONLY_MASK_ALPHA=\"0\"/>"
                                     L"</POSTEFFECT>");
    // An attribute written as 0 is not the same as one left out: w is 1 here and -1 for the mask
    // above.
    EXPECT_EQ(colourOnly.getVector(4).w, 1.0f);
}

TEST_F(PostEffectKindsTest, MotionBlurKeepsLastFramesMatrixAndScalesItsFloats)
{
    auto &blur = make<PE_MotionBlur>(L"<POSTEFFECT TYPE=\"MOTION_BLUR\"><FLOAT_PARAM_1 VALUE=\"10\"/>"
                                     L"<STRING_MAPPING STRING=\"Length\" MAPPING=\"FLOAT\" PARAM_NR=\"1\"/>"
                                     L"</POSTEFFECT>");
    // The element does not ask for matrices, but this kind works with two of them, so the upload
    // is on from the start.
    EXPECT_TRUE(blur.getSetMatrices());
    // The stored value is scaled, 10 / 20 = 0.5. The overridden getter undoes the scaling, so
    // callers get back the 10 they wrote.
    EXPECT_FLOAT_EQ(blur.PostEffect::getFloat(0), 0.5f) << "the element's strength / 20";
    EXPECT_FLOAT_EQ(blur.getFloat(0), 10.0f);
    // The width can be 0 when there is no device. Raising it to 1 avoids a division by zero, and
    // the expected value agrees with the effect only if both use the same lower limit.
    const int width = std::max(D3DInterface::getInstance().getScreenWidth(), 1);
    EXPECT_TRUE(blur.setFloatByName(L"Length", 40));
    // The length is divided by the screen width as well as by 20. At a width of 1 the stored value
    // is 40 / 20 = 2, and reading by name still answers 40.
    EXPECT_FLOAT_EQ(blur.PostEffect::getFloat(1), 40.0f / (static_cast<float>(width) * 20.0f));
    EXPECT_FLOAT_EQ(blur.getFloatByName(L"Length"), 40.0f);

    // A copy, so it keeps the first frame's matrix when the camera moves later.
    const D3DXMATRIX first = camera.getViewProjection();
    blur.update(camera);
    EXPECT_TRUE(sameMatrix(blur.getMatrix(1), first)) << "the first frame sees its own matrix";
    EXPECT_TRUE(sameMatrix(blur.getMatrix(0), camera.getViewProjectionInverse()));
    // The calls follow a frame's order: update, afterRender, then the next update with a moved
    // camera. Matrix 1 then still belongs to the earlier frame, while matrix 0 follows the camera
    // at once.
    blur.afterRender(camera);
    look(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(1, 0, 1));
    blur.update(camera);
    EXPECT_TRUE(sameMatrix(blur.getMatrix(1), first)) << "the next frame sees the last one's";
    EXPECT_TRUE(sameMatrix(blur.getMatrix(0), camera.getViewProjectionInverse()));
}

TEST_F(PostEffectKindsTest, WeatherStretchesStreaksWithTheSteepnessOfTheView)
{
    auto &rain = make<PE_Weather>(L"<POSTEFFECT TYPE=\"WEATHER\"><VEC4_PARAM_3 Y=\"2\"/><VEC4_PARAM_1 W=\"0.8\"/>"
                                  L"<WEATHER_PARAMS STRETCH_MULTIPLIKATOR=\"3\" "
                                  L"POSITION_CHANGE_MULTIPLIKATOR=\"1 2\"/></POSTEFFECT>");
    // The largest stretch is the y of VEC4_PARAM_3 times the multiplier: 2 * 3 = 6.
    EXPECT_EQ(rain.getStretchMax(), 6.0f);
    EXPECT_FLOAT_EQ(rain.getAlphaMax(), 0.2f);
    EXPECT_EQ(rain.getPositionFactor().z, 0.001f) << "only the given components change";

    look(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(1, 2, 4)); // level, heading +z
    // A level view has no steepness, so stretch and alpha stay at the element's own 2 and 0.8.
    rain.update(camera);
    EXPECT_EQ(rain.getVector(2).y, 2.0f);
    EXPECT_FLOAT_EQ(rain.getVector(0).w, 0.8f);
    // The eye position times the factors, component by component: 1 * 1, 2 * 2 and 3 * 0.001. The
    // z factor is the default that the two given numbers left alone.
    EXPECT_TRUE(nearVector(rain.getVector(3), D3DXVECTOR4(1, 4, 0.003f, 0)));
    // Copied, because the next update must be compared with it.
    const D3DXMATRIX heading = rain.getMatrix(0);
    EXPECT_NEAR(heading._11, 0.0f, 1e-6f) << "turned a quarter";

    // The view direction is (0, -7, 0), the steepest possible, so stretch and alpha reach their
    // other ends, 6 and 0.2. It has no horizontal part from which a heading could be taken.
    look(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(1, -5, 3)); // straight down
    rain.update(camera);
    EXPECT_EQ(rain.getVector(2).y, 6.0f);
    EXPECT_FLOAT_EQ(rain.getVector(0).w, 0.2f);
    EXPECT_TRUE(sameMatrix(rain.getMatrix(0), heading)) << "no heading looking down: the last one stays";
}

TEST_F(PostEffectKindsTest, CombinationActsThroughItsChildren)
{
    auto &empty = make<PE_Combiniation>(L"<POSTEFFECT NAME=\"None\" TYPE=\"COMBINATION\"/>");
    // With no children nothing speaks against being active. The combination further down has
    // children that are not ready and answers false.
    EXPECT_TRUE(empty.isActive());
    empty.render(camera); // nothing to draw, nothing to crash

    // The log starts after the empty combination, so the one warning expected below comes from
    // this element alone.
    DataWarningLog warnings;
    // Both children name the same target, DEPTH, and the combination names one of its own, which
    // shows whose passes reach the renderer's table.
    auto &both = make<PE_Combiniation>(
        L"<POSTEFFECT NAME=\"Both\" TYPE=\"COMBINATION\" SKIP_PRIORITY=\"2\">"
        L"<EXTRA_PASS NAME=\"OWN\"/>"
        L"<POSTEFFECT NAME=\"First\" TYPE=\"DOF_COMBINE\"><EXTRA_PASS NAME=\"DEPTH\"/></POSTEFFECT>"
        L"<POSTEFFECT NAME=\"Second\" TYPE=\"BLOOMY\"><EXTRA_PASS NAME=\"DEPTH\"/></POSTEFFECT>"
        L"</POSTEFFECT>");
    ASSERT_EQ(both.getChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<PE_DOFCombine *>(both.getChildren()[0]), nullptr);
    EXPECT_EQ(typeid(*both.getChildren()[1]), typeid(PostEffect)) << "an unknown kind is a plain child";
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_NE(warnings.warnings()[0].what.find(L"BLOOMY"), std::wstring::npos);
    EXPECT_EQ(both.findByName(L"Second"), both.getChildren()[1]);
    EXPECT_EQ(both.findByName(L"Both"), &both);
    EXPECT_EQ(both.findByName(L"Third"), nullptr);
    EXPECT_EQ(both.getChildren()[1]->getSkipPriority(), 2) << "the children take the combination's";

    PostEffectRenderer &renderer = manager->getPostEffectRenderer();
    // Registering passes on to the children. The two uses of DEPTH share one entry with two users.
    EXPECT_TRUE(both.registerTargets());
    ASSERT_NE(renderer.findTarget(L"DEPTH"), nullptr);
    EXPECT_EQ(renderer.findTarget(L"DEPTH")->forwardUsers, 2u);
    EXPECT_EQ(renderer.findTarget(L"OWN"), nullptr) << "its own extra passes are never registered";
    // Switching the combination off reaches each child, and each child withdraws its own use of
    // DEPTH.
    both.setEnabled(false);
    EXPECT_EQ(renderer.findTarget(L"DEPTH")->activeForwardUsers, 0u);
    EXPECT_FALSE(both.getChildren()[0]->isEnabled());
    // Enabled again first, so that the 0 below comes from the skip level alone: level 3 is above
    // the children's priority of 2.
    both.setEnabled(true);
    both.setSkipLevel(3);
    EXPECT_EQ(both.getChildren()[1]->getSkipLevel(), 3u);
    EXPECT_EQ(renderer.findTarget(L"DEPTH")->activeForwardUsers, 0u);
    both.setSkipLevel(0);
    EXPECT_EQ(renderer.findTarget(L"DEPTH")->activeForwardUsers, 2u);
    EXPECT_FALSE(both.isActive()) << "children without their effect are not active";
    // Both children give up DEPTH here, and the entry goes with its last user.
    EXPECT_TRUE(both.unregisterTargets());
    EXPECT_EQ(renderer.findTarget(L"DEPTH"), nullptr);
}

TEST_F(PostEffectKindsTest, CloneKeepsEveryKindsOwnSettings)
{
    // 7 and 3 differ from the defaults of 50 and 1, so a copy that fell back to the defaults would
    // be noticed.
    auto &dof = make<PE_DOFCombine>(L"<POSTEFFECT TYPE=\"DOF_COMBINE\"><FOCAL FOCAL_DIST=\"7\" MAX_BLUR=\"3\"/>"
                                    L"</POSTEFFECT>");
    // The cast to a reference throws if clone() returns another class, which ends the test as a
    // failure.
    auto &dofCopy = dynamic_cast<PE_DOFCombine &>(keep(dof.clone()));
    EXPECT_EQ(dofCopy.getFocalDistance(), 7.0f);
    EXPECT_EQ(dofCopy.getMaxBlur(), 3.0f);

    auto &rays = make<PE_Godrays>(L"<POSTEFFECT TYPE=\"GODRAYS\"><GODRAY_PARAMS USE_INTERPOLATION=\"1\" "
                                  L"EXP_STRENGTH=\"0.25\"/></POSTEFFECT>");
    rays.setVector(D3DXVECTOR4(0.1f, 0.2f, 0.3f, 1), 4);
    auto &raysCopy = dynamic_cast<PE_Godrays &>(keep(rays.clone()));
    EXPECT_TRUE(raysCopy.getUseInterpolation());
    // The single number of EXP_STRENGTH is expected in the fourth phase too, whereas a pair of
    // numbers fills only the first two.
    EXPECT_EQ(raysCopy.getRecord(2).phaseValues[3], 0.25f);
    EXPECT_EQ(raysCopy.getFixedColor().y, 0.2f);

    auto &mask = make<PE_Mask>(L"<POSTEFFECT TYPE=\"MASK\"><MASK_PARAMS MASK=\"EXTRA\" MODIFIERS=\"INV_MASK\"/>"
                               L"</POSTEFFECT>");
    auto &maskCopy = dynamic_cast<PE_Mask &>(keep(mask.clone()));
    EXPECT_EQ(maskCopy.getMaskSource(), PE_Mask::EXTRA);
    EXPECT_TRUE(maskCopy.getInvertMask());

    auto &blur = make<PE_MotionBlur>(L"<POSTEFFECT TYPE=\"MOTION_BLUR\"><FLOAT_PARAM_1 VALUE=\"10\"/></POSTEFFECT>");
    auto &blurCopy = dynamic_cast<PE_MotionBlur &>(keep(blur.clone()));
    // The stored strength is 10 / 20 = 0.5. Scaling it again in the copy would leave 0.025, and
    // the getter would answer 0.5, not 10.
    EXPECT_FLOAT_EQ(blurCopy.getFloat(0), 10.0f) << "not divided a second time";

    auto &rain = make<PE_Weather>(L"<POSTEFFECT TYPE=\"WEATHER\"><VEC4_PARAM_3 Y=\"2\"/>"
                                  L"<WEATHER_PARAMS STRETCH_MULTIPLIKATOR=\"5\"/></POSTEFFECT>");
    auto &rainCopy = dynamic_cast<PE_Weather &>(keep(rain.clone()));
    // The copy keeps the finished product, 2 * 5 = 10.
    EXPECT_EQ(rainCopy.getStretchMax(), 10.0f);

    auto &group = make<PE_Combiniation>(L"<POSTEFFECT TYPE=\"COMBINATION\"><POSTEFFECT NAME=\"In\" "
                                        L"TYPE=\"MASK\"><MASK_PARAMS MODIFIERS=\"SWAP\"/></POSTEFFECT></POSTEFFECT>");
    // Cloning a combination has to clone its children as well. With shared pointers, two owners
    // would release the same child and a change in one group would show in the other.
    auto &groupCopy = dynamic_cast<PE_Combiniation &>(keep(group.clone()));
    ASSERT_EQ(groupCopy.getChildren().size(), 1u);
    EXPECT_NE(groupCopy.getChildren()[0], group.getChildren()[0]) << "its own child";
    auto *child = dynamic_cast<PE_Mask *>(groupCopy.findByName(L"In"));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->getSwap());
}

} // namespace
