// DirectInput-shaped input devices: the keyboard, the mouse and the game
// controllers, read as DirectInput 8 would give them.
//
// DirectInput8Create gives the input object over SDL2. It opens the SDL event
// subsystem, and the joystick subsystem when the controllers are first asked
// for (enumerated, created or looked up). Its keyboard and mouse devices
// record the SDL events pushed while they exist (an SDL event watch, so
// synthetic events of SDL_PushEvent count as well) into a buffer of
// DIDEVICEOBJECTDATA records and keep the device state; its joystick devices
// read SDL_Joystick with every axis scaled to the range set on the device.
//
// Key codes are DirectInput's keyboard codes (DIK_*, platform/input/DirectInputKeys.h);
// dikFromSdlScancode maps an SDL scancode to one.
//
// Buffer: a device hands out at most as many records per read as the room
// the caller gives, and keeps the rest for the next read, so no press is lost
// between two reads. The buffer size set on a device only bounds the memory a
// device keeps while nobody reads it (the oldest records then go first).
//
// Lifetime: devices may outlive nothing: they must be released before the
// input object that created them. Every failure is an HRESULT below 0;
// nothing throws.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using HRESULT = std::int32_t;
using BYTE = std::uint8_t;
using LONG = std::int32_t;

inline constexpr HRESULT DI_OK = 0;
inline constexpr HRESULT DI_NOTATTACHED = 1;
inline constexpr HRESULT DI_BUFFEROVERFLOW = 1;
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DIERR_GENERIC = static_cast<HRESULT>(0x80004005u);
inline constexpr bool diSucceeded(HRESULT hr) { return hr >= 0; }

// Cooperative levels.
inline constexpr DWORD DISCL_EXCLUSIVE = 0x1;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
inline constexpr DWORD DISCL_FOREGROUND = 0x4;

// One buffered event: the offset names the key (keyboard) or the axis or
// button (mouse); the data byte's bit 7 is set for a press.
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs = 0;
    DWORD dwData = 0;
    DWORD dwTimeStamp = 0; // tick count (platform/base/TickSource.h) of the event
    DWORD dwSequence = 0;
};

// Mouse offsets of buffered events.
inline constexpr DWORD DIMOFS_X = 0;
inline constexpr DWORD DIMOFS_Y = 4;
inline constexpr DWORD DIMOFS_Z = 8;
inline constexpr DWORD DIMOFS_BUTTON0 = 12; // to DIMOFS_BUTTON0 + 7

struct DIMOUSESTATE2 {
    LONG lX = 0, lY = 0, lZ = 0;
    BYTE rgbButtons[8] = {};
};

struct DIJOYSTATE2 {
    LONG lX = 0, lY = 0, lZ = 0;
    LONG lRx = 0, lRy = 0, lRz = 0;
    LONG rglSlider[2] = {};
    DWORD rgdwPOV[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    BYTE rgbButtons[128] = {};
};

enum class DeviceFormat { Keyboard, Mouse2, Joystick2 };

// One device (IDirectInputDevice8).
class DirectInputDevice {
public:
    virtual ~DirectInputDevice() = default;
    virtual HRESULT SetDataFormat(DeviceFormat format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // DIPROP_BUFFERSIZE.
    virtual HRESULT SetBufferSize(DWORD records) = 0;
    // DIPROP_RANGE on every axis object (joysticks; the capabilities and the
    // object enumeration are part of it).
    virtual HRESULT SetAxisRange(LONG minimum, LONG maximum) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // The whole state: 256 bytes (keyboard), DIMOUSESTATE2, DIJOYSTATE2.
    virtual HRESULT GetDeviceState(DWORD size, void *data) = 0;
    // Takes up to `count` buffered records into `records`; `count` comes back
    // as the number taken.
    virtual HRESULT GetDeviceData(DIDEVICEOBJECTDATA *records, DWORD &count) = 0;
};

// One attached game controller as the enumeration lists it.
struct DirectInputJoystickInfo {
    int instance = 0; // identifies the controller to CreateJoystick/GetDeviceStatus
    std::wstring productName;
};

// The input object (IDirectInput8).
class DirectInput {
public:
    virtual ~DirectInput() = default;
    virtual HRESULT CreateKeyboard(std::unique_ptr<DirectInputDevice> &device) = 0;
    virtual HRESULT CreateMouse(std::unique_ptr<DirectInputDevice> &device) = 0;
    virtual HRESULT CreateJoystick(int instance, std::unique_ptr<DirectInputDevice> &device) = 0;
    // EnumDevices(DI8DEVCLASS_GAMECTRL, DIEDFL_ATTACHEDONLY).
    virtual HRESULT EnumJoysticks(std::vector<DirectInputJoystickInfo> &found) = 0;
    // DI_OK when attached, DI_NOTATTACHED when not.
    virtual HRESULT GetDeviceStatus(int instance) = 0;
};

// The SDL input object; null with an HRESULT below 0 when SDL's event
// subsystem cannot start. When the joystick subsystem cannot start, the
// controller calls answer DIERR_GENERIC (GetDeviceStatus DI_NOTATTACHED).
HRESULT DirectInput8Create(std::unique_ptr<DirectInput> &out);

// The DirectInput key code of an SDL scancode; 0 for a key without one.
unsigned char dikFromSdlScancode(int scancode);
// The SDL scancode of a DirectInput key code; 0 (SDL_SCANCODE_UNKNOWN) for none.
int sdlScancodeFromDik(unsigned char dik);

// GetSystemMetrics(SM_SWAPBUTTON): SDL reports the logical buttons already
// swapped by the desktop, so this layer never reports a swap.
bool systemMouseButtonsSwapped();
// For tests: what systemMouseButtonsSwapped answers.
void setSystemMouseButtonsSwappedForTesting(bool swapped);

} // namespace platform
