/*
 * Gives one element its own copies of another's attributes, values and children; the target is not
 * emptied first and its name is left alone.
 */
#include "game/progress/profile/ProfileLinks.h"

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

} // namespace Solitaire
