/*
 * Builds label and button parts and hands them out as plain GUIWindow pointers, so callers need
 * not include the label and button classes.
 */
#include "engine/gui/widgets/GUIWidgetParts.h"

#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"

namespace Vel3D {

GUIWindow *createLabelPart(const std::wstring &name) { return new GUILabel(name); }
GUIWindow *createLabelPart(const XMLNode &node) { return new GUILabel(node); }
GUIWindow *createButtonPart(const std::wstring &name) { return new GUIButton(name); }
GUIWindow *createButtonPart(const XMLNode &node) { return new GUIButton(node); }

void loadLabelParams(GUIWindow &label, const XMLNode &params)
{
    // The cast checks the real class, since callers hold the part only as a GUIWindow.
    if (auto *typed = dynamic_cast<GUILabel *>(&label))
        typed->loadLabelParams(params);
}

double effectiveAlpha(const GUIWindow &window) { return window.getEffectiveAlpha(); }

} // namespace Vel3D
