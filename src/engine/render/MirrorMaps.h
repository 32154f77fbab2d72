// What the water and reflection passes share: their square maps, the
// texture projection of a surface, planes brought into a camera's clip
// space, the scene drawn mirrored about a surface, and the life of their
// maps and inner passes (MirrorPass).
//
// MirrorMaps holds up to three X8R8G8B8 render-target textures with an
// automatic mip chain (each with its level-0 surface) and one
// render-to-surface object of the same edge with a D24X8 depth surface.
// Made maps are cleared to white, so a map handed to shaders before it is
// first drawn into reads "nothing there". create gives false, with nothing
// kept, when any of them cannot be made.
#pragma once

#include "engine/render/RenderPass.h"
#include "engine/render/TargetObjects.h"
#include "platform/base/D3DXMath.h"
#include "platform/gl/D3DStates.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
class D3DXRenderToSurface;
class Direct3DDevice;
class Direct3DSurface;
class Direct3DTexture;
} // namespace platform

namespace Vel3D {

class BaseObjekt;
class Camera;

class MirrorMaps {
public:
    static constexpr std::size_t kMaxMaps = 3;

    MirrorMaps() = default;
    ~MirrorMaps() { release(); }
    MirrorMaps(const MirrorMaps &) = delete;
    MirrorMaps &operator=(const MirrorMaps &) = delete;

    // `count` maps of edge x edge, in order; the viewport is the device's
    // with the edge as its size.
    bool create(platform::Direct3DDevice &device, std::uint32_t edge, std::size_t count);
    void release();

    platform::Direct3DTexture *texture(std::size_t i) const { return i < kMaxMaps ? m_textures[i] : nullptr; }
    platform::Direct3DSurface *surface(std::size_t i) const { return i < kMaxMaps ? m_surfaces[i] : nullptr; }
    platform::D3DXRenderToSurface *renderToSurface() const { return m_renderToSurface; }
    const platform::D3DVIEWPORT9 &viewport() const { return m_viewport; }

    // Begins drawing into map i and clears it (white, depth 1); false when
    // it cannot be begun.
    bool begin(std::size_t i);
    void end();

private:
    platform::Direct3DTexture *m_textures[kMaxMaps] = {};
    platform::Direct3DSurface *m_surfaces[kMaxMaps] = {};
    platform::D3DXRenderToSurface *m_renderToSurface = nullptr;
    platform::D3DVIEWPORT9 m_viewport;
};

// The object's world matrix x the camera's view x projection x the bias
// that maps clip space to map coordinates: rows (0.5, 0, 0, 0),
// (0, 0.5, 0, 0), (0, 0, 0.5, 0), (0.50048828125, 0.50048828125, 0.5, 1).
// The bias maps the picture's top to v = 1; our targets keep their top row
// first, so shaders read a map at (u, 1 - v).
D3DXMATRIX textureProjectionOf(const BaseObjekt &object, Camera &camera);

// A world plane in the camera's clip space, set as user clip plane 0 with
// clipping on and only plane 0 in force.
void setClipPlaneInClipSpace(platform::Direct3DDevice &device, const D3DXPLANE &plane, Camera &camera);

// The scene seen in a mirror: a copy of the camera mirrored about the
// plane draws `pass` (sorted, blended) into map i of the maps, clipped to
// what lies before the plane, with the cull mode swapped. Ends the device's
// scene first when one is begun; does not begin it again (the caller does,
// when it is ready). The device's clip planes are off afterwards.
void drawMirroredScene(RenderPass &pass, Camera &camera, const D3DXPLANE &plane, MirrorMaps &maps, std::size_t i);

// The QUALITY of a water or reflection pass's element ("HIGH" 3, "MEDIUM"
// 2, "NONE" 0, other text 1, reported unless "LOW"; 0 without the key).
int readMirrorQuality(const XMLNode &element);

// The base of the water and reflection passes: their maps (square, the
// edge by the screen and the quality, VelQuality.h) and inner passes, the
// first of which draws the mirrored scene (groups: the pass's name and
// "REFLECTION", technique T_DIFFUSE). The maps exist while the pass has
// users and a quality above 0; they go on device loss and come back on
// reset. A map that cannot be made steps the quality down.
class MirrorPass : public RenderPass {
public:
    ~MirrorPass() override;

    void setSceneGraph(SceneGraph *sceneGraph) override;
    // The inner passes are used (and let go) with this one.
    void setTargetsActive(const bool &active) override;

    void createTargets();
    void releaseTargets();
    // A new quality remakes the maps.
    void setQuality(const int &quality);

    bool isReady() const { return m_targetsReady; }
    const D3DXMATRIX &getTextureProjection() const { return m_textureProjection; }
    RenderPass &getReflectionPass() { return m_reflectionPass; }

protected:
    // `mapCount` maps; `group` joins the pass's name in its groups.
    MirrorPass(const XMLNode &element, RenderManager *manager, std::size_t mapCount, const wchar_t *group);
    // Further inner passes, used and handed the scene graph after the
    // reflection pass.
    void addInnerPass(RenderPass &pass) { m_innerPasses.push_back(&pass); }

    bool m_targetsReady = false;
    MirrorMaps m_maps;
    RenderPass m_reflectionPass;
    D3DXMATRIX m_textureProjection;

private:
    std::size_t m_mapCount;
    std::vector<RenderPass *> m_innerPasses; // the reflection pass first
};

} // namespace Vel3D
