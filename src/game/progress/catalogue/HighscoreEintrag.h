// One of a variant's best games: the player's name (the entry's name), the
// score, the game number of the deal, when it was played (to the minute, by
// the local clock, platform/base/LocalTime.h) and the statistic of that
// game.
//
// A named, counted object; the variant's list holds one reference per entry.
// The entry holds one reference to its statistic (the running game's, which
// it keeps alive after the catalogue drops it) and releases it when it goes.
//
// Stored as a HIGHSCORE element: NAME, GAME_NAME, SCORE, DATE ("hour minute
// day month year", decimal, one blank apart) and an optional STATISTIK
// child. Reading takes the moment's date and time first, so a DATE that is
// missing or short keeps the moment's values for what it lacks; a missing
// SCORE reads 0. What the element holds that the reader does not know or
// cannot read is reported once as a data warning (file, line, element) and
// skipped.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Solitaire {

class Statistik;

class HighscoreEintrag : public Vel3D::NamedObject {
public:
    // Dated now; takes one reference to the statistic (null for none).
    HighscoreEintrag(const std::wstring &player, float score, const std::wstring &gameName, Statistik *statistik);
    explicit HighscoreEintrag(const Vel3D::XMLNode &node);
    ~HighscoreEintrag() override;
    HighscoreEintrag(const HighscoreEintrag &) = delete;
    HighscoreEintrag &operator=(const HighscoreEintrag &) = delete;

    void save(Vel3D::XMLNode &node) override;

    float score = 0.0f;
    std::wstring gameName; // the deal's game number text
    std::int32_t day = 1;
    std::int32_t month = 1;
    std::int32_t year = 1970;
    std::int32_t hour = 0;
    std::int32_t minute = 0;

    Statistik *getStatistik() const { return m_statistik; }

private:
    void takeMoment();

    Statistik *m_statistik = nullptr;
};

// A variant's entries, best first once sorted; holds one reference to each.
class HighscoreList {
public:
    // A variant keeps this many entries after a game is added.
    static constexpr std::size_t kKept = 5;

    HighscoreList() = default;
    ~HighscoreList() { clear(); }
    HighscoreList(const HighscoreList &) = delete;
    HighscoreList &operator=(const HighscoreList &) = delete;

    // Appends the entry, taking over the caller's reference.
    void adopt(HighscoreEintrag *entry);
    // Higher scores first; equal scores keep their order, so the older entry
    // stays ahead.
    void sort();
    // Releases the entries after the first `most`.
    void cut(std::size_t most);
    // Takes the entry out of the list and releases the list's reference;
    // false (nothing changed) when the list does not hold it.
    bool remove(HighscoreEintrag *entry);
    void clear();

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    HighscoreEintrag *operator[](std::size_t index) const { return m_entries[index]; }
    std::vector<HighscoreEintrag *>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<HighscoreEintrag *>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<HighscoreEintrag *> m_entries;
};

} // namespace Solitaire
