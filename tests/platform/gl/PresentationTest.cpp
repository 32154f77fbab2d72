#include "platform/DeviceFixture.h"

#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "platform/window/GlContext.h"
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace platform;
using devicetest::DeviceFixture;
using devicetest::near;
using devicetest::presentParams;

TEST(Presentation, PictureFillsTheLargestRectangleOfItsAspect)
{
    struct Case {
        int pw, ph, aw, ah;
        RECT expected;
    };
    const Case cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},       // windowed: one to one
        {640, 480, 1920, 1080, {240, 0, 1680, 1080}}, // bars left and right
        {1280, 720, 1024, 768, {0, 96, 1024, 672}},   // bars above and below
        {1024, 768, 1280, 960, {0, 0, 1280, 960}},    // same aspect, larger
        {0, 0, 300, 200, {0, 0, 300, 200}},           // no picture: the whole area
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitPicture(c.pw, c.ph, c.aw, c.ah), c.expected) << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah;
}

TEST_F(DeviceFixture, PresentationScalesThePictureBetweenBlackBars)
{
    close();
    open(160, 60, presentParams(40, 30)); // the picture is 80 x 60, 40 pixels of bar each side
    device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 255, 0, 0), 1.0f, 0);
    const RECT green{20, 0, 40, 30}; // the right half of the picture
    device->clear(1, &green, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 255, 0), 1.0f, 0);
    Image shown;
    ASSERT_TRUE(device->readPresentation(shown));
    ASSERT_EQ(shown.width, 160);
    ASSERT_EQ(shown.height, 60);
    auto at = [&](int x, int y) { return shown.pixels[static_cast<std::size_t>(y * 160 + x)]; };
    EXPECT_TRUE(near(at(20, 30), 0xFF000000u)) << "left bar";
    EXPECT_TRUE(near(at(45, 5), 0xFFFF0000u)) << "the picture's left half, top row at the top";
    EXPECT_TRUE(near(at(115, 55), 0xFF00FF00u)) << "its right half";
    EXPECT_TRUE(near(at(140, 30), 0xFF000000u)) << "right bar";
    RECT r;
    ASSERT_TRUE(presentationRect(hwnd, r));
    EXPECT_EQ(r, (RECT{40, 0, 120, 60}));
    EXPECT_TRUE(device->present());
}

TEST_F(DeviceFixture, PresentDrawsThePictureIntoTheWindowTopRowUp)
{
    // The window's rows run bottom-up; present turns the picture over for
    // them, scaled between bars as readPresentation shows it. (On the
    // off-screen driver the window's buffer keeps what present drew.)
    close();
    open(100, 60, presentParams(40, 40)); // picture 60 x 60 between bars of 20
    device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 255, 0, 0), 1.0f, 0);
    const RECT bottom{0, 20, 40, 40};
    device->clear(1, &bottom, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
    ASSERT_TRUE(device->present());
    std::vector<std::uint32_t> window(100 * 60);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 100, 60, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, window.data());
    auto at = [&](int x, int y) { return window[static_cast<std::size_t>((59 - y) * 100 + x)] | 0xFF000000u; };
    EXPECT_TRUE(near(at(50, 5), 0xFFFF0000u)) << "the top half at the window's top";
    EXPECT_TRUE(near(at(50, 55), 0xFF0000FFu)) << "the bottom half at its bottom";
    EXPECT_TRUE(near(at(5, 30), 0xFF000000u)) << "left bar";
    EXPECT_TRUE(near(at(95, 30), 0xFF000000u)) << "right bar";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 255, 0), 1.0f, 0))
        << "drawing goes on into the back buffer";
    D3DCOLOR pixel = 0;
    ASSERT_TRUE(device->readBackBufferPixel(10, 10, pixel));
    EXPECT_TRUE(near(pixel, 0xFF00FF00u));
}

