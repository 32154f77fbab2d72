// Where a shown tutorial page sends its window: to the first placement
// goal whose screen cells the arrows' goal points leave free, optionally
// with a goal resized to fit the page's text inside a target goal.
#include "engine/gui/tutorial/TutorialPage.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIAnimationsGoal.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/tutorial/TutPoint.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

namespace {

FRect placeScreenRect()
{
    return FRect(D3DInterface::getInstance().getScreenRect());
}

// Gives the third of one axis that the value falls in. A value equal to either limit counts as the
// middle third, and one beyond the screen edge lands in the nearest outer third.
int cellIndex(float value, float first, float second)
{
    if (value < first)
        return 0;
    if (value > second)
        return 2;
    return 1;
}

} // namespace

// Only ever clears visible, so the caller must pass it in as true. A point tied to a window
// follows that window's present screen rectangle, and becomes invisible when no window of that
// name is found.
FRect TutorialPage::getPointRect(const TutPoint &point, bool &visible) const
{
    if (point.hasWindow) {
        const GUIWindow *window = GUISystem::getInstance().findWindow(point.windowName);
        if (!window) {
            visible = false;
            return FRect();
        }
        const FRect r = window->getScreenRect();
        // The size factor scales about the window's centre: a window from 100 to 200 with factor
        // 1.5 has centre 150 and half width 75, which gives 75 to 225.
        const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
        const float halfW = point.sizeFactor.x * (r.right - r.left) / 2.0f;
        const float halfH = point.sizeFactor.y * (r.bottom - r.top) / 2.0f;
        return FRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
    }
    return FRect(point.offset, point.size);
}

// One mask that shares no bit with the occupied cells is enough. A goal without masks never
// matches.
bool TutorialPage::matchesFreeCells(const TutorialPlacementGoal &goal, std::int32_t occupied)
{
    for (const std::int32_t mask : goal.cellMasks)
        if ((mask & occupied) == 0)
            return true;
    return false;
}

// Sets bit column + 3 * row for each corner of each visible point. On a 1200 by 900 screen the
// limits are 400, 800 and 300, 600, so a point from (350, 100) to (450, 200) touches columns 0 and
// 1 of row 0 and yields 1 | 2 = 3.
std::int32_t TutorialPage::occupiedCells() const
{
    const FRect screen = placeScreenRect();
    const float width = screen.right - screen.left, height = screen.bottom - screen.top;
    const float x1 = width / 3.0f, x2 = 2.0f * width / 3.0f;
    const float y1 = height / 3.0f, y2 = 2.0f * height / 3.0f;
    std::int32_t occupied = 0;
    for (const auto &pair : m_points) {
        bool visible = true;
        const FRect r = getPointRect(*pair.second, visible);
        if (!visible)
            continue;
        const float xs[] = {r.left, r.right, r.left, r.right};
        const float ys[] = {r.top, r.top, r.bottom, r.bottom};
        for (int corner = 0; corner < 4; ++corner)
            occupied |= 1 << (cellIndex(xs[corner], x1, x2) + 3 * cellIndex(ys[corner], y1, y2));
    }
    return occupied;
}

void TutorialPage::placeWindow(GUIWindow &window, bool force)
{
    const TutorialPageSettings &s = m_settings;
    // Stays the choice when no goals are listed or none has its cells free.
    std::wstring goal = L"AN";
    bool changed = false;
    if (s.placementMode == 0) {
        if (!s.placementGoals.empty())
            goal = s.placementGoals.front().goalName;
    } else {
        const std::int32_t occupied = occupiedCells();
        // List order is priority: the first goal that fits wins.
        for (const TutorialPlacementGoal &candidate : s.placementGoals) {
            if (matchesFreeCells(candidate, occupied)) {
                goal = candidate.goalName;
                break;
            }
        }
        if (s.placementMode == 2) {
            const FRect screen = placeScreenRect();
            const float screenW = screen.right - screen.left, screenH = screen.bottom - screen.top;
            GUIAnimationsGoal &target = window.getAnimationGoal(goal);
            // For a window under way, the rectangle it is heading for replaces its present one, so
            // the comparison below is between two resting places.
            FRect before = window.getScreenRect();
            if (window.isAnimating()) {
                GUIAnimationsGoal heading;
                window.getCurrentGoal(heading).rect.calcRect(before, screen);
            }
            FRect r;
            target.rect.calcRect(r, screen);
            // From here the chosen goal only supplies the area to fit into; the window itself is
            // sent to goalToChange.
            goal = s.goalToChange;
            GUIAnimationsGoal &fitted = window.getAnimationGoal(goal);
            const float rw = r.right - r.left, rh = r.bottom - r.top;
            const float area = (m_textRect.right - m_textRect.left) * (m_textRect.bottom - m_textRect.top);
            // A target or a text without extent leaves the goal as it is.
            if (rw > 0.0f && rh > 0.0f && area > 0.0f) {
                const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
                const float aspect = rw / rh;
                // Keeps the text's area but takes the target's aspect. A 400 by 200 target and a
                // 200 by 100 text give h0 = sqrt(20000 / 2) = 100 and w0 = 200.
                float h0 = std::sqrt(area / aspect);
                const float w0 = h0 * aspect;
                if (w0 > rw)
                    h0 = area / rw;
                const float newH = std::min(rh, h0) + s.extraSizePixels.y + screenH * s.extraSizeShare.y;
                const float newW = (rh < h0 ? area / rh : (w0 <= rw ? w0 : rw)) + s.extraSizePixels.x +
                                   screenW * s.extraSizeShare.x;
                // The extras may not push the window past the target, so both sides are capped
                // last.
                const float w = std::min(newW, rw), h = std::min(newH, rh);
                GUIRect &rect = fitted.rect;
                rect.size.X_REL = rect.size.Y_REL = 0.0f;
                rect.size.X_OFF = w;
                rect.size.Y_OFF = h;
                rect.pos.X_REL = rect.pos.Y_REL = 0.0f;
                rect.pos.X_OFF = cx - w / 2.0f;
                rect.pos.Y_OFF = cy - h / 2.0f;
                rect.setAnchor(GUI_ANCHOR_VCENTER | GUI_ANCHOR_HCENTER);
                FRect after;
                rect.calcRect(after, screen);
                // The goal's name can stay the same while its rectangle moves, which the name test
                // below would miss.
                changed = !(after == before);
            }
        }
    }
    if (goal != m_lastGoal || changed || force) {
        window.setAnimationGoal(goal, s.blendSpeed, true);
        m_lastGoal = goal;
    }
}

} // namespace Vel3D
