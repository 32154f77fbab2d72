#include "engine/gui/GUIWidgetParts.h"

#include "engine/gui/GUIWindow.h"

namespace Vel3D {

GUIWindow *createLabelPart(const std::wstring &name) { return new GUIWindow(name); }
GUIWindow *createLabelPart(const XMLNode &node) { return new GUIWindow(node); }
GUIWindow *createButtonPart(const std::wstring &name) { return new GUIWindow(name); }
GUIWindow *createButtonPart(const XMLNode &node) { return new GUIWindow(node); }

void loadLabelParams(GUIWindow &, const XMLNode &) {}

double effectiveAlpha(const GUIWindow &window)
{
    double alpha = 1.0;
    for (const GUIWindow *w = &window; w; w = w->getParent())
        alpha *= w->getDrawOptions().ALPHA;
    return alpha;
}

} // namespace Vel3D
