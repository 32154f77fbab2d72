#include "ScreenArt.h"

#include "ArtTools.h"

#include "Pips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace guiart {

Colour mix(const Colour &a, const Colour &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Box whole(const Canvas &c) { return Box{0, 0, static_cast<double>(c.width()), static_cast<double>(c.height())}; }

// Fills the shape with a colour that varies over the picture (4 x 4 samples
// a pixel for the edge; the colour taken at the pixel's centre).
void paint(Canvas &c, const Box &box, const Inside &shape, const std::function<Colour(double, double)> &colour)
{
    constexpr int kSamples = 4;
    const int x0 = std::max(0, static_cast<int>(std::floor(box.left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.top)));
    const int x1 = std::min(c.width(), static_cast<int>(std::ceil(box.right)));
    const int y1 = std::min(c.height(), static_cast<int>(std::ceil(box.bottom)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            if (hits > 0)
                c.blend(x, y, colour(x + 0.5, y + 0.5), hits / double(kSamples * kSamples));
        }
}

// Top to bottom between the rows `from` and `to`.
std::function<Colour(double, double)> vertical(const Colour &top, const Colour &bottom, double from, double to)
{
    return [=](double, double y) { return mix(top, bottom, (y - from) / (to - from)); };
}

// The shape drawn dark around itself: stamped `grow` pixels away in eight
// directions, then the shape itself on top is left to the caller.
void outline(Canvas &c, const Box &box, const std::function<Inside(double, double)> &shifted, double grow,
             const Colour &colour)
{
    std::vector<Inside> stamps;
    for (int i = 0; i < 8; ++i)
        stamps.push_back(shifted(grow * std::cos(i * kPi / 4), grow * std::sin(i * kPi / 4)));
    c.fill(box, unite(std::move(stamps)), colour);
}

Inside star(double cx, double cy, double outer, double inner, double turn)
{
    std::vector<double> points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -kPi / 2 + turn + i * kPi / 5;
        const double r = i % 2 == 0 ? outer : inner;
        points.push_back(cx + r * std::cos(angle));
        points.push_back(cy + r * std::sin(angle));
    }
    return polygon(std::move(points));
}

Canvas resized(const Canvas &c, int width, int height)
{
    Canvas out(width, height);
    const double sx = static_cast<double>(c.width()) / width, sy = static_cast<double>(c.height()) / height;
    // How much of the old pixel i (from `from` to `from + step`) the span covers.
    const auto overlap = [](int i, double from, double step) {
        return std::max(0.0, std::min(i + 1.0, from + step) - std::max(static_cast<double>(i), from));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double x0 = x * sx, y0 = y * sy;
            double a = 0, r = 0, g = 0, b = 0, area = 0;
            for (int v = static_cast<int>(y0); v < std::min(c.height(), static_cast<int>(std::ceil(y0 + sy))); ++v)
                for (int u = static_cast<int>(x0); u < std::min(c.width(), static_cast<int>(std::ceil(x0 + sx)));
                     ++u) {
                    const double w = overlap(u, x0, sx) * overlap(v, y0, sy);
                    const Pixel p = c.at(u, v);
                    const double alpha = (p >> 24) / 255.0 * w;
                    a += alpha;
                    r += ((p >> 16) & 0xFF) * alpha;
                    g += ((p >> 8) & 0xFF) * alpha;
                    b += (p & 0xFF) * alpha;
                    area += w;
                }
            if (a <= 0.0 || area <= 0.0)
                continue;
            const auto byte = [](double v) { return static_cast<Pixel>(std::clamp(std::lround(v), 0L, 255L)); };
            out.set(x, y, byte(a / area * 255.0) << 24 | byte(r / a) << 16 | byte(g / a) << 8 | byte(b / a));
        }
    return out;
}

Inside moved(const std::vector<double> &points, double dx, double dy)
{
    std::vector<double> out = points;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        out[i] += dx;
        out[i + 1] += dy;
    }
    return polygon(std::move(out));
}

