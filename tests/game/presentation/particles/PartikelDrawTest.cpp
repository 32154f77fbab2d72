// What the manager hands a pass: the objects of its group in a render list,
// and a particle drawn with its curves through the camera or shifted.
#include "ParticleFixture.h"

#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/style/RenderList.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/table/RenderContext.h"
#include "support/RecordingDrawer.h"

using Solitaire::RenderContext;
using Solitaire::SolPartikel;

namespace {

class ParticleDraw : public particletest::ParticleFixture {
protected:
    void SetUp() override
    {
        // The base starts a new manager and resets the generators, so it has to run before
        // templates are loaded.
        ParticleFixture::SetUp();
        texture = new Vel3D::Texture2D();
        texture->setName(L"PT_Dot");
        // Registered under its name before the animation is made, because the frame part refers to
        // the texture by that name.
        Vel3D::D3DInterface::getInstance().getTextureManager()->add(texture, true);
        Vel3D::XMLNode node;
        ASSERT_TRUE(Vel3D::parseXMLNode(node,
                                        L"<ANIMATION_2D NAME=\"PT_DOT\"><FRAME FRAME_SIZE=\"1 1\"><FRAME_PART "
                                        L"TEXTUR=\"PT_Dot\" TEX_RECT=\"0 0 16 8\"/></FRAME></ANIMATION_2D>",
                                        Vel3D::XML_SOURCE_TEXT));
        Vel3D::Texture2DAnimation *animation = Vel3D::createAnimation(node);
        Vel3D::TextureManager::getInstance().addAnimation(animation);
        // Gives up the creator's reference; the one the texture manager holds keeps the animation
        // alive until TearDown.
        animation->release();
        // Red to blue and 1 to 3 times the size over the life.
        load(L"<PARTIKEL_VORLAGE NAME=\"P\" ANIMATION=\"PT_DOT\" LIFETIME=\"2\" SIZE=\"10 20\">"
             L"<COLOR_AT_LIFE><VALUE_DELTATIME VALUE=\"FFFF0000\"/><VALUE_DELTATIME VALUE=\"800000FF\" "
             L"DELTA_TIME=\"1\"/></COLOR_AT_LIFE><SCALE_AT_LIFE><VALUE_DELTATIME VALUE=\"1\"/>"
             L"<VALUE_DELTATIME VALUE=\"3\" DELTA_TIME=\"1\"/></SCALE_AT_LIFE></PARTIKEL_VORLAGE>"
             L"<PARTIKEL_VORLAGE NAME=\"Q\" VORLAGE=\"P\" IGNORE_CAMERA=\"1\"/>");
        // Zoom and pan differ from the neutral values and the two pans from each other, so a
        // missing factor or swapped axes would change the expected placement.
        camera.setZoom(2.0f, 0.0f);
        camera.setPanX(100.0f, 0.0f);
        camera.setPanY(50.0f, 0.0f);
    }
    void TearDown() override
    {
        // Animations go before the textures their frames refer to.
        Vel3D::TextureManager::getInstance().releaseAnimations();
        Vel3D::D3DInterface::getInstance().getTextureManager()->releaseAll();
        ParticleFixture::TearDown();
    }
    // Starts a copy of a template and hands it to the manager. The pointer returned is borrowed:
    // it is good while the particle runs, and the caller must not release it.
    SolPartikel *run(const wchar_t *name, D3DXVECTOR2 at)
    {
        SolPartikel *p = manager().findParticleTemplate(name)->clone();
        p->start(at);
        manager().addRunning(p);
        return p;
    }
    // Camera and shift are both filled in for every group, so it is the particle's group that
    // decides which of them places it.
    RenderContext context(std::int16_t group)
    {
        RenderContext c;
        c.sprite = &drawer;
        c.camera = &camera;
        c.group = group;
        c.shift = D3DXVECTOR2(7, 9);
        return c;
    }

    Vel3D::Texture2D *texture = nullptr;
    graphicstest::RecordingDrawer drawer;
    Solitaire::SolitaireCamera camera;
};

} // namespace

TEST_F(ParticleDraw, HalfLifeColourAndSizeThroughTheCameraOrShifted)
{
    run(L"P", D3DXVECTOR2(30, 40));
    run(L"Q", D3DXVECTOR2(30, 40));
    // Age 1 of a life of 2, so both curves stand at their middle: scale 2 turns 10 x 20 into 20 x
    // 40.
    manager().update(1.0f);
    struct Case {
        std::int16_t group;
        D3DXVECTOR2 position, size;
    };
    // Group 0: pan + position x zoom, size x zoom; group 1: position + shift.
    const Case cases[] = {{0, {160, 130}, {40, 80}}, {1, {37, 49}, {20, 40}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        // The drawer keeps adding to its calls, so the count below needs an empty list in each
        // round.
        drawer.calls.clear();
        manager().render(context(c.group));
        ASSERT_EQ(drawer.calls.size(), 1u) << "only the pass's group";
        const auto &call = drawer.calls[0];
        EXPECT_EQ(call.texture, texture);
        EXPECT_EQ(call.source.right, 16);
        EXPECT_EQ(call.source.bottom, 8);
        // Alpha lies halfway between FF and 80, at 191.5, and red and blue halfway between 00 and
        // FF, at 127.5. Both round up, to C0 and 80.
        EXPECT_EQ(call.color, 0xC0800080u) << "halfway from opaque red to half-transparent blue";
        EXPECT_EQ(call.placement.position, c.position);
        EXPECT_EQ(call.placement.size, c.size);
        EXPECT_EQ(call.placement.rotationCentre, D3DXVECTOR2(0.5f, 0.5f));
        EXPECT_EQ(call.placement.flags, 5u);
        EXPECT_EQ(call.xType, Vel3D::SDP_SCALE);
        EXPECT_EQ(call.yType, Vel3D::SDP_SCALE);
    }
    drawer.calls.clear();
    manager().render(context(-1));
    EXPECT_EQ(drawer.calls.size(), 2u) << "-1 draws every group";
}

TEST_F(ParticleDraw, RenderListTakesTheGroupWithSortKeys)
{
    SolPartikel *free = run(L"P", D3DXVECTOR2(0, 0));
    SolPartikel *onTop = run(L"P", D3DXVECTOR2(0, 0));
    // Set after the start, as the sort key is read when the list is filled. The first particle
    // keeps its default for comparison.
    onTop->sortKey = 12.0f;
    // Belongs to group 1, so the list for group 0 must leave it out.
    run(L"Q", D3DXVECTOR2(0, 0));
    Solitaire::RenderList list;
    manager().addToRenderList(context(0), list);
    ASSERT_EQ(list.getItems().size(), 2u);
    EXPECT_EQ(list.getItems()[0].object, free);
    EXPECT_EQ(list.getItems()[0].sortKey, Solitaire::RenderObjekt::kDefaultSortKey);
    EXPECT_EQ(list.getItems()[1].sortKey, 12.0f);
}

TEST_F(ParticleDraw, WithoutAnimationNothingIsDrawn)
{
    // Adds a template to those from SetUp. A name that no animation has is no error at load: the
    // particle starts and runs, it just yields no draw call.
    load(L"<PARTIKEL_VORLAGE NAME=\"BARE\" LIFETIME=\"1\" SIZE=\"5 5\" ANIMATION=\"NO_SUCH\"/>");
    run(L"BARE", D3DXVECTOR2(0, 0));
    manager().update(0.5f);
    // Every group is asked for and the particle is at half its life, so neither the group nor its
    // end can explain the empty result.
    manager().render(context(-1));
    EXPECT_TRUE(drawer.calls.empty());
}
