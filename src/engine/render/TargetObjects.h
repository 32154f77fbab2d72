// The counted device objects a pass's own targets are made of (textures,
// their surfaces, render-to-surface objects), and letting go of one held
// in a pointer that may be null.
#pragma once

namespace platform {
class D3DXRenderToSurface;
class Direct3DSurface;
class Direct3DTexture;
} // namespace platform

namespace Vel3D {

template <class T>
void releaseAndClear(T *&object)
{
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace Vel3D
