/*
 * Draws a pass whose shaders receive a near and a far depth, either fixed by the element or taken
 * from the camera at each render. The values travel through m_minDepth and m_maxDepth to
 * onEffectChanged, which the base class triggers for each new effect while it draws.
 */
#include "engine/render/RenderPassDepthLinear.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3D.h"

namespace Vel3D {

RenderPassDepthLinear::RenderPassDepthLinear(const XMLNode &element, RenderManager *manager)
    : RenderPass(element, manager)
{
    effectChanged.connect(this, &RenderPassDepthLinear::onEffectChanged);
    readBool(element, L"FROMCAMERA", m_fromCamera);
    readFloat(element, L"MIN", m_minDepth);
    readFloat(element, L"MAX", m_maxDepth);
}

void setDepthRange(Effect &effect, const float &nearDepth, const float &farDepth)
{
    if (platform::D3DXEffect *fx = effect.getD3DXEffect()) {
        // Both floats go up as one block of 8 bytes, near first, so g_depth must hold two floats
        // in that order.
        const float range[2] = {nearDepth, farDepth};
        fx->SetValue("g_depth", range, sizeof range);
    }
}

void RenderPassDepthLinear::onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *)
{
    // The signal also fires with a null effect when drawing ends, and there is nothing to set
    // then.
    if (&pass == this && newEffect)
        setDepthRange(*newEffect, m_minDepth, m_maxDepth);
}

void RenderPassDepthLinear::render(Camera &camera)
{
    // Must happen before the base render, whose signals read these members. It overwrites MIN and
    // MAX from the element.
    if (m_fromCamera) {
        double nearPlane = 0.0, farPlane = 0.0;
        camera.getNearFar(nearPlane, farPlane);
        m_minDepth = static_cast<float>(nearPlane);
        m_maxDepth = static_cast<float>(farPlane);
    }
    platform::Direct3DDevice *device = m_device ? m_device->getDevice() : nullptr;
    if (device)
        device->beginEvent(0xffff0000u, L"RenderPassDepthLinear::render");
    RenderPass::render(camera);
    if (device)
        device->endEvent();
}

} // namespace Vel3D
