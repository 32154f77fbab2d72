// The DirectInput-shaped input object over SDL2 (see platform/input/DirectInput.h).
#include "platform/input/DirectInput.h"

#include "platform/base/TickSource.h"
#include "platform/base/Utf.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace platform {

namespace {

// What a device keeps while nobody reads it, whatever its buffer size.
constexpr std::size_t kKeptRecords = 4096;

// A device fed by SDL events through an event watch.
class WatchingDevice : public DirectInputDevice {
public:
    // The members have their initial values before this body runs, so an event that arrives at
    // once finds m_acquired false and doesn't reach onEvent, which has no override yet at this
    // point.
    WatchingDevice() { SDL_AddEventWatch(&WatchingDevice::watch, this); }
    // SDL removes a watch only when both the function and the pointer match those it was added
    // with.
    ~WatchingDevice() override { SDL_DelEventWatch(&WatchingDevice::watch, this); }
    WatchingDevice(const WatchingDevice &) = delete;
    WatchingDevice &operator=(const WatchingDevice &) = delete;

    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    // Only zero or not zero matters: 16 and 1024 both keep up to kKeptRecords records. Until a
    // size above 0 is set nothing is buffered, and setting 0 drops what is waiting.
    HRESULT SetBufferSize(DWORD records) override
    {
        m_buffered = records > 0;
        if (!m_buffered)
            m_records.clear();
        return DI_OK;
    }
    HRESULT SetAxisRange(LONG, LONG) override { return DIERR_UNSUPPORTED; }
    HRESULT Acquire() override
    {
        m_acquired = true;
        return DI_OK;
    }
    // Stops the recording but leaves the buffer alone, so records from before can still be read
    // after the next Acquire.
    HRESULT Unacquire() override
    {
        m_acquired = false;
        return DI_OK;
    }
    // Hands out the oldest records first and removes them. With 5 waiting and a count of 3, the
    // first call returns 3 and the next one 2; an empty buffer gives a count of 0 and DI_OK.
    HRESULT GetDeviceData(DIDEVICEOBJECTDATA *records, DWORD &count) override
    {
        if (!m_acquired) {
            count = 0;
            return DIERR_NOTACQUIRED;
        }
        DWORD taken = 0;
        while (taken < count && !m_records.empty()) {
            records[taken++] = m_records.front();
            m_records.pop_front();
        }
        count = taken;
        return DI_OK;
    }

protected:
    // Called only while the device is acquired, with every type of SDL event, so an override must
    // pick out its own.
    virtual void onEvent(const SDL_Event &event) = 0;

    // Overrides of onEvent update their state themselves; this only adds to the buffer, so the
    // state stays current when buffering is off.
    void record(DWORD offset, DWORD data)
    {
        if (!m_buffered)
            return;
        if (m_records.size() >= kKeptRecords)
            m_records.pop_front();
        DIDEVICEOBJECTDATA r;
        r.dwOfs = offset;
        r.dwData = data;
        r.dwTimeStamp = getTickCount();
        // The first record gets 1. The number rises with each record kept, across both axes and
        // buttons, which preserves the order of records with the same time stamp.
        r.dwSequence = ++m_sequence;
        m_records.push_back(r);
    }

    bool m_acquired = false;

private:
    // SDL calls a plain function, so the device travels as the user pointer given to
    // SDL_AddEventWatch.
    static int SDLCALL watch(void *self, SDL_Event *event)
    {
        auto *device = static_cast<WatchingDevice *>(self);
        if (device->m_acquired)
            device->onEvent(*event);
        // SDL ignores the result of an event watch; the event goes on to the queue either way.
        return 0;
    }