namespace {

// A small playing card of the help pages: face up with `pips` suit signs
// (red or black), or its back in the colour.
void miniCard(Canvas &c, double x, double y, int pips, int suit, unsigned back = 0)
{
    const Box box{x - 1, y - 1, x + 31, y + 43};
    c.fill(box, roundedRect(x, y, x + 30, y + 42, 4), rgb(0x6A6A6A));
    if (back) {
        c.fill(box, roundedRect(x + 1, y + 1, x + 29, y + 41, 3), rgb(0xFFFFFF));
        c.fill(box, roundedRect(x + 3, y + 3, x + 27, y + 39, 2), rgb(back));
        return;
    }
    c.fill(box, roundedRect(x + 1, y + 1, x + 29, y + 41, 3), rgb(0xFFFFFF));
    const Colour ink = cardgen::suitColour(suit);
    for (int i = 0; i < pips; ++i)
        cardgen::drawPip(c, suit, x + 15, y + 21 + (i - (pips - 1) / 2.0) * 11, 9, ink);
}

// A thick arrow from (x0, y0) to (x1, y1) in the colour.
void helpArrow(Canvas &c, double x0, double y0, double x1, double y1, unsigned colour)
{
    const double len = std::hypot(x1 - x0, y1 - y0), ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    const double nx = -uy, ny = ux, head = 12.0;
    const double bx = x1 - ux * head, by = y1 - uy * head;
    const Inside shape = unite({polygon({x0 + nx * 2.5, y0 + ny * 2.5, bx + nx * 2.5, by + ny * 2.5, bx - nx * 2.5,
                                         by - ny * 2.5, x0 - nx * 2.5, y0 - ny * 2.5}),
                                polygon({bx + nx * 8, by + ny * 8, x1, y1, bx - nx * 8, by - ny * 8})});
    c.fill(whole(c), shape, rgb(colour));
}

// Click rings about a point.
void clickRings(Canvas &c, double x, double y, unsigned colour)
{
    for (double r : {7.0, 12.0})
        c.fill(Box{x - r - 2, y - r - 2, x + r + 2, y + r + 2}, subtract(circle(x, y, r + 1.2), circle(x, y, r - 1.2)),
               rgb(colour, 0.8));
}

} // namespace

Canvas screenButton(int state, int width, int height)
{
    struct Look {
        unsigned top, bottom, rim;
        double gloss;
    };
    static constexpr Look kLooks[5] = {
        {0x3C8A58, 0x1F4E33, kGoldDark, 0.10},  {0x4FA86D, 0x2A6542, kGold, 0.14},
        {0x17391F, 0x2C6643, kGoldDark, 0.05},  {0x234E33, 0x3C7E53, kGoldLight, 0.08},
        {0x6A706C, 0x474C49, 0x3A3D3B, 0.06},
    };
    const Look &look = kLooks[std::clamp(state, 0, 4)];
    Canvas c(width, height);
    const double w = width, h = height;
    // The corners round by a fifth of the height, at most 8 pixels (as a
    // 40-high button has them); the gloss covers the upper two fifths.
    const double radius = std::min(8.0, h / 5.0);
    c.fill(whole(c), roundedRect(0.5, 0.5, w - 0.5, h - 0.5, radius), rgb(look.rim));
    paint(c, whole(c), roundedRect(2.5, 2.5, w - 2.5, h - 2.5, radius - 2.0), vertical(rgb(look.top), rgb(look.bottom), 2, h - 2));
    c.fill(whole(c), roundedRect(5, 4, w - 5, std::round(h * 0.45), std::min(5.0, h / 8.0)), rgb(0xFFFFFF, look.gloss));
    return c;
}

Canvas buttonSheet(int width, int height)
{
    Canvas sheet(width, 5 * height);
    for (int state = 0; state < 5; ++state) {
        const Canvas button = screenButton(state, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                sheet.set(x, state * height + y, button.at(x, y));
    }
    return sheet;
}

Canvas screenPanel()
{
    Canvas c(96, 96);
    c.fill(whole(c), roundedRect(0, 0, 96, 96, 18), rgb(0x000000, 0.45));
    paint(c, whole(c), roundedRect(1, 1, 95, 95, 17), vertical(rgb(kGoldLight), rgb(kGoldDark), 0, 96));
    c.fill(whole(c), roundedRect(4, 4, 92, 92, 14), rgb(0x3A2A10));
    // The inside darkens along the middle row only, which the panel stretches.
    paint(c, whole(c), roundedRect(5, 5, 91, 91, 13), vertical(rgb(0x18331F), rgb(0x0E1E14), 32, 64));
    return c;
}

Canvas screenBackdrop()
{
    Canvas c(256, 192);
    const Colour light = rgb(0x2A6A45), dark = rgb(kBackdropEdge);
    // The glow's middle a little above the picture's; dark at every edge,
    // so that the ground beside it meets it.
    constexpr double kMiddle = 80;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const double dy = y + 0.5 - kMiddle;
            const double d = std::hypot((x + 0.5 - 128) / 128.0, dy / (dy < 0 ? kMiddle : 192 - kMiddle));
            const double t = std::clamp(d, 0.0, 1.0);
            c.blend(x, y, mix(light, dark, t * t * (3 - 2 * t)), 1.0);
        }
    return c;
}

