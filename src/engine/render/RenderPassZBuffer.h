// The depth-buffer pass of the render manager (named "ZBUFFER"): it renders
// the scene's depth for a camera and finds the world point under a screen
// point. The cameras' automatic focus samples it.
//
// The depth rendering belongs to the 3D render pipeline's passes, which this
// engine does not build yet: until then the pass has no depth to read and
// every lookup answers false (a camera's focus then targets its far plane).
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/graphics/cameras/Camera.h"

namespace Vel3D {

class RenderPassZBuffer : public NamedObject, public CameraDepthPass {
public:
    RenderPassZBuffer();
    ~RenderPassZBuffer() override;
    RenderPassZBuffer(const RenderPassZBuffer &) = delete;
    RenderPassZBuffer &operator=(const RenderPassZBuffer &) = delete;

    // render >= 0 renders the pass for the camera first; then the depth under
    // the screen point (fractions from the top-left corner) gives out, the
    // point on the camera's view ray at near + depth x (far - near). False
    // when no depth can be read.
    bool getWorldPosition(D3DXVECTOR3 &out, Camera &camera, const D3DXVECTOR2 &screen, const int &render) override;
    // The name the render pipeline uses for the same lookup.
    bool pickPoint(D3DXVECTOR3 &out, Camera &camera, const D3DXVECTOR2 &screen, const int &render)
    {
        return getWorldPosition(out, camera, screen, render);
    }
};

} // namespace Vel3D
