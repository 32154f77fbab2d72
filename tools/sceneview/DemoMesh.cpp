/*
 * Builds simple shapes as vertex and index lists, uploads them to the device and draws them as
 * scene objects. The makers funnel their faces through triangle(), which settles the winding, so
 * they may list corners in either direction, and finish with boundAll(). A scene object copies the
 * finished mesh into MeshBuffers when it is constructed, so later changes to the MeshData don't
 * reach the screen. For each pass selectTechnique() has to run before renderInPass(), because it
 * picks the effect that draw() then fills with matrices. The vertex format last set on the device
 * is shared with other drawing code through Vel3D::currentVertexDeclaration.
 */
#include "DemoMesh.h"

#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectBundle.h"
#include "engine/graphics/textures/TextureCube.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/scene/DrawCache.h"
#include "engine/scene/RenderPassTechnique.h"
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DBuffer.h"

#include <cmath>
#include <cstring>

namespace sceneview {

namespace {

D3DXVECTOR3 positionOf(const MeshVertex &v) { return {v.x, v.y, v.z}; }

// Appends a vertex; its index.
std::uint16_t add(MeshData &mesh, const D3DXVECTOR3 &p, const D3DXVECTOR3 &n, platform::D3DCOLOR colour)
{
    mesh.vertices.push_back(MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, colour});
    // Indices are 16 bits wide, so a mesh may hold at most 65536 vertices; beyond that the cast
    // wraps and triangles would join the wrong points.
    return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
}

// Appends the triangle wound clockwise as seen from the side its vertices'
// normals point to; a triangle without area is left out.
void triangle(MeshData &mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    const D3DXVECTOR3 pa = positionOf(mesh.vertices[a]), pb = positionOf(mesh.vertices[b]),
                      pc = positionOf(mesh.vertices[c]);
    const D3DXVECTOR3 ab = pb - pa, ac = pc - pa;
    D3DXVECTOR3 face;
    D3DXVec3Cross(&face, &ab, &ac);
    // The cross product's length is twice the area, and the limit is absolute: legs of 0.001 by
    // 0.001 give 1e-6, squared 1e-12, so triangles below about that size vanish. The sphere relies
    // on this at its top pole, where two corners coincide.
    if (D3DXVec3LengthSq(&face) < 1e-12f)
        return;
    // The sum of the three vertex normals is not normalised, as only the sign of its dot product
    // with the face is used.
    D3DXVECTOR3 normal(0, 0, 0);
    for (std::uint16_t i : {a, b, c})
        normal += D3DXVECTOR3(mesh.vertices[i].nx, mesh.vertices[i].ny, mesh.vertices[i].nz);
    // In Direct3D's left-handed space a clockwise face's (b - a) x (c - a)
    // points out of its front.
    if (D3DXVec3Dot(&face, &normal) < 0.0f)
        std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat quad of four corners in order around it, with one normal.
void quad(MeshData &mesh, const D3DXVECTOR3 (&corners)[4], const D3DXVECTOR3 &normal, platform::D3DCOLOR colour)
{
    // Each quad gets four vertices of its own, even where neighbours touch, so that normals and
    // colours stay flat and don't blend across edges.
    std::uint16_t at[4];
    for (int i = 0; i < 4; ++i)
        at[i] = add(mesh, corners[i], normal, colour);
    triangle(mesh, at[0], at[1], at[2]);
    triangle(mesh, at[0], at[2], at[3]);
}

// Must run after the last vertex is added or moved. The first vertex seeds both corners, so a mesh
// away from the origin doesn't get a box stretched to include it; an empty mesh keeps its default
// box.
void boundAll(MeshData &mesh)
{
    if (mesh.vertices.empty())
        return;
    D3DXVECTOR3 low = positionOf(mesh.vertices[0]), high = low;
    for (const MeshVertex &v : mesh.vertices) {
        const D3DXVECTOR3 p = positionOf(v);
        D3DXVec3Minimize(&low, &low, &p);
        D3DXVec3Maximize(&high, &high, &p);
    }
    mesh.box = Vel3D::BoundingBox(low, high);
}

} // namespace

MeshData makeGround(float size, int cells, platform::D3DCOLOR colour, platform::D3DCOLOR other)
{
    MeshData mesh;
    // With size 10 and 5 cells, step is 2 and start is -5, so column 1 runs from x = -3 to -1. At
    // four vertices a cell, 128 cells a side is the most that 16-bit indices can reach.
    const float step = size / static_cast<float>(cells), start = -size / 2.0f;
    const D3DXVECTOR3 up(0, 1, 0);
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const float x0 = start + step * static_cast<float>(column), z0 = start + step * static_cast<float>(row);
            const float x1 = x0 + step, z1 = z0 + step;
            const D3DXVECTOR3 corners[4] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
            // The parity of row plus column alternates the colours along both axes, giving a
            // chequerboard.
            quad(mesh, corners, up, (row + column) % 2 ? other : colour);
        }
    }
    boundAll(mesh);
    return mesh;
}

