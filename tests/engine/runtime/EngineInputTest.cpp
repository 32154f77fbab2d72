// The engine's wiring of the input interface, the input manager and the
// in-game console.
#include "EngineFixture.h"

#include "engine/core/input/FakeDirectInput.h"
#include "engine/core/input/Inputmanager.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLNode.h"
#include "platform/input/DirectInputKeys.h"

using namespace Vel3D;
using namespace platform;
using runtimetest::EngineTest;

namespace {

// Puts a scripted keyboard and mouse under the engine. The fake pointer stays null until init
// creates the input devices, so tapKey needs initEngine first.
class EngineInput : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Installed after the base SetUp has removed the old input interface and before init,
        // which is when the devices are created.
        fakeinput::installFakeBackend(fake);
        engine->getParams().input.bufferedKeyboard = true;
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        // The factory is static and would outlive this fixture, so it is cleared once the engine
        // that used it is gone.
        DirectInputInterface::setBackendFactory(nullptr);
        // The layout manager is not among the objects destroyEngine tears down, and a layout
        // loaded by one test would reach the next.
        TastaturLayoutManager::destroyInstance();
    }
    // Queues press and release with the same time stamp and polls once, so the tap reaches the
    // engine as two buffered events of a single poll; SetUp turns the buffered keyboard on for
    // this.
    void tapKey(unsigned char key)
    {
        fake->keyboard->key(key, true, clock.ticks());
        fake->keyboard->key(key, false, clock.ticks());
        clock.advance(20);
        engine->getDirectInputInterface()->poll();
    }
    FakeTickSource clock{100};
    ScopedTickSource scopedClock{clock};
    fakeinput::FakeDirectInput *fake = nullptr;
};

} // namespace

TEST_F(EngineInput, WindowMessagesOfTheEngineReachTheMouseQueue)
{
    initEngine();
    DirectInputInterface *input = engine->getDirectInputInterface();
    ASSERT_NE(fake, nullptr) << "init created the input devices";
    engine->getParams().input.useWinapi = true;
    // The signal hands its arguments on by reference, so they need variables and not literals.
    HWND hwnd = nullptr;
    UINT msg = WM_LBUTTONDOWN;
    WPARAM w = MK_LBUTTON;
    LPARAM l = 0;
    engine->windowMessage.emit(hwnd, msg, w, l);
    EXPECT_EQ(input->queuedMouseMessages(), 1u);
}

TEST_F(EngineInput, ConsoleKeyTogglesTheEngineConsoleWhenEnabled)
{
    engine->parseCommandLine("-ENABLE_INGAME_CONSOLE 1");
    initEngine();
    struct Seen : sigslot::has_slots<> {
        int toggled = 0, added = 0;
        void onToggled(const bool &) { ++toggled; }
        void onAdded(TypedConsoleCommand *, const int &) { ++added; }
    } seen;
    engine->consoleToggled.connect(&seen, &Seen::onToggled);
    engine->consoleLineAdded.connect(&seen, &Seen::onAdded);
    tapKey(DIK_GRAVE);
    EXPECT_TRUE(engine->isConsoleVisible());
    EXPECT_TRUE(engine->getDirectInputInterface()->isConsoleShown()) << "the keyboard signals go quiet";
    EXPECT_EQ(seen.toggled, 1);
    EXPECT_EQ(seen.added, 1) << "the first trim adds the first line";
    XMLNode root(L"LAYOUTS");
    root.addChild(new XMLNode(L"TASTATUR_LAYOUT"));
    TastaturLayoutManager::getInstance().load(root); // the console reads keys through it
    engine->insertConsoleText(L"E_MaxConsoleHistory 0");
    tapKey(DIK_RETURN);
    // The command asked for 0, but the history length stops at its lower limit of 2.
    EXPECT_EQ(engine->getHistoryLength(), 2);
    EXPECT_EQ(engine->getConsole().getLines().size(), 2u);
}

TEST_F(EngineInput, UpdatePollsTheInputManager)
{
    Input *binding = new Input();
    binding->keys = {DIK_SPACE};
    engine->getInputManager()->addInput(binding);
    // Gives up the test's own reference; the manager's keeps the binding alive for the check at
    // the end.
    binding->release();
    initEngine();
    fake->keyboard->key(DIK_SPACE, true, clock.ticks());
    clock.advance(20);
    // The key has to be polled in before update is emitted, because the manager evaluates its
    // bindings in that signal. The loop is not running, so the test emits it by hand.
    engine->getDirectInputInterface()->poll();
    engine->update.emit();
    EXPECT_TRUE(binding->isActive());
}
