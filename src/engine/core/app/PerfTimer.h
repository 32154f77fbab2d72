// The game clock.
//
// PerfTimer keeps real time and game time in seconds with the last step of
// each. update() takes one step from the millisecond tick counter
// (platform::getTickCount); the difference of two readings is taken as
// unsigned 32-bit, so the step across the counter's wrap after 49.7 days is
// the few milliseconds that really passed. Game steps are real steps times the
// user time factor, and 0 while any of the 32 pause slots is set.
//
// Count-downs run down with game time; the clock owns them and deletes each
// one right after its expired signal, and the rest in its destructor.
//
// Console commands: "TIME_Pause 0/1 slot" and "TIME_UserTimeFaktor factor".
// The clock counts from its construction, so callers step it twice after a
// long operation to drop the time spent. No operation fails.
#pragma once

#include "engine/core/console/ConsoleCommand.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vel3D {

class CountDown {
public:
    CountDown(double remaining, double speed, bool paused)
        : m_paused(paused), m_speed(speed), m_remaining(remaining)
    {
    }
    CountDown(const CountDown &) = delete;
    CountDown &operator=(const CountDown &) = delete;

    // Emitted once, when the remaining time reaches 0; the count-down is
    // deleted right after.
    sigslot::signal1<CountDown &> expired;

    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }
    // Game seconds consumed per game second.
    double getSpeed() const { return m_speed; }
    void setSpeed(double speed) { m_speed = speed; }
    double getRemaining() const { return m_remaining; }
    void setRemaining(double seconds) { m_remaining = seconds; }

private:
    friend class PerfTimer;
    bool m_paused;
    double m_speed;
    double m_remaining;
};

class PerfTimer : public ConsoleCommandReceiver {
public:
    PerfTimer();
    ~PerfTimer() override;

    sigslot::signal1<const double &> realStep;
    sigslot::signal1<const double &> gameStep;
    // True when the pause mask turns non-zero, false when it turns zero.
    sigslot::signal1<const bool &> pausedChanged;
    // (slot, running): running is true exactly when no slot remains set.
    sigslot::signal2<const unsigned char &, const bool &> pauseSlotChanged;

    void update();

    const double &getGameTime() const { return m_gameTime; }
    const double &getRealTime() const { return m_realTime; }
    const double &getGameDelta() const { return m_gameDelta; }
    const double &getRealDelta() const { return m_realDelta; }

    // Slot numbers wrap at 32 (slot 33 is slot 1).
    void setPaused(const unsigned char &slot, const bool &pause);
    bool isPaused() const { return m_pauseMask != 0; }
    std::uint32_t getPauseMask() const { return m_pauseMask; }

    double getUserTimeFactor() const { return m_userTimeFactor; }
    void setUserTimeFactor(double factor) { m_userTimeFactor = factor; }

    // A new count-down owned by the clock; runs from the next step on.
    CountDown *addCountDown(double remaining, double speed = 1.0, bool paused = false);
    std::size_t getCountDownCount() const { return m_countDowns.size(); }

    void execute(ConsoleCommand &command, TypedConsoleCommand &line) override;

private:
    void runCountDowns();

    double m_gameTime = 0.0;
    double m_realTime = 0.0;
    double m_gameDelta = 0.0;
    double m_realDelta = 0.0;
    double m_secondsPerCount = 0.001;
    double m_userTimeFactor = 1.0;
    std::uint32_t m_pauseMask = 0;
    std::uint32_t m_lastCount;
    std::vector<std::unique_ptr<CountDown>> m_countDowns;
};

} // namespace Vel3D
