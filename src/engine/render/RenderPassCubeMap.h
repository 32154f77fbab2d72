// A pass that draws the scene six times into the faces of a cube texture
// (RENDERPASS TYPE "CUBE_MAP"), from one point: the camera's eye, the box
// centre of a named object, or a fixed point.
//
// Keys: CUBE_MAP (a cube texture of the device's texture manager; one that
// names none is reported while a device exists, and the pass draws nothing
// until setCubeTexture),
// RENDERPASSES (child whose values name the passes that draw into the
// faces; without it the pass draws its own objects), OBJEKT (the object,
// mode 1), POSITION (its text is kept as the object name, mode 2; three
// numbers also set the fixed point, which starts at the origin), USE_POSITION
// ("CAMERA" 0, "OBJEKT" 1, any other text 2, read last), Z_MIN, Z_MAX (0.1,
// 50), CLEAR_PARAMS (CLEAR_COLOR, CLEAR_STENCIL, CLEAR_ZBUFFER and CLEAR:
// "ZBUFFER", "COLOR", "STENCIL"; only the depth without CLEAR).
//
// Life: holds an object reference on its cube texture, on its six face
// cameras and on each pass of RENDERPASSES (resolved whenever the scene
// graph is set); while it has users those passes have a render reference
// from it too. Its render-to-surface object exists while it has users and
// a cube, matches the cube's edge and format, goes on device loss and
// comes back on reset. A face whose drawing cannot begin ends the drawing
// (logged once until all six draw again); the faces drawn before it are
// new, it and those after it keep their last picture.
#pragma once

#include "engine/render/RenderPass.h"
#include "platform/gl/D3DStates.h"

#include <array>
#include <vector>

namespace platform {
class D3DXRenderToSurface;
}

namespace Vel3D {

class LookAtCamera;
class TextureCube;

class RenderPassCubeMap : public RenderPass {
public:
    RenderPassCubeMap(const XMLNode &element, RenderManager *manager);
    ~RenderPassCubeMap() override;

    void setSceneGraph(SceneGraph *sceneGraph) override;
    void setRenderListSettings(const RenderListSettings &settings) override;
    void setTargetsActive(const bool &active) override;
    void render(Camera &camera) override;

    void createTargets();
    void releaseTargets();
    void setCubeTexture(TextureCube *cube);
    void setPosition(const D3DXVECTOR3 &point, const bool &usePosition);
    void setNearFar(const double &zNear, const double &zFar);
    // The six faces drawn from the point, in the cube's face order.
    void renderFaces(const D3DXVECTOR3 &point);

    TextureCube *getCubeTexture() const { return m_cubeTexture; }
    bool isReady() const { return m_targetsReady; }
    std::int32_t getPositionMode() const { return m_positionMode; }
    const std::wstring &getObjectName() const { return m_objectName; }
    const D3DXVECTOR3 &getPosition() const { return m_position; }
    const std::vector<RenderPass *> &getPasses() const { return m_passes; }
    std::uint32_t getClearFlags() const { return m_clearFlags; }
    std::uint32_t getClearColor() const { return m_clearColor; }
    double getZMin() const { return m_zMin; }
    double getZMax() const { return m_zMax; }
    LookAtCamera &getFaceCamera(int face) const { return *m_faceCameras[static_cast<std::size_t>(face)]; }
    // How many faces the last renderFaces drew.
    int getFacesDrawn() const { return m_facesDrawn; }

private:
    void readElement(const XMLNode &element);
    void releasePasses();

    TextureCube *m_cubeTexture = nullptr; // one reference
    std::array<LookAtCamera *, 6> m_faceCameras{};
    std::wstring m_objectName;
    D3DXVECTOR3 m_position{0, 0, 0};
    std::vector<std::wstring> m_passNames;
    std::vector<RenderPass *> m_passes; // one reference each
    std::int32_t m_positionMode = 0;
    double m_zMin = 0.1;
    double m_zMax = 50;
    bool m_targetsReady = false;
    platform::D3DXRenderToSurface *m_renderToSurface = nullptr;
    platform::D3DVIEWPORT9 m_viewport;
    std::uint32_t m_clearFlags = 2;
    std::uint32_t m_clearColor = 0xffffffffu;
    std::int32_t m_clearStencil = 0;
    float m_clearZ = 1.0f;
    std::int32_t m_targetEdge = -1;
    platform::D3DFORMAT m_targetFormat = 0;
    int m_facesDrawn = 0;
    bool m_faceFailed = false;
};

} // namespace Vel3D
