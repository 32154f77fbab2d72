/*
 * Draws the compose group once for each reflection object found in it, with that object's mirrored
 * view of the scene as a texture. render computes the object's texture projection, fills the
 * shared reflection map through the inner pass and then calls the base render. The effects take
 * projection and map in onEffectChanged, so both must be up to date before the base render starts.
 */
#include "engine/render/RenderPassReflection.h"

#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/landscape/WaterObjekt.h"
#include "engine/scene/SceneGraph.h"
#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3D.h"

namespace Vel3D {

RenderPassReflection::RenderPassReflection(const XMLNode &element, RenderManager *manager)
    : MirrorPass(element, manager, 1, L"COMPOSE")
{
    effectChanged.connect(this, &RenderPassReflection::onEffectChanged);
}

void RenderPassReflection::onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *oldEffect)
{
    // The signal carries the pass it came from; effects of another pass are left alone.
    if (&pass != this)
        return;
    if (newEffect) {
        if (platform::D3DXEffect *fx = newEffect->getD3DXEffect()) {
            fx->SetMatrix("g_TexProj", &m_textureProjection);
            fx->SetTexture("g_ReflectionMap", m_maps.texture(0));
        }
    } else if (oldEffect) {
        // With no effect to follow, the last one lets go of the map.
        if (platform::D3DXEffect *fx = oldEffect->getD3DXEffect())
            fx->SetTexture("g_ReflectionMap", nullptr);
    }
}

void RenderPassReflection::render(Camera &camera)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    if (m_renderRefCount == 0 || !device)
        return;
    device->beginEvent(0xffff0000u, L"RenderPassReflection::render");
    ObjektList list;
    if (m_sceneGraph)
        m_sceneGraph->getRenderList(camera, list, &m_groups, false);
    const D3DXVECTOR3 position = camera.getPosition();
    for (BaseObjekt *object : list) {
        auto *mirror = dynamic_cast<ReflektionObjekt *>(object);
        if (!mirror)
            continue;
        const D3DXPLANE plane = mirror->getSurfacePlane();
        // Stored in the member because onEffectChanged hands it to the effects during the base
        // render below; the next mirror overwrites it.
        m_textureProjection = textureProjectionOf(*mirror, camera);
        if (m_quality != 0 && m_targetsReady) {
            const bool inScene = device->inScene();
            // The single map serves the mirrors in turn, so each one's compose draw comes before
            // the next mirror fills it.
            drawMirroredScene(m_reflectionPass, camera, plane, m_maps, 0);
            if (inScene)
                device->beginScene();
        }
        m_listSettings = RenderListSettings(nullptr, &position, true, true, true);
        RenderPass::render(camera);
    }
    device->endEvent();
}

} // namespace Vel3D
