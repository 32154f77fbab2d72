#include "engine/core/object/FlagSet.h"

#include "engine/core/property/XMLNode.h"

namespace Vel3D {

void FlagSet::load(const XMLNode &element)
{
    if (const XMLNode *set = element.getChild(L"SET")) {
        for (const XMLProperty *value : set->getValues())
            this->set(value->getInt(), true);
    }
    if (const XMLNode *unset = element.getChild(L"UNSET")) {
        for (const XMLProperty *value : unset->getValues())
            this->set(value->getInt(), false);
    }
}

} // namespace Vel3D
