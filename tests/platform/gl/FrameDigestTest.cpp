// Unchanged frames: a dry frame equal to the picture on screen is found
// equal, and every change of what the frame is drawn from makes it differ.
#include "platform/DeviceFixture.h"

#include "platform/gl/Direct3D.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;
using devicetest::box;
using devicetest::DeviceFixture;
using devicetest::near;

namespace {

class FrameDigest : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        makeDrawables();
        device->setRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }
    // Grey, and one quad of the colour at the left edge.
    void drawFrame(D3DCOLOR quad = 0xFFFF0000u, float left = 10.0f, D3DCOLOR grey = 0xFF808080u)
    {
        device->clear(D3DCLEAR_TARGET, grey, 1.0f, 0);
        fill(box(left, 10.0f, left + 20.0f, 30.0f), quad);
        device->present();
    }
    void drawShown()
    {
        device->beginFrameDigest(false);
        drawFrame();
    }
    bool dryFrameIsUnchanged(const std::function<void()> &frame)
    {
        device->beginFrameDigest(true);
        frame();
        return device->endFrameDigest();
    }
};

TEST_F(FrameDigest, OnlyTheSameFrameOverAnUntouchedPictureIsUnchanged)
{
    struct Case {
        const char *what;
        std::function<void(Direct3DDevice &, DeviceTexture &)> between; // after the shown frame
        std::function<void()> frame;                                      // the dry frame
        bool unchanged;
    };
    const auto same = [this] { drawFrame(); };
    const auto nothing = [](Direct3DDevice &, DeviceTexture &) {};
    const Case cases[] = {
        {"the same frame", nothing, same, true},
        {"the quad in another colour", nothing, [this] { drawFrame(0xFF00FF00u); }, false},
        {"the quad moved by a pixel", nothing, [this] { drawFrame(0xFFFF0000u, 11.0f); }, false},
        {"another clear colour", nothing, [this] { drawFrame(0xFFFF0000u, 10.0f, 0xFF000000u); },
         false},
        {"a state the draws read", [](Direct3DDevice &d, DeviceTexture &) {
             d.setRenderState(D3DRS_COLORWRITEENABLE, 0x7u);
         }, same, false},
        {"a texture's pixels", [](Direct3DDevice &, DeviceTexture &white) {
             const std::uint32_t pixel = 0xFFFFFFFFu;
             white.update(&pixel);
         }, same, false},
        {"the back buffer drawn on", [](Direct3DDevice &d, DeviceTexture &) {
             d.clear(D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
         }, same, false},
        {"the window exposed", [](Direct3DDevice &, DeviceTexture &) { noteWindowRepaintRequest(); }, same, false},
        {"a draw that does not describe itself",
         nothing, [this] {
             drawFrame();
             device->noteDraw(4, 2);
         }, false},
    };
    for (const Case &c : cases) {
        device->setRenderState(D3DRS_COLORWRITEENABLE, 0xFu);
        drawShown();
        c.between(*device, *white);
        EXPECT_EQ(dryFrameIsUnchanged(c.frame), c.unchanged) << c.what;
    }
}

TEST_F(FrameDigest, ADryFrameDrawsAndPresentsNothing)
{
    drawShown();
    const unsigned presents = device->presentCount();
    EXPECT_FALSE(dryFrameIsUnchanged([&] { drawFrame(0xFF00FF00u, 40.0f, 0xFF000000u); }));
    EXPECT_EQ(device->presentCount(), presents);
    EXPECT_TRUE(near(pixel(5, 5), 0xFF808080u)) << "the clear did not reach the pixels";
    EXPECT_TRUE(near(pixel(15, 15), 0xFFFF0000u)) << "nor the green quad";
    EXPECT_TRUE(near(pixel(45, 15), 0xFF808080u));
    // What was worked out but not drawn is not what the screen shows.
    EXPECT_FALSE(dryFrameIsUnchanged([&] { drawFrame(0xFF00FF00u, 40.0f, 0xFF000000u); }));
    EXPECT_TRUE(dryFrameIsUnchanged([&] { drawFrame(); }));
}

TEST_F(FrameDigest, PicturesPresentedWithoutADigestAreNeverTrusted)
{
    drawFrame(); // no digest open
    EXPECT_FALSE(dryFrameIsUnchanged([&] { drawFrame(); }));
    drawShown();
    device->forgetShownFrame();
    EXPECT_FALSE(dryFrameIsUnchanged([&] { drawFrame(); }));
    // A drawing digest whose frame was never presented.
    drawShown();
    device->beginFrameDigest(false);
    device->clear(D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
    EXPECT_FALSE(device->endFrameDigest());
    EXPECT_FALSE(dryFrameIsUnchanged([&] { drawFrame(); }));
}

TEST_F(FrameDigest, AChangeInAKnownPlaceAloneIsFoundThere)
{
    struct Case {
        const char *what;
        std::function<void()> frame; // the dry frame after the shown one
        bool inPlace;
        RECT area;
    };
    const Case cases[] = {
        // The quad's pixels, one to spare each side.
        {"the quad in another colour", [this] { drawFrame(0xFF00FF00u); }, true, RECT{9, 9, 31, 31}},
        {"the quad moved by a pixel", [this] { drawFrame(0xFFFF0000u, 11.0f); }, true, RECT{9, 9, 32, 31}},
        {"another clear colour: all of it", [this] { drawFrame(0xFFFF0000u, 10.0f, 0xFF000000u); }, true,
         RECT{0, 0, device->backBufferWidth(), device->backBufferHeight()}},
        // Draws that come or go (a sparkle's quads) are found where they
        // reach, wherever they stand among the draws alike in both.
        {"a draw more", [this] {
             device->clear(D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
             fill(box(10.0f, 10.0f, 30.0f, 30.0f), 0xFFFF0000u);
             fill(box(50.0f, 10.0f, 60.0f, 30.0f), 0xFFFF0000u);
         }, true, RECT{49, 9, 61, 31}},
        {"a draw more below the quad", [this] {
             device->clear(D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
             fill(box(50.0f, 40.0f, 60.0f, 50.0f), 0xFF0000FFu);
             fill(box(10.0f, 10.0f, 30.0f, 30.0f), 0xFFFF0000u);
         }, true, RECT{49, 39, 61, 51}},
        {"a draw gone", [this] { device->clear(D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0); }, true,
         RECT{9, 9, 31, 31}},
        {"a draw more and the quad in another colour", [this] {
             device->clear(D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
             fill(box(10.0f, 10.0f, 30.0f, 30.0f), 0xFF00FF00u);
             fill(box(50.0f, 40.0f, 60.0f, 50.0f), 0xFF0000FFu);
         }, true, RECT{9, 9, 61, 51}},
        {"a draw more that does not know its pixels", [this] {
             drawFrame();
             const int draw = 7;
             device->digestDraw(&draw, sizeof draw);
         }, false, RECT{}},
        {"a draw that does not describe itself", [this] {
             drawFrame();
             device->noteDraw(4, 2);
         }, false, RECT{}},
    };
    for (const Case &c : cases) {
        drawShown();
        EXPECT_FALSE(dryFrameIsUnchanged(c.frame)) << c.what;
        RECT area{};
        ASSERT_EQ(device->changedArea(area), c.inPlace) << c.what;
        if (c.inPlace) {
            EXPECT_EQ(area.left, c.area.left) << c.what;
            EXPECT_EQ(area.top, c.area.top) << c.what;
            EXPECT_EQ(area.right, c.area.right) << c.what;
            EXPECT_EQ(area.bottom, c.area.bottom) << c.what;
        }
    }
}

// A texture made or uploaded changes the draws that read it alone: a
// texture the frame does not draw with leaves it unchanged, and one it
// draws with is found where those draws reach. A change the device cannot
// tell by texture (drawing into one) still makes the whole frame differ.
TEST_F(FrameDigest, ATexturesNewPixelsChangeTheDrawsThatReadIt)
{
    const std::uint32_t pixel = 0xFFFFFFFFu;
    drawShown();
    const std::unique_ptr<DeviceTexture> other = device->createTexture(1, 1, &pixel);
    ASSERT_TRUE(other);
    EXPECT_TRUE(dryFrameIsUnchanged([this] { drawFrame(); })) << "a texture the frame does not read was made";
    ASSERT_TRUE(other->update(&pixel));
    EXPECT_TRUE(dryFrameIsUnchanged([this] { drawFrame(); })) << "a texture the frame does not read was uploaded";

    ASSERT_TRUE(white->update(&pixel));
    EXPECT_FALSE(dryFrameIsUnchanged([this] { drawFrame(); })) << "the quad's texture was uploaded";
    RECT area{};
    ASSERT_TRUE(device->changedArea(area));
    EXPECT_EQ(area.left, 9);
    EXPECT_EQ(area.top, 9);
    EXPECT_EQ(area.right, 31);
    EXPECT_EQ(area.bottom, 31);

    drawShown();
    noteTextureContentChanged();
    EXPECT_FALSE(dryFrameIsUnchanged([this] { drawFrame(); })) << "a change of some texture, not told which";
    EXPECT_FALSE(device->changedArea(area));
}

TEST_F(FrameDigest, AFrameDrawnInsideItsClipKeepsThePictureAroundIt)
{
    drawShown();
    // The quad turns green: drawn again inside its place alone. A clear of
    // another grey stays inside the clip too, so the picture around it is
    // the one shown before.
    EXPECT_FALSE(dryFrameIsUnchanged([this] { drawFrame(0xFF00FF00u, 10.0f, 0xFF000000u); }));
    const RECT clip{9, 9, 31, 31};
    device->beginFrameDigest(false);
    device->setFrameClip(&clip);
    drawFrame(0xFF00FF00u, 10.0f, 0xFF000000u);
    device->setFrameClip(nullptr);
    EXPECT_TRUE(near(pixel(15, 15), 0xFF00FF00u));
    EXPECT_TRUE(near(pixel(9, 9), 0xFF000000u)) << "the clear inside the clip";
    EXPECT_TRUE(near(pixel(5, 5), 0xFF808080u)) << "the picture kept outside it";
    EXPECT_TRUE(near(pixel(45, 15), 0xFF808080u));
    // Without the clip, everything is drawn again.
    device->beginFrameDigest(false);
    drawFrame(0xFF00FF00u, 10.0f, 0xFF000000u);
    EXPECT_TRUE(near(pixel(5, 5), 0xFF000000u));
}

} // namespace
