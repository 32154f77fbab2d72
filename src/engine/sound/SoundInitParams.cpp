/*
 * Carries the INIT_3D setting between the struct and its XML element; an absent attribute leaves
 * the value already held.
 */
#include "engine/sound/SoundInitParams.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

namespace Vel3DNew {

bool SoundInitParams::load(const Vel3D::XMLNode &element)
{
    Vel3D::readBool(element, L"INIT_3D", INIT_3D);
    return true;
}

bool SoundInitParams::save(Vel3D::XMLNode &element) const
{
    element.addAttribute(new Vel3D::XMLAttribute(L"INIT_3D", INIT_3D));
    return true;
}

} // namespace Vel3DNew
