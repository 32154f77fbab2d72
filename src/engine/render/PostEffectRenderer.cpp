/*
 * Keeps the pair of targets and the quad that a chain of post effects draws with, and drives that
 * chain once per frame. Device and size signals end in releaseTargets and createTargets, and
 * m_targetsCreated, set last on creation, is the switch the frame methods test first. In a frame
 * setLastResult must come before renderPasses, since it fills the source the first effect reads.
 * Named targets follow the user counts of the current forward or deferred mode and hold a render
 * reference on the pass of their name.
 */
#include "engine/render/PostEffectRenderer.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/PostEffect.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPass.h"
#include "engine/render/TargetObjects.h"
#include "platform/gl/Direct3DBuffer.h"
#include "platform/gl/Direct3DSurface.h"

#include <cstring>

namespace Vel3D {

namespace {

constexpr long kFailed = -1;

// A render-target texture of the size and format and its surface.
bool createTarget(platform::Direct3DDevice *device, int width, int height, platform::D3DFORMAT format,
                  platform::Direct3DTexture *&texture, platform::Direct3DSurface *&surface)
{
    if (!platform::D3DXCreateTexture(device, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1,
                                     platform::D3DUSAGE_RENDERTARGET, format, platform::D3DPOOL_DEFAULT, &texture))
        return false;
    if (texture->GetSurfaceLevel(0, &surface))
        return true;
    // A texture without its surface is of no use, so failure here leaves the caller nothing to
    // release from this call.
    releaseAndClear(texture);
    return false;
}

} // namespace

PostEffectRenderer::PostEffectRenderer(RenderManager *renderManager)
    : m_device(&D3DInterface::getInstance()), m_renderManager(renderManager)
{
    m_device->deviceLost.connect(this, &PostEffectRenderer::onDeviceLost);
    m_device->deviceReset.connect(this, &PostEffectRenderer::onDeviceReady);
    if (m_renderManager)
        m_renderManager->renderTargetSizeChanged.connect(this, &PostEffectRenderer::onRenderSizeChanged);
    buildQuad();
    // With a device already there the creation signal would come too late, so the targets are made
    // at once. Otherwise the signal makes them.
    if (m_device->isDeviceCreated())
        createTargets();
    else
        m_device->deviceCreated.connect(this, &PostEffectRenderer::onDeviceReady);
}

PostEffectRenderer::~PostEffectRenderer()
{
    // This calls unbindTextures on the listed effects, so those still in activeEffects must be
    // alive here.
    releaseTargets();
    // setDeferred can make named targets while the main set does not exist. releaseTargets returns
    // early in that case, so the entries are released here as well.
    for (auto &[name, target] : m_targets)
        releaseEntry(target);
}

void PostEffectRenderer::buildQuad()
{
    int width = 1, height = 1;
    if (m_renderManager)
        m_renderManager->getRenderTargetSize(width, height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Corners go top left, top right, bottom left, bottom right, and both texture coordinate sets
    // run from 0 to 1. At 1024 x 768 the last corner is (1024, 768) with coordinates (1, 1).
    m_quad = {{
        {0, 0, 1, 1, 0, 0, 0, 0},
        {w, 0, 1, 1, 1, 0, 1, 0},
        {0, h, 1, 1, 0, 1, 0, 1},
        {w, h, 1, 1, 1, 1, 1, 1},
    }};
}

void PostEffectRenderer::writeQuad()
{
    void *data = nullptr;
    // Discarding gives up the old contents, so the whole quad has to be written each time: 4
    // vertices of 8 floats, 128 bytes.
    if (!m_quadBuffer || !m_quadBuffer->Lock(0, sizeof m_quad, &data, platform::D3DLOCK_DISCARD))
        return;
    std::memcpy(data, m_quad.data(), sizeof m_quad);
    m_quadBuffer->Unlock();
}

long PostEffectRenderer::createTargets()
{
    // The conditions for creation are tested here, so signal handlers and setters can call this at
    // any time; a repeated call returns 0 and changes nothing.
    if (m_targetsCreated || !m_enabled || m_creationHeld)
        return 0;
    platform::Direct3DDevice *device = m_device->getDevice();
    if (!device)
        return kFailed;
    int width = 1, height = 1;
    if (m_renderManager)
        m_renderManager->getRenderTargetSize(width, height);
    m_scaleU = m_scaleV = 1;
    buildQuad();
    // What a failing step made is released by the next releaseTargets, or here.
    auto fail = [this] {
        // m_targetsCreated is still false at this point and releaseTargets would return at once,
        // so a partly made set has to be released here.
        releaseAndClear(m_sourceSurface);
        releaseAndClear(m_destinationSurface);
        releaseAndClear(m_sourceTexture);
        releaseAndClear(m_destinationTexture);
        releaseAndClear(m_quadBuffer);
        return kFailed;
    };
    if (!device->createVertexBuffer(sizeof m_quad, platform::D3DUSAGE_DYNAMIC | platform::D3DUSAGE_WRITEONLY, 0,
                                    platform::D3DPOOL_DEFAULT, &m_quadBuffer))
        return fail();
    writeQuad();
    const platform::D3DFORMAT format =
        (m_hdrMode & 4) ? platform::format::A16B16G16R16F : platform::format::A8R8G8B8;
    if (!createTarget(device, width, height, format, m_sourceTexture, m_sourceSurface) ||
        !createTarget(device, width, height, format, m_destinationTexture, m_destinationSurface))
        return fail();
    // A named target that cannot be made does not fail the whole creation; it stays without a
    // surface and renderExtraPasses skips it.
    createNamedTargets();
    m_lastExtraTarget = nullptr;
    m_targetsCreated = true;
    return 0;
}

void PostEffectRenderer::setCreationHeld(bool held)
{
    // The flag must change before createTargets is called, because createTargets tests it.
    m_creationHeld = held;
    if (held)
        releaseTargets();
    else if (m_device->isDeviceCreated())
        createTargets();
}

// Targets in the default pool must be gone before a lost device can be reset, so every reference
// held here or by the effects' shaders has to be dropped.
void PostEffectRenderer::releaseTargets()
{
    if (!m_targetsCreated)
        return;
    // The shaders the effects drew with hold the targets too.
    for (PostEffect *effect : activeEffects)
        effect->unbindTextures();
    releaseAndClear(m_sourceSurface);
    releaseAndClear(m_destinationSurface);
    releaseAndClear(m_sourceTexture);
    releaseAndClear(m_destinationTexture);
    // The original picture is borrowed, so its pointers are cleared without a release.
    m_originalTexture = nullptr;
    m_originalSurface = nullptr;
    releaseAndClear(m_quadBuffer);
    m_lastExtraTarget = nullptr;
    releaseNamedTargets();
    m_targetsCreated = false;
}

void PostEffectRenderer::releaseEntry(PostEffectTarget &target)
{
    releaseAndClear(target.surface);
    releaseAndClear(target.texture);
}

// Looks up without adding an entry. Map entries do not move, so the pointer stays good until that
// entry is erased.
PostEffectTarget *PostEffectRenderer::findTarget(const std::wstring &name)
{
    const auto found = m_targets.find(name);
    return found == m_targets.end() ? nullptr : &found->second;
}

void PostEffectRenderer::createNamedTargets()
{
    platform::Direct3DDevice *device = m_device->getDevice();
    int width = 1, height = 1;
    if (m_renderManager)
        m_renderManager->getRenderTargetSize(width, height);
    for (auto &[name, target] : m_targets) {
        // Each entry starts over: old texture and pass reference go first, then both are taken
        // again if the current mode has users. A pass thus holds at most one reference per entry,
        // however often this runs.
        releaseEntry(target);
        RenderPass *pass = m_renderManager ? m_renderManager->findRenderPass(name) : nullptr;
        if (pass && target.passReferenced) {
            pass->releaseRenderRef();
            target.passReferenced = false;
        }
        // With 2 forward users and 0 deferred ones, the target exists in forward mode and is
        // absent in deferred mode.
        if ((m_deferred ? target.deferredUsers : target.forwardUsers) == 0)
            continue;
        if (pass && !target.passReferenced) {
            pass->addRenderRef();
            target.passReferenced = true;
        }
        if (!device || !createTarget(device, width, height, target.format, target.texture, target.surface))
            continue;
        // A target no pass draws into still reads as its clear colour.
        platform::Direct3DSurface *saved = nullptr;
        // Clearing borrows render target slot 0. The surface bound before is put back, and the
        // reference obtained with it is released.
        device->getRenderTarget(0, &saved);
        if (device->setRenderTarget(0, target.surface))
            device->clear(platform::D3DCLEAR_TARGET, target.clearColor, 1.0f, 0);
        if (saved) {
            device->setRenderTarget(0, saved);
            saved->Release();
        }
    }
}

void PostEffectRenderer::releaseNamedTargets()
{
    for (auto &[name, target] : m_targets) {
        releaseEntry(target);
        if (!target.passReferenced)
            continue;
        if (RenderPass *pass = m_renderManager ? m_renderManager->findRenderPass(name) : nullptr)
            pass->releaseRenderRef();
        // Cleared even when the pass is not found; otherwise a later pass of the same name would
        // lose a reference it was never given.
        target.passReferenced = false;
    }
}

void PostEffectRenderer::setLastResult(platform::Direct3DTexture *texture, platform::Direct3DSurface *surface)
{
    if (!m_targetsCreated)
        return;
    platform::Direct3DDevice *device = m_device->getDevice();
    device->setMarker(0xff000000u, L"SETLASTRESULT");
    // Only the pointers are kept, so the picture must outlive any use of getOriginal in this
    // frame.
    m_originalTexture = texture;
    m_originalSurface = surface;
    if (surface)
        device->stretchRect(surface, nullptr, m_sourceSurface, nullptr, platform::D3DTEXF_NONE);
}

void PostEffectRenderer::renderExtraPasses(Camera &camera)
{
    if (!m_targetsCreated)
        return;
    platform::Direct3DDevice *device = m_device->getDevice();
    device->beginEvent(kPostEffectEventColour, L"render Posteffect Extrapasses");
    for (auto &[name, target] : m_targets) {
        // A target exists for its users but is drawn only for active ones, so a pass nobody needs
        // at the moment costs no drawing.
        if ((m_deferred ? target.activeDeferredUsers : target.activeForwardUsers) == 0 || !target.surface)
            continue;
        RenderPass *pass = m_renderManager ? m_renderManager->findRenderPass(name) : nullptr;
        if (!pass)
            continue;
        device->beginEvent(0xff000040u, pass->getName());
        device->setRenderTarget(0, target.surface);
        device->beginScene();
        device->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, target.clearColor, 1.0f, 0);
        pass->render(camera);
        device->endScene();
        device->endEvent();
    }
    device->endEvent();
}

void PostEffectRenderer::renderPasses(Camera &camera)
{
    if (!m_targetsCreated)
        return;
    platform::Direct3DDevice *device = m_device->getDevice();
    // An effect may have left the quad scaled in the frame before; the chain has to start with the
    // full-size quad.
    if (m_scaleU != 1 || m_scaleV != 1) {
        m_scaleU = m_scaleV = 1;
        buildQuad();
        writeQuad();
    }
    device->beginEvent(kPostEffectEventColour, L"render Posteffect Passes");
    platform::Direct3DSurface *saved = nullptr;
    device->getRenderTarget(0, &saved);
    const std::size_t count = activeEffects.size();
    // The count taken beforehand keeps effects appended during the loop out of this frame, and the
    // size test ends the loop if the list shrinks.
    for (std::size_t i = 0; i < count && i < activeEffects.size(); ++i)
        activeEffects[i]->render(camera);
    if (saved) {
        device->setRenderTarget(0, saved);
        saved->Release();
    }
    device->endEvent();
}

void PostEffectRenderer::swapTargets()
{
    // Texture and surface pointers swap together so that they keep describing the same target. No
    // pixels are copied, and the newest result is the source after each swap.
    std::swap(m_sourceTexture, m_destinationTexture);
    std::swap(m_sourceSurface, m_destinationSurface);
}

bool PostEffectRenderer::getOriginal(platform::Direct3DTexture *&texture, platform::Direct3DSurface *&surface) const
{
    // On false the caller's pointers are left as they were.
    if (!m_targetsCreated || !m_originalTexture || !m_originalSurface)
        return false;
    texture = m_originalTexture;
    surface = m_originalSurface;
    return true;
}

void PostEffectRenderer::setEnabled(const bool &enabled)
{
    if (enabled == m_enabled)
        return;
    // Set before createTargets, which does nothing while the renderer is disabled.
    m_enabled = enabled;
    releaseTargets();
    if (m_enabled && m_device->isDeviceCreated())
        createTargets();
}

void PostEffectRenderer::load(const XMLNode &element)
{
    bool enabled = m_enabled;
    if (readBool(element, L"ENABLE", enabled))
        setEnabled(enabled);
}

void PostEffectRenderer::setDeferred(const bool &deferred)
{
    m_deferred = deferred;
    // User counts are kept per mode, so the named targets are rebuilt; the source and destination
    // pair does not depend on the mode.
    createNamedTargets();
}

void PostEffectRenderer::setHDRMode(const int &mode)
{
    const auto bits = static_cast<std::uint32_t>(mode);
    // Only a flip of bit value 4 alters the target format. Going from 1 to 3 rebuilds nothing,
    // while 3 to 4 does (3 ^ 4 = 7, and 7 & 4 is set).
    const bool changed = ((bits ^ m_hdrMode) & 4) != 0;
    m_hdrMode = bits;
    if (changed && m_targetsCreated) {
        releaseTargets();
        createTargets();
    }
}

void PostEffectRenderer::onRenderSizeChanged(RenderManager &)
{
    if (m_device->isDeviceCreated()) {
        releaseTargets();
        createTargets();
    }
    // The effects are told after the rebuild, so they find targets of the new size, and they are
    // told even when there is no device.
    for (PostEffect *effect : activeEffects)
        effect->onTargetSizeChanged();
}

} // namespace Vel3D
