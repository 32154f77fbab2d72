// Menu links: the rules that make the GUI menus react to the player. A link
// has triggers (key combinations, left or right clicks on windows by user
// id), conditions (menus that must or must not be active, windows that must
// be under the mouse) and an action (make menus active, call named events,
// and one special action per kind; the kinds are in GUIMenuLinkKinds.h and
// GUIMenuEditLabelN.h). A link may delay its action by WAITTIMER seconds and
// limit how many delayed actions wait at once (MAX_PARALLEL).
//
// Ownership: links are counted named objects. createMenuLink gives a new
// link with one reference for the caller; the menu manager and the menus
// hold one reference to each link they read, a combination owns its
// sub-links. Links live until the menu manager goes.
//
// Routing and timers belong to the menu manager (GUIMenuManagerN.h), which
// tests every link in force before it triggers any. Names that name nothing
// are skipped wherever they occur.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

class GUILabel;
class GUIWindow;
class KeyState;
class XMLNode;

// Keys that must be down together: key codes found by name on the active
// keyboard layout at load, and names of label or button windows whose
// first character gives one more key at every test.
struct GUIMenuKeyCombo {
    std::vector<unsigned char> keys;
    std::vector<std::wstring> labelNames;
};

class GUIMenuLinkN : public NamedObject {
public:
    GUIMenuLinkN();
    ~GUIMenuLinkN() override;

    // NAME and the base keys (kinds read theirs after these).
    void load(const XMLNode &node) override;

    // A key combination is down (exclusively) and new, or held with
    // CONTINUOUS_KEY_TRIGGER, and the link may trigger. The whole keyboard
    // state is read; the key code is not looked at.
    virtual bool testKey(KeyState &keys, const unsigned char &key);
    // The window's user id is one of the click ids and the link may trigger.
    virtual bool testLeftClick(GUIWindow &window);
    virtual bool testRightClick(GUIWindow &window);
    // Acts now (WAITTIMER 0 or less) or queues a timer when fewer than
    // MAX_PARALLEL (unsigned) wait; answers the break flag in every case.
    virtual bool trigger();
    virtual void onMenuActivated() {}
    // Counts the pending timers down by the step and acts for each that ran
    // out.
    virtual void update(double step);
    // Seconds until update acts by itself (the first timer to run out);
    // infinity while nothing waits.
    virtual double secondsUntilDue();
    // Seconds until the first timer runs out; infinity without one.
    double secondsUntilTimer() const;
    virtual void onLoaded() {}
    // The menus that must and must not be active, and the hover windows.
    virtual bool canTrigger();
    // The action; answers the break flag.
    virtual bool execute();

    std::uint32_t getPriority() const { return static_cast<std::uint32_t>(m_priority); }
    bool breaksAfterAction() const { return m_breakAfterAction; }
    float getWaitTime() const { return m_waitTime; }
    const std::vector<float> &getPendingTimers() const { return m_timers; }
    const std::vector<GUIMenuKeyCombo> &getKeyCombos() const { return m_keyCombos; }

protected:
    // Makes the menus to activate active (last listed first), then calls the
    // events; answers the break flag.
    bool runBaseAction();
    void callEvents();
    void countDownTimers(double step);

    std::vector<std::wstring> m_canTriggerNames;
    std::uint32_t m_canTriggerMask = 0;
    std::vector<std::wstring> m_cannotTriggerNames;
    std::uint32_t m_cannotTriggerMask = 0;
    std::vector<GUIMenuKeyCombo> m_keyCombos;
    std::vector<std::wstring> m_leftClickIds;
    std::vector<std::wstring> m_rightClickIds;
    std::vector<std::wstring> m_menusToActivate;
    std::vector<std::wstring> m_hoverWindows;
    bool m_breakAfterAction = true;
    std::vector<std::wstring> m_eventsToCall;
    bool m_continuousKeyTrigger = false;
    std::int32_t m_priority = 0;
    std::int32_t m_maxTimers = -1;
    float m_waitTime = 0.0f;
    std::vector<float> m_timers;

private:
    bool testClick(const std::vector<std::wstring> &ids, GUIWindow &window);
};

// A named signal that links call by name (CALL_EVENTS); made from a
// GUIEVENT node, which has only NAME.
class GUIMenuEventN : public NamedObject {
public:
    explicit GUIMenuEventN(const XMLNode &node);
    sigslot::signal1<GUIMenuLinkN &> signalCalled;
};

// A new link of the kind the node's TYPE names (exact text; anything else
// gives a plain link) with every default and one reference for the caller.
// It does not read the node: the caller calls load next.
GUIMenuLinkN *createMenuLink(const XMLNode &node);

// The label window of that name, or the inner label of the button of that
// name; null for any other window and for none.
GUILabel *findMenuLabel(const std::wstring &name);
// Its text; empty without such a label.
std::wstring menuLabelText(const std::wstring &name);

// The texts of every value of the node, each split at blanks, in order.
std::vector<std::wstring> readMenuNames(const XMLNode &node);
// The same for the child of that name; empty without one.
std::vector<std::wstring> readMenuNames(const XMLNode &node, const wchar_t *child);
// A rule naming menus (the child `key`): its ID_MASK into `mask` when
// given, its values into `names`; nothing without the child.
void readMenuRule(const XMLNode &node, const wchar_t *key, std::vector<std::wstring> &names, std::uint32_t &mask);

} // namespace Vel3D
