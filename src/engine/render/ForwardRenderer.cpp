/*
 * Draws the due passes of one of two lists into a colour target that it makes and drops itself.
 * Device signals, size changes and changed settings all end in releaseTarget and createTarget, and
 * createTarget alone decides from the shared flags whether a target may exist now. Whoever changes
 * a flag or a format setting must therefore store it before calling createTarget. render uses
 * whatever target is there, and getOutput lends the pair to the next stage.
 */
#include "engine/render/ForwardRenderer.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPass.h"
#include "engine/render/TargetObjects.h"
#include "platform/base/PixelFormat.h"
#include "platform/gl/Direct3DSurface.h"
#include "platform/gl/Direct3DTexture.h"

#include <algorithm>

namespace Vel3D {

namespace {

constexpr platform::D3DCOLOR kForwardEventColour = 0xffa00000u;

} // namespace

ForwardRenderer::ForwardRenderer(RenderManager *manager) : m_device(&D3DInterface::getInstance()), m_manager(manager)
{
    m_device->deviceLost.connect(this, &ForwardRenderer::releaseTarget);
    m_device->deviceReset.connect(this, &ForwardRenderer::createTarget);
    if (m_manager)
        m_manager->renderTargetSizeChanged.connect(this, &ForwardRenderer::onTargetSizeChanged);
    // With a device already there the target is made at once and deviceCreated is not connected;
    // otherwise that signal makes it later.
    if (m_device->isDeviceCreated())
        createTarget();
    else
        m_device->deviceCreated.connect(this, &ForwardRenderer::createTarget);
}

ForwardRenderer::~ForwardRenderer() { releaseTarget(); }

platform::D3DFORMAT ForwardRenderer::getTargetFormat() const
{
    // Only the lowest bit counts: modes 1, 3 and 7 give half float, 2 and 4 do not. It wins over
    // m_useAlpha.
    if (m_hdrMode & 1)
        return platform::format::A16B16G16R16F;
    return m_useAlpha ? platform::format::A8R8G8B8 : platform::format::X8R8G8B8;
}

void ForwardRenderer::createTarget()
{
    // The first test makes repeated calls harmless; without it a second creation would overwrite
    // the owned pointers and lose their references.
    if (m_targetCreated || !m_enabled || m_creationHeld)
        return;
    platform::Direct3DDevice *device = m_device->getDevice();
    if (!device)
        return;
    // Without a manager the target is 1 by 1. A size below 1 makes nothing, which also keeps a
    // negative number from becoming a huge unsigned one in the casts below.
    int width = 1, height = 1;
    if (m_manager)
        m_manager->getRenderTargetSize(width, height);
    if (width < 1 || height < 1)
        return;
    if (!platform::D3DXCreateTexture(device, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1,
                                     platform::D3DUSAGE_RENDERTARGET, getTargetFormat(), platform::D3DPOOL_DEFAULT,
                                     &m_texture))
        return;
    // When the surface cannot be had the texture is given back and the flag stays false, so a
    // later createTarget may try again.
    if (!m_texture->GetSurfaceLevel(0, &m_surface)) {
        releaseAndClear(m_texture);
        return;
    }
    m_targetCreated = true;
}

void ForwardRenderer::setCreationHeld(bool held)
{
    // Stored before the calls below because createTarget reads it.
    m_creationHeld = held;
    if (held)
        releaseTarget();
    else if (m_device->isDeviceCreated())
        createTarget();
}

void ForwardRenderer::releaseTarget()
{
    releaseAndClear(m_surface);
    releaseAndClear(m_texture);
    // Without this, the next createTarget would return at its first test.
    m_targetCreated = false;
}

void ForwardRenderer::onTargetSizeChanged(RenderManager &)
{
    // Before there is a device nothing needs resizing; createTarget asks the manager for the size
    // when its time comes.
    if (!m_device->isDeviceCreated())
        return;
    releaseTarget();
    createTarget();
}

void ForwardRenderer::load(const XMLNode &element)
{
    readHex(element, L"CLEAR_COLOR", m_clearColor);
    bool useAlpha = m_useAlpha;
    // The alpha setting is part of the target's format, so only a real change rebuilds it.
    // CLEAR_COLOR needs no rebuild, as render reads it each frame.
    if (readBool(element, L"USE_ALPHA", useAlpha) && useAlpha != m_useAlpha) {
        m_useAlpha = useAlpha;
        releaseTarget();
        if (m_device->isDeviceCreated())
            createTarget();
    }
    bool enabled = m_enabled;
    if (readBool(element, L"ENABLE", enabled))
        setEnabled(enabled);
}

void ForwardRenderer::setEnabled(const bool &enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    releaseTarget();
    if (m_enabled && m_device->isDeviceCreated())
        createTarget();
}

void ForwardRenderer::setSceneGraph(SceneGraph *sceneGraph)
{
    m_sceneGraph = sceneGraph;
    m_frameCounter = 0;
}

void ForwardRenderer::setHDRMode(const int &mode)
{
    // The XOR keeps the bits that differ, and the mask looks at the half-float bit alone: 0 to 1
    // gives 1 and rebuilds, 1 to 3 gives 2, masked to 0, and the target stays.
    const bool changed = ((mode ^ m_hdrMode) & 1) != 0;
    m_hdrMode = mode;
    // A target not made yet needs nothing here; createTarget will read the new mode.
    if (changed && m_targetCreated) {
        releaseTarget();
        createTarget();
    }
}

std::vector<RenderPass *> &ForwardRenderer::listOf(const int &list)
{
    return m_lists[(list > 0 || (list < 0 && m_deferred)) ? 1 : 0];
}

void ForwardRenderer::addRenderPass(const std::wstring &name, const int &list)
{
    if (m_manager)
        addRenderPass(m_manager->findRenderPass(name), list);
}

void ForwardRenderer::addRenderPass(RenderPass *pass, const int &list)
{
    if (!pass)
        return;
    std::vector<RenderPass *> &passes = listOf(list);
    // The check covers this list only; the same pass may also stand in the other one.
    if (std::find(passes.begin(), passes.end(), pass) != passes.end())
        return;
    // isInUse compares addresses, so `passes` has to be a reference into m_lists; a copy would
    // never count as in use. Passes of the idle list get their reference in setDeferredMode.
    if (isInUse(passes))
        pass->addRenderRef();
    passes.push_back(pass);
}

void ForwardRenderer::removeRenderPass(RenderPass *pass, const int &list)
{
    if (!pass)
        return;
    std::vector<RenderPass *> &passes = listOf(list);
    for (std::size_t i = passes.size(); i-- > 0;)
        if (passes[i] == pass)
            passes.erase(passes.begin() + static_cast<std::ptrdiff_t>(i));
    if (isInUse(passes))
        pass->releaseRenderRef();
}

void ForwardRenderer::clearRenderPasses(const int &list)
{
    std::vector<RenderPass *> &passes = listOf(list);
    while (!passes.empty()) {
        RenderPass *pass = passes.front();
        // Every occurrence goes at once, so the loop shrinks the list each round and gives back
        // one reference per pass. The pointer was saved first because the erase overwrites the
        // front entry.
        passes.erase(std::remove(passes.begin(), passes.end(), pass), passes.end());
        if (isInUse(passes))
            pass->releaseRenderRef();
    }
}

void ForwardRenderer::setDeferredMode(const bool &deferred)
{
    if (deferred == m_deferred)
        return;
    // Bound before m_deferred flips; afterwards the same index would name the new list.
    const std::vector<RenderPass *> &previous = m_lists[m_deferred ? 1 : 0];
    m_deferred = deferred;
    // A pass in both lists goes from 1 to 2 and back to 1. In the reverse order it would touch 0
    // and could drop its targets.
    for (RenderPass *pass : m_lists[m_deferred ? 1 : 0])
        pass->addRenderRef();
    for (RenderPass *pass : previous)
        pass->releaseRenderRef();
}

bool ForwardRenderer::getOutput(platform::Direct3DTexture *&texture, platform::Direct3DSurface *&surface) const
{
    // Both pointers are lent without a reference and hold only until the next releaseTarget.
    texture = m_texture;
    surface = m_surface;
    return m_texture && m_surface;
}

void ForwardRenderer::render(Camera &camera)
{
    // Counts every call, also those that draw nothing. After setSceneGraph the first frame has
    // number 1, the value isDue sees.
    ++m_frameCounter;
    platform::Direct3DDevice *device = m_device->getDevice();
    if (!device)
        return;
    device->beginEvent(kForwardEventColour, L"render Forward");
    // The event is open already, so this early exit has to close it.
    if (!m_surface || !device->setRenderTarget(0, m_surface)) {
        device->endEvent();
        return;
    }
    preRender(*this);
    device->beginScene();
    device->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL, m_clearColor,
                  1.0f, 0);
    for (RenderPass *pass : m_lists[m_deferred ? 1 : 0]) {
        if (!pass->isDue(m_frameCounter))
            continue;
        device->beginEvent(0xff808080u, pass->getName());
        pass->render(camera);
        device->endEvent();
    }
    postRender(*this);
    device->endScene();
    device->endEvent();
}

} // namespace Vel3D
