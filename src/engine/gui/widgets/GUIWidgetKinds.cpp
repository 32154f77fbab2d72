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

template <class Widget>
GUIWindow *make(const XMLNode &node)
{
    return new Widget(node);
}

} // namespace

void registerGUIWidgets()
{
    GUISystem::registerWindowKind(L"LABEL", make<GUILabel>);
    GUISystem::registerWindowKind(L"PROGRESSBAR", make<GUIProgressBar>);
    GUISystem::registerWindowKind(L"SLIDER", make<GUISlider>);
    GUISystem::registerWindowKind(L"SCROLL_PANEL", make<GUIScrollPanel>);
    GUISystem::registerWindowKind(L"BUTTON", make<GUIButton>);
    GUISystem::registerWindowKind(L"CHECKBOX_BUTTON", make<GUICheckboxButton>);
    GUISystem::registerWindowKind(L"CHECKBOX", make<GUICheckbox>);
    GUISystem::registerWindowKind(L"TOOLTIP", make<GUITooltip>);
    GUISystem::registerWindowKind(L"FRAME", make<GUIFrame>);
}

} // namespace Vel3D