    bool m_buffered = false;
    DWORD m_sequence = 0;
    std::deque<DIDEVICEOBJECTDATA> m_records;
};

// Turns SDL key events into a table of 256 key states and, when buffering is on, one record per
// change.
class SdlKeyboard final : public WatchingDevice {
public:
    HRESULT SetDataFormat(DeviceFormat format) override
    {
        return format == DeviceFormat::Keyboard ? DI_OK : DIERR_INVALIDPARAM;
    }
    HRESULT GetDeviceState(DWORD size, void *data) override
    {
        if (size != sizeof m_keys || !data)
            return DIERR_INVALIDPARAM;
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        std::memcpy(data, m_keys, sizeof m_keys);
        return DI_OK;
    }

protected:
    void onEvent(const SDL_Event &event) override
    {
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
            return;
        // The device reports changes only; the system's auto-repeat is not one.
        if (event.key.repeat)
            return;
        // Uses the scancode, the key's position, and not the character, so the result doesn't
        // depend on the system's layout. As an unsigned char it can't exceed the 256 entries.
        const unsigned char dik = dikFromSdlScancode(event.key.keysym.scancode);
        if (dik == 0)
            return;
        const BYTE now = event.type == SDL_KEYDOWN ? 0x80 : 0x00;
        // Lets only real changes through. A key that was already down before Acquire stands as 0
        // here, so its release leaves no record.
        if (m_keys[dik] == now)
            return;
        m_keys[dik] = now;
        record(dik, now);
    }

private:
    BYTE m_keys[256] = {};
};

// Sums up movement for state reads and also records each movement by itself for buffered reads.
// The two are independent: reading one doesn't consume the other.
class SdlMouse final : public WatchingDevice {
public:
    HRESULT SetDataFormat(DeviceFormat format) override
    {
        return format == DeviceFormat::Mouse2 ? DI_OK : DIERR_INVALIDPARAM;
    }
    // Relative axes: the movement since the previous state read.
    HRESULT GetDeviceState(DWORD size, void *data) override
    {
        if (size != sizeof(DIMOUSESTATE2) || !data)
            return DIERR_INVALIDPARAM;
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        std::memcpy(data, &m_state, sizeof m_state);
        // Only the movement restarts; the buttons keep their state. Two reads without movement in
        // between give 0 on all three axes the second time.
        m_state.lX = m_state.lY = m_state.lZ = 0;
        return DI_OK;
    }

protected:
    void onEvent(const SDL_Event &event) override
    {
        switch (event.type) {
        case SDL_MOUSEMOTION:
            // A diagonal movement makes two records, X then Y, and an axis that didn't move makes
            // none.
            if (event.motion.xrel) {
                m_state.lX += event.motion.xrel;
                // The signed movement is stored as its bit pattern, so -3 becomes 0xFFFFFFFD. A
                // reader has to cast dwData back to LONG.
                record(DIMOFS_X, static_cast<DWORD>(event.motion.xrel));
            }
            if (event.motion.yrel) {
                m_state.lY += event.motion.yrel;
                record(DIMOFS_Y, static_cast<DWORD>(event.motion.yrel));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.y) {
                // SDL counts wheel notches while DirectInput counts in units of WHEEL_DELTA, so
                // wheel.y = -2 gives -2 * WHEEL_DELTA.
                const LONG d = event.wheel.y * WHEEL_DELTA;
                m_state.lZ += d;
                record(DIMOFS_Z, static_cast<DWORD>(d));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The numbering differs: SDL counts left, middle, right, but DirectInput left, right,
            // middle. Further buttons stay at -1 and are ignored, so the last three entries of
            // rgbButtons remain 0.
            int index = -1;
            switch (event.button.button) {
            case SDL_BUTTON_LEFT: index = 0; break;
            case SDL_BUTTON_RIGHT: index = 1; break;
            case SDL_BUTTON_MIDDLE: index = 2; break;
            case SDL_BUTTON_X1: index = 3; break;
            case SDL_BUTTON_X2: index = 4; break;
            default: break;
            }
            if (index < 0)
                break;
            const BYTE now = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0x00;
            m_state.rgbButtons[index] = now;
            record(DIMOFS_BUTTON0 + static_cast<DWORD>(index), now);
            break;
        }
        default: break;
        }
    }

private:
    DIMOUSESTATE2 m_state;
};

// SDL opens controllers by their place in its list, which shifts as controllers come and go, while
// the instance number stays with a controller as long as it is attached. The place is therefore
// looked up anew each time. When SDL_NumJoysticks fails with a negative count, the loop doesn't
// run and the answer is -1.
int deviceIndexOf(int instance)
{
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance)
            return i;
    return -1;
}

