/*
 * Applies both child lists of an element through one loop in a fixed order, so a bit listed in
 * both ends up cleared.
 */
#include "engine/core/object/FlagSet.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

#include <utility>

namespace Vel3D {

void FlagSet::load(const XMLNode &element)
{
    for (const auto &[name, on] : {std::pair{L"SET", true}, std::pair{L"UNSET", false}})
        if (const XMLNode *list = element.getChild(name))
            for (const XMLProperty *value : list->getValues()) {
                // Starts at 0 for each value, so no number carries over.
                std::int32_t bit = 0;
                intFromText(*list, L"bit", value->getValue(), bit);
                this->set(bit, on);
            }
}

} // namespace Vel3D
