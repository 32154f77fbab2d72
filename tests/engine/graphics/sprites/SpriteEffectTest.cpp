/*
 * Renders sprite quads through the shipped sprite effect and compares single pixels of the result
 * with expected colours. The fixture loads the effect list, looks up the sprite effect and keeps
 * its D3DX interface in fx; the tests bind textures and matrices on fx, build four vertices with
 * quad() and hand them to draw(). Textures, matrices and render states therefore have to be set
 * before draw(), and pixels read after it. The cases cover the effect's interface, texture choice
 * and blending, the 3D transform, and how 2D passes treat the depth buffer.
 */
#include "engine/graphics/EffectFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/FilePaths.h"
#include "platform/gl/Direct3D.h"

#include <array>

using graphicstest::EffectDevice;
using graphicstest::nearColor;
using Vel3D::Effect;

namespace {

// The sprite vertex of both layouts (48 bytes).
struct EffectVertex {
    float x, y, z, w;
    platform::D3DCOLOR colour;
    float u, v;
    // Texture number held as a float; only the eight-texture build lets it choose what is sampled.
    float slot;
    // Left at zero by quad(); the 3D tests fill in the middle of the quad themselves.
    float centre[4];
};
// 16 bytes of position, 4 of colour, 8 of u and v, 4 of slot and 16 of centre. This size is also
// the stride draw() passes, so a changed field has to be matched in both FVF codes.
static_assert(sizeof(EffectVertex) == 48);

constexpr platform::DWORD kFvf2D = 0x2C0344;
constexpr platform::DWORD kFvf3D = 0x2C4342;

// Corners come in the order top left, top right, bottom left, bottom right, which a triangle strip
// turns into two triangles covering the rectangle. Depth is 0, and u and v run from 0 to 1 across
// it.
std::array<EffectVertex, 4> quad(float left, float top, float right, float bottom, platform::D3DCOLOR colour,
                                 float slot, float w = 1.0f)
{
    return {EffectVertex{left, top, 0, w, colour, 0, 0, slot, {}},
            EffectVertex{right, top, 0, w, colour, 1, 0, slot, {}},
            EffectVertex{left, bottom, 0, w, colour, 0, 1, slot, {}},
            EffectVertex{right, bottom, 0, w, colour, 1, 1, slot, {}}};
}

class SpriteEffect : public EffectDevice {
protected:
    void SetUp() override
    {
        EffectDevice::SetUp();
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        // Created before the parse and the load, so that warnings from both steps are there to be
        // compared with the empty list.
        Vel3D::DataWarningLog warnings;
        Vel3D::XMLNode list;
        ASSERT_TRUE(Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"));
        manager().loadEffectList(list);
        EXPECT_EQ(warnings.texts(), std::vector<std::wstring>{}) << "the shipped list reads clean";
        sprite = manager().findEffect(L"Sprite");
        ASSERT_NE(sprite, nullptr);
        fx = sprite->getD3DXEffect();
        ASSERT_NE(fx, nullptr);
    }
    // Draws one quad in the single pass of the named technique. A failed ASSERT here leaves only
    // this helper, not the calling test, which goes on to its pixel checks.
    void draw(const char *technique, const std::array<EffectVertex, 4> &vertices, platform::DWORD fvf)
    {
        ASSERT_TRUE(fx->SetTechnique(technique));
        platform::UINT passes = 0;
        ASSERT_TRUE(fx->Begin(&passes, 0));
        ASSERT_EQ(passes, 1u);
        ASSERT_TRUE(fx->BeginPass(0));
        platform::Direct3DDevice &d = *device->getDevice();
        ASSERT_TRUE(d.setFVF(fvf));
        // Four strip vertices make two triangles. EXPECT rather than ASSERT lets EndPass and End
        // still run when the draw fails.
        EXPECT_TRUE(d.drawPrimitiveUP(platform::D3DPT_TRIANGLESTRIP, 2, vertices.data(), sizeof(EffectVertex)));
        fx->EndPass();
        fx->End();
    }

    Effect *sprite = nullptr;
    // draw() always goes through this pointer, so a test can switch to another build of the effect
    // by reassigning it.
    platform::D3DXEffect *fx = nullptr;
};

} // namespace

TEST_F(SpriteEffect, OffersWhatTheBatcherNeeds)
{
    std::vector<std::wstring> techniques, parameters;
    for (const Vel3D::EffectTechniqueInfo *t : sprite->getTechniques())
        techniques.push_back(t->name);
    for (const Vel3D::EffectParameterInfo *p : sprite->getParameters())
        parameters.push_back(p->name);
    // Whole vectors are compared, so a renamed, added or reordered technique fails as well as a
    // missing one.
    EXPECT_EQ(techniques, (std::vector<std::wstring>{L"Render2D", L"Render2DAlpha", L"Render3D", L"Render3DAlpha",
                                                     L"Render3DAlphaTest"}));
    EXPECT_EQ(parameters, (std::vector<std::wstring>{L"g_ViewInv", L"g_View", L"g_Projection", L"g_Textur0",
                                                     L"g_Textur1", L"g_Textur2", L"g_Textur3", L"g_Textur4",
                                                     L"g_Textur5", L"g_Textur6", L"g_Textur7"}));
    std::int32_t texCount = 0;
    EXPECT_TRUE(fx->GetInt(fx->GetAnnotationByName("Render2D", "TEX_COUNT"), &texCount));
    EXPECT_EQ(texCount, 1) << "one texture per draw: a software rasterizer samples every slot a shader offers";
    EXPECT_EQ(fx->GetAnnotationByName("Render2DAlpha", "TEX_COUNT"), nullptr);
    for (const char *t : {"Render3D", "Render3DAlpha", "Render3DAlphaTest"})
        EXPECT_TRUE(fx->IsParameterUsed("g_ViewInv", t)) << t;
    EXPECT_FALSE(fx->IsParameterUsed("g_View", "Render2D"));
    EXPECT_TRUE(fx->IsParameterUsed("g_Textur0", "Render2D"));
}

TEST_F(SpriteEffect, DrawsTheSlotsTextureTintedOpaqueOrBlended)
{
    platform::Direct3DDevice &d = *device->getDevice();
    // Owns the textures for the whole test, since the effect is handed only raw pointers to them.
    std::vector<std::unique_ptr<platform::DeviceTexture>> textures;
    for (int slot = 0; slot < 8; ++slot) {
        // Full green with a red part that tells the slots apart: slot 5 gives 5 * 30 = 150, hence
        // 0xFF96FF00.
        const std::uint32_t texel = 0xFF000000u | static_cast<std::uint32_t>(slot * 30) << 16 | 0x00FF00u;
        textures.push_back(d.createTexture(1, 1, &texel));
    }
    const std::uint32_t white = 0xFFFFFFFFu;
    auto whiteTexture = d.createTexture(1, 1, &white);
    // The shipped build samples its one texture whatever slot a vertex
    // names; the eight-texture build samples the vertex's slot.
    Vel3D::Effect *eight = spriteEffectWithTexCount("8");
    ASSERT_NE(eight, nullptr);
    struct Build {
        platform::D3DXEffect *effect;
        // Slot that gets the white texture, so that the quad's colour comes through unchanged.
        // Slot 2 in the eight-texture build shows that the vertex's slot is followed, because slot
        // 0 would add green.
        int whiteSlot;
        const char *name;
    };
    for (const Build &build : {Build{fx, 0, "shipped"}, Build{eight->getD3DXEffect(), 2, "eight textures"}}) {
        fx = build.effect;
        for (int slot = 0; slot < 8; ++slot) {
            const auto at = static_cast<std::size_t>(slot);
            ASSERT_TRUE(fx->SetTexture(("g_Textur" + std::to_string(slot)).c_str(),
                                       slot == build.whiteSlot ? whiteTexture.get() : textures[at].get()));
        }
        d.clear(platform::D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
        const platform::D3DCOLOR halfRed = platform::D3DCOLOR_ARGB(128, 255, 0, 0);
        const auto whiteSlot = static_cast<float>(build.whiteSlot);
        draw("Render2D", quad(0, 0, 32, 24, halfRed, whiteSlot), kFvf2D);
        // Alpha 128 over the blue clear leaves red 255 * 128 / 255 = 128 and blue 255 * 127 / 255
        // = 127.
        draw("Render2DAlpha", quad(32, 0, 64, 24, halfRed, whiteSlot), kFvf2D);
        EXPECT_TRUE(nearColor(pixel(16, 12), 0xFFFF0000u)) << build.name << ": opaque, the tinted texture only";
        EXPECT_TRUE(nearColor(pixel(48, 12), platform::D3DCOLOR_ARGB(255, 128, 0, 127)))
            << build.name << ": blended over blue";
        // Replaces white in slot 0 for the shipped build; the eight-texture build already has this
        // texture there.
        ASSERT_TRUE(fx->SetTexture("g_Textur0", textures[0].get()));
        for (int slot : {0, 5, 7}) {
            draw("Render2D", quad(0, 24, 64, 48, 0xFFFFFFFFu, static_cast<float>(slot)), kFvf2D);
            // For slot 5 the shipped build still shows red 0, the eight-texture build red 150. The
            // white slot 2 is not among the slots drawn here.
            const auto sampled = static_cast<std::uint32_t>(build.whiteSlot == 0 ? 0 : slot);
            EXPECT_TRUE(nearColor(pixel(32, 36), 0xFF000000u | sampled * 30 << 16 | 0x00FF00u))
                << build.name << ": slot " << slot;
        }
    }
}

TEST_F(SpriteEffect, ThreeDimensionalQuadsGoThroughViewAndProjection)
{
    platform::Direct3DDevice &d = *device->getDevice();
    const std::uint32_t white = 0xFFFFFFFFu;
    auto texture = d.createTexture(1, 1, &white);
    ASSERT_TRUE(fx->SetTexture("g_Textur0", texture.get()));
    D3DXMATRIX identity, view, projection;
    D3DXMatrixTranslation(&view, -10, 0, 0); // the camera stands at x = 10
    // One unit becomes one pixel on a 64 by 48 target, with y growing downwards as in the 2D
    // quads.
    D3DXMatrixOrthoOffCenterLH(&projection, 0, 64, 48, 0, 0, 1);
    ASSERT_TRUE(fx->SetMatrix("g_ViewInv", &identity));
    ASSERT_TRUE(fx->SetMatrix("g_View", &view));
    ASSERT_TRUE(fx->SetMatrix("g_Projection", &projection));
    // Only the colour target is cleared below, so depth left in the buffer must not decide what
    // shows.
    d.setRenderState(platform::D3DRS_ZENABLE, platform::D3DZB_FALSE);
    d.setRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d.clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // World x 20..40 lands at 10..30 after the view; y 8..16 stays.
    std::array<EffectVertex, 4> vertices = quad(20, 8, 40, 16, 0xFF00FF00u, 0);
    // The middle of the quad in world space: (20 + 40) / 2 = 30 and (8 + 16) / 2 = 12.
    for (EffectVertex &v : vertices) {
        v.centre[0] = 30;
        v.centre[1] = 12;
    }
    draw("Render3D", vertices, kFvf3D);
    // Two points just inside opposite corners, then points just outside the left, right and bottom
    // edges. Without the view's shift the quad would cover x 20 to 40, missing pixel 11 and
    // filling pixel 31.
    EXPECT_TRUE(nearColor(pixel(11, 9), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(29, 15), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(9, 12), 0xFF000000u));
    EXPECT_TRUE(nearColor(pixel(31, 12), 0xFF000000u));
    EXPECT_TRUE(nearColor(pixel(20, 17), 0xFF000000u));
}

TEST_F(SpriteEffect, TwoDimensionalPassesLeaveTheDepthPlaneOut)
{
    // 2D quads lie at depth 0, where a frame's less-or-equal test always
    // passes: their passes neither test nor write depth, so a 3D quad drawn
    // after them over the same place is tested against the frame's clear,
    // not against them.
    platform::Direct3DDevice &d = *device->getDevice();
    const std::uint32_t white = 0xFFFFFFFFu;
    auto texture = d.createTexture(1, 1, &white);
    ASSERT_TRUE(fx->SetTexture("g_Textur0", texture.get()));
    d.setRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d.setRenderState(platform::D3DRS_ZENABLE, platform::D3DZB_TRUE);
    d.setRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    // The only depth clear in this test; the 3D quad at the end is tested against this 1.0.
    d.clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    // A test that rejects everything would hide them; one that passes
    // everything would let them write depth 0.
    for (const platform::DWORD func : {platform::D3DCMP_NEVER, platform::D3DCMP_ALWAYS}) {
        d.setRenderState(platform::D3DRS_ZFUNC, func);
        // Colour only: clearing depth here too would wipe out any depth the 2D passes had written
        // and hide the error.
        d.clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        draw("Render2D", quad(0, 0, 32, 48, 0xFF00FF00u, 0), kFvf2D);
        draw("Render2DAlpha", quad(32, 0, 64, 48, 0xFF00FF00u, 0), kFvf2D);
        EXPECT_TRUE(nearColor(pixel(16, 24), 0xFF00FF00u)) << "opaque, depth function " << func;
        EXPECT_TRUE(nearColor(pixel(48, 24), 0xFF00FF00u)) << "blended, depth function " << func;
        platform::DWORD zenable = 0, zfunc = 0;
        EXPECT_TRUE(d.getRenderState(platform::D3DRS_ZENABLE, zenable) && zenable == platform::D3DZB_TRUE)
            << "the device's states come back after the pass";
        EXPECT_TRUE(d.getRenderState(platform::D3DRS_ZFUNC, zfunc) && zfunc == func);
    }

    D3DXMATRIX identity, projection;
    D3DXMatrixOrthoOffCenterLH(&projection, 0, 64, 48, 0, 0, 1);
    ASSERT_TRUE(fx->SetMatrix("g_ViewInv", &identity));
    ASSERT_TRUE(fx->SetMatrix("g_View", &identity));
    ASSERT_TRUE(fx->SetMatrix("g_Projection", &projection));
    // The loop leaves the function at always, which would let the 3D quad through whatever the
    // depth buffer holds.
    d.setRenderState(platform::D3DRS_ZFUNC, platform::D3DCMP_LESSEQUAL);
    std::array<EffectVertex, 4> behind = quad(0, 0, 64, 48, 0xFFFF0000u, 0);
    for (EffectVertex &v : behind) {
        // Depth 0.5 after the projection's 0 to 1 range: it passes against the cleared 1.0 but
        // would fail against a 0 written by a 2D quad, leaving green there.
        v.z = 0.5f;
        v.centre[0] = 32;
        v.centre[1] = 24;
        v.centre[2] = 0.5f;
    }
    draw("Render3D", behind, kFvf3D);
    EXPECT_TRUE(nearColor(pixel(16, 24), 0xFFFF0000u)) << "no depth 0 left where the opaque 2D quad lies";
    EXPECT_TRUE(nearColor(pixel(48, 24), 0xFFFF0000u)) << "nor where the blended one lies";
}
