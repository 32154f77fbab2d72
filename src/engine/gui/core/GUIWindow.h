// The base of every element of the user interface: a named, counted window
// with its rectangle description, options and draw options, its named goals
// and the blend between them, its children, tooltip entries, movers and
// drawer, and the signals the game listens to.
//
// Ownership: a window is created with a count of 1 for its creator. A
// parent holds one reference to each child (addChild takes the caller's
// reference over or adds its own) and releases it when the child is
// removed or the parent goes; a child holds no reference to its parent. A
// window owns its goals, tooltip entries, movers and drawer (it always has
// a drawer).
//
// Layout: updateLayout turns the rectangle description into the screen
// rectangle (pixels of the back buffer) inside the parent's, or inside the
// display for a window without parent, then lays out the whole subtree.
// The display size comes from the device interface fetched at construction.
//
// Goals: setAnimationGoal blends from the state goal (what the last step or
// jump produced) to a named goal at a rate of speed x the goal's SPEED per
// second, optionally running past it and back; update advances the blend
// with the time step; jumpToGoal applies a goal at once. The default and
// state goals are held apart from the window, and the state goal is the
// default goal itself (no copy) until the two differ: most windows never
// blend, and a goal is a fifth of a window.
//
// Signals are emitted synchronously; every emit, and the whole of update,
// layout and blend calls, run while the window holds a reference to itself,
// so a listener that drops the last other reference does not delete it
// under the call. Layout and update walk the children the window had when
// they began, so listeners may add, remove or re-sort children meanwhile.
#pragma once

#include "engine/core/input/InputState.h"
#include "engine/core/math/MultiInterpolation.h"
#include "engine/core/object/NamedObject.h"
#include "engine/graphics/sprites/FRect.h"
#include "engine/gui/core/GUIAnimationsGoal.h"
#include "engine/gui/core/GUICoord.h"
#include "engine/gui/core/GUIDrawOptions.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/core/GUIOptions.h"
#include "engine/gui/core/GUIRect.h"
#include "engine/gui/core/GUITooltipParam.h"
#include "engine/gui/core/GUIWindowDrawer.h"
#include "engine/gui/core/GUIWindowMover.h"
#include "signals/sigslot.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

namespace Vel3D {

class D3DInterface;
class XMLNode;

// A flag with the time it has been on and off (seconds).
struct GUITimedFlag {
    bool on = false;
    double timeOn = 0.0;
    double timeOff = 0.0;
};

// hitTest flags: an input test (presses, releases and hover) honours
// INPUT_IGNORE and ACTIVATE_PARENT.
inline constexpr std::uint8_t GUI_HIT_INPUT = 2;

// What a template passes (IS_VORLAGE_FOR and the words of a reference).
inline constexpr std::int32_t GUI_TEMPLATE_POSITION = 0x1;
inline constexpr std::int32_t GUI_TEMPLATE_SIZE = 0x2;
inline constexpr std::int32_t GUI_TEMPLATE_TEXTURES = 0x4;
inline constexpr std::int32_t GUI_TEMPLATE_TIMES = 0x8;
inline constexpr std::int32_t GUI_TEMPLATE_COLORS = 0x10;
inline constexpr std::int32_t GUI_TEMPLATE_TEXTIDS = 0x20;
inline constexpr std::int32_t GUI_TEMPLATE_OPTIONS = 0x40;
inline constexpr std::int32_t GUI_TEMPLATE_ANIMATION_GOALS = 0x80;
inline constexpr std::int32_t GUI_TEMPLATE_FONTSTYLES = 0x100;
inline constexpr std::int32_t GUI_TEMPLATE_DRAWTYPES = 0x200;
inline constexpr std::int32_t GUI_TEMPLATE_ALL = -1;

// A template by name with the mask of the parts it passes.
struct GUITemplateRef {
    std::wstring name;
    std::int32_t mask = 0;
};

// The mask of words[first] on, at most `count` words, in order: "ALL" sets
// every bit, a part word ORs its bit, the same word after "!" clears it;
// other words change nothing.
std::int32_t parseTemplateMask(const std::vector<std::wstring> &words, std::size_t first, std::size_t count);
// The first word names the template, the rest make its mask (0 without).
GUITemplateRef parseTemplateRef(const std::vector<std::wstring> &words);

class GUIWindow : public NamedObject {
public:
    using GoalChain = MultiInterpolationUser<GUIAnimationsGoal, float>;

