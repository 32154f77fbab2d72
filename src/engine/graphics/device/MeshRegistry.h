// The device's registry of meshes: a list of static and a list of animated
// mesh records (named, counted objects of the scene), each holding one
// reference per record, in the order they were added. The scene's static
// meshes are looked up by name with findNamedObject (NamedObject.h) on
// getStaticMeshes(), animated ones with findAnimatedMesh. Nothing adds
// records yet, so every lookup gives null.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <string>

namespace Vel3D {

class MeshRegistry {
public:
    MeshRegistry() = default;
    ~MeshRegistry() { releaseAll(); }
    MeshRegistry(const MeshRegistry &) = delete;
    MeshRegistry &operator=(const MeshRegistry &) = delete;

    // The first animated mesh of exactly that name, or null.
    NamedObject *findAnimatedMesh(const std::wstring &name) const;
    // Releases every record, static ones first, and empties both lists.
    void releaseAll();

    NamedObjectRefList<NamedObject> &getStaticMeshes() { return m_staticMeshes; }
    NamedObjectRefList<NamedObject> &getAnimatedMeshes() { return m_animatedMeshes; }

private:
    NamedObjectRefList<NamedObject> m_staticMeshes;
    NamedObjectRefList<NamedObject> m_animatedMeshes;
};

} // namespace Vel3D
