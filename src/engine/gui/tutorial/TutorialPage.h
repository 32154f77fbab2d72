// One page of a tutorial strip: a text shown in a label of a GUI window
// that blends in by a named goal, placed away from what its arrows point
// at, with the rest of the screen darkened behind it, arrows from start
// points to goal points and a small animation in another window.
//
// Ownership: a named, counted object. A strip holds one reference to each
// of its pages; a page holds one reference to each of its tutorial points
// and, while shown, to its page window and animation window. The owner
// strip is not held (the strip clears the link when it goes); a page
// without an owner (a template) only counts its time down.
//
// Shown pages draw through their window's signals: show(true) connects the
// before-draw and self-drawn signals of the page window, show(false) cuts
// them. Placement, darkening and arrows live in TutorialPagePlace.cpp and
// TutorialPageDraw.cpp.
//
// Nothing here fails: windows, labels, animations and textures that cannot
// be found are passed over at the step that needs them; a tutorial point
// pair needs both of its points (an incomplete one is never listed).
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/graphics/sprites/FRect.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "platform/base/D3DXMath.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {

class GUIWindow;
class Texture2D;
class Texture2DAnimation;
class TutPoint;
class TutorialStrip;
class XMLNode;

// (window name, goal name)
using TutorialBlend = std::pair<std::wstring, std::wstring>;

// The values of a BLEND_ON_SHOW or BLEND_ON_HIDE node taken in pairs (an
// odd last value is passed over).
void readTutorialBlends(const XMLNode &node, std::vector<TutorialBlend> &out);

// A goal the page window may be sent to, with the sets of screen cells
// (bit n for cell n of the 3 x 3 grid) any one of which must be free.
struct TutorialPlacementGoal {
    std::wstring goalName;
    std::vector<std::int32_t> cellMasks;
};

// The screen cell bits.
inline constexpr std::int32_t TUTORIAL_CELL_COUNT = 9;

// Everything a page reads from its node and copies from a template.
struct TutorialPageSettings {
    double blendSpeed = 1.0;
    std::int32_t placementMode = 0;
    std::wstring goalToChange;
    D3DXVECTOR2 extraSizePixels{0.0f, 0.0f};
    D3DXVECTOR2 extraSizeShare{0.0f, 0.0f};
    std::int16_t constantCheck = 0;
    std::wstring windowName;
    std::vector<TutorialPlacementGoal> placementGoals;
    std::vector<TutorialBlend> showBlends;
    std::vector<TutorialBlend> hideBlends;
    bool useTextId = true;
    std::wstring text;
    std::wstring textId;
    std::wstring textLabel;
    std::wstring animationName;
    std::wstring textureName;
    std::wstring animationWindowName;
    bool darken = true;
    std::wstring darkenTexture = L"Co_White";
    float darkenValue = 0.75f;
    bool arrowsBehind = true;
    float arrowSize = 25.0f;
    std::uint32_t arrowDrawTypeX = SDP_STRETCH;
    std::uint32_t arrowDrawTypeY = SDP_STRETCH;
    std::wstring arrowImage;
    bool wobble = false;
    float wobbleSpeed = 1.0f;
    // Length at peak, width at peak, length at rest, width at rest.
    float wobbleFactors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    double timeShown = -1.0;
    bool arrowMoves = false;
    float moveSpeed = 1.0f;
    float moveShare = 0.2f;
    float movePixels = 0.0f;
};

class TutorialPage : public NamedObject {
public:
    // (page, text id, text, use text id): emitted when the page is shown,
    // before the text goes to the label. A receiver may replace the text
    // (the page keeps it for later showings) and switch between literal
    // text and text id for this showing (the flag is a copy).
    sigslot::signal4<TutorialPage &, const std::wstring &, std::wstring &, bool &> signalPrepareText;

    // A PAGE or PAGE_VORLAGE node for that owner strip (null for templates).
    TutorialPage(const XMLNode &node, TutorialStrip *owner);
    // A copy of a template for a strip: every setting and a new copy of
    // each tutorial point, the template's name, no receivers, not shown.
    TutorialPage(const TutorialPage &source, TutorialStrip *owner);
    TutorialPage(const TutorialPage &) = delete;
    TutorialPage &operator=(const TutorialPage &) = delete;
    ~TutorialPage() override;

