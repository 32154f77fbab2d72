// Building a scroll panel: its parameters and parts, the bar layout, the
// content's way in and out, templates and copies.
#include "engine/gui/widgets/GUIScrollPanel.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/widgets/GUIWidgetParts.h"

#include <vector>

namespace Vel3D {

namespace {

// Pixels, share, divisor of the share (a divisor of 0 is ignored).
void readStep(const XMLNode &node, std::wstring_view key, GUIScrollStep &out)
{
    // Numbers that are not given leave what out already holds, so a node can override a default or
    // a template value one by one. The numbers 10, 1 and 4 give 10 pixels and a share of 0.25; a
    // lone 10 changes the pixels and keeps the share.
    std::vector<float> numbers;
    if (!readFloats(node, key, numbers))
        return;
    if (numbers.size() > 0)
        out.pixels = numbers[0];
    if (numbers.size() > 1)
        out.share = numbers[1];
    if (numbers.size() > 2 && numbers[2] != 0.0f)
        out.share /= numbers[2];
}

// x, then y; one number sets both; with divisors a third divides both, a
// fourth divides y (divisors of 0 are ignored).
void readPair(const XMLNode &node, std::wstring_view key, D3DXVECTOR2 &out, bool divisors)
{
    // The divisors let a share be written as a fraction. With divisors on, 1, 3, 4 gives x = 1/4
    // and y = 3/4, while 1, 3, 4, 6 gives x = 1/4 and y = 3/6, because a fourth number replaces
    // the third as the divisor of y. Without numbers out stays as it was.
    std::vector<float> numbers;
    if (!readFloats(node, key, numbers) || numbers.empty())
        return;
    out.x = numbers[0];
    out.y = numbers.size() > 1 ? numbers[1] : numbers[0];
    if (!divisors)
        return;
    if (numbers.size() > 2 && numbers[2] != 0.0f) {
        out.x /= numbers[2];
        // Only with exactly three numbers does the third divide y as well; with four, y would
        // otherwise be divided twice.
        if (numbers.size() == 3)
            out.y /= numbers[2];
    }
    if (numbers.size() > 3 && numbers[3] != 0.0f)
        out.y /= numbers[3];
}

void setCoord(GUICoord &coord, float px, float py, float rx, float ry)
{
    coord.X_OFF = px;
    coord.Y_OFF = py;
    coord.X_REL = rx;
    coord.Y_REL = ry;
}

// The arguments run position before size, and within each the pixels before the shares, x before
// y. Pixels and share add up: a position of -50 pixels with share 1 lies 50 pixels before the
// parent's far edge. A null part is skipped, which lets the caller place parts that may not exist.
void place(GUIWindow *part, float px, float py, float rx, float ry, float sx, float sy, float srx, float sry)
{
    if (!part)
        return;
    setCoord(part->getRect().pos, px, py, rx, ry);
    setCoord(part->getRect().size, sx, sy, srx, sry);
}

// A thumb that fills its track.
void fillTrack(GUIWindow *thumb)
{
    // This is just the starting size of a thumb; showScrollbars ends with updateScrollbars, which
    // sizes and places it for the content.
    if (!thumb)
        return;
    setCoord(thumb->getRect().pos, 0, 0, 0, 0);
    setCoord(thumb->getRect().size, 0, 0, 1, 1);
}

} // namespace

// Takes over the caller's reference to part without adding one, and gives up the slot's reference
// to the old window. The slot is changed before the release, so if the release destroys the old
// window, nothing that runs then finds a dangling pointer in the slot.
void GUIScrollPanel::hold(GUIWindow *&slot, GUIWindow *part)
{
    GUIWindow *old = slot;
    slot = part;
    if (old)
        old->release();
}

// Hands out member pointers instead of windows, so a caller can overwrite the slot or reach the
// same slot in another panel, as the copy constructor does. Slots are not checked for null: a
// caller that uses the window behind them must pass withLeft only when the left parts exist.
template <class F>
void GUIScrollPanel::forEachPart(F f, bool withLeft)
{
    struct Slot {
        GUIWindow *GUIScrollPanel::*part;
        const wchar_t *suffix;
        bool left;
    };
    static const Slot slots[] = {
        {&GUIScrollPanel::m_content, L"_Panel", false},
        {&GUIScrollPanel::m_up, L"_Hoch", false},
        {&GUIScrollPanel::m_down, L"_Runter", false},
        {&GUIScrollPanel::m_vThumb, L"_Scroll_TB", false},
        {&GUIScrollPanel::m_vTrack, L"_Grenze_TB", false},
        {&GUIScrollPanel::m_upLeft, L"_Hoch_L", true},
        {&GUIScrollPanel::m_downLeft, L"_Runter_L", true},
        {&GUIScrollPanel::m_vThumbLeft, L"_Scroll_TB_L", true},
        {&GUIScrollPanel::m_vTrackLeft, L"_Grenze_TB_L", true},
        {&GUIScrollPanel::m_left, L"_Links", false},
        {&GUIScrollPanel::m_right, L"_Rechts", false},
        {&GUIScrollPanel::m_hThumb, L"_Scroll_RL", false},
        {&GUIScrollPanel::m_hTrack, L"_Grenze_RL", false},
    };
    for (const Slot &slot : slots)
        if (withLeft || !slot.left)
            f(slot.part, slot.suffix);
}

GUIScrollPanel::GUIScrollPanel(const XMLNode &node) : GUIWindow(node)
{
    // Comes before the node's own parameters, so what SCROLL_PANEL_PARAMS says wins over the
    // template.
    if (!m_preTemplate.name.empty())
        applyTemplateByName(m_preTemplate);
    if (const XMLNode *params = node.getChild(L"SCROLL_PANEL_PARAMS"))
        readParams(*params);
    // Runs after the parameters because it fills just the slots that are still null. From here on
    // the content and the parts of the right and lower bars exist, which the naming, wireParts and
    // setUserId rely on without checking.
    createMissingParts();
    // A template may have switched the left bar on for a panel without it.
    if (m_leftRight && !hasLeftParts())
        m_leftRight = false;
    // Parts read from XML or replaced by a later key get their names here too, so each part is
    // found under the panel's name plus its suffix.
    forEachPart([this](Part part, const wchar_t *suffix) {
        (this->*part)->addTooltipsOf(*this);
        (this->*part)->setName(getName() + suffix);
    }, m_leftRight);

    GUIOptions &content = m_content->getOptions();
    content.LAYOUT_PARAM = L"NULL";
    content.ACTIVATE_PARENT = true;
    content.MOVE_PARENT = true;
    content.DRAW_IN_CLIENT_ONLY = m_drawInClientOnly;
    if (m_useLayout)
        content.setLayoutManager(m_layoutName);
    m_content->storeDefaultGoal();

    // applyTemplate copies this flag from its source along with the settings, so it is cleared
    // before the signals are connected.
    m_updating = false;
    wireParts();

    // The node's child windows go into the content.
    KeepAlive keep(this);
    // A copy of the list, since removeChild changes m_children while the loop runs.
    const std::vector<GUIWindow *> children(m_children);
    for (GUIWindow *child : children) {
        if (child == m_content)
            continue;
        // This reference keeps the child alive once the panel lets go of it. addChild is called
        // with noAddRef, so on success the content takes this reference over; on failure it is
        // still ours and is released.
        child->addRef();
        GUIWindow::removeChild(child);
        if (!addChild(child, true, true))
            child->release();
    }
    // The base version is named on purpose: the panel's own addChild would try to put the content
    // panel into itself. noAddRef is false, so the tree takes a reference beside the one held in
    // m_content.
    GUIWindow::addChild(m_content, false, true);
    // Whatever a template said, the first call lays the bars out.
    m_barsLaidOut = false;
    showScrollbars(m_hScroll, m_vScroll);
    // Connected last, so that filling the content and laying out the bars above does not call the
    // handlers of the content panel's signals on a half-built panel.
    connectContent();
}

GUIScrollPanel::GUIScrollPanel(const GUIScrollPanel &other)
    : GUIWindow(other), m_noButtons(other.m_noButtons), m_leftRight(other.m_leftRight),
      m_hiddenLeft(other.m_hiddenLeft), m_hiddenTop(other.m_hiddenTop), m_hiddenRight(other.m_hiddenRight),
      m_hiddenBottom(other.m_hiddenBottom), m_scrollX(other.m_scrollX), m_scrollY(other.m_scrollY),
      m_vStep(other.m_vStep), m_hStep(other.m_hStep), m_vWheel(other.m_vWheel), m_hWheel(other.m_hWheel),
      m_vRaster(other.m_vRaster), m_hRaster(other.m_hRaster), m_barPixels(other.m_barPixels),
      m_barShare(other.m_barShare), m_thumbBreadth(other.m_thumbBreadth), m_vScroll(other.m_vScroll),
      m_hScroll(other.m_hScroll), m_autoScroll(other.m_autoScroll), m_targetShare(other.m_targetShare),
      m_focusMargins(other.m_focusMargins), m_speed(other.m_speed)
{
    // The next line calls clone on each slot it is given, so the left bar stays on only when the
    // source has all four left parts; otherwise a null slot would be called.
    m_leftRight = m_leftRight && other.hasLeftParts();
    forEachPart([&other, this](Part part, const wchar_t *) { this->*part = (other.*part)->clone(); }, m_leftRight);
    // The cloned parts are not yet tied to this panel: the thumbs have to go into the new tracks
    // and the signals have to lead to this object.
    wireParts();
    GUIWindow::addChild(m_content, false, true);
    // m_barsLaidOut is not copied and starts out false, so this call lays out the bars even when
    // both flags are false.
    showScrollbars(m_hScroll, m_vScroll);
    connectContent();
}

GUIScrollPanel::~GUIScrollPanel()
{
    m_updating = true;
    // No slot of this panel runs while the base lets the parts go.
    disconnect_all();
    // Gives back the reference held on a scroll target that update has not yet brought into view.
    setTarget(nullptr);
    // Asks for the left slots whatever m_leftRight says: the left parts can have been read from
    // XML while the flag is off, and their references must be given back too. Empty slots pass
    // through hold unharmed.
    forEachPart([this](Part part, const wchar_t *) { hold(this->*part, nullptr); }, true);
    for (auto *signal : {&signalScrolledUp, &signalScrolledDown, &signalScrolledLeft, &signalScrolledRight,
                         &signalScrolledVertically, &signalScrolledHorizontally, &signalScrolled})
        signal->disconnect_all();
}

GUIWindow *GUIScrollPanel::clone() { return new GUIScrollPanel(*this); }

const GUIKeys<GUIScrollPanel> &GUIScrollPanel::paramsKeys()
{
    using S = GUIScrollPanel;
    // Pairs of numbers (readPair), with or without divisors.
    using Pair = bool (*)(const XMLNode &, std::wstring_view, S &);
    // Built once and shared by all panels, so the lambdas capture nothing and get the panel to
    // fill as an argument.
    static const GUIKeys<S> keys = {
        guiField<&S::m_userLayout>(L"IS_USER_LAYOUT"),
        guiField<&S::m_clickOnFirst>(L"CLICK_ON_FIRST_IN_PANEL"),
        guiElement<S>(L"PANEL",
                      [](const XMLNode &node, std::wstring_view key, S &panel) {
                          const XMLNode *content = node.getChild(std::wstring(key));
                          if (content)
                              panel.hold(panel.m_content, new GUIWindow(*content));
                          return content != nullptr;
                      }),
        guiElement<S>(L"VERTICAL_PARAMS",
                      [](const XMLNode &node, std::wstring_view key, S &panel) {
                          const XMLNode *vertical = node.getChild(std::wstring(key));
                          if (vertical)
                              panel.readBarParams(*vertical, true);
                          return vertical != nullptr;
                      }),
        guiElement<S>(L"HORIZONTAL_PARAMS",
                      [](const XMLNode &node, std::wstring_view key, S &panel) {
                          const XMLNode *horizontal = node.getChild(std::wstring(key));
                          if (horizontal)
                              panel.readBarParams(*horizontal, false);
                          return horizontal != nullptr;
                      }),
        guiField<&S::m_useLayout>(L"USE_LAYOUTMANAGER"),
        guiField<&S::m_layoutName>(L"LAYOUTMANAGER"),
        guiField<&S::m_layoutParam>(L"LAYOUTMANAGER_PARAMS"),
        guiField<&S::m_noButtons>(L"NO_BUTTONS"),
        guiField<&S::m_drawInClientOnly>(L"DRAW_IN_CLIENT_ONLY"),
        guiField<&S::m_speed>(L"SCROLL_SPEED"),
        guiOwn<S>(L"SIZE_ABSOLUT",
                  Pair([](const XMLNode &node, std::wstring_view key, S &panel) {
                      readPair(node, key, panel.m_barPixels, false);
                      return true;
                  })),
        guiOwn<S>(L"SIZE_RELATIV",
                  Pair([](const XMLNode &node, std::wstring_view key, S &panel) {
                      readPair(node, key, panel.m_barShare, true);
                      return true;
                  })),
        guiOwn<S>(L"SCROLL_SIZE_RELATIV",
                  Pair([](const XMLNode &node, std::wstring_view key, S &panel) {
                      readPair(node, key, panel.m_thumbBreadth, true);
                      return true;
                  })),
        guiField<&S::m_vScroll>(L"VERTICAL_SCROLL"),
        guiField<&S::m_hScroll>(L"HORIZONTAL_SCROLL"),
        guiField<&S::m_autoScroll>(L"AUTO_SCROLL"),
        guiField<&S::m_autoFocus>(L"AUTO_FOCUS"),
        guiOwn<S>(L"FOCUS_BORDER",
                  [](const XMLNode &node, std::wstring_view key, S &panel) {
                      std::vector<std::wstring> words;
                      if (!readWords(node, key, words))
                          return false;
                      // Starts from no margin, then applies the words in order, so the last word
                      // for an axis wins. LEFT and TOP stand for the cleared bit: RIGHT BOTTOM
                      // gives 1 | 2 = 3, RIGHT LEFT gives 0.
                      panel.m_focusMargins = 0;
                      for (const std::wstring &word : words) {
                          if (word == L"LEFT")
                              panel.m_focusMargins &= ~GUI_FOCUS_MARGIN_X;
                          else if (word == L"RIGHT")
                              panel.m_focusMargins |= GUI_FOCUS_MARGIN_X;
                          else if (word == L"TOP")
                              panel.m_focusMargins &= ~GUI_FOCUS_MARGIN_Y;
                          else if (word == L"BOTTOM")
                              panel.m_focusMargins |= GUI_FOCUS_MARGIN_Y;
                          else
                              warnAt(node, std::wstring(key) + L": \"" + word +
                                               L"\" is not LEFT, RIGHT, TOP or BOTTOM; ignored");
                      }
                      return true;
                  }),
    };
    return keys;
}

void GUIScrollPanel::readParams(const XMLNode &params) { loadGUIKeys(params, paramsKeys(), *this); }

void GUIScrollPanel::readBarParams(const XMLNode &params, bool vertical)
{
    std::vector<std::wstring_view> attributes = {L"SCROLL_CHANGE", L"SCROLL_CHANGE_WHEEL", L"SCROLL_RASTER"};
    if (vertical)
        attributes.push_back(L"USE_LEFT_RIGHT");
    std::vector<std::wstring_view> parts;
    // The allowed element names come from the same table that readBarParts reads from, so a new
    // entry in barKeys is accepted and read without a change here.
    for (const BarKey &key : barKeys(vertical))
        parts.push_back(key.name);
    checkNames(params, attributes, parts);
    GUIScrollStep &step = vertical ? m_vStep : m_hStep;
    GUIScrollStep &wheel = vertical ? m_vWheel : m_hWheel;
    readStep(params, L"SCROLL_CHANGE", step);
    readStep(params, L"SCROLL_CHANGE_WHEEL", wheel);
    std::int32_t raster = 0;
    if (readInt(params, L"SCROLL_RASTER", raster))
        (vertical ? m_vRaster : m_hRaster) = static_cast<std::uint8_t>(raster);
    if (vertical)
        readBool(params, L"USE_LEFT_RIGHT", m_leftRight);
    readBarParts(params, vertical);
}

const std::vector<GUIScrollPanel::BarKey> &GUIScrollPanel::barKeys(bool vertical)
{
    using S = GUIScrollPanel;
    // The plain names and the _RIGHT names fill the same slots. The order of this table decides,
    // not the order in the XML: with both BUTTON_UP and BUTTON_UP_RIGHT present, the second
    // replaces the first.
    static const std::vector<BarKey> verticalKeys = {
        {L"BUTTON_UP", &S::m_up, true},
        {L"BUTTON_DOWN", &S::m_down, true},
        {L"SCROLL_BUTTON", &S::m_vThumb, false},
        {L"SCROLL_UNDERGROUND", &S::m_vTrack, false},
        {L"BUTTON_UP_RIGHT", &S::m_up, true},
        {L"BUTTON_DOWN_RIGHT", &S::m_down, true},
        {L"SCROLL_BUTTON_RIGHT", &S::m_vThumb, false},
        {L"SCROLL_UNDERGROUND_RIGHT", &S::m_vTrack, false},
        {L"BUTTON_UP_LEFT", &S::m_upLeft, true},
        {L"BUTTON_DOWN_LEFT", &S::m_downLeft, true},
        {L"SCROLL_BUTTON_LEFT", &S::m_vThumbLeft, false},
        {L"SCROLL_UNDERGROUND_LEFT", &S::m_vTrackLeft, false},
    };
    static const std::vector<BarKey> horizontalKeys = {
        {L"BUTTON_LEFT", &S::m_left, true},
        {L"BUTTON_RIGHT", &S::m_right, true},
        {L"SCROLL_BUTTON", &S::m_hThumb, false},
        {L"SCROLL_UNDERGROUND", &S::m_hTrack, false},
    };
    return vertical ? verticalKeys : horizontalKeys;
}

void GUIScrollPanel::readBarParts(const XMLNode &params, bool vertical)
{
    auto read = [&](const BarKey &key) {
        const XMLNode *node = params.getChild(key.name);
        if (!node)
            return;
        // Parts marked as buttons are made by createButtonPart, the others by the GUI system from
        // the node. If no window comes back, the slot keeps what it had, and createMissingParts
        // fills it later if it is still null.
        GUIWindow *part = key.button ? createButtonPart(*node) : GUISystem::getInstance().createGuiWindow(*node);
        // A later key replaces what an earlier one made.
        if (part)
            hold(this->*key.part, part);
    };
    for (const BarKey &key : barKeys(vertical))
        read(key);
}

void GUIScrollPanel::createMissingParts()
{
    const std::wstring &name = getName();
    // A slot that is already filled is left alone, so parts from the XML survive. The new window's
    // first reference becomes the one the panel holds.
    auto make = [&name](GUIWindow *&slot, const wchar_t *suffix, bool button) {
        if (!slot)
            slot = button ? createButtonPart(name + suffix) : new GUIWindow(name + suffix);
    };
    make(m_content, L"_Panel", false);
    make(m_up, L"_Hoch", true);
    make(m_down, L"_Runter", true);
    make(m_vThumb, L"_Scroll_TB", true);
    make(m_vTrack, L"_Grenze_TB", false);
    if (m_leftRight) {
        make(m_upLeft, L"_Hoch_L", true);
        make(m_downLeft, L"_Runter_L", true);
        make(m_vThumbLeft, L"_Scroll_TB_L", true);
        make(m_vTrackLeft, L"_Grenze_TB_L", false);
    }
    make(m_left, L"_Links", true);
    make(m_right, L"_Rechts", true);
    make(m_hThumb, L"_Scroll_RL", true);
    make(m_hTrack, L"_Grenze_RL", false);
}

// Uses all four parts unchecked, so they must exist before the call. All buttons share one
// handler, which gets the clicked window as its argument.
void GUIScrollPanel::wireBar(GUIWindow *up, GUIWindow *down, GUIWindow *thumb, GUIWindow *track)
{
    thumb->getOptions().MOUSE_MOVE = true;
    up->signalLeftClick.connect(this, &GUIScrollPanel::onScrollButtonClicked);
    down->signalLeftClick.connect(this, &GUIScrollPanel::onScrollButtonClicked);
    thumb->signalMoved.connect(this, &GUIScrollPanel::onScrollThumbMoved);
    // The thumb lives inside its track, so it enters and leaves the tree with it. That is why
    // showScrollbars handles the tracks and never names the thumbs.
    track->addChild(thumb, false, true);
}

void GUIScrollPanel::wireParts()
{
    wireBar(m_up, m_down, m_vThumb, m_vTrack);
    // Left parts read from XML while the left bar is off stay unwired.
    if (m_leftRight)
        wireBar(m_upLeft, m_downLeft, m_vThumbLeft, m_vTrackLeft);
    wireBar(m_left, m_right, m_hThumb, m_hTrack);
}

void GUIScrollPanel::connectContent()
{
    m_content->signalRectChanged.connect(this, &GUIScrollPanel::onContentRectChanged);
    m_content->signalChildRemoved.connect(this, &GUIScrollPanel::onContentChildRemoved);
    m_content->signalChildAdded.connect(this, &GUIScrollPanel::onContentChildAdded);
    // The panel's own rectangle leads to the same handler as the content's, since a change of
    // either alters how much content is hidden.
    signalRectChanged.connect(this, &GUIScrollPanel::onContentRectChanged);
}

void GUIScrollPanel::showScrollbars(bool horizontal, bool vertical)
{
    if (m_barsLaidOut && horizontal == m_hShown && vertical == m_vShown)
        return;
    KeepAlive keep(this);
    // Every bar is taken out first and the wanted ones are added again below. The parent check
    // skips bars that are already hidden. The parts outlive the removal because the panel holds
    // its own reference to each.
    for (GUIWindow *part : {m_up, m_down, m_vTrack, m_upLeft, m_downLeft, m_vTrackLeft, m_left, m_right, m_hTrack})
        if (part && part->getParent() == this)
            GUIWindow::removeChild(part);
    // With a user layout the parts keep the rectangles they were given, and the bars are just
    // shown or hidden.
    if (!m_userLayout)
        layOutBars(horizontal, vertical);
    // The flags are stored before updateScrollbars runs below. With AUTO_SCROLL that call can ask
    // for bars again, and a request for the same state must then return at the top instead of
    // starting over.
    m_hShown = horizontal;
    m_vShown = vertical;
    m_barsLaidOut = true;
    auto show = [this](std::initializer_list<GUIWindow *> parts) {
        for (GUIWindow *part : parts)
            if (part)
                GUIWindow::addChild(part, false, false);
    };
    if (vertical) {
        show({m_up, m_down, m_vTrack});
        if (m_leftRight)
            show({m_upLeft, m_downLeft, m_vTrackLeft});
    }
    if (horizontal)
        show({m_left, m_right, m_hTrack});
    m_content->storeDefaultGoal();
    m_content->updateLayout();
    updateScrollbars();
}

void GUIScrollPanel::layOutBars(bool H, bool V)
{
    // Lower case is pixels, upper case is the share of the panel; a and A are the width of the
    // upright bar, b and B the height of the lower one.
    const float a = m_barPixels.x, b = m_barPixels.y;
    const float A = m_barShare.x, B = m_barShare.y;
    const bool LR = m_leftRight, NB = m_noButtons;
    // n counts the bar widths or heights to step back from the far edge: one for the button
    // itself, two when the other bar occupies the corner. m counts what a track loses: its two
    // buttons, plus that corner when the other bar shows.
    auto n = [](bool c) { return c ? 2.0f : 1.0f; };
    auto m = [](bool c) { return c ? 3.0f : 2.0f; };
    const float buttonA = NB ? 0 : a, buttonB = NB ? 0 : b, buttonSA = NB ? 0 : A, buttonSB = NB ? 0 : B;

    // The content gives up one bar width, or two with a left bar, which also shifts it right by
    // one. With 50 pixel bars, no shares, and both bars showing, a 300 x 200 panel leaves 250 x
    // 150 at x = 0; with the left bar it leaves 200 x 150 at x = 50.
    place(m_content, V && LR ? a : 0, 0, V && LR ? A : 0, 0, V ? -n(LR) * a : 0, H ? -b : 0,
          V ? 1 - n(LR) * A : 1, H ? 1 - B : 1);
    place(m_up, -a, 0, 1 - A, 0, buttonA, buttonB, buttonSA, buttonSB);
    // In the same 300 x 200 panel with buttons, the up button covers y 0 to 50, the track starts
    // at 50 and is 200 - 3 * 50 = 50 high, and this button covers 100 to 150. The last 50 pixels
    // belong to the horizontal bar.
    place(m_down, -a, -n(H) * b, 1 - A, 1 - n(H) * B, a, buttonB, A, buttonSB);
    place(m_vTrack, -a, NB ? 0 : b, 1 - A, NB ? 0 : B, a, NB ? 1 : -m(H) * b, A, NB ? 1 : 1 - m(H) * B);
    fillTrack(m_vThumb);
    if (LR) {
        place(m_upLeft, 0, 0, 0, 0, a, buttonB, A, buttonSB);
        place(m_downLeft, 0, -n(H) * b, 0, 1 - n(H) * B, a, buttonB, A, buttonSB);
        place(m_vTrackLeft, 0, b, 0, B, a, NB ? 1 : -m(H) * b, A, NB ? 1 : 1 - m(H) * B);
        fillTrack(m_vThumbLeft);
    }
    place(m_left, 0, -b, 0, 1 - B, buttonA, b, buttonSA, B);
    // The same sum sideways: with the upright bar showing, this button starts at 300 - 2 * 50 =
    // 200 and ends at 250, where the upright bar begins.
    place(m_right, -n(V) * a, -b, 1 - n(V) * A, 1 - B, buttonA, b, buttonSA, B);
    place(m_hTrack, a, -b, A, 1 - B, NB ? 1 : -m(V) * a, b, NB ? 1 : 1 - m(V) * A, B);
    fillTrack(m_hThumb);
}

bool GUIScrollPanel::addChild(GUIWindow *child, bool noAddRef, bool append)
{
    if (!child)
        return false;
    KeepAlive keep(this);
    // Keeps the child alive to the end of the call, so the undo below can still touch it when the
    // content refuses it.
    KeepAlive keepChild(child);
    GUIOptions &options = child->getOptions();
    const GUIOptions before = options;
    if (m_useLayout) {
        options.USABLE_FOR_LAYOUTMANAGER = true;
        options.LAYOUT_PARAM = m_layoutParam;
    }
    // Content windows are placed as if nothing were scrolled.
    GUICoord &pos = child->getRect().pos;
    // The scroll offset is the shift that the present content windows have already been given. A
    // window meant for y = 100 in a panel with an offset of -40 is put at 60, level with its
    // neighbours, and returns to 100 when the offset is back at 0.
    pos.X_OFF += m_scrollX;
    pos.Y_OFF += m_scrollY;
    // Connected before the child is added, so a change of its rectangle during the adding already
    // reaches the panel.
    child->signalRectChanged.connect(this, &GUIScrollPanel::onContentRectChanged);
    if (m_content->addChild(child, noAddRef, append))
        return true;
    // A refused child goes back as it came: position, connection and layout options. Its reference
    // is left to the caller, as the constructor shows by releasing the child on false.
    pos.X_OFF -= m_scrollX;
    pos.Y_OFF -= m_scrollY;
    child->signalRectChanged.disconnect(this);
    if (m_useLayout) {
        options.USABLE_FOR_LAYOUTMANAGER = before.USABLE_FOR_LAYOUTMANAGER;
        options.LAYOUT_PARAM = before.LAYOUT_PARAM;
    }
    return false;
}

bool GUIScrollPanel::removeChild(GUIWindow *child)
{
    // The panel's own parts leave the panel itself.
    if (child && child->getParent() == this)
        return GUIWindow::removeChild(child);
    return m_content->removeChild(child);
}

// Leaves the bars and the content panel itself in place.
void GUIScrollPanel::removeAllChildren() { m_content->removeAllChildren(); }

void GUIScrollPanel::setUserId(const std::wstring &userId)
{
    for (GUIWindow *part : {m_content, m_up, m_down, m_vThumb, m_left, m_right, m_hThumb})
        part->setUserId(userId);
    if (m_leftRight)
        for (GUIWindow *part : {m_upLeft, m_downLeft, m_vThumbLeft})
            part->setUserId(userId);
}

void GUIScrollPanel::applyPostTemplates()
{
    KeepAlive keep(this);
    const bool autoScroll = m_autoScroll;
    const bool h = m_hShown, v = m_vShown;
    // While both bars are shown for the templates, updateScrollbars must not hide them again
    // because the content happens to fit.
    m_autoScroll = false;
    // Parts of a hidden bar are out of the tree, so they are brought in before the base class
    // works on the window.
    if (!h || !v)
        showScrollbars(true, true);
    GUIWindow::applyPostTemplates();
    // Goes back to the bars shown at the start. If a template was applied to this panel in
    // between, m_barsLaidOut is false and the layout is done anew even for equal flags.
    showScrollbars(h, v);
    m_autoScroll = autoScroll;
}

void GUIScrollPanel::applyTemplate(GUIWindow *templateWindow, std::int32_t mask)
{
    GUIWindow::applyTemplate(templateWindow, mask);
    // From a template window of another type the panel takes just what the base class copied.
    auto *source = dynamic_cast<GUIScrollPanel *>(templateWindow);
    if (!source || source == this)
        return;
    // A group of settings is copied only when both the caller's mask and the source's own mask
    // contain its bit; the parts get the same reduced mask.
    const std::int32_t parts = mask & source->getTemplateMask();
    // Either side may lack a part: during construction this panel's slots are still empty, and a
    // panel without a left bar has none there. Such pairs are skipped.
    auto apply = [parts](GUIWindow *part, GUIWindow *from) {
        if (part && from)
            part->applyTemplate(from, parts);
    };
    apply(m_content, source->m_content);
    apply(m_up, source->m_up);
    apply(m_down, source->m_down);
    apply(m_vThumb, source->m_vThumb);
    apply(m_vTrack, source->m_vTrack);
    if (source->hasLeftParts()) {
        apply(m_upLeft, source->m_upLeft);
        apply(m_downLeft, source->m_downLeft);
        apply(m_vThumbLeft, source->m_vThumbLeft);
        apply(m_vTrackLeft, source->m_vTrackLeft);
    }
    apply(m_left, source->m_left);
    apply(m_right, source->m_right);
    apply(m_hThumb, source->m_hThumb);
    apply(m_hTrack, source->m_hTrack);
    // Everything below belongs to the options group; without that bit the panel keeps its own
    // scroll settings, though its parts have been templated.
    if (!(parts & GUI_TEMPLATE_OPTIONS))
        return;
    m_layoutName = source->m_layoutName;
    m_useLayout = source->m_useLayout;
    m_layoutParam = source->m_layoutParam;
    m_speed = source->m_speed;
    m_barPixels = source->m_barPixels;
    m_barShare = source->m_barShare;
    m_thumbBreadth = source->m_thumbBreadth;
    m_vScroll = source->m_vScroll;
    m_hScroll = source->m_hScroll;
    m_vShown = source->m_vShown;
    m_hShown = source->m_hShown;
    // The flags no longer say what this panel's tree holds.
    m_barsLaidOut = false;
    m_updating = source->m_updating;
    // During construction m_content is still null, so the check at the end leaves this flag on and
    // createMissingParts makes the left parts. Later no parts are made any more, and the flag is
    // dropped if they are absent, because wireParts and setUserId use them unchecked.
    m_leftRight = source->m_leftRight;
    m_vStep = source->m_vStep;
    m_hStep = source->m_hStep;
    m_vWheel = source->m_vWheel;
    m_hWheel = source->m_hWheel;
    m_vRaster = source->m_vRaster;
    m_hRaster = source->m_hRaster;
    m_autoScroll = source->m_autoScroll;
    m_noButtons = source->m_noButtons;
    m_autoFocus = source->m_autoFocus;
    m_hiddenLeft = source->m_hiddenLeft;
    m_hiddenTop = source->m_hiddenTop;
    m_hiddenRight = source->m_hiddenRight;
    m_hiddenBottom = source->m_hiddenBottom;
    m_scrollX = source->m_scrollX;
    m_scrollY = source->m_scrollY;
    m_userLayout = source->m_userLayout;
    m_clickOnFirst = source->m_clickOnFirst;
    // Parts exist from construction on: a panel built without the left bar
    // keeps it off.
    if (m_content && m_leftRight && !hasLeftParts())
        m_leftRight = false;
}

} // namespace Vel3D
