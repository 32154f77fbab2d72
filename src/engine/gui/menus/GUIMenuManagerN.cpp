/*
 * Loads menus, links and events from XML, switches menus with a back-and-forward history, and
 * hands typed keys and window clicks to links. Loading keeps a fixed order of GUI windows, menu
 * objects, start states and click connections, since later stages look up what earlier ones made.
 * Switches pass through replaceActive, which swaps the active pointer before the menu's own
 * activation runs, so code called from there already sees the new menu. Keys, clicks and timers
 * start from collectActiveLinks, while route, spendNestedEvent and ActionScope share the counters
 * that bound how far links can set each other off.
 */
#include "engine/gui/menus/GUIMenuManagerN.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuLinkN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace Vel3D {

namespace {

std::unique_ptr<GUIMenuManagerN> &menuManagerSlot()
{
    // Construction waits for the first call, so the manager does not depend on the order in which
    // global objects are initialised.
    static std::unique_ptr<GUIMenuManagerN> instance;
    return instance;
}

// Loading does not check names for uniqueness: of two objects with the same name the one loaded
// first is found, and the later one cannot be reached by name.
template <class T>
T *findNamed(const std::vector<T *> &list, const std::wstring &name)
{
    for (T *object : list)
        if (object->getName() == name)
            return object;
    return nullptr;
}

} // namespace

GUIMenuManagerN &GUIMenuManagerN::getInstance()
{
    std::unique_ptr<GUIMenuManagerN> &slot = menuManagerSlot();
    // The constructor is private, so std::make_unique could not call it; plain new works inside a
    // member.
    if (!slot)
        slot.reset(new GUIMenuManagerN());
    return *slot;
}

void GUIMenuManagerN::destroyInstance() { menuManagerSlot().reset(); }

GUIMenuManagerN::GUIMenuManagerN()
{
    DirectInputInterface::getInputState().keyState.keyTyped.connect(this, &GUIMenuManagerN::onKeyTyped);
}

GUIMenuManagerN::~GUIMenuManagerN()
{
    // Disconnecting comes first so that no key or click reaches the manager while its lists are
    // being emptied.
    disconnect_all();
    // Gives back the extra reference taken in replaceActive; the one that belongs to m_menus goes
    // further down.
    if (m_activeMenu)
        m_activeMenu->release();
    m_activeMenu = nullptr;
    // Menus reach links and other menus through the manager while they go,
    // so the lists empty one element at a time.
    auto releaseAll = [](auto &list) {
        while (!list.empty()) {
            auto *object = list.back();
            // The pointer leaves the list before its release, so the list never holds an object
            // that may already be gone.
            list.pop_back();
            object->release();
        }
    };
    // These are plain pointers without references, so they go before the menus they point to can
    // be destroyed.
    m_history.clear();
    releaseAll(m_events);
    releaseAll(m_links);
    releaseAll(m_menus);
}

bool GUIMenuManagerN::loadFile(const std::wstring &fileName)
{
    XMLNode root;
    const bool ok = parseXMLNode(root, fileName, XML_SOURCE_FILE);
    load(root);
    return ok;
}

