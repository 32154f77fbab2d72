// The depth-buffer pass of the render manager (named "ZBUFFER"): it draws
// the linear depth of everything the camera sees into a 16-bit target,
// copies that to system memory on request and turns a screen point into a
// world point. The cameras' automatic focus samples it.
//
// Life: the render manager makes it on the first getZBufferPass and keeps
// it until it goes. Its targets exist from the first scene graph on,
// whatever its users, on a square edge by its quality (high at the start,
// the larger screen side); a target that cannot be made steps the quality
// down until one can, and at off there is none: nothing is drawn or copied
// and every pick answers false. The targets go on device loss and come back
// on reset; the system-memory copy survives a reset.
//
// Drawing: every object the camera sees, with T_DEPTH_LINEAR; each effect
// gets "g_depth" (near, far) of the camera, and writes the eye distance
// mapped into that range (0 at near, 1 at far). A drawing is skipped while
// the camera's projection and inverse view are bit for bit those of the
// last drawing and less than EVERY_TICK (250) milliseconds have passed;
// forceRender (a pick with refresh above 0) draws anyway. The tick of the
// last drawing is the one isDue keeps: drawn from the frame, the pass
// redraws only for a changed camera.
#pragma once

#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/render/RenderPass.h"
#include "engine/render/TargetObjects.h"
#include "platform/base/D3DTypes.h"
#include "signals/sigslot.h"

namespace Vel3D {

class RenderPassZBuffer : public RenderPass, public CameraDepthPass {
public:
    explicit RenderPassZBuffer(RenderManager *manager);
    ~RenderPassZBuffer() override;

    // Emitted with the copy after each copy.
    sigslot::signal1<Texture2D &> depthTextureReady;

    void setSceneGraph(SceneGraph *sceneGraph) override;
    void render(Camera &camera) override;

    void createTargets();
    void releaseTargets();
    void setQuality(const int &quality);

    // The system-memory copy, copied first when the target was drawn since
    // the last copy.
    Texture2D &getDepthTexture();
    // refresh < 0 reads what was drawn last; 0 draws first unless the
    // camera is unchanged and the refresh time has not passed; above 0 draws
    // first in any case. Then the depth at uv (fractions from the top-left,
    // each in [0, 1)) gives the point on the camera's view ray through it at
    // near + depth x (far - near). False (out unchanged) when nothing can be
    // read.
    bool pickPoint(D3DXVECTOR3 &out, Camera &camera, const D3DXVECTOR2 &uv, const int &refresh);
    bool getWorldPosition(D3DXVECTOR3 &out, Camera &camera, const D3DXVECTOR2 &screen, const int &render) override
    {
        return pickPoint(out, camera, screen, render);
    }

    bool hasTargets() const { return m_depthTexture != nullptr; }
    // The edge of the square targets (0 without).
    std::uint32_t getEdge() const { return m_viewport.Width; }
    platform::Direct3DSurface *getDepthSurface() const { return m_depthSurface; }
    platform::Direct3DTexture *getD3DDepthTexture() const { return m_depthTexture; }
    bool getForceRender() const { return m_forceRender; }
    void setForceRender(const bool &force) { m_forceRender = force; }
    // Drawings of the target so far (for tests and tools).
    std::uint32_t getDrawCount() const { return m_drawCount; }

private:
    void onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *oldEffect);

    float m_depthNear = 0.0f;
    float m_depthFar = 0.0f;
    platform::D3DXRenderToSurface *m_renderToSurface = nullptr;
    platform::Direct3DTexture *m_depthTexture = nullptr;
    platform::Direct3DSurface *m_depthSurface = nullptr;
    Texture2D m_depthCopy;
    bool m_targetsReady = false;
    platform::D3DVIEWPORT9 m_viewport{0, 0, 0, 0, 0.0f, 1.0f};
    bool m_copyPending = true;
    bool m_forceRender = false;
    D3DXMATRIX m_lastProjection;
    D3DXMATRIX m_lastViewInverse;
    std::uint32_t m_drawCount = 0;
};

} // namespace Vel3D