// Reads one controller when asked, with no event watch and no buffer. It owns the opened
// SDL_Joystick and closes it, so the handle must not be closed elsewhere.
class SdlJoystick final : public DirectInputDevice {
public:
    explicit SdlJoystick(SDL_Joystick *joystick) : m_joystick(joystick) {}
    ~SdlJoystick() override { SDL_JoystickClose(m_joystick); }
    SdlJoystick(const SdlJoystick &) = delete;
    SdlJoystick &operator=(const SdlJoystick &) = delete;

    HRESULT SetDataFormat(DeviceFormat format) override
    {
        return format == DeviceFormat::Joystick2 ? DI_OK : DIERR_INVALIDPARAM;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT SetBufferSize(DWORD) override { return DIERR_UNSUPPORTED; }
    // Takes effect at the next GetDeviceState. An empty or reversed range is refused and the
    // former one stays.
    HRESULT SetAxisRange(LONG minimum, LONG maximum) override
    {
        if (minimum >= maximum)
            return DIERR_INVALIDPARAM;
        m_min = minimum;
        m_max = maximum;
        return DI_OK;
    }
    HRESULT Acquire() override
    {
        if (!SDL_JoystickGetAttached(m_joystick))
            return DIERR_INPUTLOST;
        m_acquired = true;
        return DI_OK;
    }
    HRESULT Unacquire() override
    {
        m_acquired = false;
        return DI_OK;
    }
    HRESULT GetDeviceData(DIDEVICEOBJECTDATA *, DWORD &count) override
    {
        count = 0;
        return DIERR_UNSUPPORTED;
    }
    HRESULT GetDeviceState(DWORD size, void *data) override
    {
        if (size != sizeof(DIJOYSTATE2) || !data)
            return DIERR_INVALIDPARAM;
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        // Automatic updates are switched off in DirectInput8Create, so without this call the
        // values would stay old. It comes before the check for attachment so that a controller
        // just unplugged is noticed.
        SDL_JoystickUpdate();
        if (!SDL_JoystickGetAttached(m_joystick)) {
            // The next read then answers DIERR_NOTACQUIRED until an Acquire succeeds again.
            m_acquired = false;
            return DIERR_INPUTLOST;
        }
        // What the controller lacks keeps its default: hats read as centred, buttons as up and
        // axes as 0, which need not be the middle of the range set.
        DIJOYSTATE2 state;
        LONG *axes[8] = {&state.lX, &state.lY, &state.lZ, &state.lRx, &state.lRy, &state.lRz,
                         &state.rglSlider[0], &state.rglSlider[1]};
        // The limits are the sizes of the arrays in DIJOYSTATE2. SDL reports a failure as a
        // negative count, which makes the loop do nothing.
        const int axisCount = std::min(SDL_JoystickNumAxes(m_joystick), 8);
        for (int i = 0; i < axisCount; ++i)
            *axes[i] = scale(SDL_JoystickGetAxis(m_joystick, i));
        const int hats = std::min(SDL_JoystickNumHats(m_joystick), 4);
        for (int i = 0; i < hats; ++i)
            state.rgdwPOV[i] = pov(SDL_JoystickGetHat(m_joystick, i));
        const int buttons = std::min(SDL_JoystickNumButtons(m_joystick), 128);
        for (int i = 0; i < buttons; ++i)
            state.rgbButtons[i] = SDL_JoystickGetButton(m_joystick, i) ? 0x80 : 0x00;
        std::memcpy(data, &state, sizeof state);
        return DI_OK;
    }

private:
    // SDL's -32768 ... 32767 onto the range, the centre (0) onto its middle.
    LONG scale(Sint16 raw) const
    {
        // The negative side has one step more than the positive one, so each is divided by its own
        // limit and both ends reach exactly -1 and 1.
        const double unit = raw < 0 ? raw / 32768.0 : raw / 32767.0;
        // Worked out in double because the sum or difference of two LONG limits could overflow.
        // With a range of -1000 to 1000 the centre is 0 and half is 1000, so a raw value of -16384
        // gives -500.
        const double centre = (static_cast<double>(m_min) + m_max) / 2.0;
        const double half = (static_cast<double>(m_max) - m_min) / 2.0;
        const double v = centre + unit * half;
        // The cast cuts off towards zero, so half a unit is added away from zero first to round to
        // the nearest.
        return static_cast<LONG>(v < 0 ? v - 0.5 : v + 0.5);
    }
    // Angles in hundredths of a degree, clockwise from up. The centred hat, like any other
    // combination, gives 0xFFFFFFFF.
    static DWORD pov(Uint8 hat)
    {
        switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
        }
    }

