// The render manager of the 3D render pipeline: its render passes render a
// frame of the 3D view. The engine creates one (with -1, -1), owns it and
// hands it the scene graph after the device steps of init; until the render
// passes are configured it renders nothing.
//
// The depth-buffer pass is created on the first getZBufferPass and kept (the
// manager owns it); the engine hands it to the cameras' automatic focus.
#pragma once

#include <memory>

namespace Vel3D {

class RenderPassZBuffer;
class SceneGraph;
class XMLNode;

class RenderManager {
public:
    RenderManager(const int &width, const int &height);
    virtual ~RenderManager();
    RenderManager(const RenderManager &) = delete;
    RenderManager &operator=(const RenderManager &) = delete;

    // Hands the scene graph (not owned) to every render pass.
    void setSceneGraph(SceneGraph *sceneGraph) { m_sceneGraph = sceneGraph; }
    SceneGraph *getSceneGraph() const { return m_sceneGraph; }

    // The pass named "ZBUFFER".
    RenderPassZBuffer *getZBufferPass();

    // Reads the render passes of "data\GUI\renderpass.rp". No pass kind is
    // read from data yet: a node with content is reported once as a data
    // warning, an empty one reads nothing.
    void load(const XMLNode &node);

private:
    int m_width;
    int m_height;
    SceneGraph *m_sceneGraph = nullptr;
    std::unique_ptr<RenderPassZBuffer> m_zBufferPass;
};

} // namespace Vel3D
