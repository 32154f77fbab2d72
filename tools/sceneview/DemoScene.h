// A small scene of our own for the render passes, their tests, benchmarks
// and viewers: on a 20 x 20 checkered ground a red unit cube, a golden
// sphere (24 x 16), a tall blue-grey pillar standing before it and a blue
// pane of alpha 0.5, lit by a sun from the upper left behind the camera,
// seen through a look-at camera of aspect 4 : 3. Every object takes part in
// "DEFAULT", "CAST", "RECEIVE" and "DEPTH" (the ground in no "CAST"), so a plain
// pass named "DEFAULT" draws it all, and passes that look for casters and
// receivers find them; the pane also in "OVERLAY", for a pass drawn over a
// finished frame.
//
// Left of the cube's front a low stone basin with a sandy floor holds a
// pond (a water object in "WATER"), and behind the cube stands a mirror (a
// reflection object in "COMPOSE") facing the camera; neither is in
// "DEFAULT". Every mesh object is also in "REFLECTION", "REFRACTION" and
// "DEPTH", so water and reflection passes see the scene in their maps. The
// pond and the mirror draw with the bundle "DemoWater" (DemoWater.h).
//
// Around it all a sky dome of the sky colour, in "REFLECTION" only: the
// frames clear to the sky colour, and the pond's and the mirror's maps see
// the sky where the frame does. Between the cube and the sphere floats a
// mirrored probe sphere in "PROBE" only, showing the render-target cube
// "DemoCube" (a configuration with a cube-map pass into "DemoCube" from
// OBJEKT "Probe" and a pass "PROBE" shows it). Neither takes part in the
// depth or shadow passes.
//
// The objects draw with the effect bundle "DemoMesh" of the demo's own
// effect list ("data\FX\demo.fxf", data\FX\demo_mesh.glfx, pool "Demo"; the
// game's list does not hold it, so the game never compiles it): the effect
// manager must have read it (loadDemoEffects) and the device interface must
// have its device before the scene is made. Without the bundle the scene is
// made but draws nothing, and says so once as a data warning.
//
// The scene owns its scene graph, camera and objects; it lets go of them
// (objects first) when it goes, which must be before the device does.
#pragma once

#include "DemoMesh.h"
#include "DemoWater.h"

#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/scene/SceneGraph.h"
#include "platform/base/D3DTypes.h"

#include <string>
#include <vector>

