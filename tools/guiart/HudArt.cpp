/*
 * Draws the pictures of the table screen, each on a fresh canvas that is returned by value. The
 * functions share one scheme: a rounded shape in the rim's colour, a slightly smaller one painted
 * over it with a gradient, and the signs last, so the order of the fills makes the borders and
 * shadows. toolSign is the exception, since it draws into a canvas of the caller; toolSheet uses
 * it for the buttons and AchievementArt.cpp for its medals. Gods and medals outside their range
 * are clamped rather than refused.
 */
#include "HudArt.h"

#include "ArtTools.h"

#include "Pips.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace guiart {

namespace {

// The gods' suits and colours (hearts, clubs, spades, diamonds; red, blue,
// green, violet).
constexpr int kGodSuit[4] = {3, 0, 2, 1};
// Both colour tables are indexed by god, like the suits above. godFill runs from the light colour
// to the dark one, while godWell needs only the light one for its faint sign.
constexpr unsigned kGodLight[4] = {0xFF8A7A, 0x8AB0FF, 0x8AE09A, 0xD9A0F0};
constexpr unsigned kGodDark[4] = {0x8A1A14, 0x1A3A8A, 0x1A6A2A, 0x5A2A7A};

} // namespace

void toolSign(Canvas &c, Tool tool, double cx, double cy, const Colour &ink)
{
    // Encloses the signs below, so a shape reaching beyond 16 pixels across or 14 up and down
    // needs a larger box.
    const Box box{cx - 16, cy - 14, cx + 16, cy + 14};
    // The base lies 9 pixels behind the tip: a tip at cx - 5 with dir -1 puts the base at cx + 4.
    const auto triangle = [&](double tip, double dir) {
        // Pointing left (dir -1) or right (dir 1) with its tip at x = tip.
        c.fill(box, polygon({tip, cy, tip - dir * 9, cy - 7, tip - dir * 9, cy + 7}), ink);
    };
    const auto bar = [&](double x) { c.fill(box, roundedRect(x - 1.5, cy - 7, x + 1.5, cy + 7, 0.5), ink); };
    switch (tool) {
    // The second tip sits at cx + 1, where the first triangle's base ends, so the two touch.
    // TOOL_REDO_END is the same sign mirrored.
    case TOOL_UNDO_START: bar(cx - 10); triangle(cx - 8, -1); triangle(cx + 1, -1); break;
    case TOOL_UNDO_STEP: triangle(cx - 5, -1); break;
    case TOOL_REDO_STEP: triangle(cx + 5, 1); break;
    case TOOL_REDO_END: bar(cx + 10); triangle(cx + 8, 1); triangle(cx - 1, 1); break;
    case TOOL_SHUFFLE:
        // Two crossing arrows, each turning at its end.
        for (const double dir : {-1.0, 1.0}) {
            // Each arrow starts on the left at y0 and ends on the right at y1. With dir -1 that is
            // from cy - 6 down to cy + 6, and with dir 1 the other way, which makes them cross.
            const double y0 = cy + dir * 6, y1 = cy - dir * 6;
            c.fill(box, polygon({cx - 12, y0 - 1.5, cx - 4, y0 - 1.5, cx + 4, y1 - 1.5, cx + 8, y1 - 1.5, cx + 8, y1 + 1.5,
                                 cx + 4, y1 + 1.5, cx - 4, y0 + 1.5, cx - 12, y0 + 1.5}),
                   ink);
            c.fill(box, polygon({cx + 13, y1, cx + 7, y1 - 5, cx + 7, y1 + 5}), ink);
        }
        break;
    case TOOL_LOAD:
        // An open folder.
        c.fill(box, polygon({cx - 12, cy - 8, cx - 5, cy - 8, cx - 3, cy - 6, cx + 10, cy - 6, cx + 10, cy + 8, cx - 12,
                             cy + 8}),
               ink);
        // A dark layer about one pixel larger than the front flap. It must come between the back
        // and the flap, because both have the same ink and would otherwise merge.
        c.fill(box, polygon({cx - 9, cy - 2, cx + 13, cy - 2, cx + 9, cy + 8, cx - 12, cy + 8}), rgb(kInk, 0.35));
        c.fill(box, polygon({cx - 8, cy - 1, cx + 12, cy - 1, cx + 8.5, cy + 7, cx - 11, cy + 7}), ink);
        break;
    // Takes TOOL_SAVE and also any value without a case of its own.
    default:
        // A disk: its body, a label and the shutter.
        c.fill(box, polygon({cx - 10, cy - 10, cx + 7, cy - 10, cx + 10, cy - 7, cx + 10, cy + 10, cx - 10, cy + 10}), ink);
        c.fill(box, roundedRect(cx - 5, cy - 10, cx + 5, cy - 3, 0.5), rgb(kInk, 0.6));
        c.fill(box, roundedRect(cx - 7, cy + 1, cx + 7, cy + 10, 1), rgb(kInk, 0.35));
        break;
    }
}

