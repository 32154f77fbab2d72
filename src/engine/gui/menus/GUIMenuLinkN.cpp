/*
 * Turns a menu link's XML node into a link and runs it from trigger to action. createMenuLink
 * picks the class by TYPE, and load must follow before the link is used. Key names become codes in
 * load, while menus, windows and events stay names that are looked up at each test or action. A
 * test that matches its keys or click asks canTrigger; trigger then acts at once or queues a
 * timer, which update counts down before calling the same virtual execute. Neither trigger nor the
 * timers ask the conditions again.
 */
#include "engine/gui/menus/GUIMenuLinkN.h"

#include "engine/core/input/InputState.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/property/XMLProperty.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuEditLabelN.h"
#include "engine/gui/menus/GUIMenuLinkKinds.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace Vel3D {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Appends to out, so several values can fill one list: " A  B " adds A and B. After trailing
// blanks end equals i, and the check below keeps an empty name out.
void splitInto(const std::wstring &text, std::vector<std::wstring> &out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        if (end > i)
            out.push_back(text.substr(i, end - i));
        i = end;
    }
}

// An empty list answers true, so a mask that matches no menu sets no condition.
bool allActive(const std::vector<GUIMenuN *> &menus, bool wanted)
{
    for (const GUIMenuN *menu : menus)
        if (menu->isActive() != wanted)
            return false;
    return true;
}

} // namespace

std::vector<std::wstring> readMenuNames(const XMLNode &node)
{
    std::vector<std::wstring> names;
    for (const XMLProperty *value : node.getValues())
        if (value)
            splitInto(value->getValue(), names);
    return names;
}

void readMenuRule(const XMLNode &node, const wchar_t *key, std::vector<std::wstring> &names, std::uint32_t &mask)
{
    const XMLNode *rule = node.getChild(key);
    if (!rule)
        return;
    checkNames(*rule, {L"ID_MASK"}, {});
    std::int32_t number = 0;
    // The number is read signed and only its bits matter: -1 becomes a mask with all 32 bits set.
    if (readGUILong(*rule, L"ID_MASK", number))
        mask = static_cast<std::uint32_t>(number);
    names = readMenuNames(*rule);
}

std::vector<std::wstring> readMenuNames(const XMLNode &node, const wchar_t *child)
{
    const XMLNode *found = node.getChild(child);
    return found ? readMenuNames(*found) : std::vector<std::wstring>();
}

GUIMenuLinkN::GUIMenuLinkN() = default;
GUIMenuLinkN::~GUIMenuLinkN() = default;

void GUIMenuLinkN::load(const XMLNode &node)
{
    NamedObject::load(node);
    readBool(node, L"BREAK_AFTER_AKTION", m_breakAfterAction);
    readInt(node, L"PRIORITY", m_priority);
    readBool(node, L"CONTINUOUS_KEY_TRIGGER", m_continuousKeyTrigger);
    readFloat(node, L"WAITTIMER", m_waitTime);
    readInt(node, L"MAX_PARALLEL", m_maxTimers);
    readMenuRule(node, L"CAN_TRIGGER_IF_ACTIVE", m_canTriggerNames, m_canTriggerMask);
    readMenuRule(node, L"CANT_TRIGGER_IF_ACTIVE", m_cannotTriggerNames, m_cannotTriggerMask);
    if (const XMLNode *keys = node.getChild(L"TRIGGER_KEYS")) {
        checkNames(*keys, {}, {L"TRIGGER_KEYCOMBO"});
        const TastaturLayout *layout = TastaturLayoutManager::getInstance().getActiveLayout();
        for (const XMLNode *combo : keys->getChildren()) {
            if (combo->getName() != L"TRIGGER_KEYCOMBO")
                continue;
            GUIMenuKeyCombo keyCombo;
            for (const std::wstring &name : readMenuNames(*combo)) {
                unsigned char code = 0;
                // A word the layout does not know as a key, or any word while there is no layout,
                // is taken for a window name. Codes found here stay as they are if the layout
                // changes later.
                if (layout && layout->findKeyByName(name, code))
                    keyCombo.keys.push_back(code);
                else
                    keyCombo.labelNames.push_back(name);
            }
            m_keyCombos.push_back(keyCombo);
        }
    }
    m_leftClickIds = readMenuNames(node, L"TRIGGER_WINDOW_LCLICK");
    m_rightClickIds = readMenuNames(node, L"TRIGGER_WINDOW_RCLICK");
    m_menusToActivate = readMenuNames(node, L"ACTIVATE_MENUS");
    m_eventsToCall = readMenuNames(node, L"CALL_EVENTS");
    m_hoverWindows = readMenuNames(node, L"MOUSE_OVER");
}

