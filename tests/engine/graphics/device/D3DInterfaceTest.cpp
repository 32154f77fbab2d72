/*
 * Drives the Direct3D interface on a 64 x 48 offscreen device through start, drawing, device loss
 * and multisampling, then without any settings. The tests change the simulated device state or the
 * shared parameter record, call the interface and look at the signals, pixels or record values
 * that result. The last test uses no fixture, so it makes and destroys the singleton itself.
 */
#include "engine/graphics/GraphicsFixture.h"

#include "platform/window/Window.h"

#include <string>
#include <vector>

using graphicstest::OffscreenDevice;

namespace {

// Turns four signals into one list of strings, so that their order can be compared as well as
// their number. The has_slots base disconnects a log on destruction, which lets a test keep it as
// a local variable while the device lives on.
struct SignalLog : sigslot::has_slots<> {
    std::vector<std::string> calls;
    void lost() { calls.push_back("lost"); }
    void reset() { calls.push_back("reset"); }
    void created() { calls.push_back("created"); }
    void resized(const unsigned &w, const unsigned &h)
    {
        calls.push_back("resized " + std::to_string(w) + "x" + std::to_string(h));
    }
    void listen(Vel3D::D3DInterface &d)
    {
        d.deviceLost.connect(this, &SignalLog::lost);
        d.deviceReset.connect(this, &SignalLog::reset);
        d.deviceCreated.connect(this, &SignalLog::created);
        d.backBufferResized.connect(this, &SignalLog::resized);
    }
};

} // namespace

TEST_F(OffscreenDevice, InitSizesWindowAndBackBufferForTheMode)
{
    EXPECT_TRUE(device->isDeviceCreated());
    EXPECT_EQ(device->getScreenWidth(), 64);
    EXPECT_EQ(device->getScreenHeight(), 48);
    const platform::RECT r = device->getScreenRect();
    EXPECT_EQ(r.right, 64);
    EXPECT_EQ(r.bottom, 48);
    EXPECT_EQ(window->getWidth(), 64);
    EXPECT_EQ(window->getHeight(), 48);
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_EQ(device->getPresentParams()->hDeviceWindow, window->getHandle());
    EXPECT_TRUE(device->isDeviceReady());
}

TEST_F(OffscreenDevice, ClearAndPresentReachTheBackBuffer)
{
    platform::Direct3DDevice *d = device->getDevice();
    ASSERT_TRUE(d->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL,
                         platform::D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0));
    ASSERT_TRUE(d->beginScene());
    ASSERT_TRUE(d->endScene());
    // The last pixel of 64 x 48 shows that the clear reached the far corner. It is read before
    // present(), after which a back buffer need not keep its contents.
    EXPECT_TRUE(graphicstest::nearColor(pixel(63, 47), 0xFF0000FFu));
    EXPECT_TRUE(d->present());
}

TEST_F(OffscreenDevice, LostDeviceWaitsThenResetsWithSignalsInOrder)
{
    SignalLog log;
    log.listen(*device);
    platform::Direct3DDevice *d = device->getDevice();
    d->simulateCooperativeLevel(platform::CooperativeLevel::DeviceLost);
    for (int pass = 0; pass < 5; ++pass)
        EXPECT_FALSE(device->isDeviceReady()) << "pass " << pass;
    EXPECT_TRUE(log.calls.empty()) << "no signal while the device cannot be reset";

    // In this state the device can be reset. Listeners hear "lost" first, so they can let go of
    // resources that would block the reset, and no "created" follows because the same device is
    // kept.
    d->simulateCooperativeLevel(platform::CooperativeLevel::DeviceNotReset);
    EXPECT_FALSE(device->isDeviceReady()) << "the resetting pass does no frame work";
    EXPECT_EQ(log.calls, (std::vector<std::string>{"lost", "reset", "resized 64x48"}));
    EXPECT_TRUE(device->isDeviceReady());
}

TEST_F(OffscreenDevice, MultisamplingIsKeptOnlyWhereGlAllowsIt)
{
    struct Case {
        std::uint32_t type;
        std::uint32_t quality;
        std::uint32_t keptType;
        int samples;
    };
    // GL 3.3 guarantees 4 samples; no driver offers 17.
    for (const Case c : {Case{4, 3, 4, 4}, Case{17, 0, 0, 0}, Case{0, 2, 0, 0}}) {
        // init() writes the values it kept back into the record, so both have to be set again for
        // each case. A wish for 4 samples of quality 3 comes back as 4 and 0, one for 17 as 0 and
        // 0.
        params->presentParams.MultiSampleType = c.type;
        params->presentParams.MultiSampleQuality = c.quality;
        ASSERT_TRUE(device->init(params.get()));
        EXPECT_EQ(params->presentParams.MultiSampleType, c.keptType) << c.type;
        EXPECT_EQ(params->presentParams.MultiSampleQuality, 0u) << "GL has one quality level";
        EXPECT_EQ(device->getDevice()->backBufferSamples(), c.samples) << c.type;
    }
}

TEST(D3DInterface, CreateWindowWithoutSettingsFailsWithMessage)
{
    ::testing::internal::CaptureStderr();
    Vel3D::D3DInterface &d = Vel3D::D3DInterface::getInstance();
    d.setInitParams(nullptr);
    EXPECT_FALSE(d.createWindow());
    EXPECT_FALSE(d.isDeviceReady()) << "no device";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Fehler!: createWindow() schlug fehl"), std::string::npos);
    // The singleton would otherwise carry its null settings into later tests. The checks above are
    // not fatal, so a failing one still reaches this line.
    Vel3D::D3DInterface::destroyInstance();
}