    // A window with every default: USER_ID = name, a plain drawer, no goals,
    // no tooltip entries, no movers.
    explicit GUIWindow(const std::wstring &name);
    // A window from its WINDOW node: name, template mask and references (a
    // VORLAGE_PRE template is applied at once), USER_ID, drawer,
    // WINDOW_PARAMS, then the child windows through the GUI system's factory.
    explicit GUIWindow(const XMLNode &node);
    // A copy without children, parent, user data or receivers; its goals,
    // tooltip entries, movers and drawer are copies of the source's.
    GUIWindow(const GUIWindow &other);
    GUIWindow &operator=(const GUIWindow &) = delete;
    // Removes every child (last first), then lets go of the rest.
    ~GUIWindow() override;

    // ---- virtual operations, in slot order ----
    // A new window of the same class (the copy above).
    virtual GUIWindow *clone();
    virtual void setUserId(const std::wstring &userId);
    virtual void leftButtonDown(MouseState &state);
    virtual void leftButtonUp(MouseState &state);
    virtual void rightButtonDown(MouseState &state);
    virtual void rightButtonUp(MouseState &state);
    virtual void mouseMove(MouseState &state, const Vel3DAchse &axis);
    // Draws the window and its subtree inside the clip (see "Drawing").
    virtual void draw(const FRect &clip);
    // The top-level entry: with ownBatch a batch of its own around the
    // stencil pass and the draw of the whole screen.
    virtual void render(bool ownBatch);
    // The per-frame step (seconds): the blend, movers, drawer, animations,
    // the focus, button and hover times and the highlight level, then the
    // children (through walkUpdate).
    virtual void update(double step);
    // The picture that defines the clip region (the drawer's shape).
    virtual void drawShape();
    // The window's own picture (the drawer's look).
    virtual void drawSelf();
    virtual void bringChildToFront(GUIWindow *child);
    virtual void bringToFront();
    virtual void sendChildToBack(GUIWindow *child);
    virtual void sendToBack();
    // Own ENABLED and VISIBLE, and every ancestor's ENABLED.
    virtual bool isEnabled();
    virtual void setFocus(bool gain);
    virtual bool canLoseFocus() { return true; }
    virtual void setHover(bool enter, GUIWindow *next = nullptr);
    virtual bool canBePressed() { return true; }
    virtual bool canLoseHover() { return true; }
    // Adds a child at the end (append) or the front, keeping the children
    // sorted by layer, and takes it from its old parent. noAddRef hands the
    // caller's reference over. True for null (nothing happens); false, with
    // signalChildAdded (child, false), for a window that is already a child.
    // Within a ChildBatch the sorting and the layout wait for its end.
    virtual bool addChild(GUIWindow *child, bool noAddRef, bool append);
    // While one lives, children added to the window are sorted by layer and
    // laid out once, when it goes, not once per child.
    class ChildBatch {
    public:
        explicit ChildBatch(GUIWindow &window);
        ~ChildBatch();
        ChildBatch(const ChildBatch &) = delete;
        ChildBatch &operator=(const ChildBatch &) = delete;

    private:
        GUIWindow &m_window;
    };
    // The most children a window reads from its node; the rest are reported
    // and skipped.
    static constexpr std::size_t kMaxChildren = 4096;
    // Removes a child (and from the parent its link names, if another);
    // false when it was not in the list.
    virtual bool removeChild(GUIWindow *child);
    // Lets go of every child without signals; their parent links are
    // cleared and their layer changes no longer reach this window.
    virtual void removeAllChildren();
    virtual void applyPostTemplates();
    virtual void applyTemplateByName(const GUITemplateRef &reference);
    // The keys of a WINDOW node in reading order (a kind of window adds the
    // elements it reads itself, GUISystem::registerWindowKind), and of its
    // WINDOW_PARAMS (which is also read as the default goal).
    static const GUIKeys<GUIWindow> &nodeKeys();
    static const GUIKeys<GUIWindow> &paramsKeys();
    virtual void applyTemplate(GUIWindow *templateWindow, std::int32_t mask);
    // Whether the child (at that index of the list) is drawn and takes part
    // in the stencil pass.
    virtual bool acceptsChildDraw(std::size_t, GUIWindow *) { return true; }

