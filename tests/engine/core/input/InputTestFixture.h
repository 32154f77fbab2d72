// A fixture that runs the input interface over the fake backend with a fake
// clock and records every signal of the states as a line of text.
#pragma once

#include "FakeDirectInput.h"

#include "engine/core/input/DirectInputInterface.h"
#include "platform/base/TickSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs the input singleton on scripted devices and scripted time, and turns its signals into lines
// that a test can compare as a whole. SetUp fills `params`, which a test may still change until it
// calls start(); that builds the backend and connects the handlers. The test then scripts devices
// through `fake`, or sends window messages, and calls pollAt() to move the clock and poll.
// Controller signals need a separate connectJoysticks() call. TearDown removes the singleton and
// the global hooks that point into the fixture.
class InputFixture : public ::testing::Test, public sigslot::has_slots<> {
protected:
    void SetUp() override
    {
        Vel3D::DirectInputInterface::destroyInstance();
        Vel3D::DirectInputInterface::setHost(&host);
        params.bufferedKeyboard = true;
        params.bufferedMouse = true;
        params.useWinapi = true;
        params.keyboardPollInterval = 10;
        params.mousePollInterval = 10;
        params.keyRepeatDelay = 500;
        params.keyRepeatInterval = 100;
        params.swapMouse = 0;
    }
    void TearDown() override
    {
        // The instance goes first, while the host it was given is still registered and alive;
        // `host` dies with the fixture.
        Vel3D::DirectInputInterface::destroyInstance();
        Vel3D::DirectInputInterface::setHost(nullptr);
        // The installed factory refers to this fixture's `fake` member, so it must not stay behind
        // for a later init.
        Vel3D::DirectInputInterface::setBackendFactory(nullptr);
        // The swap setting is global, and a test that turned it on would otherwise change the
        // buttons of the next one.
        platform::setSystemMouseButtonsSwappedForTesting(false);
    }

    Vel3D::DirectInputInterface &start(std::function<void(fakeinput::FakeDirectInput &)> setUp = {})
    {
        // Must come before init, which calls the factory; `fake` is null until then.
        fakeinput::installFakeBackend(fake, std::move(setUp));
        Vel3D::DirectInputInterface &input = Vel3D::DirectInputInterface::getInstance();
        // ASSERT_TRUE can't be used here, because it returns without a value and this function
        // returns a reference.
        EXPECT_TRUE(input.init(&params));
        Vel3D::InputState &s = input.getInputState();
        s.keyState.keyPressed.connect(this, &InputFixture::onPressed);
        s.keyState.keyTyped.connect(this, &InputFixture::onTyped);
        s.keyState.keyReleased.connect(this, &InputFixture::onReleased);
        s.keyState.consoleKey.connect(this, &InputFixture::onConsoleKey);
        s.mouseState.buttonDown.connect(this, &InputFixture::onButtonDown);
        s.mouseState.buttonUp.connect(this, &InputFixture::onButtonUp);
        s.mouseState.doubleClicked.connect(this, &InputFixture::onDoubleClicked);
        s.mouseState.moved.connect(this, &InputFixture::onMoved);
        log.clear();
        return input;
    }
    // The controllers' signals, once a poll has found them.
    void connectJoysticks()
    {
        // Taken by reference, since connecting a copy would leave the real states without a
        // listener.
        for (Vel3D::JoystickState &j : state().joystickStates) {
            j.axisMoved.connect(this, &InputFixture::onAxis);
            j.buttonPressed.connect(this, &InputFixture::onJoyPressed);
            j.buttonReleased.connect(this, &InputFixture::onJoyReleased);
            j.buttonHeld.connect(this, &InputFixture::onJoyHeld);
        }
    }

    void pollAt(std::uint32_t t)
    {
        // `t` is an absolute time, not a step. The clock starts at 1000, so pollAt(1010) polls one
        // interval of 10 later.
        clock.set(t);
        Vel3D::DirectInputInterface::getInstance().poll();
    }
    void message(platform::UINT msg, platform::WPARAM w, platform::LPARAM l)
    {
        platform::HWND hwnd = nullptr;
        Vel3D::DirectInputInterface::getInstance().onWindowMessage(hwnd, msg, w, l);
    }
    Vel3D::InputState &state() { return Vel3D::DirectInputInterface::getInputState(); }

    // The key code converts to int in add(), so code 44 is logged as "pressed 44" and not as a
    // character.
    void onPressed(Vel3D::KeyState &, const unsigned char &k) { add("pressed", k); }
    void onTyped(Vel3D::KeyState &, const unsigned char &k) { add("typed", k); }
    void onReleased(Vel3D::KeyState &, const unsigned char &k) { add("released", k); }
    void onConsoleKey(Vel3D::KeyState &, const unsigned char &k) { add("console", k); }
    void onButtonDown(Vel3D::MouseState &, const Vel3D::Vel3DMouseButton &b) { add("down", b); }
    void onButtonUp(Vel3D::MouseState &, const Vel3D::Vel3DMouseButton &b) { add("up", b); }
    void onDoubleClicked(Vel3D::MouseState &, const Vel3D::Vel3DMouseButton &b) { add("dbl", b); }
    void onMoved(Vel3D::MouseState &, const Vel3D::Vel3DAchse &a) { log.push_back(std::string("moved ") + axisName(a)); }
    void onAxis(Vel3D::JoystickState &, const Vel3D::Vel3DAchse &a) { log.push_back(std::string("axis ") + axisName(a)); }
    void onJoyPressed(Vel3D::JoystickState &, const int &b) { add("jpressed", b); }
    void onJoyReleased(Vel3D::JoystickState &, const int &b) { add("jreleased", b); }
    void onJoyHeld(Vel3D::JoystickState &, const int &b) { add("jheld", b); }

    static std::string axisName(int a)
    {
        std::string out;
        // Narrows one wide character at a time, which keeps the text intact only for plain ASCII
        // names.
        for (const wchar_t *p = Vel3D::achseName(a); *p; ++p)
            out += static_cast<char>(*p);
        return out;
    }
    void add(const char *what, int value) { log.push_back(std::string(what) + " " + std::to_string(value)); }

    // Declared before `scopedClock`, which refers to it: members are built in this order and
    // destroyed in reverse. Both exist before SetUp runs, so the whole test sees fake time.
    platform::FakeTickSource clock{1000};
    platform::ScopedTickSource scopedClock{clock};
    fakeinput::FakeHost host;
    fakeinput::FakeDirectInput *fake = nullptr;
    Vel3D::DInputInitParams params;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;
