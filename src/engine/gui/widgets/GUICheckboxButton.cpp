/*
 * Turns left presses into a checked state that signals receivers, unchecks a group and fades
 * between two pictures. A press goes through setChecked, which stores the state at once; update
 * then moves m_checkBlend towards it, and drawPicture mixes the pictures by getCheckFactor. The
 * group is a list of plain pointers, each paired with a connection to that member's m_leaving, so
 * the two have to be kept in step.
 */
#include "engine/gui/widgets/GUICheckboxButton.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/fonts/FontStyle.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/core/GUISystem.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

namespace {

// White with the alpha (0 to 1) as a drawer colour.
D3DCOLOR whiteWithAlpha(double alpha)
{
    // Clamps outside 0 to 1, since a larger alpha would wrap in the top byte; 0.5 gives 0.5 * 255
    // + 0.5 = 128.
    std::uint32_t a = 0;
    if (alpha >= 1.0)
        a = 255;
    else if (alpha > 0.0)
        a = static_cast<std::uint32_t>(alpha * 255.0 + 0.5);
    return (a << 24) | 0x00FFFFFFu;
}

RECT partRect(const FRect &part)
{
    return RECT{truncPixels(part.left), truncPixels(part.top), truncPixels(part.right), truncPixels(part.bottom)};
}

} // namespace

GUICheckboxButton::GUICheckboxButton(const XMLNode &node) : GUIWindow(node)
{
    // The template goes first so that the node's own keys override it. While the base is being
    // built, virtual calls don't reach this class's applyTemplate, so it is applied here.
    applyTemplateByName(m_preTemplate);
    if (const XMLNode *params = node.getChild(L"CHECKBOX_BUTTON_PARAMS"))
        loadParams(*params);
    // From the unchecked picture: a button loaded checked fades into its
    // state, one loaded unchecked is already there.
    m_checkBlend = 0.0;
}

GUICheckboxButton::GUICheckboxButton(const std::wstring &name) : GUIWindow(name) {}

GUICheckboxButton::GUICheckboxButton(const GUICheckboxButton &other)
    : GUIWindow(other), m_oneWayClick(other.m_oneWayClick), m_drawCheckedFull(other.m_drawCheckedFull),
      m_checked(other.m_checked), m_checkBlend(other.m_checkBlend), m_checkBlendTime(other.m_checkBlendTime)
{
}

GUICheckboxButton::~GUICheckboxButton()
{
    // The emit makes each button whose group holds this one drop its pointer. The loop then ends
    // this button's connections to its own members' m_leaving; the list is swapped out first, so
    // m_group is already empty meanwhile.
    m_leaving.emit(this);
    m_leaving.disconnect_all();
    std::vector<GUICheckboxButton *> group;
    group.swap(m_group);
    for (GUICheckboxButton *member : group) {
        auto &theirs = member->m_group;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        member->m_leaving.disconnect(this);
    }
    signalCheckedChanged.disconnect_all();
}

GUIWindow *GUICheckboxButton::clone() { return new GUICheckboxButton(*this); }

const GUIKeys<GUICheckboxButton> &GUICheckboxButton::paramsKeys()
{
    using B = GUICheckboxButton;
    static const GUIKeys<B> keys = {
        guiField<&B::m_checked>(L"ENABLED", GUI_TEMPLATE_OPTIONS),
        guiField<&B::m_checkBlendTime>(L"ENABLE_TIMER", GUI_TEMPLATE_TIMES),
        guiField<&B::m_oneWayClick>(L"ONE_WAY_CLICK", GUI_TEMPLATE_OPTIONS),
        guiField<&B::m_drawCheckedFull>(L"DRAW_ENABLED_FULL", GUI_TEMPLATE_OPTIONS),
        guiElement<B>(L"GROUP_NAMES",
                      [](const XMLNode &node, std::wstring_view key, B &button) {
                          const XMLNode *names = node.getChild(std::wstring(key));
                          if (names)
                              for (const XMLProperty *value : names->getValues())
                                  for (std::wstring &name : splitWords(value->getValue()))
                                      button.m_groupNames.push_back(std::move(name));
                          return names != nullptr;
                      }),
    };
    return keys;
}

void GUICheckboxButton::loadParams(const XMLNode &params) { loadGUIKeys(params, paramsKeys(), *this); }

std::vector<GUICheckboxButton *> GUICheckboxButton::getGroup() const { return m_group; }

