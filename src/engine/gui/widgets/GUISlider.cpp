/*
 * Keeps a value within a range and shows it as the place of a thumb on a track, with optional
 * buttons and a label. Button clicks, thumb moves, setValue() and setRange() meet in takeValue(),
 * which limits and rounds the value, reports a change and has placeThumb() turn it into pixels;
 * onThumbMoved() does the reverse sum. The parts are windows that the slider holds a reference to
 * in its slots, and they come from XML, from a template or from a copied slider. Their place in
 * the window tree is set up by the constructor or by buildTree(), buttons ahead of the track.
 */
#include "engine/gui/widgets/GUISlider.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/widgets/GUIWidgetParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vel3D {

const GUIKeys<GUISlider> &GUISlider::paramsKeys()
{
    using S = GUISlider;
    // The table is built on the first call and shared by all sliders. USE_LOADED_SLIDER_POS and
    // the part elements have no member bound here, because the constructor reads them itself.
    static const GUIKeys<S> keys = {
        guiField<&S::m_showButtons>(L"SHOW_BUTTONS"),
        guiField<&S::m_alternateMode>(L"ALTERNATE_MODE"),
        guiField<&S::m_horizontal>(L"HORIZONTAL"),
        guiField<&S::m_showLabel>(L"SHOW_LABEL"),
        guiField<&S::m_labelOnThumb>(L"SHOW_LABEL_ON_SLIDER_INNEN"),
        guiField<&S::m_granularity>(L"GRANULARITAET"),
        guiOwn<S>(L"USE_LOADED_SLIDER_POS"),
        guiOwn<S>(L"VALUE_RANGE",
                  [](const XMLNode &node, std::wstring_view key, S &slider) {
                      std::vector<float> range;
                      if (!readFloats(node, key, range) || range.empty())
                          return false;
                      // The first number sets the minimum, the maximum and the value; a second one
                      // replaces the maximum. So 10 and 90 give a range of 10 to 90 with the value
                      // at 10, while a lone 5 gives an empty range. If the numbers cannot be read,
                      // the slider is left as it was.
                      slider.m_minimum = slider.m_maximum = slider.m_value = range[0];
                      if (range.size() > 1)
                          slider.m_maximum = range[1];
                      return true;
                  }),
        guiField<&S::m_value>(L"VALUE"),
        guiField<&S::m_step>(L"VALUE_CHANGE"),
        guiElement<S>(L"BUTTON_LEFT"),
        guiElement<S>(L"BUTTON_RIGHT"),
        guiElement<S>(L"LABEL"),
        guiElement<S>(L"SLIDER_INNEN"),
        guiElement<S>(L"SLIDER_AUSSEN"),
    };
    return keys;
}