    // Shows (blends, time, text, animation, placement and drawing signals)
    // or hides the page.
    void show(bool visible);
    // Time limit, arrow movement, constant placement check, animation and
    // wobble, for a step of dt seconds.
    void update(double dt);

    // Appends the pair with a reference to each point; a pair missing a
    // point is not added.
    void addTutPoint(TutPoint *start, TutPoint *goal);
    // Releases every point.
    void clearTutPoints();
    // Pair by pair, the start point of that name, else the goal point.
    TutPoint *findTutPoint(const std::wstring &name) const;
    const std::vector<std::pair<TutPoint *, TutPoint *>> &getTutPoints() const { return m_points; }

    // ---- placement, darkening and arrows ----
    // The point's screen rectangle; clears `visible` when its window is
    // missing (the empty rectangle at (0, 0)).
    FRect getPointRect(const TutPoint &point, bool &visible) const;
    // Whether one of the goal's cell masks holds no occupied cell.
    static bool matchesFreeCells(const TutorialPlacementGoal &goal, std::int32_t occupied);
    // The cells the goal points' corners lie in.
    std::int32_t occupiedCells() const;
    // Chooses the page window's goal and sends it there when it or (mode
    // 2) the fitted rectangle changed, or with force.
    void placeWindow(GUIWindow &window, bool force);
    void onBeforeDraw(GUIWindow &window, bool &drawSelf, bool &second, bool &drawChildren);
    void onSelfDrawn(GUIWindow &window, const bool &shown);
    void redrawTarget(GUIWindow &pageWindow, const TutPoint &point);
    void drawArrows(float alpha);

    TutorialPageSettings &settings() { return m_settings; }
    const TutorialPageSettings &settings() const { return m_settings; }
    TutorialStrip *getOwnerStrip() const { return m_owner; }
    void setOwnerStrip(TutorialStrip *owner) { m_owner = owner; }
    bool isShown() const { return m_shown; }
    double getTimeLeft() const { return m_timeLeft; }
    float getMovePhase() const { return m_movePhase; }
    float getWobblePhase() const { return m_wobblePhase; }
    void setMovePhase(float phase) { m_movePhase = phase; }
    void setWobblePhase(float phase) { m_wobblePhase = phase; }
    // The label's text bounds taken at show (pixels).
    const FRect &getTextRect() const { return m_textRect; }
    void setTextRect(const FRect &rect) { m_textRect = rect; }
    const std::wstring &getLastGoal() const { return m_lastGoal; }
    Texture2DAnimation *getAnimation() const { return m_animation; }

private:
    void readNode(const XMLNode &node);
    void readPoints(const XMLNode &node);
    void readPlacement(const XMLNode &node);
    void readArrowMovement(const XMLNode &node);
    void copyPoints(const TutorialPage &source);
    // addTutPoint with the creator's references handed over.
    void adoptTutPoints(TutPoint *start, TutPoint *goal);
    void showText();
    void showAnimation();
    // The animation clone's current frame as the animation window's
    // background.
    void showAnimationFrame();
    void releaseAnimation();
    void bindWindow(GUIWindow *window);
    void unbindWindow();
    void holdAnimationWindow(GUIWindow *window);
    // The arrow's two ends on the screen; false when a point's window is
    // missing.
    bool pointPosition(const TutPoint &point, D3DXVECTOR2 &out) const;

    TutorialPageSettings m_settings;
    std::vector<std::pair<TutPoint *, TutPoint *>> m_points;
    TutorialStrip *m_owner = nullptr;
    Texture2DAnimation *m_animation = nullptr;
    GUIWindow *m_animationWindow = nullptr;
    GUIWindow *m_boundWindow = nullptr;
    float m_wobblePhase = 0.0f;
    double m_timeLeft = -1.0;
    float m_movePhase = 0.0f;
    bool m_shown = false;
    bool m_drawing = false;
    FRect m_textRect;
    std::wstring m_lastGoal;
};

} // namespace Vel3D
