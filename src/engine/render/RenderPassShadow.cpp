/*
 * Draws the receivers slice by slice, each slice with a shadow map made for it just before.
 * SplitSettings and the split, aiming and caster functions here also serve
 * RenderPassPSSMShadowMap. In render the slices share one map and one matrix, so the order within
 * a slice is fixed: narrow the camera, fit the light, draw the casters, compute the matrix,
 * restore the camera, set the clip planes, draw the receivers. onEffectChanged passes map and
 * matrix to the effects during that last step. createTargets and setQuality call each other to
 * step the quality down until a map can be made or none is wanted.
 */
#include "engine/render/RenderPassShadow.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/cameras/ShadowCameraFit.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/render/VelQuality.h"
#include "engine/scene/RenderPassTechnique.h"
#include "engine/scene/SceneGraph.h"
#include "platform/base/PixelFormat.h"
#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3DSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vel3D {

// Blends the two distances at each boundary. With count 2, lambda 0.5, near 1 and far 100, the
// middle boundary has f = 0.5: logarithmic 1 * 100^0.5 = 10, uniform 1 + 0.5 * 99 = 50.5, so out
// is 1, 30.25, 100.
void computeSplitDistances(float *out, const int &count, float lambda, const float &nearPlane, const float &farPlane)
{
    const int n = std::max(count, 1);
    const float l = std::clamp(lambda, 0.0f, 1.0f);
    // The logarithmic split divides by near.
    const float nearest = nearPlane > 0.0f ? nearPlane : farPlane / 10000.0f;
    for (int i = 0; i < n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        out[i] = l * nearest * std::pow(farPlane / nearest, f) + (1.0f - l) * (nearest + f * (farPlane - nearest));
    }
    // The loop stops before out[n], so the far end is written here; the near end is set again to
    // be free of rounding.
    out[0] = nearest;
    out[n] = farPlane;
}

namespace {

// A finite number; anything else is reported and `out` keeps its value.
bool readNumber(const XMLNode &element, std::wstring_view key, float &out)
{
    std::wstring text;
    if (!readText(element, key, text))
        return false;
    double value = 0.0;
    // The limit lies just under the largest float, so the cast cannot overflow.
    if (readDouble(text, value).exact() && std::isfinite(value) && std::fabs(value) <= 3.0e38) {
        out = static_cast<float>(value);
        return true;
    }
    warnAt(element, std::wstring(key) + L": \"" + text + L"\" is no number; " + doubleToText(out) + L" is kept");
    return false;
}

} // namespace

void SplitSettings::read(const XMLNode &element)
{
    readBool(element, L"ENABLE", enabled);
    readNumber(element, L"LIGHTDIST", lightDistance);
    readNumber(element, L"ZMIN_OFFSET", zMinOffset);
    // Read into a copy, so that a number outside the allowed angles never reaches lightFov.
    float fov = lightFov;
    if (readNumber(element, L"LIGHT_FOV", fov)) {
        if (fov > 0.0f && fov < 180.0f)
            lightFov = fov;
        else
            warnAt(element, L"LIGHT_FOV: " + doubleToText(fov) + L" is no angle above 0 and below 180 degrees; " +
                                doubleToText(lightFov) + L" is kept");
    }
    std::wstring text;
    if (readText(element, L"SPLITS", text)) {
        std::int32_t splits = 0;
        if (readInt(text, splits).exact() && splits >= 1) {
            splitCount = splits;
        } else {
            warnAt(element, L"SPLITS: \"" + text + L"\" is not a whole number of 1 or more; 1 is used");
            // Unlike the other keys, a bad SPLITS does not keep the earlier value but falls to a
            // single slice.
            splitCount = 1;
        }
    }
    readNumber(element, L"LAMBDA", lambda);
    readBool(element, L"TOGGLE_CULL", toggleCull);
}

void SplitSettings::readChildrenOf(const XMLNode &passElement)
{
    // With several PSSM children they are read in order into the same settings, so a later one
    // overrides the keys it has.
    for (const XMLNode *child : passElement.getChildren())
        if (child && child->getName() == L"PSSM")
            read(*child);
}