    // ---- drawing ----
    // The stencil pass over the subtree: each visible, unculled window with
    // DRAW_IN_CLIENT_ONLY writes its own stencil bit through its shape where
    // the parent's bit is set; the root clears the stencil to 1 first and
    // leaves the test on bit 0. A bit past the buffer's eight does not clip.
    void createStencilBuffer(int &counter, int parentBit, const FRect &clip, bool root);
    // MODULATE_COLOR with its alpha times the effective alpha.
    D3DXCOLOR &getEffectiveColor(D3DXCOLOR &out) const;
    // The pixel state saved around a clipped subtree (null until the first
    // clipped draw and after a device loss).
    bool hasSavedPixelState() const { return m_savedPixelState != nullptr; }

    // ---- input ----
    // The topmost window of this subtree under the point (pixels), inside
    // `clip`; null when none. Children are tried last first; a child that
    // answers with its parent (ACTIVATE_PARENT) does not end the search.
    GUIWindow *hitTest(const D3DXVECTOR2 &point, const FRect &clip, std::uint8_t flags);
    // Whether a window drawn later (a later sibling of this window or of an
    // ancestor, a later top-level window, or anything inside those) overlaps
    // this one, shown or not.
    bool isCovered() const;

    // ---- layout ----
    // The screen rectangle of this window, then of its subtree.
    void updateLayout();
    // Places the window (or, with MOVE_PARENT, the ancestor it moves) at a
    // pixel position relative to its parent's top-left corner; always true.
    bool moveTo(const D3DXVECTOR2 &point);
    // Sets the parent link alone (the old parent lets the window go first);
    // lays out with a new parent.
    void setParent(GUIWindow *parent);
    GUIWindow *getParent() const { return m_parent; }

    GUIRect &getRect() { return m_rect; }
    const GUIRect &getRect() const { return m_rect; }
    GUIOptions &getOptions() { return m_options; }
    const GUIOptions &getOptions() const { return m_options; }
    GUIDrawOptions &getDrawOptions() { return m_drawOptions; }
    const GUIDrawOptions &getDrawOptions() const { return m_drawOptions; }
    FRect getScreenRect() const { return m_screenRect; }
    GUICoord &getMinSize() { return m_minSize; }
    GUICoord &getMaxSize() { return m_maxSize; }

    // ---- goals ----
    // Blends from the current state to the named goal (the default goal for
    // an unknown name) at speed x SPEED per second. Without force nothing
    // happens while the window already heads for a goal of that name; a
    // rate of 0 jumps.
    void setAnimationGoal(const std::wstring &name, double speed, bool force);
    // Applies the named goal at once: signalGoalStarted, signalGoalReached.
    void jumpToGoal(const std::wstring &name);
    // Makes the running blend end in `goal` without restarting it.
    void retargetAnimation(const GUIAnimationsGoal &goal);
    // The first goal of that name, else the default goal (which then gets a
    // state goal of its own, so that changes to it stay the default's).
    GUIAnimationsGoal &getAnimationGoal(const std::wstring &name);
    bool hasAnimationGoal(const std::wstring &name) const;
    // A copy of the goal the window heads for (the chain's last key), or of
    // the state goal when no blend was set since the last jump.
    GUIAnimationsGoal &getCurrentGoal(GUIAnimationsGoal &out) const;
    const GUIAnimationsGoal &getStateGoal() const { return m_stateGoal ? *m_stateGoal : getDefaultGoal(); }
    // A goal with every default until one is read or stored.
    const GUIAnimationsGoal &getDefaultGoal() const;
    bool isAnimating() const { return m_goalChain && m_goalChain->position < m_goalChain->total; }
    // The live records into the default goal (with animations of its own)
    // and the state goal.
    void storeDefaultGoal();
    // The live records into the state goal.
    void storeCurrentState();
    // The live records from the goal, then a layout.
    // The live draw options and the state goal share their animations, so
    // the animations played by update go on through blends and jumps that
    // keep them.
    void applyGoalState(const GUIAnimationsGoal &goal);
    // Appends a goal (the window owns it).
    void addAnimationGoal(std::unique_ptr<GUIAnimationsGoal> goal);
    const std::vector<std::unique_ptr<GUIAnimationsGoal>> &getAnimationGoals() const { return m_goals; }
    // The goal chain (an empty one before the window's first blend).
    const GoalChain &getGoalChain() const;
    // Chain time per second of the current blend.
    float getBlendRate() const { return getGoalChain().speed; }

