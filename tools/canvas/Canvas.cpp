/*
 * Draws into a row-by-row array of pixels with alpha in the top byte, then red, green and blue.
 * Whole pixels are overwritten by set and the rectangle fill. Smooth shapes take another path:
 * circle, roundedRect and polygon return point tests, unite and subtract combine them, and the Box
 * fill samples the test and passes the share of hits to blend. Pixels outside the canvas are
 * skipped, so shapes may overlap its edge.
 */
#include "Canvas.h"

#include "platform/base/Image.h"

#include <algorithm>
#include <cmath>

namespace toolcanvas {

// Bits above the lowest 24 are ignored; opacity comes only from alpha.
Colour rgb(unsigned hex, double alpha)
{
    return Colour{((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}

// The cast comes before the product, so the size is not computed in int, where it could overflow.
Canvas::Canvas(int width, int height, Pixel ground)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height, ground)
{
}

void Canvas::set(int x, int y, Pixel argb)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[static_cast<std::size_t>(y) * m_width + x] = argb;
}

// right and bottom are exclusive: 2 to 62 covers 60 pixels, and an empty or reversed range draws
// nothing.
void Canvas::fill(int left, int top, int right, int bottom, Pixel argb)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            set(x, y, argb);
}

// For grounds that are already opaque: the old alpha is not read, and the result's is always 255.
void Canvas::blendOpaque(int x, int y, Pixel argb, float coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0)
        return;
    Pixel &dst = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    const float a = std::min(1.0f, coverage) * static_cast<float>(argb >> 24) / 255.0f;
    auto mix = [a](Pixel d, Pixel s, int shift) {
        const float dv = static_cast<float>((d >> shift) & 0xFF), sv = static_cast<float>((s >> shift) & 0xFF);
        // The cast truncates, so 0.5 is added to round: 0 towards 255 at a = 0.5 gives 127.5 + 0.5
        // = 128.
        return static_cast<Pixel>(dv + (sv - dv) * a + 0.5f) << shift;
    };
    dst = 0xFF000000u | mix(dst, argb, 16) | mix(dst, argb, 8) | mix(dst, argb, 0);
}

bool Canvas::writePng(const std::filesystem::path &file, bool dropOpaqueAlpha) const
{
    platform::Image image;
    image.width = m_width;
    image.height = m_height;
    image.pixels = m_pixels;
    return platform::writePngFile(image, file, dropOpaqueAlpha ? platform::PngAlpha::DropWhenOpaque
                                                               : platform::PngAlpha::Keep);
}

void Canvas::blend(int x, int y, const Colour &colour, double coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0)
        return;
    Pixel &p = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    const double da = ((p >> 24) & 0xFF) / 255.0;
    const double dr = ((p >> 16) & 0xFF) / 255.0, dg = ((p >> 8) & 0xFF) / 255.0, db = (p & 0xFF) / 255.0;
    const double sa = std::clamp(colour.a * coverage, 0.0, 1.0);
    const double oa = sa + da * (1.0 - sa);
    // Happens only when source and ground are both fully transparent; mix would then divide by
    // zero.
    if (oa <= 0.0) {
        p = 0;
        return;
    }
    // Colours are stored without alpha multiplied in, hence the division. Half-covering white over
    // opaque black gives oa = 1 and 0.5 per channel, stored as 128; over a transparent ground it
    // stays pure white with alpha 128.
    const auto mix = [&](double s, double d) { return (s * sa + d * da * (1.0 - sa)) / oa; };
    const auto byte = [](double v) { return static_cast<Pixel>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    p = (byte(oa) << 24) | (byte(mix(colour.r, dr)) << 16) | (byte(mix(colour.g, dg)) << 8) | byte(mix(colour.b, db));
}

// box must enclose the shape, since nothing outside it is sampled.
void Canvas::fill(const Box &box, const Inside &inside, const Colour &colour)
{
    // Sixteen points per pixel, at offsets 0.125, 0.375, 0.625 and 0.875 each way; 8 hits give a
    // coverage of 0.5.
    constexpr int kSamples = 4;
    const int x0 = std::max(0, static_cast<int>(std::floor(box.left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.top)));
    const int x1 = std::min(m_width, static_cast<int>(std::ceil(box.right)));
    const int y1 = std::min(m_height, static_cast<int>(std::ceil(box.bottom)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples))
                        ++hits;
            blend(x, y, colour, hits / double(kSamples * kSamples));
        }
    }
}

void Canvas::draw(const Canvas &other, int x, int y, bool turned)
{
    for (int oy = 0; oy < other.height(); ++oy) {
        for (int ox = 0; ox < other.width(); ++ox) {
            // turned reads from the opposite corner, a half turn: the first pixel drawn is the
            // other canvas's last.
            const Pixel p = turned ? other.at(other.width() - 1 - ox, other.height() - 1 - oy) : other.at(ox, oy);
            const Colour c = rgb(p & 0xFFFFFF, ((p >> 24) & 0xFF) / 255.0);
            blend(x + ox, y + oy, c, 1.0);
        }
    }
}

Inside circle(double cx, double cy, double radius)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Inside roundedRect(double left, double top, double right, double bottom, double radius)
{
    return [=](double x, double y) {
        if (x < left || x > right || y < top || y > bottom)
            return false;
        // The nearest point of the rectangle inset by radius. With sides 0 to 10 and radius 3, (1,
        // 1) is measured from (3, 3): 8 <= 9, inside; (0.5, 0.5) gives 12.5, outside. The radius
        // must not exceed half of either side, or clamp's bounds cross.
        const double cx = std::clamp(x, left + radius, right - radius);
        const double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

// points holds x and y in turn; the last corner joins the first. Each edge crossed to the right of
// the point flips the answer, so doubly enclosed areas can count as outside.
Inside polygon(std::vector<double> points)
{
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        const std::size_t n = points.size() / 2;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = points[2 * i], yi = points[2 * i + 1];
            const double xj = points[2 * j], yj = points[2 * j + 1];
            // The first comparison rejects horizontal edges, so the division never meets a zero
            // height, and it counts a corner shared by two edges consistently.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    };
}

// An empty list contains no point.
Inside unite(std::vector<Inside> parts)
{
    return [parts = std::move(parts)](double x, double y) {
        return std::any_of(parts.begin(), parts.end(), [&](const Inside &part) { return part(x, y); });
    };
}

// Points on the hole's rim are removed too, as circle counts its rim as inside.
Inside subtract(Inside shape, Inside hole)
{
    return [shape = std::move(shape), hole = std::move(hole)](double x, double y) {
        return shape(x, y) && !hole(x, y);
    };
}

} // namespace toolcanvas
