// The widgets as window kinds of the GUI system's factory: after
// registerGUIWidgets, a WINDOW node of TYPE "LABEL", "BUTTON",
// "CHECKBOX_BUTTON", "CHECKBOX", "TOOLTIP", "PROGRESSBAR", "SLIDER",
// "SCROLL_PANEL" or "FRAME" becomes that widget.
//
// Whoever loads GUI files registers them once before (the engine when it
// builds the GUI system, guiview, the menu manager and the tutorial overlay
// when they load); registering again changes nothing.
#pragma once

namespace Vel3D {

void registerGUIWidgets();

} // namespace Vel3D