MeshData makeBox(const D3DXVECTOR3 &size, platform::D3DCOLOR colour)
{
    MeshData mesh;
    const D3DXVECTOR3 half(size.x / 2, size.y / 2, size.z / 2);
    // Each face: its normal and an axis across it.
    const D3DXVECTOR3 faces[6][2] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                                     {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}}};
    auto scaled = [&half](const D3DXVECTOR3 &v) { return D3DXVECTOR3(v.x * half.x, v.y * half.y, v.z * half.z); };
    for (const auto &face : faces) {
        // For size (2, 4, 6) the face with normal (0, 0, -1) gets c = (0, 0, -3), r = (1, 0, 0)
        // and u = (0, 2, 0), so its corners run from (-1, -2, -3) to (1, 2, -3). The sign of right
        // doesn't matter, since triangle() turns the winding to match n.
        const D3DXVECTOR3 &n = face[0], &up = face[1];
        D3DXVECTOR3 right;
        D3DXVec3Cross(&right, &n, &up);
        const D3DXVECTOR3 c = scaled(n), r = scaled(right), u = scaled(up);
        const D3DXVECTOR3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
        quad(mesh, corners, n, colour);
    }
    boundAll(mesh);
    return mesh;
}

// Both counts must be above zero, since the angles are divided by them.
MeshData makeSphere(float radius, int segments, int rings, platform::D3DCOLOR colour)
{
    MeshData mesh;
    const float pi = 3.14159265f;
    for (int ring = 0; ring <= rings; ++ring) {
        const float theta = pi * static_cast<float>(ring) / static_cast<float>(rings);
        // The loop includes the last segment, which repeats the position of the first, so each
        // ring has segments + 1 vertices and the faces at the seam need no wrap-around.
        for (int segment = 0; segment <= segments; ++segment) {
            const float phi = 2.0f * pi * static_cast<float>(segment) / static_cast<float>(segments);
            const D3DXVECTOR3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            add(mesh, n * radius, n, colour);
        }
    }
    // Has to match the order in which the loops above add vertices: with 8 segments a ring holds
    // 9, so ring 1 starts at index 9.
    const auto at = [segments](int ring, int segment) {
        return static_cast<std::uint16_t>(ring * (segments + 1) + segment);
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            // On ring 0 the first two corners are both the pole, so triangle() drops this one and
            // the second triangle alone fills the gap.
            triangle(mesh, at(ring, segment), at(ring, segment + 1), at(ring + 1, segment + 1));
            triangle(mesh, at(ring, segment), at(ring + 1, segment + 1), at(ring + 1, segment));
        }
    }
    boundAll(mesh);
    return mesh;
}

MeshData makeSkyDome(float radius, int segments, int rings, platform::D3DCOLOR colour)
{
    MeshData mesh = makeSphere(radius, segments, rings, colour);
    for (MeshVertex &v : mesh.vertices) {
        v.nx = -v.nx;
        v.ny = -v.ny;
        v.nz = -v.nz;
    }
    // triangle() orients faces only while they are added, so turning the normals leaves the
    // winding as it was; swapping two corners of each triangle turns it to match. Positions don't
    // change, so the box from makeSphere still holds.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    return mesh;
}

MeshData makePane(float width, float height, platform::D3DCOLOR colour)
{
    MeshData mesh;
    const float w = width / 2, h = height / 2;
    const D3DXVECTOR3 corners[4] = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
    quad(mesh, corners, D3DXVECTOR3(0, 0, -1), colour);
    // The same corners with the opposite normal make triangle() wind this copy the other way, so
    // each side has its own front face and lighting normal.
    quad(mesh, corners, D3DXVECTOR3(0, 0, 1), colour);
    boundAll(mesh);
    return mesh;
}

