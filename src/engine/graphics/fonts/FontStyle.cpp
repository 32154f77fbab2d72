/*
 * Reads text styles from their elements, copies and blends them, and turns their float values into
 * the packed colours and whole pixel offsets that drawing needs. Colours are split into floats on
 * reading and packed again by fontColor, so blending can work on fractions in between.
 */
#include "engine/graphics/fonts/FontStyle.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vel3D {
namespace {

constexpr float kMaxGlowCount = 1024.0f;

void readColor(const XMLNode &node, const wchar_t *key, float out[4])
{
    std::uint32_t argb = 0;
    if (!readHex(node, key, argb))
        return;
    // The file's order is alpha first, the array's is alpha last: 80FF0000 becomes 1, 0, 0, 0.502.
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

std::uint32_t colorByte(float c)
{
    if (c >= 1.0f)
        return 255;
    if (c <= 0.0f)
        return 0;
    // Adding a half rounds to the nearest byte: 0.5 gives 128, where plain truncation would give
    // 127.
    return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

} // namespace

FontStyle::FontStyle() = default;

FontStyle::FontStyle(const XMLNode &node) : NamedObject(node)
{
    checkNames(node, {L"NAME", L"COLOR_VG", L"COLOR_HG", L"DRAW_HG", L"RADIUS", L"RINGS", L"SAMPLES", L"SHADOW"},
               {L"SHADOW"});
    readColor(node, L"COLOR_VG", textColor);
    readColor(node, L"COLOR_HG", backgroundColor);
    readBool(node, L"DRAW_HG", drawBackground);
    readFloat(node, L"RADIUS", radius);
    readFloat(node, L"RINGS", rings);
    readFloat(node, L"SAMPLES", samples);
    for (float *count : {&rings, &samples})
        if (*count < 0.0f || *count > kMaxGlowCount) {
            warnAt(node, L"RINGS and SAMPLES are held to 0 to 1024");
            *count = std::clamp(*count, 0.0f, kMaxGlowCount);
        }
    std::vector<float> shadow;
    if (readFloats(node, L"SHADOW", shadow) && !shadow.empty()) {
        // A single number serves both axes: "2" gives 2 and 2, "2 3" gives 2 and 3.
        shadowX = shadowY = shadow[0];
        if (shadow.size() > 1)
            shadowY = shadow[1];
    }
    // Read after the attribute, so X and Y of the child replace its values.
    if (const XMLNode *child = node.getChild(L"SHADOW")) {
        checkNames(*child, {L"X", L"Y"}, {});
        readFloat(*child, L"X", shadowX);
        readFloat(*child, L"Y", shadowY);
    }
}

FontStyle::FontStyle(const FontStyle &other) : NamedObject(other)
{
    *this = other;
}

FontStyle &FontStyle::operator=(const FontStyle &other)
{
    if (this == &other)
        return *this;
    NamedObject::operator=(other);
    for (int i = 0; i < 4; ++i) {
        textColor[i] = other.textColor[i];
        backgroundColor[i] = other.backgroundColor[i];
    }
    drawBackground = other.drawBackground;
    radius = other.radius;
    samples = other.samples;
    rings = other.rings;
    shadowX = other.shadowX;
    shadowY = other.shadowY;
    return *this;
}

void blendFontStyles(FontStyle &result, const FontStyle &a, const FontStyle &b, float factor)
{
    // Result may be a itself, as each field is read before it is written, but not b, which this
    // assignment would overwrite.
    result = a;
    // The factor is not clamped: 0 gives a, 1 gives b, and 0.25 between 2 and 6 gives 3.
    const auto mix = [factor](float x, float y) { return x + (y - x) * factor; };
    for (int i = 0; i < 4; ++i) {
        result.textColor[i] = mix(a.textColor[i], b.textColor[i]);
        result.backgroundColor[i] = mix(a.backgroundColor[i], b.backgroundColor[i]);
    }
    result.shadowX = mix(a.shadowX, b.shadowX);
    result.shadowY = mix(a.shadowY, b.shadowY);
    result.radius = mix(a.radius, b.radius);
    result.samples = mix(a.samples, b.samples);
    result.rings = mix(a.rings, b.rings);
    result.drawBackground = a.drawBackground || b.drawBackground;
}

int truncPixels(float value)
{
    // Tested before the clamp, which lets not-a-number through to a cast that is undefined for it.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1.0e6f, 1.0e6f));
}

std::uint32_t fontColor(const float rgba[4])
{
    // Opaque 1, 0.5, 0 packs to FFFF8000.
    return (colorByte(rgba[3]) << 24) | (colorByte(rgba[0]) << 16) | (colorByte(rgba[1]) << 8) | colorByte(rgba[2]);
}

} // namespace Vel3D
