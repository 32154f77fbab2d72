/*
 * Keeps the GUI's top-level windows and its templates in two lists and builds windows from nodes.
 * Both lists take over one reference per entry: adding does not count, and the destructor
 * releases. The window list is sorted again after each addition, and searches go through the lists
 * in order.
 */
#include "engine/gui/GUISystem.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/GUIWindow.h"

#include <algorithm>
#include <memory>

namespace Vel3D {

namespace {

std::unique_ptr<GUISystem> &instanceSlot()
{
    static std::unique_ptr<GUISystem> instance;
    return instance;
}

// Asks each window in list order and stops at the first hit, so for a name used twice the earlier
// window's result wins.
GUIWindow *findIn(const std::vector<GUIWindow *> &list, const std::wstring &name)
{
    for (GUIWindow *window : list)
        if (GUIWindow *found = window->findChild(name))
            return found;
    return nullptr;
}

} // namespace

GUISystem &GUISystem::getInstance()
{
    std::unique_ptr<GUISystem> &slot = instanceSlot();
    if (!slot)
        slot.reset(new GUISystem());
    return *slot;
}

// Deletes the system and its references; a later getInstance builds a fresh one, and references
// obtained before are no longer valid.
void GUISystem::destroyInstance() { instanceSlot().reset(); }

GUISystem::GUISystem() = default;

GUISystem::~GUISystem()
{
    std::vector<GUIWindow *> windows;
    // The lists are emptied before anything is released, so code that runs during a release and
    // asks this system finds no half-destroyed windows.
    windows.swap(m_windows);
    std::vector<GUIWindow *> templates;
    templates.swap(m_templates);
    for (GUIWindow *window : windows)
        window->release();
    for (GUIWindow *window : templates)
        window->release();
}

GUIWindow *GUISystem::createGuiWindow(const XMLNode &node)
{
    // The depth is raised while a window's constructor runs, so windows created from inside it
    // count one level deeper. At the limit the caller gets null, which addWindow and addTemplate
    // ignore; the warning comes once per system.
    if (m_depth >= GUI_MAX_WINDOW_DEPTH) {
        if (!m_depthReported) {
            m_depthReported = true;
            warnAt(node, L"windows nested too deeply are skipped");
        }
        return nullptr;
    }
    // Every kind of window is a plain window until its own class exists.
    ++m_depth;
    auto *window = new GUIWindow(node);
    --m_depth;
    return window;
}

GUIWindow *GUISystem::findWindow(const std::wstring &name) const { return findIn(m_windows, name); }

GUIWindow *GUISystem::findTemplate(const std::wstring &name) const { return findIn(m_templates, name); }

void GUISystem::addWindow(GUIWindow *window)
{
    if (!window)
        return;
    m_windows.push_back(window);
    sortWindowsByLayer();
}

void GUISystem::addTemplate(GUIWindow *window)
{
    if (window)
        m_templates.push_back(window);
}

// Stable, so windows of equal layer stay in the order they were added. The unsigned comparison
// puts negative layers last: 2, -1, 0 becomes 0, 2, -1.
void GUISystem::sortWindowsByLayer()
{
    std::stable_sort(m_windows.begin(), m_windows.end(), [](const GUIWindow *a, const GUIWindow *b) {
        return static_cast<std::uint32_t>(a->getDrawOptions().EBENE) <
               static_cast<std::uint32_t>(b->getDrawOptions().EBENE);
    });
}

} // namespace Vel3D