TEST_F(DeviceFixture, MousePositionsArriveInPicturePixels)
{
    close();
    open(160, 60, presentParams(40, 30));
    clearMessageQueue();
    Uint32 id = 0; // the newest window is the device's
    for (Uint32 candidate = 1; candidate < 1000; ++candidate)
        if (SDL_GetWindowFromID(candidate))
            id = candidate;
    struct Case {
        int x, y;   // window pixels
        int px, py; // picture pixels
    };
    const Case cases[] = {{80, 30, 20, 15}, {40, 0, 0, 0}, {119, 59, 39, 29}, {20, 30, -10, 15}, {150, 10, 55, 5}};
    for (const Case &c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = c.x;
        e.button.y = c.y;
        SDL_PushEvent(&e);
        MSG msg;
        ASSERT_TRUE(peekMessage(msg, true));
        EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
        EXPECT_EQ(GET_X_LPARAM(msg.lParam), c.px) << c.x << "," << c.y;
        EXPECT_EQ(GET_Y_LPARAM(msg.lParam), c.py) << c.x << "," << c.y;
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        clearMessageQueue();
    }
}

TEST_F(DeviceFixture, MultisampledBackBufferIsResolvedForReading)
{
    close();
    D3DPRESENT_PARAMETERS p = presentParams(80, 60);
    p.MultiSampleType = 4; // GL 3.3 guarantees 4 samples
    open(80, 60, p);
    EXPECT_EQ(device->backBufferSamples(), 4);
    makeDrawables();
    device->setRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // A triangle-shaped quad whose slanted edge crosses pixels: their
    // coverage is partial, so the resolved edge has shades between.
    fill({{10, 70, 10, 10}, {5, 5, 55, 55}}, 0xFFFFFFFFu);
    Image image;
    ASSERT_TRUE(device->readBackBuffer(image));
    int between = 0;
    for (std::uint32_t px : image.pixels)
        between += (px & 0xFF) > 16 && (px & 0xFF) < 240 ? 1 : 0;
    EXPECT_GT(between, 20) << "the edge is antialiased";

    std::unique_ptr<Direct3D9> d3d = Direct3D9::create();
    ASSERT_NE(d3d, nullptr);
    D3DCAPS9 caps;
    ASSERT_TRUE(d3d->getDeviceCaps(caps));
    std::uint32_t levels = 0;
    EXPECT_TRUE(d3d->checkDeviceMultiSampleType(D3DFMT_X8R8G8B8, true, 0, &levels));
    EXPECT_EQ(levels, 1u);
    EXPECT_TRUE(d3d->checkDeviceMultiSampleType(D3DFMT_D24S8, true, 4, &levels));
    EXPECT_FALSE(d3d->checkDeviceMultiSampleType(D3DFMT_X8R8G8B8, true, caps.MaxSamples + 1, &levels));
    EXPECT_FALSE(d3d->checkDeviceMultiSampleType(D3DFMT_UNKNOWN, true, 0, &levels));
}

// The capabilities asked while the program's window stands are read from
// the context its device then takes: that device draws and presents, and
// the next device on the window makes a context of its own.
TEST(DeviceCapabilities, TheContextTheyWereReadOnServesTheWindowsDevice)
{
    WindowDesc desc;
    desc.width = 80;
    desc.height = 60;
    HWND hwnd = createWindow(desc);
    ASSERT_NE(hwnd, nullptr);
    std::unique_ptr<Direct3D9> d3d = Direct3D9::create();
    ASSERT_NE(d3d, nullptr);
    D3DCAPS9 caps;
    ASSERT_TRUE(d3d->getDeviceCaps(caps));
    EXPECT_GE(caps.MaxTextureWidth, 1024u) << "GL 3.3's least";
    EXPECT_GE(caps.MaxSamples, 4u);
    for (const D3DCOLOR colour : {0xFF2040C0u, 0xFFC04020u}) {
        std::unique_ptr<Direct3DDevice> device = Direct3DDevice::create(hwnd, presentParams(80, 60));
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->clear(D3DCLEAR_TARGET, colour, 1.0f, 0));
        Image image;
        ASSERT_TRUE(device->readBackBuffer(image));
        EXPECT_EQ(image.pixels[40 * 80 + 30], colour);
        EXPECT_TRUE(device->present());
    }
    EXPECT_TRUE(destroyWindow(hwnd));

    // A window that goes before any device took the context takes it along.
    hwnd = createWindow(desc);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(withScratchGlContext([] {}));
    EXPECT_TRUE(destroyWindow(hwnd));
    clearMessageQueue();
}

