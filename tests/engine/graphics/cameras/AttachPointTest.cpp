/*
 * Checks attach points, the places on an object that a camera can be tied to, and the link between
 * cameras and the object that owns the points. A point builds its local matrix from an XML node
 * and combines it with a parent matrix when world values are asked for. attachToObject() takes the
 * first point, and the next and previous calls walk round the list. The link has to let go by
 * itself: once the points are cleared or the object is released, cameras and their clones must
 * read null.
 */
#include "engine/graphics/CameraFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/AttachPoint.h"
#include "engine/graphics/cameras/CameraAttachable.h"
#include "engine/graphics/cameras/DirectionalCamera.h"
#include "engine/graphics/cameras/LookAtCamera.h"

#include <memory>
#include <string>

using namespace Vel3D;
using cameratest::nearMatrix;
using cameratest::nearVector;

namespace {

using CameraAttachment = cameratest::ScreenTest;

// EXPECT is used because the function returns a value, which the ASSERT macros do not allow; after
// bad text the node is still returned and the test goes on.
XMLNode parse(const std::wstring &text)
{
    XMLNode node;
    EXPECT_TRUE(parseXMLNode(node, text, XML_SOURCE_TEXT)) << std::string(text.begin(), text.end());
    return node;
}

D3DXVECTOR3 transformed(const D3DXMATRIX &m, const D3DXVECTOR3 &v)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

// A scene object with camera attach points at x = 0, 10, 20 ... in its own
// space, released through its reference count.
CameraAttachable *objectWithPoints(int count)
{
    auto *object = new CameraAttachable(L"object");
    for (int i = 0; i < count; ++i) {
        auto *point = new AttachPoint(L"P" + std::to_wstring(i));
        point->setTransform(D3DXVECTOR3(10.0f * i, 0, 0), D3DXVECTOR3(1, 1, 1), D3DXQUATERNION(0, 0, 0, 1));
        object->adoptCameraAttachPoint(point);
    }
    return object;
}

} // namespace

TEST(AttachPoint, NodeGivesScaleThenRotationThenPosition)
{
    struct Case {
        const char *name;
        std::wstring node;
        D3DXVECTOR3 unitX; // where the local matrix takes (1, 0, 0)
    };
    // Traced for the second row: (1, 0, 0) scaled by 2 is (2, 0, 0), a yaw of 90 degrees takes it
    // to (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1). The quaternion with Z 2 and W 2 has the
    // length 2.83; divided by that it is a quarter turn about Z, which takes x to y.
    const Case cases[] = {
        {"no children: identity", L"<ATTACH NAME=\"a\"></ATTACH>", {1, 0, 0}},
        {"yaw 90 degrees, scale 2, position",
         L"<ATTACH NAME=\"a\"><POSITION X=\"1\" Y=\"2\" Z=\"3\"/><SCALE X=\"2\" Y=\"2\" Z=\"2\"/>"
         L"<ROTATION YAW=\"90\"/></ATTACH>",
         {1, 2, 1}},
        {"missing attributes keep their defaults", L"<ATTACH><POSITION Y=\"5\"/><SCALE X=\"3\"/></ATTACH>", {3, 5, 0}},
        {"ROTATION_QUAT wins over ROTATION and is normalised",
         L"<ATTACH><ROTATION YAW=\"90\"/><ROTATION_QUAT Z=\"2\" W=\"2\"/></ATTACH>", {0, 1, 0}},
        {"a zero quaternion turns nothing", L"<ATTACH><ROTATION_QUAT W=\"0\"/></ATTACH>", {1, 0, 0}},
    };
    for (const Case &c : cases) {
        AttachPoint point(parse(c.node));
        EXPECT_TRUE(nearVector(transformed(point.getLocalMatrix(), D3DXVECTOR3(1, 0, 0)), c.unitX)) << c.name;
        EXPECT_TRUE(cameratest::isFinite(point.getLocalMatrix())) << c.name;
        EXPECT_TRUE(nearMatrix(point.getWorldMatrix(), D3DXMATRIX())) << c.name << ": no parent yet, no world";
    }
    EXPECT_EQ(AttachPoint(parse(L"<ATTACH NAME=\"cam1\"/>")).getName(), L"cam1");
}

