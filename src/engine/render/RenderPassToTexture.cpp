/*
 * Draws the pass's objects into a texture of its own instead of the caller's target. The
 * constructor reads the wanted size, createTargets makes texture, surface and render-to-surface
 * helper once the pass has users, and render draws through them in a separate scene. Device loss
 * releases all three and reset makes them again; m_targetsReady is set only when all of them
 * exist, and render relies on it before using them.
 */
#include "engine/render/RenderPassToTexture.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureParams.h"
#include "engine/render/TargetObjects.h"
#include "engine/render/VelQuality.h"
#include "platform/gl/Direct3DSurface.h"

namespace Vel3D {

namespace {

// SIZE_TEXTURE: one side for both, or width and height.
void readSize(const XMLNode &element, std::int32_t &width, std::int32_t &height)
{
    std::wstring text;
    if (!readText(element, L"SIZE_TEXTURE", text))
        return;
    // \"256\" gives 256 x 256 and \"512 256\" gives width 512 and height 256; \"0\", three words
    // or a side over the limit leave both values as they were.
    const std::vector<std::wstring> words = splitWords(text);
    // Both sides are checked here first, so a good width next to a bad height changes nothing.
    std::int32_t sides[2] = {0, 0};
    bool good = !words.empty() && words.size() <= 2;
    for (std::size_t i = 0; good && i < words.size(); ++i)
        good = readInt(words[i], sides[i]).exact() && sides[i] >= 1 &&
               sides[i] <= static_cast<std::int32_t>(platform::kMaxTextureSide);
    if (!good) {
        warnAt(element, L"SIZE_TEXTURE: \"" + text + L"\" is not one or two sides from 1 to " +
                            intToText(static_cast<std::int32_t>(platform::kMaxTextureSide)) + L"; 512 x 512 is kept");
        return;
    }
    width = height = sides[0];
    if (words.size() == 2)
        height = sides[1];
}

} // namespace

RenderPassToTexture::RenderPassToTexture(const XMLNode &element, RenderManager *manager)
    : RenderPass(element, manager)
{
    m_device->deviceLost.connect(this, &RenderPassToTexture::releaseTargets);
    m_device->deviceReset.connect(this, &RenderPassToTexture::createTargets);
    // Taken for its origin and depth range; createTargets later replaces width and height.
    if (platform::Direct3DDevice *device = m_device->getDevice())
        device->getViewport(m_viewport);
    readSize(element, m_width, m_height);
}

RenderPassToTexture::~RenderPassToTexture() { releaseTargets(); }

void RenderPassToTexture::setSceneGraph(SceneGraph *sceneGraph)
{
    m_sceneGraph = sceneGraph;
    createTargets();
}

void RenderPassToTexture::setTargetsActive(const bool &active)
{
    if (active)
        createTargets();
    else
        releaseTargets();
}

void RenderPassToTexture::createTargets()
{
    if (m_targetsReady || m_renderRefCount == 0)
        return;
    platform::Direct3DDevice *device = m_device->getDevice();
    // The texture is rounded up to powers of two while the viewport keeps the asked size: 300 x
    // 200 makes a 512 x 256 texture of which a 300 x 200 area is drawn.
    const std::uint32_t w = powerOfTwoAtLeast(static_cast<std::uint32_t>(m_width));
    const std::uint32_t h = powerOfTwoAtLeast(static_cast<std::uint32_t>(m_height));
    releaseTargets();
    // Each step runs only if the one before succeeded, so the texture is not used before it
    // exists.
    const bool made =
        device &&
        platform::D3DXCreateTexture(device, w, h, 0, platform::D3DUSAGE_RENDERTARGET | platform::D3DUSAGE_AUTOGENMIPMAP,
                                    platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_DEFAULT, &m_texture) &&
        m_texture->GetSurfaceLevel(0, &m_surface) &&
        platform::D3DXCreateRenderToSurface(device, w, h, platform::D3DFMT_A8R8G8B8, true, platform::D3DFMT_D24X8,
                                            &m_renderToSurface);
    if (!made) {
        // A partial set is given back and the pass stays not ready, so render returns early until
        // a later createTargets succeeds. No smaller size is tried.
        releaseTargets();
        return;
    }
    m_viewport.Width = static_cast<platform::DWORD>(m_width);
    m_viewport.Height = static_cast<platform::DWORD>(m_height);
    m_targetsReady = true;
}

// The flag is cleared with the objects, so that render does not use them and the next
// createTargets does not return early.
void RenderPassToTexture::releaseTargets()
{
    m_targetsReady = false;
    releaseAndClear(m_surface);
    releaseAndClear(m_texture);
    releaseAndClear(m_renderToSurface);
}

void RenderPassToTexture::render(Camera &camera)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    if (!m_targetsReady || m_renderRefCount == 0 || !m_sceneGraph || !device)
        return;
    // The target is drawn in a scene of its own; the caller's goes on after.
    const bool inScene = device->inScene();
    if (inScene)
        device->endScene();
    // If this scene cannot be opened the drawing is skipped, but the caller's scene is still begun
    // again below.
    if (m_renderToSurface->BeginScene(m_surface, &m_viewport)) {
        // Opaque white and the farthest depth: where no object is drawn the texture stays white.
        device->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xffffffffu, 1.0f, 0);
        RenderPass::render(camera);
        m_renderToSurface->EndScene(platform::D3DX_FILTER_NONE);
    }
    if (inScene)
        device->beginScene();
}

} // namespace Vel3D