MeshData makeBasin(float inner, float height, float wall, platform::D3DCOLOR colour)
{
    MeshData basin;
    // Distance from the origin to the middle of a wall. With inner 10 and wall 2 it is 6, so the
    // wall spans 5 to 7 and the opening stays 10 wide. The walls along x are 14 long and fill the
    // corners; the other two are 10 long and fit between them without overlap.
    const float reach = (inner + wall) / 2;
    const struct {
        D3DXVECTOR3 size, centre;
    } walls[4] = {
        {{inner + 2 * wall, height, wall}, {0, height / 2, -reach}},
        {{inner + 2 * wall, height, wall}, {0, height / 2, reach}},
        {{wall, height, inner}, {-reach, height / 2, 0}},
        {{wall, height, inner}, {reach, height / 2, 0}},
    };
    for (const auto &w : walls) {
        const MeshData box = makeBox(w.size, colour);
        // Taken before this box's vertices are appended, as its own indices count from 0: the
        // second wall's are shifted by 24.
        const auto first = static_cast<std::uint16_t>(basin.vertices.size());
        for (MeshVertex v : box.vertices) {
            v.x += w.centre.x;
            v.y += w.centre.y;
            v.z += w.centre.z;
            basin.vertices.push_back(v);
        }
        for (std::uint16_t i : box.indices)
            basin.indices.push_back(static_cast<std::uint16_t>(first + i));
    }
    boundAll(basin);
    return basin;
}

// ---- the buffers ----

MeshBuffers::MeshBuffers(const MeshData &mesh)
{
    platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
    const auto vertexBytes = static_cast<std::uint32_t>(mesh.vertices.size() * sizeof(MeshVertex));
    const auto indexBytes = static_cast<std::uint32_t>(mesh.indices.size() * sizeof(std::uint16_t));
    // On any failure the counts stay 0 and at least one pointer stays null, so valid() is false
    // and draw() returns early. A vertex buffer already created is still released by the
    // destructor.
    if (!device || vertexBytes == 0 || indexBytes == 0 ||
        !device->createVertexBuffer(vertexBytes, platform::D3DUSAGE_WRITEONLY, kMeshFvf, platform::D3DPOOL_MANAGED,
                                    &m_vertices) ||
        !device->createIndexBuffer(indexBytes, platform::D3DUSAGE_WRITEONLY, platform::D3DFMT_INDEX16,
                                   platform::D3DPOOL_MANAGED, &m_indices))
        return;
    void *data = nullptr;
    if (m_vertices->Lock(0, 0, &data, 0)) {
        std::memcpy(data, mesh.vertices.data(), vertexBytes);
        m_vertices->Unlock();
    }
    if (m_indices->Lock(0, 0, &data, 0)) {
        std::memcpy(data, mesh.indices.data(), indexBytes);
        m_indices->Unlock();
    }
    m_vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
    m_triangles = static_cast<std::uint32_t>(mesh.indices.size() / 3);
}

MeshBuffers::~MeshBuffers()
{
    if (m_vertices)
        m_vertices->Release();
    if (m_indices)
        m_indices->Release();
}

void MeshBuffers::draw(Vel3D::Effect *effect, const D3DXMATRIX &world, Vel3D::Camera &camera)
{
    platform::D3DXEffect *fx = effect ? effect->getD3DXEffect() : nullptr;
    platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
    if (!fx || !device || !valid())
        return;
    fx->SetMatrix("g_World", &world);
    fx->SetMatrix("g_ViewProjection", &camera.getViewProjection());
    fx->SetMatrix("g_View", &camera.getView());
    const D3DXVECTOR3 eye = camera.getEyePosition();
    fx->SetValue("g_EyePosition", &eye, sizeof eye);
    // Values set while an effect's pass is begun reach the device only with this call, so it must
    // follow the last Set call and precede the draw.
    fx->CommitChanges();
    // Skips a redundant format change. Code that sets another vertex format must record it in the
    // same variable, or this mesh would be drawn with the wrong layout.
    if (Vel3D::currentVertexDeclaration != kMeshFvf) {
        device->setFVF(kMeshFvf);
        Vel3D::currentVertexDeclaration = kMeshFvf;
    }
    device->setStreamSource(0, m_vertices, 0, sizeof(MeshVertex));
    device->setIndices(m_indices);
    device->drawIndexedPrimitive(platform::D3DPT_TRIANGLELIST, 0, 0, m_vertexCount, 0, m_triangles);
}