void aimLightCamera(LookAtCamera &light, const SplitSettings &settings, const D3DXVECTOR3 &eye,
                    const D3DXVECTOR3 &lookAt)
{
    light.setAspect(1.0f);
    light.setFieldOfView(settings.lightFov);
    light.setLookAt(lookAt);
    light.setEyePosition(eye);
    light.setUp(D3DXVECTOR3(0, 1, 0));
}

void drawCasterMap(RenderPass &casters, LookAtCamera &light, platform::D3DXRenderToSurface &renderToSurface,
                   platform::Direct3DSurface *map, const platform::D3DVIEWPORT9 &viewport, bool swapCull)
{
    D3DInterface &d3d = D3DInterface::getInstance();
    // When the scene cannot be opened nothing is drawn or cleared, the cull mode is untouched and
    // the caller is not told.
    if (!renderToSurface.BeginScene(map, &viewport))
        return;
    d3d.getDevice()->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xffffffffu, 1.0f, 0);
    if (swapCull)
        d3d.invertCullMode();
    const D3DXVECTOR3 lightPosition = light.getPosition();
    casters.setRenderListSettings(RenderListSettings(nullptr, &lightPosition, false, false, true));
    casters.render(light);
    // The second swap undoes the first; the two must stay paired, or later drawing would run with
    // the wrong cull mode.
    if (swapCull)
        d3d.invertCullMode();
    renderToSurface.EndScene(platform::D3DX_FILTER_NONE);
}

namespace {

// The slices are drawn one at a time with these colours of the events.
constexpr platform::D3DCOLOR kShadowEventColour = 0xff404040u;
constexpr platform::D3DCOLOR kListColour = 0xff400000u;
constexpr platform::D3DCOLOR kSplitsColour = 0xff000040u;
constexpr platform::D3DCOLOR kMapColour = 0xff004040u;

} // namespace

RenderPassShadow::RenderPassShadow(const XMLNode &element, RenderManager *manager)
    : RenderPass(element, manager), m_depthPass(L"", T_DEPTH, 0, manager)
{
    // Casters and receivers are separate groups: an object in both \"CAST\" and \"RECEIVE\" is
    // drawn into the map and also shaded with it.
    m_depthPass.setGroups({getName(), L"CAST"});
    m_device->deviceLost.connect(this, &RenderPassShadow::releaseTargets);
    m_device->deviceReset.connect(this, &RenderPassShadow::createTargets);
    effectChanged.connect(this, &RenderPassShadow::onEffectChanged);
    m_groups = {getName(), L"RECEIVE"};
    std::wstring word;
    if (readText(element, L"SHADOW_QUALITY", word)) {
        bool known = false;
        m_quality = qualityFromConfigWord(word, known);
        if (!known)
            warnAt(element, L"SHADOW_QUALITY: \"" + word + L"\" is none of HIGH, MEDIUM, LOW, NONE; read as LOW");
    }
    float value = 0.0f;
    // The camera's own zoom and distance stand unless the key holds a usable number.
    if (readNumber(element, L"SHADOWCAMERA_ZOOM", value))
        m_directionalCamera.setZoom(value);
    if (readNumber(element, L"SHADOWCAMERA_DIST", value))
        m_directionalCamera.setDistance(value);
    m_split.readChildrenOf(element);
    // Assigned after the base constructor has run, so it replaces a technique chosen there; render
    // switches it for a while when there is no map.
    m_technique = T_SHADOW;
}

RenderPassShadow::~RenderPassShadow() { releaseTargets(); }

std::uint32_t RenderPassShadow::mapEdgeForQuality(const int &quality)
{
    switch (quality) {
    case VQ_OFF: return 0;
    case VQ_MEDIUM: return 2048;
    case VQ_HIGH: return 4096;
    default: return 1024;
    }
}

void RenderPassShadow::setSceneGraph(SceneGraph *sceneGraph)
{
    m_sceneGraph = sceneGraph;
    m_depthPass.setSceneGraph(sceneGraph);
    // Does nothing when the targets are ready or the pass has no users.
    createTargets();
}