    SDL_Joystick *m_joystick;
    // Until SetAxisRange is called, the range is SDL's own.
    LONG m_min = -32768;
    LONG m_max = 32767;
    bool m_acquired = false;
};

class SdlDirectInput final : public DirectInput {
public:
    SdlDirectInput() = default;
    // SDL counts the starts of each subsystem, so each start must be matched by one quit: the
    // joysticks only if they were started here, the events for the start in DirectInput8Create.
    ~SdlDirectInput() override
    {
        if (m_joysticksStarted)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    SdlDirectInput(const SdlDirectInput &) = delete;
    SdlDirectInput &operator=(const SdlDirectInput &) = delete;

    HRESULT CreateKeyboard(std::unique_ptr<DirectInputDevice> &device) override
    {
        device = std::make_unique<SdlKeyboard>();
        return DI_OK;
    }
    HRESULT CreateMouse(std::unique_ptr<DirectInputDevice> &device) override
    {
        device = std::make_unique<SdlMouse>();
        return DI_OK;
    }
    // On failure `device` is left as it was. A controller unplugged since the enumeration is no
    // longer found and gives DIERR_GENERIC.
    HRESULT CreateJoystick(int instance, std::unique_ptr<DirectInputDevice> &device) override
    {
        if (!startJoysticks())
            return DIERR_GENERIC;
        const int index = deviceIndexOf(instance);
        SDL_Joystick *joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
        if (!joystick)
            return DIERR_GENERIC;
        device = std::make_unique<SdlJoystick>(joystick);
        return DI_OK;
    }
    HRESULT EnumJoysticks(std::vector<DirectInputJoystickInfo> &found) override
    {
        if (!startJoysticks())
            return DIERR_GENERIC;
        // Lets SDL notice controllers plugged in or removed since the last update before they are
        // counted.
        SDL_JoystickUpdate();
        const int count = SDL_NumJoysticks();
        if (count < 0)
            return DIERR_GENERIC;
        for (int i = 0; i < count; ++i) {
            DirectInputJoystickInfo info;
            info.instance = SDL_JoystickGetDeviceInstanceID(i);
            const char *name = SDL_JoystickNameForIndex(i);
            info.productName = utf8ToUtf16(name ? name : "");
            // Appends without clearing, so a caller who reuses a list has to empty it first.
            found.push_back(info);
        }
        return DI_OK;
    }
    HRESULT GetDeviceStatus(int instance) override
    {
        // DI_NOTATTACHED is 1 and so passes diSucceeded; callers must compare with DI_OK.
        return startJoysticks() && deviceIndexOf(instance) >= 0 ? DI_OK : DI_NOTATTACHED;
    }

private:
    // The controllers' subsystem starts when they are first asked for: it
    // loads the device manager's library and scans the input devices, a
    // while that the keyboard and the mouse need not wait for.
    bool startJoysticks()
    {
        // A failed start leaves the flag false, so the next call tries again; after a success SDL
        // isn't asked a second time.
        if (!m_joysticksStarted)
            m_joysticksStarted = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        return m_joysticksStarted;
    }

    bool m_joysticksStarted = false;
};

} // namespace

HRESULT DirectInput8Create(std::unique_ptr<DirectInput> &out)
{
    // Releases an input object the caller still holds, so that `out` is null if the start below
    // fails.
    out.reset();
    // Joysticks are read when polled (GetDeviceState and EnumJoysticks
    // update them), not on every read of the window system's events.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // The object made below takes over this start and ends it in its destructor, so it may only be
    // created after a success here.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return DIERR_GENERIC;
    out = std::make_unique<SdlDirectInput>();
    return DI_OK;
}

} // namespace platform
