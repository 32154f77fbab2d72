#include "engine/graphics/device/MeshRegistry.h"

namespace Vel3D {

NamedObject *MeshRegistry::findAnimatedMesh(const std::wstring &name) const
{
    for (NamedObject *mesh : m_animatedMeshes)
        if (mesh && mesh->getName() == name)
            return mesh;
    return nullptr;
}

void MeshRegistry::releaseAll()
{
    m_staticMeshes.clear();
    m_animatedMeshes.clear();
}

} // namespace Vel3D
