/*
 * Reads a menu from its XML node and carries out its activation and deactivation on windows, on
 * other menus and on links. The constructor resolves windows at once but keeps menus and global
 * links as names, which are looked up through the manager on use. Activation sets goal overrides
 * first, then blends its own windows, applies the rules to other menus and finally informs its
 * links, so each step works with what the previous one left. Deactivation touches the menu's own
 * windows alone. The busy flag spans both and stops rules that lead back to the same menu.
 */
#include "engine/gui/menus/GUIMenuN.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuLinkN.h"
#include "engine/gui/menus/GUIMenuManagerN.h"

#include <algorithm>

namespace Vel3D {

namespace {

// One bool per word of the node's values (a whole number, not 0 is true).
std::vector<bool> readFlags(const XMLNode &node)
{
    std::vector<bool> flags;
    for (const std::wstring &word : readMenuNames(node)) {
        // Starting from 0 makes a word that yields no number count as false while still taking its
        // place, so later flags keep their positions.
        std::int32_t value = 0;
        intFromText(node, node.getName(), word, value);
        flags.push_back(value != 0);
    }
    return flags;
}

bool contains(const std::vector<GUIMenuN *> &menus, const GUIMenuN *menu)
{
    return std::find(menus.begin(), menus.end(), menu) != menus.end();
}

} // namespace

GUIMenuN::GUIMenuN(const XMLNode &node) : NamedObject(node)
{
    checkNames(node,
               {L"NAME", L"MENU_ID", L"SPEED", L"ACTIVE", L"ACTIVATE_GOAL", L"DEACTIVATE_GOAL", L"USE_ONLY_THIS_LINKS",
                L"ON_ACTIVATE_LINK"},
               {L"LINKED_GUI_WINDOWS", L"INVERT_STATE", L"SAME_STATE", L"IGNORE_STATE", L"GUIMENULINKS",
                L"GUIMENULINK", L"USE_ACTIVATE_GOAL", L"USE_DEACTIVATE_GOAL"});
    std::int32_t number = 0;
    // The value is read as signed and kept as bits, so -1 becomes an id with all 32 bits set,
    // which matches every non-zero mask.
    if (readGUILong(node, L"MENU_ID", number))
        m_menuId = static_cast<std::uint32_t>(number);
    readGUIDouble(node, L"SPEED", m_speed);
    readBool(node, L"ACTIVE", m_active);
    // The configured copy is what an override with an empty GOAL returns to, so both must start
    // out equal.
    if (readText(node, L"ACTIVATE_GOAL", m_activateGoal))
        m_configuredActivateGoal = m_activateGoal;
    if (readText(node, L"DEACTIVATE_GOAL", m_deactivateGoal))
        m_configuredDeactivateGoal = m_deactivateGoal;
    readBool(node, L"USE_ONLY_THIS_LINKS", m_useOnlyOwnLinks);
    readText(node, L"ON_ACTIVATE_LINK", m_onActivateLink);

    if (const XMLNode *windows = node.getChild(L"LINKED_GUI_WINDOWS"))
        readLinkedWindows(*windows);
    readMenuRule(node, L"INVERT_STATE", m_invertNames, m_invertMask);
    readMenuRule(node, L"SAME_STATE", m_sameNames, m_sameMask);
    readMenuRule(node, L"IGNORE_STATE", m_ignoreNames, m_ignoreMask);
    // Only the names are kept, because a global link may stand after this menu in the file and not
    // exist yet.
    m_linkNames = readMenuNames(node, L"GUIMENULINKS");
    for (const XMLNode *child : node.getChildren()) {
        const std::wstring &key = child->getName();
        if (key == L"GUIMENULINK") {
            GUIMenuLinkN *link = createMenuLink(*child);
            link->load(*child);
            m_ownLinks.push_back(link);
        } else if (key == L"USE_ACTIVATE_GOAL" || key == L"USE_DEACTIVATE_GOAL") {
            // Overrides are stored in file order and applied at activation; when two name the same
            // menu, the later one wins.
            GoalOverride entry;
            checkNames(*child, {L"MENU", L"GOAL"}, {});
            readText(*child, L"MENU", entry.first);
            readText(*child, L"GOAL", entry.second);
            (key == L"USE_ACTIVATE_GOAL" ? m_activateOverrides : m_deactivateOverrides).push_back(entry);
        }
    }
}

GUIMenuN::~GUIMenuN()
{
    for (GUIWindow *window : m_windows)
        window->release();
    for (GUIMenuLinkN *link : m_ownLinks)
        link->release();
}

void GUIMenuN::readLinkedWindows(const XMLNode &node)
{
    checkNames(node, {}, {L"IGNORE_ON_ACTIVATE", L"IGNORE_ON_DEACTIVATE"});
    GUISystem &gui = GUISystem::getInstance();
    for (const std::wstring &name : readMenuNames(node)) {
        GUIWindow *window = gui.findWindow(name);
        if (!window) {
            warnAt(node, L"no window is named \"" + name + L"\"");
            continue;
        }
        // The reference keeps the window alive for as long as this menu points to it; the
        // destructor gives it back.
        window->addRef();
        m_windows.push_back(window);
    }
    // The flags belong to the windows found, by position; extra ones drop.
    auto readIgnore = [&](const wchar_t *key) {
        std::vector<bool> flags;
        if (const XMLNode *child = node.getChild(key))
            flags = readFlags(*child);
        // Makes the list as long as m_windows, so activate and deactivate can index it without a
        // bounds check. With windows A, B and C named and B not found, flags 0 1 1 leave false for
        // A and true for C, and the third is dropped.
        flags.resize(m_windows.size(), false);
        return flags;
    };
    m_ignoreOnActivate = readIgnore(L"IGNORE_ON_ACTIVATE");
    m_ignoreOnDeactivate = readIgnore(L"IGNORE_ON_DEACTIVATE");
}

std::vector<GUIMenuN *> GUIMenuN::ruleMenus(std::uint32_t mask, const std::vector<std::wstring> &names) const
{
    GUIMenuManagerN &manager = GUIMenuManagerN::getInstance();
    std::vector<GUIMenuN *> menus = manager.findMenusByIdMask(mask);
    for (const std::wstring &name : names)
        if (GUIMenuN *menu = manager.findMenu(name))
            menus.push_back(menu);
    return menus;
}

// Trying the configured goal second lets an override name a goal that only some of the windows
// have. The result refers to one of the arguments, so those must outlive its use.
const std::wstring &GUIMenuN::goalFor(GUIWindow &window, const std::wstring &current,
                                      const std::wstring &configured, const std::wstring &fallback)
{
    if (window.hasAnimationGoal(current))
        return current;
    if (window.hasAnimationGoal(configured))
        return configured;
    return fallback;
}

void GUIMenuN::activate(const double &speed)
{
    // With A (id 1) naming B (id 2) in SAME_STATE and default invert rules on both, A deactivates
    // B and then activates it. B's own invert rule turns to A, which is busy and so stays active.
    if (m_busy)
        return;
    m_busy = true;
    // A menu that stayed active while another one showed over it (a
    // tutorial page over a screen) is not opened anew: its links keep their
    // state, so a name typed under the page is not cleared by the next key.
    const bool reopened = !m_active;
    m_active = true;
    // The menus may be destroyed only with the manager, not by a rule.
    GUIMenuManagerN &manager = GUIMenuManagerN::getInstance();
    // An override may name this menu too, and it stays in force after this activation until
    // another one replaces it.
    for (const GoalOverride &entry : m_activateOverrides)
        if (GUIMenuN *menu = manager.findMenu(entry.first))
            menu->m_activateGoal = entry.second.empty() ? menu->m_configuredActivateGoal : entry.second;
    // Set before the invert rule runs below, so menus it deactivates already blend to the goal
    // given here.
    for (const GoalOverride &entry : m_deactivateOverrides)
        if (GUIMenuN *menu = manager.findMenu(entry.first))
            menu->m_deactivateGoal = entry.second.empty() ? menu->m_configuredDeactivateGoal : entry.second;

    static const std::wstring kOn = L"AN";
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (!m_ignoreOnActivate[i]) {
            const std::wstring goal = goalFor(*m_windows[i], m_activateGoal, m_configuredActivateGoal, kOn);
            m_windows[i]->setAnimationGoal(goal, speed, false);
        }

    // The ignore list guards against both rules that follow, so a menu on it is neither
    // deactivated nor activated.
    const std::vector<GUIMenuN *> ignored = ruleMenus(m_ignoreMask, m_ignoreNames);
    // This menu is left out because its own non-zero id matches the default invert mask.
    for (GUIMenuN *menu : ruleMenus(m_invertMask, m_invertNames))
        if (menu != this && !contains(ignored, menu))
            menu->deactivate(speed);
    // Runs after the invert rule, so a menu matched by both ends up active and counts as reopened.
    // Each menu activated here applies its own rules in turn.
    for (GUIMenuN *menu : ruleMenus(m_sameMask, m_sameNames))
        if (menu != this && !contains(ignored, menu))
            menu->activate(speed);

    if (reopened)
        for (GUIMenuLinkN *link : collectLinks())
            link->onMenuActivated();
    // Unlike onMenuActivated this happens at every activation, reopened or not. The menu is still
    // busy, so a link that calls activate or deactivate on it gets an immediate return.
    if (!m_onActivateLink.empty())
        if (GUIMenuLinkN *link = findLink(m_onActivateLink))
            link->trigger();
    m_busy = false;
}

// No rules run and no link is told, so deactivating a menu never spreads to others. The menu
// counts as inactive even if all its windows ignore the change.
void GUIMenuN::deactivate(const double &speed)
{
    if (m_busy)
        return;
    m_busy = true;
    m_active = false;
    static const std::wstring kOff = L"AUS";
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (!m_ignoreOnDeactivate[i]) {
            const std::wstring goal =
                goalFor(*m_windows[i], m_deactivateGoal, m_configuredDeactivateGoal, kOff);
            m_windows[i]->setAnimationGoal(goal, speed, false);
        }
    m_busy = false;
}

void GUIMenuN::collectLinks(std::vector<GUIMenuLinkN *> &out) const
{
    // This order matters to the manager: it is the testing order for a menu that uses only its own
    // links, and it breaks ties of priority otherwise.
    out.insert(out.end(), m_ownLinks.begin(), m_ownLinks.end());
    GUIMenuManagerN &manager = GUIMenuManagerN::getInstance();
    for (const std::wstring &name : m_linkNames)
        if (GUIMenuLinkN *link = manager.findLink(name))
            out.push_back(link);
}

std::vector<GUIMenuLinkN *> GUIMenuN::collectLinks() const
{
    std::vector<GUIMenuLinkN *> links;
    collectLinks(links);
    return links;
}

GUIMenuLinkN *GUIMenuN::findLink(const std::wstring &name) const
{
    for (GUIMenuLinkN *link : m_ownLinks)
        if (link->getName() == name)
            return link;
    return GUIMenuManagerN::getInstance().findLink(name);
}

} // namespace Vel3D
