// A DirectInput backend for tests: devices whose records, states and
// failures the test sets by hand, and a host with a fixed screen.
#pragma once

#include "engine/core/input/DirectInputInterface.h"
#include "platform/input/DirectInput.h"

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace fakeinput {

using namespace platform;

// Lets a test decide what the input devices report and when they fail. The factory object creates
// devices on demand, passes their ownership to the caller and keeps raw pointers, through which
// the test goes on scripting them. Buffered reads drain `records`, while state reads copy `keys`,
// `mouse` or `joy`, so the two can disagree unless key() fills both. Refusals that must hold from
// a device's creation are set on the factory first, which the setUp hook of installFakeBackend
// allows. The raw pointers are good only while the owner keeps the devices.
struct FakeDevice : DirectInputDevice {
    std::deque<DIDEVICEOBJECTDATA> records;
    std::uint8_t keys[256] = {};
    DIMOUSESTATE2 mouse;
    DIJOYSTATE2 joy;
    DeviceFormat format = DeviceFormat::Keyboard;
    bool refuseBuffer = false;
    bool refuseFormat = false;
    bool refuseRange = false;
    // Shared by state and buffered reads: with 2, one failed GetDeviceData and one failed
    // GetDeviceState use it up, and the third read of either kind succeeds.
    int failingReads = 0;          // the next reads that fail
    HRESULT acquireAnswer = DI_OK; // what every Acquire answers
    int acquireCalls = 0;
    DWORD bufferSize = 0;

    HRESULT SetDataFormat(DeviceFormat f) override
    {
        format = f;
        return refuseFormat ? DIERR_INVALIDPARAM : DI_OK;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT SetBufferSize(DWORD n) override
    {
        if (refuseBuffer)
            return DIERR_UNSUPPORTED;
        bufferSize = n;
        return DI_OK;
    }
    HRESULT SetAxisRange(LONG, LONG) override { return refuseRange ? DIERR_UNSUPPORTED : DI_OK; }
    HRESULT Acquire() override
    {
        ++acquireCalls;
        return acquireAnswer;
    }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT GetDeviceState(DWORD size, void *data) override
    {
        if (failingReads > 0) {
            --failingReads;
            return DIERR_INPUTLOST;
        }
        // The size must match the block of the current format exactly; otherwise the call fails
        // and leaves the caller's memory untouched.
        if (format == DeviceFormat::Keyboard && size == 256)
            std::memcpy(data, keys, 256);
        else if (format == DeviceFormat::Mouse2 && size == sizeof mouse)
            std::memcpy(data, &mouse, sizeof mouse);
        else if (format == DeviceFormat::Joystick2 && size == sizeof joy)
            std::memcpy(data, &joy, sizeof joy);
        else
            return DIERR_INVALIDPARAM;
        return DI_OK;
    }
    HRESULT GetDeviceData(DIDEVICEOBJECTDATA *out, DWORD &count) override
    {
        if (failingReads > 0) {
            --failingReads;
            // A caller that loops over `count` entries without checking the result then finds
            // none, not its own capacity.
            count = 0;
            return DIERR_INPUTLOST;
        }
        DWORD n = 0;
        // `count` comes in as the capacity of `out` and leaves as the number delivered. With three
        // records and a capacity of 2, successive calls deliver 2, 1 and 0, each with DI_OK.
        // `bufferSize` doesn't limit the queue.
        while (n < count && !records.empty()) {
            out[n++] = records.front();
            records.pop_front();
        }
        count = n;
        return DI_OK;
    }

    // Keyboard helpers: a buffered event and the state byte together.
    void key(unsigned char k, bool down, DWORD time)
    {
        // DirectInput marks a held key by the high bit of its state byte, so 0x80 means down and 0
        // means up.
        keys[k] = down ? 0x80 : 0;
        records.push_back(DIDEVICEOBJECTDATA{k, down ? 0x80u : 0u, time, 0});
    }
};

struct FakeDirectInput : DirectInput {
    FakeDevice *keyboard = nullptr;
    FakeDevice *mouseDevice = nullptr;
    std::vector<FakeDevice *> joysticks;
    int joystickCount = 0;
    std::vector<bool> attached;
    bool failKeyboard = false;
    bool failEnum = false;
    int enumerations = 0;
    bool refuseKeyboardBuffer = false;
    bool refuseMouseBuffer = false;
    bool refuseJoystickFormat = false;

    HRESULT CreateKeyboard(std::unique_ptr<DirectInputDevice> &d) override
    {
        if (failKeyboard)
            return DIERR_GENERIC;
        auto dev = std::make_unique<FakeDevice>();
        dev->refuseBuffer = refuseKeyboardBuffer;
        // The address has to be taken before the move, which leaves `dev` empty.
        keyboard = dev.get();
        d = std::move(dev);
        return DI_OK;
    }
    HRESULT CreateMouse(std::unique_ptr<DirectInputDevice> &d) override
    {
        auto dev = std::make_unique<FakeDevice>();
        dev->refuseBuffer = refuseMouseBuffer;
        mouseDevice = dev.get();
        d = std::move(dev);
        return DI_OK;
    }
    HRESULT CreateJoystick(int instance, std::unique_ptr<DirectInputDevice> &d) override
    {
        auto dev = std::make_unique<FakeDevice>();
        dev->refuseFormat = refuseJoystickFormat;
        (void)instance;
        joysticks.push_back(dev.get());
        d = std::move(dev);
        return DI_OK;
    }
    HRESULT EnumJoysticks(std::vector<DirectInputJoystickInfo> &found) override
    {
        ++enumerations;
        if (failEnum)
            return DIERR_GENERIC;
        for (int i = 0; i < joystickCount; ++i)
            found.push_back(DirectInputJoystickInfo{i, L"Pad " + std::to_wstring(i)});
        return DI_OK;
    }
    HRESULT GetDeviceStatus(int instance) override
    {
        const auto i = static_cast<std::size_t>(instance);
        // Only an entry set to false reports a detached pad; instances past the end count as
        // attached. With attached = {true, false}, instance 1 gives DI_NOTATTACHED and instance 2
        // gives DI_OK.
        return (i < attached.size() && !attached[i]) ? DI_NOTATTACHED : DI_OK;
    }
};

struct FakeHost : Vel3D::InputHost {
    bool console = false;
    std::uint32_t width = 800, height = 600;
    int connects = 0;
    bool isConsoleVisible() const override { return console; }
    void getScreenSize(std::uint32_t &w, std::uint32_t &h) const override
    {
        w = width;
        h = height;
    }
    void connectInput(Vel3D::DirectInputInterface &) override { ++connects; }
};

// Installs a backend maker for the next init: it builds a FakeDirectInput,
// lets setUp adjust it and stores its address in `slot`.
inline void installFakeBackend(FakeDirectInput *&slot, std::function<void(FakeDirectInput &)> setUp = {})
{
    // Null until the factory runs. The lambda holds `slot` by reference, so that pointer variable
    // must outlive the installed factory.
    slot = nullptr;
    Vel3D::DirectInputInterface::setBackendFactory([&slot, setUp](std::unique_ptr<DirectInput> &out) {
        auto fake = std::make_unique<FakeDirectInput>();
        // An empty std::function would throw when called. The hook runs before the backend is
        // handed over, so its flags are in place before any device is created.
        if (setUp)
            setUp(*fake);
        slot = fake.get();
        out = std::move(fake);
        return DI_OK;
    });
}

} // namespace fakeinput