TEST(AttachPoint, WorldFollowsTheParentAndSavesRoundTrip)
{
    AttachPoint point(parse(L"<ATTACH NAME=\"a\"><POSITION X=\"1\"/><ROTATION PITCH=\"30\" ROLL=\"-45\"/></ATTACH>"));
    D3DXMATRIX parent;
    D3DXMatrixTranslation(&parent, 10, 0, 0);
    // Setting the parent only marks the world values as out of date; asking for the position
    // brings them up to date. The point's own rotation does not move its origin, so x is 1 + 10 =
    // 11.
    point.setParentMatrix(parent);
    EXPECT_FALSE(point.isWorldCurrent());
    EXPECT_TRUE(nearVector(point.getWorldPosition(), D3DXVECTOR3(11, 0, 0)));
    EXPECT_TRUE(point.isWorldCurrent());
    EXPECT_TRUE(nearMatrix(point.getWorldMatrix() * point.getWorldInverse(), D3DXMATRIX()));

    XMLNode saved(L"CAMERA_ATTACH");
    point.save(saved);
    EXPECT_EQ(saved.getAttribute(L"NAME")->getValue(), L"a");
    ASSERT_NE(saved.getChild(L"ROTATION_QUAT"), nullptr);
    std::wstring text;
    ASSERT_TRUE(saved.writeText(text));
    // The rotation was given as angles but is saved as a quaternion, so the local matrices are
    // compared and not the nodes.
    AttachPoint back(parse(text));
    EXPECT_TRUE(nearMatrix(back.getLocalMatrix(), point.getLocalMatrix()));
}

TEST_F(CameraAttachment, NextAndPreviousCycleThroughTheObjectsPoints)
{
    CameraAttachable *object = objectWithPoints(3);
    LookAtCamera camera(L"cam");
    camera.attachToObject(object);
    EXPECT_EQ(camera.getAttachPoint(), object->getCameraAttachPoint(0)) << "attaching takes the first point";
    std::wstring visited;
    for (int i = 0; i < 3; ++i)
        visited += camera.nextAttachPoint()->getName() + L" ";
    EXPECT_EQ(visited, L"P1 P2 P0 ");
    EXPECT_EQ(camera.previousAttachPoint()->getName(), L"P2") << "from 0 back to the last";

    CameraAttachable *empty = objectWithPoints(0);
    camera.attachToObject(empty);
    EXPECT_EQ(camera.getAttachPoint(), nullptr);
    EXPECT_EQ(camera.nextAttachPoint(), nullptr);
    EXPECT_EQ(camera.previousAttachPoint(), nullptr);
    EXPECT_EQ(camera.getAttachedObject(), empty);

    camera.attachToObject(nullptr);
    EXPECT_EQ(camera.nextAttachPoint(), nullptr) << "no object";
    empty->release();
    object->release();
}

TEST_F(CameraAttachment, DestroyedPointOrObjectLeavesNothingDangling)
{
    CameraAttachable *object = objectWithPoints(2);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0, 5, 0);
    object->setAttachParentMatrix(world);

    // A directional camera rides on the attach point's matrix.
    DirectionalCamera camera(L"light");
    camera.attachToObject(object);
    camera.updateView();
    EXPECT_TRUE(nearVector(camera.getPosition(), D3DXVECTOR3(0, 5, 0)));
    std::unique_ptr<Camera> copy(camera.clone());
    EXPECT_EQ(copy->getAttachPoint(), camera.getAttachPoint());

    // Only the points go, so the cameras lose their point but keep the object. With no current
    // point, the later nextAttachPoint() takes the first one of the new list.
    object->clearCameraAttachPoints();
    EXPECT_EQ(camera.getAttachPoint(), nullptr);
    EXPECT_EQ(copy->getAttachPoint(), nullptr) << "the copy lets go too";
    EXPECT_EQ(camera.getAttachedObject(), object);
    EXPECT_TRUE(nearVector(camera.getPosition(), D3DXVECTOR3(0, 5, 0))) << "the view waits for its next change";
    camera.updateView();
    EXPECT_TRUE(nearVector(camera.getPosition(), D3DXVECTOR3(0, 0, 0))) << "back to the base view";

    object->adoptCameraAttachPoint(new AttachPoint(L"again"));
    EXPECT_EQ(camera.nextAttachPoint()->getName(), L"again");
    // This ends the object although two cameras are still linked to it: their link does not keep
    // it alive. The calls below then have to do without an object.
    object->release();
    EXPECT_EQ(camera.getAttachedObject(), nullptr);
    EXPECT_EQ(camera.getAttachPoint(), nullptr);
    EXPECT_EQ(copy->getAttachedObject(), nullptr);
    EXPECT_EQ(camera.nextAttachPoint(), nullptr);
    camera.update(0.1);
    copy->updateView();
}

TEST_F(CameraAttachment, LookAtCameraKeepsItsEyeAndLooksAtThePoint)
{
    CameraAttachable *object = objectWithPoints(2);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0, 0, 30);
    object->setAttachParentMatrix(world);
    LookAtCamera camera(L"cam");
    camera.attachToObject(object);
    // Moves on to P1 at x = 10; with the object moved to z = 30 the target becomes (10, 0, 30).
    camera.nextAttachPoint();
    camera.update(0.016);
    EXPECT_TRUE(nearVector(camera.getLookAt(), D3DXVECTOR3(10, 0, 30)));
    EXPECT_TRUE(nearVector(camera.getPosition(), D3DXVECTOR3(0, 0, -1))) << "the eye stays";
    object->release();
}
