// The kinds of menu links besides the plain one (GUIMenuLinkN.h) and label
// editing (GUIMenuEditLabelN.h): simulated clicks, a step back in the menu
// history, blends of windows to goals, a group of further links, and a
// sound cue. Each reads the base keys first, then its own.
#pragma once

#include "engine/gui/menus/GUIMenuLinkN.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

// CREATE_CLICK: presses and releases the named windows N_TIMES times (left
// ones, then right ones); the click each window then emits reaches the links
// again, nested inside this action (an ActionScope of the manager). The
// repeating stops once that nesting went too deep or too far
// (GUIMenuManagerN::isRoutingOverflowed), and when no named window exists.
class GUIMenuCreateClickN : public GUIMenuLinkN {
public:
    void load(const XMLNode &node) override;
    bool execute() override;

private:
    std::vector<std::wstring> m_leftClickWindows;
    std::vector<std::wstring> m_rightClickWindows;
    std::uint32_t m_repeat = 1;
};

// UNDO: steps UNDOS entries in the menu history, then on by one entry in
// the same direction while the active menu is one of SKIP_MENUES (ending
// when the step is 0 or the history position no longer moves); then calls
// the events.
class GUIMenuLinkNUndo : public GUIMenuLinkN {
public:
    void load(const XMLNode &node) override;
    bool execute() override;

private:
    std::int32_t m_step = -1;
    std::vector<std::wstring> m_skipMenus;
};

// BLENDGOAL: blends windows to goals; with TOGGLE successive actions cycle
// through an entry's goals, starting after the goal the window stands in.
// An entry without goal names does nothing.
class GUIMenuBlendToGoalsN : public GUIMenuLinkN {
public:
    struct Entry {
        std::wstring window;
        std::vector<std::wstring> goals;
        double speed = 0.0;
        bool toggle = false;
        std::size_t next = 0;
    };

    void load(const XMLNode &node) override;
    bool execute() override;
    const std::vector<Entry> &getEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// COMBINATION: triggers every sub-link (each with its own timers), then the
// base action. Sub-links are owned, never tested and get no activation or
// load step. Combinations nested deeper than GUI_MENU_MAX_COMBINATION_DEPTH
// in a file are skipped with a warning.
inline constexpr int GUI_MENU_MAX_COMBINATION_DEPTH = 32;

class GUIMenuCombinationN : public GUIMenuLinkN {
public:
    ~GUIMenuCombinationN() override;
    void load(const XMLNode &node) override;
    bool execute() override;
    void update(double step) override;
    const std::vector<GUIMenuLinkN *> &getSubLinks() const { return m_subLinks; }

private:
    std::vector<GUIMenuLinkN *> m_subLinks;
};

// What the sound link needs of the sound system: the cue of that name from
// the wavebank of that name, started, with one reference for the caller;
// null when the bank or the cue is unknown.
class GUIMenuSoundService {
public:
    virtual ~GUIMenuSoundService() = default;
    virtual NamedObject *playCue(const std::wstring &wavebank, const std::wstring &cue) = 0;
};

// The service sound links use (not owned); null restores the sound system.
void setMenuSoundService(GUIMenuSoundService *service);

// SOUND: plays CUE of SOUNDBANK, lets the cue go at once (the sound system
// plays it to its end), then runs the base action.
class GUIMenuPlaySoundN : public GUIMenuLinkN {
public:
    void load(const XMLNode &node) override;
    bool execute() override;

private:
    std::wstring m_cue;
    std::wstring m_wavebank;
};

} // namespace Vel3D
