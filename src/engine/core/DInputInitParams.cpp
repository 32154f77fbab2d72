/*
 * Copies the input settings between the fields of a DInputInitParams and the attributes of an XML
 * node. load overwrites a field only when its attribute is present, so defaults or earlier values
 * survive a partial node. save writes the whole set, with the two key repeat numbers joined into
 * one attribute that load can split again. Both report true whatever the node holds, and neither
 * touches the window pointer.
 */
#include "engine/core/DInputInitParams.h"

#include "engine/core/XMLNode.h"

#include <string>

namespace Vel3D {

namespace {

// The field is passed by reference and stays as it was when the key is absent, so the caller's
// current value acts as the default.
void readInt(const XMLNode &node, const wchar_t *key, int &field)
{
    if (const XMLAttribute *a = node.getAttribute(key))
        field = a->getInt();
}

void readBool(const XMLNode &node, const wchar_t *key, bool &field)
{
    if (const XMLAttribute *a = node.getAttribute(key))
        field = a->getBool();
}

} // namespace

bool DInputInitParams::load(const XMLNode &node)
{
    if (const XMLAttribute *a = node.getAttribute(L"MOUSE_SENSITIVITY"))
        mouseSensitivity = a->getFloat();
    readBool(node, L"SCAN_DBL_CLICKS", scanDoubleClicks);
    readInt(node, L"SWAP_MOUSE", swapMouse);
    readBool(node, L"USE_WINAPI", useWinApi);
    readBool(node, L"USE_HW_CURSOR", useHardwareCursor);
    readBool(node, L"BUFFERED_KEYBOARD", bufferedKeyboard);
    readInt(node, L"MAX_POLL_RATE_KEYBOARD", keyboardPollInterval);
    readBool(node, L"BUFFERED_MOUSE", bufferedMouse);
    readInt(node, L"MAX_POLL_RATE_MOUSE", mousePollInterval);
    if (const XMLAttribute *a = node.getAttribute(L"KEY_REPEAT_RATE")) {
        const std::wstring &text = a->getValue();
        int found = 0;
        std::size_t start = 0;
        // Splits at spaces and stops after two numbers. "400 100" gives delay 400 and interval
        // 100, and a third number is ignored.
        while (start < text.size() && found < 2) {
            std::size_t end = text.find(L' ', start);
            if (end == std::wstring::npos)
                end = text.size();
            // Leading or doubled spaces give an empty piece, which is skipped without counting as
            // a number.
            if (end > start) {
                const int value = XMLProperty(text.substr(start, end - start)).getInt();
                // The first number sets both fields, so "400" alone means delay 400 and interval
                // 400 instead of keeping an old interval.
                if (found == 0)
                    keyRepeatDelay = keyRepeatInterval = value;
                else
                    keyRepeatInterval = value;
                ++found;
            }
            start = end + 1;
        }
    }
    return true;
}

bool DInputInitParams::save(XMLNode &node) const
{
    node.addAttribute(new XMLAttribute(L"MOUSE_SENSITIVITY", mouseSensitivity));
    node.addAttribute(new XMLAttribute(L"SWAP_MOUSE", swapMouse));
    node.addAttribute(new XMLAttribute(L"USE_WINAPI", useWinApi));
    node.addAttribute(new XMLAttribute(L"USE_HW_CURSOR", useHardwareCursor));
    node.addAttribute(new XMLAttribute(L"SCAN_DBL_CLICKS", scanDoubleClicks));
    node.addAttribute(new XMLAttribute(L"BUFFERED_KEYBOARD", bufferedKeyboard));
    node.addAttribute(new XMLAttribute(L"BUFFERED_MOUSE", bufferedMouse));
    node.addAttribute(new XMLAttribute(L"MAX_POLL_RATE_KEYBOARD", keyboardPollInterval));
    node.addAttribute(new XMLAttribute(L"MAX_POLL_RATE_MOUSE", mousePollInterval));
    node.addAttribute(new XMLAttribute(L"KEY_REPEAT_RATE",
                                       std::to_wstring(keyRepeatDelay) + L" " + std::to_wstring(keyRepeatInterval)));
    return true;
}

} // namespace Vel3D
