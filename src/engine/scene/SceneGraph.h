// The scene graph: the objects of the 3D scene that are to be drawn, and
// the lists it hands the render passes. Created and owned by the engine
// (tests and tools make their own); it owns the sun light.
//
// The graph keeps plain pointers in the order the objects were added and
// owns none of them: an object's destruction takes it out at once, without
// a call on the dying object; removeObject takes it out by hand. An object
// stands in one scene graph at a time.
//
// No operation clears a list it is given: the collecting ones append to the
// caller's list.
#pragma once

#include "engine/scene/BaseObjekt.h"
#include "engine/scene/SunLightSystem.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

class Camera;
class Effect;
class NamedObject;

class SceneGraph : public sigslot::has_slots<> {
public:
    SceneGraph() = default;
    virtual ~SceneGraph();
    SceneGraph(const SceneGraph &) = delete;
    SceneGraph &operator=(const SceneGraph &) = delete;

    // Appends the object (null, or one already in a scene graph, changes
    // nothing); with connect, its destruction takes it out.
    void addObject(BaseObjekt *object, const bool &connect = true);
    // Takes the object out (null, or one this graph does not hold, changes
    // nothing).
    void removeObject(BaseObjekt *object, const bool &disconnect = true);
    const ObjektList &getObjects() const { return m_objects; }

    // The objects whose world box the camera's frustum does not leave
    // outside, in the order they were added.
    void getVisibleObjects(Camera &camera, ObjektList &list);
    // The visible objects that take part in one of the groups (every
    // visible object without groups), sorted when asked.
    void getRenderList(Camera &camera, ObjektList &list, const std::vector<std::wstring> *groups, const bool &sort);
    // Every object of the list follows the camera (point: a position a
    // pass follows in place of the camera's).
    void calcCameraParams(Camera &camera, ObjektList &list, const D3DXVECTOR3 *point);
    // Gathers instanced objects under their instance source once per pass.
    // Nothing draws instanced yet: the list stays as it is.
    void createInstanceList(ObjektList &list);
    // Stable: opaque objects before transparent ones; opaque ones grouped by
    // effect (in the order the effects were made), transparent ones the
    // farthest from the camera first (as they last followed it).
    void sort(ObjektList &list);
    // Sets the sun's "g_LightDirection" (3 floats), "g_LightColor" and
    // "g_AmbientColor" (4 floats each) on every distinct effect of the
    // list's objects; a parameter an effect lacks is left out. Shared
    // parameters of a pool reach every effect of the pool so.
    void setLightParams(const ObjektList &list);

    SunLightSystem &getSunLightSystem() { return m_sun; }
    // How many instance lists were made (one per pass that drew).
    std::int32_t getInstanceStamp() const { return m_instanceStamp; }

private:
    struct Filed {
        BaseObjekt *object;
        std::uint32_t id; // the object's identifier, read while it is whole
    };
    void onObjectDestroyed(NamedObject *object);

    std::vector<Filed> m_filed;
    ObjektList m_objects;
    SunLightSystem m_sun;
    std::int32_t m_instanceStamp = 0;
    std::vector<Effect *> m_lit; // setLightParams' effects, kept for its storage
};

} // namespace Vel3D
