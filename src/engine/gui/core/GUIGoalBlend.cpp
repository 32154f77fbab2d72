// Mixing two goals: one step of a window's blend.
//
// a is where the segment starts (t = 0), b where it ends (t = 1), c the
// window's state goal (the result of the previous step) and d the live
// records. Each of the three records is blended only when both goals ask
// for it; when only one does, that goal's record is taken whole; when
// neither does, the live one stays.
#include "engine/gui/core/GUIAnimationsGoal.h"

#include <cmath>
#include <cstdint>

namespace Vel3D {

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }
double lerp(double a, double b, float t) { return a + (b - a) * static_cast<double>(t); }

GUICoord lerp(const GUICoord &a, const GUICoord &b, float t)
{
    GUICoord c;
    c.X_REL = lerp(a.X_REL, b.X_REL, t);
    c.Y_REL = lerp(a.Y_REL, b.Y_REL, t);
    c.X_OFF = lerp(a.X_OFF, b.X_OFF, t);
    c.Y_OFF = lerp(a.Y_OFF, b.Y_OFF, t);
    c.X_REL_SCREEN = lerp(a.X_REL_SCREEN, b.X_REL_SCREEN, t);
    c.Y_REL_SCREEN = lerp(a.Y_REL_SCREEN, b.Y_REL_SCREEN, t);
    return c;
}

// A switch of the result: B's at t = 0, A's at t = 1.
bool mixSwitch(bool a, bool b, float t)
{
    const float av = a ? 1.0f : 0.0f;
    const float bv = b ? 1.0f : 0.0f;
    return (av - bv) * t + bv > 0.5f;
}

// The live rectangle with the parts of `mask` taken from `from`.
void takeParts(GUIRect &out, const GUIRect &from, std::int32_t mask)
{
    if (mask & GUI_GOAL_RECT_POS)
        out.pos = from.pos;
    if (mask & GUI_GOAL_RECT_SIZE)
        out.size = from.size;
    if (mask & GUI_GOAL_RECT_PARAM)
        out.params = from.params;
    out.keepAspectX = from.keepAspectX;
    out.keepAspectY = from.keepAspectY;
    out.anchor = from.anchor;
}

// The parts of a rectangle a goal asks to blend come from the goal whose
// record is taken, and when both blend from the goal the segment heads
// for: a goal that glides only its position keeps the live size all the
// way.
GUIRect blendRect(const GUIAnimationsGoal &a, const GUIAnimationsGoal &b, const GUIRect &live, float t)
{
    GUIRect out = live;
    const bool aOn = a.INTERPOLATE_GUIRECTS;
    const bool bOn = b.INTERPOLATE_GUIRECTS;
    if (!aOn && !bOn)
        return out;
    if (!aOn) {
        takeParts(out, b.rect, b.INTERPOLATE_GUIRECT_MODE);
        return out;
    }
    if (!bOn) {
        takeParts(out, a.rect, a.INTERPOLATE_GUIRECT_MODE);
        return out;
    }
    const std::int32_t mask = b.INTERPOLATE_GUIRECT_MODE;
    if (mask & GUI_GOAL_RECT_POS)
        out.pos = lerp(a.rect.pos, b.rect.pos, t);
    if (mask & GUI_GOAL_RECT_SIZE)
        out.size = lerp(a.rect.size, b.rect.size, t);
    if (mask & GUI_GOAL_RECT_PARAM)
        out.params = lerp(a.rect.params, b.rect.params, t);
    const GUIRect &shape = t < 0.5f ? a.rect : b.rect;
    out.keepAspectX = shape.keepAspectX;
    out.keepAspectY = shape.keepAspectY;
    out.anchor = shape.anchor;
    return out;
}

// Whose pictures a texture blend mode shows at t.
const GUIDrawOptions &pictureSource(std::int32_t mode, const GUIDrawOptions &a, const GUIDrawOptions &b,
                                    const GUIDrawOptions &c, float t)
{
    const bool firstHalf = t <= 0.5f;
    switch (mode) {
    case GUI_TEXBLEND_START_GOAL:
        return firstHalf ? a : b;
    case GUI_TEXBLEND_STATIC_GOAL:
        return firstHalf ? c : b;
    case GUI_TEXBLEND_START_STATIC:
        return firstHalf ? a : c;
    default:
        return c;
    }
}