// One colour, so its size does not show: 4 x 3, a power of two wide but not high like the backdrop and the
// splash, so that a software renderer draws the three with one shader variant (it compiles one per kind of
// texture side).
Canvas backdropEdge() { return Canvas(4, 3, 0xFF000000u | kBackdropEdge); }

Canvas progressGroove(int width, int height)
{
    Canvas c(width, height);
    const double h = height, r = std::min(h / 2, 5.0);
    c.fill(whole(c), roundedRect(0, 0, width, h, r), rgb(0x3C5A46));
    c.fill(whole(c), roundedRect(0, 0, width, h - 1, r), rgb(0x000000));
    paint(c, whole(c), roundedRect(0.5, 1, width - 0.5, h - 1, r - 0.5), vertical(rgb(0x030805), rgb(0x15261B), 0, h));
    return c;
}

Canvas progressGold(int width, int height)
{
    Canvas c(width, height);
    const double h = height, r = std::min(h / 2, 5.0);
    paint(c, whole(c), roundedRect(0.5, 1, width - 0.5, h - 1, r - 0.5), vertical(rgb(0xF2C850), rgb(0xA8761E), 1, h - 1));
    c.fill(whole(c), [h, width](double x, double y) { return y >= 1 + h / 8 && y < 1 + h / 3 && x >= 3 && x < width - 3; },
           rgb(0xFFDD66, 0.5));
    return c;
}

Canvas checkBox(bool ticked, int width, int height)
{
    // The box is as high as the picture less a few pixels and square; what
    // is left at the right stays clear, a gap before the caption.
    Canvas c(width, height);
    const double side = std::min(width, height) * 0.8125, top = (height - side) / 2.0;
    const double k = side / 24.0;
    c.fill(whole(c), roundedRect(0.5, top + 0.5, side - 0.5, top + side - 0.5, 5 * k), rgb(kGold));
    paint(c, whole(c), roundedRect(2.5, top + 2.5, side - 2.5, top + side - 2.5, 3.5 * k),
          vertical(rgb(kGreenDeep), rgb(0x21472F), top + 2, top + side - 2));
    if (ticked) {
        std::vector<double> tick{4.5, 12.0, 7.5, 9.0, 10.0, 12.0, 17.5, 4.0, 20.5, 7.0, 10.0, 18.5};
        for (std::size_t i = 0; i < tick.size(); ++i)
            tick[i] = tick[i] * k + (i % 2 ? top : 0.0);
        c.fill(whole(c), moved(tick, 0.8 * k, 0.8 * k), rgb(0x000000, 0.5));
        c.fill(whole(c), polygon(tick), rgb(kGoldLight));
    }
    return c;
}

Canvas scrollButton(bool up, int width, int height)
{
    Canvas c(width, height);
    const double w = width, h = height, kx = w / 16.0, ky = h / 16.0;
    c.fill(whole(c), roundedRect(0.5, 0.5, w - 0.5, h - 0.5, 3.5), rgb(kGold));
    paint(c, whole(c), roundedRect(1.5, 1.5, w - 1.5, h - 1.5, 2.5), vertical(rgb(0x3C8A58), rgb(0x1F4E33), 1, h - 1));
    const Inside arrowUp = polygon({8 * kx, 4 * ky, 12.5 * kx, 11 * ky, 3.5 * kx, 11 * ky});
    const Inside arrowDown = polygon({8 * kx, 12 * ky, 12.5 * kx, 5 * ky, 3.5 * kx, 5 * ky});
    c.fill(whole(c), up ? arrowUp : arrowDown, rgb(kCream));
    return c;
}

