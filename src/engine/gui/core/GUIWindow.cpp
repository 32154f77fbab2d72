/*
 * Builds, copies and takes apart windows and keeps the tree they form. A child in the list stands
 * for one reference, a parent link and a connection to the child's signalAnimated, and adding or
 * removing it changes all three. Listeners may change the tree during a call, so the update,
 * layout and post-template walks hold the children they began with and check the parent link
 * before each one. Enabled state and alpha are not stored per subtree but worked out by following
 * the parent links upwards.
 */
#include "engine/gui/core/GUIWindow.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/graphics/device/D3DInterface.h"

#include <algorithm>
#include <utility>

namespace Vel3D {

GUIWindow::GUIWindow(const std::wstring &name)
    : NamedObject(name), m_device(&D3DInterface::getInstance()), m_userId(name),
      m_drawer(std::make_unique<GUIWindowDrawer>())
{
}

// What the list leaves out starts at its default: the screen rectangle, the focus, hover and
// button flags, the highlight and the saved pixel state. The copy therefore needs a layout before
// its screen rectangle means anything.
GUIWindow::GUIWindow(const GUIWindow &other)
    : NamedObject(other), m_rect(other.m_rect), m_minSize(other.m_minSize), m_maxSize(other.m_maxSize),
      m_drawOptions(other.m_drawOptions), m_options(other.m_options), m_device(&D3DInterface::getInstance()),
      m_preTemplate(other.m_preTemplate), m_postTemplate(other.m_postTemplate),
      m_isTemplateFor(other.m_isTemplateFor), m_userId(other.m_userId),
      m_drawer(other.m_drawer ? other.m_drawer->clone() : new GUIWindowDrawer())
{
    for (const auto &goal : other.m_goals)
        m_goals.push_back(std::make_unique<GUIAnimationsGoal>(*goal));
    if (other.m_defaultGoal)
        m_defaultGoal = std::make_unique<GUIAnimationsGoal>(*other.m_defaultGoal);
    if (other.m_stateGoal)
        m_stateGoal = std::make_unique<GUIAnimationsGoal>(*other.m_stateGoal);
    // Entries the source merely shares become the copy's own. The reference from new goes to the
    // list, so there is no addRef.
    for (const GUITooltipParam *tooltip : other.m_tooltips) {
        auto *copy = new GUITooltipParam(*tooltip);
        copy->setOwner(this);
        m_tooltips.push_back(copy);
    }
    for (const auto &mover : other.m_movers)
        m_movers.emplace_back(mover->clone());
    // The copy's live animations are its state goal's where the source's
    // are (see applyGoalState). A state goal that is the default goal has
    // none.
    for (int i = 0; m_stateGoal && i < GUI_ANI_COUNT; ++i) {
        const auto slot = static_cast<GUIAnimationSlot>(i);
        // The source's state goal exists here, since this window's was only made from it. Slots
        // where the source's two animations differ keep the state goal's own copy.
        if (other.m_drawOptions.getAnimation(slot) == other.m_stateGoal->drawOptions.getAnimation(slot))
            m_stateGoal->drawOptions.setAnimation(slot, m_drawOptions.getAnimation(slot));
    }
    if (other.m_goalChain) {
        m_goalChain = std::make_unique<GoalChain>(*other.m_goalChain);
        // Without this connection the copied chain's steps would not reach this window's records.
        m_goalChain->signalBlend.connect(this, &GUIWindow::onGoalBlend);
        m_goalChain->running = true;
    }
}

GUIWindow::~GUIWindow()
{
    // removeChild emits signals, and a listener may remove further children. If the list shrinks
    // from three to one while index 2 is handled, index 1 is passed over and index 0 still gets
    // its turn.
    for (std::size_t i = m_children.size(); i-- > 0;)
        if (i < m_children.size())
            GUIWindow::removeChild(m_children[i]);
    // Takes what listeners added during the loop. The list is emptied before the releases, so code
    // they run does not find children already let go.
    std::vector<GUIWindow *> rest;
    rest.swap(m_children);
    for (GUIWindow *child : rest)
        child->release();
    m_goals.clear();
    std::vector<GUITooltipParam *> tooltips;
    tooltips.swap(m_tooltips);
    for (GUITooltipParam *tooltip : tooltips) {
        // An entry shared with a part that outlives this window forgets its
        // owner instead of pointing at a window that is gone.
        if (tooltip->getOwner() == this)
            tooltip->setOwner(nullptr);
        tooltip->release();
    }
    m_movers.clear();
    m_drawer.reset();
}

void GUIWindow::updateChildLayouts()
{
    forEachChild([](GUIWindow &child) { child.updateLayout(); });
}

void GUIWindow::updateChildren(double step)
{
    // As forEachChild, without its list per window: every frame's update
    // walks every window of the GUI. The walks in progress on this thread
    // hold their children on one list, each above the one it runs in; the
    // list may move meanwhile, so it is read by index.
    if (m_children.empty())
        return;
    thread_local std::vector<GUIWindow *> held;
    // A nested walk appends above this base and shrinks the list back to its own. With three
    // children in slots 0 to 2, a child with two uses slots 3 and 4, then leaves the size at 3.
    const std::size_t base = held.size();
    const std::size_t count = m_children.size();
    held.insert(held.end(), m_children.begin(), m_children.end());
    for (std::size_t i = 0; i < count; ++i)
        held[base + i]->addRef();
    // A destructor does the releasing, so the references and the slots are given back even when a
    // child's step throws.
    struct Release {
        std::size_t base, count;
        ~Release()
        {
            for (std::size_t i = 0; i < count; ++i)
                held[base + i]->release();
            held.resize(base);
        }
    } release{base, count};
    for (std::size_t i = 0; i < count; ++i) {
        GUIWindow *child = held[base + i];
        // A child that left during the walk is still alive through its reference but gets no step
        // from here.
        if (child->m_parent == this)
            child->walkUpdate(step);
    }
}

GUIWindow::GoalChain &GUIWindow::goalChain()
{
    if (!m_goalChain) {
        m_goalChain = std::make_unique<GoalChain>();
        m_goalChain->signalBlend.connect(this, &GUIWindow::onGoalBlend);
        m_goalChain->running = true;
    }
    return *m_goalChain;
}

const GUIWindow::GoalChain &GUIWindow::getGoalChain() const
{
    if (m_goalChain)
        return *m_goalChain;
    // One shared empty chain serves every window without its own, so asking for the chain does not
    // create one.
    static const GoalChain empty;
    return empty;
}

GUIWindow *GUIWindow::clone() { return new GUIWindow(*this); }

void GUIWindow::setUserId(const std::wstring &userId) { m_userId = userId; }


// By itself a window only hands the move on, so it climbs to the root unless an override stops it.
void GUIWindow::mouseMove(MouseState &state, const Vel3DAchse &axis)
{
    if (m_parent)
        m_parent->mouseMove(state, axis);
}


// Only the window's own VISIBLE counts: a hidden ancestor does not make it disabled, while a
// disabled one does.
bool GUIWindow::isEnabled() { return m_options.VISIBLE && isEnabledInChain(); }

bool GUIWindow::isEnabledInChain() const
{
    for (const GUIWindow *w = this; w; w = w->m_parent)
        if (!w->m_options.ENABLED)
            return false;
    return true;
}

// The factors multiply up to the root: 0.5 inside a parent of 0.5 gives 0.25.
double GUIWindow::getEffectiveAlpha() const
{
    double alpha = 1.0;
    for (const GUIWindow *w = this; w; w = w->m_parent)
        alpha *= w->m_drawOptions.ALPHA;
    return alpha;
}

bool GUIWindow::addChild(GUIWindow *child, bool noAddRef, bool append)
{
    if (!child)
        return true;
    KeepAlive keep(this);
    KeepAlive keepChild(child);
    // Emitted before the duplicate check, so listeners also hear of a child that is then refused.
    signalAddingChild.emit(*child);
    // A batch adds many children: a child's parent link says whether it is
    // one already (a child is in the list exactly while its link is set).
    const bool batched = m_childBatches > 0;
    if (batched ? child->m_parent == this
                : std::find(m_children.begin(), m_children.end(), child) != m_children.end()) {
        // The count is left alone even with noAddRef, so the caller still holds the reference it
        // offered.
        signalChildAdded.emit(*child, false);
        return false;
    }
    // The walk takes the new child from the next step on, and the times its
    // old ancestors kept back reach it first.
    child->wakeUpdate();
    wakeUpdate();
    if (!noAddRef)
        child->addRef();
    // The position matters only among children of the same layer, because the stable sort follows.
    // Appending layer 0 to layers 0, 1, 1 puts the child second.
    if (append)
        m_children.push_back(child);
    else
        m_children.insert(m_children.begin(), child);
    child->signalAnimated.connect(this, &GUIWindow::onChildAnimated);
    if (!batched)
        sortChildrenByLayer();
    // The old parent's removeChild clears the link, so the new link can be set only afterwards.
    // keepChild holds the child while the old parent releases it.
    if (child->m_parent && child->m_parent != this)
        child->m_parent->removeChild(child);
    child->m_parent = this;
    if (!batched) {
        child->updateLayout();
        updateLayout();
    }
    signalChildAdded.emit(*child, true);
    return true;
}

GUIWindow::ChildBatch::ChildBatch(GUIWindow &window) : m_window(window)
{
    m_window.addRef();
    ++m_window.m_childBatches;
}

GUIWindow::ChildBatch::~ChildBatch()
{
    // Batches on one window may nest; only the last to end sorts and lays out. The release comes
    // last because it may delete the window.
    if (--m_window.m_childBatches == 0) {
        m_window.sortChildrenByLayer();
        m_window.updateLayout();
    }
    m_window.release();
}

bool GUIWindow::removeChild(GUIWindow *child)
{
    if (!child)
        return false;
    KeepAlive keep(this);
    KeepAlive keepChild(child);
    // Both removal signals are emitted even when the child is not in the list; the second one
    // carries the result.
    signalRemovingChild.emit(*child);
    bool removed = false;
    // From the back: the destructor removes the children last first.
    const auto it = std::find(m_children.rbegin(), m_children.rend(), child);
    if (it != m_children.rend()) {
        // A reverse iterator's base lies one element further on, so the next one's base is the
        // element found.
        m_children.erase(std::next(it).base());
        child->release();
        removed = true;
    }
    // A child linked to another parent is taken from there too. The nested call ends at once,
    // since there the link names that parent itself.
    if (child->m_parent && child->m_parent != this)
        child->m_parent->removeChild(child);
    child->m_parent = nullptr;
    child->signalAnimated.disconnect(this);
    signalChildRemoved.emit(*child, removed);
    return removed;
}

void GUIWindow::removeAllChildren()
{
    // The list is emptied first, so code run by a release sees a window without children.
    std::vector<GUIWindow *> children;
    children.swap(m_children);
    for (GUIWindow *child : children) {
        if (child->m_parent == this)
            child->m_parent = nullptr;
        child->signalAnimated.disconnect(this);
        child->release();
    }
}

void GUIWindow::removeChildrenExcept(const std::vector<GUIWindow *> &kept)
{
    // Going backwards, an erase does not shift the indices still to come. The bounds check covers
    // a release that shortens the list further.
    for (std::size_t i = m_children.size(); i-- > 0;) {
        if (i >= m_children.size())
            continue;
        GUIWindow *child = m_children[i];
        if (std::find(kept.begin(), kept.end(), child) != kept.end())
            continue;
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        if (child->m_parent == this)
            child->m_parent = nullptr;
        child->signalAnimated.disconnect(this);
        child->release();
    }
}

void GUIWindow::applyPostTemplates()
{
    KeepAlive keep(this);
    // The window's own template goes first; the children are listed afterwards, so those it adds
    // are walked as well.
    if (!m_postTemplate.name.empty())
        applyTemplateByName(m_postTemplate);
    forEachChild([](GUIWindow &child) { child.applyPostTemplates(); });
}

GUIWindow *GUIWindow::findChild(const std::wstring &name)
{
    if (getName() == name)
        return this;
    for (GUIWindow *child : m_children)
        if (GUIWindow *found = child->findChild(name))
            return found;
    return nullptr;
}

void GUIWindow::getChildren(std::vector<GUIWindow *> &out) const
{
    out.insert(out.end(), m_children.begin(), m_children.end());
}

void GUIWindow::collectDescendants(std::vector<GUIWindow *> &out) const
{
    for (GUIWindow *child : m_children) {
        out.push_back(child);
        child->collectDescendants(out);
    }
}

void GUIWindow::sortChildrenByLayer()
{
    // The unsigned comparison puts a layer of -1 behind all others, which makes it the first to be
    // hit-tested. Stability keeps the order within a layer.
    std::stable_sort(m_children.begin(), m_children.end(), [](const GUIWindow *a, const GUIWindow *b) {
        return static_cast<std::uint32_t>(a->m_drawOptions.EBENE) < static_cast<std::uint32_t>(b->m_drawOptions.EBENE);
    });
}

// Null is dropped because the copy constructor clones each mover without checking.
void GUIWindow::addMover(std::unique_ptr<GUIWindowMover> mover)
{
    if (mover)
        m_movers.push_back(std::move(mover));
}

void GUIWindow::setDrawer(std::unique_ptr<GUIWindowDrawer> drawer)
{
    if (drawer)
        m_drawer = std::move(drawer);
}

void GUIWindow::shareTooltip(GUITooltipParam *tooltip)
{
    if (!tooltip)
        return;
    tooltip->addRef();
    m_tooltips.push_back(tooltip);
}

void GUIWindow::addTooltip(GUITooltipParam *tooltip)
{
    if (!tooltip)
        return;
    tooltip->setOwner(this);
    m_tooltips.push_back(tooltip);
}

GUITooltipParam *GUIWindow::findTooltip(const std::wstring &name) const
{
    for (GUITooltipParam *tooltip : m_tooltips)
        if (tooltip->getName() == name)
            return tooltip;
    return nullptr;
}

GUITooltipParam *GUIWindow::findTooltipById(std::int32_t tooltipId) const
{
    for (GUITooltipParam *tooltip : m_tooltips)
        if (tooltip->getTooltipId() == tooltipId)
            return tooltip;
    return nullptr;
}

void GUIWindow::addTooltipsOf(const GUIWindow &other)
{
    // Sharing with itself would list every entry twice.
    if (&other == this)
        return;
    const std::vector<GUITooltipParam *> entries(other.m_tooltips);
    for (GUITooltipParam *tooltip : entries)
        shareTooltip(tooltip);
}

// Null is ignored, since copying a window reads through each goal pointer.
void GUIWindow::addAnimationGoal(std::unique_ptr<GUIAnimationsGoal> goal)
{
    if (goal)
        m_goals.push_back(std::move(goal));
}

} // namespace Vel3D
