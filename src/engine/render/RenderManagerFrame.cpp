// One frame of the render manager: the forward, deferred and post-effect
// stages, each followed by its HDR hook, the copy of the result onto the
// render target set at the call, then the overlay passes. Every step is an
// event (or marker) of the device with a fixed colour, so that a frame can
// be read in a graphics debugger.
#include "engine/render/RenderManager.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderPassZBuffer.h"
#include "platform/gl/Direct3DSurface.h"

namespace Vel3D {

namespace {

constexpr platform::D3DCOLOR kFrameColour = 0xffffffffu;
constexpr platform::D3DCOLOR kTargetsColour = 0xffa0a0a0u;
constexpr platform::D3DCOLOR kForwardColour = 0xffa00000u;
constexpr platform::D3DCOLOR kDeferredColour = 0xff00a000u;
constexpr platform::D3DCOLOR kPostColour = 0xff0000a0u;
constexpr platform::D3DCOLOR kOverlayPassColour = 0xff808080u;

} // namespace

void RenderManager::render(Camera &camera, platform::Direct3DTexture *source)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    if (!device)
        return;
    if (m_targetsOnFirstFrame)
        setTargetsOnFirstFrame(false);
    device->beginEvent(kFrameColour, L"RenderManager::render");
    ++m_frameCounter;

    // The depth pass draws into its own target before the targets are set
    // up.
    if (m_zBufferPass && m_zBufferPass->isDue(m_frameCounter))
        m_zBufferPass->render(camera);

    device->beginEvent(kTargetsColour, L"Setting Up RenderTargets");
    platform::Direct3DSurface *previousTarget = nullptr;
    platform::Direct3DSurface *previousDepth = nullptr;
    if (!device->getRenderTarget(0, &previousTarget)) {
        device->endEvent();
        device->endEvent();
        return;
    }
    // A device without a depth-stencil surface set answers with none.
    device->getDepthStencilSurface(&previousDepth);
    if (m_createDepthStencil)
        device->setDepthStencilSurface(m_depthStencilSurface);
    device->endEvent();
    m_currentTarget = previousTarget;
    m_currentSource = source;
    m_hdrRenderer.setCurrent(m_currentSource, m_currentTarget);

    if (m_forwardRenderer.isEnabled()) {
        device->beginEvent(kForwardColour, L"ForwardRenderer");
        m_hdrRenderer.beginForwardStage(m_forwardRenderer);
        m_forwardRenderer.render(camera);
        m_hdrRenderer.afterForwardStage(m_forwardRenderer);
        m_hdrRenderer.getOutput(m_currentSource, m_currentTarget);
        device->endEvent();
    }
    if (m_deferredRenderer.isEnabled()) {
        device->beginEvent(kDeferredColour, L"DeferredRenderer");
        device->beginEvent(kDeferredColour, L"render Deferred");
        m_deferredRenderer.setSource(m_currentSource);
        m_deferredRenderer.render(camera);
        device->endEvent();
        m_hdrRenderer.afterDeferredStage(m_deferredRenderer);
        m_hdrRenderer.getOutput(m_currentSource, m_currentTarget);
        device->endEvent();
    }
    if (m_postEffectRenderer.isEnabled()) {
        device->beginEvent(kPostColour, L"PostEffects");
        m_postEffectRenderer.setLastResult(m_currentSource, m_currentTarget);
        m_postEffectRenderer.renderExtraPasses(camera);
        m_postEffectRenderer.renderPasses(camera);
        m_hdrRenderer.afterPostEffectStage(m_postEffectRenderer);
        m_hdrRenderer.getOutput(m_currentSource, m_currentTarget);
        device->endEvent();
    }

    device->beginEvent(kTargetsColour, L"Reseting RenderTargets");
    // A result already on the caller's target needs no copy.
    if (m_stretchToOriginal && m_currentTarget && m_currentTarget != previousTarget) {
        device->setMarker(kTargetsColour, L"STRETCHING_TO_ORG_RENDERTARGET");
        device->stretchRect(m_currentTarget, nullptr, previousTarget, nullptr, platform::D3DTEXF_NONE);
    }
    device->setRenderTarget(0, previousTarget);
    device->setDepthStencilSurface(previousDepth);
    previousTarget->Release();
    if (previousDepth)
        previousDepth->Release();
    m_currentSource = nullptr;
    m_currentTarget = nullptr;
    device->endEvent();

    drawOverlayPasses(camera);
    device->endEvent();
}

void RenderManager::drawOverlayPasses(Camera &camera)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    device->beginScene();
    device->beginEvent(kTargetsColour, L"render Overlay Passes");
    device->clear(platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL, 0xff808080u, 1.0f, 0);
    for (std::size_t i = 0; i < m_overlayPasses.size(); ++i) {
        RenderPass *pass = m_overlayPasses[i];
        if (!pass->isDue(m_frameCounter))
            continue;
        device->beginEvent(kOverlayPassColour, pass->getName());
        pass->render(camera);
        device->endEvent();
    }
    device->endScene();
    device->endEvent();
}

} // namespace Vel3D