void RenderPassShadow::setTargetsActive(const bool &active)
{
    if (active) {
        m_depthPass.addRenderRef();
        createTargets();
    } else {
        m_depthPass.releaseRenderRef();
        releaseTargets();
    }
}

void RenderPassShadow::setQuality(const int &quality)
{
    if (quality == m_quality)
        return;
    m_quality = quality;
    // The release also clears the ready flag; without that createTargets would return at once and
    // keep the map of the old quality.
    releaseTargets();
    createTargets();
}

void RenderPassShadow::createTargets()
{
    if (m_targetsReady || m_renderRefCount == 0)
        return;
    // No quality counts as ready without a map, which also ends the stepping down: from 3 a run of
    // failures goes to 2, 1 and then here.
    if (m_quality <= 0) {
        m_targetsReady = true;
        return;
    }
    platform::Direct3DDevice *device = m_device->getDevice();
    const std::uint32_t edge = mapEdgeForQuality(m_quality);
    // The chain stops at the first failure, so the surface is asked for only from a texture that
    // was made.
    const bool made =
        device &&
        platform::D3DXCreateTexture(device, edge, edge, 0,
                                    platform::D3DUSAGE_RENDERTARGET | platform::D3DUSAGE_AUTOGENMIPMAP,
                                    platform::format::R32F, platform::D3DPOOL_DEFAULT, &m_shadowTexture) &&
        m_shadowTexture->GetSurfaceLevel(0, &m_shadowSurface) &&
        platform::D3DXCreateRenderToSurface(device, edge, edge, platform::format::R32F, true, platform::D3DFMT_D24X8,
                                            &m_renderToSurface);
    if (!made) {
        // One step down (which releases what was made and tries again).
        releaseTargets();
        // The lower quality is stored, so a later device reset starts from it and does not try the
        // higher one again.
        setQuality(m_quality - 1);
        return;
    }
    device->getViewport(m_viewport);
    // The rest of the device's viewport, such as its depth range, is kept.
    m_viewport.Width = m_viewport.Height = edge;
    m_targetsReady = true;
}

void RenderPassShadow::releaseTargets()
{
    m_targetsReady = false;
    releaseAndClear(m_shadowTexture);
    releaseAndClear(m_shadowSurface);
    releaseAndClear(m_renderToSurface);
}

void RenderPassShadow::onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *)
{
    if (&pass != this || !newEffect)
        return;
    // The matrix is read as it stands at this moment, so render must have computed it for the
    // current slice before the receivers draw.
    if (platform::D3DXEffect *fx = newEffect->getD3DXEffect()) {
        fx->SetMatrix("g_ViewToLightProj", &m_viewToLightProjection);
        fx->SetTexture("g_ShadowTexture", m_shadowTexture);
    }
}

