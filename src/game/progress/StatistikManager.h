// Play statistics: the counters that the card table counts into.
//
// StatistikManager is a function-local singleton (resetInstance for tests).
// Statistics (a profile's, a variant's) register themselves while a game
// runs; each counter call adds to every registered statistic. The manager
// never owns a statistic; unregister one before it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Solitaire {

// One set of play counters.
struct Statistik {
    std::uint32_t clicks = 0;
    std::uint32_t dblClicks = 0;
    std::uint32_t failDblClicks = 0;
    std::uint32_t moved = 0;
    std::uint32_t mouseKm = 0;
    float time = 0.0f;
    std::uint32_t undos = 0;
    std::uint32_t mixes = 0;
    std::uint32_t tipps = 0;
    std::uint32_t combos = 0;
    std::uint32_t anzCombos = 0;
    unsigned long maxCombo = 0; // MAX_COMBO
    float maxMultiplier = 0.0f;
};

class StatistikManager {
public:
    static StatistikManager &getInstance();
    static void resetInstance();

    void registerStatistik(Statistik *statistik);
    void unregisterStatistik(Statistik *statistik);

    void incClick();
    void incDblClick();
    void incFailDblClick();
    void addMoved(std::uint32_t cards);
    void addMouseKm(std::uint32_t distance);
    void addTime(float seconds);
    void addUndos(std::uint32_t count);
    void incMix();
    void incTipps();
    void incCombos();
    void incAnzCombos();
    // Raise MAX_COMBO / the highest multiplier when above.
    void updateMaxCombo(unsigned long length);
    void updateMaxMultiplier(float multiplier);

private:
    StatistikManager() = default;
    template <class F>
    void each(F f)
    {
        for (Statistik *s : m_statistics)
            f(*s);
    }

    std::vector<Statistik *> m_statistics;

    friend struct std::default_delete<StatistikManager>;
};

} // namespace Solitaire
