// Points and directions in property nodes: a child with the attributes X, Y
// and Z, as the attach points and camera files write them.
#pragma once

#include "platform/base/D3DXMath.h"

namespace Vel3D {

class XMLNode;

// Reads the attribute as a float when present; else the field keeps its value.
void readFloatAttribute(const XMLNode &node, const wchar_t *key, float &field);
// Reads X, Y and Z of the node into the vector; a missing node or attribute
// keeps what the vector held.
void readVectorNode(const XMLNode *node, D3DXVECTOR3 &vector);
// Appends a child of that name holding X, Y and Z.
void writeVectorNode(XMLNode &parent, const wchar_t *name, const D3DXVECTOR3 &vector);

} // namespace Vel3D
