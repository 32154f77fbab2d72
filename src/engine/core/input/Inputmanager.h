// Input bindings and the manager that polls them.
//
// An Input watches a set of keys, mouse buttons, mouse axes, joystick
// buttons and joystick axes of an InputState and keeps a short history (at
// most kHistoryLength records) of its activations: an activation starts at
// the poll that finds one of its groups active, continues while any stays
// active and ends at the first poll that finds none; each step fires
// started, continued or ended. Joystick axes count beyond a dead zone of
// 0.25 and are rescaled to 0 ... 1 past it (keeping their sign). An Input on
// the input interface's state that watches joystick sources asks the
// interface for the controllers at its poll; they are there from the
// interface's next poll on.
//
// The Inputmanager (a function-local singleton; destroyInstance for tests)
// holds one reference to each binding added to it and releases them when it
// goes; onUpdate, which the engine connects to its update signal, polls them
// all. Nothing fails: indices past the joystick list are not active.
#pragma once

#include "engine/core/input/InputState.h"
#include "engine/core/object/NamedObject.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace Vel3D {

class Input;
class PerfTimer;

// Groups of sources, one bit each (the poll mask).
enum InputGroup : int {
    INPUT_KEYS = 1,
    INPUT_MOUSE_BUTTONS = 2,
    INPUT_MOUSE_AXES = 4,
    INPUT_JOY_BUTTONS = 8,
    INPUT_JOY_AXES = 16,
    INPUT_ALL = 31,
};

struct InputActivation {
    std::uint32_t activeGroups = 0; // 0 once the activation ended
    std::uint32_t startGroups = 0;
    double lowest = 0.0;
    double highest = 0.0;
    double latest = 0.0;
    std::uint32_t startTime = 0;
    std::uint32_t endTime = 0; // the start time until the activation ends
    double duration = 0.0;     // seconds of the timer's real steps
    bool analog = false;
    Input *owner = nullptr;
};

class Input : public NamedObject {
public:
    static constexpr double kDeadZone = 0.25;
    static constexpr std::size_t kHistoryLength = 10;

    // Without arguments: the input interface's state and no timer (durations
    // then stay 0).
    explicit Input(InputState *state = nullptr, PerfTimer *timer = nullptr);

    void poll(const int &mask);

    const std::deque<InputActivation> &getHistory() const { return m_history; }
    bool isActive() const { return !m_history.empty() && m_history.back().activeGroups != 0; }

    sigslot::signal1<Input &> started;
    sigslot::signal1<Input &> continued;
    sigslot::signal1<Input &> ended;

    bool keysOff = false;
    std::vector<unsigned char> keys;
    std::vector<Vel3DMouseButton> mouseButtons;
    std::vector<Vel3DAchse> mouseAxes;
    std::vector<std::pair<int, int>> joystickButtons;       // {joystick, button}
    std::vector<std::pair<int, Vel3DAchse>> joystickAxes; // {joystick, axis}

private:
    InputState *m_state;
    PerfTimer *m_timer;
    std::deque<InputActivation> m_history;
};

class Inputmanager : public sigslot::has_slots<> {
public:
    static Inputmanager &getInstance();
    static void destroyInstance();
    ~Inputmanager() override = default;
    Inputmanager(const Inputmanager &) = delete;
    Inputmanager &operator=(const Inputmanager &) = delete;

    // Adds a reference of the manager's own (null is ignored).
    void addInput(Input *input);
    std::size_t countInputs() const { return m_inputs.size(); }
    // Polls every binding with all groups, in the order they were added.
    void onUpdate();

    sigslot::signal1<Input &> inputStarted;
    sigslot::signal1<Input &> inputContinued;
    sigslot::signal1<Input &> inputEnded;

private:
    Inputmanager() = default;
    NamedObjectRefList<Input> m_inputs;
};

} // namespace Vel3D
