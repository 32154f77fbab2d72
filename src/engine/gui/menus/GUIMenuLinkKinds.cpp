/*
 * Carries out the special actions of the link kinds. A load takes the base keys through
 * GUIMenuLinkN::load, then the kind's own; an execute, reached at once or when a timer runs out,
 * looks up its windows, menus or cue at that moment and answers the break flag. Clicks and blends
 * do nothing beyond their special action, a step back adds the events, and combinations and sounds
 * finish with runBaseAction. Blends keep their place in each goal cycle between actions, and a
 * combination drives its sub-links' timers through its own update.
 */
#include "engine/gui/menus/GUIMenuLinkKinds.h"

#include "engine/core/input/InputState.h"
#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/OALWavebank.h"
#include "engine/sound/SoundCue.h"

#include <algorithm>

namespace Vel3D {

// ---- simulated clicks ----

namespace {

// What a window did with a simulated right button: whether it took the
// release itself and whether that made a click.
struct RightClickWatch : sigslot::has_slots<> {
    bool taken = false;
    bool clicked = false;
    void onUp(GUIWindow &, const bool &own) { taken = own; }
    void onClick(GUIWindow &) { clicked = true; }
};

} // namespace

void GUIMenuCreateClickN::load(const XMLNode &node)
{
    GUIMenuLinkN::load(node);
    m_leftClickWindows = readMenuNames(node, L"CREATE_LCLICK");
    m_rightClickWindows = readMenuNames(node, L"CREATE_RCLICK");
    std::int32_t times = 1;
    if (readInt(node, L"N_TIMES", times)) {
        if (times < 0)
            warnAt(node, L"N_TIMES below 0 clicks no times");
        // Clamped before the cast, since -1 as unsigned would ask for 4294967295 rounds; 0 means
        // no click at all.
        m_repeat = static_cast<std::uint32_t>(std::max(0, times));
    }
}

bool GUIMenuCreateClickN::execute()
{
    GUIMenuManagerN &manager = GUIMenuManagerN::getInstance();
    GUISystem &gui = GUISystem::getInstance();
    GUIMenuManagerN::ActionScope scope(manager);
    MouseState mouse;
    bool clicked = false;
    auto click = [&](const std::wstring &name, bool right) {
        GUIWindow *window = gui.findWindow(name);
        if (!window || !manager.spendNestedEvent())
            return;
        clicked = true;
        // Press and release run handlers that may let go of the window, which is still used after
        // them.
        KeepAlive keep(window);
        if (right) {
            // A right click needs time between press and release, which a
            // simulated one does not have: the click the window took is
            // emitted here, so that right-click links hear it.
            RightClickWatch watch;
            window->signalRightUp.connect(&watch, &RightClickWatch::onUp);
            window->signalRightClick.connect(&watch, &RightClickWatch::onClick);
            window->rightButtonDown(mouse);
            window->rightButtonUp(mouse);
            watch.disconnect_all();
            // If the window has already clicked, emitting again would make the links hear one
            // release twice; a release it did not take is no click.
            if (watch.taken && !watch.clicked)
                window->signalRightClick.emit(*window);
        } else {
            window->leftButtonDown(mouse);
            window->leftButtonUp(mouse);
        }
    };
    for (std::uint32_t n = 0; n < m_repeat && !manager.isRoutingOverflowed(); ++n) {
        for (const std::wstring &name : m_leftClickWindows)
            click(name, false);
        for (const std::wstring &name : m_rightClickWindows)
            click(name, true);
        // clicked is kept over the rounds, so this stops the loop only while nothing has been
        // clicked yet: with N_TIMES 1000 and only unknown windows, one round runs.
        if (!clicked)
            break;
    }
    return m_breakAfterAction;
}

// ---- a step back ----

void GUIMenuLinkNUndo::load(const XMLNode &node)
{
    GUIMenuLinkN::load(node);
    readInt(node, L"UNDOS", m_step);
    m_skipMenus = readMenuNames(node, L"SKIP_MENUES");
}

bool GUIMenuLinkNUndo::execute()
{
    GUIMenuManagerN &manager = GUIMenuManagerN::getInstance();
    const GUIMenuN *menu = manager.stepHistory(m_step, -1.0);
    // The sign of the step: -3 gives -1, 4 gives 1. A step of 0 gives 0 and leaves out the walk
    // past skipped menus.
    const std::int32_t direction = (m_step > 0) - (m_step < 0);
    auto skipped = [&](const GUIMenuN *active) {
        return active && std::find(m_skipMenus.begin(), m_skipMenus.end(), active->getName()) != m_skipMenus.end();
    };
    if (menu && direction != 0) {
        // A menu passed on the way may activate others and so rewrite the
        // history under the walk; it takes at most as many steps as the
        // history held when it began.
        std::size_t stepsLeft = manager.getHistory().size();
        while (stepsLeft-- > 0 && skipped(manager.getActiveMenu())) {
            const auto last = static_cast<std::int32_t>(manager.getHistory().size()) - 1;
            const std::int32_t index = manager.getHistoryIndex();
            // At an end of the history the clamp gives the index back: going back from index 0, -1
            // becomes 0 and the walk stops, so a listed menu there stays active.
            const std::int32_t next = std::clamp(index + direction, 0, last);
            if (next == index)
                break;
            manager.stepHistory(direction, -1.0);
        }
    }
    callEvents();
    return m_breakAfterAction;
}

// ---- blends ----

void GUIMenuBlendToGoalsN::load(const XMLNode &node)
{
    GUIMenuLinkN::load(node);
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"BLENDGOAL")
            continue;
        Entry entry;
        checkNames(*child, {L"GUIWINDOW", L"BLENDGOAL", L"SPEED", L"TOGGLE"}, {});
        readText(*child, L"GUIWINDOW", entry.window);
        std::wstring first;
        // The attribute's text is one goal, blanks included, and comes before the node's values,
        // which are split: attribute A with value "B C" cycles A, B, C.
        if (readText(*child, L"BLENDGOAL", first))
            entry.goals.push_back(first);
        for (const std::wstring &goal : readMenuNames(*child))
            entry.goals.push_back(goal);
        readGUIDouble(*child, L"SPEED", entry.speed);
        readBool(*child, L"TOGGLE", entry.toggle);
        if (entry.goals.empty())
            warnAt(*child, L"a blend without goal names does nothing");
        m_entries.push_back(entry);
    }
}

