// A named text style: text colour, background colour and the drop shadow or
// glow drawn in the background colour behind the text.
//
// Read from a FONTSTYLE element: COLOR_VG and COLOR_HG (hexadecimal
// AARRGGBB), DRAW_HG, RADIUS, SAMPLES, RINGS, SHADOW ("x" or "x y") and a
// SHADOW child with X and Y. A style without colours has opaque white text
// on an opaque black background. Shadow and glow are drawn only with
// DRAW_HG: SAMPLES below 1 gives a drop shadow at the shadow offset, above
// 0 a glow of SAMPLES directions with RINGS offsets each, out to RADIUS.
// SAMPLES and RINGS are held to 0 to 1024 on reading (a damaged file must
// not make drawing endless).
#pragma once

#include "engine/core/object/NamedObject.h"
#include "platform/base/WinTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vel3D {

class XMLNode;

class FontStyle : public NamedObject {
public:
    FontStyle();
    explicit FontStyle(const XMLNode &node);
    FontStyle(const FontStyle &other);
    FontStyle &operator=(const FontStyle &other);

    // Red, green, blue, alpha, each 0 to 1.
    float textColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool drawBackground = false;
    float radius = 0.0f;
    float samples = 0.0f;
    float rings = 0.0f;
    float shadowX = 0.0f;
    float shadowY = 0.0f;
};

// result = a with every colour component, the shadow offsets, the radius,
// the samples and the rings moved towards b by the factor; the background
// is drawn when a or b draws it.
void blendFontStyles(FontStyle &result, const FontStyle &a, const FontStyle &b, float factor);

// A pixel offset truncated toward zero; not-a-number gives 0 and the value
// is held within a million pixels either way.
int truncPixels(float value);

// The glow's offsets in drawing order: for each of the SAMPLES directions
// (angle i / SAMPLES x 360 degrees) the RINGS rings out to RADIUS, plus the
// shadow offset, truncated; draw(dx, dy) is called for each. SAMPLES and
// RINGS below 1 count as 1 in the division.
template <class Draw>
void forEachGlowOffset(const FontStyle &style, Draw draw)
{
    if (!(style.samples > 0.0f))
        return;
    const float directions = std::max(std::trunc(style.samples), 1.0f);
    const float rings = std::max(std::trunc(style.rings), 1.0f);
    for (float i = 0.0f; i < style.samples; i += 1.0f) {
        const float angle = i / directions * 360.0f * 0.0174532924f;
        for (float t = 1.0f; t - 1.0f < style.rings; t += 1.0f)
            draw(truncPixels(t * std::cos(angle) / rings * style.radius + style.shadowX),
                 truncPixels(t * std::sin(angle) / rings * style.radius + style.shadowY));
    }
}

// A8R8G8B8 of four 0-to-1 components (clamped; rounded to the nearest byte).
std::uint32_t fontColor(const float rgba[4]);

} // namespace Vel3D
