// The generated meshes of the demo scene and the scene object that draws
// one of them.
//
// A mesh is a triangle list of XYZ | NORMAL | DIFFUSE vertices with 16-bit
// indices, every triangle wound clockwise as seen from outside (Direct3D's
// front face). The makers are pure functions; DemoMeshObjekt copies a mesh
// into a vertex and an index buffer of the device interface's device (none
// without a device: it then draws nothing) and draws it with its effect
// bundle's permutation for the pass technique: "DIFFUSE" for T_DIFFUSE,
// "NORMAL" for T_NORMAL, "DEPTH_LINEAR" for T_DEPTH_LINEAR, "DEPTH" for
// T_DEPTH, "SHADOW" for T_SHADOW, "DEPTH_WATER" for T_DEPTH_WATER, and
// "DIFFUSE" for every technique whose permutation the bundle lacks. The
// effect gets "g_World", "g_ViewProjection", "g_View" and "g_EyePosition"
// from the object and its camera.
#pragma once

#include "engine/graphics/cameras/BoundingBox.h"
#include "engine/scene/BaseObjekt.h"
#include "platform/base/D3DTypes.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Direct3DIndexBuffer;
class Direct3DVertexBuffer;
} // namespace platform

namespace Vel3D {
class Camera;
class Effect;
class EffectBundle;
} // namespace Vel3D

namespace sceneview {

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    platform::D3DCOLOR colour;
};
static_assert(sizeof(MeshVertex) == 28);

// XYZ | NORMAL | DIFFUSE.
inline constexpr platform::DWORD kMeshFvf = 0x002 | 0x010 | 0x040;

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    Vel3D::BoundingBox box; // in the mesh's own space
};

// A square of size x size on the plane y = 0, centred at the origin, facing
// up, in cells x cells squares of the two colours in turn.
MeshData makeGround(float size, int cells, platform::D3DCOLOR colour, platform::D3DCOLOR other);
// A box of that size centred at the origin, one normal per face.
MeshData makeBox(const D3DXVECTOR3 &size, platform::D3DCOLOR colour);
// A sphere around the origin of `segments` around and `rings` from pole to
// pole, with the normals of a sphere.
MeshData makeSphere(float radius, int segments, int rings, platform::D3DCOLOR colour);
// The sphere of makeSphere seen from inside: its faces and normals turned
// inwards, for a sky around the scene.
MeshData makeSkyDome(float radius, int segments, int rings, platform::D3DCOLOR colour);
// A rectangle on the plane z = 0 centred at the origin, seen from both
// sides (its front faces -z).
MeshData makePane(float width, float height, platform::D3DCOLOR colour);

// A square of size x size on the plane y = 0 around the origin: four walls
// of that height and thickness around it (no floor).
MeshData makeBasin(float inner, float height, float wall, platform::D3DCOLOR colour);

// A mesh copied into a vertex and an index buffer of the device interface's
// device (none without a device: it then draws nothing), drawn with an
// effect whose pass is begun, given "g_World", "g_ViewProjection", "g_View"
// and "g_EyePosition".
class MeshBuffers {
public:
    explicit MeshBuffers(const MeshData &mesh);
    ~MeshBuffers();
    MeshBuffers(const MeshBuffers &) = delete;
    MeshBuffers &operator=(const MeshBuffers &) = delete;

    bool valid() const { return m_vertices && m_indices; }
    std::uint32_t triangles() const { return m_triangles; }
    void draw(Vel3D::Effect *effect, const D3DXMATRIX &world, Vel3D::Camera &camera);

private:
    platform::Direct3DVertexBuffer *m_vertices = nullptr; // one reference
    platform::Direct3DIndexBuffer *m_indices = nullptr;   // one reference
    std::uint32_t m_vertexCount = 0;
    std::uint32_t m_triangles = 0;
};

class DemoMeshObjekt : public Vel3D::BaseObjekt {
public:
    // The bundle may be null (the object then has no effect).
    DemoMeshObjekt(const std::wstring &name, const MeshData &mesh, Vel3D::EffectBundle *bundle);

    void selectTechnique(const int &technique, const int &quality) override;
    void renderInPass(Vel3D::Camera &camera) override;

    bool hasBuffers() const { return m_buffers.valid(); }
    std::uint32_t getTriangleCount() const { return m_buffers.triangles(); }

private:
    MeshBuffers m_buffers;
};

// An object seen only in the colour passes (T_DIFFUSE and T_SHADOW), and
// there always with one permutation of its bundle, whatever the pass
// asks: the sky ("SKY") and the probe ("PROBE"). Depth, water-depth and
// every other pass draw nothing of it: the sky is farther than anything
// and casts nothing, and the probe is no part of the scene's depth.
class DemoLookObjekt : public DemoMeshObjekt {
public:
    DemoLookObjekt(const std::wstring &name, const MeshData &mesh, Vel3D::EffectBundle *bundle,
                   const wchar_t *permutation);

    void selectTechnique(const int &technique, const int &quality) override;
    void renderInPass(Vel3D::Camera &camera) override;

private:
    std::wstring m_permutation;
    bool m_shown = true;
};

// A mirrored sphere: "PROBE" reading the cube texture of that name from
// the device's texture manager (looked up at each drawing; none bound when
// there is none).
class DemoProbe : public DemoLookObjekt {
public:
    DemoProbe(const std::wstring &name, const MeshData &mesh, Vel3D::EffectBundle *bundle, std::wstring cubeName);

    void renderInPass(Vel3D::Camera &camera) override;

private:
    std::wstring m_cubeName;
};

} // namespace sceneview
