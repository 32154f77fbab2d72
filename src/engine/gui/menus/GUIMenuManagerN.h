// The menu manager: every GUI menu, global link and named event read from
// the menu file, the active menu (the one made active last through the
// manager) and the history of active menus.
//
// Life: getInstance builds it on first use and it lives until process exit
// (tests: destroyInstance). At construction it connects to the key-typed
// signal of the input interface's keyboard state; load connects it to the
// left- and right-click signals of every window that exists then. It holds
// one reference to each menu, global link and event and to the active menu,
// and releases them when it goes; the history holds none of its own.
//
// Routing: a typed key or a window click is offered to the links in force
// (collectActiveLinks); all of them are tested before any acts, then the
// chosen ones trigger in order until one answers its break flag. An action
// may route again (a simulated click, an on-activate link that clicks);
// such nesting goes at most GUI_MENU_MAX_NESTING levels deep and holds at
// most GUI_MENU_MAX_NESTED_EVENTS events (routings and simulated clicks
// together): a deeper or further event, and every later nested event of
// the same outermost one, is dropped with one log line. An action that clicks outside any routing (a timer, an
// on-activate link) opens such a scope of its own (ActionScope).
//
// Failure: names that name nothing are skipped; a GUI file that cannot be
// read adds no windows; a missing GUIMENUS node gives no menus.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

class GUIMenuEventN;
class GUIMenuLinkN;
class GUIMenuN;
class GUIWindow;
class KeyState;
class XMLNode;

// How deeply key and click routing may nest inside links' actions.
inline constexpr int GUI_MENU_MAX_NESTING = 16;
// How many nested routings and simulated clicks one outermost event may
// hold in all.
inline constexpr int GUI_MENU_MAX_NESTED_EVENTS = 256;
// A speed that makes a menu change take the menu's own SPEED (any negative one does).
inline constexpr double kMenuOwnSpeed = -1.0;

class GUIMenuManagerN : public sigslot::has_slots<> {
public:
    // (new active menu, previous active menu or null)
    sigslot::signal2<GUIMenuN &, GUIMenuN *> signalMenuChanged;

    static GUIMenuManagerN &getInstance();
    // For tests: destroys the instance (the next getInstance builds a new one).
    static void destroyInstance();

    ~GUIMenuManagerN() override;
    GUIMenuManagerN(const GUIMenuManagerN &) = delete;
    GUIMenuManagerN &operator=(const GUIMenuManagerN &) = delete;

    // Reads the menu file's root: GUI files, then menus, global links and
    // events of GUIMENUS, the start states, ACTIVE_MENU and the start blend,
    // and connects to every window's clicks.
    void load(const XMLNode &root);
    // Parses the file through the DEFAULT search order and loads it; false
    // when the file gave no tree (the click connections are made anyway).
    bool loadFile(const std::wstring &fileName);

    GUIMenuN *findMenu(const std::wstring &name) const;
    GUIMenuLinkN *findLink(const std::wstring &name) const;
    GUIMenuEventN *findEvent(const std::wstring &name) const;
    // Every menu whose MENU_ID shares a bit with the mask, in file order.
    std::vector<GUIMenuN *> findMenusByIdMask(std::uint32_t mask) const;
    GUIMenuN *getActiveMenu() const { return m_activeMenu; }
    // Seconds until a link in force acts by itself (a timer, a blink);
    // infinity while nothing waits.
    double secondsUntilDue() const;
    // Seconds until a link in force acts on a timer of its own (a menu
    // that leaves by itself); infinity while none waits.
    double secondsUntilTimedLink() const;
    const std::vector<GUIMenuN *> &getMenus() const { return m_menus; }
    const std::vector<GUIMenuLinkN *> &getGlobalLinks() const { return m_links; }

    // Makes the named menu active; false, with nothing changed, when no menu
    // has that name. A negative speed means the menu's SPEED.
    bool activateMenu(const std::wstring &name, const double &speed);
    bool activateMenu(GUIMenuN *menu, const double &speed);
    // Makes the menu active: activates it, adds it to the history when it
    // differs from the previous active menu, and signals the change (also
    // when it is the same menu). True when an active menu exists afterwards.
    bool setActiveMenu(GUIMenuN *menu, const double &speed);
    // Moves the history position by the step (held to the history) and
    // makes that menu active without changing the history; returns it. An
    // empty history: null, nothing changes.
    GUIMenuN *stepHistory(const std::int32_t &step, const double &speed);
    // The menu stepHistory would make active; changes nothing.
    GUIMenuN *peekHistory(const std::int32_t &step) const;
    const std::vector<GUIMenuN *> &getHistory() const { return m_history; }
    std::int32_t getHistoryIndex() const { return m_historyIndex; }

    // The links in force, in the order in which they are tested.
    std::vector<GUIMenuLinkN *> collectActiveLinks() const;
    // Every link in force counts its timers down (seconds of real time).
    // The actions of the timers that run out count as one outermost event.
    void update(const double &step);

    void onKeyTyped(KeyState &keys, const unsigned char &key);
    void onWindowLeftClick(GUIWindow &window);
    void onWindowRightClick(GUIWindow &window);
    // While an outermost event's nested routing went past the limit: further
    // nested events of it are dropped.
    bool isRoutingOverflowed() const { return m_overflowed; }
    // Counts one simulated click against the limit of the outermost event;
    // false (and overflowed) when the limit is reached.
    bool spendNestedEvent();

    // While it lives, the events routed count as nested in one outermost
    // event.
    class ActionScope {
    public:
        explicit ActionScope(GUIMenuManagerN &manager);
        ~ActionScope();
        ActionScope(const ActionScope &) = delete;
        ActionScope &operator=(const ActionScope &) = delete;

    private:
        GUIMenuManagerN &m_manager;
    };

private:
    GUIMenuManagerN();

    template <class Test>
    void route(Test test);
    // Makes `menu` the active menu (with its reference) and returns the
    // previous one, whose reference the caller releases.
    GUIMenuN *replaceActive(GUIMenuN *menu);
    std::int32_t clampedIndex(std::int32_t step) const;
    void connectWindows();

    std::vector<GUIMenuN *> m_menus;
    std::vector<GUIMenuLinkN *> m_links;
    std::vector<GUIMenuEventN *> m_events;
    GUIMenuN *m_activeMenu = nullptr;
    std::int32_t m_historyIndex = -1;
    std::vector<GUIMenuN *> m_history;
    bool isNested() const { return m_routingDepth > 0 || m_actionScopes > 0; }
    void reportOverflow();

    int m_routingDepth = 0;
    int m_actionScopes = 0;
    int m_nestedEvents = 0;
    bool m_overflowed = false;
};

} // namespace Vel3D
