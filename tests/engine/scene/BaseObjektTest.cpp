/*
 * Checks two duties of a scene object: keeping its world box and pass list up to date, and
 * choosing an effect for a render technique. The first test needs no device. The second loads a
 * small effect bundle through the effect fixture and walks one object through a table of
 * techniques, where each row builds on the state the row before it left.
 */
#include "engine/graphics/EffectFixture.h"

#include "engine/scene/BaseObjekt.h"
#include "engine/scene/RenderPassTechnique.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vel3D;

TEST(BaseObjekt, WorldBoxEnclosesTheLocalBoxThroughScaleRotationAndPlace)
{
    BaseObjekt object(L"o");
    object.setLocalBoundingBox(BoundingBox(D3DXVECTOR3(-1, 0, -2), D3DXVECTOR3(1, 3, 2)));
    EXPECT_EQ(object.getBoundingBox().minimum, D3DXVECTOR3(-1, 0, -2));
    EXPECT_TRUE(object.setScale(D3DXVECTOR3(2, 1, 1)));
    EXPECT_FALSE(object.setScale(D3DXVECTOR3(2, 1, 1))) << "unchanged";
    EXPECT_TRUE(object.setRotationYawPitchRoll(90.0f, 0.0f, 0.0f));
    EXPECT_TRUE(object.setPosition(D3DXVECTOR3(10, 0, 0)));
    // Scaled to x -2..2, turned a quarter about y (x becomes -z, z becomes
    // x), moved by 10 in x.
    const BoundingBox &box = object.getBoundingBox();
    // The scale has to come before the turn. Turned first, the factor 2 would fall on the former z
    // extent, and x would run from 6 to 14 instead of 8 to 12.
    const float expectedMin[3] = {8, 0, -2}, expectedMax[3] = {12, 3, 2};
    const float min[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
    const float max[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(min[i], expectedMin[i], 1e-4f) << i;
        EXPECT_NEAR(max[i], expectedMax[i], 1e-4f) << i;
    }
    EXPECT_EQ(object.getPosition(), D3DXVECTOR3(10, 0, 0));
    // With row vectors, the translation stands in the fourth row, so _41 is the x position.
    EXPECT_NEAR(object.getWorldMatrix()._41, 10.0f, 1e-6f);

    object.addRenderPass(L"DEFAULT");
    object.addRenderPass(L"CAST");
    object.addRenderPass(L"DEFAULT");
    EXPECT_EQ(object.getRenderPasses(), (std::vector<std::wstring>{L"DEFAULT", L"CAST"}));
    object.removeRenderPass(L"DEFAULT");
    EXPECT_FALSE(object.isInRenderPass(L"DEFAULT"));
    EXPECT_TRUE(object.isInRenderPass(L"CAST"));
    EXPECT_FALSE(object.isInRenderPass(L"cast")) << "names compare exactly";
}

namespace {

// KIND is not defined in this source; the MACRO entry of the effect list below supplies it, and
// the fragment shader cannot compile without it.
const char *const kBundleSource = R"(
uniform vec4 g_Colour = vec4(1, 1, 1, 1);
vertex VS { void main() { gl_Position = fxPixelToClip(fx_Position); } }
fragment FS { out vec4 c; void main() { c = g_Colour * float(KIND); } }
technique T { pass { VertexShader = VS; PixelShader = FS; } }
)";

} // namespace

using BaseObjektEffects = graphicstest::EffectDevice;

TEST_F(BaseObjektEffects, TechniqueSelectionPicksThePermutationNamedForThePassTechnique)
{
    data.write("fx/B.glfx", kBundleSource);
    loadList(LR"(<EFFECTE><EFFECT_BUNDLE NAME="B">
        <EFFECT><MACROS><MACRO NAME="KIND" DEFINITION="0"/></MACROS><FILE FILENAME="fx\B.glfx"/></EFFECT>
        <PERMUTATION NAME="Render"/><PERMUTATION NAME="RenderShadowMED"/><PERMUTATION NAME="RenderNormal"/>
        <PERMUTATION NAME="Render_Deferred_3Rts"/></EFFECT_BUNDLE></EFFECTE>)");
    EffectBundle *bundle = manager().findEffectBundle(L"B");
    ASSERT_NE(bundle, nullptr);
    // The result of findPermutation() is used without a null check, so pass only names that the
    // list above declares.
    auto effectOf = [bundle](const wchar_t *name) { return bundle->findPermutation(name)->effect; };

    BaseObjekt object(L"o");
    object.selectTechnique(T_DIFFUSE, 0);
    EXPECT_EQ(object.getEffect(), nullptr) << "no bundle, no effect";
    object.setEffectBundle(bundle);
    struct Case {
        int technique, quality;
        const wchar_t *permutation; // null: the effect stays
    } cases[] = {
        {T_DIFFUSE, 0, L"Render"},
        {T_DEPTH, 0, nullptr}, // the bundle has no "RenderDepth"
        {T_SHADOW, 2, L"RenderShadowMED"},
        {T_SHADOW, 0, L"Render"},
        {T_SHADOW, 3, nullptr},
        {T_SPECIAL, 0, L"Render_Deferred_3Rts"},
        {T_NORMAL, 1, L"RenderNormal"},
        {T_DEFERRED_3RT, 0, L"Render_Deferred_3Rts"},
        {12, 0, nullptr},
        {-1, 0, nullptr},
    };
    Effect *expected = nullptr;
    int technique = -1;
    for (const Case &c : cases) {
        object.selectTechnique(c.technique, c.quality);
        if (c.permutation) {
            // The pass technique is expected to change only together with the effect. A row that
            // leads to the same Effect pointer, or to no permutation, keeps the earlier number.
            if (effectOf(c.permutation) != expected)
                technique = c.technique;
            expected = effectOf(c.permutation);
        }
        EXPECT_EQ(object.getEffect(), expected) << c.technique << " at " << c.quality;
        EXPECT_EQ(object.getPassTechnique(), technique) << c.technique << " at " << c.quality;
    }
    // Taking the bundle away must also drop the effect chosen from it.
    object.setEffectBundle(nullptr);
    EXPECT_EQ(object.getEffect(), nullptr);
}
