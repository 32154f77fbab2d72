/*
 * Draws the depth of what a camera sees into a square target and reads it back to turn screen
 * points into world points. render fills the target and remembers the matrices it used,
 * getDepthTexture copies the target to system memory when a copy is pending, and pickPoint uses
 * both and goes back to world space with the remembered matrices. createTargets makes the device
 * objects and the copy, while releaseTargets drops only the device objects.
 */
#include "engine/render/RenderPassZBuffer.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/render/TargetObjects.h"
#include "engine/render/RenderPassDepthLinear.h"
#include "engine/render/VelQuality.h"
#include "engine/scene/RenderPassTechnique.h"
#include "engine/scene/SceneGraph.h"
#include "platform/base/PixelFormat.h"
#include "platform/base/TickSource.h"
#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3DSurface.h"

#include <cstring>

namespace Vel3D {

namespace {

// Compares bytes, not values: 0.0 and -0.0 count as different, which costs no more than an extra
// drawing.
bool sameBits(const D3DXMATRIX &a, const D3DXMATRIX &b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

} // namespace

RenderPassZBuffer::RenderPassZBuffer(RenderManager *manager) : RenderPass(L"ZBUFFER", T_DEPTH_LINEAR, VQ_HIGH, manager)
{
    // A zero matrix equals no usable projection, so the first render is not skipped as unchanged.
    std::memset(m_lastProjection.m, 0, sizeof m_lastProjection.m);
    std::memset(m_lastViewInverse.m, 0, sizeof m_lastViewInverse.m);
    m_device->deviceLost.connect(this, &RenderPassZBuffer::releaseTargets);
    m_device->deviceReset.connect(this, &RenderPassZBuffer::createTargets);
    effectChanged.connect(this, &RenderPassZBuffer::onEffectChanged);
    // render skips an unchanged camera only while this is not 0.
    m_everyFrame = 1;
    m_everyTick = 250;
}

RenderPassZBuffer::~RenderPassZBuffer()
{
    releaseAndClear(m_depthSurface);
    releaseAndClear(m_depthTexture);
    releaseAndClear(m_renderToSurface);
    m_depthCopy.release(true);
    depthTextureReady.disconnect_all();
}

void RenderPassZBuffer::setSceneGraph(SceneGraph *sceneGraph)
{
    m_sceneGraph = sceneGraph;
    createTargets();
}

// The comparison is with the level in force, which createTargets may have lowered: if 3 was asked
// for and 2 was reached, asking for 3 again makes another attempt. The release has to come first,
// because createTargets returns at once while the targets count as ready.
void RenderPassZBuffer::setQuality(const int &quality)
{
    if (quality == m_quality)
        return;
    m_quality = quality;
    releaseTargets();
    createTargets();
}

void RenderPassZBuffer::createTargets()
{
    if (m_targetsReady)
        return;
    // Off counts as ready although no object exists; render then stops at its test for
    // m_renderToSurface. This is also where the stepping down below ends.
    if (m_quality <= 0) {
        m_quality = 0;
        m_targetsReady = true;
        return;
    }
    platform::Direct3DDevice *device = m_device->getDevice();
    const std::uint32_t edge = targetEdgeForQuality(m_quality);
    bool made = device && platform::D3DXCreateTexture(device, edge, edge, 0,
                                                      platform::D3DUSAGE_RENDERTARGET | platform::D3DUSAGE_AUTOGENMIPMAP,
                                                      platform::format::L16, platform::D3DPOOL_DEFAULT, &m_depthTexture);
    // Once a step has failed, the later ones are not tried, so none of them works on a null
    // texture.
    made = made && m_depthTexture->GetSurfaceLevel(0, &m_depthSurface);
    made = made && platform::D3DXCreateRenderToSurface(device, edge, edge, platform::format::L16, true,
                                                       platform::D3DFMT_D24X8, &m_renderToSurface);
    if (!made) {
        // One step down, and again, until a target can be made or none is
        // asked for.
        --m_quality;
        // Drops what the failed attempt did make, so that the next one starts from null pointers.
        // From quality 3 the attempts run 3, 2, 1 and end at 0.
        releaseTargets();
        createTargets();
        return;
    }
    // The position and depth range come from the device's viewport; only the size is replaced.
    device->getViewport(m_viewport);
    m_viewport.Width = m_viewport.Height = edge;
    m_targetsReady = true;
    m_depthCopy.release(true);
    // Direct3D reads a render target back only into a system-memory surface of the same size and
    // format, so the copy is remade with each new target.
    m_depthCopy.create(edge, edge, 1, 0, platform::format::L16, platform::D3DPOOL_SYSTEMMEM);
    m_copyPending = true;
}

void RenderPassZBuffer::releaseTargets()
{
    m_targetsReady = false;
    releaseAndClear(m_depthSurface);
    releaseAndClear(m_depthTexture);
    releaseAndClear(m_renderToSurface);
}

// render stores the range before it draws, so each effect that becomes current gets the near and
// far of this drawing.
void RenderPassZBuffer::onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *)
{
    if (&pass == this && newEffect)
        setDepthRange(*newEffect, m_depthNear, m_depthFar);
}

void RenderPassZBuffer::render(Camera &camera)
{
    if (!m_targetsReady || !m_renderToSurface || !m_sceneGraph)
        return;
    const std::uint32_t now = platform::getTickCount();
    const std::uint32_t elapsed = platform::tickDelta(now, m_lastTick);
    // All conditions must hold to skip. With 250 ms and a drawing at tick 1000, an unchanged
    // camera is skipped at 1249 and drawn again at 1250.
    if (!m_forceRender && sameBits(camera.getProjection(), m_lastProjection) &&
        sameBits(camera.getViewInverse(), m_lastViewInverse) && elapsed < static_cast<std::uint32_t>(m_everyTick) &&
        m_everyFrame != 0)
        return;
    double nearPlane = 0.0, farPlane = 0.0;
    camera.getNearFar(nearPlane, farPlane);
    m_depthNear = static_cast<float>(nearPlane);
    m_depthFar = static_cast<float>(farPlane);
    m_copyPending = true;

    ObjektList visible;
    m_sceneGraph->getVisibleObjects(camera, visible);
    m_listSettings = RenderListSettings(&visible, nullptr, true, false, true);

    platform::Direct3DDevice *device = m_device->getDevice();
    if (m_renderToSurface->BeginScene(m_depthSurface, &m_viewport)) {
        // White is depth 1, so a pixel that no object covers reads as lying at the far plane.
        device->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xffffffffu, 1.0f, 0);
        RenderPass::render(camera);
        m_renderToSurface->EndScene(platform::D3DX_FILTER_NONE);
        ++m_drawCount;
    }
    // Besides the skip test, pickPoint needs these matrices: they belong to the depth image even
    // after the camera has moved on.
    m_lastViewInverse = camera.getViewInverse();
    m_lastProjection = camera.getProjection();
    m_lastTick = now;
}

