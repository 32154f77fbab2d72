/*
 * Checks the engine's splash sequence: picture times, skipping by key, closing the window, fades
 * and a lost device. The fixture writes two solid pictures, a PNG file that holds no image and a
 * text file, then installs a fake clock and a present hook. While showSplashImages() runs, the
 * hook samples one pixel and the clock at each present and may post one message from inside the
 * sequence. The tests afterwards read the recorded frames through runs(), count() and between().
 */
#include "EngineFixture.h"

#include "platform/base/Image.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

using runtimetest::EngineTest;

namespace {

constexpr platform::D3DCOLOR kRed = 0xFFFF0000u;
constexpr platform::D3DCOLOR kBlue = 0xFF0000FFu;
constexpr platform::D3DCOLOR kBlack = 0xFF000000u;
constexpr int kTolerance = 2; // per 8-bit channel

// Compares the bytes at shifts 0, 8 and 16 and leaves alpha out. With a tolerance of 2, red 0xFD
// still passes for 0xFF, 0xFC does not.
bool near(platform::D3DCOLOR a, platform::D3DCOLOR b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kTolerance)
            return false;
    return true;
}

std::string png(std::uint32_t argb)
{
    platform::Image image;
    image.width = image.height = 4;
    image.pixels.assign(16, argb);
    std::vector<std::uint8_t> bytes;
    platform::encodePng(image, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Splash pictures in a folder of their own, on a fake clock; every presented
// frame's centre pixel is recorded, and a message can be posted at a frame.
class Splash : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        oldAppFolder = Vel3D::getAppFolder();
        Vel3D::setAppFolder(dir.path().wstring());
        dir.write("branding/a_red.png", png(kRed));
        dir.write("branding/b_blue.png", png(kBlue));
        dir.write("branding/c_broken.png", "not a picture");
        dir.write("branding/notes.txt", "ignored");
        initEngine();
        // Installed after initEngine(), so the engine's own start does not run on this clock.
        clockScope = std::make_unique<platform::ScopedTickSource>(clock);
        engine->getD3DInterface()->getDevice()->setPresentHook([this] { onPresent(); });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to go while the device still exists and before
        // the fixture is destroyed.
        engine->getD3DInterface()->getDevice()->setPresentHook(nullptr);
        clockScope.reset();
        Vel3D::setAppFolder(oldAppFolder);
        EngineTest::TearDown();
    }
    void onPresent()
    {
        platform::D3DCOLOR c = 0;
        engine->getD3DInterface()->getDevice()->readBackBufferPixel(32, 24, c);
        frames.push_back(c);
        times.push_back(clock.ticks());
        // The count already includes the frame just recorded, so 1 means the first present. The
        // default -1 never matches.
        if (static_cast<int>(frames.size()) == postAtFrame)
            platform::postMessage(engine->getWindow().getHandle(), postMessage, postWParam, 0);
    }
    // Consecutive frames of one colour (within the tolerance) as one entry.
    std::vector<platform::D3DCOLOR> runs() const
    {
        std::vector<platform::D3DCOLOR> out;
        for (platform::D3DCOLOR c : frames)
            if (out.empty() || !near(out.back(), c))
                out.push_back(c);
        return out;
    }
    int count(platform::D3DCOLOR colour) const
    {
        int n = 0;
        for (platform::D3DCOLOR c : frames)
            n += near(c, colour) ? 1 : 0;
        return n;
    }
    // Milliseconds from the first frame of one colour to the first of another.
    std::uint32_t between(platform::D3DCOLOR from, platform::D3DCOLOR to) const
    {
        // frames.size() stands for "not found". If either colour is absent the result is
        // 0xFFFFFFFF, which fails the checks for 2000 and for at most 32.
        std::size_t a = frames.size(), b = frames.size();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (a == frames.size() && near(frames[i], from))
                a = i;
            if (b == frames.size() && near(frames[i], to))
                b = i;
        }
        return a < frames.size() && b < frames.size() ? platform::tickDelta(times[b], times[a]) : 0xFFFFFFFFu;
    }

    testsupport::TempDir dir;
    std::wstring oldAppFolder;
    platform::FakeTickSource clock{5000};
    std::unique_ptr<platform::ScopedTickSource> clockScope;
    std::vector<platform::D3DCOLOR> frames;
    std::vector<std::uint32_t> times; // of each presented frame
    int postAtFrame = -1;
    platform::UINT postMessage = 0;
    platform::WPARAM postWParam = 0;
};

} // namespace

