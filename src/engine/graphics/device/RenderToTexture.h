// A texture rendered into: a render-target texture of the default pool
// ("RT_RENDER"), its surface and a render-to-surface object with a depth
// buffer of its own (or none), so that code can draw between begin and end
// (or in the slots of renderSignal during render) and then draw the texture
// like any other.
//
// The owner constructs it and calls recreate; until a create succeeds the
// target is not ready and begin, end and render do nothing (begin and end
// answer false). Device loss frees texture, surface and render-to-surface
// object (the texture is disconnected from the device first, so its own
// device slots never run); the device's reset builds everything again and
// `created` is emitted again. Failures leave the target not ready without a
// message; the owner sees them by begin's answer or by watching `created`.
//
// Each begin or render opens the performance event "RenderToTexture"; end
// and render close it, and so does a begin whose scene cannot be begun (so
// the events stay balanced; an end after such a begin does nothing).
#pragma once

#include "engine/graphics/textures/Texture2D.h"
#include "platform/gl/Direct3DSurface.h"
#include "signals/sigslot.h"

namespace Vel3D {

using platform::D3DFORMAT;
using platform::D3DVIEWPORT9;

class RenderToTexture : public sigslot::has_slots<> {
public:
    // area: its left and top become the viewport's X and Y, its width and
    // height the texture's size. format 0: the display format of the
    // device's settings; depth-stencil format 0: D3DFMT_D24S8.
    RenderToTexture(const RECT &area, const D3DFORMAT &format, const D3DFORMAT &depthStencilFormat,
                    const bool &depthBuffer);
    virtual ~RenderToTexture();
    RenderToTexture(const RenderToTexture &) = delete;
    RenderToTexture &operator=(const RenderToTexture &) = delete;
    virtual void lock() {}
    virtual void unlock() {}

    sigslot::signal1<RenderToTexture &> renderSignal;
    sigslot::signal1<RenderToTexture &> created;

    // Frees what exists and creates it all anew.
    void recreate();
    // Creates texture, surface and render-to-surface object; also the slot
    // of the device's reset.
    void create();
    bool begin();
    bool end();
    // begin, renderSignal, end, when ready and the scene can be begun.
    void render();

    Texture2D &getTexture() { return m_texture; }
    platform::Direct3DSurface **getSurface() { return &m_surface; }
    platform::D3DXRenderToSurface *getRenderToSurface() const { return m_renderToSurface; }
    const D3DVIEWPORT9 &getViewport() const { return m_viewport; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isReady() const { return m_ready; }

    void onDeviceLost();
    void onTextureLost(BaseTexture *texture);
    void onTextureReset(BaseTexture *texture);

private:
    void releaseAll();
    void releaseSurface();

    platform::D3DXRenderToSurface *m_renderToSurface = nullptr;
    platform::Direct3DSurface *m_surface = nullptr;
    Texture2D m_texture;
    D3DVIEWPORT9 m_viewport;
    int m_width;
    int m_height;
    RECT m_area;
    D3DFORMAT m_format;
    D3DFORMAT m_depthStencilFormat;
    bool m_depthBuffer;
    bool m_ready = false;
    bool m_begun = false;
};

} // namespace Vel3D
