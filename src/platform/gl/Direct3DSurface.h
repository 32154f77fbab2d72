// Surfaces, render targets and the D3DX render-to-surface object.
//
// A Direct3DSurface (IDirect3DSurface9) is level 0 of a 2D texture
// (GetSurfaceLevel), the device's back buffer or its automatic depth
// buffer, or a depth-stencil buffer of its own (createDepthStencilSurface,
// a GL renderbuffer). Surfaces are counted as COM's; a texture's surface
// holds a reference to its texture.
//
// The device draws into one render target and one depth-stencil surface
// (setRenderTarget, setDepthStencilSurface). The back buffer and its depth
// buffer are the targets at creation and after a reset. A render-target
// texture (D3DUSAGE_RENDERTARGET, default pool) is drawn into through a
// framebuffer object the device keeps, with the depth-stencil surface set:
// one made with createDepthStencilSurface, none with null, and, as under
// Direct3D 9, while the device's automatic depth-stencil surface is set, a
// depth-stencil buffer of the device's for texture targets no larger than
// the back buffer (of the back buffer's size and format, without samples,
// made on first use and shared by such targets; its contents are its own,
// not the back buffer's). Setting a target sets the viewport and the scissor
// rectangle to the whole of it. Rows of every target are stored top row
// first (platform/gl/Direct3D.h), so a texture drawn into reads as it looked.
//
// getRenderTargetData reads a render target into a surface of a
// system-memory texture; D3DXLoadSurfaceFromSurface copies a surface (any
// kind but depth) into one of a texture that keeps its pixels (managed,
// system memory), converting the format and uploading the rows it wrote.
//
// D3DXRenderToSurface (ID3DXRenderToSurface) renders into a surface of its
// size between BeginScene and EndScene with a depth-stencil buffer of its
// own (or none): BeginScene keeps the device's render target, depth-stencil
// surface and viewport and sets its own; EndScene puts them back. It begins
// and ends the device's scene when none is open.
//
// Failures are false results and null outputs.
#pragma once

#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DTexture.h"

#include <cstdint>

namespace platform {

class Direct3DSurface : public D3DXObject, private DeviceResource {
public:
    enum class Kind { BackBuffer, BackBufferDepth, TextureLevel, DepthStencil, CubeFace };

    Kind kind() const { return m_kind; }
    bool GetDesc(D3DSURFACE_DESC *desc) const;
    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    D3DFORMAT format() const { return m_format; }
    // The texture of a texture level (no reference added); else null.
    Direct3DTexture *texture() const { return m_texture.get(); }
    // The texture a texture level or cube face belongs to (no reference
    // added); null for the back buffer and depth-stencil surfaces.
    Direct3DBaseTexture *ownerTexture() const;
    // The GL image a render target draws into: GL_TEXTURE_2D, or the cube
    // face's GL_TEXTURE_CUBE_MAP_POSITIVE_X + face.
    unsigned glImageTarget() const;
    Direct3DDevice *device() const { return m_device; }
    // A depth-stencil buffer of its own: its GL renderbuffer (0 once the
    // device went).
    unsigned renderbuffer() const { return m_renderbuffer; }

private:
    friend class Direct3DDevice;
    friend class Direct3DTexture;
    friend class Direct3DCubeTexture;
    Direct3DSurface(Kind kind, Direct3DDevice *device, std::uint32_t width, std::uint32_t height, D3DFORMAT format);
    ~Direct3DSurface() override;
    void onDeviceDestroyed() override;

    Kind m_kind;
    Direct3DDevice *m_device;
    std::uint32_t m_width, m_height;
    D3DFORMAT m_format;
    TextureRef<Direct3DTexture> m_texture;
    TextureRef<Direct3DCubeTexture> m_cube;
    unsigned m_face = 0;
    unsigned m_renderbuffer = 0;
};

// Level 0 of a texture as a surface, with a reference for the caller.
bool getSurfaceLevel(Direct3DTexture &texture, std::uint32_t level, Direct3DSurface **surface);

// Copies the area of the source into the area of the destination (null:
// the whole surface). D3DX_FILTER_NONE copies without scaling (what lies
// outside the source reads as transparent black); any other filter scales
// to the destination's area (nearest pixel). Source pixels equal to a
// colour key other than 0 become transparent black.
bool D3DXLoadSurfaceFromSurface(Direct3DSurface *destination, const PALETTEENTRY *destinationPalette,
                                const RECT *destinationArea, Direct3DSurface *source, const PALETTEENTRY *sourcePalette,
                                const RECT *sourceArea, DWORD filter, D3DCOLOR colorKey);

struct D3DXRTS_DESC {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    D3DFORMAT Format = 0;
    bool DepthStencil = false;
    D3DFORMAT DepthStencilFormat = 0;
};

class D3DXRenderToSurface : public D3DXObject, private DeviceResource {
public:
    bool GetDesc(D3DXRTS_DESC *desc) const;
    // Renders into the surface (of the object's size) within the viewport
    // (null: the whole surface); false when begun already, the surface does
    // not fit, or the device's scene or target cannot be had.
    bool BeginScene(Direct3DSurface *surface, const D3DVIEWPORT9 *viewport);
    bool EndScene(DWORD mipFilter);
    bool OnLostDevice() { return true; }
    bool OnResetDevice() { return true; }
    // How many EndScene calls succeeded (for tests).
    unsigned endScenes() const { return m_endScenes; }

private:
    friend bool D3DXCreateRenderToSurface(Direct3DDevice *, std::uint32_t, std::uint32_t, D3DFORMAT, bool, D3DFORMAT,
                                          D3DXRenderToSurface **);
    D3DXRenderToSurface() = default;
    ~D3DXRenderToSurface() override;
    void onDeviceDestroyed() override;
    void releaseSaved();

    Direct3DDevice *m_device = nullptr;
    D3DXRTS_DESC m_desc;
    Direct3DSurface *m_depth = nullptr;
    Direct3DSurface *m_savedTarget = nullptr;
    Direct3DSurface *m_savedDepth = nullptr;
    D3DVIEWPORT9 m_savedViewport;
    bool m_begun = false;
    bool m_ownScene = false;
    unsigned m_endScenes = 0;
};

// depthStencil: whether the object renders with a depth-stencil buffer of
// its own, in depthFormat (D3DFMT_D24S8 when 0).
bool D3DXCreateRenderToSurface(Direct3DDevice *device, std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                               bool depthStencil, D3DFORMAT depthFormat, D3DXRenderToSurface **renderToSurface);

} // namespace platform
