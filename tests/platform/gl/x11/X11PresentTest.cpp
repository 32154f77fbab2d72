// The device's present on a real X server (an Xvfb of the test's own): a
// frame drawn in place sends the window its changed area alone, and the
// window then shows what a whole present of the same frame shows, one to
// one and scaled between bars. A window the server asked to repaint gets
// the whole picture. Skipped where Xvfb is not installed.
#include "platform/DeviceFixture.h"

#include "platform/gl/Direct3D.h"
#include "platform/window/Window.h"
#include "platform/window/internal/VideoState.h"
#include "platform/window/x11/XServer.h"
#include "support/GoldenImage.h"

// gtest before X11, whose macros (None, Bool) take names gtest uses.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
using devicetest::box;
using devicetest::presentParams;

namespace {

// What changes from frame to frame: a small quad that turns and moves (the
// clock's second), and one in the picture's far corner, beside the bars.
struct Scene {
    D3DCOLOR clock;
    float clockLeft;
    D3DCOLOR corner;
};

class X11Present : public devicetest::DeviceFixture {
protected:
    void SetUp() override
    {
        if (xtest::server().display().empty())
            GTEST_SKIP() << "no Xvfb to present on";
        xtest::useServer();
    }
    void TearDown() override
    {
        if (hwnd)
            close();
    }

    void openOn(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight)
    {
        open(windowWidth, windowHeight,
             presentParams(static_cast<std::uint32_t>(pictureWidth), static_cast<std::uint32_t>(pictureHeight)));
        ASSERT_FALSE(HasFatalFailure());
        makeDrawables();
        device->setRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        settle();
    }
    // The server's answers to the window (map, expose) come in over a
    // while: taken until nothing more has come for a fifth of a second.
    void settle()
    {
        XSync(display(), False);
        clearMessageQueue();
        for (int i = 0; i < 50 && waitMessage(200); ++i)
            clearMessageQueue();
    }
    SDL_SysWMinfo windowInfo()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(internal::findWindow(hwnd)->sdl, &info));
        return info;
    }
    Display *display() { return windowInfo().info.x11.display; }
    ::Window xWindow() { return windowInfo().info.x11.window; }

    // Grey under stripes one and two pixels wide, each of its own colour, so
    // that every window pixel of a scaled picture blends neighbours that
    // differ; then the scene's two quads.
    void draw(const Scene &scene)
    {
        const float w = static_cast<float>(device->backBufferWidth()), h = static_cast<float>(device->backBufferHeight());
        device->clear(D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
        for (int x = 0, i = 0; x < static_cast<int>(w); x += 3, ++i) {
            const auto c = static_cast<std::uint32_t>(i * 37 % 256);
            fill(box(static_cast<float>(x), 0.0f, static_cast<float>(x + 1 + i % 2), h),
                 D3DCOLOR_ARGB(255, c, 255 - c, (c * 7) % 256));
        }
        fill(box(scene.clockLeft, 20.0f, scene.clockLeft + 12.0f, 28.0f), scene.clock);
        fill(box(w - 6.0f, h - 5.0f, w, h), scene.corner);
        device->present();
    }
    void presentWhole(const Scene &scene)
    {
        device->beginFrameDigest(false);
        draw(scene);
    }
    // As the game draws: a dry frame finds where the picture changed (with
    // a pixel to spare around it), and only that area is drawn again, into
    // the picture kept. Or drawn inside the given clip alone.
    void presentInPlace(const Scene &scene, const RECT *clip = nullptr)
    {
        RECT changed{};
        if (clip) {
            changed = *clip;
        } else {
            device->beginFrameDigest(true);
            draw(scene);
            ASSERT_FALSE(device->endFrameDigest()) << "the scene changed";
            ASSERT_TRUE(device->changedArea(changed));
        }
        device->beginFrameDigest(false);
        device->setFrameClip(&changed);
        draw(scene);
        device->setFrameClip(nullptr);
    }

    // What the window shows, as the server holds it.
    Image windowPicture()
    {
        Image picture;
        int w = 0, h = 0;
        EXPECT_TRUE(getClientSize(hwnd, w, h));
        XSync(display(), False);
        XImage *image = XGetImage(display(), xWindow(), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                  AllPlanes, ZPixmap);
        EXPECT_NE(image, nullptr);
        if (!image)
            return picture;
        picture.width = w;
        picture.height = h;
        picture.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.pixels[static_cast<std::size_t>(y * w + x)] =
                    0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu);
        XDestroyImage(image);
        return picture;
    }

    // Pixel for pixel; both pictures go to SOL_PICTURE_DIR when it is set.
    void expectSame(const Image &shown, const Image &whole, const std::string &what)
    {
        if (const char *dir = std::getenv("SOL_PICTURE_DIR")) {
            testsupport::writePng(shown, std::filesystem::path(dir) / (what + "-areas.png"));
            testsupport::writePng(whole, std::filesystem::path(dir) / (what + "-whole.png"));
        }
        ASSERT_EQ(shown.pixels.size(), whole.pixels.size()) << what;
        int differing = 0, firstX = -1, firstY = -1;
        for (std::size_t i = 0; i < shown.pixels.size(); ++i)
            if (shown.pixels[i] != whole.pixels[i] && differing++ == 0) {
                firstX = static_cast<int>(i) % shown.width;
                firstY = static_cast<int>(i) / shown.width;
            }
        EXPECT_EQ(differing, 0) << what << ": first at " << firstX << "," << firstY;
    }
};

