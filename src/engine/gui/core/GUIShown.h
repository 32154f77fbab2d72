// Whether a window is on the screen: it and every window above it visible.
#pragma once

#include "engine/gui/core/GUIWindow.h"

namespace Vel3D {

inline bool isShownWithAncestors(const GUIWindow *window)
{
    for (const GUIWindow *w = window; w; w = w->getParent())
        if (!w->getOptions().VISIBLE)
            return false;
    return window != nullptr;
}

} // namespace Vel3D