bool GUIMenuBlendToGoalsN::execute()
{
    GUISystem &gui = GUISystem::getInstance();
    for (Entry &entry : m_entries) {
        const std::size_t count = entry.goals.size();
        if (count == 0)
            continue;
        if (GUIWindow *window = gui.findWindow(entry.window)) {
            KeepAlive keep(window);
            if (entry.toggle) {
                // The window's present goal decides over the stored place: with goals A, B, C and
                // the window at C, (2 + 1) % 3 gives 0, so A is next. A goal outside the list
                // leaves the stored place in force.
                const std::wstring &standing = window->getStateGoal().NAME;
                const auto it = std::find(entry.goals.begin(), entry.goals.end(), standing);
                if (it != entry.goals.end())
                    entry.next = (static_cast<std::size_t>(it - entry.goals.begin()) + 1) % count;
            }
            const std::wstring goal = entry.goals[entry.next % count];
            window->setAnimationGoal(goal, entry.speed, false);
        }
        // Moves on even when the window was not found; without TOGGLE next stays 0 and the first
        // goal is used each time.
        if (entry.toggle)
            entry.next = (entry.next + 1) % count;
    }
    return m_breakAfterAction;
}

// ---- groups ----

namespace {
// Combination loads now running inside one another. load raises and lowers it in pairs, and its
// early return comes before the raise.
int g_combinationDepth = 0;
}

GUIMenuCombinationN::~GUIMenuCombinationN()
{
    for (GUIMenuLinkN *link : m_subLinks)
        link->release();
}

void GUIMenuCombinationN::load(const XMLNode &node)
{
    GUIMenuLinkN::load(node);
    // The outermost load sees 0, so 32 levels read their sub-links; a 33rd is still made and kept
    // by its parent, but only its base action remains.
    if (g_combinationDepth >= GUI_MENU_MAX_COMBINATION_DEPTH) {
        warnAt(node, L"links nested too deeply are skipped");
        return;
    }
    ++g_combinationDepth;
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"GUIMENULINK")
            continue;
        GUIMenuLinkN *link = createMenuLink(*child);
        link->load(*child);
        m_subLinks.push_back(link);
    }
    --g_combinationDepth;
}

bool GUIMenuCombinationN::execute()
{
    // trigger does not ask canTrigger, so the sub-links' conditions play no part here, and their
    // break flags give way to the combination's own.
    for (GUIMenuLinkN *link : m_subLinks)
        link->trigger();
    return runBaseAction();
}

void GUIMenuCombinationN::update(double step)
{
    countDownTimers(step);
    // countDownTimers covers this link's own timers only; without passing the step on, a sub-link
    // with a WAITTIMER would queue its action and never run it.
    for (GUIMenuLinkN *link : m_subLinks)
        link->update(step);
}

// ---- sound ----

namespace {

class SoundSystemService : public GUIMenuSoundService {
public:
    NamedObject *playCue(const std::wstring &wavebank, const std::wstring &cue) override
    {
        Vel3DNew::OALWavebank *bank = Vel3DNew::OALSound::getInstance().getWavebank(wavebank);
        return bank ? bank->createCue(cue, true) : nullptr;
    }
};

GUIMenuSoundService *g_soundService = nullptr;

GUIMenuSoundService &soundService()
{
    static SoundSystemService system;
    // Chosen anew for each sound, so setMenuSoundService takes effect from the next one; a service
    // set there must stay alive until it is replaced.
    return g_soundService ? *g_soundService : system;
}

} // namespace

void setMenuSoundService(GUIMenuSoundService *service) { g_soundService = service; }

void GUIMenuPlaySoundN::load(const XMLNode &node)
{
    GUIMenuLinkN::load(node);
    readText(node, L"SOUNDBANK", m_wavebank);
    readText(node, L"CUE", m_cue);
}

bool GUIMenuPlaySoundN::execute()
{
    if (NamedObject *cue = soundService().playCue(m_wavebank, m_cue))
        cue->release();
    return runBaseAction();
}

} // namespace Vel3D