void RenderPassShadow::render(Camera &camera)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    if (!device)
        return;
    device->beginEvent(kShadowEventColour, L"RenderPassShadow::render");
    if (m_renderRefCount == 0 || !m_sceneGraph) {
        device->endEvent();
        return;
    }
    if (!m_targetsReady || m_quality == 0) {
        // Without a map the receivers draw plainly.
        m_technique = T_DIFFUSE;
        m_listSettings = RenderListSettings(nullptr, nullptr, true, true, true);
        RenderPass::render(camera);
        // Put back for the next render, which may have a map.
        m_technique = T_SHADOW;
        device->endEvent();
        return;
    }
    device->beginEvent(kListColour, L"m_scenegraph->getRenderList");
    ObjektList receivers;
    m_sceneGraph->getRenderList(camera, receivers, &m_groups, true);
    device->endEvent();
    // With no receiver in view there is nothing to shade, so no caster map is drawn either.
    if (receivers.empty()) {
        device->endEvent();
        return;
    }
    m_listSettings = RenderListSettings(&receivers, nullptr, true, true, true);
    double nearPlane = 0.0, farPlane = 0.0;
    camera.getNearFar(nearPlane, farPlane);

    // The sun's direction points towards the sun.
    const D3DXVECTOR3 eye = camera.getEyePosition();
    aimLightCamera(m_lightCamera, m_split,
                   eye + m_sceneGraph->getSunLightSystem().getLightDirection() * m_split.lightDistance, eye);

    // The same lower bound as in computeSplitDistances, which writes count + 1 values into the
    // vector.
    const int count = std::max(m_split.splitCount, 1);
    std::vector<float> splits(static_cast<std::size_t>(count) + 1);
    computeSplitDistances(splits.data(), count, m_split.lambda, static_cast<float>(nearPlane),
                          static_cast<float>(farPlane));

    device->beginEvent(kSplitsColour, L"RenderPassShadow::Splits");
    // The one map is overwritten by each slice, so casters and receivers alternate; drawing all
    // the maps first would leave only the last.
    for (int v = count - 1; v >= 0; --v) {
        const float n = splits[static_cast<std::size_t>(v)];
        // The far end reaches 1 past the boundary, so neighbours overlap: boundaries 1, 30.25, 100
        // give slices 30.25 to 101 and 1 to 31.25.
        const float f = splits[static_cast<std::size_t>(v) + 1] + 1.0f;
        // The map needs a scene of its own, while the receivers draw in the caller's, so the
        // caller's scene is ended and begun again within each slice.
        const bool ownScene = device->inScene();
        if (ownScene)
            device->endScene();
        // Narrowed so that the light fit and the two frustum planes read below belong to this
        // slice alone.
        camera.setNearFar(n, f);
        m_lightCamera.setNearFar(m_split.zMinOffset + n, f);
        fitShadowCamera(m_lightCamera, camera);

        device->beginEvent(kMapColour, L"RenderPassShadow::Shadowmap");
        drawCasterMap(m_depthPass, m_lightCamera, *m_renderToSurface, m_shadowSurface, m_viewport, true);
        device->endEvent();
        if (ownScene)
            device->beginScene();

        // View space to the light's clip space of this slice.
        D3DXMatrixMultiply(&m_viewToLightProjection, &camera.getViewInverse(), &m_lightCamera.getViewProjection());

        // The slice's near and far planes, in clip space of the whole view.
        const D3DXPLANE nearSlice = camera.getFrustumPlane(Camera::PLANE_NEAR);
        const D3DXPLANE farSlice = camera.getFrustumPlane(Camera::PLANE_FAR);
        // The whole range comes back only after the slice planes were read, and before the clip
        // matrix and the receivers use the camera.
        camera.setNearFar(nearPlane, farPlane);
        D3DXMATRIX toClip;
        // A plane moves by the inverse transpose of the matrix that moves points, so world planes
        // go to clip space through the transposed inverse view projection. Clip space is where
        // Direct3D 9 expects user clip planes when vertex shaders draw.
        D3DXMatrixTranspose(&toClip, &camera.getInverseViewProjection());
        const D3DXPLANE planes[2] = {nearSlice, farSlice};
        for (platform::DWORD i = 0; i < 2; ++i) {
            const D3DXVECTOR4 world(planes[i].a, planes[i].b, planes[i].c, planes[i].d);
            D3DXVECTOR4 clip;
            D3DXVec4Transform(&clip, &world, &toClip);
            device->setClipPlane(i, D3DXPLANE(clip.x, clip.y, clip.z, clip.w));
        }
        device->setRenderState(platform::D3DRS_CLIPPING, 1);
        // A bit mask: 3 is 1 + 2, the planes 0 and 1 set above.
        device->setRenderState(platform::D3DRS_CLIPPLANEENABLE, 3);

        device->beginEvent(kSplitsColour, L"RenderPassShadow::Compose");
        RenderPass::render(camera);
        device->endEvent();

        // Switched off before the next slice, whose casters would otherwise be cut by this slice's
        // planes.
        device->setRenderState(platform::D3DRS_CLIPPLANEENABLE, 0);
        device->setRenderState(platform::D3DRS_CLIPPING, 0);
    }
    device->endEvent();
    camera.setNearFar(nearPlane, farPlane);
    device->endEvent();
}

} // namespace Vel3D