    // ---- children ----
    const std::vector<GUIWindow *> &getChildList() const { return m_children; }
    // This window when its name is exactly `name`, else the first such
    // descendant, depth first in list order; null when none.
    GUIWindow *findChild(const std::wstring &name);
    // Append to `out` without clearing it: the children in order; every
    // descendant, each child followed by its own descendants.
    void getChildren(std::vector<GUIWindow *> &out) const;
    void collectDescendants(std::vector<GUIWindow *> &out) const;
    // Stable sort by layer, layers compared unsigned.
    void sortChildrenByLayer();
    // Own and every ancestor's ENABLED.
    bool isEnabledInChain() const;

    // ---- parts ----
    void addMover(std::unique_ptr<GUIWindowMover> mover);
    const std::vector<std::unique_ptr<GUIWindowMover>> &getMovers() const { return m_movers; }
    GUIWindowDrawer &getDrawer() { return *m_drawer; }
    // Null keeps the current drawer.
    void setDrawer(std::unique_ptr<GUIWindowDrawer> drawer);
    // Takes over the caller's reference and becomes the entry's owner.
    void addTooltip(GUITooltipParam *tooltip);
    const std::vector<GUITooltipParam *> &getTooltips() const { return m_tooltips; }
    GUITooltipParam *findTooltip(const std::wstring &name) const;
    // Lists another window's entry too (one more reference; the owner stays).
    void shareTooltip(GUITooltipParam *tooltip);
    GUITooltipParam *getFirstTooltip() const { return m_tooltips.empty() ? nullptr : m_tooltips.front(); }
    // The first entry with that TOOLTIP_ID, or null.
    GUITooltipParam *findTooltipById(std::int32_t tooltipId) const;
    // Shares every entry of `other` (one more reference each; the entries
    // keep their owner), so pointing at a widget's part shows the widget's
    // tooltip.
    void addTooltipsOf(const GUIWindow &other);

    // ---- the per-frame walk ----
    // The GUI's per-frame step of this window. A hidden window whose
    // subtree stood still at its last step, and was not woken since, is
    // passed by: nothing in it would show, and the time its flags miss is
    // given to them when it is walked again. Otherwise update, then the
    // window notes whether its subtree now stands still.
    void walkUpdate(double step);
    // Something in the window starts to move (a blend, a flag, a child): its
    // subtree and every ancestor's are walked again from the next step on.
    // Called before the change, so that times a hidden ancestor kept back
    // reach the flags first.
    void wakeUpdate();
    // Whether the next walk passes the window by.
    bool isUpdateSkipped() const { return !m_options.VISIBLE && m_stillSubtree; }

    // ---- state ----
    const GUITimedFlag &getFocusState() const { return m_focus; }
    const GUITimedFlag &getHoverState() const { return m_hover; }
    const GUITimedFlag &getButtonState() const { return m_button; }
    // 0 to 1, following the hover flag at the ACTIVE_BLEND and
    // INACTIVE_BLEND rates.
    double getHighlight() const { return m_highlight; }
    // ALPHA times the effective alpha of the parent.
    double getEffectiveAlpha() const;

