// The live achievements of the process, in the order of
// "data\achivement.acv", and the one counting helper.
//
// A function-local singleton (getInstance; resetInstance lets tests start
// from an empty one) that owns its achievements: load appends them (a
// second load appends copies) and nothing removes one until the manager
// goes. find gives the first achievement whose name, else whose alias,
// equals the text exactly; null when none does, and callers skip it.
//
// The player's progress lives in the profile's ACHIVEMENT_DATA element:
// activating a profile calls reset, then loadProfileData; saving calls
// saveProfileData into an emptied element. Neither signals a medal.
#pragma once

#include "game/progress/Achivement.h"

#include <memory>
#include <string>
#include <vector>

namespace Solitaire {

class AchivementManager {
public:
    static AchivementManager &getInstance();
    // For tests: destroys the manager and its achievements.
    static void resetInstance();

    AchivementManager(const AchivementManager &) = delete;
    AchivementManager &operator=(const AchivementManager &) = delete;

    // One new achievement per ACHIVEMENT child of the root, in order; other
    // children are reported as data warnings.
    void load(const Vel3D::XMLNode &root);
    Achivement *find(const std::wstring &name) const;
    // A copy of the list, in order.
    std::vector<Achivement *> getAll() const;
    // Every achievement's value 0 and enabled flag as the file says.
    void reset();
    // Each ACHIVEMENT child whose NAME an achievement answers to is read into
    // it (VALUE, UNLOCKED); the others are skipped.
    void loadProfileData(const Vel3D::XMLNode &node);
    // Appends an ACHIVEMENT child (NAME, VALUE, UNLOCKED) per achievement.
    void saveProfileData(Vel3D::XMLNode &node) const;

private:
    AchivementManager() = default;
    ~AchivementManager();

    std::vector<Achivement *> m_achievements;

    friend struct std::default_delete<AchivementManager>;
};

// Raises the named achievement's value by `amount` (setValue, so a new medal
// is signalled); a name no achievement answers to is skipped.
void raiseAchivement(const std::wstring &name, float amount);

} // namespace Solitaire
