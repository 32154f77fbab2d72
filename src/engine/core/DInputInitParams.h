// The input settings: the record of the node DINPUTINITPARAMS of
// "config.cfg", held by value in the engine's parameter block.
//
// A plain record; load reads each attribute only when present, save writes
// them all. The input interface takes its poll intervals, key repeat and
// mouse settings from here at init.
#pragma once

namespace Vel3D {

class AppWindow;
class XMLNode;

class DInputInitParams {
public:
    explicit DInputInitParams(AppWindow *window) : window(window) {}

    bool load(const XMLNode &node);
    bool save(XMLNode &node) const;

    AppWindow *window;
    float mouseSensitivity = 1.0f;   // MOUSE_SENSITIVITY
    bool bufferedKeyboard = false;   // BUFFERED_KEYBOARD
    bool bufferedMouse = false;      // BUFFERED_MOUSE
    int mousePollInterval = 20;      // MAX_POLL_RATE_MOUSE, milliseconds
    int keyboardPollInterval = 20;   // MAX_POLL_RATE_KEYBOARD, milliseconds
    int keyRepeatDelay = 500;        // KEY_REPEAT_RATE, first number
    int keyRepeatInterval = 200;     // KEY_REPEAT_RATE, second number
    int swapMouse = -1;              // SWAP_MOUSE
    bool useWinApi = false;          // USE_WINAPI
    bool scanDoubleClicks = true;    // SCAN_DBL_CLICKS
    bool useHardwareCursor = false;  // USE_HW_CURSOR
};

} // namespace Vel3D
