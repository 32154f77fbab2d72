// The render manager of the 3D render pipeline: its render passes render a
// frame of the 3D view, its post-effect renderer runs the active post
// effects over a picture. The engine creates one (with -1, -1), owns it and
// hands it the scene graph after the device steps of init; until the render
// passes are configured it renders nothing.
//
// The render size is the constructor's width and height, -1 standing for
// the screen's width or height; while either is -1 a resize of the back
// buffer emits renderTargetSizeChanged, which the post-effect renderer
// follows. The pass list holds one object reference per pass; post effects
// are activated into the post-effect renderer's active list (sorted stably
// by priority) and deactivated out of it; the manager does not own them.
//
// The depth-buffer pass is created on the first getZBufferPass and kept (the
// manager owns it); the engine hands it to the cameras' automatic focus.
#pragma once

#include "signals/sigslot.h"

#include <memory>
#include <string>
#include <vector>

namespace Vel3D {

class PostEffect;
class PostEffectRenderer;
class RenderPass;
class RenderPassZBuffer;
class SceneGraph;
class XMLNode;

class RenderManager : public sigslot::has_slots<> {
public:
    RenderManager(const int &width, const int &height);
    ~RenderManager() override;
    RenderManager(const RenderManager &) = delete;
    RenderManager &operator=(const RenderManager &) = delete;

    // Emitted when the render size follows the screen and the back buffer
    // was resized.
    sigslot::signal1<RenderManager &> renderTargetSizeChanged;

    // Hands the scene graph (not owned) to every render pass.
    void setSceneGraph(SceneGraph *sceneGraph) { m_sceneGraph = sceneGraph; }
    SceneGraph *getSceneGraph() const { return m_sceneGraph; }

    // The pass named "ZBUFFER".
    RenderPassZBuffer *getZBufferPass();

    // The render size, -1 replaced by the screen's width or height.
    void getRenderTargetSize(int &width, int &height) const;
    // The first listed pass of exactly that name, or null.
    RenderPass *findRenderPass(const std::wstring &name) const;
    // Lists a pass with a reference of its own (null is ignored).
    void addRenderPass(RenderPass *pass);
    const std::vector<RenderPass *> &getRenderPasses() const { return m_renderPasses; }

    // Null, or an effect already active, does nothing; otherwise the effect
    // is initialised, registers its targets (new ones are made) and joins
    // the active list, which is sorted stably by priority; every active
    // effect gets the skip level.
    void activatePostEffect(PostEffect *effect);
    // Unregisters the effect's targets and takes it out of the active list.
    void deactivatePostEffect(PostEffect *effect);
    PostEffectRenderer &getPostEffectRenderer() { return *m_postEffectRenderer; }

    // Reads the render passes of "data\GUI\renderpass.rp". No pass kind is
    // read from data yet: a node with content is reported once as a data
    // warning, an empty one reads nothing.
    void load(const XMLNode &node);

private:
    void onBackBufferResized(const unsigned &width, const unsigned &height);
    void sortActiveEffects();

    int m_width;
    int m_height;
    std::vector<RenderPass *> m_renderPasses; // one object reference each
    SceneGraph *m_sceneGraph = nullptr;
    std::unique_ptr<RenderPassZBuffer> m_zBufferPass;
    std::uint32_t m_skipLevel = 0;
    std::unique_ptr<PostEffectRenderer> m_postEffectRenderer;
};

} // namespace Vel3D
