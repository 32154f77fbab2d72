// A pass that draws its objects into a texture of its own (RENDERPASS
// TYPE "TO_TEXTURE"): A8R8G8B8 with its mip chain, on sides rounded up to
// powers of two, drawn in a viewport of SIZE_TEXTURE ("W [H]", 512 x 512)
// at its top-left, cleared to white before each drawing.
//
// The targets exist while the pass has users and a scene graph, go on
// device loss and come back on reset. Targets that cannot be made leave
// the pass not ready: it draws nothing (there is no smaller fallback). A
// SIZE_TEXTURE that is not one or two whole numbers from 1 to the largest
// texture side is reported and 512 x 512 is kept.
#pragma once

#include "engine/render/RenderPass.h"
#include "engine/render/TargetObjects.h"
#include "platform/gl/D3DStates.h"

namespace Vel3D {

class RenderPassToTexture : public RenderPass {
public:
    RenderPassToTexture(const XMLNode &element, RenderManager *manager);
    ~RenderPassToTexture() override;

    void setSceneGraph(SceneGraph *sceneGraph) override;
    void setTargetsActive(const bool &active) override;
    void render(Camera &camera) override;

    void createTargets();
    void releaseTargets();

    bool isReady() const { return m_targetsReady; }
    // The texture drawn into (null without targets).
    platform::Direct3DTexture *getTexture() const { return m_texture; }
    platform::Direct3DSurface *getSurface() const { return m_surface; }
    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    const platform::D3DVIEWPORT9 &getViewport() const { return m_viewport; }

private:
    bool m_targetsReady = false;
    platform::D3DXRenderToSurface *m_renderToSurface = nullptr;
    platform::Direct3DTexture *m_texture = nullptr;
    platform::Direct3DSurface *m_surface = nullptr;
    platform::D3DVIEWPORT9 m_viewport;
    std::int32_t m_width = 512;
    std::int32_t m_height = 512;
};

} // namespace Vel3D
