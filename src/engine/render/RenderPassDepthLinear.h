// A pass that draws its objects like a plain pass (RENDERPASS TYPE
// "DEPTH_LINEAR") and hands every effect it draws with the depth range
// "g_depth" (near, far; two floats), so that the objects' shaders can write
// their depth scaled into it. FROMCAMERA (1) takes the range from the
// camera at every render; FROMCAMERA 0 keeps MIN (0) and MAX (10). The
// pass's TECHNIQUE stays what the element says.
#pragma once

#include "engine/render/RenderPass.h"

namespace Vel3D {

// Sets an effect's "g_depth" to (near, far), as the depth passes hand it.
void setDepthRange(Effect &effect, const float &nearDepth, const float &farDepth);

class RenderPassDepthLinear : public RenderPass {
public:
    RenderPassDepthLinear(const XMLNode &element, RenderManager *manager);

    void render(Camera &camera) override;

    float getMinDepth() const { return m_minDepth; }
    float getMaxDepth() const { return m_maxDepth; }
    bool getFromCamera() const { return m_fromCamera; }

private:
    void onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *oldEffect);

    float m_minDepth = 0.0f;
    float m_maxDepth = 10.0f;
    bool m_fromCamera = true;
};

} // namespace Vel3D
