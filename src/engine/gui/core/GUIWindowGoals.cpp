// A window's goals: blends along the goal chain, jumps, and the per-frame
// update that advances them.
//
// The chain's keys are goals; segment times are in blend units (the main
// part of a blend is 1.0 long, the overshoot UEBERSCHWING_TIME) and the
// chain advances by the blend rate per second. The timeline fires its own
// reached signals before it applies the final step, so the window
// announces a reached goal from advance's result, after the step.
#include "engine/core/object/KeepAlive.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/gui/core/GUIResources.h"
#include "engine/gui/core/GUIWindow.h"

#include <algorithm>

namespace Vel3D {

namespace {

bool goalHasAnimations(const GUIDrawOptions &options)
{
    for (int slot = 0; slot < GUI_ANI_COUNT; ++slot)
        if (options.getAnimation(static_cast<GUIAnimationSlot>(slot)))
            return true;
    return false;
}

} // namespace

const GUIAnimationsGoal &GUIWindow::getDefaultGoal() const
{
    static const GUIAnimationsGoal plain;
    return m_defaultGoal ? *m_defaultGoal : plain;
}

GUIAnimationsGoal &GUIWindow::ownStateGoal()
{
    if (!m_stateGoal)
        m_stateGoal = std::make_unique<GUIAnimationsGoal>(getDefaultGoal());
    return *m_stateGoal;
}

GUIAnimationsGoal &GUIWindow::ownDefaultGoal()
{
    ownStateGoal();
    if (!m_defaultGoal)
        m_defaultGoal = std::make_unique<GUIAnimationsGoal>();
    return *m_defaultGoal;
}

void GUIWindow::setStateGoal(GUIAnimationsGoal &&goal)
{
    if (m_stateGoal)
        *m_stateGoal = std::move(goal);
    else
        m_stateGoal = std::make_unique<GUIAnimationsGoal>(std::move(goal));
}

void GUIWindow::stateGoalFromDefault()
{
    // Without animations a copy would hold the very values of the default
    // goal: its pictures are shared either way.
    if (goalHasAnimations(getDefaultGoal().drawOptions))
        setStateGoal(GUIAnimationsGoal(getDefaultGoal()));
    else
        m_stateGoal.reset();
}

const GUIAnimationsGoal &GUIWindow::findAnimationGoal(const std::wstring &name) const
{
    for (const auto &goal : m_goals)
        if (goal->NAME == name)
            return *goal;
    return getDefaultGoal();
}

GUIAnimationsGoal &GUIWindow::getAnimationGoal(const std::wstring &name)
{
    for (const auto &goal : m_goals)
        if (goal->NAME == name)
            return *goal;
    return ownDefaultGoal();
}

bool GUIWindow::hasAnimationGoal(const std::wstring &name) const
{
    return std::any_of(m_goals.begin(), m_goals.end(), [&](const auto &goal) { return goal->NAME == name; });
}

const GUIAnimationsGoal &GUIWindow::currentGoal() const
{
    return !m_goalChain || m_goalChain->keys.empty() ? getStateGoal() : m_goalChain->keys.back().value;
}

GUIAnimationsGoal &GUIWindow::getCurrentGoal(GUIAnimationsGoal &out) const
{
    out = currentGoal();
    return out;
}

// The live draw options share the state goal's animations rather than
// playing copies of them: update advances the live ones, and a blend step
// that keeps the state's pictures must not fall back to a copy that stood
// still since the blend began. Textures are shared either way.
void GUIWindow::applyGoalState(const GUIAnimationsGoal &goal)
{
    KeepAlive keep(this);
    m_rect = goal.rect;
    m_options = goal.options;
    m_drawOptions.assignShared(goal.drawOptions);
    updateLayout();
}

void GUIWindow::storeDefaultGoal()
{
    if (!m_defaultGoal)
        m_defaultGoal = std::make_unique<GUIAnimationsGoal>();
    m_defaultGoal->rect = m_rect;
    m_defaultGoal->options = m_options;
    m_defaultGoal->drawOptions = m_drawOptions;
    stateGoalFromDefault();
    if (m_stateGoal)
        m_stateGoal->drawOptions.assignShared(m_drawOptions);
}

void GUIWindow::storeCurrentState()
{
    GUIAnimationsGoal &state = ownStateGoal();
    state.rect = m_rect;
    state.options = m_options;
    state.drawOptions.assignShared(m_drawOptions);
}

void GUIWindow::setAnimationGoal(const std::wstring &name, double speed, bool force)
{
    KeepAlive keep(this);
    const GUIAnimationsGoal &goal = findAnimationGoal(name);
    if (!force) {
        const GUIAnimationsGoal &heading = currentGoal();
        if (!heading.NAME.empty() && heading.NAME == goal.NAME)
            return;
    }
    const double rate = speed * goal.SPEED;
    if (rate == 0.0) {
        jumpToGoal(name);
        return;
    }
    GoalChain &chain = goalChain();
    chain.keys.clear();
    chain.computeTotalDuration();
    chain.addKey(getStateGoal(), 0.0f, true);
    chain.addKey(goal, 1.0f, true);
    if (goal.UEBERSCHWING_PERC != 0.0f && goal.UEBERSCHWING_TIME > 0.0f) {
        const float half = goal.UEBERSCHWING_TIME / 2.0f;
        chain.addKey(GUIAnimationsGoal::makeOvershoot(getStateGoal(), goal, goal.UEBERSCHWING_PERC), half, true);
        chain.addKey(goal, half, true);
    }
    wakeUpdate();
    chain.setPosition(0.0f);
    chain.speed = static_cast<float>(rate);
    // Listeners get the goal to change; the default goal that stands in for
    // an unknown name stays the default's alone.
    signalGoalStarted.emit(*this, getAnimationGoal(name));
}

void GUIWindow::jumpToGoal(const std::wstring &name)
{
    KeepAlive keep(this);
    const GUIAnimationsGoal &goal = findAnimationGoal(name);
    if (m_goalChain) {
        m_goalChain->keys.clear();
        m_goalChain->computeTotalDuration();
    }
    setStateGoal(GUIAnimationsGoal::blend(getStateGoal(), goal, getStateGoal(), liveState(), 1.0f));
    applyGoalState(*m_stateGoal);
    signalGoalStarted.emit(*this, ownStateGoal());
    signalGoalReached.emit(*this, ownStateGoal());
}

void GUIWindow::retargetAnimation(const GUIAnimationsGoal &goal)
{
    KeepAlive keep(this);
    if (!m_goalChain || m_goalChain->keys.empty()) {
        setStateGoal(GUIAnimationsGoal(goal));
        applyGoalState(*m_stateGoal);
        return;
    }
    auto &keys = m_goalChain->keys;
    wakeUpdate();
    keys.back().value = goal;
    if (keys.size() == 4) {
        keys[1].value = goal;
        keys[2].value = GUIAnimationsGoal::makeOvershoot(keys[0].value, goal, goal.UEBERSCHWING_PERC);
    }
    m_goalChain->computeTotalDuration();
}

void GUIWindow::onGoalBlend(GoalChain *, const GUIAnimationsGoal &from, const GUIAnimationsGoal &to,
                            const float &t, GUIAnimationsGoal &)
{
    KeepAlive keep(this);
    const std::int32_t layer = m_drawOptions.EBENE;
    setStateGoal(GUIAnimationsGoal::blend(from, to, getStateGoal(), liveState(), t));
    applyGoalState(*m_stateGoal);
    if (m_drawOptions.EBENE != layer)
        signalAnimated.emit();
}

void GUIWindow::update(double step)
{
    KeepAlive keep(this);
    // Without a chain there was never a blend to advance.
    if (m_goalChain && m_goalChain->running) {
        GoalChain &chain = *m_goalChain;
        const unsigned result = chain.advance(static_cast<float>(step * chain.speed));
        if ((result & 2u) && chain.keys.size() >= 2 && chain.position >= chain.total && chain.position > 0.0f)
            signalGoalReached.emit(*this, ownStateGoal());
    }
    const auto dt = static_cast<float>(step);
    for (const auto &mover : m_movers)
        mover->update(dt);
    if (!m_movers.empty())
        updateLayout();
    if (m_drawer)
        m_drawer->update(dt);
    for (int slot = 0; slot < GUI_ANI_COUNT; ++slot)
        guiUpdateAnimation(m_drawOptions.getAnimation(static_cast<GUIAnimationSlot>(slot)), step);

    (m_focus.on ? m_focus.timeOn : m_focus.timeOff) += step;
    (m_button.on ? m_button.timeOn : m_button.timeOff) += step;
    if (m_hover.on) {
        m_hover.timeOn += step;
        m_highlight = m_drawOptions.ACTIVE_BLEND > 0.0 ? m_highlight + step / m_drawOptions.ACTIVE_BLEND : 1.0;
    } else {
        m_hover.timeOff += step;
        m_highlight = m_drawOptions.INACTIVE_BLEND > 0.0 ? m_highlight - step / m_drawOptions.INACTIVE_BLEND : 0.0;
    }
    m_highlight = std::clamp(m_highlight, 0.0, 1.0);

    updateChildren(step);
}

bool GUIWindow::standsStill() const
{
    if (isAnimating() || m_focus.on || m_button.on || m_hover.on || m_highlight != 0.0)
        return false;
    for (int slot = 0; slot < GUI_ANI_COUNT; ++slot) {
        const Texture2DAnimation *animation = m_drawOptions.getAnimation(static_cast<GUIAnimationSlot>(slot));
        if (animation && (animation->getPlayFlags() & ANIM_ONCE) && !animation->isSettled())
            return false;
    }
    return true;
}

void GUIWindow::walkUpdate(double step)
{
    if (isUpdateSkipped()) {
        m_missedTime += step;
        return;
    }
    KeepAlive keep(this);
    if (m_missedTime > 0.0) {
        const double missed = m_missedTime;
        m_missedTime = 0.0;
        catchUpTimes(missed);
    }
    update(step);
    // Read after the whole step: a listener may have woken a child the walk
    // had already passed.
    bool still = standsStill();
    for (const GUIWindow *child : m_children)
        still = still && child->m_stillSubtree;
    m_stillSubtree = still;
}

void GUIWindow::wakeUpdate()
{
    for (GUIWindow *w = this; w; w = w->m_parent) {
        w->m_stillSubtree = false;
        if (w->m_missedTime > 0.0) {
            const double missed = w->m_missedTime;
            w->m_missedTime = 0.0;
            w->catchUpTimes(missed);
        }
    }
}

void GUIWindow::catchUpTimes(double missed)
{
    for (GUITimedFlag *flag : {&m_focus, &m_button, &m_hover})
        (flag->on ? flag->timeOn : flag->timeOff) += missed;
    for (GUIWindow *child : m_children)
        child->catchUpTimes(missed);
}

} // namespace Vel3D
