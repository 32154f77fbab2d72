// One GUI menu: a named set of windows shown and hidden together by
// blending each to the activate goal ("AN" unless ACTIVATE_GOAL says
// otherwise) or the deactivate goal ("AUS"). Activating a menu deactivates
// the menus of its INVERT_STATE rule (by default every menu with a
// non-zero MENU_ID), activates those of SAME_STATE and leaves those of
// IGNORE_STATE alone; it may change other menus' goals (USE_ACTIVATE_GOAL,
// USE_DEACTIVATE_GOAL) and ends with the links' activation step and the
// on-activate link.
//
// Ownership: made by the menu manager from a GUIMENU node; it holds one
// reference to each linked window found at construction and to each of
// its own links, and lets go of them when it goes. Other menus, global links
// and events are reached by name through the manager when needed, so a
// name that names nothing is skipped.
//
// A busy flag makes activate and deactivate return at once while one of
// them runs for this menu, so rules that name each other end.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {

class GUIMenuLinkN;
class GUIWindow;
class XMLNode;

class GUIMenuN : public NamedObject {
public:
    // Reads the GUIMENU node; linked windows are looked up in the GUI
    // system now, own links are made by the link factory and loaded.
    explicit GUIMenuN(const XMLNode &node);
    ~GUIMenuN() override;
    GUIMenuN(const GUIMenuN &) = delete;
    GUIMenuN &operator=(const GUIMenuN &) = delete;

    void activate(const double &speed);
    void deactivate(const double &speed);
    bool isActive() const { return m_active; }

    // Appends the links in force: own links, then the global links named in
    // GUIMENULINKS that exist (looked up anew at every call).
    void collectLinks(std::vector<GUIMenuLinkN *> &out) const;
    std::vector<GUIMenuLinkN *> collectLinks() const;
    // The own link of that name, else the global link of that name.
    GUIMenuLinkN *findLink(const std::wstring &name) const;

    std::uint32_t getMenuId() const { return m_menuId; }
    double getSpeed() const { return m_speed; }
    bool usesOnlyOwnLinks() const { return m_useOnlyOwnLinks; }
    bool isBusy() const { return m_busy; }
    const std::wstring &getActivateGoal() const { return m_activateGoal; }
    const std::wstring &getDeactivateGoal() const { return m_deactivateGoal; }
    const std::vector<GUIWindow *> &getLinkedWindows() const { return m_windows; }
    const std::vector<bool> &getIgnoreOnActivate() const { return m_ignoreOnActivate; }
    const std::vector<bool> &getIgnoreOnDeactivate() const { return m_ignoreOnDeactivate; }

private:
    using GoalOverride = std::pair<std::wstring, std::wstring>;

    void readLinkedWindows(const XMLNode &node);
    // The menus of the mask followed by the named menus that exist.
    std::vector<GUIMenuN *> ruleMenus(std::uint32_t mask, const std::vector<std::wstring> &names) const;
    // The first of current, configured and fallback that the window has;
    // the fallback when it has none of them.
    static const std::wstring &goalFor(GUIWindow &window, const std::wstring &current,
                                       const std::wstring &configured, const std::wstring &fallback);

    bool m_active = false;
    std::vector<std::wstring> m_invertNames;
    std::uint32_t m_invertMask = 0xFFFFFFFFu;
    std::vector<std::wstring> m_sameNames;
    std::uint32_t m_sameMask = 0;
    std::vector<std::wstring> m_ignoreNames;
    std::uint32_t m_ignoreMask = 0;
    std::uint32_t m_menuId = 0;
    std::vector<GUIWindow *> m_windows;
    std::vector<bool> m_ignoreOnActivate;
    std::vector<bool> m_ignoreOnDeactivate;
    std::vector<std::wstring> m_linkNames;
    std::vector<GUIMenuLinkN *> m_ownLinks;
    std::vector<GoalOverride> m_activateOverrides;
    std::vector<GoalOverride> m_deactivateOverrides;
    bool m_busy = false;
    double m_speed = 1.0;
    std::wstring m_activateGoal = L"AN";
    std::wstring m_configuredActivateGoal = L"AN";
    std::wstring m_deactivateGoal = L"AUS";
    std::wstring m_configuredDeactivateGoal = L"AUS";
    bool m_useOnlyOwnLinks = false;
    std::wstring m_onActivateLink;
};

} // namespace Vel3D
