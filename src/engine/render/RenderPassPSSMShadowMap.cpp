/*
 * Draws one caster depth map per slice of the camera's depth range into surfaces its user owns,
 * and keeps the slice matrices and boundaries for that user to read afterwards. The user sets a
 * map size and hands over the targets before render; createTargets builds the one
 * render-to-surface helper that the slices share. render cuts the range with
 * computeSplitDistances, fits the light camera to each slice and lets drawCasterMap run the inner
 * depth pass. The helper goes on device loss and is rebuilt on reset, and m_targetsReady tells
 * render whether it may draw.
 */
#include "engine/render/RenderPassPSSMShadowMap.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/ShadowCameraFit.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/scene/RenderPassTechnique.h"
#include "engine/scene/SceneGraph.h"
#include "platform/base/PixelFormat.h"
#include "platform/gl/Direct3DSurface.h"

#include <algorithm>

namespace Vel3D {

namespace {

constexpr platform::D3DCOLOR kPSSMEventColour = 0xffff0000u;
constexpr platform::D3DCOLOR kStepColour = 0xff00ff00u;

} // namespace

RenderPassPSSMShadowMap::RenderPassPSSMShadowMap(const XMLNode &element, RenderManager *manager)
    : RenderPass(element, manager), m_depthPass(L"", T_DEPTH, 0, manager)
{
    m_depthPass.setGroups({getName(), L"CAST"});
    m_device->deviceLost.connect(this, &RenderPassPSSMShadowMap::onDeviceLost);
    m_device->deviceReset.connect(this, &RenderPassPSSMShadowMap::createTargets);
    m_split.readChildrenOf(element);
    // Assigned after the base constructor has run, so it replaces a technique chosen there.
    m_technique = T_SHADOW;
}

RenderPassPSSMShadowMap::~RenderPassPSSMShadowMap() { releaseAndClear(m_renderToSurface); }

void RenderPassPSSMShadowMap::onDeviceLost()
{
    m_targetsReady = false;
    releaseAndClear(m_renderToSurface);
}

void RenderPassPSSMShadowMap::setSceneGraph(SceneGraph *sceneGraph)
{
    m_sceneGraph = sceneGraph;
    m_depthPass.setSceneGraph(sceneGraph);
}

void RenderPassPSSMShadowMap::setTargetsActive(const bool &active)
{
    if (active) {
        m_depthPass.addRenderRef();
        createTargets();
    } else {
        m_depthPass.releaseRenderRef();
        onDeviceLost();
    }
}

void RenderPassPSSMShadowMap::createTargets()
{
    // A helper that is ready is kept, which is why setShadowMapSize clears the flag before it
    // calls here.
    if ((m_targetsReady && m_renderToSurface) || m_renderRefCount == 0)
        return;
    releaseAndClear(m_renderToSurface);
    m_targetsReady = false;
    platform::Direct3DDevice *device = m_device->getDevice();
    const auto edge = static_cast<std::uint32_t>(std::max(m_shadowMapSize, 0));
    if (!device || !platform::D3DXCreateRenderToSurface(device, edge, edge, platform::format::R32F, true,
                                                        platform::D3DFMT_D24X8, &m_renderToSurface))
        return;
    // The device's viewport supplies the origin and depth range; only width and height are
    // replaced by the map's edge.
    device->getViewport(m_viewport);
    m_viewport.Width = m_viewport.Height = edge;
    m_targetsReady = true;
}

void RenderPassPSSMShadowMap::setShadowMapSize(const int &size)
{
    if (size == m_shadowMapSize)
        return;
    m_shadowMapSize = size;
    releaseAndClear(m_renderToSurface);
    m_targetsReady = false;
    createTargets();
}

void RenderPassPSSMShadowMap::getSplitMatrices(std::vector<D3DXMATRIX> &out) const
{
    out.insert(out.end(), m_splitMatrices.begin(), m_splitMatrices.end());
}

void RenderPassPSSMShadowMap::getSplitDistances(std::vector<float> &out) const
{
    out.insert(out.end(), m_splitDistances.begin(), m_splitDistances.end());
}

void RenderPassPSSMShadowMap::render(Camera &camera)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    if (!device)
        return;
    device->beginEvent(kPSSMEventColour, L"RenderPassPSSMShadowMap::render");
    if (m_renderRefCount == 0 || !m_sceneGraph || !m_targetsReady) {
        device->endEvent();
        return;
    }
    // The smaller count is stored, not just used: with SPLITS 4 and 3 targets it becomes 3, and
    // stays 3 if more targets come later, until setSplitCount is called.
    m_split.splitCount = std::min(m_split.splitCount, static_cast<std::int32_t>(m_splitTargets.size()));
    const int count = m_split.splitCount;
    m_splitMatrices.assign(static_cast<std::size_t>(std::max(count, 0)), D3DXMATRIX());
    device->beginEvent(kStepColour, L"m_scenegraph->getRenderList");
    ObjektList list;
    m_sceneGraph->getRenderList(camera, list, &m_groups, true);
    device->endEvent();
    if (list.empty() || count < 1) {
        device->endEvent();
        return;
    }
    m_listSettings = RenderListSettings(&list, nullptr, true, true, true);
    m_split.lambda = std::clamp(m_split.lambda, 0.0f, 1.0f);
    double nearPlane = 0.0, farPlane = 0.0;
    camera.getNearFar(nearPlane, farPlane);

    // The direction the light travels.
    const D3DXVECTOR3 eye = camera.getEyePosition();
    // Going against the travel direction leads back to the light: with (0, -1, 0) and a distance
    // of 10000 it stands 10000 above the eye.
    aimLightCamera(m_lightCamera, m_split, eye - m_lightDirection * m_split.lightDistance, eye);

    m_splitDistances.assign(static_cast<std::size_t>(count) + 1, 0.0f);
    computeSplitDistances(m_splitDistances.data(), count, m_split.lambda, static_cast<float>(nearPlane),
                          static_cast<float>(farPlane));

    device->beginEvent(kStepColour, L"RenderPassShadow::Splits");
    // drawCasterMap opens a scene of its own through the helper, and Direct3D scenes do not nest,
    // so the caller's is ended here and begun again after the last slice.
    const bool ownScene = device->inScene();
    if (ownScene)
        device->endScene();
    // Swapped once around the whole loop, so drawCasterMap is told not to swap; doing both would
    // cancel out.
    if (m_split.toggleCull)
        m_device->invertCullMode();
    for (int v = count - 1; v >= 0; --v) {
        const auto i = static_cast<std::size_t>(v);
        // The view camera is narrowed to the slice because fitShadowCamera fits the light to it;
        // the range saved above is put back after the loop.
        camera.setNearFar(m_splitDistances[i], m_splitDistances[i + 1] + 1.0f);
        m_lightCamera.setNearFar(m_split.zMinOffset + m_splitDistances[i], m_splitDistances[i + 1] + 1.0f);
        fitShadowCamera(m_lightCamera, camera);

        device->beginEvent(kStepColour, L"RenderPassShadow::Shadowmap");
        drawCasterMap(m_depthPass, m_lightCamera, *m_renderToSurface, m_splitTargets[i], m_viewport, false);
        device->endEvent();
        m_splitMatrices[i] = m_lightCamera.getViewProjection();
    }
    if (m_split.toggleCull)
        m_device->invertCullMode();
    device->endEvent();
    camera.setNearFar(nearPlane, farPlane);
    if (ownScene)
        device->beginScene();
    device->endEvent();
}

} // namespace Vel3D