GUISlider::GUISlider(const XMLNode &node) : GUIWindow(node)
{
    bool useLoadedPos = false;
    if (const XMLNode *params = node.getChild(L"SLIDER_PARAMS")) {
        loadGUIKeys(*params, paramsKeys(), *this);
        readBool(*params, L"USE_LOADED_SLIDER_POS", useLoadedPos);

        for (const XMLNode *child : params->getChildren()) {
            const std::wstring &key = child->getName();
            if (key == L"BUTTON_LEFT" || key == L"BUTTON_RIGHT") {
                GUIWindow *button = createButtonPart(*child);
                button->getOptions().USABLE_FOR_LAYOUTMANAGER = true;
                connectButton(button);
                // hold() releases what the slot had before, so if an element occurs twice the last
                // one is used.
                hold(key == L"BUTTON_LEFT" ? m_leftButton : m_rightButton, button);
            } else if (key == L"LABEL") {
                hold(m_label, createLabelPart(*child));
            } else if (key == L"SLIDER_INNEN") {
                hold(m_thumb, new GUIWindow(*child));
            } else if (key == L"SLIDER_AUSSEN") {
                hold(m_track, new GUIWindow(*child));
            }
        }
    }
    // From here on thumb and track exist, which the rest of the constructor, the copy constructor
    // and onThumbMoved() rely on.
    if (!m_thumb)
        hold(m_thumb, new GUIWindow(L"_INNEN"));
    if (!m_track)
        hold(m_track, new GUIWindow(L"_AUSSEN"));
    m_track->getOptions().USABLE_FOR_LAYOUTMANAGER = true;
    connectThumb();
    connectTrack();

    // The template comes after the parts have been created, so that it can reach them, and before
    // the thumb's position is noted and the tree is put together.
    if (!m_preTemplate.name.empty())
        applyTemplateByName(m_preTemplate);
    // placeThumb() overwrites the position in the thumb's rectangle. This copy keeps the loaded
    // one, from which the coordinate across the track is taken.
    m_thumbPos = m_thumb->getRect().pos;

    // The thumb hangs in the track and moves along with it.
    m_track->GUIWindow::addChild(m_thumb, false, true);
    if (m_showLabel) {
        if (!m_label)
            hold(m_label, createLabelPart(getName() + L"_LABEL"));
        // The label is stretched over its parent unless USE_LOADED_SLIDER_POS asks to keep the
        // rectangle it was loaded with.
        prepareLabel(!useLoadedPos);
        (m_labelOnThumb ? m_thumb : m_track)->addChild(m_label, false, true);
    }
    // Added before the track, the order that update() also keeps up.
    addButtons();
    m_thumb->getOptions().MOUSE_MOVE = true;
    m_thumb->getOptions().CAN_BRING_TO_FRONT = false;
    // In alternate mode the track gets numbers computed from the button sizes; otherwise the
    // layout manager docks the buttons and the track fills the rest.
    if (m_alternateMode) {
        fitTrackBetweenButtons();
    } else {
        GUIOptions &track = m_track->getOptions();
        track.setLayoutManager(L"DEFAULT");
        track.LAYOUT_PARAM = L"FILL";
        track.CAN_BRING_TO_FRONT = false;
        track.ACTIVATE_PARENT = true;
    }
    GUIWindow::addChild(m_track, false, true);
    for (GUIWindow *part : {m_thumb, m_track, m_leftButton, m_rightButton, m_label})
        if (part)
            part->addTooltipsOf(*this);
    // Passes the loaded value through the limits and the granularity and puts the thumb in its
    // first place. The signal is sent only if this changes the value.
    setValue(m_value);
}

GUISlider::GUISlider(const GUISlider &other)
    : GUIWindow(other), m_showButtons(other.m_showButtons), m_showLabel(other.m_showLabel),
      m_labelOnThumb(other.m_labelOnThumb), m_minimum(other.m_minimum), m_maximum(other.m_maximum),
      m_value(other.m_value), m_step(other.m_step), m_alternateMode(other.m_alternateMode),
      m_thumbPos(other.m_thumbPos), m_horizontal(other.m_horizontal), m_granularity(other.m_granularity)
{
    // The parts are cloned so that the two sliders share no windows. The connections are made
    // anew, because the handlers must run on this slider and not on the one copied.
    for (GUIWindow *GUISlider::*slot : {&GUISlider::m_leftButton, &GUISlider::m_rightButton})
        if (GUIWindow *button = other.*slot) {
            this->*slot = button->clone();
            connectButton(this->*slot);
        }
    if (other.m_label)
        m_label = other.m_label->clone();
    m_thumb = other.m_thumb->clone();
    m_track = other.m_track->clone();
    connectThumb();
    connectTrack();
    buildTree();
}

GUISlider::~GUISlider()
{
    // The call names the base class because the slider's own removeAllChildren() does nothing. The
    // parts leave the tree first, and then the slider gives up its references.
    GUIWindow::removeAllChildren();
    signalValueChanged.disconnect_all();
    for (GUIWindow **slot : {&m_leftButton, &m_rightButton, &m_label, &m_thumb, &m_track})
        hold(*slot, nullptr);
}

GUIWindow *GUISlider::clone() { return new GUISlider(*this); }

void GUISlider::hold(GUIWindow *&slot, GUIWindow *part)
{
    // Takes over the reference the caller has to the part and adds none. The slot gets its new
    // value before the old window is released, so it does not point to a window that may be gone.
    // Do not pass the window already in the slot: its reference would be released while the slot
    // still points to it.
    GUIWindow *old = slot;
    slot = part;
    if (old)
        old->release();
}