// ---- the object ----

DemoMeshObjekt::DemoMeshObjekt(const std::wstring &name, const MeshData &mesh, Vel3D::EffectBundle *bundle)
    : BaseObjekt(name), m_buffers(mesh)
{
    setLocalBoundingBox(mesh.box);
    setEffectBundle(bundle);
    // During construction this runs the version of this class, even for a derived object.
    selectTechnique(Vel3D::T_DIFFUSE, 0);
}

void DemoMeshObjekt::selectTechnique(const int &technique, const int &)
{
    static const std::wstring diffuse = L"DIFFUSE", normal = L"NORMAL", depthLinear = L"DEPTH_LINEAR",
                              depth = L"DEPTH", shadow = L"SHADOW", waterDepth = L"DEPTH_WATER";
    // Without an effect the choice is tried again on each call, even for an unchanged technique.
    if (getEffect() && getPassTechnique() == technique)
        return;
    const std::wstring *wanted = nullptr;
    if (technique == Vel3D::T_DIFFUSE)
        wanted = &diffuse;
    else if (technique == Vel3D::T_NORMAL)
        wanted = &normal;
    else if (technique == Vel3D::T_DEPTH_LINEAR)
        wanted = &depthLinear;
    else if (technique == Vel3D::T_DEPTH)
        wanted = &depth;
    else if (technique == Vel3D::T_SHADOW)
        wanted = &shadow;
    else if (technique == Vel3D::T_DEPTH_WATER)
        wanted = &waterDepth;
    if (!(wanted && selectPermutation(*wanted)))
        selectPermutation(diffuse);
    // Records the technique asked for, even when DIFFUSE stood in for it, so the next call for the
    // same pass returns early.
    setPassTechnique(technique);
}

void DemoMeshObjekt::renderInPass(Vel3D::Camera &camera) { m_buffers.draw(getEffect(), getWorldMatrix(), camera); }

// ---- objects of one look ----

DemoLookObjekt::DemoLookObjekt(const std::wstring &name, const MeshData &mesh, Vel3D::EffectBundle *bundle,
                               const wchar_t *permutation)
    : DemoMeshObjekt(name, mesh, bundle), m_permutation(permutation)
{
    // The base constructor has already selected DIFFUSE and recorded T_DIFFUSE. Without this line
    // a first T_DIFFUSE pass would see nothing to change and keep that look.
    selectPermutation(m_permutation);
}

void DemoLookObjekt::selectTechnique(const int &technique, const int &)
{
    // Updated on every call, ahead of the check below, because renderInPass() relies on it to skip
    // the other passes.
    m_shown = technique == Vel3D::T_DIFFUSE || technique == Vel3D::T_SHADOW;
    if (getPassTechnique() != technique || !getEffect())
        selectPermutation(m_permutation);
    setPassTechnique(technique);
}

void DemoLookObjekt::renderInPass(Vel3D::Camera &camera)
{
    if (m_shown)
        DemoMeshObjekt::renderInPass(camera);
}

DemoProbe::DemoProbe(const std::wstring &name, const MeshData &mesh, Vel3D::EffectBundle *bundle,
                     std::wstring cubeName)
    : DemoLookObjekt(name, mesh, bundle, L"PROBE"), m_cubeName(std::move(cubeName))
{
}

void DemoProbe::renderInPass(Vel3D::Camera &camera)
{
    Vel3D::Effect *effect = getEffect();
    platform::D3DXEffect *fx = effect ? effect->getD3DXEffect() : nullptr;
    Vel3D::TextureManager *textures = Vel3D::D3DInterface::getInstance().getTextureManager();
    Vel3D::TextureCube *cube = textures ? textures->getCubeTexture(m_cubeName) : nullptr;
    // Set before the base class draws, so that the CommitChanges in MeshBuffers::draw() sends it
    // too. A missing cube binds null, which clears a texture left from an earlier draw.
    if (fx)
        fx->SetTexture("g_CubeMap", cube ? cube->getD3DCubeTexture() : nullptr);
    DemoLookObjekt::renderInPass(camera);
}

} // namespace sceneview
