// The scene graph: hands the render passes their object lists. Created and
// owned by the engine; empty until scene objects are loaded.
#pragma once

namespace Vel3D {

class SceneGraph {
public:
    SceneGraph() = default;
    virtual ~SceneGraph() = default;
    SceneGraph(const SceneGraph &) = delete;
    SceneGraph &operator=(const SceneGraph &) = delete;
};

} // namespace Vel3D
