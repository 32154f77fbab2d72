/*
 * Shows a value as a share of its maximum by steering a fill window, with a label on top. Each
 * value setter stores the raw value and calls valueChanged, which reports it, limits it and lets
 * updateDisplay turn the share into the fill's rectangle, its alpha or a frame of the bar's own
 * animation. Drawing is separate: drawSelf draws both parts itself, the fill either as a normal
 * window or through drawCutFill. The parts must exist before templates, user ids or updates reach
 * the bar, since those methods use them without a test.
 */
#include "engine/gui/widgets/GUIProgressBar.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/widgets/GUIWidgetParts.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Vel3D {

namespace {

struct FillName {
    const wchar_t *name;
    GUIProgressFill type;
};

constexpr FillName kFillNames[] = {
    {L"LEFT_RIGHT", GUIProgressFill::LEFT_RIGHT}, {L"RIGHT_LEFT", GUIProgressFill::RIGHT_LEFT},
    {L"TOP_BOTTOM", GUIProgressFill::TOP_BOTTOM}, {L"BOTTOM_TOP", GUIProgressFill::BOTTOM_TOP},
    {L"MODULATE", GUIProgressFill::MODULATE},     {L"ANIMATION", GUIProgressFill::ANIMATION},
};

// Relies on the enum's numbers: the four directions are 0 to 3, while MODULATE (10) and ANIMATION
// (11) fall outside.
bool isSideFill(GUIProgressFill type)
{
    const auto value = static_cast<std::int32_t>(type);
    return value >= 0 && value <= 3;
}

// Parent-relative terms only: pixel and screen terms 0.
void setRelative(GUICoord &coord, float x, float y)
{
    // The reset clears terms left from an earlier layout, which would otherwise add to the
    // relative ones.
    coord = GUICoord();
    coord.X_REL = x;
    coord.Y_REL = y;
}

// A part's look starts as the bar's, without pictures.
void takeLooks(GUIWindow &part, const GUIDrawOptions &from)
{
    // The pictures are dropped after the assignment, because the assignment brings the bar's own
    // along.
    part.getDrawOptions() = from;
    part.getDrawOptions().releaseAll();
    part.getOptions().USABLE_FOR_LAYOUTMANAGER = false;
}

// Keeps a part from acting as a window of its own: it ignores input for itself and follows the
// bar. A label with ACTIVATE_PARENT blends its styles by its parent's highlight, here the bar's.
void makeInert(GUIWindow &part)
{
    GUIOptions &options = part.getOptions();
    options.ACTIVATE_PARENT = true;
    options.INPUT_IGNORE = GUI_INPUT_IGNORE_SELF;
    options.MOVE_PARENT = true;
}

long truncatedTowardZero(float v) { return static_cast<long>(std::trunc(v)); }

} // namespace

const GUIKeys<GUIProgressBar> &GUIProgressBar::paramsKeys()
{
    using P = GUIProgressBar;
    static const GUIKeys<P> keys = {
        guiField<&P::m_maximum>(L"MAX_WERT", GUI_TEMPLATE_OPTIONS),
        guiField<&P::m_value>(L"AKT_WERT", GUI_TEMPLATE_OPTIONS),
        guiField<&P::m_cutTexture>(L"CUT_TEXTURE", GUI_TEMPLATE_OPTIONS),
        guiField<&P::m_onlyOneFinish>(L"ONLY_1_FINISH_MSG", GUI_TEMPLATE_OPTIONS),
        guiOwn<P>(L"DRAW_IN_CLIENT_ONLY",
                  [](const XMLNode &node, std::wstring_view key, P &bar) {
                      return readBool(node, key, bar.m_options.DRAW_IN_CLIENT_ONLY);
                  }),
        guiField<&P::m_granularity>(L"GRANULARITAET", GUI_TEMPLATE_OPTIONS),
        {L"TYP",
         [](const XMLNode &node, std::wstring_view key, P &bar) {
             std::wstring type;
             if (!readText(node, key, type))
                 return false;
             const auto *end = std::end(kFillNames);
             const auto *found =
                 std::find_if(std::begin(kFillNames), end, [&type](const FillName &entry) { return type == entry.name; });
             // An unknown name is reported, yet the key still counts as read and the earlier fill
             // type remains.
             if (found != end)
                 bar.m_fillType = found->type;
             else
                 warnAt(node, L"TYP \"" + type + L"\" is not a fill type; the fill type stays");
             return true;
         },
         &guikeys::copyField<&P::m_fillType>, GUI_TEMPLATE_OPTIONS},
        guiElement<P>(L"TEXTURES_2D_PROGRESS"),
        guiElement<P>(L"LABEL_PARAMS"),
    };
    return keys;
}

