// A window that shows content larger than itself through a view, with
// optional vertical and horizontal scroll bars (TYPE "SCROLL_PANEL",
// SCROLL_PANEL_PARAMS).
//
// Parts, each named after the panel plus a suffix: the content panel
// ("_Panel") that holds the content windows; the vertical bar's up and down
// buttons, track and thumb ("_Hoch", "_Runter", "_Grenze_TB", "_Scroll_TB"),
// doubled at the left edge with USE_LEFT_RIGHT ("_L" appended); the
// horizontal bar's left and right buttons, track and thumb ("_Links",
// "_Rechts", "_Grenze_RL", "_Scroll_RL"). The panel holds a reference of its
// own to every part, so the parts of a hidden bar (out of the tree) stay
// alive. addChild, removeChild and removeAllChildren act on the content.
//
// Scrolling moves the content windows themselves (their position offsets);
// the scroll offset records the total shift. Steps come from the buttons,
// the wheel (passed on to the parent as well), thumb drags, a scroll target
// and setScrollPosition; with SCROLL_SPEED above 0 button and wheel steps
// are worked off smoothly by update. update also pulls content back where it
// leaves a gap in the view. While the panel moves its content it does not
// listen to the content's own rectangle changes: it updates the bars once
// the move is done.
//
// The scroll target is held (one reference) until update has brought it
// into view, or until it leaves the content.
#pragma once

#include "engine/gui/core/GUIWindow.h"

#include <cstdint>
#include <string>

namespace Vel3D {

// Direction bits of a scroll step.
inline constexpr int GUI_SCROLL_LEFT = 1;
inline constexpr int GUI_SCROLL_RIGHT = 2;
inline constexpr int GUI_SCROLL_UP = 4;
inline constexpr int GUI_SCROLL_DOWN = 8;

// FOCUS_BORDER bits: keep one target width / height free beside it.
inline constexpr int GUI_FOCUS_MARGIN_X = 1;
inline constexpr int GUI_FOCUS_MARGIN_Y = 2;

// A step size: view extent x share + pixels.
struct GUIScrollStep {
    float pixels = 20.0f;
    float share = 0.0f;
};

class GUIScrollPanel : public GUIWindow {
public:
    // The width of the upright bar beside the content while it shows.
    float verticalBarWidth() const { return m_barPixels.x; }
    explicit GUIScrollPanel(const XMLNode &node);
    // Settings and clones of the parts (the content panel without content);
    // wired like a panel read from a node.
    GUIScrollPanel(const GUIScrollPanel &other);
    ~GUIScrollPanel() override;

    GUIWindow *clone() override;
    void setUserId(const std::wstring &userId) override;
    // The wheel: W- and W+ step along the shown bar; passed on to the parent.
    void mouseMove(MouseState &state, const Vel3DAchse &axis) override;
    // Snap-back, scroll target and smooth scrolling.
    void update(double step) override;

protected:
    // Still while it heads for no window and has nothing left to scroll.
    bool standsStill() const override;

public:
    // Into the content, at its unscrolled place; false for null.
    bool addChild(GUIWindow *child, bool noAddRef, bool append) override;
    bool removeChild(GUIWindow *child) override;
    void removeAllChildren() override;
    void applyPostTemplates() override;
    void applyTemplate(GUIWindow *templateWindow, std::int32_t mask) override;

    // Lays out the bars when the flags differ from the shown ones.
    void showScrollbars(bool horizontal, bool vertical);
    // Sizes and places the thumbs; with AUTO_SCROLL shows or hides the bars.
    void updateScrollbars();
    // One step in the first direction of `direction` (up, down, left,
    // right), cut to the hidden extent.
    void scrollBy(int direction, float amount);
    void setScrollPosition(float x, float y);
    // `share` is the part of the window to show, as shares of its
    // rectangle (0, 0, 1, 1 is all of it).
    void scrollToWindow(GUIWindow *window, const FRect &share);

    void onScrollButtonClicked(GUIWindow &window);
    void onScrollThumbMoved(GUIWindow &window);
    void onContentRectChanged(GUIWindow &window);
    void onContentChildAdded(GUIWindow &child, const bool &added);
    void onContentChildRemoved(GUIWindow &child, const bool &removed);

    GUIWindow *getContentPanel() const { return m_content; }
    GUIWindow *getUpButton() const { return m_up; }
    GUIWindow *getDownButton() const { return m_down; }
    GUIWindow *getVerticalThumb() const { return m_vThumb; }
    GUIWindow *getVerticalTrack() const { return m_vTrack; }
    GUIWindow *getLeftUpButton() const { return m_upLeft; }
    GUIWindow *getLeftDownButton() const { return m_downLeft; }
    GUIWindow *getLeftVerticalThumb() const { return m_vThumbLeft; }
    GUIWindow *getLeftVerticalTrack() const { return m_vTrackLeft; }
    GUIWindow *getLeftButton() const { return m_left; }
    GUIWindow *getRightButton() const { return m_right; }
    GUIWindow *getHorizontalThumb() const { return m_hThumb; }
    GUIWindow *getHorizontalTrack() const { return m_hTrack; }

    D3DXVECTOR2 getScrollOffset() const { return {m_scrollX, m_scrollY}; }
    // Left, top, right, bottom: how far the content reaches past the view.
    FRect getHiddenExtents() const { return {m_hiddenLeft, m_hiddenTop, m_hiddenRight, m_hiddenBottom}; }
    // Pending amounts by direction bit.
    float getPending(int direction) const;
    bool isVerticalShown() const { return m_vShown; }
    bool isHorizontalShown() const { return m_hShown; }
    bool usesLeftRight() const { return m_leftRight; }
    float getScrollSpeed() const { return m_speed; }
    GUIWindow *getScrollTarget() const { return m_target; }

