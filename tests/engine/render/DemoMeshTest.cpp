#include "DemoMesh.h"

#include <gtest/gtest.h>

#include <string>

using sceneview::MeshData;
using sceneview::MeshVertex;

namespace {

D3DXVECTOR3 vertexAt(const MeshData &mesh, std::uint16_t index)
{
    const MeshVertex &v = mesh.vertices[index];
    return {v.x, v.y, v.z};
}

// Every triangle's front, (b - a) x (c - a) in Direct3D's left-handed
// space, points the way `outward` gives for its centre; the count of
// triangles.
template <class Outward>
std::size_t checkFaces(const MeshData &mesh, Outward outward)
{
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k)
            EXPECT_LT(mesh.indices[i + k], mesh.vertices.size());
        const D3DXVECTOR3 a = vertexAt(mesh, mesh.indices[i]), b = vertexAt(mesh, mesh.indices[i + 1]),
                          c = vertexAt(mesh, mesh.indices[i + 2]);
        const D3DXVECTOR3 ab = b - a, ac = c - a;
        D3DXVECTOR3 face;
        D3DXVec3Cross(&face, &ab, &ac);
        const D3DXVECTOR3 centre = (a + b + c) * (1.0f / 3.0f);
        const D3DXVECTOR3 out = outward(centre, i);
        EXPECT_GT(D3DXVec3Dot(&face, &out), 0.0f) << "triangle " << i / 3;
    }
    return mesh.indices.size() / 3;
}

} // namespace

TEST(DemoMesh, MeshesFaceOutwardsAndAreBoundedByTheirBoxes)
{
    const auto fromOrigin = [](const D3DXVECTOR3 &centre, std::size_t) { return centre; };
    const MeshData box = sceneview::makeBox(D3DXVECTOR3(0.6f, 3.0f, 0.6f), 0xFF0000FFu);
    EXPECT_EQ(checkFaces(box, fromOrigin), 12u);
    EXPECT_EQ(box.box.minimum, D3DXVECTOR3(-0.3f, -1.5f, -0.3f));
    EXPECT_EQ(box.box.maximum, D3DXVECTOR3(0.3f, 1.5f, 0.3f));

    const MeshData sphere = sceneview::makeSphere(1.0f, 24, 16, 0xFF00FF00u);
    EXPECT_EQ(sphere.vertices.size(), 17u * 25u);
    EXPECT_EQ(checkFaces(sphere, fromOrigin), 24u * 16u * 2u - 2u * 24u) << "none at the poles without area";
    EXPECT_NEAR(sphere.box.maximum.y, 1.0f, 1e-5f);
    EXPECT_NEAR(sphere.box.minimum.x, -1.0f, 1e-5f);

    const MeshData ground = sceneview::makeGround(20.0f, 20, 0xFF00FF00u, 0xFF008000u);
    EXPECT_EQ(checkFaces(ground, [](const D3DXVECTOR3 &, std::size_t) { return D3DXVECTOR3(0, 1, 0); }), 800u);
    EXPECT_EQ(ground.box.minimum, D3DXVECTOR3(-10, 0, -10));
    EXPECT_EQ(ground.box.maximum, D3DXVECTOR3(10, 0, 10));
    EXPECT_NE(ground.vertices[0].colour, ground.vertices[4].colour) << "checkered";

    const MeshData pane = sceneview::makePane(2.0f, 1.0f, 0x80FFFFFFu);
    EXPECT_EQ(checkFaces(pane,
                         [](const D3DXVECTOR3 &, std::size_t i) {
                             return D3DXVECTOR3(0, 0, i < 6 ? -1.0f : 1.0f);
                         }),
              4u)
        << "seen from both sides";
    for (const MeshData *mesh : {&box, &sphere, &ground, &pane})
        for (const MeshVertex &v : mesh->vertices) {
            EXPECT_GE(v.x, mesh->box.minimum.x);
            EXPECT_LE(v.y, mesh->box.maximum.y);
        }
}
