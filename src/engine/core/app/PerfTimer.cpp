/*
 * Turns one tick reading per update() into a real step and a game step, announces both, then runs
 * the count-downs down by that same game step. The pause mask links the halves: setPaused()
 * changes it, from code or through the console commands in execute(), and the next update() reads
 * it to decide whether game time moves.
 */
#include "engine/core/app/PerfTimer.h"

#include "platform/base/TickSource.h"

#include <algorithm>

namespace Vel3D {

PerfTimer::PerfTimer()
{
    registerCommand(
        new ConsoleCommand(L"TIME_Pause", 2, L"TIME_Pause 0/1 Pauseslot; pausiert oder aktiviert den Pauseslot"));
    registerCommand(new ConsoleCommand(
        L"TIME_UserTimeFaktor", 1,
        L"TIME_UserTimeFaktor faktor; multipliziert die echtzeit mit dem faktor um die spielzeit zu berechnen"));
    m_lastCount = platform::getTickCount();
}

PerfTimer::~PerfTimer() { m_countDowns.clear(); }

void PerfTimer::update()
{
    // One reading serves both the difference and the new m_lastCount, so no tick is lost between
    // steps. 16 ticks give 0.016 real seconds and, with a factor of 2, a game step of 0.032.
    const std::uint32_t now = platform::getTickCount();
    m_realDelta = static_cast<double>(platform::tickDelta(now, m_lastCount)) * m_secondsPerCount;
    if (m_pauseMask == 0) {
        m_gameDelta = m_realDelta * m_userTimeFactor;
        m_gameTime += m_gameDelta;
    } else {
        m_gameDelta = 0.0;
    }
    m_realTime += m_realDelta;
    m_lastCount = now;
    gameStep.emit(m_gameDelta);
    realStep.emit(m_realDelta);
    runCountDowns();
}

void PerfTimer::runCountDowns()
{
    // The list is read anew at every index: a handler may add count-downs,
    // which run down in this same step.
    for (std::size_t i = 0; i < m_countDowns.size();) {
        CountDown *countDown = m_countDowns[i].get();
        if (countDown->m_paused) {
            ++i;
            continue;
        }
        // While the clock is paused this subtracts 0, yet a count-down already at 0 or below still
        // expires.
        countDown->m_remaining -= countDown->m_speed * m_gameDelta;
        if (countDown->m_remaining > 0.0) {
            ++i;
            continue;
        }
        countDown->expired.emit(*countDown);
        // Looked up again by address because the handler may have changed the list. After the
        // erase the next entry sits at i, so i stays.
        const auto it = std::find_if(m_countDowns.begin(), m_countDowns.end(),
                                     [countDown](const auto &p) { return p.get() == countDown; });
        if (it != m_countDowns.end())
            m_countDowns.erase(it);
    }
}

void PerfTimer::setPaused(const unsigned char &slot, const bool &pause)
{
    const std::uint32_t bit = 1u << (slot & 31u);
    const std::uint32_t old = m_pauseMask;
    m_pauseMask = pause ? (old | bit) : (old & ~bit);
    // Setting slot 1 while slot 0 is set leaves the clock paused, so only pauseSlotChanged goes
    // out. Setting a slot that is already set emits nothing.
    if ((old != 0) != (m_pauseMask != 0)) {
        const bool running = m_pauseMask == 0;
        const bool stopped = old == 0;
        pauseSlotChanged.emit(slot, running);
        pausedChanged.emit(stopped);
    } else if (old != m_pauseMask) {
        const bool running = false;
        pauseSlotChanged.emit(slot, running);
    }
}

CountDown *PerfTimer::addCountDown(double remaining, double speed, bool paused)
{
    m_countDowns.push_back(std::make_unique<CountDown>(remaining, speed, paused));
    return m_countDowns.back().get();
}

void PerfTimer::execute(ConsoleCommand &command, TypedConsoleCommand &line)
{
    if (command.is(L"TIME_Pause")) {
        const bool pause = line.getBool(0);
        const auto slot = static_cast<unsigned char>(line.getInt(1) & 0xFF);
        setPaused(slot, pause);
        // Replaces the not-found reply that the bus's run() put there.
        line.result.clear();
    } else if (command.is(L"TIME_UserTimeFaktor")) {
        m_userTimeFactor = line.getDouble(0);
        line.result.clear();
    }
}

} // namespace Vel3D
