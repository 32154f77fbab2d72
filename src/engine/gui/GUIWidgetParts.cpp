/*
 * Creates label and button parts as plain GUIWindow pointers, so that callers need not include the
 * concrete widget classes.
 */
#include "engine/gui/GUIWidgetParts.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUILabel.h"
#include "engine/gui/GUIWindow.h"

namespace Vel3D {

GUIWindow *createLabelPart(const std::wstring &name) { return new GUILabel(name); }
GUIWindow *createLabelPart(const XMLNode &node) { return new GUILabel(node); }
GUIWindow *createButtonPart(const std::wstring &name) { return new GUIButton(name); }
GUIWindow *createButtonPart(const XMLNode &node) { return new GUIButton(node); }

// The cast checks the real type; a window that is not a GUILabel is left unchanged, without a
// warning.
void loadLabelParams(GUIWindow &label, const XMLNode &params)
{
    if (auto *typed = dynamic_cast<GUILabel *>(&label))
        typed->loadLabelParams(params);
}

double effectiveAlpha(const GUIWindow &window) { return window.getEffectiveAlpha(); }

} // namespace Vel3D