    sigslot::signal1<GUIScrollPanel &> signalScrolledUp;
    sigslot::signal1<GUIScrollPanel &> signalScrolledDown;
    sigslot::signal1<GUIScrollPanel &> signalScrolledLeft;
    sigslot::signal1<GUIScrollPanel &> signalScrolledRight;
    sigslot::signal1<GUIScrollPanel &> signalScrolledVertically;
    sigslot::signal1<GUIScrollPanel &> signalScrolledHorizontally;
    sigslot::signal1<GUIScrollPanel &> signalScrolled;

private:
    // The keys of SCROLL_PANEL_PARAMS, in reading order.
    static const GUIKeys<GUIScrollPanel> &paramsKeys();

    struct View {
        FRect view;
        FRect content;
    };

    void readParams(const XMLNode &params);
    // A part of the vertical or horizontal bar, by the element it is read from.
    struct BarKey {
        const wchar_t *name;
        GUIWindow *GUIScrollPanel::*part;
        bool button;
    };
    static const std::vector<BarKey> &barKeys(bool vertical);
    // VERTICAL_PARAMS or HORIZONTAL_PARAMS: steps, raster and the bar's parts.
    void readBarParams(const XMLNode &params, bool vertical);
    void readBarParts(const XMLNode &params, bool vertical);
    void createMissingParts();
    using Part = GUIWindow *GUIScrollPanel::*;
    // Every part slot with its name suffix: the left-bar ones only when asked.
    template <class F>
    void forEachPart(F f, bool withLeft);
    void wireParts();
    void wireBar(GUIWindow *up, GUIWindow *down, GUIWindow *thumb, GUIWindow *track);
    void connectContent();
    void layOutBars(bool horizontal, bool vertical);
    // Measures the view and the content and stores the hidden extents;
    // false when the content panel is empty.
    bool measure(bool wholePixels);
    // Moves every content window by (dx, dy) pixels and the scroll offset
    // with them.
    void moveContent(float dx, float dy);
    void step(int direction, bool wheel);
    void clickOnFirst();
    float &pending(int direction);
    static void hold(GUIWindow *&slot, GUIWindow *part);
    bool hasLeftParts() const { return m_upLeft && m_downLeft && m_vThumbLeft && m_vTrackLeft; }
    void setTarget(GUIWindow *window);

    GUIWindow *m_content = nullptr;
    GUIWindow *m_up = nullptr;
    GUIWindow *m_upLeft = nullptr;
    GUIWindow *m_down = nullptr;
    GUIWindow *m_downLeft = nullptr;
    GUIWindow *m_vThumb = nullptr;
    GUIWindow *m_vThumbLeft = nullptr;
    GUIWindow *m_vTrack = nullptr;
    GUIWindow *m_vTrackLeft = nullptr;
    bool m_noButtons = false;
    bool m_leftRight = false;
    GUIWindow *m_left = nullptr;
    GUIWindow *m_right = nullptr;
    GUIWindow *m_hThumb = nullptr;
    GUIWindow *m_hTrack = nullptr;
    float m_hiddenLeft = 0, m_hiddenTop = 0, m_hiddenRight = 0, m_hiddenBottom = 0;
    float m_scrollX = 0, m_scrollY = 0;
    GUIScrollStep m_vStep;
    GUIScrollStep m_hStep;
    GUIScrollStep m_vWheel{0.0f, 0.1f};
    GUIScrollStep m_hWheel{0.0f, 0.1f};
    std::uint8_t m_vRaster = 0, m_hRaster = 0;
    std::wstring m_layoutName;
    bool m_useLayout = false;
    std::wstring m_layoutParam;
    D3DXVECTOR2 m_barPixels{50.0f, 50.0f};
    D3DXVECTOR2 m_barShare{0.0f, 0.0f};
    D3DXVECTOR2 m_thumbBreadth{1.0f, 1.0f};
    bool m_vScroll = false, m_hScroll = false;
    bool m_vShown = false, m_hShown = false;
    // Until the first showScrollbars no request matches the shown flags.
    bool m_barsLaidOut = false;
    bool m_updating = false;
    bool m_stepping = false;
    // The panel moves its content: the content's rectangle changes are its own.
    bool m_moving = false;
    // onContentRectChanged runs: changes of the content it causes are its own.
    bool m_handlingContentChange = false;
    bool m_autoScroll = false;
    GUIWindow *m_target = nullptr;
    FRect m_targetShare{0.0f, 0.0f, 1.0f, 1.0f};
    bool m_autoFocus = false;
    int m_focusMargins = 0;
    float m_pendingLeft = 0, m_pendingRight = 0, m_pendingUp = 0, m_pendingDown = 0;
    float m_speed = -1.0f;
    bool m_userLayout = false;
    bool m_clickOnFirst = false;
    bool m_drawInClientOnly = true;
};

class GUILabel;

// Fits a label inside a scroll panel's content to its text's height, so the
// panel scrolls the whole text: with `atLeastTheArea` no lower than the
// visible area less a pixel, and then laid out only when its size changed.
// A label sized by a share of its parent's width keeps that share alone; one
// sized in pixels alone keeps its width. True when it was laid out anew.
// Laying it out emits its rectangle signal: a receiver that fits it there
// guards against its own call.
bool fitLabelToText(GUILabel &label, bool atLeastTheArea);

} // namespace Vel3D