TEST(Display, ScriptedModesReachTheAdapterByFormat)
{
    ScriptedDisplay display(1920, 1080, 1920, 1040);
    display.setModes({{800, 600}, {1920, 1080}}, {60, 75}, {D3DFMT_X8R8G8B8});
    ScopedDisplay installed(display);
    int w = 0, h = 0;
    getDesktopSize(w, h);
    EXPECT_EQ(w, 1920);
    getDesktopWorkArea(w, h);
    EXPECT_EQ(h, 1040);
    std::unique_ptr<Direct3D9> d3d = Direct3D9::create();
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->getAdapterModeCount(D3DFMT_X8R8G8B8), 4u);
    EXPECT_EQ(d3d->getAdapterModeCount(D3DFMT_R5G6B5), 0u);
    D3DDISPLAYMODE mode;
    ASSERT_TRUE(d3d->enumAdapterModes(D3DFMT_X8R8G8B8, 3, mode));
    EXPECT_EQ(mode, (D3DDISPLAYMODE{1920, 1080, 75, D3DFMT_X8R8G8B8}));
    EXPECT_FALSE(d3d->enumAdapterModes(D3DFMT_X8R8G8B8, 4, mode));
}

TEST(Display, RealDisplayOffersTheCommonSizesThatFit)
{
    // The off-screen driver's desktop is one 1024 x 768 mode; the sizes that
    // fit beside it can be shown, the monitor's mode never being switched.
    std::vector<D3DDISPLAYMODE> modes = displayService().modes(D3DFMT_X8R8G8B8);
    int w = 0, h = 0;
    displayService().desktopSize(w, h);
    auto has = [&](std::uint32_t mw, std::uint32_t mh) {
        return std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE &m) { return m.Width == mw && m.Height == mh; });
    };
    EXPECT_TRUE(has(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)));
    EXPECT_TRUE(has(640, 480));
    EXPECT_TRUE(has(800, 600));
    for (const D3DDISPLAYMODE &m : modes)
        EXPECT_TRUE(m.Width <= static_cast<std::uint32_t>(w) && m.Height <= static_cast<std::uint32_t>(h))
            << m.Width << "x" << m.Height;
    EXPECT_TRUE(displayService().modes(D3DFMT_A8R8G8B8).empty()) << "no display mode has alpha";
}

TEST_F(DeviceFixture, ProgramsBuildAndDrawAfterTheShaderCompilerIsReleased)
{
    // The quad program was built with the device, before the release; a
    // sprite batch made after it draws with it, and present composes.
    device->releaseShaderCompiler();
    makeDrawables();
    device->setRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    fill({{0, 40, 40, 0}, {0, 0, 60, 60}}, 0xFF00FF00u);
    EXPECT_TRUE(near(pixel(20, 30), 0xFF00FF00u)) << "drawn by the program built after the release";
    EXPECT_TRUE(near(pixel(60, 30), 0xFF000000u));
    device->releaseShaderCompiler(); // twice: nothing to free the second time
    Image shown;
    ASSERT_TRUE(device->readPresentation(shown));
    ASSERT_EQ(shown.width, 80);
    EXPECT_TRUE(near(shown.pixels[30 * 80 + 20], 0xFF00FF00u)) << "the present's program still composes";
    EXPECT_TRUE(near(shown.pixels[30 * 80 + 60], 0xFF000000u));
}

