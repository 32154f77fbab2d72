// Unchanged frames: a dry frame equal to the picture on screen is found
// equal, and every change of what the frame is drawn from makes it differ.
#include "platform/DeviceFixture.h"

#include "platform/gl/Direct3D.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

namespace {

// A back buffer large enough for changes far apart.
class FrameDigestInPasses : public FrameDigest {
protected:
    void SetUp() override
    {
        open(640, 640, devicetest::presentParams(640, 640));
        makeDrawables();
        device->setRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }
    // Grey, and a 20-pixel quad at each place, in its colour.
    void drawQuads(const std::vector<std::pair<float, float>> &places, const std::vector<D3DCOLOR> &colours,
                   D3DCOLOR grey = 0xFF808080u)
    {
        device->clear(D3DCLEAR_TARGET, grey, 1.0f, 0);
        for (std::size_t i = 0; i < places.size(); ++i)
            fill(box(places[i].first, places[i].second, places[i].first + 20.0f, places[i].second + 20.0f),
                 colours[i]);
        device->present();
    }
    static bool holds(const RECT &outer, const RECT &inner)
    {
        return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
               outer.bottom >= inner.bottom;
    }
};

// Places that changed far apart are drawn in passes of their own, not as
// the rectangle around them all; places near each other as one. However
// many places changed, every changed pixel lies in one of at most four.
TEST_F(FrameDigestInPasses, ChangesFarApartMakeAreasOfTheirOwn)
{
    struct Case {
        const char *what;
        std::vector<std::pair<float, float>> places; // every quad changes colour
        std::size_t areas;
    };
    const Case cases[] = {
        {"one place", {{10, 10}}, 1},
        {"two places side by side", {{10, 10}, {40, 10}}, 1},
        // A thin row costs fewer pixels than another pass.
        {"a row along the top edge", {{10, 10}, {300, 10}, {600, 10}}, 1},
        {"opposite corners", {{10, 10}, {600, 600}}, 2},
        {"a corner and the middle of the far edge", {{10, 10}, {600, 300}}, 2},
        {"five places on the diagonal", {{10, 10}, {140, 140}, {270, 270}, {400, 400}, {530, 530}}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<D3DCOLOR> red(c.places.size(), 0xFFFF0000u), green(c.places.size(), 0xFF00FF00u);
        device->beginFrameDigest(false);
        drawQuads(c.places, red);
        device->beginFrameDigest(true);
        drawQuads(c.places, green);
        EXPECT_FALSE(device->endFrameDigest());
        std::vector<RECT> areas;
        ASSERT_TRUE(device->changedAreas(areas));
        EXPECT_EQ(areas.size(), c.areas);
        for (const auto &[x, y] : c.places) {
            const RECT reach{static_cast<std::int32_t>(x) - 1, static_cast<std::int32_t>(y) - 1,
                             static_cast<std::int32_t>(x) + 21, static_cast<std::int32_t>(y) + 21};
            EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const RECT &a) { return holds(a, reach); }))
                << "the quad at " << x << ", " << y;
        }
        // The areas together are far smaller than the rectangle around them.
        RECT around{};
        ASSERT_TRUE(device->changedArea(around));
        for (const RECT &a : areas)
            EXPECT_TRUE(holds(around, a));
    }
}

// A frame drawn in two passes, one clip each, shows the new picture in
// both clips and keeps the one before everywhere else; only the last pass
// presents, and what it presents is the frame the next dry frame is
// compared with. Draws that reach nothing inside a pass's clip are not
// made in it.
TEST_F(FrameDigestInPasses, AFrameDrawnInPassesShowsEveryClipAtItsLastPresent)
{
    const std::vector<std::pair<float, float>> places{{10, 10}, {370, 270}, {190, 140}};
    device->beginFrameDigest(false);
    drawQuads(places, {0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu});
    const std::vector<D3DCOLOR> now{0xFF00FF00u, 0xFF00FF00u, 0xFF0000FFu};
    // Another grey too: inside the clips alone.
    device->beginFrameDigest(true);
    drawQuads(places, now, 0xFF000000u);
    EXPECT_FALSE(device->endFrameDigest());
    std::vector<RECT> areas;
    ASSERT_TRUE(device->changedAreas(areas));
    ASSERT_EQ(areas.size(), 1u) << "another grey is all of it";
    // The quads alone changed.
    device->beginFrameDigest(false);
    drawQuads(places, {0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu});
    device->beginFrameDigest(true);
    drawQuads(places, now);
    EXPECT_FALSE(device->endFrameDigest());
    ASSERT_TRUE(device->changedAreas(areas));
    ASSERT_EQ(areas.size(), 2u);

    int hooked = 0;
    device->setPresentHook([&hooked] { ++hooked; });
    const unsigned presents = device->presentCount();
    device->setTraceEnabled(true);
    for (std::size_t pass = 0; pass < areas.size(); ++pass) {
        device->clearTrace();
        device->beginFrameDigest(false);
        device->setFrameClip(&areas[pass], pass + 1 < areas.size());
        drawQuads(places, now, 0xFF000000u);
        std::size_t draws = 0;
        for (const TraceEntry &e : device->trace())
            draws += e.kind == TraceKind::Draw;
        EXPECT_EQ(draws, 1u) << "pass " << pass << ": the quads outside its clip are not drawn";
        EXPECT_EQ(device->presentCount(), presents + (pass + 1 < areas.size() ? 0 : 1)) << "pass " << pass;
        EXPECT_EQ(hooked, pass + 1 < areas.size() ? 0 : 1) << "pass " << pass;
    }
    device->setTraceEnabled(false);
    device->setFrameClip(nullptr);
    device->setPresentHook(nullptr);
    EXPECT_TRUE(near(pixel(15, 15), 0xFF00FF00u));
    EXPECT_TRUE(near(pixel(375, 275), 0xFF00FF00u));
    EXPECT_TRUE(near(pixel(195, 145), 0xFF0000FFu)) << "the quad outside both clips kept";
    EXPECT_TRUE(near(pixel(200, 100), 0xFF808080u)) << "the grey outside both clips kept";
    EXPECT_TRUE(near(pixel(9, 9), 0xFF000000u)) << "the new grey inside a clip";
    EXPECT_TRUE(dryFrameIsUnchanged([&] { drawQuads(places, now, 0xFF000000u); }));
}

} // namespace
