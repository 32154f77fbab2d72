/*
 * Runs a tooltip from three calls: a hover change picks the entry and works out when to show it, a
 * mouse move restarts the wait or moves the window, and each update compares the hover window's
 * time with m_showTime and starts the fades. m_showTime is a point on the hover window's own
 * timeOn clock, not a length of time. m_lastMouse and m_anchor carry the mouse place between the
 * calls. Changes of place or size go through updatePlacement, which also writes them into the
 * running animation.
 */
#include "engine/gui/widgets/GUITooltip.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/widgets/GUILabel.h"

#include <cmath>
#include <vector>

namespace Vel3D {

namespace {

// One or two switches ("1" or "1 0"); one value sets both.
void readSwitchPair(const XMLNode &node, std::wstring_view key, bool (&out)[2])
{
    std::vector<std::int32_t> values;
    // A missing, unreadable or empty value leaves the switches as they were.
    if (!readInts(node, key, values) || values.empty())
        return;
    out[0] = values[0] != 0;
    out[1] = (values.size() >= 2 ? values[1] : values[0]) != 0;
}

// One or two numbers ("x" or "x y"); one value for both.
bool readPair(const XMLNode &node, std::wstring_view key, float &x, float &y)
{
    std::vector<float> values;
    if (!readFloats(node, key, values) || values.empty())
        return false;
    x = values[0];
    y = values.size() >= 2 ? values[1] : values[0];
    return true;
}

void copyAxis(GUICoord &to, const GUICoord &from, GUIAxis axis) { to.setAxis(axis, from.getAxis(axis)); }

// The field is a template argument, so the reader needs no capture. A missing child element
// returns false and leaves the coordinate at its default.
template <auto Field>
GUIKey<GUITooltip> coordElement(std::wstring_view name)
{
    return guiElement<GUITooltip>(name, [](const XMLNode &node, std::wstring_view key, GUITooltip &tooltip) {
        const XMLNode *child = node.getChild(std::wstring(key));
        if (child)
            tooltip.*Field = GUICoord::load(*child);
        return child != nullptr;
    });
}

} // namespace

const GUIKeys<GUITooltip> &GUITooltip::paramsKeys()
{
    using T = GUITooltip;
    // Built on the first call and shared by all tooltips. LABEL, RAND_SIZE and LABEL_PARAMS are
    // listed without a reader, because the constructor reads them once the label is known.
    static const GUIKeys<T> keys = {
        guiOwn<T>(L"TIMER",
                  [](const XMLNode &node, std::wstring_view key, T &tooltip) {
                      if (!readGUIDouble(node, key, tooltip.m_timer))
                          return false;
                      // The first wait takes the TIMER that was read instead of the default of 1.
                      tooltip.m_showTime = tooltip.m_timer;
                      return true;
                  }),
        guiField<&T::m_useDefaultTip>(L"USE_DEFAULT_TIP"),
        guiField<&T::m_tooltipId>(L"TOOLTIP_ID"),
        guiField<&T::m_onlyStatic>(L"ONLY_STATIC"),
        guiField<&T::m_onlyStaticMaxDist>(L"ONLY_STATIC_MAX_DIST"),
        guiOwn<T>(L"STATIC_POSITION",
                  [](const XMLNode &node, std::wstring_view key, T &tooltip) {
                      readSwitchPair(node, key, tooltip.m_staticPosition);
                      return true;
                  }),
        guiOwn<T>(L"STATIC_SIZE",
                  [](const XMLNode &node, std::wstring_view key, T &tooltip) {
                      readSwitchPair(node, key, tooltip.m_staticSize);
                      return true;
                  }),
        guiOwn<T>(L"LABEL"),
        guiElement<T>(L"RAND_SIZE"),
        guiElement<T>(L"LABEL_PARAMS"),
        coordElement<&T::m_posOffset>(L"POS_OFFSET"),
        coordElement<&T::m_sizeOffset>(L"SIZE_OFFSET"),
        coordElement<&T::m_defaultSize>(L"DEFAULT_SIZE"),
    };
    return keys;
}

GUITooltip::GUITooltip(const XMLNode &node) : GUITooltipBase(node)
{
    // The template goes first, so the node's own TOOLTIP_PARAMS are written after it.
    applyTemplateByName(m_preTemplate);
    if (const XMLNode *params = node.getChild(L"TOOLTIP_PARAMS")) {
        loadGUIKeys(*params, paramsKeys(), *this);
        std::wstring labelName;
        if (readText(*params, L"LABEL", labelName)) {
            // Only a label of the tooltip's own subtree.
            if (auto *label = dynamic_cast<GUILabel *>(findChild(labelName))) {
                // This reference is given back in the destructor.
                label->addRef();
                m_label = label;
            }
        }
        if (m_label) {
            if (const XMLNode *margins = params->getChild(L"RAND_SIZE")) {
                checkNames(*margins, {L"REL", L"OFF"}, {});
                GUIRect &rect = m_label->getRect();
                float x = 0, y = 0;
                if (readPair(*margins, L"REL", x, y)) {
                    // The margin is taken off both sides: REL 0.1 puts the label at 0.1 with a
                    // size of 0.8.
                    rect.pos.X_REL = x;
                    rect.pos.Y_REL = y;
                    rect.size.X_REL = 1.0f - 2.0f * x;
                    rect.size.Y_REL = 1.0f - 2.0f * y;
                }
                // The same in offsets: OFF 5 moves the label by 5 and makes it 10 smaller. REL and
                // OFF are independent, so either may be left out.
                if (readPair(*margins, L"OFF", x, y)) {
                    rect.pos.X_OFF = x;
                    rect.pos.Y_OFF = y;
                    rect.size.X_OFF = -2.0f * x;
                    rect.size.Y_OFF = -2.0f * y;
                }
            }
            if (const XMLNode *labelParams = params->getChild(L"LABEL_PARAMS"))
                m_label->loadLabelParams(*labelParams);
            // The margins and label params must be written before the goal is stored and the
            // layout runs.
            m_label->storeDefaultGoal();
            m_label->updateLayout();
        }
    }
    setUserId(m_userId);
}

// With no label, a copy looks up no entry on a hover change. m_shown is copied, so a copy of a
// shown tooltip starts to fade out at its first update, having no hover window.
GUITooltip::GUITooltip(const GUITooltip &other)
    : GUITooltipBase(other), m_tooltipId(other.m_tooltipId), m_showTime(other.m_showTime), m_timer(other.m_timer),
      m_posOffset(other.m_posOffset), m_sizeOffset(other.m_sizeOffset), m_defaultSize(other.m_defaultSize),
      m_useDefaultTip(other.m_useDefaultTip), m_shown(other.m_shown),
      m_onlyStaticMaxDist(other.m_onlyStaticMaxDist), m_onlyStatic(other.m_onlyStatic)
{
    for (int i = 0; i < 4; ++i)
        m_lastMouse[i] = other.m_lastMouse[i];
    for (int i = 0; i < 2; ++i) {
        m_anchor[i] = other.m_anchor[i];
        m_staticPosition[i] = other.m_staticPosition[i];
        m_staticSize[i] = other.m_staticSize[i];
    }
}

GUITooltip::~GUITooltip()
{
    setEntry(nullptr);
    setHoverTarget(nullptr);
    if (m_label)
        m_label->release();
    m_label = nullptr;
}

GUIWindow *GUITooltip::clone() { return new GUITooltip(*this); }

// The new entry is referenced before the old one is released, so setting the same entry again
// can't drop its last reference. The member is changed before the release, so it never points at a
// released entry.
void GUITooltip::setEntry(GUITooltipParam *entry)
{
    if (entry)
        entry->addRef();
    GUITooltipParam *old = m_entry;
    m_entry = entry;
    if (old)
        old->release();
}

void GUITooltip::setHoverTarget(GUIWindow *window)
{
    if (window)
        window->addRef();
    GUIWindow *old = m_hoverWindow;
    m_hoverWindow = window;
    if (old)
        old->release();
}

double GUITooltip::delayOf(const GUITooltipParam &entry) const
{
    // A TIMER of 0 counts as set and gives no delay; a negative one falls back to the tooltip's
    // timer.
    return entry.getTimer() >= 0.0 ? entry.getTimer() : m_timer;
}

void GUITooltip::resetShowTime()
{
    const double delay = m_entry ? delayOf(*m_entry) : m_timer;
    // The delay is added to the time already hovered: a delay of 1 after 3 of hovering gives 4, so
    // a full delay has to pass again.
    m_showTime = delay + (m_hoverWindow ? m_hoverWindow->getHoverState().timeOn : 0.0);
}

void GUITooltip::onHoverWindowChanged(GUIWindow *window)
{
    KeepAlive keep(this);
    KeepAlive keepWindow(window);
    GUITooltipParam *previous = m_entry;
    // setEntry(nullptr) below may drop the last reference, yet the old entry is still needed for
    // the comparison.
    if (previous)
        previous->addRef();
    setEntry(nullptr);
    setHoverTarget(window);

    if (window && m_label) {
        GUITooltipParam *entry = window->findTooltipById(m_tooltipId);
        if (!entry && m_useDefaultTip)
            entry = window->getFirstTooltip();
        setEntry(entry);
        // A disabled entry counts as none. The fade starts here because the comparison below may
        // find no change and return.
        if (m_entry && !m_entry->isEnabled()) {
            fadeOut();
            setEntry(nullptr);
        }
    }

    // Entries that are equal by isSameAs count as unchanged, so moving between windows with the
    // same tip restarts neither the wait nor the fade. No entry before and after is no change
    // either.
    const bool changed = m_entry != previous && !(m_entry && previous && m_entry->isSameAs(*previous));
    if (previous)
        previous->release();
    if (!changed)
        return;
    m_showTime = m_timer;
    m_anchor[0] = m_lastMouse[2];
    m_anchor[1] = m_lastMouse[3];
    if (m_entry) {
        m_showTime = delayOf(*m_entry) + (window ? window->getHoverState().timeOn : 0.0);
        std::wstring text;
        m_entry->getText(text);
        if (m_label)
            m_label->setText(text);
        // Jumps to the hidden goal instead of fading, so the new text appears only when update
        // starts the fade-in.
        m_shown = false;
        jumpToGoal(L"AUS");
    } else {
        fadeOut();
    }
    updatePlacement(GUI_TOOLTIP_POSITION | GUI_TOOLTIP_SIZE);
}

void GUITooltip::onMouseMove(const MouseState &state)
{
    KeepAlive keep(this);
    m_lastMouse[0] = state.relativeX;
    m_lastMouse[1] = state.relativeY;
    m_lastMouse[2] = state.x;
    m_lastMouse[3] = state.y;
    if (m_onlyStatic) {
        const double dx = static_cast<double>(state.x) - m_anchor[0];
        const double dy = static_cast<double>(state.y) - m_anchor[1];
        // The limit itself counts as moved: from (100, 100) to (103, 104) is 5 pixels, which
        // reaches the default of 5. The tooltip then hides, the wait starts again and the new
        // place becomes the anchor.
        if (std::sqrt(dx * dx + dy * dy) >= m_onlyStaticMaxDist) {
            m_shown = false;
            if (!m_entry)
                return;
            resetShowTime();
            fadeOut();
            updatePlacement(GUI_TOOLTIP_POSITION | GUI_TOOLTIP_SIZE);
            m_anchor[0] = state.x;
            m_anchor[1] = state.y;
            return;
        }
    } else if (!m_shown && m_entry) {
        // Without ONLY_STATIC, each move while hidden puts the showing off; once shown, the
        // tooltip just follows the mouse.
        resetShowTime();
    }
    updatePlacement(GUI_TOOLTIP_POSITION);
}

void GUITooltip::update(double step)
{
    KeepAlive keep(this);
    GUIWindow::update(step);
    if (m_hoverWindow) {
        KeepAlive keepWindow(m_hoverWindow);
        if (m_hoverWindow->getHoverState().timeOn > m_showTime && m_entry) {
            if (!m_shown) {
                // From here on, the distance is measured from where the mouse was when the tooltip
                // appeared.
                m_anchor[0] = m_lastMouse[2];
                m_anchor[1] = m_lastMouse[3];
                m_shown = true;
                fadeIn();
                // Flags of 0 leave place and size alone and only carry them into the fade that has
                // just started.
                updatePlacement(0);
            }
        } else if (m_shown) {
            m_shown = false;
            fadeOut();
            updatePlacement(0);
        }
        if (m_entry && m_label) {
            GUITooltipParam *entry = m_entry;
            // Listeners run inside getText and may change m_entry, so the entry is held for the
            // call.
            entry->addRef();
            std::wstring text;
            entry->getText(text);
            entry->release();
            const std::wstring previous = m_label->getText();
            m_label->setText(text);
            // Fitting the size lays the label out again, so it is done only when the text differs.
            if (text != previous)
                updatePlacement(GUI_TOOLTIP_SIZE);
        }
    } else if (m_shown) {
        // The hover window is gone, so a tooltip still shown fades out.
        m_shown = false;
        fadeOut();
        updatePlacement(0);
    }
}

void GUITooltip::updatePlacement(int flags)
{
    KeepAlive keep(this);
    if (flags & GUI_TOOLTIP_POSITION) {
        GUICoord p;
        p.X_REL = m_lastMouse[0];
        p.Y_REL = m_lastMouse[1];
        p = p + m_posOffset;
        // A static axis keeps its place from the layout, apart from the shift of keepOnScreen.
        if (!m_staticPosition[0])
            copyAxis(m_rect.pos, p, GUIAxis::X);
        if (!m_staticPosition[1])
            copyAxis(m_rect.pos, p, GUIAxis::Y);
    }
    if ((flags & GUI_TOOLTIP_SIZE) && m_label) {
        GUIRect &labelRect = m_label->getRect();
        const GUICoord saved = labelRect.size;
        // The text is measured in a label of the default size, not the current one, so the last
        // fitted size can't affect the new one. The label's own size is put back afterwards.
        labelRect.size = m_defaultSize;
        m_label->updateLayout();
        const platform::RECT text = m_label->getTextRect();
        labelRect.size = saved;
        GUICoord s;
        // A text from 10 to 130 gives an X_OFF of 120, to which m_sizeOffset is added.
        s.X_OFF = static_cast<float>(text.right - text.left);
        s.Y_OFF = static_cast<float>(text.bottom - text.top);
        s = s + m_sizeOffset;
        if (!m_staticSize[0])
            copyAxis(m_rect.size, s, GUIAxis::X);
        if (!m_staticSize[1])
            copyAxis(m_rect.size, s, GUIAxis::Y);
    }
    if (flags != 0)
        keepOnScreen();
    // The running blend starts and ends at the new place, so a fade keeps it.
    GUIAnimationsGoal goal;
    // Only position and size are replaced in the goal; its other values stay, so a fade goes on to
    // the same end.
    getCurrentGoal(goal);
    goal.rect.pos = m_rect.pos;
    goal.rect.size = m_rect.size;
    if (m_goalChain && !m_goalChain->keys.empty()) {
        GUIRect &start = m_goalChain->keys.front().value.rect;
        start.pos = m_rect.pos;
        start.size = m_rect.size;
    }
    retargetAnimation(goal);
    storeCurrentState();
    if (flags != 0)
        updateLayout();
}

void GUITooltip::keepOnScreen()
{
    // m_screenRect must match the m_rect just changed before it is compared with the bounds.
    updateLayout();
    const FRect bounds = m_parent ? m_parent->getScreenRect()
                                  : FRect(0.0f, 0.0f, static_cast<float>(m_device->getScreenWidth()),
                                          static_cast<float>(m_device->getScreenHeight()));
    FRect moved = m_screenRect;
    moved.moveInside(bounds);
    // The shift goes into the offsets: a tooltip from 750 to 850 on a display 800 wide moves to
    // 700, so X_OFF drops by 50. updatePlacement lays out again afterwards.
    m_rect.pos.X_OFF += moved.left - m_screenRect.left;
    m_rect.pos.Y_OFF += moved.top - m_screenRect.top;
}

} // namespace Vel3D