bool GUIMenuLinkN::testKey(KeyState &keys, const unsigned char &)
{
    const TastaturLayout *layout = TastaturLayoutManager::getInstance().getActiveLayout();
    for (const GUIMenuKeyCombo &combo : m_keyCombos) {
        // A copy, because the label keys hold for this test only: a label reading "Save" adds the
        // key for S now, and a changed text may give another key next time.
        std::vector<unsigned char> codes = combo.keys;
        for (const std::wstring &name : combo.labelNames) {
            const std::wstring text = menuLabelText(name);
            unsigned char code = 0;
            if (layout && !text.empty() && layout->findKeyByChar(text[0], code))
                codes.push_back(code);
        }
        // One new key is enough: with the first key of a pair long held, pressing the second
        // counts 1 and triggers. The first combination that matches decides, as canTrigger does
        // not depend on which one it was.
        if (keys.areKeysDown(codes, true, false) && (keys.countNewlyPressed(codes) > 0 || m_continuousKeyTrigger))
            return canTrigger();
    }
    return false;
}

bool GUIMenuLinkN::testClick(const std::vector<std::wstring> &ids, GUIWindow &window)
{
    for (const std::wstring &id : ids)
        if (id == window.getUserId())
            return canTrigger();
    return false;
}

bool GUIMenuLinkN::testLeftClick(GUIWindow &window) { return testClick(m_leftClickIds, window); }

bool GUIMenuLinkN::testRightClick(GUIWindow &window) { return testClick(m_rightClickIds, window); }

// Every menu condition must hold, but one hovered window is enough. Unknown menus are passed over;
// a hover list in which no window is both found and hovered keeps the link from triggering.
bool GUIMenuLinkN::canTrigger()
{
    GUIMenuManagerN &manager = GUIMenuManagerN::getInstance();
    for (const std::wstring &name : m_canTriggerNames)
        if (const GUIMenuN *menu = manager.findMenu(name); menu && !menu->isActive())
            return false;
    for (const std::wstring &name : m_cannotTriggerNames)
        if (const GUIMenuN *menu = manager.findMenu(name); menu && menu->isActive())
            return false;
    if (!allActive(manager.findMenusByIdMask(m_canTriggerMask), true))
        return false;
    if (!allActive(manager.findMenusByIdMask(m_cannotTriggerMask), false))
        return false;
    if (m_hoverWindows.empty())
        return true;
    GUISystem &gui = GUISystem::getInstance();
    for (const std::wstring &name : m_hoverWindows)
        if (const GUIWindow *window = gui.findWindow(name); window && window->getHoverState().on)
            return true;
    return false;
}

bool GUIMenuLinkN::trigger()
{
    // The limit is compared unsigned, so the default -1 allows 4294967295 waiting timers and 0
    // drops every delayed action; with 2, a third trigger is dropped while two wait.
    if (m_waitTime <= 0.0f)
        execute();
    else if (m_timers.size() < static_cast<std::uint32_t>(m_maxTimers))
        m_timers.push_back(m_waitTime);
    return m_breakAfterAction;
}

void GUIMenuLinkN::countDownTimers(double step)
{
    // The timers that run out leave the list first, then act in their
    // order. Timers that actions queue meanwhile wait for the next update,
    // so an action that re-triggers its own link cannot keep one update
    // running forever.
    std::size_t expired = 0;
    std::size_t kept = 0;
    // Moves the timers still running to the front in place; kept never passes the timer being
    // read. With 0.5, 0.1 and 0.3 and a step of 0.2, about 0.3 and 0.1 stay and one action is due.
    for (float &timer : m_timers) {
        timer -= static_cast<float>(step);
        if (timer <= 0.0f)
            ++expired;
        else
            m_timers[kept++] = timer;
    }
    // Must come before the actions: execute may reach trigger, which appends here and counts the
    // list against MAX_PARALLEL.
    m_timers.resize(kept);
    for (; expired > 0; --expired)
        execute();
}

void GUIMenuLinkN::update(double step) { countDownTimers(step); }

double GUIMenuLinkN::secondsUntilDue() { return secondsUntilTimer(); }

double GUIMenuLinkN::secondsUntilTimer() const
{
    double due = std::numeric_limits<double>::infinity();
    for (const float timer : m_timers)
        due = std::min(due, static_cast<double>(std::max(timer, 0.0f)));
    return due;
}

bool GUIMenuLinkN::execute() { return runBaseAction(); }

bool GUIMenuLinkN::runBaseAction()
{
    GUIMenuManagerN &manager = GUIMenuManagerN::getInstance();
    // Backwards, so the first listed menu is activated last: "A B C" activates C, B, A. The events
    // come after all activations.
    for (auto it = m_menusToActivate.rbegin(); it != m_menusToActivate.rend(); ++it)
        if (GUIMenuN *menu = manager.findMenu(*it))
            manager.setActiveMenu(menu, -1.0);
    callEvents();
    return m_breakAfterAction;
}

