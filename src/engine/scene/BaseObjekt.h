// The base of every placed thing of the 3D scene: a named, counted object
// with a place in the world, bounds, the render passes it takes part in and
// what a render pass asks of it while it draws.
//
// Place: a position, a scale and a rotation make the world matrix
// (scale, then rotation, then translation); each setter rebuilds it when the
// value changed. The bounding box is given in the object's own space; the
// world box encloses it through the world matrix and is recomputed on the
// first read after a change.
//
// Render passes: the object lists the names of the passes and pass groups
// it takes part in ("DEFAULT", "CAST", ...); a pass draws it when one of its
// groups is listed. For each object it draws, a pass asks selectTechnique
// with its technique and quality, then getEffect (an object without an
// effect is not drawn), isTransparent where it blends, and renderInPass
// while the effect's pass is begun (engine/scene/DrawCache.h tells what is
// in force). followCamera runs for every object of a pass's list first.
//
// Effects: an object may draw with a permutation of an effect bundle (held
// with one reference). The base selection picks the permutation named for
// the pass technique: "Render", "RenderDepth", "RenderDepthLinear",
// "RenderWaterDepth", by shadow quality "RenderShadowLOW", "...MED" and
// "...HIGH" ("Render" at other qualities), "Render_Deferred_3Rts" (also for
// T_SPECIAL), "RenderNormal", "RenderMask", "RenderSSOA",
// "Render_Deferred_1Rt" and "RenderDistance"; a bundle without that
// permutation leaves the effect as it was. Kinds with their own names
// override selectTechnique and use selectPermutation.
//
// Ownership: counted as every named object (NamedObject.h). A scene graph
// keeps a plain pointer and lets go when the object's destroyed signal fires.
#pragma once

#include "engine/graphics/cameras/BoundingBox.h"
#include "engine/graphics/cameras/CameraAttachable.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

class BaseObjekt;
class Camera;
class Effect;
class EffectBundle;
class SceneGraph;

// The object lists the passes and the scene graph hand each other: plain
// pointers, not owned.
using ObjektList = std::vector<BaseObjekt *>;

class BaseObjekt : public CameraAttachable {
public:
    explicit BaseObjekt(const std::wstring &name);
    BaseObjekt(const BaseObjekt &) = delete;
    BaseObjekt &operator=(const BaseObjekt &) = delete;
    ~BaseObjekt() override;

    // ---- place ----
    // Each gives true when the value changed (and the world matrix with it).
    virtual bool setPosition(const D3DXVECTOR3 &position);
    virtual bool setScale(const D3DXVECTOR3 &scale);
    // Degrees: yaw about y, pitch about x, roll about z.
    virtual bool setRotationYawPitchRoll(const float &yaw, const float &pitch, const float &roll);
    const D3DXVECTOR3 &getPosition() const { return m_position; }
    const D3DXVECTOR3 &getScale() const { return m_scale; }
    const D3DXMATRIX &getWorldMatrix() const { return m_world; }

    // ---- bounds ----
    void setLocalBoundingBox(const BoundingBox &box);
    const BoundingBox &getLocalBoundingBox() const { return m_localBox; }
    // The world box (enclosing the local box's corners).
    virtual const BoundingBox &getBoundingBox();

    // ---- render passes ----
    // Listing a name twice lists it once.
    void addRenderPass(const std::wstring &name);
    void removeRenderPass(const std::wstring &name);
    const std::vector<std::wstring> &getRenderPasses() const { return m_renderPasses; }
    virtual bool isInRenderPass(const std::wstring &name) const;

    // ---- what a render pass asks ----
    // True unless switched off.
    virtual bool isDrawable() const { return m_drawable; }
    void setDrawable(const bool &drawable) { m_drawable = drawable; }
    virtual bool isTransparent() const { return m_transparent; }
    void setTransparent(const bool &transparent) { m_transparent = transparent; }
    virtual void selectTechnique(const int &technique, const int &quality);
    // The effect chosen by the last selection, or null.
    virtual Effect *getEffect() const { return m_effect; }
    // Draws the object while the effect's pass is begun; the base draws
    // nothing.
    virtual void renderInPass(Camera &camera);
    // Measures the squared distance from the camera; without a point (a
    // pass that follows a fixed point gives one) the camera's position is
    // kept as well.
    virtual void followCamera(Camera &camera, const D3DXVECTOR3 *point);
    double getCameraDistanceSq() const { return m_cameraDistanceSq; }
    const D3DXVECTOR3 &getCameraPosition() const { return m_cameraPosition; }
    // The pass technique of the last change of effect (-1 before any).
    int getPassTechnique() const { return m_passTechnique; }

    // ---- effects ----
    // Holds one reference to the bundle (null: none); the effect is chosen
    // anew by the next selection.
    void setEffectBundle(EffectBundle *bundle);
    EffectBundle *getEffectBundle() const { return m_bundle; }

    // ---- scene graph ----
    // Set by the scene graph that holds the object (null: none).
    SceneGraph *getSceneGraph() const { return m_sceneGraph; }
    void setSceneGraph(SceneGraph *sceneGraph) { m_sceneGraph = sceneGraph; }

protected:
    // The bundle's permutation of that name becomes the effect; false (the
    // effect as it was) without a bundle or such a permutation.
    bool selectPermutation(const std::wstring &name);
    void setPassTechnique(const int &technique) { m_passTechnique = technique; }

private:
    void updateWorldMatrix();

    D3DXVECTOR3 m_position{0, 0, 0};
    D3DXVECTOR3 m_scale{1, 1, 1};
    D3DXQUATERNION m_rotation{0, 0, 0, 1};
    D3DXMATRIX m_world;
    BoundingBox m_localBox;
    BoundingBox m_worldBox;
    bool m_boxDirty = true;
    std::vector<std::wstring> m_renderPasses;
    bool m_drawable = true;
    bool m_transparent = false;
    double m_cameraDistanceSq = 0.0;
    D3DXVECTOR3 m_cameraPosition{0, 0, 0};
    int m_passTechnique = -1;
    EffectBundle *m_bundle = nullptr; // one reference
    Effect *m_effect = nullptr;       // the bundle's
    SceneGraph *m_sceneGraph = nullptr;
};

} // namespace Vel3D
