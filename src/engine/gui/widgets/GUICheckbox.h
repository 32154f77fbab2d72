// The checkbox (TYPE "CHECKBOX"): a toggle box (a GUICheckboxButton named
// after the checkbox with "_BUTTON") and a caption (a GUILabel named with
// "_LABEL") side by side inside the checkbox's rectangle. Callers take the
// box with getButton and use its checked state and signal; the checkbox
// itself only builds, places and forwards: with SEND_TO_BOX a left press
// anywhere on it (the caption ignores input) toggles the box.
//
// CHECKBOX_PARAMS places the parts: the box at CHECKBOX_LOC (LEFT, RIGHT,
// TOP, BOTTOM or CENTER) taking the fraction CHECKBOX_SIZE of the
// checkbox plus the pixels of its own CHECKBOX_SIZE OFF, the caption in
// what is left (LABEL_LOC may name another side). A part whose parameter
// node is missing keeps its built rectangle. Both parts are children held
// by the child list; addChild and removeChild refuse.
#pragma once

#include "engine/gui/core/GUIWindow.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class GUICheckboxButton;
class GUILabel;

enum GUICheckboxLocation : int {
    GUI_CHECKBOX_LEFT = 0,
    GUI_CHECKBOX_RIGHT = 1,
    GUI_CHECKBOX_TOP = 2,
    GUI_CHECKBOX_BOTTOM = 3,
    GUI_CHECKBOX_CENTER = 4,
};

// The location of a word (exact); LEFT for any other text.
GUICheckboxLocation guiCheckboxLocation(const std::wstring &word);
// The rectangles of the box and of the caption for a location, the box's
// fraction `fraction` and its extra pixels `pixels`.
GUIRect guiCheckboxBoxRect(GUICheckboxLocation location, float fraction, float pixels);
GUIRect guiCheckboxLabelRect(GUICheckboxLocation location, float fraction, float pixels);

class GUICheckbox : public GUIWindow {
public:
    explicit GUICheckbox(const XMLNode &node);
    // The window part, SEND_TO_BOX and clones of both parts, the caption's
    // first.
    GUICheckbox(const GUICheckbox &other);

    GUIWindow *clone() override;
    void setUserId(const std::wstring &userId) override;
    void leftButtonDown(MouseState &state) override;
    bool addChild(GUIWindow *child, bool noAddRef, bool append) override;
    bool removeChild(GUIWindow *child) override;
    // Every child but the caption and the box, last first.
    void removeAllChildren() override;
    // The window's parts; from a checkbox template also its parts' (always
    // with position and size) and, with OPTIONS, SEND_TO_BOX.
    void applyTemplate(GUIWindow *templateWindow, std::int32_t mask) override;

    GUICheckboxButton *getButton() const { return m_box; }
    GUILabel *getLabel() const { return m_label; }
    bool sendsToBox() const { return m_sendToBox; }

private:
    void loadCheckboxParams(const XMLNode &params, bool &labelFirst);

    GUILabel *m_label = nullptr;
    GUICheckboxButton *m_box = nullptr;
    bool m_sendToBox = true;
};

} // namespace Vel3D
