/*
 * Turns device states into activations with a start, a course and an end. A poll of an Input
 * gathers what its watched sources deliver into a PollResult and compares that with the newest
 * history record, which also serves as the memory of whether the input is active. The record is
 * updated before the matching signal goes out, so listeners find the current values in the
 * history. The Inputmanager drives this by polling its inputs on each update.
 */
#include "engine/core/input/Inputmanager.h"

#include "engine/core/app/PerfTimer.h"
#include "engine/core/input/DirectInputInterface.h"
#include "platform/base/TickSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Vel3D {

namespace {

std::unique_ptr<Inputmanager> &inputmanagerSlot()
{
    static std::unique_ptr<Inputmanager> instance;
    return instance;
}

// What one poll found.
struct PollResult {
    std::uint32_t groups = 0;
    double lowest = std::numeric_limits<double>::max();
    // Starts at -max because min() of a double is the smallest positive value, and joystick axes
    // can deliver negative ones.
    double highest = -std::numeric_limits<double>::max();
    double latest = 0.0;
    bool any = false;
    bool analog = false;
    std::uint32_t stamp = 0;

    // Called once per active source, so latest ends up as the value of the last one in poll order,
    // not the strongest.
    void take(double value, std::uint32_t group, bool isAnalog)
    {
        groups |= group;
        latest = value;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        any = true;
        analog = analog || isAnalog;
        stamp = platform::getTickCount();
    }
};

} // namespace

Input::Input(InputState *state, PerfTimer *timer)
    : m_state(state ? state : &DirectInputInterface::getInputState()), m_timer(timer)
{
}

void Input::poll(const int &mask)
{
    const std::uint32_t firstTick = platform::getTickCount();
    PollResult r;
    // A poll of only some groups takes the others over from the newest record. With activeGroups 5
    // (keys and mouse axes) and mask INPUT_KEYS, releasing the keys leaves 5 & ~1 = 4, so the
    // activation goes on.
    if (mask != INPUT_ALL && !m_history.empty())
        r.groups = m_history.back().activeGroups;

    const InputState &s = *m_state;
    // The interface looks for the controllers only once something reads them.
    if ((!joystickButtons.empty() || !joystickAxes.empty()) && m_state == &DirectInputInterface::getInputState())
        DirectInputInterface::getInstance().wantControllers();
    const auto joystick = [&s](int index) -> const JoystickState * {
        return (index >= 0 && static_cast<std::size_t>(index) < s.joystickStates.size())
                   ? &s.joystickStates[static_cast<std::size_t>(index)]
                   : nullptr;
    };
    if (mask & INPUT_KEYS) {
        r.groups &= ~static_cast<std::uint32_t>(INPUT_KEYS);
        // The group bit is already cleared here, so setting keysOff ends an activation that only
        // keys kept alive.
        if (!keysOff)
            for (unsigned char key : keys)
                if (s.keyState.isKeyDown(key, false))
                    r.take(1.0, INPUT_KEYS, false);
    }
    if (mask & INPUT_MOUSE_BUTTONS) {
        r.groups &= ~static_cast<std::uint32_t>(INPUT_MOUSE_BUTTONS);
        for (Vel3DMouseButton b : mouseButtons)
            if (s.mouseState.isButtonDown(b))
                r.take(1.0, INPUT_MOUSE_BUTTONS, false);
    }
    if (mask & INPUT_MOUSE_AXES) {
        r.groups &= ~static_cast<std::uint32_t>(INPUT_MOUSE_AXES);
        for (Vel3DAchse a : mouseAxes) {
            // Mouse movement counts by size alone: lX = -200 over ACHSE_X is taken as 0.2.
            const double v = std::fabs(s.mouseState.getAxis(a));
            if (v > 0.0)
                r.take(v, INPUT_MOUSE_AXES, true);
        }
    }
    if (mask & INPUT_JOY_BUTTONS) {
        r.groups &= ~static_cast<std::uint32_t>(INPUT_JOY_BUTTONS);
        for (const auto &[index, button] : joystickButtons)
            if (const JoystickState *j = joystick(index); j && j->isButtonDown(button))
                r.take(1.0, INPUT_JOY_BUTTONS, false);
    }
    if (mask & INPUT_JOY_AXES) {
        r.groups &= ~static_cast<std::uint32_t>(INPUT_JOY_AXES);
        for (const auto &[index, axis] : joystickAxes) {
            const JoystickState *j = joystick(index);
            if (!j)
                continue;
            const double v = j->getAxis(axis);
            const double magnitude = std::fabs(v);
            if (magnitude > kDeadZone) {
                // Stretches the part past the dead zone so that it begins at 0 without a jump:
                // 0.625 becomes (0.625 - 0.25) / 0.75 = 0.5.
                const double scaled = (magnitude - kDeadZone) / (1.0 - kDeadZone);
                r.take(v < 0 ? -scaled : scaled, INPUT_JOY_AXES, true);
            }
        }
    }

    if (isActive()) {
        InputActivation &record = m_history.back();
        if (r.groups != 0) {
            record.activeGroups = r.groups;
            // Only continuing polls add time, not the one that starts or ends the activation. Four
            // active polls with steps of 0.02 give 0.06.
            record.duration += m_timer ? m_timer->getRealDelta() : 0.0;
            // Groups carried over by a partial poll bring no values; the record then keeps its
            // extremes and its latest value.
            if (r.any) {
                record.lowest = std::min(record.lowest, r.lowest);
                record.highest = std::max(record.highest, r.highest);
                record.latest = r.latest;
            }
            record.analog = r.analog;
            continued.emit(*this);
        } else {
            record.activeGroups = 0;
            record.endTime = platform::getTickCount();
            record.latest = 0.0;
            ended.emit(*this);
        }
    } else if (r.groups != 0) {
        InputActivation record;
        record.activeGroups = record.startGroups = r.groups;
        record.lowest = r.any ? r.lowest : 0.0;
        record.highest = r.any ? r.highest : 0.0;
        record.latest = r.latest;
        record.startTime = r.any ? r.stamp : firstTick;
        record.endTime = firstTick;
        record.analog = r.analog;
        record.owner = this;
        m_history.push_back(record);
        started.emit(*this);
    }
    // Drops from the front, so the newest record, which isActive and the next poll read, stays.
    while (m_history.size() > kHistoryLength)
        m_history.pop_front();
}

// Builds the manager on first use. After destroyInstance the next call builds a new one without
// inputs, and references to the old one are no longer valid.
Inputmanager &Inputmanager::getInstance()
{
    std::unique_ptr<Inputmanager> &slot = inputmanagerSlot();
    if (!slot)
        slot.reset(new Inputmanager());
    return *slot;
}

void Inputmanager::destroyInstance() { inputmanagerSlot().reset(); }

void Inputmanager::addInput(Input *input)
{
    if (input)
        m_inputs.push_back(input);
}

void Inputmanager::onUpdate()
{
    // The size is read again in each round, so an input that a listener adds during the pass is
    // still polled in it.
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        if (Input *input = m_inputs[i])
            input->poll(INPUT_ALL);
}

} // namespace Vel3D