Canvas toolSheet(Tool tool)
{
    struct Look {
        unsigned top, bottom, rim;
    };
    // One row per state in the sheet's order. The two pressed rows have the darker colour on top,
    // the reverse of the raised ones, so the button looks pushed in.
    static constexpr Look kLooks[5] = {{0x3C8A58, 0x1F4E33, kGoldDark}, {0x4FA86D, 0x2A6542, kGold},
                                       {0x17391F, 0x2C6643, kGoldDark}, {0x234E33, 0x3C7E53, kGoldLight},
                                       {0x6A706C, 0x474C49, 0x3A3D3B}};
    Canvas c(5 * kToolW, kToolH);
    for (int state = 0; state < 5; ++state) {
        const double x = state * kToolW;
        const Look &look = kLooks[state];
        const Box box{x, 0, x + kToolW, kToolH};
        c.fill(box, roundedRect(x + 0.5, 0.5, x + kToolW - 0.5, kToolH - 0.5, 7), rgb(look.rim));
        paint(c, box, roundedRect(x + 2, 2, x + kToolW - 2, kToolH - 2, 5.5),
              vertical(rgb(look.top), rgb(look.bottom), 2, kToolH - 2));
        c.fill(box, roundedRect(x + 4, 3.5, x + kToolW - 4, 14, 4), rgb(0xFFFFFF, state == 1 ? 0.14 : 0.09));
        const bool pressed = state == 2 || state == 3;
        const double cx = x + kToolW / 2.0, cy = kToolH / 2.0 + (pressed ? 1 : 0);
        // The shadow goes first and follows cy, so it moves down together with the sign when the
        // button is pressed.
        toolSign(c, tool, cx + 1, cy + 1, rgb(kInk, 0.5));
        toolSign(c, tool, cx, cy, state == 4 ? rgb(0xA8ACA8) : state == 1 ? rgb(0xFFFFFF) : rgb(kCream));
    }
    return c;
}

Canvas godWell(int god)
{
    const int g = std::clamp(god, 0, 3);
    Canvas c(44, 44);
    c.fill(whole(c), roundedRect(0.5, 0.5, 43.5, 43.5, 8), rgb(kGoldDark));
    // Darker at the top than at the bottom, which makes the socket look hollow. Its outline, inner
    // shape and pip position match those of godFill, so the two pictures line up.
    paint(c, whole(c), roundedRect(2, 2, 42, 42, 6.5), vertical(rgb(0x06100A), rgb(0x17281D), 2, 42));
    cardgen::drawPip(c, kGodSuit[g], 22, 22, 24, rgb(kGodLight[g], 0.22));
    return c;
}

Canvas godFill(int god)
{
    const int g = std::clamp(god, 0, 3);
    Canvas c(44, 44);
    c.fill(whole(c), roundedRect(0.5, 0.5, 43.5, 43.5, 8), rgb(kGold));
    // A glow centred at (22, 20), a little above the middle. The bottom edge at (22, 42) gets 22 /
    // 26 = 0.85 of the dark colour, and the corners go past 1 and are clamped.
    paint(c, whole(c), roundedRect(2, 2, 42, 42, 6.5), [&](double x, double y) {
        const double d = std::hypot(x - 22, y - 20) / 26;
        return mix(rgb(kGodLight[g]), rgb(kGodDark[g]), d);
    });
    cardgen::drawPip(c, kGodSuit[g], 23, 23, 24, rgb(kInk, 0.4));
    cardgen::drawPip(c, kGodSuit[g], 22, 22, 24, rgb(0xFFFFFF, 0.92));
    return c;
}