void GUIMenuLinkN::callEvents()
{
    GUIMenuManagerN &manager = GUIMenuManagerN::getInstance();
    // The handlers run inside this loop, so they must not load this link again, which would
    // replace the list being walked.
    for (const std::wstring &name : m_eventsToCall)
        if (GUIMenuEventN *event = manager.findEvent(name))
            event->signalCalled.emit(*this);
}

// A null window falls through both casts to null. No reference is added here, so a caller that
// keeps the label must take its own.
GUILabel *findMenuLabel(const std::wstring &name)
{
    GUIWindow *window = GUISystem::getInstance().findWindow(name);
    if (auto *label = dynamic_cast<GUILabel *>(window))
        return label;
    if (auto *button = dynamic_cast<GUIButton *>(window))
        return button->getLabel();
    return nullptr;
}

std::wstring menuLabelText(const std::wstring &name)
{
    const GUILabel *label = findMenuLabel(name);
    return label ? label->getText() : std::wstring();
}

GUIMenuEventN::GUIMenuEventN(const XMLNode &node) : NamedObject(node) {}

namespace {

// A kind of link by TYPE, with the keys it reads besides every link's.
struct LinkKind {
    // The views point at string literals, which live as long as the program. The two lists serve
    // only the name check in createMenuLink; a kind's load reads the keys itself, so a new key
    // belongs in both places.
    std::wstring_view type;
    GUIMenuLinkN *(*make)();
    std::vector<std::wstring_view> attributes;
    std::vector<std::wstring_view> elements;
};

// Gives every kind a function of the one pointer type that the table holds.
template <class Link>
GUIMenuLinkN *makeLink()
{
    return new Link();
}

const std::vector<LinkKind> &linkKinds()
{
    static const std::vector<LinkKind> kinds = {
        {L"CREATE_CLICK", makeLink<GUIMenuCreateClickN>, {L"N_TIMES"}, {L"CREATE_LCLICK", L"CREATE_RCLICK"}},
        {L"UNDO", makeLink<GUIMenuLinkNUndo>, {L"UNDOS"}, {L"SKIP_MENUES"}},
        {L"EDIT_LABEL", makeLink<GUIMenuEditLabelN>,
         {L"MAX_LENGTH", L"FIRST_CLEAR", L"RESET_CLEAR", L"SHOW_CURSOR", L"MANIPULATE_CURSOR",
          L"SHOW_CURSOR_IF_NOT_CLEARED", L"CURSOR_BLINK_FREQ", L"IGNORE_ATT_CHARS", L"IGNORE_PROP_CHARS",
          L"CURSOR_ON", L"CURSOR_OFF", L"USES_KEYTYPES"},
         {L"LABELS"}},
        {L"BLENDGOAL", makeLink<GUIMenuBlendToGoalsN>, {}, {L"BLENDGOAL"}},
        {L"COMBINATION", makeLink<GUIMenuCombinationN>, {}, {L"GUIMENULINK"}},
        {L"SOUND", makeLink<GUIMenuPlaySoundN>, {L"SOUNDBANK", L"CUE"}, {}},
    };
    return kinds;
}

} // namespace

GUIMenuLinkN *createMenuLink(const XMLNode &node)
{
    std::wstring type;
    readText(node, L"TYPE", type);
    std::vector<std::wstring_view> attributes = {L"NAME",     L"TYPE",        L"BREAK_AFTER_AKTION",
                                                 L"PRIORITY", L"CONTINUOUS_KEY_TRIGGER", L"WAITTIMER",
                                                 L"MAX_PARALLEL"};
    std::vector<std::wstring_view> elements = {L"CAN_TRIGGER_IF_ACTIVE", L"CANT_TRIGGER_IF_ACTIVE",
                                               L"TRIGGER_KEYS",          L"TRIGGER_WINDOW_LCLICK",
                                               L"TRIGGER_WINDOW_RCLICK", L"ACTIVATE_MENUS",
                                               L"CALL_EVENTS",           L"MOUSE_OVER"};
    const auto &kinds = linkKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&type](const LinkKind &k) { return k.type == type; });
    // An empty or absent TYPE makes a plain link without a warning; "sound" warns, as the
    // comparison minds case.
    if (kind == kinds.end() && !type.empty())
        warnAt(node, L"TYPE \"" + type + L"\" is no link kind; a plain link");
    if (kind != kinds.end()) {
        // Added to the base keys, so that checkNames is given both; a TYPE that matched no kind is
        // checked against the base keys alone.
        attributes.insert(attributes.end(), kind->attributes.begin(), kind->attributes.end());
        elements.insert(elements.end(), kind->elements.begin(), kind->elements.end());
    }
    checkNames(node, attributes, elements);
    return kind != kinds.end() ? kind->make() : new GUIMenuLinkN();
}

} // namespace Vel3D