TEST_F(DeviceFixture, PresentAndSpriteBatchesDrawWithOneProgramWithoutDisturbingEachOther)
{
    // A picture of transparent red: present shows it opaque (the back buffer
    // has no alpha), whatever alpha test the sprites left set.
    const std::uint32_t blue[] = {0xFF0000FFu};
    auto texture = device->createTexture(1, 1, blue);
    ASSERT_NE(texture, nullptr);
    {
        auto gone = D3DXSpriteBatch::create(*device);
        ASSERT_NE(gone, nullptr);
    } // a batch that goes takes nothing of present's with it
    auto batch = D3DXSpriteBatch::create(*device);
    ASSERT_NE(batch, nullptr);
    device->setRenderState(D3DRS_ALPHATESTENABLE, 1);
    device->setRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->setRenderState(D3DRS_ALPHAREF, 0x80);
    device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(0, 255, 0, 0), 1.0f, 0);
    Image shown;
    ASSERT_TRUE(device->readPresentation(shown));
    ASSERT_EQ(shown.width, 80);
    EXPECT_EQ(shown.pixels[30 * 80 + 40], 0xFFFF0000u) << "opaque red, not discarded or transparent";
    ASSERT_TRUE(device->present());

    // After present the batch samples its own texture again, not the picture.
    device->beginScene();
    ASSERT_TRUE(batch->begin(D3DXSPRITE_DONOTSAVESTATE));
    EXPECT_TRUE(batch->draw(*texture, nullptr, {{0, 40, 0, 40}, {0, 0, 60, 60}}, 0xFFFFFFFFu));
    ASSERT_TRUE(batch->end());
    device->endScene();
    EXPECT_TRUE(near(pixel(20, 30), 0xFF0000FFu)) << "the sprite's blue";
    ASSERT_TRUE(device->readPresentation(shown));
    EXPECT_TRUE(near(shown.pixels[30 * 80 + 20], 0xFF0000FFu));
    EXPECT_TRUE(near(shown.pixels[30 * 80 + 60], 0xFFFF0000u));
}

TEST_F(DeviceFixture, AFrameDrawnInPlaceIsPresentedWholeWhereTheWindowCannotShowAnArea)
{
    // The off-screen driver has no way to show part of a window: a frame
    // drawn inside its clip is composed whole and swapped, whatever the
    // window's buffer held before (after a swap, nothing to rely on).
    close();
    open(100, 60, presentParams(40, 40)); // picture 60 x 60 between bars of 20
    makeDrawables();
    device->setRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    auto draw = [this](D3DCOLOR quad) {
        device->clear(D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
        fill(devicetest::box(10.0f, 10.0f, 20.0f, 20.0f), quad);
        ASSERT_TRUE(device->present());
    };
    device->beginFrameDigest(false);
    draw(0xFFFF0000u);
    GLint boundFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundFramebuffer);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    if (scissored)
        glEnable(GL_SCISSOR_TEST);

    const RECT clip{9, 9, 21, 21};
    device->beginFrameDigest(false);
    device->setFrameClip(&clip);
    draw(0xFF00FF00u);
    device->setFrameClip(nullptr);
    EXPECT_EQ(device->presentsInPlace(), 1u);
    EXPECT_EQ(device->presentsOfArea(), 0u);
    std::vector<std::uint32_t> window(100 * 60);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 100, 60, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, window.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    auto at = [&](int x, int y) { return window[static_cast<std::size_t>((59 - y) * 100 + x)] | 0xFF000000u; };
    EXPECT_TRUE(near(at(42, 22), 0xFF00FF00u)) << "the quad drawn in place";
    EXPECT_TRUE(near(at(70, 50), 0xFF808080u)) << "the picture around it";
    EXPECT_TRUE(near(at(5, 30), 0xFF000000u)) << "left bar";
    EXPECT_TRUE(near(at(95, 30), 0xFF000000u)) << "right bar";
}
