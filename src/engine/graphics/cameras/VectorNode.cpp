/*
 * Moves a vector between memory and the X, Y and Z attributes of a node; reading goes through
 * readFloatAttribute for each component, so a partly filled node changes only the components it
 * has.
 */
#include "engine/graphics/cameras/VectorNode.h"

#include "engine/core/property/XMLNode.h"

namespace Vel3D {

void readFloatAttribute(const XMLNode &node, const wchar_t *key, float &field)
{
    if (const XMLAttribute *a = node.getAttribute(key))
        field = a->getFloat();
}

void readVectorNode(const XMLNode *node, D3DXVECTOR3 &vector)
{
    if (!node)
        return;
    readFloatAttribute(*node, L"X", vector.x);
    readFloatAttribute(*node, L"Y", vector.y);
    readFloatAttribute(*node, L"Z", vector.z);
}

void writeVectorNode(XMLNode &parent, const wchar_t *name, const D3DXVECTOR3 &vector)
{
    // Adds without looking for an existing child of that name.
    XMLNode *child = parent.addChild(new XMLNode(name));
    child->addAttribute(new XMLAttribute(L"X", vector.x));
    child->addAttribute(new XMLAttribute(L"Y", vector.y));
    child->addAttribute(new XMLAttribute(L"Z", vector.z));
}

} // namespace Vel3D
