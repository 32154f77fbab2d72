/*
 * Paints a set of story pictures from plain geometry into one 1024 by 512 sheet, with nothing
 * loaded. storySheet creates the canvas and hands it to one painter per picture, with the top left
 * corner of that picture's cell; the painters share no other state. Each painter offsets its
 * coordinates by that corner and works from back to front, since later fills lie over earlier
 * ones. Outlines are built as Inside values by the small shape helpers, combined by union or
 * subtraction, and reach the canvas through shape; only the sky's gradient and stars are set pixel
 * by pixel. The one source of irregularity is a fixed hash, so there is no random state to seed.
 */
#include "StoryArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tableart {

namespace {

using toolcanvas::Box;
using toolcanvas::Canvas;
using toolcanvas::Colour;
using toolcanvas::rgb;

constexpr double kPi = 3.14159265358979;

// Mixes a pixel position into 32 scattered bits. Unsigned arithmetic wraps by definition, so the
// same position gives the same value on every platform; changing any constant moves all the stars
// in the sky.
std::uint32_t hash(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ 0x51u * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

toolcanvas::Pixel opaque(double r, double g, double b)
{
    // Clamping comes before the rounding: 300 becomes 255, then 255.5, and truncates to 255.
    // Without it a large value would spill into the neighbouring channel's bits, and a negative
    // one could not be converted to unsigned.
    const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The bounds are in sheet coordinates, like the outline itself, and not relative to the picture's
// cell. Most painters simply pass their whole cell.
void shape(Canvas &c, double left, double top, double right, double bottom, const toolcanvas::Inside &inside,
           const Colour &colour)
{
    c.fill(Box{left, top, right, bottom}, inside, colour);
}

// A five-pointed star around (cx, cy).
toolcanvas::Inside starShape(double cx, double cy, double outer, double inner, double turn = 0.0)
{
    std::vector<double> points;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        // Ten corners, 36 degrees apart, alternate between the outer and inner radius. Since y
        // grows downwards, the quarter turn subtracted here puts the first tip straight up: with
        // no turn, corner 0 is (cx, cy - outer).
        const double a = turn - kPi / 2 + i * kPi / 5;
        points.push_back(cx + r * std::cos(a));
        points.push_back(cy + r * std::sin(a));
    }
    return toolcanvas::polygon(points);
}

// The lobes' centres are 1.0 s apart and their radii add up to 1.1 s, so they overlap in the
// middle. The outline runs from 0.85 s above cy to 1.2 s below it, so it hangs lower than its
// nominal centre.
toolcanvas::Inside heart(double cx, double cy, double s)
{
    return toolcanvas::unite({toolcanvas::circle(cx - 0.5 * s, cy - 0.3 * s, 0.55 * s),
                              toolcanvas::circle(cx + 0.5 * s, cy - 0.3 * s, 0.55 * s),
                              toolcanvas::polygon({cx - 1.02 * s, cy - 0.1 * s, cx + 1.02 * s, cy - 0.1 * s, cx,
                                                   cy + 1.2 * s})});
}

toolcanvas::Inside club(double cx, double cy, double s)
{
    return toolcanvas::unite({toolcanvas::circle(cx, cy - 0.55 * s, 0.45 * s),
                              toolcanvas::circle(cx - 0.5 * s, cy + 0.1 * s, 0.45 * s),
                              toolcanvas::circle(cx + 0.5 * s, cy + 0.1 * s, 0.45 * s),
                              toolcanvas::polygon({cx - 0.12 * s, cy, cx + 0.12 * s, cy, cx + 0.35 * s, cy + 1.1 * s,
                                                   cx - 0.35 * s, cy + 1.1 * s})});
}

// The same build as the heart turned upside down, plus a flaring stem. It must keep the parameter
// list of the other three suits, because emblems calls all four through one pointer type.
toolcanvas::Inside spade(double cx, double cy, double s)
{
    return toolcanvas::unite({toolcanvas::circle(cx - 0.5 * s, cy + 0.25 * s, 0.52 * s),
                              toolcanvas::circle(cx + 0.5 * s, cy + 0.25 * s, 0.52 * s),
                              toolcanvas::polygon({cx - 1.0 * s, cy + 0.1 * s, cx + 1.0 * s, cy + 0.1 * s, cx,
                                                   cy - 1.1 * s}),
                              toolcanvas::polygon({cx - 0.12 * s, cy + 0.3 * s, cx + 0.12 * s, cy + 0.3 * s,
                                                   cx + 0.35 * s, cy + 1.15 * s, cx - 0.35 * s, cy + 1.15 * s})});
}

toolcanvas::Inside diamond(double cx, double cy, double s)
{
    return toolcanvas::polygon({cx, cy - 1.1 * s, cx + 0.8 * s, cy, cx, cy + 1.1 * s, cx - 0.8 * s, cy});
}

// The night sky: a gradient with stars and a crescent moon.
void sky(Canvas &c, int x0, int y0, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 makes t reach exactly 1 in the last row, so the gradient ends on its
        // full lower colour. The height must therefore be at least 2.
        const double t = static_cast<double>(y) / (h - 1);
        for (int x = 0; x < w; ++x) {
            double r = 13 + t * (70 - 13), g = 27 + t * (80 - 27), b = 62 + t * (138 - 62);
            const std::uint32_t n = hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            // About one pixel in 509 becomes a star, and none in the lowest fifth: with 256 rows
            // the last row that can hold one is 203. The brightness, 150 to 249, comes from the
            // hash's upper bits. The hash takes cell coordinates, so moving the sky within the
            // sheet keeps its stars.
            if (n % 509 == 0 && t < 0.8) {
                const double bright = 150 + (n >> 20) % 100;
                r = g = b = bright;
            }
            c.set(x0 + x, y0 + y, opaque(r, g, b));
        }
    }
    // The crescent is a disc with a second one, shifted right and up, cut out of it. It comes
    // after the loop, which would otherwise overwrite it.
    shape(c, x0 + 340, y0 + 20, x0 + 440, y0 + 120,
          toolcanvas::subtract(toolcanvas::circle(x0 + 390, y0 + 70, 38), toolcanvas::circle(x0 + 408, y0 + 58, 34)),
          rgb(0xFFF2C0));
}

// Rolling hills in two layers, with a small tower on the far one.
void hills(Canvas &c, int x0, int y0, int w, int h)
{
    // The outline starts at the bottom left corner, follows the sine in steps of 8 pixels and
    // closes at the bottom right. The width should be a multiple of 8, so that the last sample
    // falls on the right edge: 512 gives 65 samples. The parameter waves counts the periods across
    // the width.
    const auto layer = [&](double base, double amplitude, double waves, double phase, unsigned colour) {
        std::vector<double> points{static_cast<double>(x0), static_cast<double>(y0 + h)};
        for (int x = 0; x <= w; x += 8)
            points.insert(points.end(), {static_cast<double>(x0 + x),
                                         y0 + base - amplitude * std::sin(x * waves * 2 * kPi / w + phase)});
        points.insert(points.end(), {static_cast<double>(x0 + w), static_cast<double>(y0 + h)});
        shape(c, x0, y0, x0 + w, y0 + h, toolcanvas::polygon(points), rgb(colour));
    };
    layer(50, 18, 1.5, 0.6, 0x2F5A3E);
    // The tower has the far hill's colour and its foot, at 60, lies below the hill's line, which
    // is at about 44 to 52 here, so the two merge into one silhouette. The nearer layer has to
    // follow, to cover the far one.
    shape(c, x0 + 300, y0 + 10, x0 + 330, y0 + 60,
          toolcanvas::unite({toolcanvas::polygon({x0 + 304.0, y0 + 60.0, x0 + 304.0, y0 + 26.0, x0 + 326.0, y0 + 26.0,
                                                  x0 + 326.0, y0 + 60.0}),
                             toolcanvas::polygon({x0 + 300.0, y0 + 27.0, x0 + 315.0, y0 + 10.0, x0 + 330.0,
                                                  y0 + 27.0})}),
          rgb(0x2F5A3E));
    layer(80, 14, 2.2, 2.0, 0x1C3A28);
}

// A castle's silhouette with lit windows.
void castle(Canvas &c, int x0, int y0)
{
    const double X = x0, Y = y0;
    // All parts go into one union and are filled once, as a single silhouette. Neighbouring parts
    // overlap by a pixel or two, such as a roof ending at 82 on a tower starting at 80, so that no
    // seam shows between them.
    std::vector<toolcanvas::Inside> parts{
        toolcanvas::polygon({X + 40, Y + 256, X + 40, Y + 120, X + 216, Y + 120, X + 216, Y + 256}),
        toolcanvas::polygon({X + 20, Y + 256, X + 20, Y + 80, X + 70, Y + 80, X + 70, Y + 256}),
        toolcanvas::polygon({X + 186, Y + 256, X + 186, Y + 80, X + 236, Y + 80, X + 236, Y + 256}),
        toolcanvas::polygon({X + 103, Y + 256, X + 103, Y + 50, X + 153, Y + 50, X + 153, Y + 256}),
        toolcanvas::polygon({X + 14, Y + 82, X + 45, Y + 30, X + 76, Y + 82}),
        toolcanvas::polygon({X + 180, Y + 82, X + 211, Y + 30, X + 242, Y + 82}),
        toolcanvas::polygon({X + 97, Y + 52, X + 128, Y + 4, X + 159, Y + 52}),
    };
    // Teeth 8 wide every 16 pixels span 74 to 178, between the side towers' inner edges at 70 and
    // 186. The middle three fall inside the central tower and vanish in the union.
    for (int i = 0; i < 7; ++i) // the battlements of the wall
        parts.push_back(toolcanvas::polygon({X + 74 + i * 16, Y + 121, X + 74 + i * 16, Y + 108, X + 82 + i * 16,
                                             Y + 108, X + 82 + i * 16, Y + 121}));
    shape(c, X, Y, X + 256, Y + 256, toolcanvas::unite(parts), rgb(0x2A2340));
    // These are left edges; adding half the width of 14 gives 45, 211 and 128, the middle lines of
    // the three towers.
    for (const double wx : {38.0, 204.0, 121.0})
        shape(c, X, Y, X + 256, Y + 256, toolcanvas::roundedRect(X + wx, Y + 100, X + wx + 14, Y + 122, 6),
              rgb(0xFFD75E));
    shape(c, X, Y, X + 256, Y + 256, toolcanvas::roundedRect(X + 108, Y + 196, X + 148, Y + 256, 18),
          rgb(0x120F1E));
}

// The card wizard: hat, robe, beard and a staff with a star.
void wizard(Canvas &c, int x0, int y0)
{
    const double X = x0, Y = y0;
    shape(c, X, Y, X + 128, Y + 256, toolcanvas::polygon({X + 100, Y + 40, X + 106, Y + 40, X + 108, Y + 250, X + 98,
                                                          Y + 250}),
          rgb(0x8A5A2B));
    // The order of the fills matters from here on: the star covers the staff's top, the beard
    // covers face and robe, the hat covers the top of the head, and the hand comes last so that it
    // closes over the staff.
    shape(c, X, Y, X + 128, Y + 256, starShape(X + 103, Y + 32, 16, 7), rgb(0xFFE066));
    shape(c, X, Y, X + 128, Y + 256, toolcanvas::polygon({X + 36, Y + 110, X + 84, Y + 110, X + 104, Y + 252, X + 16,
                                                          Y + 252}),
          rgb(0x5B3F9A));
    shape(c, X, Y, X + 128, Y + 256, toolcanvas::circle(X + 60, Y + 92, 20), rgb(0xF0C8A0));
    shape(c, X, Y, X + 128, Y + 256, toolcanvas::polygon({X + 42, Y + 96, X + 78, Y + 96, X + 60, Y + 150}),
          rgb(0xF4F4F4));
    shape(c, X, Y, X + 128, Y + 256, toolcanvas::polygon({X + 30, Y + 80, X + 90, Y + 80, X + 66, Y + 6}),
          rgb(0x4A3285));
    shape(c, X, Y, X + 128, Y + 256, toolcanvas::polygon({X + 33, Y + 80, X + 87, Y + 80, X + 85, Y + 72, X + 35,
                                                          Y + 72}),
          rgb(0xFFD75E));
    shape(c, X, Y, X + 128, Y + 256, toolcanvas::roundedRect(X + 78, Y + 150, X + 106, Y + 164, 7),
          rgb(0xF0C8A0));
}

// A playing card, face (ace of hearts) or back.
void card(Canvas &c, int x0, int y0, bool face)
{
    const double X = x0, Y = y0;
    shape(c, X, Y, X + 64, Y + 96, toolcanvas::roundedRect(X + 1, Y + 1, X + 63, Y + 95, 7), rgb(0x333333));
    // Inset by 2 pixels with a radius smaller by 2, which leaves the dark plate visible as an
    // outline of even width, round the corners too.
    shape(c, X, Y, X + 64, Y + 96, toolcanvas::roundedRect(X + 3, Y + 3, X + 61, Y + 93, 5),
          rgb(face ? 0xFBFBF6 : 0x2E4E9E));
    if (face) {
        shape(c, X, Y, X + 64, Y + 96, heart(X + 32, Y + 46, 11), rgb(0xD22B2B));
        return;
    }
    for (int i = 0; i < 4; ++i)
        shape(c, X, Y, X + 64, Y + 96, diamond(X + 32, Y + 16 + i * 21, 8), rgb(0x8FA8E0));
}

// The four emblems of the gods: heart, club, spade, diamond.
void emblems(Canvas &c, int x0, int y0)
{
    const struct {
        int dx, dy;
        // This member hides the free function shape only inside the struct. In the loop below,
        // shape(...) still paints, while g.shape(...) builds the symbol's outline.
        toolcanvas::Inside (*shape)(double, double, double);
        unsigned ring, symbol;
    } gods[] = {{0, 0, heart, 0x7A1A1A, 0xFF5A5A},
                {64, 0, club, 0x1A4A2A, 0x6BE08A},
                {0, 64, spade, 0x1A2A5A, 0x7AA0FF},
                {64, 64, diamond, 0x6A3A0A, 0xFFB04A}};
    for (const auto &g : gods) {
        const double cx = x0 + g.dx + 32.0, cy = y0 + g.dy + 32.0;
        shape(c, cx - 32, cy - 32, cx + 32, cy + 32, toolcanvas::circle(cx, cy, 30), rgb(g.ring));
        shape(c, cx - 32, cy - 32, cx + 32, cy + 32,
              toolcanvas::subtract(toolcanvas::circle(cx, cy, 30), toolcanvas::circle(cx, cy, 26)), rgb(0xE8D9A8));
        shape(c, cx - 32, cy - 32, cx + 32, cy + 32, g.shape(cx, cy - 2, 13), rgb(g.symbol));
    }
}

// The frame behind the texts: dark glass with a golden edge. The story
// shows it about 5.8 times as wide as high; drawn in that shape it keeps an
// even rim and round corners when it is stretched to its place.
void frame(Canvas &c, int x0, int y0)
{
    const double X = x0, Y = y0, W = 512, H = 88;
    // The gold is a ring and not a full plate, because the glass is translucent and would let gold
    // beneath it shine through. The radii 16 and 12 differ by the rim's 4 pixels, which keeps its
    // width even at the corners.
    shape(c, X, Y, X + W, Y + H,
          toolcanvas::subtract(toolcanvas::roundedRect(X + 2, Y + 2, X + W - 2, Y + H - 2, 16),
                               toolcanvas::roundedRect(X + 6, Y + 6, X + W - 6, Y + H - 6, 12)),
          rgb(0xD9B14A));
    shape(c, X, Y, X + W, Y + H, toolcanvas::roundedRect(X + 6, Y + 6, X + W - 6, Y + H - 6, 12),
          rgb(0x141A30, 0.86));
}

// A crown for the end of the campaign.
void crown(Canvas &c, int x0, int y0)
{
    const double X = x0, Y = y0;
    shape(c, X, Y, X + 128, Y + 96,
          toolcanvas::polygon({X + 10, Y + 86, X + 10, Y + 30, X + 36, Y + 56, X + 64, Y + 14, X + 92, Y + 56, X + 118,
                               Y + 30, X + 118, Y + 86}),
          rgb(0xE8B923));
    shape(c, X, Y, X + 128, Y + 96, toolcanvas::polygon({X + 10, Y + 86, X + 10, Y + 74, X + 118, Y + 74, X + 118,
                                                         Y + 86}),
          rgb(0xB8860B));
    const unsigned gems[] = {0xD22B2B, 0x2E6BD2, 0x2BA84A};
    // The gems are centred at 34, 64 and 94 and reach from 60 to 72, between the notches at 56 and
    // the band's top at 74.
    for (int i = 0; i < 3; ++i)
        shape(c, X, Y, X + 128, Y + 96, toolcanvas::circle(X + 34 + i * 30, Y + 66, 6), rgb(gems[i]));
}

// A twinkling star in four frames, white so that the story can tint it.
void twinkle(Canvas &c, int x0, int y0)
{
    // Outer radii that swell and shrink again. Each must stay below 32, half a frame's width, or
    // the tips would leave their 64 pixel cell; the star also turns by 0.2 radians per frame.
    const double size[] = {14, 22, 28, 20};
    for (int f = 0; f < 4; ++f) {
        const double cx = x0 + f * 64 + 32.0, cy = y0 + 32.0;
        shape(c, cx - 32, cy - 32, cx + 32, cy + 32, toolcanvas::circle(cx, cy, size[f] * 0.55),
              rgb(0xFFFFFF, 0.25));
        shape(c, cx - 32, cy - 32, cx + 32, cy + 32, starShape(cx, cy, size[f], size[f] * 0.4, f * 0.2),
              rgb(0xFFFFFF));
    }
}

} // namespace

Canvas storySheet()
{
    // The cells must not overlap and must stay within the sheet: the frame, for instance, takes
    // 264 to 776 across and 400 to 488 down, clear of the twinkle frames, which end at 256, and of
    // the crown, which ends at 356. Whatever cuts pictures out of the sheet depends on these
    // positions and on the sizes fixed in the painters.
    Canvas c(1024, 512);
    sky(c, 0, 0, 512, 256);
    hills(c, 0, 260, 512, 128);
    castle(c, 512, 0);
    wizard(c, 768, 0);
    card(c, 896, 0, true);
    card(c, 960, 0, false);
    emblems(c, 896, 100);
    frame(c, 264, 400);
    crown(c, 768, 260);
    twinkle(c, 0, 392);
    return c;
}

} // namespace tableart
