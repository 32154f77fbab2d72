/*
 * Makes the demo's flat surfaces by stretching a one-tile unit ground and fitting its bounding box
 * to the new size.
 */
#include "DemoWater.h"

namespace sceneview {

MeshData makeSurface(float width, float depth, platform::D3DCOLOR colour)
{
    MeshData mesh = makeGround(1.0f, 1, colour, colour);
    for (MeshVertex &v : mesh.vertices) {
        v.x *= width;
        v.z *= depth;
    }
    mesh.box = Vel3D::BoundingBox(D3DXVECTOR3(-width / 2, 0, -depth / 2), D3DXVECTOR3(width / 2, 0, depth / 2));
    return mesh;
}

} // namespace sceneview
