/*
 * Checks how render, sampler, transform and viewport states set on the device show in drawn
 * pixels, in read-back values and in the device's trace. Most tests set states through the
 * fixture's checked setter, draw flat rectangles with fill and compare single pixels of the 80 x
 * 60 back buffer with a colour worked out by hand. States stay in force from one draw to the next,
 * so the order of the sets is part of each test. The later tests look at debug events, at the
 * trace, and at GL's framebuffer attachments to learn when depth and stencil storage is made.
 */
#include "platform/DeviceFixture.h"

#include "platform/gl/Direct3D.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using devicetest::box;
using devicetest::DeviceFixture;
using devicetest::near;

namespace {

// Packed as alpha, red, green, blue from the high byte down, the layout in which pixel() and Image
// hand back what was drawn.
constexpr D3DCOLOR kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// Fixture whose tests begin with the depth test off, so that overlapping quads land in the order
// they are drawn. A device reset undoes this, and the tests that reset and then draw set it again.
class StateLayer : public DeviceFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the lines after it already use the device.
        DeviceFixture::SetUp();
        makeDrawables();
        device->setRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }
    // ASSERT_TRUE leaves this helper and not the test that called it, so a refused state is
    // reported and the test still runs on.
    void set(D3DRENDERSTATETYPE state, DWORD value) { ASSERT_TRUE(device->setRenderState(state, value)) << state; }
    DWORD get(D3DRENDERSTATETYPE state)
    {
        // The start value is one that no test expects, so a getter that fails without writing
        // cannot pass for a real state. EXPECT is used because ASSERT does not compile in a
        // function that returns a value.
        DWORD value = 0xDEADBEEFu;
        EXPECT_TRUE(device->getRenderState(state, value)) << state;
        return value;
    }

    // Blended, colour-masked and stencil-tested quads, each with states of
    // its own, some of them sets of the value already in force.
    void drawScene()
    {
        // Sets the ground for the arithmetic below: colour (20, 40, 60) and stencil 0 everywhere.
        device->clear(D3DCLEAR_TARGET | D3DCLEAR_STENCIL, D3DCOLOR_ARGB(255, 20, 40, 60), 1.0f, 0);
        set(D3DRS_ALPHABLENDENABLE, 1);
        set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        set(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // Over the clear colour, red becomes 255 * 128/255 + 20 * 127/255 = 138, green 40 *
        // 127/255 = 20 and blue 60 * 127/255 = 30.
        fill(box(0, 0, 40, 30), D3DCOLOR_ARGB(128, 255, 0, 0));
        set(D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT);
        set(D3DRS_SRCBLEND, D3DBLEND_ONE);
        set(D3DRS_DESTBLEND, D3DBLEND_ONE);
        // Reverse subtract takes the source from what is there: the clear colour (20, 40, 60)
        // becomes (10, 20, 30), and the half red (138, 20, 30) becomes (128, 0, 0).
        fill(box(20, 10, 60, 40), D3DCOLOR_ARGB(255, 10, 20, 30));
        set(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        set(D3DRS_SEPARATEALPHABLENDENABLE, 1);
        set(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
        set(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE);
        // Red is masked out and the factors are still ONE and ONE, so over the clear colour the
        // result is (20, 40 + 100, 60 + 50) = (20, 140, 110).
        fill(box(30, 20, 70, 50), D3DCOLOR_ARGB(255, 200, 100, 50));
        set(D3DRS_COLORWRITEENABLE, 0);
        set(D3DRS_ALPHABLENDENABLE, 0);
        set(D3DRS_STENCILENABLE, 1);
        set(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        set(D3DRS_STENCILREF, 3);
        set(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        // With the colour writes off this leaves no visible mark; it writes stencil 3 into the
        // strip from x = 50 to the right edge.
        fill(box(50, 0, 80, 60), kBlack);
        set(D3DRS_COLORWRITEENABLE, 0xF);
        set(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
        set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        // The reference is still 3, so the blue passes where the stencil is 0, left of x = 50, and
        // is kept out of the strip. Blending is off here, so it replaces the colour.
        fill(box(0, 45, 80, 60), kBlue);
        set(D3DRS_STENCILENABLE, 0);
        set(D3DRS_ALPHABLENDENABLE, 1);
        // Blending returns with the factors last set, ONE and ONE, so the alpha of 64 does not
        // weaken the colour: white added to blue saturates to white.
        fill(box(10, 50, 20, 55), D3DCOLOR_ARGB(64, 255, 255, 255));
    }
};

// What the back buffer's framebuffer holds for depth and stencil: nothing
// yet, a stencil buffer alone, or the whole depth-stencil buffer.
enum class DepthPlanes { None, StencilAlone, Whole };

// Asks GL about the framebuffer bound for drawing, so it must be called while the back buffer's
// framebuffer is bound, as the tests do right after a draw or a clear.
DepthPlanes depthPlanesMade()
{
    auto attached = [](GLenum attachment) {
        // Stays -1 if GL refuses the query, which then counts as nothing attached.
        GLint type = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        return type == GL_RENDERBUFFER;
    };
    // Depth is asked first because a combined buffer is attached for stencil too; the stencil
    // answer alone could not tell Whole from StencilAlone.
    if (attached(GL_DEPTH_ATTACHMENT))
        return DepthPlanes::Whole;
    return attached(GL_STENCIL_ATTACHMENT) ? DepthPlanes::StencilAlone : DepthPlanes::None;
}

} // namespace

// Draws one scene twice, first with the device free to skip sets of a value in force, then with
// setReapplyAllStates on. A skipped state that GL did not really hold would make the two images
// differ.
TEST_F(StateLayer, CachedAndReappliedStatesGiveIdenticalPixels)
{
    // Taken before the first scene, so that the second can begin from the same states.
    std::unique_ptr<Direct3DStateBlock> start = device->createStateBlock(D3DSBT_ALL);
    drawScene();
    Image cached;
    ASSERT_TRUE(device->readBackBuffer(cached));
    // The pixel indexes below use 80 as the row length, so a wrong size must stop the test here.
    ASSERT_EQ(cached.width, 80);
    ASSERT_EQ(cached.height, 60);
    // The scene is not trivial: blends, masks and the stencil each show.
    EXPECT_TRUE(near(cached.pixels[5 * 80 + 5], D3DCOLOR_ARGB(255, 138, 20, 30))) << "half red over the clear colour";
    // Row 55 crosses the last blue quad. Column 40 has stencil 0 and takes the blue; column 65
    // lies in the strip marked 3 and keeps the clear colour.
    EXPECT_TRUE(near(cached.pixels[55 * 80 + 40], kBlue)) << "outside the stencilled strip";
    EXPECT_TRUE(near(cached.pixels[55 * 80 + 65], D3DCOLOR_ARGB(255, 20, 40, 60))) << "the stencil kept it out";

    // drawScene ends with separate alpha blending on and does not turn it off at its start, so
    // without this the second scene would begin differently.
    start->apply(); // the states the first drawing began with
    device->setReapplyAllStates(true);
    drawScene();
    Image reapplied;
    ASSERT_TRUE(device->readBackBuffer(reapplied));
    // Compared exactly and not with near: both runs do the same arithmetic, so even a small
    // difference means that a state differed.
    EXPECT_EQ(reapplied.pixels, cached.pixels);
}

TEST_F(StateLayer, StencilKeepsTheRedToTheMarkedHalf)
{
    // Stencil 1 everywhere, so that the unmarked half holds a value of its own, different from the
    // 2 written next.
    device->clear(D3DCLEAR_TARGET | D3DCLEAR_STENCIL, kBlack, 1.0f, 1);
    set(D3DRS_STENCILENABLE, 1);
    set(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    set(D3DRS_STENCILREF, 2);
    set(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    set(D3DRS_COLORWRITEENABLE, 0);
    // Marks the left half with stencil 2. The green would show up in the checks below if the
    // colour mask did not hold.
    fill(box(0, 0, 40, 60), kGreen);
    set(D3DRS_COLORWRITEENABLE, 0xF);
    set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    fill(box(0, 0, 80, 60), kRed);
    EXPECT_TRUE(near(pixel(10, 30), kRed));
    EXPECT_TRUE(near(pixel(39, 30), kRed));
    EXPECT_TRUE(near(pixel(40, 30), kBlack)) << "no colour was written with the writes off";
    EXPECT_TRUE(near(pixel(70, 30), kBlack));

    // A reference of all bits under a one-bit mask, as clipping windows
    // test their bit: bit 1 is set on the left (2) and not on the right (1).
    set(D3DRS_STENCILREF, 0xFFFFFFFFu);
    set(D3DRS_STENCILMASK, 2);
    // The test compares (reference & mask) with (stencil & mask): 2 on the left, where 2 & 2 = 2,
    // but 1 & 2 = 0 on the right. GL takes the reference as a signed number and clamps it to the
    // stencil's range, so all bits passed on unchanged would be -1, become 0 and lose the bit.
    fill(box(0, 0, 80, 60), kBlue);
    EXPECT_TRUE(near(pixel(10, 30), kBlue));
    EXPECT_TRUE(near(pixel(70, 30), kBlack));
}

TEST_F(StateLayer, StencilClearWritesEveryBitAndKeepsTheWriteMask)
{
    // The clipping windows narrow the write mask to one bit; the next tree's
    // clear must still reach all eight, and the mask must outlive it.
    set(D3DRS_STENCILWRITEMASK, 2);
    // A GL clear obeys the stencil write mask. Under mask 2 the value 0x81 would change bit 1
    // alone and the equality test below would fail, so the device has to widen the mask for the
    // clear and put it back.
    ASSERT_TRUE(device->clear(D3DCLEAR_TARGET | D3DCLEAR_STENCIL, kBlack, 1.0f, 0x81));
    EXPECT_EQ(get(D3DRS_STENCILWRITEMASK), 2u);
    set(D3DRS_STENCILENABLE, 1);
    set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    set(D3DRS_STENCILREF, 0x81);
    fill(box(0, 0, 80, 60), kRed);
    EXPECT_TRUE(near(pixel(40, 30), kRed)) << "all eight bits were cleared to 0x81";

    // A REPLACE under the kept mask sets bit 1 alone: 0x83 on the left.
    set(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    set(D3DRS_STENCILREF, 0xFF);
    set(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    set(D3DRS_COLORWRITEENABLE, 0);
    fill(box(0, 0, 40, 60), kGreen);
    set(D3DRS_COLORWRITEENABLE, 0xF);
    set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    set(D3DRS_STENCILREF, 0x83);
    // The left half now holds (0x81 & ~2) | (0xFF & 2) = 0x83 and takes the blue; the right half
    // fails the test and keeps its red.
    fill(box(0, 0, 80, 60), kBlue);
    EXPECT_TRUE(near(pixel(10, 30), kBlue));
    EXPECT_TRUE(near(pixel(70, 30), kRed)) << "the right half kept 0x81";
}

TEST_F(StateLayer, PixelStateBlockRestoresBlendStencilAndColourMask)
{
    std::unique_ptr<Direct3DStateBlock> block = device->createStateBlock(D3DSBT_PIXELSTATE);
    ASSERT_NE(block, nullptr);
    set(D3DRS_ALPHABLENDENABLE, 1);
    set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    set(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Refreshes the block with the values in force now, so apply brings back the blending set
    // after the block was created.
    block->capture();
    set(D3DRS_ALPHABLENDENABLE, 0);
    set(D3DRS_STENCILENABLE, 1);
    set(D3DRS_STENCILFUNC, D3DCMP_NEVER);
    set(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED);
    set(D3DRS_CULLMODE, D3DCULL_NONE);
    // Changed after the capture, to see that apply covers sampler states as well as render states.
    ASSERT_TRUE(device->setSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR));
    ASSERT_TRUE(block->apply());
    EXPECT_EQ(get(D3DRS_ALPHABLENDENABLE), 1u) << "as captured, not as created";
    EXPECT_EQ(get(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(get(D3DRS_STENCILENABLE), 0u);
    EXPECT_EQ(get(D3DRS_STENCILFUNC), D3DCMP_ALWAYS);
    EXPECT_EQ(get(D3DRS_COLORWRITEENABLE), 0xFu);
    EXPECT_EQ(get(D3DRS_CULLMODE), D3DCULL_NONE) << "the cull mode is no pixel state";
    DWORD filter = 0;
    ASSERT_TRUE(device->getSamplerState(0, D3DSAMP_MAGFILTER, filter));
    EXPECT_EQ(filter, D3DTEXF_POINT) << "sampler states are pixel states";

    // The restored states reach GL: half-transparent green blends, the
    // stencil and the mask are off again.
    device->clear(D3DCLEAR_TARGET, kRed, 1.0f, 0);
    // Green gives 255 * 128/255 = 128 and the red beneath keeps 255 * 127/255 = 127. A stencil
    // test left at NEVER would drop the quad, and a mask left at red would lose the green.
    fill(box(0, 0, 80, 60), D3DCOLOR_ARGB(128, 0, 255, 0));
    EXPECT_TRUE(near(pixel(40, 30), D3DCOLOR_ARGB(255, 127, 128, 0)));

    // A block of everything brings back what the pixel block leaves out.
    std::unique_ptr<Direct3DStateBlock> all = device->createStateBlock(D3DSBT_ALL);
    D3DXMATRIX moved;
    moved._41 = 5.0f;
    device->setTransform(D3DTS_VIEW, moved);
    ASSERT_TRUE(device->setViewport(D3DVIEWPORT9{10, 10, 20, 20, 0.0f, 1.0f}));
    set(D3DRS_CULLMODE, D3DCULL_CW);
    all->apply();
    D3DXMATRIX view;
    D3DVIEWPORT9 viewport;
    ASSERT_TRUE(device->getTransform(D3DTS_VIEW, view));
    ASSERT_TRUE(device->getViewport(viewport));
    EXPECT_EQ(view._41, 0.0f);
    EXPECT_EQ(viewport.Width, 80u);
    EXPECT_EQ(get(D3DRS_CULLMODE), D3DCULL_NONE);
    // This block type is not offered: the caller gets null, not an empty block.
    EXPECT_EQ(device->createStateBlock(D3DSBT_VERTEXSTATE), nullptr);
}

TEST_F(StateLayer, ClockwiseOnScreenIsTheFront)
{
    // The sprite's triangles run top-left, top-right, bottom-left: clockwise
    // on screen, Direct3D's front.
    struct Case {
        DWORD cull;
        bool drawn;
    };
    for (const Case c : {Case{D3DCULL_CCW, true}, Case{D3DCULL_CW, false}, Case{D3DCULL_NONE, true}}) {
        // Cleared in each round, or the green of the first round would still be there when the
        // second expects nothing drawn.
        device->clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        set(D3DRS_CULLMODE, c.cull);
        fill(box(0, 0, 80, 60), kGreen);
        EXPECT_TRUE(near(pixel(40, 30), c.drawn ? kGreen : kBlack)) << "cull mode " << c.cull;
    }
}

TEST_F(StateLayer, OneToOneTextureIsTexelExact)
{
    // Distinct texels, drawn with linear filtering at an integer position.
    std::vector<std::uint32_t> texels(12);
    // Neighbours in a row differ by 20 in red and green and by 255 in blue, so a sample that mixes
    // two texels cannot equal either. Texel 5, for example, is (100, 150, 255).
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = D3DCOLOR_ARGB(255, static_cast<unsigned>(i * 20), static_cast<unsigned>(250 - i * 20),
                                  static_cast<unsigned>(i % 2 ? 255 : 0));
    auto picture = device->createTexture(4, 3, texels.data());
    ASSERT_NE(picture, nullptr);
    device->clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    ASSERT_TRUE(sprite->begin(D3DXSPRITE_ALPHABLEND));
    // The box is 4 x 3 pixels for 4 x 3 texels, so each pixel centre falls on a texel centre,
    // where linear filtering gives full weight to that one texel. The texels are opaque, so
    // blending leaves them as they are.
    sprite->draw(*picture, nullptr, box(13, 7, 17, 10), 0xFFFFFFFFu);
    sprite->end();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(13 + x, 7 + y), texels[static_cast<std::size_t>(y * 4 + x)]) << x << "," << y;
    // The columns just outside the box, 12 and 17, stay black: the right edge is exclusive and
    // nothing bleeds over.
    EXPECT_EQ(pixel(12, 7), kBlack);
    EXPECT_EQ(pixel(17, 9), kBlack);
}

TEST_F(StateLayer, ResetRestoresDefaultsAndUnknownStatesAreRefused)
{
    set(D3DRS_CULLMODE, D3DCULL_NONE);
    set(D3DRS_LIGHTING, 0); // fixed function: kept, read back
    EXPECT_EQ(get(D3DRS_LIGHTING), 0u);
    ASSERT_TRUE(device->setSamplerState(3, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER));
    // Puts the states back to their defaults, including the depth test that SetUp turned off, and
    // gives the buffer a new size.
    ASSERT_TRUE(device->reset(devicetest::presentParams(40, 30)));
    EXPECT_EQ(get(D3DRS_CULLMODE), D3DCULL_CCW);
    EXPECT_EQ(get(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(get(D3DRS_ZENABLE), D3DZB_TRUE) << "with an automatic depth buffer";
    DWORD value = 0;
    ASSERT_TRUE(device->getSamplerState(3, D3DSAMP_ADDRESSU, value));
    EXPECT_EQ(value, D3DTADDRESS_WRAP);
    D3DVIEWPORT9 viewport;
    device->getViewport(viewport);
    EXPECT_EQ(viewport, (D3DVIEWPORT9{0, 0, 40, 30, 0.0f, 1.0f})) << "the new back buffer";

    // Numbers below, in a gap of, just past and far past those Direct3D 9 gives its render states.
    // Both the setter and the getter must refuse them.
    for (D3DRENDERSTATETYPE unknown : {0u, 1u, 30u, 210u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(device->setRenderState(unknown, 1)) << unknown;
        EXPECT_FALSE(device->getRenderState(unknown, value)) << unknown;
    }
    // Samplers count from 0 to 15 here, and sampler state types begin at 1.
    EXPECT_FALSE(device->setSamplerState(16, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR));
    EXPECT_FALSE(device->setSamplerState(0, 0, 1));
    // The left edge 30 plus the width 20 is 50, past the new width of 40. Such a viewport is
    // refused, not cut to fit.
    EXPECT_FALSE(device->setViewport(D3DVIEWPORT9{30, 0, 20, 10, 0.0f, 1.0f})) << "past the back buffer";
    D3DXMATRIX m;
    EXPECT_FALSE(device->setTransform(16, m)) << "texture transforms are not kept";
}

TEST_F(StateLayer, ClearKeepsToTheViewportAndTheRectangles)
{
    device->clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    // Covers columns 10 to 39 and rows 20 to 39; the four checks below sit on both sides of its
    // corners.
    ASSERT_TRUE(device->setViewport(D3DVIEWPORT9{10, 20, 30, 20, 0.0f, 1.0f}));
    set(D3DRS_COLORWRITEENABLE, 0); // a clear ignores the write masks
    device->clear(D3DCLEAR_TARGET, kRed, 1.0f, 0);
    EXPECT_TRUE(near(pixel(10, 20), kRed));
    EXPECT_TRUE(near(pixel(39, 39), kRed));
    EXPECT_TRUE(near(pixel(9, 20), kBlack));
    EXPECT_TRUE(near(pixel(40, 39), kBlack));
    // The rectangles count from the buffer's corner, not the viewport's, and are cut to the
    // viewport: the first clears (10, 20) to (15, 25), the second (35, 35) to (40, 40).
    const RECT rects[] = {{0, 0, 15, 25}, {35, 35, 80, 60}};
    device->clear(2, rects, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    EXPECT_TRUE(near(pixel(12, 22), kBlue)) << "inside both the rectangle and the viewport";
    EXPECT_TRUE(near(pixel(5, 5), kBlack)) << "outside the viewport";
    EXPECT_TRUE(near(pixel(38, 38), kBlue));
    EXPECT_TRUE(near(pixel(20, 30), kRed));

    // Colour and stencil of the same rectangles: both planes are cleared.
    ASSERT_TRUE(device->setViewport(D3DVIEWPORT9{0, 0, 80, 60, 0.0f, 1.0f}));
    // The viewport had to be widened first, or this clear would have kept to the old 30 x 20 area.
    device->clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0);
    const RECT left{0, 0, 40, 60};
    device->clear(1, &left, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, kGreen, 1.0f, 4);
    set(D3DRS_COLORWRITEENABLE, 0xF);
    set(D3DRS_STENCILENABLE, 1);
    set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    set(D3DRS_STENCILREF, 4);
    // Straddles x = 40, so one quad meets both stencil values. A draw, unlike a clear, obeys the
    // colour mask, which is why that was opened again first.
    fill(box(30, 0, 50, 60), kRed);
    EXPECT_TRUE(near(pixel(20, 30), kGreen));
    EXPECT_TRUE(near(pixel(35, 30), kRed)) << "stencil 4 left of 40";
    EXPECT_TRUE(near(pixel(45, 30), kBlack)) << "stencil 0 right of it";
}

TEST_F(StateLayer, OnlyADebuggersContextGetsGlDebugGroups)
{
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    ASSERT_EQ(flags & GL_CONTEXT_FLAG_DEBUG_BIT, 0) << "the test device's context is a plain one";
    // If the context does not know this query, the depth stays 0 both times, so comparing before
    // with after works there too.
    const auto glGroups = [] {
        GLint depth = 0;
        glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &depth);
        return depth;
    };
    const GLint before = glGroups();
    device->setTraceEnabled(true);
    EXPECT_EQ(device->beginEvent(0xFFFFFFFFu, L"GUISystem::draw()"), 1);
    EXPECT_EQ(glGroups(), before) << "the events are counted and traced, GL is not asked";
    EXPECT_EQ(device->endEvent(), 0);
    device->setTraceEnabled(false);
    // Turning the trace off keeps what it recorded, so it can be read afterwards.
    ASSERT_EQ(device->trace().size(), 2u);
    EXPECT_EQ(device->trace()[0].kind, TraceKind::BeginEvent);
    EXPECT_EQ(device->trace()[1].kind, TraceKind::EndEvent);
}

TEST_F(StateLayer, EventsNestAndEveryFrameEndsAtDepthZero)
{
    // beginEvent returns the depth including the new event, and endEvent the depth that remains;
    // -1 says that there was nothing to close.
    EXPECT_EQ(device->endEvent(), -1) << "none open";
    EXPECT_EQ(D3DPERF_BeginEvent(0xFFFFFFFFu, L"Frame"), 1) << "the free functions reach the current device";
    EXPECT_EQ(device->beginEvent(0xFF00FF00u, L"GUISystem::draw()"), 2);
    // Recording covers the marker alone, so the two events already open do not appear in the
    // trace.
    device->setTraceEnabled(true);
    D3DPERF_SetMarker(0xFF404040u, L"Effect Changed");
    device->setTraceEnabled(false);
    ASSERT_EQ(device->trace().size(), 1u) << "a marker is a point: it opens nothing";
    EXPECT_EQ(device->trace()[0].kind, TraceKind::Marker);
    EXPECT_EQ(device->trace()[0].what, 0xFF404040u);
    EXPECT_EQ(device->trace()[0].name, L"Effect Changed");
    EXPECT_EQ(device->eventDepth(), 2);
    EXPECT_EQ(D3DPERF_EndEvent(), 1);
    EXPECT_EQ(device->endEvent(), 0);
    ASSERT_TRUE(device->present());
    EXPECT_EQ(device->eventDepth(), 0);

    // A frame that leaves events open is closed at present.
    ::testing::internal::CaptureStderr();
    // Three opened and one closed leave two for present to close, the count its message must give.
    for (int i = 0; i < 3; ++i)
        device->beginEvent(0xFFFFFFFFu, L"open");
    device->endEvent();
    ASSERT_TRUE(device->present());
    EXPECT_EQ(device->eventDepth(), 0);
    device->beginEvent(0xFFFFFFFFu, L"again");
    ASSERT_TRUE(device->present());
    EXPECT_EQ(device->eventDepth(), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("2 performance event(s) left open"), std::string::npos)
        << "said once";
}

TEST_F(StateLayer, TraceShowsWhatReachedTheDevice)
{
    device->setTraceEnabled(true);
    set(D3DRS_CULLMODE, D3DCULL_CCW); // the value in force: nothing reaches the device
    set(D3DRS_CULLMODE, D3DCULL_NONE);
    device->clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    fill(box(0, 0, 10, 10), kRed);
    fill(box(0, 0, 10, 10), kRed); // the same texture stays bound
    // Recorded with the offset 192 in detail and the size 384 in value, which the list below
    // prints as 192+384.
    device->noteBufferLock(7, 192, 384);
    device->present();
    std::vector<std::string> seen;
    for (const TraceEntry &e : device->trace()) {
        switch (e.kind) {
        case TraceKind::RenderState: seen.push_back("state " + std::to_string(e.what) + "=" + std::to_string(e.value)); break;
        case TraceKind::TextureBind: seen.push_back("texture " + std::to_string(e.what)); break;
        case TraceKind::Draw: seen.push_back("draw " + std::to_string(e.value)); break;
        case TraceKind::Clear: seen.push_back("clear"); break;
        case TraceKind::BufferLock: seen.push_back("lock " + std::to_string(e.detail) + "+" + std::to_string(e.value)); break;
        case TraceKind::Present: seen.push_back("present"); break;
        default: seen.push_back("other"); break;
        }
    }
    // State 22 is the cull mode and 1 is NONE; the set of the value already in force has no entry.
    // Each quad draws 2 triangles, and the second has no texture entry because the binding did not
    // change. Nothing that present itself draws is listed.
    EXPECT_EQ(seen, (std::vector<std::string>{"state 22=1", "clear", "texture 0", "draw 2", "draw 2", "lock 192+384",
                                              "present"}));
    // Entry 2 is the texture bind. Its GL name is not fixed, so it is compared here and not
    // spelled out in the list.
    EXPECT_EQ(device->trace()[2].value, white->glName());
    device->clearTrace();
    device->setTraceEnabled(false);
    set(D3DRS_CULLMODE, D3DCULL_CW);
    // The cull mode did change from NONE to CW, so an entry would be here if recording were still
    // on.
    EXPECT_TRUE(device->trace().empty());
}

TEST_F(StateLayer, TheDepthStencilBufferIsMadeAtItsFirstUseAndStartsAsItWasCleared)
{
    // A screen that tests neither depth nor stencil (the splash pictures, a
    // blank screen) holds no depth-stencil memory; a clear of the whole
    // buffer before its first use is what it then starts with. While only
    // the stencil is tested, only a stencil buffer is made; once depth is
    // tested too, the whole buffer takes over the stencil drawn so far.
    device->clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 0.25f, 5);
    // Drawn with both tests off, so the waiting depth 0.25 and stencil 5 are not needed yet.
    fill(box(0, 0, 80, 60), kGreen);
    EXPECT_TRUE(near(pixel(40, 30), kGreen));
    EXPECT_EQ(depthPlanesMade(), DepthPlanes::None) << "cleared, but neither tested nor written";

    set(D3DRS_STENCILENABLE, 1);
    set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    set(D3DRS_STENCILREF, 5);
    fill(box(0, 0, 80, 60), kRed);
    EXPECT_EQ(depthPlanesMade(), DepthPlanes::StencilAlone);
    EXPECT_TRUE(near(pixel(40, 30), kRed)) << "the stencil starts as cleared";
    set(D3DRS_STENCILREF, 6);
    // No pixel holds 6 yet, so the blue is rejected and the red stays. This shows that the test
    // really runs and does not let everything through.
    fill(box(0, 0, 80, 60), kBlue);
    EXPECT_TRUE(near(pixel(40, 30), kRed));
    // The right half's stencil becomes 6.
    set(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    set(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    fill(box(40, 0, 80, 60), kGreen);
    set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);

    // The quads lie at depth 0.5: behind the cleared 0.25, in front of 1.
    set(D3DRS_STENCILENABLE, 0);
    set(D3DRS_ZENABLE, D3DZB_TRUE);
    set(D3DRS_ZWRITEENABLE, 0);
    set(D3DRS_ZFUNC, D3DCMP_LESS);
    // Passes where 0.5 is less than the stored depth. With 0.25 stored it fails and the red stays;
    // a new buffer starting at 1 would show blue. Depth writes are off, so the probe changes
    // nothing.
    fill(box(0, 0, 80, 60), kBlue);
    EXPECT_EQ(depthPlanesMade(), DepthPlanes::Whole);
    EXPECT_TRUE(near(pixel(20, 30), kRed)) << "the depth starts as cleared";
    set(D3DRS_ZENABLE, D3DZB_FALSE);
    set(D3DRS_STENCILENABLE, 1);
    // Reference 5 must paint the left half and 6 the right, which shows that both stencil values
    // moved into the whole buffer.
    for (DWORD ref : {5u, 6u}) {
        set(D3DRS_STENCILREF, ref);
        fill(box(0, 0, 80, 60), kBlue);
        EXPECT_TRUE(near(pixel(ref == 5 ? 20 : 60, 30), kBlue)) << "the stencil drawn before is kept, " << ref;
        EXPECT_FALSE(near(pixel(ref == 5 ? 60 : 20, 30), kBlue)) << "and only there, " << ref;
        // Wipes the colour and leaves the stencil, so that the blue of the first round cannot
        // answer for the second.
        device->clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    }
    set(D3DRS_STENCILENABLE, 0);
    set(D3DRS_ZENABLE, D3DZB_TRUE);
    device->clear(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0);
    fill(box(0, 0, 80, 60), kBlue);
    EXPECT_TRUE(near(pixel(40, 30), kBlue));

    // After a reset the buffer waits again; a clear of part of it makes it.
    ASSERT_TRUE(device->reset(devicetest::presentParams(80, 60)));
    device->clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    EXPECT_EQ(depthPlanesMade(), DepthPlanes::None);
    set(D3DRS_ZENABLE, D3DZB_FALSE);
    set(D3DRS_SCISSORTESTENABLE, 1);
    ASSERT_TRUE(device->setScissorRect(RECT{0, 0, 40, 60}));
    // The scissor rectangle limits this clear to the left half. Since the reset no whole clear has
    // given these planes a waiting value, so the part cannot be put off and the buffer is made at
    // once.
    device->clear(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 7);
    EXPECT_EQ(depthPlanesMade(), DepthPlanes::Whole);
    set(D3DRS_SCISSORTESTENABLE, 0);
    set(D3DRS_STENCILENABLE, 1);
    set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    set(D3DRS_STENCILREF, 7);
    // Just the left half is checked, since nothing gave the right half's stencil a value after the
    // reset.
    fill(box(0, 0, 80, 60), kGreen);
    EXPECT_TRUE(near(pixel(20, 30), kGreen)) << "the cleared part";
}

TEST_F(StateLayer, EachPlaneOfTheDepthStencilBufferWaitsWithItsClear)
{
    // The frames clear depth alone and the GUI the stencil alone: each whole
    // clear waits for the buffer's first use, as does a clear of part of a
    // plane that waits with the same value; anything else makes the buffer.
    struct Clear {
        // Names the planes to clear; z or stencil is ignored when its plane is not named, as the 9
        // in the first case.
        DWORD flags;
        float z;
        DWORD stencil;
        bool leftHalf; // through the scissor rectangle (0, 0, 40, 60)
    };
    struct Case {
        const char *name;
        std::vector<Clear> clears;
        // The storage expected after the clears and one draw that tests neither plane. A depth of
        // -1 further on means that no clear set it, and it is not checked.
        DepthPlanes made;
        // What the planes hold then, on the left and on the right half.
        float depthLeft, depthRight;
        DWORD stencilLeft, stencilRight;
    };
    constexpr DWORD kZ = D3DCLEAR_ZBUFFER, kS = D3DCLEAR_STENCIL;
    constexpr DepthPlanes kNone = DepthPlanes::None, kStencil = DepthPlanes::StencilAlone, kWhole = DepthPlanes::Whole;
    // In the sixth case the differing stencil 4 makes the stencil buffer, the whole clear then
    // writes 6 there while depth waits with 1, and the partial 0.25 differs from that 1. So the
    // whole buffer is made, with depth 0.25 left and 1 right, and the stencil 6 carried over.
    const Case cases[] = {
        {"depth, then stencil, each whole", {{kZ, 0.25f, 9, false}, {kS, 0.0f, 5, false}}, kNone, 0.25f, 0.25f, 5, 5},
        {"both, then depth again", {{kZ | kS, 0.25f, 3, false}, {kZ, 1.0f, 0, false}}, kNone, 1.0f, 1.0f, 3, 3},
        {"part of both with their waiting values",
         {{kZ | kS, 1.0f, 3, false}, {kZ | kS, 1.0f, 3, true}}, kNone, 1.0f, 1.0f, 3, 3},
        {"part of the stencil with another value",
         {{kZ | kS, 1.0f, 3, false}, {kS, 1.0f, 4, true}}, kStencil, 1.0f, 1.0f, 4, 3},
        {"part of both, the depth with its waiting value",
         {{kZ | kS, 0.25f, 3, false}, {kZ | kS, 0.25f, 4, true}}, kStencil, 0.25f, 0.25f, 4, 3},
        {"the stencil made alone, then cleared whole and depth in part",
         {{kZ | kS, 1.0f, 3, false}, {kS, 1.0f, 4, true}, {kZ | kS, 1.0f, 6, false}, {kZ, 0.25f, 0, true}}, kWhole,
         0.25f, 1.0f, 6, 6},
        {"part of a plane that waits with nothing", {{kS, 1.0f, 2, false}, {kZ, 0.25f, 2, true}}, kWhole, 0.25f,
         -1.0f, 2, 2},
    };
    // Whether a quad at depth 0.5 that passes where the depth is greater,
    // or one that passes where the stencil equals `value`, shows at x.
    auto depthAbove = [&](int x) {
        set(D3DRS_STENCILENABLE, 0);
        set(D3DRS_ZENABLE, D3DZB_TRUE);
        set(D3DRS_ZWRITEENABLE, 0);
        set(D3DRS_ZFUNC, D3DCMP_LESS);
        // Clears the colour alone, and depth writes are off, so the planes being probed stay as
        // they were for the next probe.
        device->clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        fill(box(0, 0, 80, 60), kGreen);
        set(D3DRS_ZENABLE, D3DZB_FALSE);
        return near(pixel(x, 30), kGreen);
    };
    // KEEP leaves the stencil untouched, so the halves can be probed one after the other.
    auto stencilIs = [&](int x, DWORD value) {
        set(D3DRS_STENCILENABLE, 1);
        set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        set(D3DRS_STENCILREF, value);
        device->clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        fill(box(0, 0, 80, 60), kGreen);
        set(D3DRS_STENCILENABLE, 0);
        return near(pixel(x, 30), kGreen);
    };
    for (const Case &c : cases) {
        // Drops the storage and the waiting values of the case before. It also turns the depth
        // test back on, hence the set after it.
        ASSERT_TRUE(device->reset(devicetest::presentParams(80, 60)));
        set(D3DRS_ZENABLE, D3DZB_FALSE);
        ASSERT_TRUE(device->setScissorRect(RECT{0, 0, 40, 60}));
        for (const Clear &clear : c.clears) {
            set(D3DRS_SCISSORTESTENABLE, clear.leftHalf ? 1 : 0);
            device->clear(D3DCLEAR_TARGET | clear.flags, kBlack, clear.z, clear.stencil);
        }
        set(D3DRS_SCISSORTESTENABLE, 0);
        fill(box(0, 0, 80, 60), kBlue);
        // Asked before the probes below, since these turn the tests on and would themselves make
        // the buffers.
        EXPECT_EQ(depthPlanesMade(), c.made) << c.name;
        for (int x : {20, 60}) {
            const float depth = x < 40 ? c.depthLeft : c.depthRight;
            if (depth >= 0.0f) {
                // The quad lies at 0.5, so the stored 0.25 must hide it and the stored 1 must show
                // it.
                EXPECT_EQ(depthAbove(x), depth > 0.5f) << c.name << ", depth at x " << x;
            }
            EXPECT_TRUE(stencilIs(x, x < 40 ? c.stencilLeft : c.stencilRight)) << c.name << ", stencil at x " << x;
        }
    }
}
