// Loads arbitrary text as a menu file after a small fixed GUI file (windows
// A, B and the label L, goals AN and AUS), then routes clicks on every
// window, typed keys (with and without modifiers held) and timer updates
// through the links in force, activates and steps through the menus, and
// lets the manager go. The keyboard layout is the US base; sound links play
// into a sound service that knows no cues.
//   fuzz_menus -dict=fuzz/fuzz_menus.dict corpus/
#include "HeadlessScreen.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuLinkKinds.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/input/KeyboardLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace menusfuzz {

using namespace Vel3D;

// B sits inside A, while L has the goal AN but no AUS, so a menu text that asks for AUS on L meets
// a window without that goal.
const wchar_t *kGuiFile = LR"(<GUI>
  <WINDOW NAME="A" USER_ID="ID_A"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="100" Y_OFF="100"/></GUIRECT>
    <ANIMATION_GOAL NAME="AN"/><ANIMATION_GOAL NAME="AUS" SPEED="2"><OPTIONS VISIBLE="0"/></ANIMATION_GOAL></WINDOW_PARAMS>
    <WINDOW NAME="B"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="10" Y_OFF="10"/></GUIRECT>
      <ANIMATION_GOAL NAME="AN"/><ANIMATION_GOAL NAME="AUS"/></WINDOW_PARAMS></WINDOW>
  </WINDOW>
  <WINDOW NAME="L" TYPE="LABEL"><WINDOW_PARAMS><ANIMATION_GOAL NAME="AN"/></WINDOW_PARAMS></WINDOW>
</GUI>)";

struct NoSound : GUIMenuSoundService {
    // Null for every cue, so a sound link never gets an object to hold on to.
    NamedObject *playCue(const std::wstring &, const std::wstring &) override { return nullptr; }
};

// Sends one key press as two signals: the first with newlyPressed set, as for a fresh press, the
// second with it cleared while the key is still down, as for a repeat. The held keys are down
// during both. The state belongs to the shared input object, so everything set here is cleared
// again at the end; otherwise a Shift from one call would still be held in the next.
void typeKey(KeyState &keys, unsigned char key, std::initializer_list<unsigned char> held)
{
    for (unsigned char h : held)
        keys.keys[h] = 0x80;
    keys.keys[key] = 0x80;
    keys.newlyPressed[key] = 1;
    keys.keyTyped.emit(keys, key);
    keys.newlyPressed[key] = 0;
    keys.keyTyped.emit(keys, key);
    keys.keys[key] = 0;
    for (unsigned char h : held)
        keys.keys[h] = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Vel3D::registerGUIWidgets();
    const std::wstring text = decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    XMLNode root;
    // Text that doesn't parse leaves before the sound service is set and the GUI is loaded, so
    // this return has nothing to undo.
    if (!parseXMLNode(root, text, XML_SOURCE_TEXT))
        return 0;

    static NoSound sound;
    setMenuSoundService(&sound);
    // The initialiser runs once per process, on the first input that parses; later inputs reuse
    // the same keyboard layout.
    static const bool layout = [] {
        platform::forceKeyboardBaseForTesting(true, platform::KeyboardBase::US);
        XMLNode layouts;
        parseXMLNode(layouts, L"<L><TASTATUR_LAYOUT/></L>", XML_SOURCE_TEXT);
        TastaturLayoutManager::getInstance().load(layouts);
        return true;
    }();
    (void)layout;

    // The GUI is loaded before the menus, so the windows and goals a menu text may name already
    // exist.
    fuzzsupport::loadHeadlessGui(kGuiFile);
    GUIMenuManagerN &menus = GUIMenuManagerN::getInstance();
    menus.load(root);

    std::vector<GUIWindow *> windows;
    GUISystem::getInstance().getAllWindows(windows);
    KeyState &keys = DirectInputInterface::getInputState().keyState;
    MouseState mouse;
    const double steps[] = {0.0, 0.016, 0.3, 1.0, 2.5};
    for (int round = 0; round < 2; ++round) {
        for (GUIWindow *window : windows) {
            window->leftButtonDown(mouse);
            window->leftButtonUp(mouse);
            // Left clicks go through the window's own handlers, right clicks straight to the
            // manager.
            menus.onWindowRightClick(*window);
        }
        typeKey(keys, platform::DIK_ESCAPE, {});
        typeKey(keys, platform::DIK_A, {platform::DIK_LSHIFT});
        typeKey(keys, platform::DIK_BACK, {});
        typeKey(keys, platform::DIK_2, {platform::DIK_RMENU});
        typeKey(keys, platform::DIK_RETURN, {platform::DIK_LCONTROL});
        for (const double step : steps) {
            menus.update(step);
            GUISystem::getInstance().update(step);
        }
        std::size_t count = 0;
        // Walks a copy of the list, so activating a menu can't disturb the loop if it changes the
        // manager's own list. The ninth menu ends the loop, which bounds the work for a text with
        // many menus.
        for (GUIMenuN *menu : std::vector<GUIMenuN *>(menus.getMenus())) {
            if (++count > 8)
                break;
            menus.activateMenu(menu, round == 0 ? -1.0 : 0.5);
        }
        menus.stepHistory(-1, -1.0);
        // Asks for three steps forward after just one back, more than was undone.
        menus.stepHistory(3, 0.0);
        menus.peekHistory(-7);
    }
    // The menus go before the windows they were linked to, and the sound service is unset last, so
    // it stays in place during both teardowns. The next input then builds both managers anew.
    GUIMenuManagerN::destroyInstance();
    GUISystem::destroyInstance();
    setMenuSoundService(nullptr);
    return 0;
}

} // namespace menusfuzz