Texture2D &RenderPassZBuffer::getDepthTexture()
{
    if (m_copyPending && m_depthSurface) {
        // Cleared before the signal goes out, so a slot that calls getDepthTexture gets the copy
        // without starting another one.
        m_copyPending = false;
        platform::Direct3DTexture *copy = m_depthCopy.getD3DTexture();
        platform::Direct3DSurface *surface = nullptr;
        if (copy && copy->GetSurfaceLevel(0, &surface)) {
            m_device->getDevice()->getRenderTargetData(m_depthSurface, surface);
            // GetSurfaceLevel handed out a counted reference, which is given back here.
            surface->Release();
        }
        depthTextureReady(m_depthCopy);
    }
    return m_depthCopy;
}

bool RenderPassZBuffer::pickPoint(D3DXVECTOR3 &out, Camera &camera, const D3DXVECTOR2 &uv, const int &refresh)
{
    if (refresh >= 0) {
        const bool previous = m_forceRender;
        // The flag is replaced for this one call, so refresh 0 may skip the drawing even if
        // setForceRender(true) was called before.
        m_forceRender = refresh > 0;
        render(camera);
        m_forceRender = previous;
    }
    if (!m_depthTexture)
        return false;
    D3DXCOLOR value;
    if (!getDepthTexture().readPixelAtUV(value, uv))
        return false;
    // Maps uv to -1..1 and undoes the projection scale, giving the ray at view depth 1; y is
    // negated because v runs downwards. With uv (0.75, 0.5) and _11 = 1 the ray is (0.5, 0, 1)
    // before the inverse view turns it into world space.
    const float x = (2.0f * uv.x - 1.0f) / m_lastProjection._11;
    const float y = -((2.0f * uv.y - 1.0f) / m_lastProjection._22);
    const D3DXMATRIX &v = m_lastViewInverse;
    D3DXVECTOR3 direction(x * v._11 + y * v._21 + v._31, x * v._12 + y * v._22 + v._32,
                          x * v._13 + y * v._23 + v._33);
    D3DXVec3Normalize(&direction, &direction);
    double nearPlane = 0.0, farPlane = 0.0;
    camera.getNearFar(nearPlane, farPlane);
    // The depth is a distance along the ray, hence the normalised direction. Near 1, far 101 and a
    // value of 0.5 give 1 + 100 x 0.5 = 51 units from the eye, whose position is the fourth row of
    // the inverse view.
    const auto distance = static_cast<float>(nearPlane + (farPlane - nearPlane) * value.r);
    out = D3DXVECTOR3(v._41, v._42, v._43) + direction * distance;
    return true;
}

} // namespace Vel3D
