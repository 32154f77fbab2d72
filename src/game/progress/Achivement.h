// An achievement: a named counter with three goals whose medal rises from
// none through the first, second and third medal as the counter passes
// them, and says so on medalChanged.
//
// Defined by an ACHIVEMENT element of "data\achivement.acv" (the
// constructor): NAME, GOALS (one to three numbers: one sets all three goals,
// two set the first and the other two), UNLOCKED (enabled at start and after
// a reset), ADD_PRE and ADD_POST (whether the achievements screen puts the
// general prefix and suffix texts around the description), the child NAMEN
// (each value a further name the lookup answers to) and the child
// POST_TEXT_ID (the description-id suffix for medal 0 to 3). What the
// element holds beyond that, or cannot be read, is reported once as a data
// warning naming file, line and element.
//
// The medal: none while not enabled; otherwise the highest goal the value
// reaches, tested from the third goal down (so goals out of order still
// give one answer). setValue signals every change of the medal, falling
// ones too; loading profile data and resetting never signal.
//
// load and save are the player's part: VALUE and UNLOCKED of the profile's
// ACHIVEMENT entry (NAME is written by the manager).
#pragma once

#include "engine/core/object/NamedObject.h"
#include "signals/sigslot.h"

#include <array>
#include <string>
#include <vector>

namespace Solitaire {

// The game shows 1 as bronze, 2 as silver and 3 as gold.
enum AchivementMedal : int {
    ACHIVEMENT_MEDAL_NONE = 0,
    ACHIVEMENT_MEDAL_FIRST = 1,
    ACHIVEMENT_MEDAL_SECOND = 2,
    ACHIVEMENT_MEDAL_THIRD = 3,
};

class Achivement : public Vel3D::NamedObject {
public:
    explicit Achivement(const Vel3D::XMLNode &node);

    // VALUE and UNLOCKED when present; no signal.
    void load(const Vel3D::XMLNode &node) override;
    // Appends VALUE and UNLOCKED.
    void save(Vel3D::XMLNode &node) override;

    AchivementMedal getMedal() const { return medalFor(m_value); }
    float getValue() const { return m_value; }
    // Sets the counter (also while not enabled) and emits medalChanged when
    // the medal differs from before.
    void setValue(float value);

    bool isEnabled() const { return m_enabled; }
    bool isEnabledAtLoad() const { return m_enabledAtLoad; }
    // Value 0, enabled as the file says; no signal.
    void reset();

    // The goal of medal 1, 2 or 3; 0 for other numbers.
    float getGoal(int medal) const;
    const std::vector<std::wstring> &getAliases() const { return m_aliases; }
    bool answersTo(const std::wstring &alias) const;
    bool hasPrefix() const { return m_prefix; }
    bool hasSuffix() const { return m_suffix; }
    // The description-id suffix of the medal (empty for others).
    const std::wstring &getPostTextId(AchivementMedal medal) const;

    sigslot::signal2<Achivement &, const AchivementMedal &> medalChanged;

private:
    AchivementMedal medalFor(float value) const;

    std::vector<std::wstring> m_aliases;
    std::array<float, 3> m_goals{0.0f, 0.0f, 0.0f};
    float m_value = 0.0f;
    bool m_enabled = false;
    bool m_enabledAtLoad = false;
    bool m_prefix = true;
    bool m_suffix = true;
    std::array<std::wstring, 4> m_postTextIds;
};

} // namespace Solitaire
