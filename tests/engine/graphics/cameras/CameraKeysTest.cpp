/*
 * Drives look-at cameras from a fake keyboard and checks where the eye and the look-at point end
 * up. A test configures keys and speeds on the camera, calls hold so that a poll picks up the
 * pressed keys, and then calls update, which turns the elapsed seconds into movement. The fixture
 * keeps its own clock, so the key events and polls are reproducible. The last test covers how key
 * names are saved through the active keyboard layout.
 */
#include "engine/core/input/InputTestFixture.h"
#include "engine/graphics/CameraFixture.h"

#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "platform/input/DirectInputKeys.h"

#include <string>
#include <vector>

using namespace Vel3D;
using platform::DIK_A;
using platform::DIK_D;
using platform::DIK_DOWN;
using platform::DIK_LCONTROL;
using platform::DIK_LSHIFT;
using platform::DIK_S;
using platform::DIK_UP;
using platform::DIK_W;
using cameratest::nearVector;

namespace {

// Keys pressed through the input interface's fake keyboard, and a screen.
class CameraKeys : public InputFixture {
protected:
    // Starts from a new D3DInterface that knows only the wanted screen size; no device is
    // initialised here, as the cameras need just the aspect of 1024 x 768.
    void SetUp() override
    {
        InputFixture::SetUp();
        D3DInterface::destroyInstance();
        screen.desiredMode.Width = 1024;
        screen.desiredMode.Height = 768;
        D3DInterface::getInstance().setInitParams(&screen);
        start();
    }
    void TearDown() override
    {
        // The singleton was handed a pointer to the member screen, so it has to go before the
        // fixture does. The layout manager is dropped too, so that a layout loaded by one test
        // does not reach the next.
        D3DInterface::destroyInstance();
        TastaturLayoutManager::destroyInstance();
        InputFixture::TearDown();
    }

    // Holds the keys from the next poll on.
    void hold(const std::vector<unsigned char> &keys)
    {
        for (unsigned char k : keys)
            fake->keyboard->key(k, true, now);
        // The events carry the old time and the poll comes 20 later, so the poll finds them
        // already in the past. Keys stay down until a test releases them itself.
        now += 20;
        pollAt(now);
    }

    // Forward on W at 4 units a second, right on D at 2.
    static void configure(LookAtCamera &camera)
    {
        // Only these two directions get a key and a speed; tests rely on the others, such as S and
        // A, having no effect.
        camera.setKey(CK_FORWARD, DIK_W);
        camera.setKeySpeed(CK_FORWARD, 4.0f);
        camera.setKey(CK_RIGHT, DIK_D);
        camera.setKeySpeed(CK_RIGHT, 2.0f);
    }

    // Has no window, since only the desired mode is used.
    D3DInitParams screen{nullptr};
    std::uint32_t now = 1000;
};

} // namespace

TEST_F(CameraKeys, ShiftMovesTheLookAtPointControlBothNeitherTheEye)
{
    struct Case {
        const char *name;
        std::vector<unsigned char> held;
        bool disabled;
        D3DXVECTOR3 eye, lookAt;
    };
    // The camera looks from (0, 0, -1) along +z; half a second of W is 2 units.
    const Case cases[] = {
        {"W alone moves the eye", {DIK_W}, false, {0, 0, 1}, {0, 0, 10}},
        {"W with left Shift moves the look-at point", {DIK_W, DIK_LSHIFT}, false, {0, 0, -1}, {0, 0, 12}},
        {"W with left Ctrl moves both", {DIK_W, DIK_LCONTROL}, false, {0, 0, 1}, {0, 0, 12}},
        {"W with Shift and Ctrl: the look-at point twice", {DIK_W, DIK_LSHIFT, DIK_LCONTROL}, false, {0, 0, 1},
         {0, 0, 14}},
        {"D moves to the right", {DIK_D}, false, {1, 0, -1}, {0, 0, 10}},
        {"disabled keys move nothing", {DIK_W, DIK_D}, true, {0, 0, -1}, {0, 0, 10}},
        {"an unconfigured key moves nothing", {DIK_S, DIK_A}, false, {0, 0, -1}, {0, 0, 10}},
    };
    for (const Case &c : cases) {
        LookAtCamera camera(L"cam");
        // Puts the look-at point 10 units out on the z axis, so forward stays +z in every case,
        // even after the eye or the point has moved by a few units.
        camera.setLookAt(D3DXVECTOR3(0, 0, 10));
        configure(camera);
        camera.setKeysDisabled(c.disabled);
        hold(c.held);
        camera.update(0.5);
        EXPECT_TRUE(nearVector(camera.getEyePosition(), c.eye)) << c.name;
        EXPECT_TRUE(nearVector(camera.getLookAt(), c.lookAt)) << c.name;
        EXPECT_TRUE(nearVector(camera.getPosition(), c.eye)) << c.name << ": the view follows";
        // hold only presses keys, so each case must release its own and poll once more, or they
        // would still be down for the next camera.
        for (unsigned char k : c.held)
            fake->keyboard->key(k, false, now);
        now += 20;
        pollAt(now);
    }
}