    const std::wstring &getUserId() const { return m_userId; }
    void setUserData(void *data) { m_userData = data; }
    void *getUserData() const { return m_userData; }
    // The stencil bit of the last stencil pass; -1 when the window does not clip.
    std::int32_t getStencilRef() const { return m_stencilRef; }
    void setStencilRef(std::int32_t ref) { m_stencilRef = ref; }
    const GUITemplateRef &getPreTemplate() const { return m_preTemplate; }
    const GUITemplateRef &getPostTemplate() const { return m_postTemplate; }
    std::int32_t getTemplateMask() const { return m_isTemplateFor; }

    // ---- signals ----
    sigslot::signal1<GUIWindow &> signalFocusGained;
    sigslot::signal1<GUIWindow &> signalFocusLost;
    sigslot::signal1<GUIWindow &> signalMouseEnter;
    sigslot::signal1<GUIWindow &> signalMouseLeave;
    sigslot::signal1<GUIWindow &> signalMoved;
    // (window, draw self, -, draw children): receivers may veto.
    sigslot::signal4<GUIWindow &, bool &, bool &, bool &> signalBeforeDraw;
    sigslot::signal2<GUIWindow &, const bool &> signalSelfDrawn;
    sigslot::signal2<GUIWindow &, const bool &> signalAfterDraw;
    sigslot::signal1<GUIWindow &> signalLeftClick;
    sigslot::signal1<GUIWindow &> signalRightClick;
    sigslot::signal1<GUIWindow &> signalRectChanged;
    sigslot::signal2<GUIWindow &, GUIAnimationsGoal &> signalGoalStarted;
    sigslot::signal2<GUIWindow &, GUIAnimationsGoal &> signalGoalReached;
    // One blend step was applied.
    sigslot::signal0<> signalAnimated;
    sigslot::signal2<GUIWindow &, const bool &> signalLeftDown;
    sigslot::signal2<GUIWindow &, const bool &> signalRightDown;
    sigslot::signal2<GUIWindow &, const bool &> signalLeftUp;
    sigslot::signal2<GUIWindow &, const bool &> signalRightUp;
    sigslot::signal1<GUIWindow &> signalRemovingChild;
    sigslot::signal1<GUIWindow &> signalAddingChild;
    sigslot::signal2<GUIWindow &, const bool &> signalChildRemoved;
    sigslot::signal2<GUIWindow &, const bool &> signalChildAdded;

protected:
    // Whether the window's own state needs no step while it is hidden: no
    // blend running, not hovered, pressed or focused, the highlight out,
    // and no animation that plays once still on its way. (Movers, drawers
    // and looping animations wander on their own; hidden, nobody sees
    // where they are.)
    virtual bool standsStill() const;
    // One step of the goal chain: the state goal becomes the blend of the
    // segment's keys, the live records follow, and a layer change is
    // announced (signalAnimated).
    void onGoalBlend(GoalChain *chain, const GUIAnimationsGoal &from, const GUIAnimationsGoal &to,
                     const float &t, GUIAnimationsGoal &result);
    void onChildAnimated() { sortChildrenByLayer(); }
    // Lets go of every child but those kept, last first, without signals
    // (as removeAllChildren).
    void removeChildrenExcept(const std::vector<GUIWindow *> &kept);

