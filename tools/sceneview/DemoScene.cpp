#include "DemoScene.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/textures/TextureCube.h"
#include "engine/graphics/textures/TextureManager.h"

namespace sceneview {

bool addDemoCube()
{
    Vel3D::TextureManager *textures = Vel3D::D3DInterface::getInstance().getTextureManager();
    if (!textures || !Vel3D::D3DInterface::getInstance().getDevice())
        return false;
    if (textures->getCubeTexture(L"DemoCube"))
        return true;
    auto *cube = new Vel3D::TextureCube();
    cube->setName(L"DemoCube");
    const bool made = cube->create(256, 1, platform::D3DUSAGE_RENDERTARGET, platform::D3DFMT_A8R8G8B8,
                                   platform::D3DPOOL_DEFAULT) &&
                      textures->add(cube, false);
    cube->release();
    return made;
}

DemoScene::DemoScene()
{
    using namespace demo;
    m_bundle = Vel3D::EffectManager::getInstance().findEffectBundle(L"DemoMesh");
    m_hasEffect = m_bundle != nullptr;
    if (!m_hasEffect)
        Vel3D::reportDataWarning(Vel3D::DataPlace{L"data\\FX\\effecte.fxf", 0, L"EFFECTE"},
                                 L"no EFFECT_BUNDLE \"DemoMesh\": the demo scene draws nothing");

    add(L"Ground", makeGround(20.0f, 20, kGroundColour, kGroundOther), D3DXVECTOR3(0, 0, 0), false);
    add(L"Cube", makeBox(D3DXVECTOR3(1, 1, 1), kCubeColour), kCubeCentre, true);
    // The pillar before the sphere it hides in part: only depth keeps it in
    // front.
    add(L"Pillar", makeBox(kPillarSize, kPillarColour), kPillarCentre, true);
    add(L"Sphere", makeSphere(kSphereRadius, 24, 16, kSphereColour), kSphereCentre, true);
    DemoMeshObjekt *pane = add(L"Pane", makePane(kPaneWidth, kPaneHeight, kPaneColour), kPaneCentre, true);
    pane->setTransparent(true);
    pane->addRenderPass(L"OVERLAY");

    Vel3D::SunLightSystem &sun = m_graph.getSunLightSystem();
    sun.setLightDirection(kTowardsSun);
    sun.setLightColor(kSunColour);
    sun.setAmbientColor(kAmbientColour);

    m_camera.setFieldOfView(50.0);
    m_camera.setAspect(4.0f / 3.0f);
    m_camera.setNearFar(0.5, 60.0);
    m_camera.setEyePosition(kEye);
    m_camera.setLookAt(kLookAt);
}

DemoScene::~DemoScene()
{
    for (DemoMeshObjekt *object : m_objects)
        object->release();
}

DemoMeshObjekt *DemoScene::add(const std::wstring &name, const MeshData &mesh, const D3DXVECTOR3 &position,
                               bool casts)
{
    auto *object = new DemoMeshObjekt(name, mesh, m_bundle);
    object->setPosition(position);
    object->addRenderPass(L"DEFAULT");
    if (casts)
        object->addRenderPass(L"CAST");
    object->addRenderPass(L"RECEIVE");
    // Linear-depth passes named "DEPTH" feed the post effects' depth input.
    object->addRenderPass(L"DEPTH");
    m_graph.addObject(object);
    m_objects.push_back(object);
    return object;
}

DemoMeshObjekt *DemoScene::find(const std::wstring &name) const
{
    for (DemoMeshObjekt *object : m_objects)
        if (object->getName() == name)
            return object;
    return nullptr;
}

} // namespace sceneview