Canvas sliderGroove(int width, int height)
{
    Canvas c(width, height);
    const double w = width, h = height, radius = std::min(h / 2.0, 10.0);
    c.fill(whole(c), roundedRect(0, 0, w, h, radius), rgb(0x040906));
    paint(c, whole(c), roundedRect(1, 1, w - 1, h - 1, radius - 1), vertical(rgb(0x08120C), rgb(0x2A4A36), 1, h - 1));
    return c;
}

Canvas sliderKnob(int width, int height)
{
    Canvas c(width, height);
    const double w = width, h = height;
    c.fill(whole(c), roundedRect(0.5, 0.5, w - 0.5, h - 0.5, 4), rgb(kGoldDark));
    paint(c, whole(c), roundedRect(1.5, 1.5, w - 1.5, h - 1.5, 3), vertical(rgb(kGoldLight), rgb(0xB8862C), 1, h - 1));
    // Three grip lines about the middle.
    for (int y : {height / 2 - 4, height / 2 - 1, height / 2 + 2})
        c.fill(width / 4, y, width - width / 4, y + 1, 0xFF8C6A24u);
    return c;
}

Canvas helpPage(int section, int page)
{
    static constexpr unsigned kAccents[4] = {0x2E6B45, 0x2E4F8A, 0x8A6A2E, 0x7A2E4F};
    const unsigned accent = kAccents[std::clamp(section, 0, 3)];
    Canvas c(256, 192, 0xFF000000u | kCream);
    c.fill(whole(c), subtract(roundedRect(2, 2, 254, 190, 10), roundedRect(5, 5, 251, 187, 8)), rgb(accent));
    constexpr unsigned kBlue = 0x1F4FA0;
    if (section == 0 && page == 0) {
        // Drag: a card leaves the left column for the right one.
        miniCard(c, 40, 40, 0, 0, kBlue);
        miniCard(c, 40, 58, 3, 3);
        miniCard(c, 150, 40, 0, 0, kBlue);
        miniCard(c, 150, 58, 4, 2);
        miniCard(c, 150, 110, 3, 3);
        helpArrow(c, 80, 90, 140, 120, accent);
    } else if (section == 0) {
        // Double click: the card flies to its place above.
        miniCard(c, 60, 120, 1, 3);
        clickRings(c, 75, 141, accent);
        for (int i = 0; i < 4; ++i)
            c.fill(whole(c), subtract(roundedRect(120 + 32 * i, 24, 148 + 32 * i, 64, 4),
                                      roundedRect(122 + 32 * i, 26, 146 + 32 * i, 62, 3)),
                   rgb(accent, 0.7));
        helpArrow(c, 95, 125, 128, 72, accent);
    } else if (section == 1) {
        // Building up: each place above grows from one to three.
        for (int i = 0; i < 4; ++i) {
            const int suit = (i + 3) % 4;
            for (int n = 1; n <= 3 - (i % 2); ++n)
                miniCard(c, 30 + 54 * i, 30 + 12 * n, n, suit);
            helpArrow(c, 45 + 54 * i, 160, 45 + 54 * i, 118, accent);
        }
    } else if (section == 2) {
        // Medals on their steps: bronze, gold, silver.
        constexpr unsigned kSteps[3][2] = {{0xB8733A, 70}, {0xE8C040, 40}, {0xC8CCD0, 55}};
        for (int i = 0; i < 3; ++i) {
            const double x = 48 + 56 * i, top = 60 + kSteps[i][1];
            c.fill(whole(c), roundedRect(x - 6, top + 24, x + 50, 176, 3), rgb(accent, 0.85));
            c.fill(whole(c), circle(x + 22, top, 19), rgb(0x5A4A2A));
            c.fill(whole(c), circle(x + 22, top, 16), rgb(kSteps[i][0]));
            c.fill(whole(c), star(x + 22, top, 10, 4, 0), rgb(0xFFFFFF, 0.55));
        }
    } else {
        // The map: hills, a path of stops and a flag at its end.
        c.fill(whole(c), unite({circle(60, 230, 110), circle(200, 250, 120)}), rgb(0x8FBF7A));
        const double stops[][2] = {{40, 150}, {80, 130}, {120, 140}, {160, 118}, {200, 96}};
        for (const auto &s : stops)
            c.fill(whole(c), circle(s[0], s[1], 6), rgb(accent));
        c.fill(whole(c), polygon({200, 96, 203, 96, 203, 40, 200, 40}), rgb(0x4A3A2A));
        c.fill(whole(c), polygon({203, 40, 232, 50, 203, 60}), rgb(0xC8102E));
    }
    return c;
}

