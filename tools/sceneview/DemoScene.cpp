/*
 * Builds the demo scene and the shared resources it draws with. The effect lists have to be read
 * before a DemoScene is made, because the constructor looks up its bundles once and hands them to
 * the objects. Each object is then placed, given the names of the render passes that shall draw it
 * and put into the graph, while the scene keeps a reference of its own that the destructor gives
 * back. A missing bundle leads to a warning, not a failure, so the accessors have objects to
 * return either way.
 */
#include "DemoScene.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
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
    // The cube is added only when create succeeded; a failed create skips the add and returns
    // false.
    const bool made = cube->create(256, 1, platform::D3DUSAGE_RENDERTARGET, platform::D3DFMT_A8R8G8B8,
                                   platform::D3DPOOL_DEFAULT) &&
                      textures->add(cube, false);
    // Gives back the reference that came with new, after success and failure alike, so cube must
    // not be used below this line.
    cube->release();
    return made;
}

bool loadDemoEffects()
{
    bool read = true;
    // A list that fails only clears the flag and the loop goes on, so the demo's bundles can load
    // without the game's list.
    for (const wchar_t *file : {L"data\\FX\\effecte.fxf", kDemoEffectList}) {
        Vel3D::XMLNode list;
        if (Vel3D::parseXMLNode(list, file))
            Vel3D::EffectManager::getInstance().loadEffectList(list);
        else
            read = false;
    }
    return read;
}

DemoScene::DemoScene()
{
    using namespace demo;
    m_bundle = Vel3D::EffectManager::getInstance().findEffectBundle(L"DemoMesh");
    m_hasEffect = m_bundle != nullptr;
    if (!m_hasEffect)
        Vel3D::reportDataWarning(Vel3D::DataPlace{kDemoEffectList, 0, L"EFFECTE"},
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
    add(L"Basin", makeBasin(kBasinInner, kBasinWallHeight, kBasinWall, kBasinColour), kBasinCentre, true);
    add(L"BasinFloor", makeSurface(kBasinInner, kBasinInner, kBasinFloorColour),
        kBasinCentre + D3DXVECTOR3(0, kBasinFloorY, 0), false);

    // The second warning needs m_hasEffect, so a wholly missing demo list is reported once, not
    // twice.
    Vel3D::EffectBundle *water = Vel3D::EffectManager::getInstance().findEffectBundle(L"DemoWater");
    if (m_hasEffect && !water)
        Vel3D::reportDataWarning(Vel3D::DataPlace{kDemoEffectList, 0, L"EFFECTE"},
                                 L"no EFFECT_BUNDLE \"DemoWater\": the pond and the mirror draw nothing");
    // The surface at y 0.25 lies below the wall top at 0.35 and about 0.24 above the floor at 0.02
    // (counting the 0.01 lift), less than the refract depth of 0.5, so the floor stays visible.
    m_pond = new DemoPond(L"Pond", makeSurface(kBasinInner, kBasinInner, kPondColour), water);
    m_pond->setPosition(kPondCentre);
    m_pond->setMaxRefractDepth(kPondRefractDepth);
    m_pond->addRenderPass(L"WATER");
    m_graph.addObject(m_pond);
    // The surface is made lying flat, so kMirrorHeight goes in as its depth; turned upright around
    // y 1.1 it spans 0.1 to 2.1.
    m_mirror = new DemoMirror(L"Mirror", makeSurface(kMirrorWidth, kMirrorHeight, kMirrorColour), water);
    m_mirror->setPosition(kMirrorCentre);
    // Its up (the face) turned from +y to -z.
    m_mirror->setRotationYawPitchRoll(0, -90, 0);
    m_mirror->addRenderPass(L"COMPOSE");
    m_graph.addObject(m_mirror);

    m_sky = new DemoLookObjekt(L"Sky", makeSkyDome(kSkyRadius, 24, 12, kSkyColour), m_bundle, L"SKY");
    m_sky->addRenderPass(L"REFLECTION");
    m_graph.addObject(m_sky);
    // The cube is given by name, which has to match the one addDemoCube registers.
    m_probe = new DemoProbe(L"Probe", makeSphere(kProbeRadius, 32, 24, 0xFFFFFFFFu), m_bundle, L"DemoCube");
    m_probe->setPosition(kProbeCentre);
    m_probe->addRenderPass(L"PROBE");
    m_graph.addObject(m_probe);

    Vel3D::SunLightSystem &sun = m_graph.getSunLightSystem();
    sun.setLightDirection(kTowardsSun);
    sun.setLightColor(kSunColour);
    sun.setAmbientColor(kAmbientColour);

    m_camera.setFieldOfView(50.0);
    m_camera.setAspect(4.0f / 3.0f);
    // The eye is about 11.9 from the origin, so the dome of radius 40 reaches at most 51.9 away,
    // inside the far distance of 60.
    m_camera.setNearFar(0.5, 60.0);
    m_camera.setEyePosition(kEye);
    m_camera.setLookAt(kLookAt);
}

DemoScene::~DemoScene()
{
    // Runs before the members are destroyed, so m_graph still exists while these references go.
    m_sky->release();
    m_probe->release();
    m_mirror->release();
    m_pond->release();
    for (DemoMeshObjekt *object : m_objects)
        object->release();
}

// The returned pointer is borrowed: the reference from new stays in m_objects until the
// destructor.
DemoMeshObjekt *DemoScene::add(const std::wstring &name, const MeshData &mesh, const D3DXVECTOR3 &position,
                               bool casts)
{
    auto *object = new DemoMeshObjekt(name, mesh, m_bundle);
    object->setPosition(position);
    object->addRenderPass(L"DEFAULT");
    if (casts)
        object->addRenderPass(L"CAST");
    object->addRenderPass(L"RECEIVE");
    // "REFLECTION" and "REFRACTION" feed the water and reflection passes'
    // maps; "DEPTH" both the water pass's depth map and the linear-depth
    // passes that feed the post effects' depth input.
    for (const wchar_t *group : {L"REFLECTION", L"REFRACTION", L"DEPTH"})
        object->addRenderPass(group);
    m_graph.addObject(object);
    m_objects.push_back(object);
    return object;
}

// Searches m_objects only, so the pond, mirror, sky and probe are not found here; null when no
// name matches.
DemoMeshObjekt *DemoScene::find(const std::wstring &name) const
{
    for (DemoMeshObjekt *object : m_objects)
        if (object->getName() == name)
            return object;
    return nullptr;
}

} // namespace sceneview
