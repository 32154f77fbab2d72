/*
 * Checks the key tables and the keyboard and joystick devices against SDL itself: key events go
 * into SDL's queue, a virtual controller plays the pad, and the devices are then read through the
 * DirectInput calls. A device is created from the input object, given its data format and acquired
 * before its reads succeed. The event queue and the joystick subsystem belong to the whole
 * process, so the device tests clear up after themselves.
 */
#include "platform/base/TickSource.h"
#include "platform/input/DirectInput.h"
#include "platform/input/DirectInputKeys.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

// An ASSERT in a helper leaves only the helper, so a failed push marks the test as failed but the
// caller runs on.
void pushKey(SDL_Scancode scancode, bool down, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

} // namespace

TEST(DikTable, EveryNamedCodeWithAnSdlKeyMapsBothWays)
{
    // Keys of the NEC PC-98 layout and two more have no SDL scancode.
    const std::set<int> unmapped = {DIK_AT, DIK_COLON, DIK_UNDERLINE, DIK_AX, DIK_UNLABELED, DIK_WAKE, DIK_ABNT_C2};
    for (const DikName &n : kDikNames) {
        const int scancode = sdlScancodeFromDik(n.code);
        if (unmapped.count(n.code)) {
            EXPECT_EQ(scancode, 0) << n.code;
            continue;
        }
        EXPECT_NE(scancode, 0) << "no SDL key for code " << int(n.code);
        EXPECT_EQ(dikFromSdlScancode(scancode), n.code) << "code " << int(n.code);
    }
    struct Case {
        SDL_Scancode scancode;
        unsigned char dik;
    } cases[] = {{SDL_SCANCODE_Y, DIK_Y},        {SDL_SCANCODE_Z, DIK_Z},         {SDL_SCANCODE_GRAVE, DIK_GRAVE},
                 {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER}, {SDL_SCANCODE_RALT, DIK_RMENU}, {SDL_SCANCODE_PAGEUP, 201},
                 {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102}, {SDL_SCANCODE_UNKNOWN, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(dikFromSdlScancode(c.scancode), c.dik) << SDL_GetScancodeName(c.scancode);
    // Numbers outside SDL's scancode range give 0, the same answer as the unknown key.
    EXPECT_EQ(dikFromSdlScancode(-1), 0);
    EXPECT_EQ(dikFromSdlScancode(100000), 0);
}

TEST(SdlKeyboard, RecordsPushedKeysAndKeepsWhatAReadDoesNotTake)
{
    FakeTickSource clock(500);
    ScopedTickSource scoped(clock);
    std::unique_ptr<DirectInput> di;
    ASSERT_EQ(DirectInput8Create(di), DI_OK);
    std::unique_ptr<DirectInputDevice> keyboard;
    ASSERT_EQ(di->CreateKeyboard(keyboard), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(DeviceFormat::Keyboard), DI_OK);
    ASSERT_EQ(keyboard->SetBufferSize(8), DI_OK);
    DIDEVICEOBJECTDATA records[8];
    // The count goes in as the room in the array and comes back as the records written, so it is
    // set to 8 again before each read.
    DWORD count = 8;
    EXPECT_EQ(keyboard->GetDeviceData(records, count), DIERR_NOTACQUIRED);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);

    const SDL_Scancode keys[6] = {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3,
                                  SDL_SCANCODE_4, SDL_SCANCODE_5, SDL_SCANCODE_6};
    // Six keys, each pressed and released, make 12 changes: the first read takes 8, the second the
    // other 4, although the buffer size was set to 8.
    for (SDL_Scancode k : keys) {
        pushKey(k, true);
        pushKey(k, true, true); // the system's auto-repeat is no change
        clock.advance(1);
        pushKey(k, false);
    }
    count = 8;
    ASSERT_EQ(keyboard->GetDeviceData(records, count), DI_OK);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(records[0].dwOfs, DIK_1);
    EXPECT_EQ(records[0].dwData, 0x80u);
    // The clock stands at 506 by the time of the read, yet the press carries 500 and the release
    // 501: a change is stamped when it is pushed, not when it is read.
    EXPECT_EQ(records[0].dwTimeStamp, 500u);
    EXPECT_EQ(records[1].dwData, 0u);
    EXPECT_EQ(records[1].dwTimeStamp, 501u);
    count = 8;
    ASSERT_EQ(keyboard->GetDeviceData(records, count), DI_OK);
    EXPECT_EQ(count, 4u) << "the rest waited for the second read";
    // The second read holds the press and release of key 5, then those of key 6, so index 3 is the
    // last change of all.
    EXPECT_EQ(records[3].dwOfs, DIK_6);

    pushKey(SDL_SCANCODE_LSHIFT, true);
    std::uint8_t state[256];
    ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
    EXPECT_EQ(state[DIK_LSHIFT], 0x80);
    EXPECT_EQ(state[DIK_1], 0);
    pushKey(SDL_SCANCODE_LSHIFT, false);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    keyboard.reset();
}

TEST(SdlJoystick, VirtualControllerAxesScaleToTheRange)
{
    std::unique_ptr<DirectInput> di;
    ASSERT_EQ(DirectInput8Create(di), DI_OK);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "the controllers' subsystem waits until they are asked for";
    std::vector<DirectInputJoystickInfo> before;
    ASSERT_EQ(di->EnumJoysticks(before), DI_OK);
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    // SDL can attach a virtual joystick only once its subsystem runs, which the first
    // EnumJoysticks saw to. This one has 6 axes, 4 buttons and one hat.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick *handle = SDL_JoystickOpen(index);
    ASSERT_NE(handle, nullptr);

    std::vector<DirectInputJoystickInfo> found;
    ASSERT_EQ(di->EnumJoysticks(found), DI_OK);
    ASSERT_FALSE(found.empty());
    const int instance = found.back().instance;
    EXPECT_EQ(di->GetDeviceStatus(instance), DI_OK);
    std::unique_ptr<DirectInputDevice> pad;
    ASSERT_EQ(di->CreateJoystick(instance, pad), DI_OK);
    ASSERT_EQ(pad->SetDataFormat(DeviceFormat::Joystick2), DI_OK);
    ASSERT_EQ(pad->SetAxisRange(-1000, 1000), DI_OK);
    ASSERT_EQ(pad->Acquire(), DI_OK);

    // Full deflection maps to the ends of the range set above, and 16384 of 32767 is just over
    // half, which gives 500. Axis 3 arrives in lRx, not lRz.
    SDL_JoystickSetVirtualAxis(handle, 0, 32767);
    SDL_JoystickSetVirtualAxis(handle, 1, -32768);
    SDL_JoystickSetVirtualAxis(handle, 3, 16384);
    SDL_JoystickSetVirtualButton(handle, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHT);
    DIJOYSTATE2 s;
    ASSERT_EQ(pad->GetDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lX, 1000);
    EXPECT_EQ(s.lY, -1000);
    EXPECT_EQ(s.lRx, 500);
    EXPECT_EQ(s.rgbButtons[2], 0x80);
    EXPECT_EQ(s.rgbButtons[0], 0);
    // A hat direction is an angle in hundredths of a degree clockwise from up, so right is 9000.
    EXPECT_EQ(s.rgdwPOV[0], 9000u);

    // The device lets go of the pad before it is detached. The input object stays until last, as
    // it must still report the lost instance.
    pad.reset();
    SDL_JoystickClose(handle);
    SDL_JoystickDetachVirtual(index);
    EXPECT_EQ(di->GetDeviceStatus(instance), DI_NOTATTACHED);
    di.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "the input object stops what it started";
}
