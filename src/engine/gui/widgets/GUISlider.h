// A window that chooses a number in a range by dragging a thumb along a
// track or by two step buttons (TYPE "SLIDER", SLIDER_PARAMS).
//
// Parts: the track (SLIDER_AUSSEN, else "_AUSSEN"), the thumb inside it
// (SLIDER_INNEN, else "_INNEN"), an optional label on the track or the
// thumb, and optional left and right step buttons that are children of the
// slider while SHOW_BUTTONS is on. The slider holds a reference of its own
// to every part, so a part out of the tree stays alive; other children of
// the slider stay in its list exactly once whatever the parts do.
//
// Values are held to [minimum, maximum] and rounded to the granularity
// (then held again, so rounding never leaves the range); signalValueChanged
// reports every change, and the thumb is placed at the value after every
// setting. A drag of the thumb sets the value from its place, then puts the
// thumb back on the axis at that value. A range of zero width, or a thumb as
// long as its track, keeps the thumb at the near edge; a drag then gives the
// minimum.
//
// Copies are wired like a slider read from a node.
#pragma once

#include "engine/gui/core/GUIWindow.h"

namespace Vel3D {

class GUISlider : public GUIWindow {
public:
    explicit GUISlider(const XMLNode &node);
    GUISlider(const GUISlider &other);
    ~GUISlider() override;

    GUIWindow *clone() override;
    // The parts take the text; the slider keeps its own.
    void setUserId(const std::wstring &userId) override;
    // The window's update, then the buttons and the track go first in the
    // child list (left, right, track) while the buttons are shown.
    void update(double step) override;
    // Refused: the slider adds its parts itself.
    bool addChild(GUIWindow *child, bool noAddRef, bool append) override;
    // Does nothing.
    void removeAllChildren() override;
    void applyTemplate(GUIWindow *templateWindow, std::int32_t mask) override;

    void setValue(float value);
    void setRange(float minimum, float maximum);
    float getValue() const { return m_value; }
    float getMinimum() const { return m_minimum; }
    float getMaximum() const { return m_maximum; }
    float getStep() const { return m_step; }
    float getGranularity() const { return m_granularity; }
    bool isHorizontal() const { return m_horizontal; }
    GUIWindow *getLabel() const { return m_label; }
    GUIWindow *getLeftButton() const { return m_leftButton; }
    GUIWindow *getRightButton() const { return m_rightButton; }
    GUIWindow *getTrack() const { return m_track; }
    GUIWindow *getThumb() const { return m_thumb; }

    // The thumb at the value along the track.
    void placeThumb();
    void onButtonClicked(GUIWindow &window);
    void onThumbMoved(GUIWindow &window);
    void onTrackRectChanged(GUIWindow &window);

    sigslot::signal2<GUISlider &, const float &> signalValueChanged;

private:
    // The keys of SLIDER_PARAMS, in reading order.
    static const GUIKeys<GUISlider> &paramsKeys();

    // Hold, round, report a change, place the thumb.
    void takeValue(float candidate);
    void connectButton(GUIWindow *button);
    void connectThumb();
    void connectTrack();
    // Puts the parts into the tree as the switches say.
    void buildTree();
    // The step buttons into the slider while they are shown, docked at its
    // ends unless in alternate mode.
    void addButtons();
    void dockButton(GUIWindow *button, bool left);
    void fitTrackBetweenButtons();
    void prepareLabel(bool coverParent);
    // Replaces what `slot` held (its reference is the slider's).
    static void hold(GUIWindow *&slot, GUIWindow *part);
    // The length along the slider's axis of a screen rectangle.
    float along(const FRect &rect) const;
    float nearEdge(const FRect &rect) const;

    GUIWindow *m_leftButton = nullptr;
    GUIWindow *m_rightButton = nullptr;
    GUIWindow *m_track = nullptr;
    GUIWindow *m_thumb = nullptr;
    GUIWindow *m_label = nullptr;
    bool m_showButtons = false;
    bool m_showLabel = false;
    bool m_labelOnThumb = false;
    float m_minimum = 0.0f;
    float m_maximum = 10.0f;
    float m_value = 5.0f;
    float m_step = 3.0f;
    bool m_alternateMode = false;
    GUICoord m_thumbPos;
    bool m_horizontal = true;
    float m_granularity = -1.0f;
};

} // namespace Vel3D
