// The parts widgets build themselves from: labels and buttons, made from a
// name alone or read from a WINDOW node whatever its TYPE says, and the
// sharing of a widget's tooltip entries with its parts.
//
// Every function gives a new window with a count of 1 for the caller: a
// GUILabel or a GUIButton.
#pragma once

#include <string>

namespace Vel3D {

class GUIWindow;
class XMLNode;

GUIWindow *createLabelPart(const std::wstring &name);
GUIWindow *createLabelPart(const XMLNode &node);
GUIWindow *createButtonPart(const std::wstring &name);
GUIWindow *createButtonPart(const XMLNode &node);
// A LABEL_PARAMS node read by a label part (nothing for another window).
void loadLabelParams(GUIWindow &label, const XMLNode &params);

// The product of ALPHA along the parent chain.
double effectiveAlpha(const GUIWindow &window);

} // namespace Vel3D
