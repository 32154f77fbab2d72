#include "game/progress/AchivementManager.h"

namespace Solitaire {

namespace {

std::unique_ptr<AchivementManager> &slot()
{
    static std::unique_ptr<AchivementManager> instance;
    return instance;
}

} // namespace

AchivementManager &AchivementManager::getInstance()
{
    if (!slot())
        slot().reset(new AchivementManager());
    return *slot();
}

void AchivementManager::resetInstance() { slot().reset(); }

Achivement *AchivementManager::find(const std::wstring &name) const
{
    for (const auto &achievement : m_achievements)
        if (achievement->getName() == name)
            return achievement.get();
    return nullptr;
}

Achivement *AchivementManager::add(const std::wstring &name)
{
    if (Achivement *existing = find(name))
        return existing;
    m_achievements.push_back(std::make_unique<Achivement>(name));
    return m_achievements.back().get();
}

void raiseAchivement(const std::wstring &name, float amount)
{
    if (Achivement *achievement = AchivementManager::getInstance().find(name))
        achievement->setValue(achievement->getValue() + amount);
}

} // namespace Solitaire