TEST_F(Splash, ShowsEachPictureForItsTimeInNameOrder)
{
    engine->showSplashImages(L"branding\\", 2000, 0, 0);
    const std::vector<platform::D3DCOLOR> seen = runs();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(near(seen[0], kRed));
    EXPECT_TRUE(near(seen[1], kBlue));
    EXPECT_EQ(between(kRed, kBlue), 2000u) << "the red picture stands its 2000 ms";
    EXPECT_EQ(count(kRed), 1) << "an unchanged frame is not drawn again";
    platform::MSG msg;
    EXPECT_FALSE(platform::peekMessage(msg, false));
}

TEST_F(Splash, KeySkipsToTheNextPicture)
{
    postAtFrame = 1;
    postMessage = platform::WM_KEYDOWN;
    postWParam = platform::VK_SPACE;
    // Taken before the call so that the whole duration can be checked: if blue first shows after
    // 16 ms, the call must return after 2016 ms.
    const std::uint32_t start = clock.ticks();
    engine->showSplashImages(L"branding\\", 2000, 0, 0);
    const std::vector<platform::D3DCOLOR> seen = runs();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(near(seen[1], kBlue));
    EXPECT_LE(between(kRed, kBlue), 32u) << "blue follows at once";
    EXPECT_EQ(platform::tickDelta(clock.ticks(), start), between(kRed, kBlue) + 2000u)
        << "the blue picture keeps its full time";
}

TEST_F(Splash, ClosingTheWindowEndsTheProgram)
{
    postAtFrame = 1;
    postMessage = platform::WM_SYSCOMMAND;
    postWParam = platform::SC_CLOSE;
    engine->showSplashImages(L"branding\\", 2000, 0, 0);
    EXPECT_EQ(count(kBlue), 0) << "no further picture after the close";
    EXPECT_FALSE(platform::isWindow(engine->getWindow().getHandle()));
    // The peek must leave WM_QUIT in the queue, since run() below has to find it.
    platform::MSG msg;
    ASSERT_TRUE(platform::peekMessage(msg, false)) << "the quit stays queued";
    EXPECT_EQ(msg.message, platform::WM_QUIT);
    EXPECT_EQ(engine->run(), 0u) << "the main loop ends at once with the close's code";
}

TEST_F(Splash, FadesInAndOutFromBlack)
{
    engine->showSplashImages(L"branding\\", 1000, 160, 160);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(near(frames.front(), kBlack)) << "the first frame of a fade-in is black";
    EXPECT_GE(count(kRed), 1) << "the hold shows the picture fully";
    // The limit comes to 2 * 160 / 16 - 2 = 18, so at least 19 frames are needed; drawing the
    // holds alone would give far fewer.
    EXPECT_GT(frames.size(), 2u * 160 / 16 - 2) << "every pass of the fades draws (the tint changes)";
    // The last picture is blue, so its fade-out may leave a remnant in the blue byte only, below
    // 64 of 255. Red and green must be exactly 0.
    const platform::D3DCOLOR last = frames.back();
    EXPECT_LT(last & 0xFF, 0x40u) << "the last frame is nearly black again";
    EXPECT_EQ(last & 0xFFFF00u, 0u);
}

TEST_F(Splash, NoUsableDeviceStillLetsThePicturesPass)
{
    // With the device lost nothing is presented, so the hook records no frame, yet the clock must
    // move on by 2 * 2000 ms.
    engine->getD3DInterface()->getDevice()->simulateCooperativeLevel(platform::CooperativeLevel::DeviceLost);
    const std::uint32_t start = clock.ticks();
    engine->showSplashImages(L"branding\\", 2000, 0, 0);
    EXPECT_TRUE(frames.empty());
    EXPECT_GE(platform::tickDelta(clock.ticks(), start), 4000u) << "both pictures' time passed";
}
