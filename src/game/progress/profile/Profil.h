// One player and everything that belongs to them: tutorials seen, the
// tutorial switch, campaign records and unlock names, joker and wildcard
// stock, god charges, points, and the stored elements that hold the
// player's variant data, statistic and achievements while another player is
// active.
//
// A Profil is a NamedObject shared through its reference count (the profile
// manager's list holds one). Only the active profile's data lives in the
// global managers: activate hands the stored elements to them through the
// profile links (ProfileLinks.h), deactivate and saving while active take
// their state back. An inactive profile writes back exactly what it read.
//
// Reading a PROFIL element never fails: missing keys keep the defaults, and
// whatever the element holds that is not understood is reported once as a
// data warning (file, line, element) and skipped.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/core/property/XMLNode.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Solitaire {

class Profil : public Vel3D::NamedObject {
public:
    // A level of a campaign chapter. Results: 0 locked, 1 open, 2 bronze,
    // 3 silver, 4 gold, 5 perfect.
    struct Level {
        std::int32_t result = 0;
        std::int32_t starsFound = 0;   // STARS_FOUND: the most found so far
        std::int32_t starsRunning = 0; // the running attempt's count (not stored)
        std::int32_t level = 0;

        void load(const Vel3D::XMLNode &node);
        void save(Vel3D::XMLNode &node) const;
    };

    // A campaign chapter: result 0 locked, 1 and up open (the medal rating).
    struct Kapitel {
        Kapitel() = default;
        // Levels 0 to levelCount - 1, everything locked.
        Kapitel(std::int32_t number, std::size_t levelCount);

        std::int32_t result = 0;
        std::int32_t kapitel = 0;
        std::vector<Level> levels;

        void load(const Vel3D::XMLNode &node);
        void save(Vel3D::XMLNode &node) const;
        Level *findLevel(std::int32_t number);
    };

    // (suit rule code, value rule code) of a joker or wildcard in stock.
    using Card = std::pair<std::int32_t, std::int32_t>;

    // A new player with the defaults: tutorials shown, nothing seen, no
    // records, one empty god charge per god, no points.
    explicit Profil(const std::wstring &name);
    // The same defaults, then the PROFIL element.
    explicit Profil(const Vel3D::XMLNode &node);
    ~Profil() override;

    void load(const Vel3D::XMLNode &node) override;
    // Writes this profile's keys and children into the (PROFIL) element.
    void save(Vel3D::XMLNode &node) override;

    void activate();
    void deactivate();
    bool isActive() const { return m_active; }

    // ---- tutorials ----
    bool getShowTutorials() const { return m_showTutorials; }
    void setShowTutorials(bool show) { m_showTutorials = show; }
    void clearTutorials();
    void clearStoryTutorials();
    bool shouldShowTutorial(const std::wstring &name) const;
    void markTutorialSeen(const std::wstring &name);
    bool hasSeenTutorial(const std::wstring &name) const;
    bool tutorialsEnabledFor(const std::wstring &name) const;
    const std::vector<std::wstring> &getSeenTutorials() const { return m_tutorials; }
    const std::vector<std::wstring> &getSeenSolitaireTutorials() const { return m_solitaireTutorials; }
    const std::vector<std::wstring> &getSeenStoryTutorials() const { return m_storyTutorials; }

    // ---- stock, god charges, points ----
    std::vector<Card> getWildcards() const { return m_wildcards; }
    std::vector<Card> getJokers() const { return m_jokers; }
    void setWildcards(const std::vector<Card> &cards) { m_wildcards = cards; }
    void setJokers(const std::vector<Card> &cards) { m_jokers = cards; }
    // An index past the end means the last entry; on an empty list get is 0
    // and set does nothing.
    float getPercentGods(std::size_t index) const;
    void setPercentGods(std::size_t index, float value);
    std::size_t getGodCount() const { return m_percentGods.size(); }
    float getPoints() const { return m_points; }
    void setPoints(float points) { m_points = points; }

    // ---- campaign ----
    std::vector<Kapitel> &getKampagne() { return m_kampagne; }
    const std::vector<Kapitel> &getKampagne() const { return m_kampagne; }
    Kapitel *findKapitel(std::int32_t number);
    // Gives the profile records for every chapter of the list (entry n's
    // length is the level count of chapter n) and opens the first chapter
    // and its level 0; existing records stay as they are.
    template <class List>
    void syncKampagne(const std::vector<List> &chapters)
    {
        std::vector<std::size_t> counts;
        counts.reserve(chapters.size());
        for (const List &chapter : chapters)
            counts.push_back(chapter.size());
        syncKampagneCounts(counts);
    }
    void syncKampagneCounts(const std::vector<std::size_t> &levelCounts);
    // Opens the level after (kapitel, level), or level 0 of the next chapter
    // when allowed; true with where it opened.
    bool openNextLevel(std::int32_t kapitel, std::int32_t level, std::int32_t &outKapitel, std::int32_t &outLevel,
                       bool nextKapitelAllowed);
    bool openNextKapitel(std::int32_t kapitel);
    void openAllKampagne();
    void settleStars();

    // ---- unlock names ----
    bool isUnlocked(const std::wstring &name) const;
    void addUnlock(const std::wstring &name, bool temporary);
    const std::vector<std::wstring> &getUnlocks() const { return m_unlocks; }
    const std::vector<std::wstring> &getTemporaryUnlocks() const { return m_temporaryUnlocks; }

    // ---- stored elements (the player's data while inactive) ----
    const Vel3D::XMLNode &getStoredVariantData() const { return m_variantData; }
    const Vel3D::XMLNode &getStoredStatistik() const { return m_statistik; }
    const Vel3D::XMLNode &getStoredAchivements() const { return m_achivements; }

private:
    void readStock(const Vel3D::XMLNode &node, const std::wstring &name, std::vector<Card> &out);

    bool m_showTutorials = true;
    bool m_active = false;
    std::vector<std::wstring> m_tutorials;
    std::vector<std::wstring> m_storyTutorials;
    std::vector<std::wstring> m_solitaireTutorials;
    std::vector<std::wstring> m_unlocks;
    std::vector<std::wstring> m_temporaryUnlocks;
    Vel3D::XMLNode m_variantData;
    Vel3D::XMLNode m_statistik;
    Vel3D::XMLNode m_achivements;
    std::vector<Card> m_wildcards;
    std::vector<Card> m_jokers;
    std::vector<Kapitel> m_kampagne;
    std::vector<float> m_percentGods;
    float m_points = 0.0f;
};

} // namespace Solitaire
