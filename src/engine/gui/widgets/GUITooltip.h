// A tooltip window (TYPE "TOOLTIP"): shows the text of the tooltip entry
// of the window under the mouse. The GUI system tells every tooltip about
// hover changes and mouse moves; the tooltip takes the hover window's
// entry with its own TOOLTIP_ID (else, with USE_DEFAULT_TIP, the first
// entry), waits until the window has been hovered for the entry's TIMER
// (else its own), by default only while the mouse rests near where it
// started (ONLY_STATIC within ONLY_STATIC_MAX_DIST pixels), then fades in
// with its goal "AN", follows the mouse at POS_OFFSET, fits its size to
// the text plus SIZE_OFFSET, stays on the screen, and fades out with "AUS".
// The entry's text is asked every frame, so listeners of signalGetText
// keep it current.
//
// The tooltip holds a reference to its hover window, its current entry and
// its label (a GUILabel of its own subtree named by LABEL), so none of them
// goes while the tooltip uses it. A copy takes every setting but no hover
// window, entry or label.
#pragma once

#include "engine/gui/core/GUITooltipBase.h"

#include <cstdint>

namespace Vel3D {

class GUILabel;

// updatePlacement flags.
inline constexpr int GUI_TOOLTIP_POSITION = 1;
inline constexpr int GUI_TOOLTIP_SIZE = 2;

class GUITooltip : public GUITooltipBase {
public:
    explicit GUITooltip(const XMLNode &node);
    GUITooltip(const GUITooltip &other);
    ~GUITooltip() override;

    GUIWindow *clone() override;
    // The window's step, then showing, hiding and the text.
    void update(double step) override;

protected:
    // It times its own showing, hidden or not.
    bool standsStill() const override { return false; }

public:

    // The GUI system's calls: the hover window (or none) and every move.
    void onHoverWindowChanged(GUIWindow *window) override;
    void onMouseMove(const MouseState &state) override;
    // GUI_TOOLTIP_POSITION: follow the mouse; GUI_TOOLTIP_SIZE: fit the
    // text; with either, keep on the screen and lay out. The running blend
    // always ends at the new place.
    void updatePlacement(int flags);
    // Moves the tooltip (and its pixel offsets) inside the parent, or the
    // display without a parent.
    void keepOnScreen();

    bool isShown() const { return m_shown; }
    GUILabel *getLabel() const { return m_label; }
    GUIWindow *getHoverWindow() const { return m_hoverWindow; }
    GUITooltipParam *getCurrentEntry() const { return m_entry; }
    double getShowTime() const { return m_showTime; }
    std::int32_t getTooltipId() const { return m_tooltipId; }
    double getTimer() const { return m_timer; }

private:
    // The keys of TOOLTIP_PARAMS, in reading order.
    static const GUIKeys<GUITooltip> &paramsKeys();

    // The entry's TIMER when it has one, else the tooltip's.
    double delayOf(const GUITooltipParam &entry) const;
    void resetShowTime();
    void fadeOut() { setAnimationGoal(L"AUS", 1.0, false); }
    void fadeIn() { setAnimationGoal(L"AN", 1.0, false); }
    void setEntry(GUITooltipParam *entry);
    void setHoverTarget(GUIWindow *window);

    GUIWindow *m_hoverWindow = nullptr;
    GUITooltipParam *m_entry = nullptr;
    GUILabel *m_label = nullptr;
    std::int32_t m_tooltipId = 0;
    double m_showTime = 1.0;
    double m_timer = 1.0;
    GUICoord m_posOffset{D3DXVECTOR2(0, 0), D3DXVECTOR2(50, 50), D3DXVECTOR2(0, 0)};
    GUICoord m_sizeOffset{D3DXVECTOR2(0, 0), D3DXVECTOR2(20, 20), D3DXVECTOR2(0, 0)};
    GUICoord m_defaultSize;
    bool m_useDefaultTip = true;
    bool m_shown = false;
    // x and y as fractions of the mouse area, then in pixels.
    float m_lastMouse[4] = {0, 0, 0, 0};
    float m_anchor[2] = {0, 0};
    float m_onlyStaticMaxDist = 5.0f;
    bool m_onlyStatic = true;
    bool m_staticPosition[2] = {false, false};
    bool m_staticSize[2] = {false, false};
};

} // namespace Vel3D