void GUISlider::connectButton(GUIWindow *button) { button->signalLeftClick.connect(this, &GUISlider::onButtonClicked); }
void GUISlider::connectThumb() { m_thumb->signalMoved.connect(this, &GUISlider::onThumbMoved); }
void GUISlider::connectTrack() { m_track->signalRectChanged.connect(this, &GUISlider::onTrackRectChanged); }

void GUISlider::prepareLabel(bool coverParent)
{
    // Relative sizes of 1 with zero offsets cover the whole parent. The options below are set in
    // both cases, and the label is disabled so that it does not act as a control of its own.
    if (coverParent) {
        GUICoord &pos = m_label->getRect().pos;
        pos.X_REL = pos.Y_REL = pos.X_OFF = pos.Y_OFF = 0.0f;
        GUICoord &size = m_label->getRect().size;
        size.X_REL = size.Y_REL = 1.0f;
        size.X_OFF = size.Y_OFF = 0.0f;
    }
    GUIOptions &options = m_label->getOptions();
    options.CAN_BRING_PARENT_TO_FRONT = true;
    options.ACTIVATE_PARENT = true;
    options.ENABLED = false;
    options.INPUT_IGNORE = GUI_INPUT_IGNORE_SELF;
}

void GUISlider::addButtons()
{
    if (!m_showButtons)
        return;
    for (GUIWindow *button : {m_leftButton, m_rightButton})
        if (button) {
            GUIWindow::addChild(button, false, true);
            // In alternate mode the buttons keep their own rectangles, from which
            // fitTrackBetweenButtons() takes the sizes.
            if (!m_alternateMode)
                dockButton(button, button == m_leftButton);
        }
}

void GUISlider::dockButton(GUIWindow *button, bool left)
{
    GUIOptions &options = button->getOptions();
    options.setLayoutManager(L"DEFAULT");
    // On a vertical slider the left button sits at the top, the end where the minimum is.
    if (m_horizontal)
        options.LAYOUT_PARAM = left ? L"LEFT" : L"RIGHT";
    else
        options.LAYOUT_PARAM = left ? L"TOP" : L"BOTTOM";
}

void GUISlider::fitTrackBetweenButtons()
{
    // Stands in for a button that is missing.
    const GUICoord none;
    const GUICoord &left = m_leftButton ? m_leftButton->getRect().size : none;
    const GUICoord &right = m_rightButton ? m_rightButton->getRect().size : none;
    GUIRect &track = m_track->getRect();
    // The track starts where the left button ends and gives up the width of both: with two buttons
    // 20 pixels wide it begins at 20 and is its parent's full width less 40.
    track.pos.X_OFF = left.X_OFF;
    track.pos.X_REL = left.X_REL;
    track.size.X_OFF = -(left.X_OFF + right.X_OFF);
    track.size.X_REL = 1.0f - (left.X_REL + right.X_REL);
}

void GUISlider::buildTree()
{
    KeepAlive keep(this);
    // Parts already in the tree are taken out first, so that adding them again gives the order
    // buttons, then track. Parts that are not children of the slider are left alone.
    for (GUIWindow *part : {m_leftButton, m_rightButton, m_track})
        if (part && part->getParent() == this)
            GUIWindow::removeChild(part);
    // The label may hang in the thumb or in the track, depending on an earlier m_labelOnThumb, so
    // it is removed from whichever parent it has.
    if (m_label && m_label->getParent())
        m_label->getParent()->removeChild(m_label);
    m_track->GUIWindow::addChild(m_thumb, false, true);
    if (m_showLabel && m_label) {
        // Keeps the label's own rectangle, which was set up before or came with a template.
        prepareLabel(false);
        (m_labelOnThumb ? m_thumb : m_track)->addChild(m_label, false, true);
    }
    addButtons();
    GUIWindow::addChild(m_track, false, true);
}

void GUISlider::setUserId(const std::wstring &userId)
{
    for (GUIWindow *part : {m_leftButton, m_rightButton, m_label, m_track, m_thumb})
        if (part)
            part->setUserId(userId);
}

