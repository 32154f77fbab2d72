// The push button (TYPE "BUTTON"): a window with the default look that
// owns one label covering it, named after the button with "_LABEL", so
// every button carries a text in its own font and styles. It reacts to the
// mouse like any window; callers connect to signalLeftClick.
//
// The label is a child (held by the child list) and lives as long as the
// button; it passes its input to the button and drags it. addChild and
// removeChild refuse (false): the constructors add the label and the
// child windows of the node themselves. A BUTTON_PARAMS node's RAND_SIZE
// sets the label's margins (REL fractions of the button, OFF pixels),
// its LABEL_PARAMS the label's text and looks.
#pragma once

#include "engine/gui/core/GUIWindow.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class GUILabel;

// Left, top, right, bottom margins from one to four numbers: one sets all,
// two left = right and top = bottom, three left, top, right (bottom = top).
struct GUIMargins {
    float left = 0, top = 0, right = 0, bottom = 0;
};
GUIMargins guiMarginsFrom(const std::vector<float> &numbers);

class GUIButton : public GUIWindow {
public:
    explicit GUIButton(const XMLNode &node);
    explicit GUIButton(const std::wstring &name);
    // The window part and a clone of the source's label.
    GUIButton(const GUIButton &other);

    GUIWindow *clone() override;
    // The button's USER_ID and the label's.
    void setUserId(const std::wstring &userId) override;
    bool addChild(GUIWindow *child, bool noAddRef, bool append) override;
    bool removeChild(GUIWindow *child) override;
    // Every child but the label, last first.
    void removeAllChildren() override;
    // The window's parts; from a button template also its label's, the
    // label always taking the template label's position and size.
    void applyTemplate(GUIWindow *templateWindow, std::int32_t mask) override;

    GUILabel *getLabel() const { return m_label; }

private:
    // The label's options, pictureless draw options and covering rectangle.
    void setUpLabel();

    GUILabel *m_label = nullptr;
};

} // namespace Vel3D