GUIProgressBar::GUIProgressBar(const XMLNode &node) : GUIWindow(node)
{
    // Made before the template is applied, because applyTemplate passes the template's parts on to
    // both.
    m_label = createLabelPart(getName() + L"_LABEL");
    m_fill = new GUIWindow(getName() + L"_PROGRESS");
    m_label->addTooltipsOf(*this);
    m_fill->addTooltipsOf(*this);

    if (!m_preTemplate.name.empty())
        applyTemplateByName(m_preTemplate);

    // Runs after the template, so the parts start from the draw options the template gave the bar.
    takeLooks(*m_label, m_drawOptions);
    m_label->getRect().pos = GUICoord();
    // Zero position and relative size 1, 1 lay the label over the whole bar, whatever the bar's
    // size.
    setRelative(m_label->getRect().size, 1.0f, 1.0f);
    takeLooks(*m_fill, m_drawOptions);

    // Set before the params are read, so that a DRAW_IN_CLIENT_ONLY key can still change it.
    // Subwindow drawing is off because drawSelf draws the parts.
    m_options.DRAW_IN_CLIENT_ONLY = true;
    m_options.DRAW_SUBWINDOWS = false;

    if (const XMLNode *params = node.getChild(L"PROGRESSBAR_PARAMS")) {
        loadGUIKeys(*params, paramsKeys(), *this);
        // These two elements belong to the parts, not to the bar's fields, so they are read here
        // and not by the key table.
        if (const XMLNode *textures = params->getChild(L"TEXTURES_2D_PROGRESS"))
            m_fill->getDrawOptions().loadTextureNode(*textures);
        if (const XMLNode *labelParams = params->getChild(L"LABEL_PARAMS"))
            loadLabelParams(*m_label, *labelParams);
    }
    // A bar that starts full counts as finished: with ONLY_1_FINISH_MSG, setting the maximum again
    // sends no signalFinished.
    m_finished = m_value >= m_maximum;

    makeInert(*m_label);
    m_label->storeDefaultGoal();
    // Calls the base class by name because the bar's own addChild refuses every window. The first
    // true means no reference is added: the one from creation passes to the child list.
    GUIWindow::addChild(m_label, true, true);
    makeInert(*m_fill);
    m_fill->storeDefaultGoal();
    GUIWindow::addChild(m_fill, true, false);

    // Repeats the id the bar already has, to hand it to the parts, which did not exist when the
    // base class was constructed.
    setUserId(m_userId);
    updateDisplay();
}

GUIProgressBar::GUIProgressBar(const GUIProgressBar &other)
    : GUIWindow(other), m_maximum(other.m_maximum), m_value(other.m_value), m_cutTexture(other.m_cutTexture),
      m_fillType(other.m_fillType), m_granularity(other.m_granularity)
{
    // The copy needs parts of its own, since updateDisplay writes the fill's rectangle and alpha;
    // sharing them would let one bar move the other's fill.
    m_label = other.m_label->clone();
    m_fill = other.m_fill->clone();
    GUIWindow::addChild(m_label, true, true);
    GUIWindow::addChild(m_fill, true, false);
    setUserId(m_userId);
    updateDisplay();
    m_finished = m_value >= m_maximum;
}

GUIProgressBar::~GUIProgressBar()
{
    signalProgressChanged.disconnect_all();
    signalFinished.disconnect_all();
}

GUIWindow *GUIProgressBar::clone() { return new GUIProgressBar(*this); }

void GUIProgressBar::setUserId(const std::wstring &userId)
{
    GUIWindow::setUserId(userId);
    m_fill->setUserId(userId);
    m_label->setUserId(userId);
}

bool GUIProgressBar::addChild(GUIWindow *, bool, bool) { return false; }
bool GUIProgressBar::removeChild(GUIWindow *) { return false; }

void GUIProgressBar::removeAllChildren()
{
    KeepAlive keep(this);
    // Walks from the back, so erasing an entry does not shift those still to be visited.
    for (std::size_t i = m_children.size(); i-- > 0;) {
        // Detaching or releasing a child can run other code that shortens the list, so the index
        // is checked again each round.
        if (i >= m_children.size())
            continue;
        GUIWindow *child = m_children[i];
        if (isPart(child))
            continue;
        // The child leaves the list before its parent link is cleared, and the list's reference is
        // given up last, after the final use of the pointer.
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        child->signalAnimated.disconnect(this);
        // The child's removal from this bar is refused, so this only clears
        // its parent link.
        child->setParent(nullptr);
        child->release();
    }
}

