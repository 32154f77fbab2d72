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
// The objects draw with the effect bundle "DemoMesh" of the effect list
// ("data\FX\effecte.fxf", data\FX\demo_mesh.glfx, pool "Demo"): the effect
// manager must have read it and the device interface must have its device
// before the scene is made. Without the bundle the scene is made but draws
// nothing, and says so once as a data warning.
//
// The scene owns its scene graph, camera and objects; it lets go of them
// (objects first) when it goes, which must be before the device does.
#pragma once

#include "DemoMesh.h"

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

class DemoScene {
public:
    DemoScene();
    ~DemoScene();
    DemoScene(const DemoScene &) = delete;
    DemoScene &operator=(const DemoScene &) = delete;

    Vel3D::SceneGraph &graph() { return m_graph; }
    Vel3D::LookAtCamera &camera() { return m_camera; }
    // "Ground", "Cube", "Pillar", "Sphere", "Pane", in that order.
    const std::vector<DemoMeshObjekt *> &objects() const { return m_objects; }
    DemoMeshObjekt *find(const std::wstring &name) const;
    // Whether the effect bundle was found.
    bool hasEffect() const { return m_hasEffect; }

private:
    DemoMeshObjekt *add(const std::wstring &name, const MeshData &mesh, const D3DXVECTOR3 &position, bool casts);

    Vel3D::SceneGraph m_graph;
    Vel3D::LookAtCamera m_camera{L"DemoCamera"};
    std::vector<DemoMeshObjekt *> m_objects; // one reference each
    Vel3D::EffectBundle *m_bundle = nullptr;
    bool m_hasEffect = false;
};

} // namespace sceneview
