/*
 * Carries the input settings between the attributes of an XML node and the fields of the record.
 * Loading fills the fields, which DirectInputInterface::init later copies into the live input
 * state. Saving goes the other way: values held in that state come from there, the rest from the
 * record itself. Both directions spell the attribute names out, so a name changed in one has to
 * change in the other.
 */
#include "engine/core/input/DInputInitParams.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

#include <string>

namespace Vel3D {

bool DInputInitParams::load(const XMLNode &node)
{
    readFloat(node, L"MOUSE_SENSITIVITY", mouseSensitivity);
    readBool(node, L"SCAN_DBL_CLICKS", scanDoubleClicks);
    readInt(node, L"SWAP_MOUSE", swapMouse);
    readBool(node, L"USE_WINAPI", useWinapi);
    readBool(node, L"USE_HW_CURSOR", useHardwareCursor);
    readBool(node, L"BUFFERED_KEYBOARD", bufferedKeyboard);
    readInt(node, L"MAX_POLL_RATE_KEYBOARD", keyboardPollInterval);
    readBool(node, L"BUFFERED_MOUSE", bufferedMouse);
    readInt(node, L"MAX_POLL_RATE_MOUSE", mousePollInterval);
    // A first number sets delay and interval, a second the interval.
    std::vector<std::int32_t> rates;
    // "500 200" gives a delay of 500 and an interval of 200, "300" gives 300 for both. An empty
    // list leaves both as they were, and numbers after the second are ignored.
    if (readInts(node, L"KEY_REPEAT_RATE", rates) && !rates.empty()) {
        keyRepeatDelay = keyRepeatInterval = rates[0];
        if (rates.size() > 1)
            keyRepeatInterval = rates[1];
    }
    return true;
}

bool DInputInitParams::save(XMLNode &node)
{
    // init is what copies loaded settings into this state, so save belongs after init.
    const InputState &state = DirectInputInterface::getInputState();
    // The key repeat of the keyboard poll takes its timing from the record given to init, so
    // saving that record also brings the state's repeat values into effect.
    keyRepeatDelay = static_cast<std::int32_t>(state.keyRepeatDelay);
    keyRepeatInterval = static_cast<std::int32_t>(state.keyRepeatInterval);
    node.addAttribute(new XMLAttribute(L"MOUSE_SENSITIVITY", state.mouseSensitivity));
    node.addAttribute(new XMLAttribute(L"SWAP_MOUSE", static_cast<int>(state.swapMouse)));
    node.addAttribute(new XMLAttribute(L"USE_WINAPI", useWinapi));
    node.addAttribute(new XMLAttribute(L"USE_HW_CURSOR", useHardwareCursor));
    node.addAttribute(new XMLAttribute(L"SCAN_DBL_CLICKS", scanDoubleClicks));
    node.addAttribute(new XMLAttribute(L"BUFFERED_KEYBOARD", bufferedKeyboard));
    node.addAttribute(new XMLAttribute(L"BUFFERED_MOUSE", bufferedMouse));
    node.addAttribute(new XMLAttribute(L"MAX_POLL_RATE_KEYBOARD", static_cast<int>(state.keyboardPollInterval)));
    node.addAttribute(new XMLAttribute(L"MAX_POLL_RATE_MOUSE", static_cast<int>(state.mousePollInterval)));
    node.addAttribute(new XMLAttribute(L"KEY_REPEAT_RATE", intToText(keyRepeatDelay) + L" " +
                                                               intToText(keyRepeatInterval)));
    return true;
}

} // namespace Vel3D
