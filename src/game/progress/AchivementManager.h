// Achievements that other subsystems count into by name.
//
// AchivementManager is a function-local singleton (resetInstance for tests)
// owning its achievements. find gives the achievement of a name (exact
// comparison) or null; callers skip a missing one. The goals, medals and the
// achievements file come with the progress subsystem.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Solitaire {

class Achivement {
public:
    explicit Achivement(const std::wstring &name) : m_name(name) {}
    const std::wstring &getName() const { return m_name; }
    float getValue() const { return m_value; }
    void setValue(float value) { m_value = value; }

private:
    std::wstring m_name;
    float m_value = 0.0f;
};

class AchivementManager {
public:
    static AchivementManager &getInstance();
    static void resetInstance();

    Achivement *find(const std::wstring &name) const;
    // Adds an achievement of that name (or gives the existing one).
    Achivement *add(const std::wstring &name);

private:
    AchivementManager() = default;
    std::vector<std::unique_ptr<Achivement>> m_achievements;

    friend struct std::default_delete<AchivementManager>;
};

// Raises the named achievement's value by `amount`; a missing one is skipped.
void raiseAchivement(const std::wstring &name, float amount);

} // namespace Solitaire
