// The shadow maps of parallel-split shadows for another renderer (RENDERPASS
// TYPE "SHADOW_MAP"): for each slice of the camera's depth range, from the
// farthest, the casters (the pass's name or "CAST") are drawn from a light
// camera fitted to the slice into the slice's target surface, which the
// user hands over (setSplitTargets, 32-bit float, setShadowMapSize on a
// side). Afterwards the user reads each slice's light view x projection
// (getSplitMatrices) and the slice boundaries (getSplitDistances).
//
// The light shines along setLightDirection ((0, -1, 0) at the start) and
// the map size starts at 0: the pass is not ready until its user sets a
// size. With fewer targets than SPLITS it draws as many slices as it has
// targets and keeps the smaller count; LAMBDA is held to [0, 1] at the first
// render. The PSSM element is read as for the shadow pass, with TOGGLE_CULL
// (swap the cull mode around the casters; 1).
#pragma once

#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderPassShadow.h"
#include "engine/render/TargetObjects.h"
#include "platform/gl/D3DStates.h"

#include <vector>

namespace Vel3D {

class RenderPassPSSMShadowMap : public RenderPass {
public:
    RenderPassPSSMShadowMap(const XMLNode &element, RenderManager *manager);
    ~RenderPassPSSMShadowMap() override;

    void setSceneGraph(SceneGraph *sceneGraph) override;
    void setTargetsActive(const bool &active) override;
    void render(Camera &camera) override;

    void createTargets();
    void setLightDirection(const D3DXVECTOR3 &direction) { m_lightDirection = direction; }
    void setShadowMapSize(const int &size);
    void setSplitTargets(const std::vector<platform::Direct3DSurface *> &targets) { m_splitTargets = targets; }
    void setSplitCount(const int &count) { m_split.splitCount = count; }
    void setLambda(const float &lambda) { m_split.lambda = lambda; }
    // Append to out.
    void getSplitMatrices(std::vector<D3DXMATRIX> &out) const;
    void getSplitDistances(std::vector<float> &out) const;

    bool isReady() const { return m_targetsReady; }
    const SplitSettings &getSplitSettings() const { return m_split; }
    RenderPass &getDepthPass() { return m_depthPass; }

private:
    void onDeviceLost();

    LookAtCamera m_lightCamera{L""};
    bool m_targetsReady = false;
    platform::D3DXRenderToSurface *m_renderToSurface = nullptr;
    std::vector<platform::Direct3DSurface *> m_splitTargets; // not owned
    std::vector<D3DXMATRIX> m_splitMatrices;
    platform::D3DVIEWPORT9 m_viewport;
    RenderPass m_depthPass;
    SplitSettings m_split;
    std::vector<float> m_splitDistances; // empty before the first render
    D3DXVECTOR3 m_lightDirection{0, -1, 0};
    std::int32_t m_shadowMapSize = 0;
};

} // namespace Vel3D
