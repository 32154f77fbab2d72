// The pond and the mirror of the demo scene: a water object and a
// reflection object, each a flat rectangle on its own x-z plane (facing its
// up), drawn with the effect bundle "DemoWater" (data\FX\demo_water.glfx):
// "WATER" (the pond: reflection, refraction and water depth through
// g_TexProj) or "MIRROR" (the reflection alone) for every technique but
// T_NORMAL, which draws "NORMAL" (the world normal as colour). Without the
// bundle they draw nothing.
#pragma once

#include "DemoMesh.h"

#include "engine/landscape/WaterObjekt.h"
#include "engine/scene/RenderPassTechnique.h"

#include <string>

namespace sceneview {

// The rectangle of width (x) by depth (z) around the origin, facing up.
MeshData makeSurface(float width, float depth, platform::D3DCOLOR colour);

// A surface drawn with its bundle's permutation `own` ("WATER" or
// "MIRROR"), or "NORMAL" for T_NORMAL.
template <class Surface>
class DemoSurface : public Surface {
public:
    DemoSurface(const std::wstring &name, const MeshData &mesh, Vel3D::EffectBundle *bundle, const wchar_t *own)
        : Surface(name), m_buffers(mesh), m_own(own)
    {
        this->setLocalBoundingBox(mesh.box);
        this->setEffectBundle(bundle);
        selectTechnique(Vel3D::T_DIFFUSE, 0);
    }
    void selectTechnique(const int &technique, const int &) override
    {
        if (this->getEffect() && this->getPassTechnique() == technique)
            return;
        this->selectPermutation(technique == Vel3D::T_NORMAL ? L"NORMAL" : m_own);
        this->setPassTechnique(technique);
    }
    void renderInPass(Vel3D::Camera &camera) override
    {
        m_buffers.draw(this->getEffect(), this->getWorldMatrix(), camera);
    }

private:
    MeshBuffers m_buffers;
    std::wstring m_own;
};

class DemoPond : public DemoSurface<Vel3D::WaterObjekt> {
public:
    DemoPond(const std::wstring &name, const MeshData &mesh, Vel3D::EffectBundle *bundle)
        : DemoSurface(name, mesh, bundle, L"WATER")
    {
    }
};

class DemoMirror : public DemoSurface<Vel3D::ReflektionObjekt> {
public:
    DemoMirror(const std::wstring &name, const MeshData &mesh, Vel3D::EffectBundle *bundle)
        : DemoSurface(name, mesh, bundle, L"MIRROR")
    {
    }
};

} // namespace sceneview