// The slider's children are its parts, so windows from outside are refused and a call to clear
// them is ignored. Code in this class therefore has to name GUIWindow::addChild and
// GUIWindow::removeAllChildren to get the real work done.
bool GUISlider::addChild(GUIWindow *, bool, bool) { return false; }
void GUISlider::removeAllChildren() {}

void GUISlider::update(double step)
{
    KeepAlive keep(this);
    GUIWindow::update(step);
    // Fewer than three children cannot be two buttons and a track, so there is no order to
    // restore.
    if (!m_showButtons || m_children.size() < 3)
        return;
    std::vector<GUIWindow *> wanted;
    for (GUIWindow *part : {m_leftButton, m_rightButton, m_track})
        if (part && std::find(m_children.begin(), m_children.end(), part) != m_children.end())
            wanted.push_back(part);
    // Compares the front of the child list with the wanted order. The parts were just found in
    // that list, so it is at least as long as wanted. In the usual case the check ends the work
    // here.
    if (std::equal(wanted.begin(), wanted.end(), m_children.begin()))
        return;
    // The parts go to the front and other children follow in their former order: track, left,
    // right becomes left, right, track. The layout then runs again on the new order.
    std::vector<GUIWindow *> ordered(wanted);
    for (GUIWindow *child : m_children)
        if (std::find(wanted.begin(), wanted.end(), child) == wanted.end())
            ordered.push_back(child);
    m_children.swap(ordered);
    updateLayout();
}

void GUISlider::applyTemplate(GUIWindow *templateWindow, std::int32_t mask)
{
    GUIWindow::applyTemplate(templateWindow, mask);
    auto *source = dynamic_cast<GUISlider *>(templateWindow);
    // A template that is not a slider has been dealt with by the base class, and a slider used on
    // itself has nothing to give.
    if (!source || source == this)
        return;
    const std::int32_t parts = mask & source->getTemplateMask();
    if (!m_label && source->m_label) {
        m_label = source->m_label->clone();
        m_label->addTooltipsOf(*this);
    }
    // Buttons the slider lacks are cloned from the template and connected to this slider; those it
    // has are kept and restyled below.
    for (GUIWindow *GUISlider::*slot : {&GUISlider::m_leftButton, &GUISlider::m_rightButton})
        if (!(this->*slot) && source->*slot) {
            GUIWindow *button = (source->*slot)->clone();
            button->getOptions().USABLE_FOR_LAYOUTMANAGER = true;
            connectButton(button);
            button->addTooltipsOf(*this);
            this->*slot = button;
        }
    // Position and size are passed on to the parts whatever the masks say.
    const std::int32_t partMask = parts | GUI_TEMPLATE_POSITION | GUI_TEMPLATE_SIZE;
    for (GUIWindow *GUISlider::*slot : {&GUISlider::m_label, &GUISlider::m_leftButton, &GUISlider::m_rightButton,
                                        &GUISlider::m_track, &GUISlider::m_thumb})
        if (this->*slot && source->*slot)
            (this->*slot)->applyTemplate(source->*slot, partMask);
    m_thumbPos = source->m_thumbPos;
    if (parts & GUI_TEMPLATE_TEXTIDS) {
        // Written directly, without takeValue(), so no change is reported and the value is not
        // limited at this point.
        m_minimum = source->m_minimum;
        m_maximum = source->m_maximum;
        m_value = source->m_value;
        m_step = source->m_step;
        m_granularity = source->m_granularity;
    }
    if (parts & GUI_TEMPLATE_OPTIONS) {
        m_horizontal = source->m_horizontal;
        m_showLabel = source->m_showLabel;
        m_labelOnThumb = source->m_labelOnThumb;
        m_showButtons = source->m_showButtons;
        m_alternateMode = source->m_alternateMode;
        // These flags decide which parts are shown and where the label hangs, so the tree has to
        // follow them. Parts cloned above get their place in it here as well.
        if (m_thumb && m_track)
            buildTree();
    }
}

void GUISlider::setValue(float value) { takeValue(value); }

