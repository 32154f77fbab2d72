/*
 * Draws water in rounds, one for each water object of the pass's groups: the maps are filled for
 * that object, then the group is drawn with them. render keeps the current object, camera and
 * texture projection in members, and onEffectChanged hands them to the effects as these become
 * current. The members must therefore be set before a pass renders, and the maps of one object
 * must be used before the next round overwrites them.
 */
#include "engine/render/RenderPassWater.h"

#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/landscape/WaterObjekt.h"
#include "engine/scene/RenderPassTechnique.h"
#include "engine/scene/SceneGraph.h"
#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3D.h"

namespace Vel3D {

RenderPassWater::RenderPassWater(const XMLNode &element, RenderManager *manager)
    : MirrorPass(element, manager, 3, L"WATER"), m_refractionPass(L"", T_DIFFUSE, 0, manager),
      m_depthPass(L"", T_DEPTH_WATER, 0, manager)
{
    m_refractionPass.setGroups({getName(), L"REFRACTION"});
    m_depthPass.setGroups({getName(), L"DEPTH"});
    addInnerPass(m_refractionPass);
    addInnerPass(m_depthPass);
    // One handler serves both signals and tells them apart by the pass argument; the reflection
    // and refraction passes are not connected to it here.
    m_depthPass.effectChanged.connect(this, &RenderPassWater::onEffectChanged);
    effectChanged.connect(this, &RenderPassWater::onEffectChanged);
    // Assigned after the base constructor has had the element, so this value wins.
    m_technique = T_DIFFUSE;
}

void RenderPassWater::onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *oldEffect)
{
    if (&pass == &m_depthPass && newEffect) {
        platform::D3DXEffect *fx = newEffect->getD3DXEffect();
        // The values belong to the round being drawn; outside a round there is no water object,
        // and the effect is left as it is.
        if (!fx || !m_currentWater || !m_currentCamera)
            return;
        fx->SetFloat("g_fWaterHeight", m_currentWater->getPosition().y);
        fx->SetFloat("g_MaxWaterRefracDepth", m_currentWater->getMaxRefractDepth());
        const D3DXVECTOR3 eye = m_currentCamera->getPosition();
        fx->SetValue("g_CameraPos", &eye, sizeof eye);
    } else if (&pass == this && newEffect) {
        if (platform::D3DXEffect *fx = newEffect->getD3DXEffect()) {
            fx->SetMatrix("g_TexProj", &m_textureProjection);
            fx->SetTexture("g_ReflectionMap", m_maps.texture(REFLECTION_MAP));
            fx->SetTexture("g_RefractionMap", m_maps.texture(REFRACTION_MAP));
            fx->SetTexture("g_DepthMap", m_maps.texture(DEPTH_MAP));
        }
    } else if (&pass == this && oldEffect) {
        // Reached only when no new effect follows: the maps are unbound so that the last effect
        // does not go on using them.
        if (platform::D3DXEffect *fx = oldEffect->getD3DXEffect()) {
            fx->SetTexture("g_ReflectionMap", nullptr);
            fx->SetTexture("g_RefractionMap", nullptr);
            fx->SetTexture("g_DepthMap", nullptr);
        }
    }
}

void RenderPassWater::render(Camera &camera)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    if (m_renderRefCount == 0 || !device)
        return;
    device->beginEvent(0xffff0000u, L"RenderPassWater::render");
    ObjektList list;
    if (m_sceneGraph)
        m_sceneGraph->getRenderList(camera, list, &m_groups, false);
    m_currentCamera = &camera;
    const D3DXVECTOR3 position = camera.getPosition();
    // Without maps (quality 0 or no targets) a round consists of the compose step alone.
    const bool maps = m_quality != 0 && m_targetsReady;
    for (BaseObjekt *object : list) {
        m_currentWater = dynamic_cast<WaterObjekt *>(object);
        if (!m_currentWater)
            continue;
        const D3DXPLANE surface = m_currentWater->getSurfacePlane();
        const D3DXPLANE below = m_currentWater->getInverseSurfacePlane();
        // Stored in a member because onEffectChanged passes it on during the compose step, so it
        // has to be set before that.
        m_textureProjection = textureProjectionOf(*m_currentWater, camera);
        const bool inScene = device->inScene();
        if (maps) {
            // Direct3D scenes do not nest, so the caller's scene is closed while the maps are
            // drawn. At quality 1 it reopens right after the reflection, at 2 and above after the
            // refraction, and in both cases only if it was open before.
            if (inScene)
                device->endScene();
            device->beginEvent(0xff00ff00u, L"RenderPassWater::Reflections");
            drawMirroredScene(m_reflectionPass, camera, surface, m_maps, REFLECTION_MAP);
            device->endEvent();
            if (m_quality == 1 && inScene)
                device->beginScene();
        }
        if (maps && m_quality >= 2) {
            device->beginEvent(0xff0000ffu, L"RenderPassWater::Depth");
            if (m_maps.begin(DEPTH_MAP)) {
                // The inverse plane cuts away what lies above the surface, so that it cannot cover
                // the ground under the water in the depth map.
                setClipPlaneInClipSpace(*device, below, camera);
                m_depthPass.setRenderListSettings(RenderListSettings(nullptr, &position, false, false, true));
                m_depthPass.render(camera);
                m_maps.end();
            }
            device->endEvent();
            device->beginEvent(0xff00ffffu, L"RenderPassWater::Refraction");
            if (m_maps.begin(REFRACTION_MAP)) {
                // The plane below the surface stays in force.
                setClipPlaneInClipSpace(*device, below, camera);
                m_refractionPass.setRenderListSettings(RenderListSettings(nullptr, &position, true, false, true));
                m_refractionPass.render(camera);
                m_maps.end();
            }
            if (inScene)
                device->beginScene();
            // Left enabled, the plane would also clip the compose step that follows.
            device->setRenderState(platform::D3DRS_CLIPPLANEENABLE, 0);
            device->endEvent();
        }
        device->beginEvent(0xffffffffu, L"RenderPassWater::Compose");
        m_listSettings = RenderListSettings(nullptr, &position, false, false, true);
        RenderPass::render(camera);
        device->endEvent();
    }
    m_currentWater = nullptr;
    device->endEvent();
}

} // namespace Vel3D
