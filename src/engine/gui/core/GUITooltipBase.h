// What the GUI system tells a tooltip window (TYPE "TOOLTIP", the widget
// GUITooltip): every change of the hover window and every mouse move. The
// system finds its tooltips among the loaded windows by this class.
#pragma once

#include "engine/core/input/InputState.h"
#include "engine/gui/core/GUIWindow.h"

namespace Vel3D {

class GUITooltipBase : public GUIWindow {
public:
    using GUIWindow::GUIWindow;

    // The hover window, or none; also when it did not change.
    virtual void onHoverWindowChanged(GUIWindow *window) = 0;
    virtual void onMouseMove(const MouseState &state) = 0;
};

} // namespace Vel3D
