/*
 * Ties each widget's TYPE name to a function that builds the widget from its node, so the GUI
 * system can create widgets without knowing their classes. A new widget needs one more line in
 * registerGUIWidgets.
 */
#include "engine/gui/widgets/GUIWidgetKinds.h"

#include "engine/gui/core/GUISystem.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUIFrame.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/gui/widgets/GUISlider.h"
#include "engine/gui/widgets/GUITooltip.h"

namespace Vel3D {

namespace {

// One function per widget class, all with the same signature so they fit the factory. Widget must
// derive from GUIWindow and have a constructor taking a node; the caller gets the new window.
template <class Widget>
GUIWindow *make(const XMLNode &node)
{
    return new Widget(node);
}

} // namespace

void registerGUIWidgets()
{
    // TYPE name, builder, then the parameter elements that belong to the kind.
    GUISystem::registerWindowKind(L"LABEL", make<GUILabel>, {L"LABEL_PARAMS"});
    GUISystem::registerWindowKind(L"PROGRESSBAR", make<GUIProgressBar>, {L"PROGRESSBAR_PARAMS"});
    GUISystem::registerWindowKind(L"SLIDER", make<GUISlider>, {L"SLIDER_PARAMS"});
    GUISystem::registerWindowKind(L"SCROLL_PANEL", make<GUIScrollPanel>, {L"SCROLL_PANEL_PARAMS"});
    GUISystem::registerWindowKind(L"BUTTON", make<GUIButton>, {L"BUTTON_PARAMS"});
    GUISystem::registerWindowKind(L"CHECKBOX_BUTTON", make<GUICheckboxButton>, {L"CHECKBOX_BUTTON_PARAMS"});
    GUISystem::registerWindowKind(L"CHECKBOX", make<GUICheckbox>, {L"CHECKBOX_PARAMS"});
    GUISystem::registerWindowKind(L"TOOLTIP", make<GUITooltip>, {L"TOOLTIP_PARAMS"});
    GUISystem::registerWindowKind(L"FRAME", make<GUIFrame>, {L"FRAME_PARAMS"});
}

} // namespace Vel3D