void GUICheckboxButton::setGroupNames(const std::wstring &name) { m_groupNames.push_back(name); }

double GUICheckboxButton::getCheckFactor() const
{
    // The negated test also catches negative and NaN times, so the division needs no other guard.
    // A blend of 0.25 over 0.5 seconds gives 0.5.
    if (!(m_checkBlendTime > 0.0))
        return m_checked ? 1.0 : 0.0;
    return m_checkBlend / m_checkBlendTime;
}

void GUICheckboxButton::setChecked(bool checked)
{
    KeepAlive keep(this);
    wakeUpdate();
    const bool old = m_checked;
    m_checked = checked;
    if (Texture2DAnimation *animation = m_drawOptions.getNormalAnimation();
        animation && m_drawOptions.PLAY_ANI_ON_FOCUS) {
        // The absolute value makes the direction depend on the state alone, so repeated calls with
        // the same state don't flip it.
        const float speed = std::fabs(animation->getSpeed());
        animation->setSpeed(checked ? speed : -speed);
        animation->play();
    }
    if (checked == old)
        return;
    signalCheckedChanged.emit(*this);
    // Reads the member, not the argument, since a receiver may have changed the state. Returning
    // here also ends the recursion when members name each other: with B checked among A, B and C,
    // pressing A unchecks B, which signals and stops here, while C stops earlier as unchanged.
    if (!m_checked)
        return;
    // A named button loaded after this one joins now.
    joinNamedButtons();
    // Members may leave the group (or go) while their signals run: each is
    // looked up again before it is unchecked, and held meanwhile.
    const std::vector<GUICheckboxButton *> members(m_group);
    for (GUICheckboxButton *member : members) {
        if (std::find(m_group.begin(), m_group.end(), member) == m_group.end())
            continue;
        KeepAlive keepMember(member);
        member->setChecked(false);
    }
}

void GUICheckboxButton::leftButtonDown(MouseState &state)
{
    KeepAlive keep(this);
    if (m_options.INPUT_IGNORE != 0)
        return;
    if (m_options.INPUT_TO_PARENT && m_parent) {
        m_parent->leftButtonDown(state);
        return;
    }
    // Zero toggles, a positive mode only checks, a negative one only unchecks: with 1, pressing a
    // checked button changes and emits nothing.
    if (m_oneWayClick == 0)
        setChecked(!m_checked);
    else
        setChecked(m_oneWayClick > 0);
    wakeUpdate();
    m_button = GUITimedFlag{true, 0.0, 0.0};
}

bool GUICheckboxButton::standsStill() const
{
    // The exact comparison works because update clamps to these same ends: with a time of 0.3 and
    // steps of 0.2 the blend goes to 0.2, then from 0.4 to exactly 0.3.
    return GUIWindow::standsStill() && m_checkBlend == (m_checked ? std::max(m_checkBlendTime, 0.0) : 0.0);
}

void GUICheckboxButton::update(double step)
{
    KeepAlive keep(this);
    GUIWindow::update(step);
    m_checkBlend += m_checked ? step : -step;
    // std::clamp needs an upper bound not below the lower one, so a negative time counts as 0.
    m_checkBlend = std::clamp(m_checkBlend, 0.0, std::max(m_checkBlendTime, 0.0));
}

bool GUICheckboxButton::addChild(GUIWindow *, bool, bool) { return false; }

bool GUICheckboxButton::removeChild(GUIWindow *) { return false; }

void GUICheckboxButton::join(GUICheckboxButton *button)
{
    // Null arrives when a named window is no checkbox button. Holding itself would make a check
    // undo itself, and a duplicate would connect to m_leaving twice.
    if (!button || button == this || std::find(m_group.begin(), m_group.end(), button) != m_group.end())
        return;
    m_group.push_back(button);
    button->m_leaving.connect(this, &GUICheckboxButton::onMemberLeaving);
}

void GUICheckboxButton::joinNamedButtons()
{
    for (const std::wstring &name : m_groupNames)
        join(dynamic_cast<GUICheckboxButton *>(GUISystem::getInstance().findWindow(name)));
}

void GUICheckboxButton::onMemberLeaving(GUICheckboxButton *member)
{
    // Runs from the member's destructor, so the pointer is only compared. The member drops its
    // receivers itself right after the emit.
    m_group.erase(std::remove(m_group.begin(), m_group.end(), member), m_group.end());
}