Canvas chapterGroove()
{
    Canvas c(18, 80);
    c.fill(whole(c), roundedRect(0.5, 0.5, 17.5, 79.5, 5), rgb(kGoldDark));
    // The colour depends on x alone: darkest at x 6 and lightest at x 16, where the ratio reaches
    // 1, so the right wall seems to catch the light.
    paint(c, whole(c), roundedRect(2, 2, 16, 78, 4), [](double x, double) {
        return mix(rgb(0x030805), rgb(0x1A2E21), std::fabs(x - 6) / 10);
    });
    return c;
}

Canvas chapterFill(bool stored)
{
    Canvas c(18, 80);
    const Colour light = stored ? rgb(0xCFC7A8) : rgb(0xFFE070), dark = stored ? rgb(0x6E6A58) : rgb(0xA8761E);
    c.fill(whole(c), roundedRect(0.5, 0.5, 17.5, 79.5, 5), rgb(kGoldDark));
    paint(c, whole(c), roundedRect(2, 2, 16, 78, 4),
          [&](double x, double) { return mix(light, dark, std::fabs(x - 7) / 9); });
    return c;
}

Canvas chapterMark(int medal)
{
    // kMetals starts with the entry for no medal, hence the + 1: medal 0 becomes index 1, bronze.
    const Metal &metal = kMetals[std::clamp(medal, 0, 2) + 1];
    Canvas c(32, 8);
    const std::vector<double> shape{1, 4, 6, 0.5, 26, 0.5, 31, 4, 26, 7.5, 6, 7.5};
    c.fill(whole(c), polygon(shape), rgb(kInk));
    paint(c, whole(c), moved({2.5, 4, 6.5, 1.5, 25.5, 1.5, 29.5, 4, 25.5, 6.5, 6.5, 6.5}, 0, 0),
          vertical(rgb(metal.light), rgb(metal.dark), 1.5, 6.5));
    return c;
}

Canvas resultBanner(int medal)
{
    const int m = std::clamp(medal, 0, 4);
    // Perfect (4) has no metal of its own and takes gold, index 3; only the stars at the end tell
    // the two apart.
    const Metal &metal = kMetals[std::min(m, 3)];
    Canvas c(400, 120);
    // The ribbon's tails behind it, then its body.
    for (const double dir : {-1.0, 1.0}) {
        // x is the tail's outer edge and - dir points inwards. The left tail covers 0 to 40 with a
        // notch at 14, and the body starting at 20 hides its inner half.
        const double x = dir < 0 ? 0 : 400;
        c.fill(whole(c), polygon({x, 40, x - dir * 40, 40, x - dir * 40, 108, x, 108, x - dir * 14, 74}),
               rgb(metal.dark));
    }
    c.fill(whole(c), roundedRect(22, 6, 378, 114, 14), rgb(0x000000, 0.4));
    paint(c, whole(c), roundedRect(20, 2, 380, 110, 14), vertical(rgb(metal.light), rgb(metal.dark), 2, 110));
    paint(c, whole(c), roundedRect(26, 8, 374, 104, 10), vertical(rgb(0x1E4A30), rgb(0x0C2014), 8, 104));
    c.fill(whole(c), subtract(roundedRect(31, 13, 369, 99, 7), roundedRect(32.5, 14.5, 367.5, 97.5, 6)),
           rgb(metal.light, 0.5));
    if (m == 4)
        for (int i = 0; i < 12; ++i) {
            // Twelve stars 30 degrees apart on an ellipse about the ribbon's middle (200, 56). The
            // first lies at (368, 56), and each is turned by its own angle so that it points along
            // the ring.
            const double a = i * kPi / 6, x = 200 + 168 * std::cos(a), y = 56 + 44 * std::sin(a);
            c.fill(whole(c), star(x, y, 6, 2.6, a), rgb(0xFFF2B0, 0.9));
        }
    return c;
}

} // namespace guiart
