// The statistics registry: every count of the card table and the catalogue
// goes to each statistic registered at that moment.
//
// A function-local singleton (getInstance; resetInstance lets tests start
// from a new one). While a variant is played three statistics are
// registered: "DEFAULT" (the active player's), "STATS" (the running game)
// and "VAR_STATS" (the variant's own), so one count reaches all three.
//
// Ownership: the registry holds one reference to each registered statistic
// and releases it when the statistic is removed or the registry goes.
// createStatistik's object starts with the registry's reference (a caller
// that keeps the pointer adds its own); addStatistik takes a reference the
// caller adds for the registry after the call. Names are unique in the
// list: each registration first removes every statistic of that name.
// "DEFAULT" exists from the start; reset replaces it with a new object (as
// does registering another statistic of that name), so nobody keeps a
// pointer to the old one across a profile change.
//
// The counting operations walk the list in registration order and allocate
// nothing. MAX_COMBO and the highest multiplier only rise: MAX_COMBO is
// compared unsigned, a NaN multiplier changes nothing.
#pragma once

#include "game/progress/Statistik.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
}

namespace Solitaire {

class StatistikManager {
public:
    static StatistikManager &getInstance();
    // For tests: destroys the registry (the next getInstance makes a new one).
    static void resetInstance();

    StatistikManager(const StatistikManager &) = delete;
    StatistikManager &operator=(const StatistikManager &) = delete;

    // A new statistic of that name with every counter 0, appended after the
    // statistics of that name are removed; the registry's reference is the
    // new object's first.
    Statistik *createStatistik(const std::wstring &name);
    // Appends the statistic after removing those of its name; null does
    // nothing. The count is left alone: the caller adds the registry's
    // reference.
    void addStatistik(Statistik *statistik);
    // Removes and releases every registered statistic of exactly that name.
    void removeStatistik(const std::wstring &name);
    // Releases everything; a new, empty "DEFAULT" is the only entry.
    void reset();
    // The first STATISTIK child of the element, when there is one, read into
    // "DEFAULT" (the profile's stored statistic).
    void load(const Vel3D::XMLNode &node);
    // Appends a STATISTIK child holding "DEFAULT".
    void save(Vel3D::XMLNode &node) const;

    Statistik *getDefault() const { return m_default; }
    // The registered statistics in order (findNamedObject finds one by name).
    const std::vector<Statistik *> &getStatistiks() const { return m_statistics; }

    void addMouseKm(std::uint32_t distance);
    void incClick();
    void incDblClick();
    void incFailDblClick();
    void incStarted();
    void incWon();
    void incEnd();
    void addUndos(std::uint32_t count);
    void addTime(float seconds);
    void incTipps();
    void incMix();
    void addMoved(std::uint32_t cards);
    void incAnzCombos();
    void updateMaxCombo(std::uint32_t length);
    void incCombos();
    void updateMaxMultiplier(float multiplier);

private:
    StatistikManager();
    ~StatistikManager();

    template <class F>
    void each(F f)
    {
        for (Statistik *s : m_statistics)
            f(*s);
    }

    std::vector<Statistik *> m_statistics;
    Statistik *m_default = nullptr;

    friend struct std::default_delete<StatistikManager>;
};

} // namespace Solitaire
