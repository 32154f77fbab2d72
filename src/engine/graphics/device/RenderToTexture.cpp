/*
 * Makes a texture's top level drawable through a render-to-surface object and brackets the drawing
 * with scene and performance-event calls. The constructor only stores settings and connects slots;
 * create builds the resources and sets m_ready once they all exist, and begin, end and render
 * check that flag first. Device loss frees everything and device reset runs create again.
 */
#include "engine/graphics/device/RenderToTexture.h"

#include "engine/graphics/device/D3DInterface.h"

namespace Vel3D {

namespace {

const wchar_t *const kEventName = L"RenderToTexture";

} // namespace

// An area from left 10 to right 266 gives a texture 256 wide and a viewport starting at X 10.
RenderToTexture::RenderToTexture(const RECT &area, const D3DFORMAT &format, const D3DFORMAT &depthStencilFormat,
                                 const bool &depthBuffer)
    : m_width(area.right - area.left), m_height(area.bottom - area.top), m_area(area), m_format(format),
      m_depthStencilFormat(depthStencilFormat), m_depthBuffer(depthBuffer)
{
    m_texture.setName(L"RT_RENDER");
    m_texture.deviceRestored.connect(this, &RenderToTexture::onTextureReset);
    m_texture.deviceLost.connect(this, &RenderToTexture::onTextureLost);
    D3DInterface &device = D3DInterface::getInstance();
    device.deviceLost.connect(this, &RenderToTexture::onDeviceLost);
    // Connected straight to create, so a device reset also builds a target for which recreate was
    // not called.
    device.deviceReset.connect(this, &RenderToTexture::create);
}

RenderToTexture::~RenderToTexture() { releaseAll(); }

void RenderToTexture::releaseSurface()
{
    if (m_surface)
        m_surface->Release();
    // Nulling the pointer lets several paths call this in a row without releasing the same
    // reference twice.
    m_surface = nullptr;
}

void RenderToTexture::releaseAll()
{
    m_ready = false;
    m_begun = false;
    m_texture.release(true);
    releaseSurface();
    if (m_renderToSurface)
        m_renderToSurface->Release();
    m_renderToSurface = nullptr;
}

void RenderToTexture::recreate()
{
    releaseAll();
    create();
}

void RenderToTexture::create()
{
    D3DInterface &d3d = D3DInterface::getInstance();
    platform::Direct3DDevice *device = d3d.getDevice();
    D3DFORMAT format = m_format;
    if (format == platform::D3DFMT_UNKNOWN && d3d.getInitParams())
        format = d3d.getInitParams()->desiredMode.Format;
    if (!device || m_width <= 0 || m_height <= 0 ||
        !m_texture.create(static_cast<std::uint32_t>(m_width), static_cast<std::uint32_t>(m_height), 1,
                          platform::D3DUSAGE_RENDERTARGET, format, platform::D3DPOOL_DEFAULT))
        return;
    // The device's viewport is read first so that its depth range is kept; only position and size
    // are replaced below.
    if (!device->getViewport(m_viewport))
        return;
    m_viewport.X = static_cast<platform::DWORD>(m_area.left);
    m_viewport.Y = static_cast<platform::DWORD>(m_area.top);
    m_viewport.Width = static_cast<platform::DWORD>(m_width);
    m_viewport.Height = static_cast<platform::DWORD>(m_height);
    platform::Direct3DTexture *texture = m_texture.getD3DTexture();
    // GetSurfaceLevel overwrites the pointer with a new reference, so one still held must be
    // released first.
    releaseSurface();
    if (!texture || !texture->GetSurfaceLevel(0, &m_surface))
        return;
    // Without a depth buffer the stored depth format is ignored.
    const D3DFORMAT depthFormat = !m_depthBuffer ? platform::D3DFMT_UNKNOWN
                                  : m_depthStencilFormat ? m_depthStencilFormat
                                                         : platform::D3DFMT_D24S8;
    if (m_renderToSurface)
        m_renderToSurface->Release();
    m_renderToSurface = nullptr;
    if (!platform::D3DXCreateRenderToSurface(device, static_cast<std::uint32_t>(m_width),
                                             static_cast<std::uint32_t>(m_height), texture->format(), m_depthBuffer,
                                             depthFormat, &m_renderToSurface))
        return;
    m_ready = true;
    // Emitted last, so a slot finds the target ready and may call begin at once.
    created(*this);
}

bool RenderToTexture::begin()
{
    if (!m_ready)
        return false;
    platform::D3DPERF_BeginEvent(0xFFFFFFFFu, kEventName);
    m_begun = m_renderToSurface->BeginScene(m_surface, &m_viewport);
    if (!m_begun)
        platform::D3DPERF_EndEvent(); // the scene did not begin: no end will close it
    return m_begun;
}

bool RenderToTexture::end()
{
    if (!m_ready || !m_begun)
        return false;
    // Cleared before EndScene, so a second end returns false even when this one fails.
    m_begun = false;
    const bool ended = m_renderToSurface->EndScene(platform::D3DX_FILTER_NONE);
    platform::D3DPERF_EndEvent();
    return ended;
}

void RenderToTexture::render()
{
    if (!m_ready)
        return;
    platform::D3DPERF_BeginEvent(0xFFFFFFFFu, kEventName);
    // m_begun stays untouched here, so with no begin open, an end called from a slot of
    // renderSignal returns false and the scene is closed below.
    if (m_renderToSurface->BeginScene(m_surface, &m_viewport)) {
        renderSignal(*this);
        m_renderToSurface->EndScene(platform::D3DX_FILTER_NONE);
    }
    platform::D3DPERF_EndEvent();
}

void RenderToTexture::onDeviceLost() { releaseAll(); }

void RenderToTexture::onTextureLost(BaseTexture *texture)
{
    if (texture != &m_texture)
        return;
    // The surface belongs to the texture being lost, so its reference goes too and drawing is
    // refused.
    releaseSurface();
    m_ready = false;
}

void RenderToTexture::onTextureReset(BaseTexture *texture)
{
    if (texture != &m_texture)
        return;
    // The restored texture has a new surface, which must be fetched again. This slot can only
    // withdraw readiness; create alone grants it.
    releaseSurface();
    platform::Direct3DTexture *d3dTexture = m_texture.getD3DTexture();
    if (!d3dTexture || !d3dTexture->GetSurfaceLevel(0, &m_surface))
        m_ready = false;
}

} // namespace Vel3D