void GUIMenuManagerN::load(const XMLNode &root)
{
    registerGUIWidgets();
    checkNames(root, {}, {L"GUI", L"GUIMENUS"});
    GUISystem &gui = GUISystem::getInstance();
    // GUI files are loaded before GUIMENUS wherever they stand in the document, because the
    // GUIMenuN constructor looks up its linked windows at once and drops the names it cannot find.
    for (const XMLNode *child : root.getChildren()) {
        if (child->getName() != L"GUI")
            continue;
        checkNames(*child, {L"FILE"}, {});
        if (!findAttribute(*child, L"FILE"))
            continue;
        XMLNode guiFile;
        parseDataFile(*child, L"FILE", guiFile);
        gui.loadGuiFile(guiFile);
    }

    if (const XMLNode *menus = root.getChild(L"GUIMENUS")) {
        checkNames(*menus, {L"ACTIVE_MENU", L"DEACTIVATE_ACTIVATE_START_SPEED"},
                   {L"GUIMENU", L"GUIMENULINK", L"GUIEVENT"});
        // Holds the menus of this call alone: load may run again for another file, and the menus
        // of earlier files must not be started a second time.
        std::vector<GUIMenuN *> read;
        for (const XMLNode *child : menus->getChildren()) {
            const std::wstring &key = child->getName();
            if (key == L"GUIMENU") {
                auto *menu = new GUIMenuN(*child);
                m_menus.push_back(menu);
                read.push_back(menu);
            } else if (key == L"GUIMENULINK") {
                GUIMenuLinkN *link = createMenuLink(*child);
                link->load(*child);
                m_links.push_back(link);
            } else if (key == L"GUIEVENT") {
                checkNames(*child, {L"NAME"}, {});
                m_events.push_back(new GUIMenuEventN(*child));
            }
        }
        // Links and events of the whole file exist before any menu starts.
        for (GUIMenuN *menu : read) {
            // The flag is tested as the loop goes, because starting one menu can switch off a
            // later one. With ids 1 and 2, both marked ACTIVE and both with the default invert
            // rule, the first deactivates the second, which is then passed over.
            if (menu->isActive())
                menu->activate(0.0);
            for (GUIMenuLinkN *link : menu->collectLinks())
                link->onLoaded();
        }
        std::wstring start;
        if (readText(*menus, L"ACTIVE_MENU", start))
            if (GUIMenuN *menu = findMenu(start))
                setActiveMenu(menu, 0.0);
        double speed = 0.0;
        if (readGUIDouble(*menus, L"DEACTIVATE_ACTIVATE_START_SPEED", speed) && m_activeMenu) {
            // Deactivating first clears the menu's active flag, so the activation counts as a
            // reopening and its links get onMenuActivated. Both calls go straight to the menu, so
            // they add no history entry and emit no signalMenuChanged themselves.
            m_activeMenu->deactivate(0.0);
            m_activeMenu->activate(speed < 0.0 ? m_activeMenu->getSpeed() : speed);
        }
    }
    connectWindows();
}

void GUIMenuManagerN::connectWindows()
{
    std::vector<GUIWindow *> windows;
    GUISystem::getInstance().getAllWindows(windows);
    for (GUIWindow *window : windows) {
        // Windows from an earlier load are visited again here; without the disconnect they would
        // be connected twice and deliver each click twice.
        window->signalLeftClick.disconnect(this);
        window->signalRightClick.disconnect(this);
        window->signalLeftClick.connect(this, &GUIMenuManagerN::onWindowLeftClick);
        window->signalRightClick.connect(this, &GUIMenuManagerN::onWindowRightClick);
    }
}

GUIMenuN *GUIMenuManagerN::findMenu(const std::wstring &name) const { return findNamed(m_menus, name); }

GUIMenuLinkN *GUIMenuManagerN::findLink(const std::wstring &name) const { return findNamed(m_links, name); }

GUIMenuEventN *GUIMenuManagerN::findEvent(const std::wstring &name) const { return findNamed(m_events, name); }

// Mask 6 finds menus with ids 2, 3 and 4 but not 1. A menu with id 0 shares no bit with any mask,
// so rules can reach it by name only.
std::vector<GUIMenuN *> GUIMenuManagerN::findMenusByIdMask(std::uint32_t mask) const
{
    std::vector<GUIMenuN *> found;
    for (GUIMenuN *menu : m_menus)
        if ((menu->getMenuId() & mask) != 0)
            found.push_back(menu);
    return found;
}

bool GUIMenuManagerN::activateMenu(const std::wstring &name, const double &speed)
{
    GUIMenuN *menu = findMenu(name);
    if (!menu)
        return false;
    return setActiveMenu(menu, speed);
}

