/*
 * Reads a window's target state from a node and derives the overshoot state that lies beyond it.
 * The constructor copies the given records first and then applies the key table, whose entries
 * fill plain fields, parse the mode words or load child records. makeOvershoot works on finished
 * goals and changes neither of them.
 */
#include "engine/gui/core/GUIAnimationsGoal.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/gui/core/GUIRead.h"

#include <string_view>
#include <vector>

namespace Vel3D {

namespace {

// INTERPOLATE_GUIRECT_MODE: the mask starts at 0; each word in order sets
// its bits, NONE clears them all.
void readRectMode(const XMLNode &node, std::int32_t &mask)
{
    std::vector<std::wstring> words;
    if (!readWords(node, L"INTERPOLATE_GUIRECT_MODE", words))
        return;
    // Reset only when the key is there; otherwise the default -1, with every bit set, stays. Order
    // matters: "POS NONE SIZE" goes 1, 0, 2 and blends the size alone.
    mask = 0;
    for (const std::wstring &word : words) {
        if (word == L"POS")
            mask |= GUI_GOAL_RECT_POS;
        else if (word == L"SIZE")
            mask |= GUI_GOAL_RECT_SIZE;
        else if (word == L"PARAM")
            mask |= GUI_GOAL_RECT_PARAM;
        else if (word == L"ALL")
            mask |= GUI_GOAL_RECT_POS | GUI_GOAL_RECT_SIZE | GUI_GOAL_RECT_PARAM;
        else if (word == L"NONE")
            mask = 0;
        else
            warnAt(node, L"INTERPOLATE_GUIRECT_MODE: \"" + word + L"\" is not POS, SIZE, PARAM, ALL or NONE; ignored");
    }
}

bool textureModeFromName(std::wstring_view word, std::int32_t &mode)
{
    // The index of a name is the stored mode, so this order must match the values of
    // GUITextureBlendMode.
    static constexpr std::wstring_view kNames[] = {L"STATIC", L"START_GOAL", L"STATIC_GOAL", L"START_STATIC"};
    for (std::int32_t i = 0; i < 4; ++i)
        if (word == kNames[i]) {
            mode = i;
            return true;
        }
    return false;
}

// INTERPOLATE_TEXTURES: the first two words set the two modes.
void readTextureModes(const XMLNode &node, std::int32_t (&modes)[2])
{
    std::vector<std::wstring> words;
    if (!readWords(node, L"INTERPOLATE_TEXTURES", words))
        return;
    // An unknown word leaves its mode unchanged but still uses up its position. "START_GOAL
    // STATIC" stores 1 and 0; words after the second are ignored.
    for (std::size_t k = 0; k < words.size() && k < 2; ++k)
        if (!textureModeFromName(words[k], modes[k]))
            warnAt(node, L"INTERPOLATE_TEXTURES: \"" + words[k] + L"\" is no texture blend mode; mode " +
                                  std::to_wstring(k + 1) + L" stays");
}

} // namespace

// The table is built on the first call and shared by all goals; its entries refer to members, not
// to a particular goal.
const GUIKeys<GUIAnimationsGoal> &GUIAnimationsGoal::keys()
{
    using G = GUIAnimationsGoal;
    static const GUIKeys<G> table = {
        guiField<&G::NAME>(L"NAME"),
        guiField<&G::INTERPOLATE_DRAWOPTIONS>(L"INTERPOLATE_DRAWOPTIONS"),
        guiField<&G::INTERPOLATE_GUIRECTS>(L"INTERPOLATE_GUIRECTS"),
        guiOwn<G>(L"INTERPOLATE_GUIRECT_MODE",
                  [](const XMLNode &node, std::wstring_view, G &goal) {
                      readRectMode(node, goal.INTERPOLATE_GUIRECT_MODE);
                      return true;
                  }),
        guiField<&G::INTERPOLATE_OPTIONS>(L"INTERPOLATE_OPTIONS"),
        guiField<&G::SPEED>(L"SPEED"),
        guiField<&G::UEBERSCHWING_PERC>(L"UEBERSCHWING_PERC"),
        guiField<&G::UEBERSCHWING_TIME>(L"UEBERSCHWING_TIME"),
        guiOwn<G>(L"INTERPOLATE_TEXTURES",
                  [](const XMLNode &node, std::wstring_view, G &goal) {
                      readTextureModes(node, goal.INTERPOLATE_TEXTURES);
                      return true;
                  }),
        guiChild<&G::rect, &GUIRect::load>(L"GUIRECT"),
        guiChild<&G::options, &GUIOptions::load>(L"OPTIONS"),
        guiChild<&G::drawOptions, &GUIDrawOptions::load>(L"DRAWOPTIONS"),
    };
    return table;
}

GUIAnimationsGoal::GUIAnimationsGoal(const XMLNode &node, const GUIRect *rectIn, const GUIDrawOptions *drawOptionsIn,
                                     const GUIOptions *optionsIn)
{
    if (rectIn)
        rect = *rectIn;
    if (drawOptionsIn)
        drawOptions = *drawOptionsIn;
    if (optionsIn)
        options = *optionsIn;
    // Must follow the copies, or they would overwrite the rectangle and options read from the
    // node.
    readGUIKeys(node, keys(), *this);
}

GUIAnimationsGoal GUIAnimationsGoal::makeOvershoot(const GUIAnimationsGoal &start, const GUIAnimationsGoal &goal,
                                                   float percent)
{
    // Everything except the rectangle comes from the goal, including its speed, name and switches.
    GUIAnimationsGoal overshoot(goal);
    // 10 percent gives r = 1.1, so a coordinate going from 0 to 100 ends at 110. The direction is
    // kept: from 50 to 10 with 25 percent gives 50 + 1.25 * -40 = 0.
    const float r = percent / 100.0f + 1.0f;
    const auto past = [r](float s, float g) { return s + r * (g - s); };
    GUIRect fresh;
    // The three arrays run in step, position at index 0 and size at index 1, so each term is
    // extrapolated from its own counterpart.
    const GUICoord *from[2] = {&start.rect.pos, &start.rect.size};
    const GUICoord *to[2] = {&goal.rect.pos, &goal.rect.size};
    GUICoord *out[2] = {&fresh.pos, &fresh.size};
    for (int i = 0; i < 2; ++i) {
        out[i]->X_REL = past(from[i]->X_REL, to[i]->X_REL);
        out[i]->Y_REL = past(from[i]->Y_REL, to[i]->Y_REL);
        out[i]->X_OFF = past(from[i]->X_OFF, to[i]->X_OFF);
        out[i]->Y_OFF = past(from[i]->Y_OFF, to[i]->Y_OFF);
    }
    overshoot.rect = fresh;
    return overshoot;
}

} // namespace Vel3D