    GUIRect m_rect;
    GUICoord m_minSize;
    GUICoord m_maxSize{D3DXVECTOR2(1.0f, 1.0f), D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f)};
    GUIDrawOptions m_drawOptions;
    GUIOptions m_options;
    GUITimedFlag m_focus;
    GUITimedFlag m_hover;
    double m_highlight = 0.0;
    GUITimedFlag m_button;
    FRect m_screenRect;
    std::vector<std::unique_ptr<GUIAnimationsGoal>> m_goals;
    // Null for a goal with every default.
    std::unique_ptr<GUIAnimationsGoal> m_defaultGoal;
    // Null while the state goal is the default goal. Never so while the
    // default goal has animations: the state goal's are the live records'
    // own (applyGoalState), the default goal's are copies of their own.
    std::unique_ptr<GUIAnimationsGoal> m_stateGoal;
    // Made by the first blend: most windows never blend, and a chain holds
    // several goals' worth of segment state.
    std::unique_ptr<GoalChain> m_goalChain;
    std::vector<GUIWindow *> m_children;
    int m_childBatches = 0;
    GUIWindow *m_parent = nullptr;
    D3DInterface *m_device;
    void *m_userData = nullptr;
    GUITemplateRef m_preTemplate;
    GUITemplateRef m_postTemplate;
    std::int32_t m_isTemplateFor = -1;
    std::wstring m_userId;
    std::vector<GUITooltipParam *> m_tooltips;
    std::int32_t m_stencilRef = -1;
    std::vector<std::unique_ptr<GUIWindowMover>> m_movers;
    std::unique_ptr<GUIWindowDrawer> m_drawer;
    std::unique_ptr<platform::Direct3DStateBlock> m_savedPixelState;

    // Calls f on every child in list order (f (child), or f (index, child)).
    // Listeners may change the list meanwhile: the walk holds the children
    // it started with and passes over those that left.
    template <class F>
    void forEachChild(F f);

    // The goal chain, made (and connected) on first use.
    GoalChain &goalChain();
    // The default goal to change: made on first use; the state goal gets its
    // own copy first when it is the default goal.
    GUIAnimationsGoal &ownDefaultGoal();
    // The state goal to change, a copy of the default goal's when it was it.
    GUIAnimationsGoal &ownStateGoal();
    void setStateGoal(GUIAnimationsGoal &&goal);
    // The state goal becomes the default goal: the default goal itself
    // without animations, else a copy whose animations the live records may
    // share.
    void stateGoalFromDefault();

private:
    // Size limits, the node as the default goal, named goals, tooltip
    // entries, movers and the goal to start in.
    void loadParams(const XMLNode &params);
    void updateChildLayouts();
    void buttonDown(MouseState &state, bool right);
    void buttonUp(MouseState &state, bool right);
    // With USE_TEXTURE_CHECK: the texel of the window's picture under the
    // point is opaque enough.
    bool passesTextureCheck(const D3DXVECTOR2 &point);
    // Moves the child to the end (or start) of the list, re-sorts, and
    // passes this window up when it may be brought to front.
    void moveChild(GUIWindow *child, bool toFront);
    void updateChildren(double step);
    // Adds time the walk passed by to the flags' times of the subtree.
    void catchUpTimes(double missed);
    GUIWindowState liveState() const { return {m_rect, m_options, m_drawOptions}; }
    // The goal the window heads for, without a copy.
    const GUIAnimationsGoal &currentGoal() const;
    // The first goal of that name, else the default goal.
    const GUIAnimationsGoal &findAnimationGoal(const std::wstring &name) const;
    // The parent's screen rectangle, or the display's.
    FRect parentRect() const;
    void applySizeLimits(const FRect &parent);
    // The clip for the children: with DRAW_IN_CLIENT_ONLY cut to the screen
    // rectangle.
    FRect clientClip(const FRect &clip) const;
    // Captures the pixel state, creating the block on first use.
    void savePixelState();
    void onDeviceLost() { m_savedPixelState.reset(); }
    bool m_lostConnected = false;
    // The subtree stood still at its last walk and nothing woke it since.
    bool m_stillSubtree = false;
    // The steps the walk passed the window by, not yet in its subtree's
    // flag times.
    double m_missedTime = 0.0;
};

template <class F>
void GUIWindow::forEachChild(F f)
{
    if (m_children.empty())
        return;
    std::vector<GUIWindow *> snapshot(m_children);
    for (GUIWindow *child : snapshot)
        child->addRef();
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        if (snapshot[i]->m_parent != this)
            continue;
        if constexpr (std::is_invocable_v<F, std::size_t, GUIWindow &>)
            f(i, *snapshot[i]);
        else
            f(*snapshot[i]);
    }
    for (GUIWindow *child : snapshot)
        child->release();
}

} // namespace Vel3D
