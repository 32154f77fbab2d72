// The toggle button (TYPE "CHECKBOX_BUTTON"): a left press checks or
// unchecks it (or, by ONE_WAY_CLICK, only checks or only unchecks), its
// picture fades between the unchecked (TEX_NORMAL, TEX_MARK) and the
// checked one (TEX_PRESS, TEX_PRESS_MARK) over ENABLE_TIMER seconds, and a
// normal animation with PLAY_ANI_ON_FOCUS runs forwards while checked.
// A button loaded checked fades into its state; one loaded unchecked shows
// unchecked from its first frame.
// Checking it unchecks the buttons its GROUP_NAMES name (a radio group
// when each names the others).
//
// The group holds plain pointers, filled by applyPostTemplates (the GUI
// system runs it after each top-level window; buttons made later run it
// themselves) and again on each check, so a named button loaded later
// joins too.
// A member that is destroyed leaves every group that holds it, announced
// first thing in its destruction (before its children go, which may
// themselves be buttons of its groups), and a destroyed button leaves the
// groups of its own members, so nothing points at a button that is gone. A press emits no down signal;
// the release still clicks as for any window.
#pragma once

#include "engine/gui/core/GUIWindow.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

class GUICheckboxButton : public GUIWindow {
public:
    explicit GUICheckboxButton(const XMLNode &node);
    explicit GUICheckboxButton(const std::wstring &name);
    // Settings and state; no group names, no group, no receivers.
    GUICheckboxButton(const GUICheckboxButton &other);
    ~GUICheckboxButton() override;

    GUIWindow *clone() override;
    void leftButtonDown(MouseState &state) override;
    // The window's step, then the check blend.
    void update(double step) override;

protected:
    // Still once the check mark's blend has reached its end.
    bool standsStill() const override;

public:
    void drawShape() override;
    void drawSelf() override;
    bool addChild(GUIWindow *child, bool noAddRef, bool append) override;
    bool removeChild(GUIWindow *child) override;
    // The window's, then the group from the group names.
    void applyPostTemplates() override;
    // From a checkbox-button template also TIMES (check blend and its time)
    // and OPTIONS (checked, one-way click, draw checked full).
    void applyTemplate(GUIWindow *templateWindow, std::int32_t mask) override;

    bool isChecked() const { return m_checked; }
    // Plays the normal animation towards the state; on a change emits
    // signalCheckedChanged and, when now checked, unchecks the group.
    void setChecked(bool checked);
    // Appends one window name to the group names.
    void setGroupNames(const std::wstring &name);
    const std::vector<std::wstring> &getGroupNames() const { return m_groupNames; }
    std::vector<GUICheckboxButton *> getGroup() const;

    std::int32_t getOneWayClick() const { return m_oneWayClick; }
    void setOneWayClick(std::int32_t mode) { m_oneWayClick = mode; }
    bool getDrawCheckedFull() const { return m_drawCheckedFull; }
    void setDrawCheckedFull(bool full) { m_drawCheckedFull = full; }
    double getCheckBlend() const { return m_checkBlend; }
    double getCheckBlendTime() const { return m_checkBlendTime; }
    void setCheckBlendTime(double seconds) { m_checkBlendTime = seconds; }
    // Ends the check blend: the picture of the current state at once.
    void finishCheckBlend() { m_checkBlend = m_checked ? std::max(m_checkBlendTime, 0.0) : 0.0; }
    // 0 shows the unchecked picture, 1 the checked one; without a blend
    // time the state at once.
    double getCheckFactor() const;

    // Reads the keys of a CHECKBOX_BUTTON_PARAMS node (ENABLED,
    // ENABLE_TIMER, ONE_WAY_CLICK, DRAW_ENABLED_FULL, GROUP_NAMES values).
    void loadParams(const XMLNode &params);

    sigslot::signal1<GUICheckboxButton &> signalCheckedChanged;

private:
    // The keys of CHECKBOX_BUTTON_PARAMS, in reading order.
    static const GUIKeys<GUICheckboxButton> &paramsKeys();

    void join(GUICheckboxButton *button);
    void joinNamedButtons();
    void onMemberLeaving(GUICheckboxButton *member);
    void onMouseLeft(GUIWindow &window);
    void drawPicture();

    std::int32_t m_oneWayClick = 0;
    bool m_drawCheckedFull = true;
    bool m_checked = false;
    double m_checkBlend = 1.0;
    double m_checkBlendTime = 1.0;
    std::vector<std::wstring> m_groupNames;
    std::vector<GUICheckboxButton *> m_group;
    // Emitted first thing when the button is destroyed, while it is still
    // whole: the buttons whose groups hold it let go of it.
    sigslot::signal1<GUICheckboxButton *> m_leaving;
};

} // namespace Vel3D