TEST_F(CameraKeys, MovementFollowsTheViewDirection)
{
    LookAtCamera camera(L"cam");
    camera.setEyePosition(D3DXVECTOR3(0, 0, 0));
    camera.setLookAt(D3DXVECTOR3(10, 0, 0));
    configure(camera);
    hold({DIK_W, DIK_D});
    // W gives 4 x 0.25 = 1 unit along +x and D gives 2 x 0.25 = 0.5 units to the right.
    camera.update(0.25);
    // Looking along +x, right is -z (left-handed).
    EXPECT_TRUE(nearVector(camera.getEyePosition(), D3DXVECTOR3(1, 0, -0.5f)));
}

TEST_F(CameraKeys, ANewCameraNeverMovesAndTheConsoleHidesKeys)
{
    LookAtCamera fresh(L"fresh");
    LookAtCamera configured(L"configured");
    configure(configured);
    DirectInputInterface::getInstance().onConsoleShown(true);
    hold({DIK_W});
    DirectInputInterface::getInstance().onConsoleShown(false);
    hold({DIK_A, DIK_S, DIK_D, DIK_LSHIFT, DIK_LCONTROL, DIK_UP, DIK_DOWN});
    // No key or speed was ever set on this camera, so a full second with the movement keys down
    // must leave both points where they were.
    fresh.update(1.0);
    EXPECT_TRUE(nearVector(fresh.getEyePosition(), D3DXVECTOR3(0, 0, -1))) << "movement keys held";
    EXPECT_TRUE(nearVector(fresh.getLookAt(), D3DXVECTOR3(0, 0, 0)));

    DirectInputInterface::getInstance().onConsoleShown(true);
    // D is still held from the poll above and has a speed of 2, so reading the keys here would
    // move the eye two units to the side within this second.
    configured.update(1.0);
    EXPECT_TRUE(nearVector(configured.getEyePosition(), D3DXVECTOR3(0, 0, -1))) << "keys read as up";
}

TEST_F(CameraKeys, SavedKeysUseTheActiveLayoutsNames)
{
    XMLNode root;
    // The layout element is empty, yet it must become the active layout and still supply names for
    // the keys.
    ASSERT_TRUE(parseXMLNode(root, L"<LAYOUTS><TASTATUR_LAYOUT></TASTATUR_LAYOUT></LAYOUTS>", XML_SOURCE_TEXT));
    TastaturLayoutManager::getInstance().load(root);
    const TastaturLayout *layout = TastaturLayoutManager::getInstance().getActiveLayout();
    ASSERT_NE(layout, nullptr);
    LookAtCamera camera(L"cam");
    configure(camera);
    XMLNode node(L"CAMERA");
    camera.save(node);
    const XMLNode *keys = node.getChild(L"KEYS");
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(keys->getAttribute(L"FORWARD"), nullptr);
    // Compared with the layout's own answer instead of a fixed text, so the test does not depend
    // on how that layout spells the key.
    EXPECT_EQ(keys->getAttribute(L"FORWARD")->getValue(), layout->getKeyString(DIK_W));
    EXPECT_FALSE(layout->getKeyString(DIK_W).empty());
    EXPECT_EQ(keys->getAttribute(L"RIGHT")->getValue(), layout->getKeyString(DIK_D));
    // Written even though no key was set for this direction.
    EXPECT_NE(keys->getAttribute(L"ROT_Z_P"), nullptr);
}
