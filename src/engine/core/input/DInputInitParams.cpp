#include "engine/core/input/DInputInitParams.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/property/XMLNode.h"

#include <string>

namespace Vel3D {

namespace {

template <class T, class Read>
void readAttribute(const XMLNode &node, const wchar_t *name, T &field, Read read)
{
    if (const XMLAttribute *a = node.getAttribute(name))
        field = read(*a);
}

} // namespace

bool DInputInitParams::load(const XMLNode &node)
{
    const auto asFloat = [](const XMLAttribute &a) { return a.getFloat(); };
    const auto asBool = [](const XMLAttribute &a) { return a.getBool(); };
    const auto asInt = [](const XMLAttribute &a) { return a.getInt(); };
    readAttribute(node, L"MOUSE_SENSITIVITY", mouseSensitivity, asFloat);
    readAttribute(node, L"SCAN_DBL_CLICKS", scanDoubleClicks, asBool);
    readAttribute(node, L"SWAP_MOUSE", swapMouse, asInt);
    readAttribute(node, L"USE_WINAPI", useWinapi, asBool);
    readAttribute(node, L"USE_HW_CURSOR", useHardwareCursor, asBool);
    readAttribute(node, L"BUFFERED_KEYBOARD", bufferedKeyboard, asBool);
    readAttribute(node, L"MAX_POLL_RATE_KEYBOARD", keyboardPollInterval, asInt);
    readAttribute(node, L"BUFFERED_MOUSE", bufferedMouse, asBool);
    readAttribute(node, L"MAX_POLL_RATE_MOUSE", mousePollInterval, asInt);
    if (const XMLAttribute *a = node.getAttribute(L"KEY_REPEAT_RATE")) {
        // A first number sets delay and interval, a second the interval.
        const std::wstring &text = a->getValue();
        int index = 0;
        std::size_t pos = 0;
        while (pos < text.size() && index < 2) {
            const std::size_t start = text.find_first_not_of(L' ', pos);
            if (start == std::wstring::npos)
                break;
            std::size_t end = text.find(L' ', start);
            if (end == std::wstring::npos)
                end = text.size();
            const int value = XMLProperty(text.substr(start, end - start)).getInt();
            if (index == 0)
                keyRepeatDelay = keyRepeatInterval = value;
            else
                keyRepeatInterval = value;
            ++index;
            pos = end;
        }
    }
    return true;
}

bool DInputInitParams::save(XMLNode &node)
{
    const InputState &state = DirectInputInterface::getInputState();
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
