// The input settings block "DINPUTINITPARAMS" of the configuration file.
//
// A plain record: the engine's parameter block holds it by value and hands
// its address to DirectInputInterface::init, which keeps the pointer and
// reads it on every poll (repeat timing, the window-message mode). init
// clears a buffered flag whose device refuses the buffer, so the change
// reaches the file when it is written back.
//
// load reads the attributes of the node and leaves a field whose attribute
// is missing unchanged; save appends the attributes, taking the values the
// player can change at run time from the input state. Neither fails.
#pragma once

#include <cstdint>

namespace Vel3D {

class AppWindow;
class XMLNode;

struct DInputInitParams {
    explicit DInputInitParams(AppWindow *window = nullptr) : appWindow(window) {}

    bool load(const XMLNode &node);
    bool save(XMLNode &node);

    AppWindow *appWindow;
    float mouseSensitivity = 1.0f;
    bool bufferedKeyboard = false;
    bool bufferedMouse = false;
    std::int32_t mousePollInterval = 20;
    std::int32_t keyboardPollInterval = 20;
    std::int32_t keyRepeatDelay = 500;
    std::int32_t keyRepeatInterval = 200;
    std::int32_t swapMouse = -1;
    bool useWinapi = false;
    bool scanDoubleClicks = true;
    bool useHardwareCursor = false;
};

} // namespace Vel3D