Canvas medalSheet(int size)
{
    Canvas sheet(4 * size, size);
    for (int kind = 0; kind < 4; ++kind)
        sheet.draw(resized(medal(kind), size, size), kind * size, 0);
    return sheet;
}

Canvas medal(int kind)
{
    struct Look {
        unsigned light, dark;
    };
    static constexpr Look kLooks[4] = {{0x9AA09C, 0x4A504C}, {0xE8A878, 0x7A4018}, {0xF6F8FA, 0x7C838C},
                                       {0xFFE8A0, 0xA8761E}};
    const Look &look = kLooks[std::clamp(kind, 0, 3)];
    Canvas c(64, 64);
    if (kind == 0) {
        c.fill(whole(c), subtract(circle(32, 32, 29), circle(32, 32, 24)), rgb(look.light, 0.8));
        c.fill(whole(c), circle(32, 32, 24), rgb(look.dark, 0.35));
        c.fill(whole(c), subtract(star(32, 33, 15, 6.5, 0), star(32, 33, 11, 4.5, 0)), rgb(look.light, 0.7));
        return c;
    }
    c.fill(whole(c), circle(33, 34, 30), rgb(0x000000, 0.35));
    c.fill(whole(c), circle(32, 32, 30), rgb(look.dark));
    paint(c, whole(c), circle(32, 32, 27.5), [&](double x, double y) {
        return mix(rgb(look.light), rgb(look.dark), ((x - 8) + (y - 8)) / 90.0);
    });
    c.fill(whole(c), subtract(circle(32, 32, 23), circle(32, 32, 21.5)), rgb(look.dark, 0.6));
    c.fill(whole(c), star(33, 34, 15, 6.5, 0), rgb(look.dark, 0.8));
    paint(c, whole(c), star(32, 33, 15, 6.5, 0), vertical(rgb(0xFFFFFF, 0.9), rgb(look.light), 18, 48));
    c.fill(whole(c), [](double x, double y) { return std::hypot((x - 22) / 12, (y - 16) / 6) <= 1.0; },
           rgb(0xFFFFFF, 0.35));
    return c;
}

Canvas borderStrip(bool upright)
{
    const int w = upright ? 16 : 64, h = upright ? 64 : 16;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double along = upright ? y : x, across = upright ? x : y;
            // Grain that repeats after 64 pixels along the strip.
            const double grain = std::sin(across * 1.3 + 1.6 * std::sin(along * 2 * kPi / 64 + across * 0.4));
            const double shade = 0.80 + 0.12 * grain + 0.08 * std::sin(along * 6 * kPi / 64);
            c.blend(x, y, mix(rgb(0x000000), rgb(0x6A4424), shade), 1.0);
        }
    // A gold line along both long edges and a dark one outside it.
    const auto edge = [&](int at, Pixel colour) {
        upright ? c.fill(at, 0, at + 1, h, colour) : c.fill(0, at, w, at + 1, colour);
    };
    edge(0, 0xFF1A0E06u);
    edge(1, 0xFF000000u | kGold);
    edge((upright ? w : h) - 2, 0xFF000000u | kGold);
    edge((upright ? w : h) - 1, 0xFF1A0E06u);
    return c;
}

Canvas pointer(Pixel colour)
{
    static const std::vector<double> kArrow{1, 1, 1, 23, 6.5, 18.5, 10.5, 27, 14.5, 25.2, 10.5, 17, 17.5, 17};
    Canvas c(32, 32);
    c.fill(whole(c), moved(kArrow, 2, 2), rgb(0x000000, 0.3));
    outline(c, whole(c), [](double dx, double dy) { return moved(kArrow, dx, dy); }, 1.2, rgb(kInk));
    const Colour body = rgb(colour & 0xFFFFFF);
    paint(c, whole(c), polygon(kArrow), vertical(mix(body, rgb(0xFFFFFF), 0.5), body, 0, 28));
    return c;
}