// The state pictures with their parts and draw settings.
void takeStatePictures(GUIDrawOptions &out, const GUIDrawOptions &from)
{
    for (GUITextureSlot slot :
         {GUI_TEX_NORMAL, GUI_TEX_PRESS, GUI_TEX_MARK, GUI_TEX_PRESS_MARK, GUI_TEX_DISABLE, GUI_TEX_SHAPE})
        out.setTexture(slot, from.getTexture(slot));
    for (GUIAnimationSlot slot : {GUI_ANI_NORMAL, GUI_ANI_MARK})
        out.setAnimation(slot, from.getAnimation(slot));
    out.normalPart = from.normalPart;
    out.useNormalPart = from.useNormalPart;
    out.CROSSBLEND = from.CROSSBLEND;
    out.PLAY_ANI_ON_FOCUS = from.PLAY_ANI_ON_FOCUS;
    out.DRAW_USE_FRECT = from.DRAW_USE_FRECT;
    out.drawTypeX = from.drawTypeX;
    out.drawTypeY = from.drawTypeY;
    out.shapeDrawTypeX = from.shapeDrawTypeX;
    out.shapeDrawTypeY = from.shapeDrawTypeY;
}

// Background and foreground pictures with their draw types (their parts
// stay).
void takeLayerPictures(GUIDrawOptions &out, const GUIDrawOptions &from)
{
    for (GUITextureSlot slot : {GUI_TEX_BACKGROUND, GUI_TEX_FOREGROUND})
        out.setTexture(slot, from.getTexture(slot));
    for (GUIAnimationSlot slot : {GUI_ANI_BACKGROUND, GUI_ANI_FOREGROUND})
        out.setAnimation(slot, from.getAnimation(slot));
    out.backDrawTypeX = from.backDrawTypeX;
    out.backDrawTypeY = from.backDrawTypeY;
    out.foreDrawTypeX = from.foreDrawTypeX;
    out.foreDrawTypeY = from.foreDrawTypeY;
}

// A layer between two unsigned layers, cut toward zero.
std::int32_t blendLayer(std::int32_t a, std::int32_t b, std::int32_t fallback, float t)
{
    const auto ua = static_cast<std::int64_t>(static_cast<std::uint32_t>(a));
    const auto ub = static_cast<std::int64_t>(static_cast<std::uint32_t>(b));
    const double value = static_cast<double>(ua) + static_cast<double>(ub - ua) * static_cast<double>(t);
    if (!(std::fabs(value) < 9.0e18))
        return fallback;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(value)));
}

void blendDrawOptions(GUIDrawOptions &out, const GUIAnimationsGoal &a, const GUIAnimationsGoal &b,
                      const GUIAnimationsGoal &c, const GUIDrawOptions &live, float t)
{
    const bool aOn = a.INTERPOLATE_DRAWOPTIONS;
    const bool bOn = b.INTERPOLATE_DRAWOPTIONS;
    if (!aOn || !bOn) {
        out.assignShared(aOn ? a.drawOptions : bOn ? b.drawOptions : live);
        return;
    }
    const GUIDrawOptions &da = a.drawOptions;
    const GUIDrawOptions &db = b.drawOptions;
    out.assignShared(c.drawOptions);
    out.ALPHA = lerp(da.ALPHA, db.ALPHA, t);
    out.ACTIVE_BLEND = lerp(da.ACTIVE_BLEND, db.ACTIVE_BLEND, t);
    out.INACTIVE_BLEND = lerp(da.INACTIVE_BLEND, db.INACTIVE_BLEND, t);
    out.MODULATE_COLOR.r = lerp(da.MODULATE_COLOR.r, db.MODULATE_COLOR.r, t);
    out.MODULATE_COLOR.g = lerp(da.MODULATE_COLOR.g, db.MODULATE_COLOR.g, t);
    out.MODULATE_COLOR.b = lerp(da.MODULATE_COLOR.b, db.MODULATE_COLOR.b, t);
    out.MODULATE_COLOR.a = lerp(da.MODULATE_COLOR.a, db.MODULATE_COLOR.a, t);
    out.EBENE = blendLayer(da.EBENE, db.EBENE, out.EBENE, t);
    const GUIDrawOptions &states = pictureSource(a.INTERPOLATE_TEXTURES[0], da, db, c.drawOptions, t);
    if (&states != &c.drawOptions)
        takeStatePictures(out, states);
    const GUIDrawOptions &layers = pictureSource(a.INTERPOLATE_TEXTURES[1], da, db, c.drawOptions, t);
    if (&layers != &c.drawOptions)
        takeLayerPictures(out, layers);
}