void GUISlider::setRange(float minimum, float maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // The present value may lie outside the new range: 80 becomes 50 when the range is set to 0 to
    // 50, and the change is reported. Even if it stays the same, the thumb has to move, since its
    // place depends on the range.
    takeValue(m_value);
}

void GUISlider::takeValue(float candidate)
{
    KeepAlive keep(this);
    // The minimum is applied last, so it wins if the range is given the wrong way round.
    auto limit = [this](float v) { return std::max(std::min(v, m_maximum), m_minimum); };
    float value = limit(candidate);
    // Rounds to the nearest multiple, counted from zero and not from the minimum. With a
    // granularity of 3 in a range of 0 to 11, 8 becomes 9, while 11 becomes 12 and needs the
    // second limit to return to 11. A granularity of 0 turns rounding off.
    if (m_granularity > 0.0f)
        value = limit(std::trunc(value / m_granularity + 0.5f) * m_granularity);
    if (value != m_value) {
        // Stored before the signal, so a listener that asks the slider sees the new value.
        m_value = value;
        signalValueChanged.emit(*this, m_value);
    }
    // Runs even when the value is unchanged: a thumb dragged between two steps has to go back to
    // the place of its value.
    placeThumb();
}

float GUISlider::along(const FRect &rect) const
{
    return m_horizontal ? rect.right - rect.left : rect.bottom - rect.top;
}

float GUISlider::nearEdge(const FRect &rect) const { return m_horizontal ? rect.left : rect.top; }

void GUISlider::placeThumb()
{
    if (!m_thumb || !m_track)
        return;
    // The way the thumb can travel. With a track of 200 and a thumb of 20 it is 180, so 25 in a
    // range of 0 to 100 gives an offset of 45.
    const float free = along(m_track->getScreenRect()) - along(m_thumb->getScreenRect());
    const float range = m_maximum - m_minimum;
    // No room or no range: the near edge.
    const float offset = (free == 0.0f || range == 0.0f) ? 0.0f : (m_value - m_minimum) / range * free;
    GUICoord &pos = m_thumb->getRect().pos;
    pos.X_REL = m_thumbPos.X_REL;
    pos.Y_REL = m_thumbPos.Y_REL;
    // Along the track the place is purely an offset in pixels, so the relative part is zeroed.
    // Across it the position noted in m_thumbPos applies.
    if (m_horizontal) {
        pos.X_OFF = offset;
        pos.Y_OFF = m_thumbPos.Y_OFF;
        pos.X_REL = 0.0f;
    } else {
        pos.Y_OFF = offset;
        pos.X_OFF = m_thumbPos.X_OFF;
        pos.Y_REL = 0.0f;
    }
    m_thumb->updateLayout();
}

void GUISlider::onButtonClicked(GUIWindow &window)
{
    // takeValue() rounds the result, so a step below half the granularity has no effect: from 10
    // with step 2 and granularity 5, 12 goes back to 10.
    if (&window == m_leftButton)
        takeValue(m_value - m_step);
    else if (&window == m_rightButton)
        takeValue(m_value + m_step);
}

void GUISlider::onThumbMoved(GUIWindow &window)
{
    if (&window != m_thumb)
        return;
    const FRect track = m_track->getScreenRect();
    const FRect thumb = m_thumb->getScreenRect();
    const float free = along(track) - along(thumb);
    // The distance between the near edges on the screen, so it does not depend on where the slider
    // stands.
    const float p = nearEdge(thumb) - nearEdge(track);
    const float range = m_maximum - m_minimum;
    // With 180 free and a range of 0 to 100, p = 45 gives 25. A thumb pulled past an end gives a
    // value outside the range, which takeValue() limits before it sets the thumb back. Without
    // room to move the minimum is taken, which also avoids dividing by zero.
    takeValue(free == 0.0f ? m_minimum : range * p / free + m_minimum);
}

void GUISlider::onTrackRectChanged(GUIWindow &window)
{
    // The thumb's offset is in pixels and fits one track size, so it is computed again from the
    // unchanged value.
    if (&window == m_track)
        placeThumb();
}

} // namespace Vel3D
