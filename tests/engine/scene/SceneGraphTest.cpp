/*
 * Checks how a SceneGraph selects, holds, orders and updates objects. The fixture supplies a
 * camera ten units in front of the origin and one graph; the tests place Box objects in the world,
 * pass them through the graph's calls and compare the names left in an ObjektList, so order and
 * repeats count as well as membership. Sorting transparent objects relies on camera distances, so
 * calcCameraParams runs before sort. Most boxes are locals that die before the fixture's graph,
 * which therefore has to drop objects destroyed while it holds them.
 */
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/scene/BaseObjekt.h"
#include "engine/scene/SceneGraph.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;

namespace {

// A unit box at a place, with an effect and transparency of the test's
// choosing; it says when it is asked to follow the camera.
class Box : public BaseObjekt {
public:
    Box(const std::wstring &name, const D3DXVECTOR3 &at) : BaseObjekt(name)
    {
        setLocalBoundingBox(BoundingBox(D3DXVECTOR3(-0.5f, -0.5f, -0.5f), D3DXVECTOR3(0.5f, 0.5f, 0.5f)));
        setPosition(at);
    }
    Effect *getEffect() const override { return effect; }
    // Counts the call, then hands on to the base, because the camera distance and position the
    // tests read back come from there.
    void followCamera(Camera &camera, const D3DXVECTOR3 *point) override
    {
        ++followed;
        BaseObjekt::followCamera(camera, point);
    }
    // Not owned; it stays null unless a test points it at an Effect that outlives the box's use.
    Effect *effect = nullptr;
    int followed = 0;
};

// Keeps the list's order and its repeats, so one comparison catches a wrong order or a double
// entry too.
std::vector<std::wstring> names(const ObjektList &list)
{
    std::vector<std::wstring> out;
    for (const BaseObjekt *object : list)
        out.push_back(object->getName());
    return out;
}

class SceneGraphTest : public ::testing::Test {
protected:
    SceneGraphTest()
    {
        camera.setAspect(1.0f);
        camera.setFieldOfView(60.0);
        camera.setEyePosition(D3DXVECTOR3(0, 0, -10));
        camera.setLookAt(D3DXVECTOR3(0, 0, 0));
    }
    // The body runs before the members are destroyed, so camera and graph outlive the D3DInterface
    // instance, while a test's local boxes and effects are already gone.
    ~SceneGraphTest() override { D3DInterface::destroyInstance(); }

    LookAtCamera camera{L"cam"};
    SceneGraph graph;
};

} // namespace

TEST_F(SceneGraphTest, VisibleObjectsAreThoseTheFrustumDoesNotLeaveOutInTheOrderAdded)
{
    Box a(L"A", D3DXVECTOR3(0, 0, 0)), behind(L"Behind", D3DXVECTOR3(0, 0, -20)),
        aside(L"Aside", D3DXVECTOR3(40, 0, 0)), edge(L"Edge", D3DXVECTOR3(0, 0, 30));
    // Straddling the left side of the frustum.
    Box straddling(L"Straddling", D3DXVECTOR3(-5.75f, 0, 0));
    // At ten units from the eye a 60 degree view reaches about 5.77 to each side (10 * tan 30).
    // The straddling box spans x from -6.25 to -5.25, so the plane cuts it and it must count as
    // visible. Edge goes in ahead of A to tell the adding order from the order of the
    // declarations.
    for (Box *box : {&edge, &a, &behind, &aside, &straddling})
        graph.addObject(box);
    // Starts with an entry so that a call which cleared the list first would show.
    ObjektList list{&a};
    graph.getVisibleObjects(camera, list);
    EXPECT_EQ(names(list), (std::vector<std::wstring>{L"A", L"Edge", L"A", L"Straddling"})) << "appended";

    // The render list: visible ones of one of the groups, or all visible.
    a.addRenderPass(L"DEFAULT");
    edge.addRenderPass(L"CAST");
    behind.addRenderPass(L"DEFAULT");
    straddling.addRenderPass(L"OTHER");
    list.clear();
    const std::vector<std::wstring> groups{L"DEFAULT", L"CAST"};
    // Behind is in DEFAULT but out of view, and Straddling is in view but in neither group, so
    // both tests must pass. The result follows the adding order, not the order of the groups.
    graph.getRenderList(camera, list, &groups, false);
    EXPECT_EQ(names(list), (std::vector<std::wstring>{L"Edge", L"A"}));
    list.clear();
    graph.getRenderList(camera, list, nullptr, false);
    EXPECT_EQ(names(list), (std::vector<std::wstring>{L"Edge", L"A", L"Straddling"}));

    // A move counts at once.
    a.setPosition(D3DXVECTOR3(0, 0, -30));
    list.clear();
    graph.getVisibleObjects(camera, list);
    EXPECT_EQ(names(list), (std::vector<std::wstring>{L"Edge", L"Straddling"}));
}