Canvas edgeArrow(int dx, int dy)
{
    Canvas c(32, 32);
    if (dx == 0 && dy == 0) {
        c.fill(whole(c), subtract(circle(16, 16, 11.5), circle(16, 16, 6.5)), rgb(kInk));
        c.fill(whole(c), subtract(circle(16, 16, 10), circle(16, 16, 8)), rgb(kGold));
        c.fill(whole(c), circle(16, 16, 2.5), rgb(kGoldLight));
        return c;
    }
    const double len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
    const auto shape = [ux, uy](double grow) -> Inside {
        return [ux, uy, grow](double x, double y) {
            const double px = x - 16, py = y - 16;
            const double along = px * ux + py * uy, across = std::fabs(-px * uy + py * ux);
            const bool shaft = along > -11 - grow && along < 2 && across < 2.5 + grow;
            const bool head = along >= 0 - grow && along < 13 + grow && across < (13 - along) * 0.8 + grow;
            return shaft || head;
        };
    };
    c.fill(whole(c), shape(1.5), rgb(kInk));
    paint(c, whole(c), shape(0), vertical(rgb(kGoldLight), rgb(0xB8862C), 2, 30));
    return c;
}

Canvas pointerSheet(Pixel colour)
{
    Canvas c(4 * 32, 32);
    for (int frame = 0; frame < 4; ++frame) {
        c.draw(pointer(colour), frame * 32, 0);
        // A glint at the tip that swells and fades.
        const double glint = frame == 2 ? 1.0 : frame % 2 == 1 ? 0.5 : 0.0;
        if (glint > 0) {
            const double cx = frame * 32 + 3, cy = 3;
            c.fill(Box{cx - 6, 0, cx + 6, 9}, star(cx, cy, 3 + 3 * glint, 1.2, kPi / 10), rgb(0xFFFFFF, 0.5 + 0.4 * glint));
        }
    }
    return c;
}

Canvas godPointerSheet(Pixel ring)
{
    Canvas c(4 * 32, 32);
    const Colour colour = rgb(ring & 0xFFFFFF);
    for (int frame = 0; frame < 4; ++frame) {
        // The ring breathes: wider and brighter, then back.
        const double swell = frame == 2 ? 1.0 : frame % 2 == 1 ? 0.5 : 0.0;
        const double cx = frame * 32 + 20, cy = 20, r = 9.5 + swell;
        const Box box{cx - 14, cy - 14, cx + 12, cy + 12};
        c.fill(box, subtract(circle(cx, cy, r + 2), circle(cx, cy, r - 2)), rgb(kInk, 0.8));
        c.fill(box, subtract(circle(cx, cy, r + 1), circle(cx, cy, r - 1)), mix(colour, rgb(0xFFFFFF), 0.3 * swell));
        c.draw(pointer(0xFFFFFFFFu), frame * 32, 0);
    }
    return c;
}

Canvas tutorialArrow()
{
    // The tip is the picture's right edge: the arrow is stretched from its
    // start to the point it shows, and a margin there would stop it short
    // by a sixteenth of its length.
    static const std::vector<double> kArrow{2, 11, 17, 11, 17, 3.5, 32, 16, 17, 28.5, 17, 21, 2, 21};
    Canvas c(32, 32);
    outline(c, whole(c), [](double dx, double dy) { return moved(kArrow, dx, dy); }, 1.5, rgb(kInk));
    paint(c, whole(c), polygon(kArrow), vertical(rgb(kGoldLight), rgb(0xB8862C), 4, 28));
    return c;
}

Canvas starSheet()
{
    constexpr int kFrames = 8;
    Canvas c(kFrames * 32, 32);
    for (int frame = 0; frame < kFrames; ++frame) {
        const double cx = frame * 32 + 16, cy = 16;
        // The glow swells and ebbs once over the loop while the star turns
        // by a fifth, so the last frame leads back into the first.
        const double swell = 0.5 - 0.5 * std::cos(frame * 2 * kPi / kFrames);
        const double glow = 10 + 4 * swell;
        paint(c, Box{cx - 16, 0, cx + 16, 32}, circle(cx, cy, glow), [&](double x, double y) {
            const double d = std::hypot(x - cx, y - cy) / glow;
            return rgb(0xFFE070, 0.6 * (1 - d) * (1 - d));
        });
        const double turn = frame * (2 * kPi / 5) / kFrames;
        c.fill(Box{cx - 16, 0, cx + 16, 32}, star(cx, cy, 12.5, 5.5, turn), rgb(kGoldDark));
        paint(c, Box{cx - 16, 0, cx + 16, 32}, star(cx, cy, 11, 4.6, turn),
              vertical(rgb(0xFFF6C8), rgb(kGold), cy - 11, cy + 11));
    }
    return c;
}

} // namespace guiart