TEST_F(X11Present, AreasSentAloneLeaveTheWindowAsAWholePresentWould)
{
    struct Case {
        const char *what;
        int windowWidth, windowHeight, pictureWidth, pictureHeight;
    };
    const Case cases[] = {
        {"one-to-one", 80, 60, 80, 60},
        {"scaled-up-between-bars", 160, 90, 80, 60}, // 120 x 90, bars of 20
        {"scaled-down-between-bars", 60, 60, 80, 60}, // 60 x 45, bars of 7 and 8
    };
    struct Frame {
        Scene scene;
        RECT clip; // empty: where the dry frame finds the change
    };
    const Frame frames[] = {
        {{0xFF00FF00u, 10.0f, 0xFF0000FFu}, {}},
        {{0xFFFFFF00u, 11.0f, 0xFF0000FFu}, {}}, // moved by a pixel
        {{0xFFFFFF00u, 11.0f, 0xFFFFFFFFu}, {}}, // the corner alone
        {{0xFFFF00FFu, 40.5f, 0xFF000000u}, {}}, // both, far apart, half a pixel off
        {{0xFFFF00FFu, 41.0f, 0xFF000000u}, {}},
        // Exactly the quad's pixels: a scaled picture's filter reaches past them.
        {{0xFF00FFFFu, 41.0f, 0xFF000000u}, {41, 20, 53, 28}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openOn(c.windowWidth, c.windowHeight, c.pictureWidth, c.pictureHeight);
        if (HasFatalFailure())
            return;
        presentWhole({0xFFFF0000u, 10.0f, 0xFF00FFFFu});
        const Image first = windowPicture();
        const unsigned areasBefore = device->presentsOfArea();
        for (const Frame &frame : frames) {
            presentInPlace(frame.scene, frame.clip.right > frame.clip.left ? &frame.clip : nullptr);
            if (HasFatalFailure())
                return;
        }
        EXPECT_EQ(device->presentsOfArea() - areasBefore, std::size(frames)) << "each frame sent its area alone";
        const Image byAreas = windowPicture();
        EXPECT_NE(byAreas.pixels, first.pixels) << "the changes reached the window";
        presentWhole(frames[std::size(frames) - 1].scene);
        expectSame(byAreas, windowPicture(), c.what);

        // Another window lay over this one and left it black: the server
        // asks for a repaint, and a frame drawn in place is then shown whole.
        GC gc = XCreateGC(display(), xWindow(), 0, nullptr);
        XSetForeground(display(), gc, 0);
        XFillRectangle(display(), xWindow(), gc, 0, 0, static_cast<unsigned>(c.windowWidth),
                       static_cast<unsigned>(c.windowHeight));
        XFreeGC(display(), gc);
        XClearArea(display(), xWindow(), 0, 0, 0, 0, True);
        const unsigned repaints = windowRepaintRequests();
        settle();
        EXPECT_GT(windowRepaintRequests(), repaints) << "the server's expose was taken";
        const Scene after{0xFF00FF00u, 10.0f, 0xFF000000u}; // the corner as it stands
        const RECT clip{0, 15, 60, 35};
        const unsigned areas = device->presentsOfArea();
        device->beginFrameDigest(false);
        device->setFrameClip(&clip);
        draw(after);
        device->setFrameClip(nullptr);
        EXPECT_EQ(device->presentsOfArea(), areas);
        const Image repainted = windowPicture();
        presentWhole(after);
        expectSame(repainted, windowPicture(), std::string(c.what) + "-after-expose");
        close();
        hwnd = nullptr;
    }
}

} // namespace
