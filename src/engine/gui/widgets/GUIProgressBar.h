// A window that shows a value between 0 and a maximum as a filled share of
// its rectangle (TYPE "PROGRESSBAR", PROGRESSBAR_PARAMS).
//
// Parts: the fill window (name + "_PROGRESS"), whose rectangle, alpha or the
// bar's own animation frame follows the value, and a label (name +
// "_LABEL") over the whole bar. Both are children the bar made; addChild and
// removeChild refuse, removeAllChildren keeps them.
//
// Values: setValue, addValue and setProgress report the shown fraction of
// the value as given (signalProgressChanged), report reaching the maximum
// (signalFinished, once per fill with ONLY_1_FINISH_MSG), and then keep the
// value between 0 and the maximum. A maximum of 0 or less shows 1 when the
// value is at or above it and 0 otherwise. The shown share jumps to each
// value; nothing here is timed.
#pragma once

#include "engine/gui/core/GUIWindow.h"

#include <cstdint>

namespace Vel3D {

enum class GUIProgressFill : std::int32_t {
    LEFT_RIGHT = 0,
    RIGHT_LEFT = 1,
    TOP_BOTTOM = 2,
    BOTTOM_TOP = 3,
    MODULATE = 10,
    ANIMATION = 11,
};

class GUIProgressBar : public GUIWindow {
public:
    explicit GUIProgressBar(const XMLNode &node);
    // Maximum, value, cut texture, fill type and granularity of the source,
    // clones of its parts; ONLY_1_FINISH_MSG off.
    GUIProgressBar(const GUIProgressBar &other);
    ~GUIProgressBar() override;

    GUIWindow *clone() override;
    void setUserId(const std::wstring &userId) override;
    void drawShape() override;
    void drawSelf() override;
    bool addChild(GUIWindow *child, bool noAddRef, bool append) override;
    bool removeChild(GUIWindow *child) override;
    void removeAllChildren() override;
    void applyTemplate(GUIWindow *templateWindow, std::int32_t mask) override;
    bool acceptsChildDraw(std::size_t index, GUIWindow *child) override;

    void setValue(float value);
    void addValue(float amount);
    // value = maximum x fraction.
    void setProgress(float fraction);
    // Neither clamps the value nor reports anything.
    void setMaxValue(float maximum);
    // value / maximum, rounded to the granularity when it is above 0.
    float getProgress() const;

    float getValue() const { return m_value; }
    float getMaxValue() const { return m_maximum; }
    float getGranularity() const { return m_granularity; }
    GUIProgressFill getFillType() const { return m_fillType; }
    bool getCutTexture() const { return m_cutTexture; }
    bool getOnlyOneFinishMessage() const { return m_onlyOneFinish; }
    bool isFinished() const { return m_finished; }
    GUIWindow *getLabel() const { return m_label; }
    GUIWindow *getFillWindow() const { return m_fill; }

    // (bar, shown fraction of the value as given).
    sigslot::signal2<GUIProgressBar &, const float &> signalProgressChanged;
    sigslot::signal1<GUIProgressBar &> signalFinished;

private:
    // The keys of PROGRESSBAR_PARAMS, in reading order.
    static const GUIKeys<GUIProgressBar> &paramsKeys();

    // Report, clamp and show after the value changed.
    void valueChanged();
    void updateDisplay();
    // The fill cut to the shown share, drawn through the GUI drawer.
    void drawCutFill();
    bool isPart(const GUIWindow *window) const { return window == m_fill || window == m_label; }

    float m_maximum = 1.0f;
    float m_value = 0.0f;
    bool m_cutTexture = false;
    GUIProgressFill m_fillType = GUIProgressFill::LEFT_RIGHT;
    GUIWindow *m_fill = nullptr;
    GUIWindow *m_label = nullptr;
    float m_granularity = 0.0f;
    bool m_drawingShape = false;
    bool m_onlyOneFinish = false;
    bool m_finished = false;
};

} // namespace Vel3D