// A null menu is refused here, whereas setActiveMenu takes null as a request to have no active
// menu.
bool GUIMenuManagerN::activateMenu(GUIMenuN *menu, const double &speed)
{
    if (!menu)
        return false;
    return setActiveMenu(menu, speed);
}

// The new reference is taken before the caller releases the old one, so replacing a menu with
// itself cannot drop its count to zero in between.
GUIMenuN *GUIMenuManagerN::replaceActive(GUIMenuN *menu)
{
    GUIMenuN *previous = m_activeMenu;
    m_activeMenu = menu;
    if (menu)
        menu->addRef();
    return previous;
}

// With null, the active menu is cleared and its reference released, but the history stays as it is
// and no signal is emitted.
bool GUIMenuManagerN::setActiveMenu(GUIMenuN *menu, const double &speed)
{
    GUIMenuN *previous = replaceActive(menu);
    if (menu) {
        menu->activate(speed < 0.0 ? menu->getSpeed() : speed);
        if (menu != previous) {
            // Entries ahead of the current position are cut off before the new menu is added. With
            // history A, B, C at index 0, activating D raises the index to 1, shrinks the list to
            // A and appends D, which ends at index 1. The first menu ever takes the index from -1
            // to 0.
            ++m_historyIndex;
            m_history.resize(static_cast<std::size_t>(std::max(0, m_historyIndex)));
            m_history.push_back(menu);
            m_historyIndex = static_cast<std::int32_t>(m_history.size()) - 1;
        }
        // The previous menu is released only after the signal, so slots can still use it.
        signalMenuChanged.emit(*menu, previous);
    }
    if (previous)
        previous->release();
    return m_activeMenu != nullptr;
}

// Working in 64 bits keeps a huge step from overflowing the sum. With three entries at index 2,
// step -5 gives -3 and is held to 0, and step 4 gives 6 and is held to 2. An empty history would
// also give 0, which is no valid index, so callers test for that first.
std::int32_t GUIMenuManagerN::clampedIndex(std::int32_t step) const
{
    const auto last = static_cast<std::int64_t>(m_history.size()) - 1;
    const std::int64_t wanted = static_cast<std::int64_t>(m_historyIndex) + step;
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min(wanted, last)));
}

GUIMenuN *GUIMenuManagerN::stepHistory(const std::int32_t &step, const double &speed)
{
    if (m_history.empty())
        return nullptr;
    m_historyIndex = clampedIndex(step);
    GUIMenuN *menu = m_history[static_cast<std::size_t>(m_historyIndex)];
    GUIMenuN *previous = replaceActive(menu);
    menu->activate(speed < 0.0 ? menu->getSpeed() : speed);
    signalMenuChanged.emit(*menu, previous);
    if (previous)
        previous->release();
    // Read again after activation and signal, so if either of them made another menu active, that
    // one is returned.
    return m_activeMenu;
}

GUIMenuN *GUIMenuManagerN::peekHistory(const std::int32_t &step) const
{
    if (m_history.empty())
        return nullptr;
    return m_history[static_cast<std::size_t>(clampedIndex(step))];
}

std::vector<GUIMenuLinkN *> GUIMenuManagerN::collectActiveLinks() const
{
    std::vector<GUIMenuLinkN *> links;
    // The active menu's links go in first, whether or not its own active flag is set.
    if (m_activeMenu) {
        m_activeMenu->collectLinks(links);
        // "Own" here includes the global links the menu names, since collectLinks appends them.
        // What it shuts out is the links of other active menus, and the priority sort is skipped
        // as well.
        if (m_activeMenu->usesOnlyOwnLinks())
            return links;
    }
    for (GUIMenuN *menu : m_menus)
        if (menu != m_activeMenu && menu->isActive())
            menu->collectLinks(links);
    // Higher priority comes first. The sort must be stable so that at equal priority the active
    // menu's links stay ahead of those of the other menus, which follow in load order.
    std::stable_sort(links.begin(), links.end(), [](const GUIMenuLinkN *a, const GUIMenuLinkN *b) {
        return a->getPriority() > b->getPriority();
    });
    return links;
}