void GUICheckboxButton::applyPostTemplates()
{
    KeepAlive keep(this);
    GUIWindow::applyPostTemplates();
    joinNamedButtons();
    // Disconnecting first keeps a single connection when the post templates run more than once.
    signalMouseLeave.disconnect(this);
    signalMouseLeave.connect(this, &GUICheckboxButton::onMouseLeft);
}

void GUICheckboxButton::onMouseLeft(GUIWindow &)
{
    Texture2DAnimation *animation = m_drawOptions.getNormalAnimation();
    if (m_checked && animation && m_drawOptions.PLAY_ANI_ON_FOCUS) {
        animation->setSpeed(std::fabs(animation->getSpeed()));
        animation->play();
    }
}

void GUICheckboxButton::applyTemplate(GUIWindow *templateWindow, std::int32_t mask)
{
    GUIWindow::applyTemplate(templateWindow, mask);
    auto *source = dynamic_cast<GUICheckboxButton *>(templateWindow);
    if (!source || source == this)
        return;
    const std::int32_t parts = mask & source->getTemplateMask();
    // The blend's state goes with its time.
    if (parts & GUI_TEMPLATE_TIMES)
        m_checkBlend = source->m_checkBlend;
    // Writes the checked field directly instead of going through setChecked, so a template emits
    // no signal and unchecks no group.
    copyGUIKeys(paramsKeys(), *source, *this, parts);
}

void GUICheckboxButton::drawSelf() { drawPicture(); }

void GUICheckboxButton::drawShape() { drawPicture(); }

void GUICheckboxButton::drawPicture()
{
    BaseSprite *sprite = GUISystem::currentSprite();
    if (!sprite)
        return;
    const GUIDrawOptions &o = m_drawOptions;
    const SpriteDrawParams placement(m_screenRect, 0.0f, D3DXVECTOR2(0.5f, 0.5f),
                                     SpriteDrawParams::CENTRE_RELATIVE);
    const double a = getEffectiveAlpha();
    const double f = getCheckFactor();
    const double h = m_highlight;
    // Drawn full, the checked picture lies under the unchecked one only
    // while the blend has left it: under a fading parent a see-through
    // unchecked picture would show it.
    const double checkedAlpha = m_drawCheckedFull ? (f > 0.0 ? a : 0.0) : a * f;
    // With a = 1 and f = 0.25 the unchecked picture gets 0.75, and the checked one 1 when drawn
    // full, otherwise 0.25.
    const double uncheckedAlpha = a * (1.0 - f);

    auto layer = [&](Texture2DAnimation *animation, Texture2D *texture, const FRect &part, bool usePart,
                     std::uint32_t x, std::uint32_t y) {
        if (animation) {
            animation->draw(sprite, placement, x, y, whiteWithAlpha(a));
        } else if (texture) {
            const RECT source = partRect(part);
            sprite->drawTexture(texture, usePart ? &source : nullptr, placement, x, y, whiteWithAlpha(a));
        }
    };
    layer(o.getForegroundAnimation(), o.getForegroundTexture(), o.foregroundPart, o.useForegroundPart,
          o.foreDrawTypeX, o.foreDrawTypeY);

    // A normal animation replaces the four state pictures below, so neither the check blend nor
    // the highlight affects its drawing.
    if (Texture2DAnimation *animation = o.getNormalAnimation()) {
        if (a != 0.0) {
            const AnimationFrame &frame = animation->getCurrentFrame();
            if (Texture2D *texture = frame.getTexture())
                sprite->drawTexture(texture, &frame.getTextureRect(), placement, o.drawTypeX, o.drawTypeY,
                                    whiteWithAlpha(a));
        }
    } else {
        const auto whole = [&](Texture2D *texture, double alpha) {
            if (texture)
                sprite->drawTexture(texture, nullptr, placement, o.drawTypeX, o.drawTypeY, whiteWithAlpha(alpha));
        };
        whole(o.getPressTexture(), checkedAlpha);
        whole(o.getNormalTexture(), uncheckedAlpha);
        whole(o.getPressMarkTexture(), h * checkedAlpha);
        whole(o.getMarkTexture(), h * uncheckedAlpha);
    }

    layer(o.getBackgroundAnimation(), o.getBackgroundTexture(), o.backgroundPart, o.useBackgroundPart,
          o.backDrawTypeX, o.backDrawTypeY);
}

} // namespace Vel3D