TEST_F(SceneGraphTest, HoldsObjectsOnceAndLetsGoOfThemWhenTheyGo)
{
    auto *a = new Box(L"A", D3DXVECTOR3(0, 0, 0));
    Box b(L"B", D3DXVECTOR3(1, 0, 0)), c(L"C", D3DXVECTOR3(-1, 0, 0));
    graph.addObject(a);
    graph.addObject(&b);
    graph.addObject(a);
    graph.addObject(nullptr);
    EXPECT_EQ(names(graph.getObjects()), (std::vector<std::wstring>{L"A", L"B"})) << "added once";
    EXPECT_EQ(a->getSceneGraph(), &graph);

    SceneGraph other;
    // b already stands in graph, so this call must leave both graphs as they were.
    other.addObject(&b);
    EXPECT_TRUE(other.getObjects().empty()) << "an object stands in one scene graph";
    other.removeObject(&b);
    EXPECT_EQ(b.getSceneGraph(), &graph) << "removing from a graph that does not hold it changes nothing";

    a->release(); // destroyed: taken out without a call on it
    EXPECT_EQ(names(graph.getObjects()), (std::vector<std::wstring>{L"B"}));
    graph.removeObject(&b);
    EXPECT_TRUE(graph.getObjects().empty());
    EXPECT_EQ(b.getSceneGraph(), nullptr);
    graph.addObject(&b);
    graph.addObject(&c);
    EXPECT_EQ(names(graph.getObjects()), (std::vector<std::wstring>{L"B", L"C"}));

    {
        // Declared before d, so d is destroyed first, while still held; the graph then goes with
        // only c left in it. c has to leave the outer graph before it can be added here.
        SceneGraph shortLived;
        Box d(L"D", D3DXVECTOR3(0, 0, 0));
        shortLived.addObject(&d);
        graph.removeObject(&c);
        shortLived.addObject(&c);
    }
    EXPECT_EQ(c.getSceneGraph(), nullptr) << "a graph that goes lets its objects go";
    graph.addObject(&c);
    EXPECT_EQ(names(graph.getObjects()), (std::vector<std::wstring>{L"B", L"C"}));
}

TEST_F(SceneGraphTest, CameraParamsReachEveryObjectOfTheList)
{
    Box a(L"A", D3DXVECTOR3(0, 0, 0)), b(L"B", D3DXVECTOR3(0, 3, -6));
    // a is listed twice on purpose: the call works per entry and does not weed out repeats, hence
    // two follows for a.
    ObjektList list{&a, &b, &a};
    graph.calcCameraParams(camera, list, nullptr);
    EXPECT_EQ(a.followed, 2);
    EXPECT_EQ(b.followed, 1);
    EXPECT_DOUBLE_EQ(a.getCameraDistanceSq(), 100.0);
    // From the eye at (0, 0, -10) to (0, 3, -6) is 3 up and 4 forward: 9 + 16 = 25.
    EXPECT_DOUBLE_EQ(b.getCameraDistanceSq(), 25.0);
    EXPECT_EQ(b.getCameraPosition(), D3DXVECTOR3(0, 0, -10));

    // A pass that follows a point keeps the camera's distance but not the
    // point as the camera's position.
    const D3DXVECTOR3 point(5, 5, 5);
    LookAtCamera near(L"near");
    near.setEyePosition(D3DXVECTOR3(0, 0, -2));
    graph.calcCameraParams(near, list, &point);
    EXPECT_DOUBLE_EQ(a.getCameraDistanceSq(), 4.0);
    // Still the eye of the earlier call: neither the point nor the second camera's eye has
    // replaced it, though the distance is already the new one.
    EXPECT_EQ(a.getCameraPosition(), D3DXVECTOR3(0, 0, -10));

    const std::int32_t stamp = graph.getInstanceStamp();
    graph.createInstanceList(list);
    EXPECT_EQ(names(list), (std::vector<std::wstring>{L"A", L"B", L"A"})) << "nothing draws instanced";
    EXPECT_EQ(graph.getInstanceStamp(), stamp + 1);
}

TEST_F(SceneGraphTest, SortPutsOpaqueFirstByEffectThenTransparentFarthestFirst)
{
    Effect first, second; // made in this order
    Box o1(L"o1", D3DXVECTOR3(0, 0, 0)), o2(L"o2", D3DXVECTOR3(0, 0, 0)), o3(L"o3", D3DXVECTOR3(0, 0, 0)),
        o4(L"o4", D3DXVECTOR3(0, 0, 0)), near(L"near", D3DXVECTOR3(0, 0, -8)), far(L"far", D3DXVECTOR3(0, 0, 8)),
        middle(L"middle", D3DXVECTOR3(0, 0, 0));
    o1.effect = &second;
    o2.effect = &first;
    o3.effect = &second;
    o4.effect = &first;
    for (Box *box : {&near, &far, &middle}) {
        box->setTransparent(true);
        box->effect = &first;
    }
    // A transparent box with the other effect: grouping by effect would move it out of its place
    // between far and near.
    middle.effect = &second;
    ObjektList list{&near, &o1, &middle, &o2, &far, &o3, &o4};
    // Sets the distances the sort reads: squared, far has 324, middle 100 and near 4. The opaque
    // boxes all stand at the origin, so only their effects and their order in the list can
    // separate them.
    graph.calcCameraParams(camera, list, nullptr);
    graph.sort(list);
    EXPECT_EQ(names(list), (std::vector<std::wstring>{L"o2", L"o4", L"o1", L"o3", L"far", L"middle", L"near"}));
    list = {&o4, &o3};
    graph.sort(list);
    EXPECT_EQ(names(list), (std::vector<std::wstring>{L"o4", L"o3"}));

    // The render list sorts only what it appended.
    graph.addObject(&o1);
    graph.addObject(&near);
    graph.addObject(&o2);
    // far is transparent and would come last if the whole list were sorted; it must stay in front
    // of the opaque objects appended after it.
    list = {&far};
    graph.getRenderList(camera, list, nullptr, true);
    EXPECT_EQ(names(list), (std::vector<std::wstring>{L"far", L"o2", L"o1", L"near"}));
}
