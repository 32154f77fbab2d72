/*
 * Finds animated meshes by name and drops the references held by both lists.
 */
#include "engine/graphics/device/MeshRegistry.h"

namespace Vel3D {

NamedObject *MeshRegistry::findAnimatedMesh(const std::wstring &name) const
{
    return findNamedObject(m_animatedMeshes, name);
}

void MeshRegistry::releaseAll()
{
    m_staticMeshes.clear();
    m_animatedMeshes.clear();
}

} // namespace Vel3D