void GUIMenuManagerN::update(const double &step)
{
    // The timer actions of one update share one event's allowance of nested
    // routings and clicks: each on its own could queue a timer per nested
    // routing, and the next update would run all of them.
    ActionScope scope(*this);
    for (GUIMenuLinkN *link : collectActiveLinks())
        link->update(step);
}

double GUIMenuManagerN::secondsUntilDue() const
{
    double due = std::numeric_limits<double>::infinity();
    for (GUIMenuLinkN *link : collectActiveLinks())
        due = std::min(due, link->secondsUntilDue());
    return due;
}

double GUIMenuManagerN::secondsUntilTimedLink() const
{
    double due = std::numeric_limits<double>::infinity();
    for (const GUIMenuLinkN *link : collectActiveLinks())
        due = std::min(due, link->secondsUntilTimer());
    return due;
}

template <class Test>
void GUIMenuManagerN::route(Test test)
{
    const bool nested = isNested();
    // Returning without a message here is what keeps the log to one line per outermost event.
    if (nested && m_overflowed)
        return;
    // The outermost routing enters at depth 0, so depths 0 to 15 are accepted and a seventeenth
    // level is refused. The outermost event is not counted as nested, so 256 nested ones pass and
    // the next is refused.
    if (m_routingDepth >= GUI_MENU_MAX_NESTING || (nested && m_nestedEvents >= GUI_MENU_MAX_NESTED_EVENTS)) {
        reportOverflow();
        return;
    }
    m_nestedEvents = nested ? m_nestedEvents + 1 : 0;
    ++m_routingDepth;
    std::vector<GUIMenuLinkN *> chosen;
    for (GUIMenuLinkN *link : collectActiveLinks())
        if (test(*link))
            chosen.push_back(link);
    // The chosen list is a snapshot: a trigger that switches menus does not change which links
    // still follow in this event.
    for (GUIMenuLinkN *link : chosen)
        if (link->trigger())
            break;
    --m_routingDepth;
    // Inside an ActionScope the flag survives, because the scope and not this routing is the
    // outermost event.
    if (!isNested())
        m_overflowed = false;
}

void GUIMenuManagerN::reportOverflow()
{
    m_overflowed = true;
    VelLogger_buff::getInstance().log(0, VelLogger_buff::Warning,
                                      L"GUI menus: links re-entered their own events too deeply or too often; "
                                      L"the further events of this one are dropped\n");
}

// Call this inside a routing or an ActionScope, since only the start of an outermost one resets
// the counter and only its end clears the overflow flag.
bool GUIMenuManagerN::spendNestedEvent()
{
    if (m_overflowed)
        return false;
    if (m_nestedEvents >= GUI_MENU_MAX_NESTED_EVENTS) {
        reportOverflow();
        return false;
    }
    ++m_nestedEvents;
    return true;
}

GUIMenuManagerN::ActionScope::ActionScope(GUIMenuManagerN &manager) : m_manager(manager)
{
    // A scope opened within a routing or another scope keeps the running count; resetting it there
    // would hand nested actions a fresh allowance.
    if (!m_manager.isNested())
        m_manager.m_nestedEvents = 0;
    ++m_manager.m_actionScopes;
}

GUIMenuManagerN::ActionScope::~ActionScope()
{
    --m_manager.m_actionScopes;
    if (!m_manager.isNested())
        m_manager.m_overflowed = false;
}

void GUIMenuManagerN::onKeyTyped(KeyState &keys, const unsigned char &key)
{
    route([&](GUIMenuLinkN &link) { return link.testKey(keys, key); });
}

void GUIMenuManagerN::onWindowLeftClick(GUIWindow &window)
{
    route([&](GUIMenuLinkN &link) { return link.testLeftClick(window); });
}

void GUIMenuManagerN::onWindowRightClick(GUIWindow &window)
{
    route([&](GUIMenuLinkN &link) { return link.testRightClick(window); });
}

} // namespace Vel3D
