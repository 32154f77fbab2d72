/*
 * Builds two large pictures pixel by pixel and shape by shape, each on its own local canvas that
 * is returned by value. The ground is laid first at full opacity, and later shapes cover earlier
 * ones, so the order of the fills decides what shows. Shapes are point tests, which lets the fan
 * of cards tilt upright shapes by wrapping them instead of redrawing them.
 */
#include "WallpaperArt.h"

#include "ArtTools.h"

#include "Pips.h"

#include <algorithm>
#include <cmath>

namespace guiart {

namespace {

// The shape turned by `angle` about (cx, cy).
Inside turned(const Inside &shape, double cx, double cy, double angle)
{
    // The returned test keeps its own copies of the shape and of the sine and cosine, so a
    // temporary shape may be passed in.
    const double c = std::cos(angle), s = std::sin(angle);
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        // The sample point is turned back by the angle, which makes the shape appear turned
        // forward, clockwise for a positive angle as y runs down.
        return shape(cx + dx * c + dy * s, cy - dx * s + dy * c);
    };
}

} // namespace

Canvas wallpaper()
{
    constexpr int kW = 1920, kH = 1080;
    Canvas c(kW, kH);
    const Colour light = rgb(0x22603D), dark = rgb(0x040C07);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // 0 at (960, 500) and 1 from an ellipse of half axes 1100 and 760 outwards; the
            // corners lie beyond it and clamp to the dark colour.
            const double t = std::clamp(std::hypot((x - 960.0) / 1100.0, (y - 500.0) / 760.0), 0.0, 1.0);
            c.blend(x, y, mix(light, dark, t * t * (3 - 2 * t)), 1.0);
        }
    // A lattice of faint signs, then the four suits large in gold.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 16; ++col) {
            // Odd rows shift by half the spacing, so their last sign is centred on the right edge,
            // x = 1920.
            const double cx = 60 + col * 120 + (row % 2) * 60, cy = 60 + row * 120;
            cardgen::drawPip(c, (row + col) % 4, cx, cy, 34, rgb(0xFFFFFF, 0.05));
        }
    for (int suit = 0; suit < 4; ++suit) {
        const double cx = 960 + (suit - 1.5) * 300, cy = 540;
        const Box box = cardgen::pipBox(cx, cy, 220);
        c.fill(box, cardgen::pip(suit, cx + 8, cy + 10, 220), rgb(0x000000, 0.35));
        paint(c, box, cardgen::pip(suit, cx, cy, 220), vertical(rgb(kGoldLight), rgb(0xA8761E), cy - 110, cy + 110));
    }
    return c;
}

Canvas wallpaperAces()
{
    constexpr int kW = 1920, kH = 1080;
    Canvas c(kW, kH);
    // The cloth darkens downwards; a lattice of thin lines lies over it.
    for (int y = 0; y < kH; ++y) {
        const Colour row = mix(rgb(0x5A1622), rgb(0x24070C), y / double(kH));
        for (int x = 0; x < kW; ++x) {
            // 4800 is 100 x 48, so it keeps the difference positive without moving the lines.
            const bool line = (x + y) % 48 == 0 || (x - y + 4800) % 48 == 0;
            c.blend(x, y, line ? mix(row, rgb(kGold), 0.18) : row, 1.0);
        }
    }
    // The four aces fanned about a point below the middle.
    constexpr double kCardW = 260, kCardH = 364, pivotX = kW / 2.0, pivotY = 1320, reach = 800;
    for (int card = 0; card < 4; ++card) {
        // Cards 0 to 3 give suits 3, 2, 1, 0.
        const int suit = (card * 3 + 3) % 4; // hearts, spades, diamonds, clubs: red and black in turn
        const double angle = (card - 1.5) * 0.26;
        const double cx = pivotX + std::sin(angle) * reach, cy = pivotY - std::cos(angle) * reach;
        // Half a card's diagonal is about 224, and about 241 with the shadow's offset, so 280
        // holds the card at any angle.
        const Box box{cx - 280, cy - 280, cx + 280, cy + 280};
        const double l = cx - kCardW / 2, t = cy - kCardH / 2, r = cx + kCardW / 2, b = cy + kCardH / 2;
        c.fill(box, turned(roundedRect(l + 10, t + 14, r + 10, b + 14, 18), cx, cy, angle), rgb(0x000000, 0.35));
        c.fill(box, turned(roundedRect(l, t, r, b, 18), cx, cy, angle), rgb(kGoldDark));
        c.fill(box, turned(roundedRect(l + 3, t + 3, r - 3, b - 3, 16), cx, cy, angle), rgb(0xFBF7EC));
        c.fill(box, turned(subtract(roundedRect(l + 14, t + 14, r - 14, b - 14, 10), roundedRect(l + 17, t + 17, r - 17, b - 17, 8)), cx, cy, angle),
               rgb(kGold, 0.8));
        c.fill(box, turned(cardgen::pip(suit, cx, cy, 150), cx, cy, angle), cardgen::suitColour(suit));
        for (const double corner : {-1.0, 1.0})
            c.fill(box, turned(cardgen::pip(suit, cx + corner * (kCardW / 2 - 40), cy + corner * (kCardH / 2 - 46), 40, corner > 0), cx, cy, angle),
                   cardgen::suitColour(suit));
    }
    return c;
}

} // namespace guiart