void blendOptions(GUIOptions &out, const GUIAnimationsGoal &a, const GUIAnimationsGoal &b,
                  const GUIAnimationsGoal &c, const GUIOptions &live, float t)
{
    const bool aOn = a.INTERPOLATE_OPTIONS;
    const bool bOn = b.INTERPOLATE_OPTIONS;
    if (!aOn || !bOn) {
        out = aOn ? a.options : bOn ? b.options : live;
        return;
    }
    const GUIOptions &oa = a.options;
    const GUIOptions &ob = b.options;
    out = c.options;
    if (!(t > 0.0f && t < 1.0f)) {
        // At the ends every switch is one goal's.
        const GUIOptions &end = t == 0.0f ? oa : ob;
        for (std::size_t i = 0; i < kGUIOptionSwitchCount; ++i)
            out.*kGUIOptionSwitches[i].field = end.*kGUIOptionSwitches[i].field;
        out.INPUT_IGNORE = end.INPUT_IGNORE;
        out.TEXTURE_CHECK_VALUE = end.TEXTURE_CHECK_VALUE;
        return;
    }
    for (std::size_t i = 0; i < kGUIOptionSwitchCount; ++i) {
        const GUIOptionSwitch &option = kGUIOptionSwitches[i];
        const bool av = oa.*option.field;
        const bool bv = ob.*option.field;
        switch (option.blend) {
        case GUIOptionBlend::Either:
            out.*option.field = av || bv;
            break;
        case GUIOptionBlend::Both:
            out.*option.field = av && bv;
            break;
        case GUIOptionBlend::Switches:
            out.*option.field = t < 0.5f ? av : bv;
            break;
        }
    }
    out.INPUT_IGNORE = t < 0.5f ? oa.INPUT_IGNORE : ob.INPUT_IGNORE;
    out.TEXTURE_CHECK_VALUE = t < 0.6f ? oa.TEXTURE_CHECK_VALUE : ob.TEXTURE_CHECK_VALUE;
}

} // namespace

GUIAnimationsGoal GUIAnimationsGoal::blend(const GUIAnimationsGoal &a, const GUIAnimationsGoal &b,
                                           const GUIAnimationsGoal &c, const GUIWindowState &d, float t)
{
    GUIAnimationsGoal out;
    const GUIAnimationsGoal &named = t <= 0.5f ? a : b;
    out.NAME = named.NAME;
    out.INTERPOLATE_GUIRECT_MODE = named.INTERPOLATE_GUIRECT_MODE;
    out.INTERPOLATE_TEXTURES[0] = named.INTERPOLATE_TEXTURES[0];
    out.INTERPOLATE_TEXTURES[1] = named.INTERPOLATE_TEXTURES[1];
    out.UEBERSCHWING_PERC = named.UEBERSCHWING_PERC;
    out.UEBERSCHWING_TIME = named.UEBERSCHWING_TIME;
    out.SPEED = b.SPEED + (a.SPEED - b.SPEED) * static_cast<double>(t);
    out.INTERPOLATE_GUIRECTS = mixSwitch(a.INTERPOLATE_GUIRECTS, b.INTERPOLATE_GUIRECTS, t);
    out.INTERPOLATE_DRAWOPTIONS = mixSwitch(a.INTERPOLATE_DRAWOPTIONS, b.INTERPOLATE_DRAWOPTIONS, t);
    out.INTERPOLATE_OPTIONS = mixSwitch(a.INTERPOLATE_OPTIONS, b.INTERPOLATE_OPTIONS, t);
    out.rect = blendRect(a, b, d.rect, t);
    blendDrawOptions(out.drawOptions, a, b, c, d.drawOptions, t);
    blendOptions(out.options, a, b, c, d.options, t);
    return out;
}

} // namespace Vel3D