namespace sceneview {

// The colour to clear to behind the scene.
inline constexpr platform::D3DCOLOR kSkyColour = 0xFF8CB8E0u;

// Where things stand and how they look (world units, y up).
namespace demo {
inline constexpr platform::D3DCOLOR kGroundColour = 0xFF5E9444u, kGroundOther = 0xFF4F8039u;
inline constexpr platform::D3DCOLOR kCubeColour = 0xFFD03A28u;
inline constexpr platform::D3DCOLOR kSphereColour = 0xFFE2B446u;
inline constexpr platform::D3DCOLOR kPillarColour = 0xFF7C8CB4u;
inline constexpr platform::D3DCOLOR kPaneColour = 0x802A62E0u;
inline const D3DXVECTOR3 kCubeCentre{-2.2f, 0.5f, 0.2f};
inline const D3DXVECTOR3 kSphereCentre{2.4f, 1.0f, 1.6f};
inline constexpr float kSphereRadius = 1.0f;
inline const D3DXVECTOR3 kPillarSize{0.6f, 3.0f, 0.6f};
inline const D3DXVECTOR3 kPillarCentre{1.8f, 1.5f, -1.4f};
inline const D3DXVECTOR3 kPaneCentre{-0.1f, 0.9f, -3.2f};
inline constexpr float kPaneWidth = 1.8f, kPaneHeight = 1.4f;
// The basin's inside (a square around the centre), its floor and walls; the
// pond's surface lies 0.01 above its centre (at wave height 0), and a
// depth of kPondRefractDepth below it is no longer seen through.
inline const D3DXVECTOR3 kBasinCentre{-2.6f, 0.0f, -1.5f};
inline constexpr float kBasinInner = 2.0f, kBasinWallHeight = 0.35f, kBasinWall = 0.15f, kBasinFloorY = 0.02f;
inline constexpr platform::D3DCOLOR kBasinColour = 0xFF9A968Cu, kBasinFloorColour = 0xFFD8C088u;
inline constexpr platform::D3DCOLOR kPondColour = 0xFF1E4C78u;
inline const D3DXVECTOR3 kPondCentre{-2.6f, 0.25f, -1.5f};
inline constexpr float kPondRefractDepth = 0.5f;
// The mirror: width x height, upright, its face towards -z.
inline constexpr platform::D3DCOLOR kMirrorColour = 0xFFC0C8D0u;
inline const D3DXVECTOR3 kMirrorCentre{-2.5f, 1.1f, 2.0f};
inline constexpr float kMirrorWidth = 3.0f, kMirrorHeight = 2.0f;
// The probe sphere, and the sky dome around the origin (inside the
// camera's far distance from everywhere the demo looks from).
inline const D3DXVECTOR3 kProbeCentre{0.1f, 0.8f, 1.2f};
inline constexpr float kProbeRadius = 0.8f;
inline constexpr float kSkyRadius = 40.0f;
inline const D3DXVECTOR3 kEye{0.0f, 4.5f, -11.0f};
inline const D3DXVECTOR3 kLookAt{0.0f, 1.0f, 0.0f};
inline const D3DXVECTOR3 kTowardsSun{-0.45f, 0.8f, -0.5f};
inline const D3DXCOLOR kSunColour{1.0f, 0.95f, 0.85f, 1.0f};
inline const D3DXCOLOR kAmbientColour{0.22f, 0.24f, 0.3f, 1.0f};
} // namespace demo

// Registers the 256-edge render-target cube "DemoCube" in the device's
// texture manager, where the demo configurations' cube-map passes find it
// (before the configuration is loaded); false without a device or when it
// cannot be made. A second call keeps the first cube.
bool addDemoCube();

// The demo's own effect list: the pool "Demo" and the bundles "DemoMesh" and
// "DemoWater".
inline constexpr const wchar_t *kDemoEffectList = L"data\\FX\\demo.fxf";

// Reads the game's effect list "data\FX\effecte.fxf" (the post effects the
// demo configurations name) and then kDemoEffectList into the effect
// manager, each as the data files are found; a list that cannot be read is
// skipped. True when both were read.
bool loadDemoEffects();

class DemoScene {
public:
    DemoScene();
    ~DemoScene();
    DemoScene(const DemoScene &) = delete;
    DemoScene &operator=(const DemoScene &) = delete;

    Vel3D::SceneGraph &graph() { return m_graph; }
    Vel3D::LookAtCamera &camera() { return m_camera; }
    // "Ground", "Cube", "Pillar", "Sphere", "Pane", "Basin", "BasinFloor",
    // in that order.
    const std::vector<DemoMeshObjekt *> &objects() const { return m_objects; }
    DemoMeshObjekt *find(const std::wstring &name) const;
    DemoPond &pond() { return *m_pond; }
    DemoMirror &mirror() { return *m_mirror; }
    DemoProbe &probe() { return *m_probe; }
    DemoLookObjekt &sky() { return *m_sky; }
    // Whether the effect bundle was found.
    bool hasEffect() const { return m_hasEffect; }

private:
    DemoMeshObjekt *add(const std::wstring &name, const MeshData &mesh, const D3DXVECTOR3 &position, bool casts);

    Vel3D::SceneGraph m_graph;
    Vel3D::LookAtCamera m_camera{L"DemoCamera"};
    std::vector<DemoMeshObjekt *> m_objects; // one reference each
    DemoPond *m_pond = nullptr;              // one reference
    DemoMirror *m_mirror = nullptr;          // one reference
    DemoProbe *m_probe = nullptr;            // one reference
    DemoLookObjekt *m_sky = nullptr;         // one reference
    Vel3D::EffectBundle *m_bundle = nullptr;
    bool m_hasEffect = false;
};

} // namespace sceneview