// With CUT_TEXTURE on, drawCutFill is in charge of the fill, so general child drawing has to pass
// over it.
bool GUIProgressBar::acceptsChildDraw(std::size_t, GUIWindow *child) { return !(m_cutTexture && child == m_fill); }

void GUIProgressBar::applyTemplate(GUIWindow *templateWindow, std::int32_t mask)
{
    GUIWindow::applyTemplate(templateWindow, mask);
    auto *source = dynamic_cast<GUIProgressBar *>(templateWindow);
    if (!source || source == this)
        return;
    // Only parts that are both asked for and offered by the source are taken; the fill and the
    // label get the same narrowed mask.
    const std::int32_t parts = mask & source->getTemplateMask();
    copyGUIKeys(paramsKeys(), *source, *this, parts);
    m_fill->applyTemplate(source->m_fill, parts);
    m_label->applyTemplate(source->m_label, parts);
}

void GUIProgressBar::setValue(float value)
{
    m_value = value;
    valueChanged();
}

void GUIProgressBar::addValue(float amount)
{
    m_value += amount;
    valueChanged();
}

void GUIProgressBar::setProgress(float fraction)
{
    // With a maximum of 200, a fraction of 0.25 stores 50. Fractions outside 0 to 1 are limited
    // later, in valueChanged.
    m_value = m_maximum * fraction;
    valueChanged();
}

void GUIProgressBar::setMaxValue(float maximum)
{
    // The value and the finished mark stay until the next value change. Value 5 with the maximum
    // lowered to 4 gives a progress of 1.25, which side fills show as full.
    m_maximum = maximum;
    updateDisplay();
}

float GUIProgressBar::getProgress() const
{
    // Without a positive maximum the bar is either full or empty.
    if (!(m_maximum > 0.0f))
        return m_value >= m_maximum ? 1.0f : 0.0f;
    const float fraction = m_value / m_maximum;
    // Rounds to the nearest step: with 0.25, a fraction of 0.4 gives 1.6 + 0.5, cut to 2, so 0.5.
    // A step that does not divide 1 can miss it at the top: a full bar gives 0.9 with 0.3 and 1.2
    // with 0.6.
    if (m_granularity > 0.0f)
        return std::trunc(fraction / m_granularity + 0.5f) * m_granularity;
    return fraction;
}

void GUIProgressBar::valueChanged()
{
    KeepAlive keep(this);
    // Sent before the limits apply, so 150 of 100 is reported as 1.5. The guard above covers
    // receivers that let go of the bar.
    signalProgressChanged.emit(*this, getProgress());
    // m_finished still describes the state before this change, which is why it is updated only
    // further down. Falling below the maximum clears it, and the next fill is reported again.
    if (m_value >= m_maximum && !(m_onlyOneFinish && m_finished))
        signalFinished.emit(*this);
    m_value = std::min(m_value, m_maximum);
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(m_value > 0.0f))
        m_value = 0.0f;
    m_finished = m_value >= m_maximum;
    updateDisplay();
}

void GUIProgressBar::updateDisplay()
{
    const float shown = getProgress();
    // Rectangles need a share within 0 to 1, which rounding to the granularity can exceed. Alpha
    // and animation frame below use the unlimited share.
    const float f = std::clamp(shown, 0.0f, 1.0f);
    GUIRect &rect = m_fill->getRect();
    switch (m_fillType) {
    case GUIProgressFill::LEFT_RIGHT:
        setRelative(rect.pos, 0.0f, 0.0f);
        setRelative(rect.size, f, 1.0f);
        break;
    case GUIProgressFill::RIGHT_LEFT:
        // The fill's right edge stays fixed: a share of 0.25 gives position 0.75 and width 0.25.
        // BOTTOM_TOP does the same with the lower edge.
        setRelative(rect.pos, 1.0f - f, 0.0f);
        setRelative(rect.size, f, 1.0f);
        break;
    case GUIProgressFill::TOP_BOTTOM:
        setRelative(rect.pos, 0.0f, 0.0f);
        setRelative(rect.size, 1.0f, f);
        break;
    case GUIProgressFill::BOTTOM_TOP:
        setRelative(rect.pos, 0.0f, 1.0f - f);
        setRelative(rect.size, 1.0f, f);
        break;
    case GUIProgressFill::MODULATE:
        setRelative(rect.pos, 0.0f, 0.0f);
        setRelative(rect.size, 1.0f, 1.0f);
        m_fill->getDrawOptions().ALPHA = shown;
        break;
    case GUIProgressFill::ANIMATION:
        // Moves the bar's own animations, not the fill's: a share of 0.5 with 20 frames selects
        // frame 10.
        for (GUIAnimationSlot slot : {GUI_ANI_NORMAL, GUI_ANI_MARK})
            if (Texture2DAnimation *animation = m_drawOptions.getAnimation(slot))
                animation->setFrame(static_cast<double>(shown) * animation->getFrameCount());
        break;
    }
    // The relative terms only take effect through a new layout; drawCutFill reads the resulting
    // screen rectangle.
    m_fill->updateLayout();
}

