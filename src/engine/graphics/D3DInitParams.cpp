/*
 * Sets the starting values for a Direct3D device: windowed, one back buffer, a depth-stencil
 * surface, and two lists of pixel formats.
 */
#include "engine/graphics/D3DInitParams.h"

namespace Vel3D {

D3DInitParams::D3DInitParams(AppWindow *w)
    : window(w),
      searchFor{platform::D3DFMT_A2R10G10B10, platform::D3DFMT_X8R8G8B8, platform::D3DFMT_R5G6B5,
                platform::D3DFMT_A8R8G8B8,    platform::D3DFMT_X1R5G5B5, platform::D3DFMT_A1R5G5B5},
      skipAfter{platform::D3DFMT_X8R8G8B8, platform::D3DFMT_R5G6B5}
{
    presentParams.BackBufferCount = 1;
    presentParams.SwapEffect = platform::D3DSWAPEFFECT_DISCARD;
    presentParams.Windowed = true;
    // Direct3D ignores the depth-stencil format below unless this is set.
    presentParams.EnableAutoDepthStencil = true;
    presentParams.AutoDepthStencilFormat = platform::D3DFMT_D24S8;
    // Presents without waiting for the vertical retrace.
    presentParams.PresentationInterval = platform::D3DPRESENT_INTERVAL_IMMEDIATE;
}

} // namespace Vel3D
