#include "game/progress/profile/ProfileLinks.h"

#include "game/progress/AchivementManager.h"
#include "game/progress/StatistikManager.h"

namespace Solitaire {

void KeptProfileData::appendContent(const Vel3D::XMLNode &from, Vel3D::XMLNode &to)
{
    for (const Vel3D::XMLAttribute *attribute : from.getAttributes())
        to.addAttribute(new Vel3D::XMLAttribute(*attribute));
    for (const Vel3D::XMLProperty *value : from.getValues())
        to.addValue(value->clone());
    for (const Vel3D::XMLNode *child : from.getChildren())
        to.addChild(new Vel3D::XMLNode(*child));
}

void ProgressLinks::loadStatistik(const Vel3D::XMLNode &stored)
{
    StatistikManager &registry = StatistikManager::getInstance();
    registry.reset();
    registry.load(stored);
}

void ProgressLinks::saveStatistik(Vel3D::XMLNode &stored) { StatistikManager::getInstance().save(stored); }

void ProgressLinks::loadAchivements(const Vel3D::XMLNode &stored)
{
    AchivementManager &achivements = AchivementManager::getInstance();
    achivements.reset();
    achivements.loadProfileData(stored);
}

void ProgressLinks::saveAchivements(Vel3D::XMLNode &stored)
{
    AchivementManager::getInstance().saveProfileData(stored);
}

} // namespace Solitaire