void GUIProgressBar::drawShape()
{
    // The flag makes drawSelf stop after the window's own drawing, so fill and label stay out of
    // the shape.
    m_drawingShape = true;
    drawSelf();
    m_drawingShape = false;
}

void GUIProgressBar::drawSelf()
{
    GUIWindow::drawSelf();
    // In ANIMATION mode the base class's drawing is the whole display; the label is not drawn
    // either.
    if (m_fillType == GUIProgressFill::ANIMATION || m_drawingShape)
        return;
    if (m_cutTexture)
        drawCutFill();
    else
        m_fill->draw(m_screenRect);
    // Last, so that the text lies over the fill.
    m_label->draw(m_screenRect);
}

void GUIProgressBar::drawCutFill()
{
    // This rectangle is already shortened to the share. Cutting the source by the same share below
    // keeps the picture's scale: at 0.25 a 200 pixel wide texture gives 50 pixels to a quarter of
    // the bar.
    FRect destination = m_fill->getScreenRect();
    if (!m_drawOptions.DRAW_USE_FRECT)
        destination = FRect(std::trunc(destination.left), std::trunc(destination.top), std::trunc(destination.right),
                            std::trunc(destination.bottom));
    D3DXCOLOR colour;
    m_drawer->getColor(colour);
    colour.a *= static_cast<float>(effectiveAlpha(*m_fill));
    // A modulated fill keeps its full size, so nothing is cut; the colour goes into its draw
    // options and it draws itself.
    if (m_fillType == GUIProgressFill::MODULATE) {
        m_fill->getDrawOptions().MODULATE_COLOR = colour;
        m_fill->draw(m_screenRect);
        return;
    }
    const GUIDrawOptions &looks = m_fill->getDrawOptions();
    Texture2D *texture = nullptr;
    RECT source{};
    // An animation takes precedence over a plain texture, and its frame may be just a section of a
    // larger texture.
    if (const Texture2DAnimation *animation = looks.getAnimation(GUI_ANI_NORMAL)) {
        const AnimationFrame &frame = animation->getCurrentFrame();
        texture = frame.getTexture();
        source = frame.getTextureRect();
    } else if ((texture = looks.getTexture(GUI_TEX_NORMAL)) != nullptr) {
        source = texture->getRect();
    }
    if (!texture || !isSideFill(m_fillType))
        return;
    const float p = getProgress();
    const float width = static_cast<float>(source.right - source.left);
    const float height = static_cast<float>(source.bottom - source.top);
    switch (m_fillType) {
    case GUIProgressFill::LEFT_RIGHT:
        source.right = source.left + truncatedTowardZero(p * width);
        break;
    case GUIProgressFill::RIGHT_LEFT:
        // Keeps the right end of the picture: for a source from 0 to 200 and a share of 0.25, left
        // becomes 150.
        source.left = source.right - truncatedTowardZero(p * width);
        break;
    case GUIProgressFill::TOP_BOTTOM:
        source.bottom = source.top + truncatedTowardZero(p * height);
        break;
    case GUIProgressFill::BOTTOM_TOP:
        source.top = source.bottom - truncatedTowardZero(p * height);
        break;
    default:
        break;
    }
    // Without a GUI sprite the fill is left out, while drawSelf still goes on to the label.
    if (BaseSprite *drawer = GUISystem::sprite())
        drawer->DrawTextureInRect(texture, &source, destination, SDP_SCALE, SDP_SCALE, colour.toARGB());
}

} // namespace Vel3D
