// Shadows by parallel-split shadow maps (RENDERPASS TYPE "SHADOW"): the
// view camera's depth range is cut into SPLITS slices; for each slice, from
// the farthest, the casters (objects in the pass's name or "CAST") are drawn
// into one 32-bit float map from a light camera fitted to the slice, and
// then the receivers (the pass's name or "RECEIVE") with T_SHADOW, clipped
// to the slice by two user clip planes. Each effect the receivers draw with
// gets "g_ViewToLightProj" (view space to the light's clip space of the
// slice) and "g_ShadowTexture".
//
// SHADOW_QUALITY ("HIGH" 3, "MEDIUM" 2, "NONE" 0, other text 1; 0 without
// the key) gives the map's edge: 1024, 2048, 4096 (1024 for any other
// value). A map that cannot be made steps the quality down; at 0 there is
// no map and the receivers draw plainly with T_DIFFUSE. The targets exist
// while the pass has users, go on device loss and come back on reset.
//
// The PSSM child element: ENABLE (kept), LIGHTDIST (10000), ZMIN_OFFSET
// (1000), LIGHT_FOV (45 degrees, above 0 and below 180), SPLITS (2, at
// least 1), LAMBDA (0.5: logarithmic 1 to uniform 0). What is not
// understood is reported with the file and line and the default kept.
#pragma once

#include "engine/graphics/cameras/DirectionalCamera.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/render/RenderPass.h"
#include "engine/render/TargetObjects.h"
#include "platform/gl/D3DStates.h"

namespace Vel3D {

// The boundaries of count slices between near and far, out[0 .. count]: a
// blend of logarithmic (lambda 1) and uniform (lambda 0) distances, lambda
// held to [0, 1]. A near of 0 or less is taken as far / 10000 and a count
// below 1 as 1, so out must hold max(count, 1) + 1 values.
void computeSplitDistances(float *out, const int &count, float lambda, const float &nearPlane,
                           const float &farPlane);

// The PSSM element of the shadow passes.
struct SplitSettings {
    bool enabled = true;
    float lightDistance = 10000.0f;
    float zMinOffset = 1000.0f;
    float lightFov = 45.0f;
    std::int32_t splitCount = 2;
    float lambda = 0.5f;
    bool toggleCull = true;

    void read(const XMLNode &element);
    // Reads the PSSM children of a pass's element.
    void readChildrenOf(const XMLNode &passElement);
};

// What both shadow passes do per slice: the light camera (aspect 1, the
// settings' angle, looking at `lookAt` from `eye`, up y) ...
void aimLightCamera(LookAtCamera &light, const SplitSettings &settings, const D3DXVECTOR3 &eye,
                    const D3DXVECTOR3 &lookAt);
// ... and the casters drawn from it into a cleared map (white: farther than
// anything), the cull mode swapped around them when asked.
void drawCasterMap(RenderPass &casters, LookAtCamera &light, platform::D3DXRenderToSurface &renderToSurface,
                   platform::Direct3DSurface *map, const platform::D3DVIEWPORT9 &viewport, bool swapCull);

class RenderPassShadow : public RenderPass {
public:
    RenderPassShadow(const XMLNode &element, RenderManager *manager);
    ~RenderPassShadow() override;

    void setSceneGraph(SceneGraph *sceneGraph) override;
    void setTargetsActive(const bool &active) override;
    void render(Camera &camera) override;

    void createTargets();
    void releaseTargets();
    void setQuality(const int &quality);

    // The map's edge for a quality (0: none).
    static std::uint32_t mapEdgeForQuality(const int &quality);
    bool isReady() const { return m_targetsReady; }
    platform::Direct3DTexture *getShadowTexture() const { return m_shadowTexture; }
    platform::Direct3DSurface *getShadowSurface() const { return m_shadowSurface; }
    const SplitSettings &getSplitSettings() const { return m_split; }
    RenderPass &getDepthPass() { return m_depthPass; }
    DirectionalCamera &getDirectionalCamera() { return m_directionalCamera; }

private:
    void onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *oldEffect);

    DirectionalCamera m_directionalCamera{L""};
    LookAtCamera m_lightCamera{L""};
    bool m_targetsReady = false;
    platform::D3DXRenderToSurface *m_renderToSurface = nullptr;
    platform::Direct3DTexture *m_shadowTexture = nullptr;
    platform::Direct3DSurface *m_shadowSurface = nullptr;
    platform::D3DVIEWPORT9 m_viewport;
    D3DXMATRIX m_viewToLightProjection;
    RenderPass m_depthPass;
    SplitSettings m_split;
};

} // namespace Vel3D
