// A named target state of a window (an ANIMATION_GOAL node, or the
// WINDOW_PARAMS node itself for the default goal): its own rectangle, draw
// options and options, and how a blend towards it mixes them.
//
// A value record without virtual operations; it is the value type of the
// window's goal chain (MultiInterpolationUser), which copies and assigns it
// and leaves the mixing to blend(). Copying copies the three records by
// their own rules (textures shared, animations copied, layout manager
// re-created).
#pragma once

#include "engine/gui/core/GUIDrawOptions.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/core/GUIOptions.h"
#include "engine/gui/core/GUIRect.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class XMLNode;

// INTERPOLATE_GUIRECT_MODE bits.
inline constexpr std::int32_t GUI_GOAL_RECT_POS = 1;
inline constexpr std::int32_t GUI_GOAL_RECT_SIZE = 2;
inline constexpr std::int32_t GUI_GOAL_RECT_PARAM = 4;

// INTERPOLATE_TEXTURES modes: which pictures a blend shows.
enum GUITextureBlendMode : std::int32_t {
    GUI_TEXBLEND_STATIC = 0,       // the state's own
    GUI_TEXBLEND_START_GOAL = 1,   // the start's up to half-way, then the goal's
    GUI_TEXBLEND_STATIC_GOAL = 2,  // the state's up to half-way, then the goal's
    GUI_TEXBLEND_START_STATIC = 3, // the start's up to half-way, then the state's
};

// What a window shows right now: its live records.
struct GUIWindowState {
    const GUIRect &rect;
    const GUIOptions &options;
    const GUIDrawOptions &drawOptions;
};

struct GUIAnimationsGoal {
    GUIRect rect;
    GUIDrawOptions drawOptions;
    GUIOptions options;
    // Factor on the rate a caller asks a blend for.
    double SPEED = 1.0;
    // The rectangle is blended (off: it changes at once).
    bool INTERPOLATE_GUIRECTS = true;
    // GUI_GOAL_RECT_* bits of the coordinates that are blended.
    std::int32_t INTERPOLATE_GUIRECT_MODE = -1;
    bool INTERPOLATE_DRAWOPTIONS = true;
    bool INTERPOLATE_OPTIONS = true;
    // GUITextureBlendMode of the state pictures and of background and
    // foreground.
    std::int32_t INTERPOLATE_TEXTURES[2] = {GUI_TEXBLEND_STATIC, GUI_TEXBLEND_STATIC};
    // How far (percent of the way) and how long a blend runs past the goal
    // before it comes back.
    float UEBERSCHWING_PERC = 0.0f;
    float UEBERSCHWING_TIME = 0.0f;
    std::wstring NAME;

    GUIAnimationsGoal() = default;
    // The defaults, or copies of the given records, then the node's NAME,
    // switches and words and its GUIRECT, OPTIONS and DRAWOPTIONS children
    // read on top of them.
    explicit GUIAnimationsGoal(const XMLNode &node, const GUIRect *rect = nullptr,
                               const GUIDrawOptions *drawOptions = nullptr, const GUIOptions *options = nullptr);
    GUIAnimationsGoal(const GUIAnimationsGoal &) = default;
    GUIAnimationsGoal(GUIAnimationsGoal &&) noexcept = default;
    GUIAnimationsGoal &operator=(const GUIAnimationsGoal &) = default;
    GUIAnimationsGoal &operator=(GUIAnimationsGoal &&) noexcept = default;
    ~GUIAnimationsGoal() = default;

    // The keys of a goal node, in reading order.
    static const GUIKeys<GUIAnimationsGoal> &keys();

    const std::wstring &getName() const { return NAME; }
    GUIRect &getRect() { return rect; }
    GUIDrawOptions &getDrawOptions() { return drawOptions; }
    GUIOptions &getOptions() { return options; }

    // The state between goal a (t = 0) and goal b (t = 1), with c the
    // window's state goal and d its live records (see GUIGoalBlend.cpp).
    // Pictures of the result are shared with the goals they come from.
    static GUIAnimationsGoal blend(const GUIAnimationsGoal &a, const GUIAnimationsGoal &b,
                                   const GUIAnimationsGoal &c, const GUIWindowState &d, float t);

    // A copy of `goal` whose rectangle runs past it: both keep-aspect
    // switches off, anchor POS_TL, all 0 but the relative and pixel terms of
    // position and size, each s + R (g - s) with s from `start`, g from
    // `goal` and R = percent / 100 + 1.
    static GUIAnimationsGoal makeOvershoot(const GUIAnimationsGoal &start, const GUIAnimationsGoal &goal,
                                           float percent);
};

} // namespace Vel3D
