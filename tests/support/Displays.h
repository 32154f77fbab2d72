// Displays for tests that choose display modes.
#pragma once

#include "platform/window/Display.h"

namespace testsupport {

// A 1920 x 1080 desktop (work area 1920 x 1040) whose adapter offers
// 800 x 600, 1024 x 768, 1280 x 720, 1680 x 1050, 1920 x 1080 and
// 2560 x 1440 at 60 and 75 Hz, in X8R8G8B8 and R5G6B5.
inline void makeWideDesktop(platform::ScriptedDisplay &display)
{
    display.setDesktop(1920, 1080);
    display.setWorkArea(1920, 1040);
    display.setModes({{800, 600}, {1024, 768}, {1280, 720}, {1680, 1050}, {1920, 1080}, {2560, 1440}}, {60, 75},
                     {platform::D3DFMT_X8R8G8B8, platform::D3DFMT_R5G6B5});
}

} // namespace testsupport
