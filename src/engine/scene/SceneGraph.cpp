/*
 * Keeps the scene's objects in two parallel arrays, one of plain pointers and one pairing each
 * pointer with its identifier, so an insertion or removal must touch both at the same index.
 * Passes collect from the pointer array by group and frustum, then hand their own lists back to
 * follow the camera, be sorted or have light values set. Sorting and lighting read the distances
 * and effects that earlier followCamera and selectTechnique calls left on the objects.
 */
#include "engine/scene/SceneGraph.h"

#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/effects/Effect.h"

#include <algorithm>

namespace Vel3D {

SceneGraph::~SceneGraph()
{
    // Objects may outlive the graph; with the back pointer left set, addObject of another graph
    // would refuse them.
    for (BaseObjekt *object : m_objects)
        object->setSceneGraph(nullptr);
}

void SceneGraph::addObject(BaseObjekt *object, const bool &connect)
{
    if (!object || object->getSceneGraph())
        return;
    m_filed.push_back(Filed{object, object->getID()});
    m_objects.push_back(object);
    object->setSceneGraph(this);
    if (connect)
        object->destroyed.connect(this, &SceneGraph::onObjectDestroyed);
}

void SceneGraph::removeObject(BaseObjekt *object, const bool &disconnect)
{
    if (!object || object->getSceneGraph() != this)
        return;
    const auto at = std::find(m_objects.begin(), m_objects.end(), object);
    if (at == m_objects.end())
        return;
    // The position found in m_objects also fits m_filed because both grow and shrink together; it
    // is used here before the next erase invalidates the iterator.
    m_filed.erase(m_filed.begin() + (at - m_objects.begin()));
    m_objects.erase(at);
    if (disconnect)
        object->destroyed.disconnect(this);
    object->setSceneGraph(nullptr);
}

void SceneGraph::onObjectDestroyed(NamedObject *object)
{
    // Only the named part of the object is left: it is found by its
    // identifier, and nothing of it is called but that.
    const std::uint32_t id = object->getID();
    // Counting down keeps the indexes still to be visited valid after an erase.
    for (std::size_t i = m_filed.size(); i-- > 0;) {
        if (m_filed[i].id != id)
            continue;
        m_filed.erase(m_filed.begin() + static_cast<std::ptrdiff_t>(i));
        m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SceneGraph::getVisibleObjects(Camera &camera, ObjektList &list)
{
    for (BaseObjekt *object : m_objects)
        if (camera.testBoundingBox(object->getBoundingBox()) != 0)
            list.push_back(object);
}

void SceneGraph::getRenderList(Camera &camera, ObjektList &list, const std::vector<std::wstring> *groups,
                               const bool &sortList)
{
    // If the list arrives with two entries, first is 2 and only entries from index 2 on are
    // sorted; the caller's earlier ones keep their places.
    const std::size_t first = list.size();
    for (BaseObjekt *object : m_objects) {
        // A null groups pointer lets every object through to the box test, but an empty vector
        // lets none through, since none_of is true for an empty range.
        if (groups && std::none_of(groups->begin(), groups->end(),
                                   [object](const std::wstring &group) { return object->isInRenderPass(group); }))
            continue;
        if (camera.testBoundingBox(object->getBoundingBox()) != 0)
            list.push_back(object);
    }
    if (sortList) {
        ObjektList added(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
        sort(added);
        std::copy(added.begin(), added.end(), list.begin() + static_cast<std::ptrdiff_t>(first));
    }
}

void SceneGraph::calcCameraParams(Camera &camera, ObjektList &list, const D3DXVECTOR3 *point)
{
    for (BaseObjekt *object : list)
        object->followCamera(camera, point);
}

void SceneGraph::createInstanceList(ObjektList &) { ++m_instanceStamp; }

void SceneGraph::sort(ObjektList &list)
{
    std::stable_sort(list.begin(), list.end(), [](const BaseObjekt *a, const BaseObjekt *b) {
        const bool ta = a->isTransparent(), tb = b->isTransparent();
        if (ta != tb)
            return tb;
        if (ta)
            return a->getCameraDistanceSq() > b->getCameraDistanceSq();
        // An object without an effect sorts as identifier 0.
        const Effect *ea = a->getEffect(), *eb = b->getEffect();
        return (ea ? ea->getID() : 0u) < (eb ? eb->getID() : 0u);
    });
}

void SceneGraph::setLightParams(const ObjektList &list)
{
    const D3DXVECTOR3 &direction = m_sun.getLightDirection();
    const D3DXCOLOR &color = m_sun.getLightColor();
    const D3DXCOLOR &ambient = m_sun.getAmbientColor();
    m_lit.clear();
    for (BaseObjekt *object : list) {
        Effect *effect = object->getEffect();
        if (!effect || std::find(m_lit.begin(), m_lit.end(), effect) != m_lit.end())
            continue;
        // Recorded before the null check below, so an effect without a D3DX effect is also looked
        // at only once per call.
        m_lit.push_back(effect);
        platform::D3DXEffect *fx = effect->getD3DXEffect();
        if (!fx)
            continue;
        if (platform::D3DXHANDLE h = fx->GetParameterByName(nullptr, "g_LightDirection"))
            fx->SetFloatArray(h, &direction.x, 3);
        if (platform::D3DXHANDLE h = fx->GetParameterByName(nullptr, "g_LightColor"))
            fx->SetFloatArray(h, &color.r, 4);
        if (platform::D3DXHANDLE h = fx->GetParameterByName(nullptr, "g_AmbientColor"))
            fx->SetFloatArray(h, &ambient.r, 4);
    }
}

} // namespace Vel3D
