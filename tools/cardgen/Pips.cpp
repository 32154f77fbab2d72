/*
 * Describes the suit signs as inside tests in a unit square and fills them at any place and size.
 * drawPip combines the two steps: pip maps canvas points back to the unit shape, and pipBox limits
 * the area tested. The four-colour flag is shared state, read whenever suitColour is called.
 */
#include "Pips.h"

namespace cardgen {

namespace {

// The shapes in unit coordinates: -0.5 to 0.5 both ways, y down.
Inside unitShape(int suit)
{
    switch (suit) {
    case 0: // club: three leaves and a stem
        // The small middle circle closes the gap between the leaves.
        return unite({circle(0, -0.24, 0.22), circle(-0.25, 0.07, 0.22), circle(0.25, 0.07, 0.22), circle(0, 0, 0.12),
                      polygon({0, -0.05, -0.17, 0.5, 0.17, 0.5})});
    case 1: // diamond
        return [](double u, double v) { return (u < 0 ? -u : u) / 0.4 + (v < 0 ? -v : v) / 0.5 <= 1.0; };
    case 2: // spade: a heart upside down and a stem
        return unite({circle(-0.24, 0.08, 0.26), circle(0.24, 0.08, 0.26), polygon({-0.49, 0.0, 0.49, 0.0, 0, -0.5}),
                      polygon({0, 0.05, -0.17, 0.5, 0.17, 0.5})});
    default: // heart
        return unite({circle(-0.24, -0.22, 0.26), circle(0.24, -0.22, 0.26),
                      polygon({-0.49, -0.14, 0.49, -0.14, 0, 0.5})});
    }
}

} // namespace

Inside pip(int suit, double cx, double cy, double size, bool turned)
{
    Inside shape = unitShape(suit);
    return [shape = std::move(shape), cx, cy, size, turned](double x, double y) {
        // With size 24 and cx 48, x = 60 gives u = 0.5, the shape's right limit. Negating both
        // coordinates is a half turn.
        double u = (x - cx) / size, v = (y - cy) / size;
        if (turned) {
            u = -u;
            v = -v;
        }
        return shape(u, v);
    };
}

Box pipBox(double cx, double cy, double size)
{
    // Slightly more than half the size, so partly covered edge pixels are included.
    return Box{cx - size * 0.55, cy - size * 0.55, cx + size * 0.55, cy + size * 0.55};
}

void drawPip(Canvas &canvas, int suit, double cx, double cy, double size, const Colour &colour, bool turned)
{
    canvas.fill(pipBox(cx, cy, size), pip(suit, cx, cy, size, turned), colour);
}

bool isRed(int suit) { return suit == 1 || suit == 3; }

namespace {
bool g_fourColour = false;
} // namespace

void setFourColour(bool fourColour) { g_fourColour = fourColour; }

Colour suitColour(int suit)
{
    // KREUZ, KARO, PIK, HERZ
    static const unsigned four[4] = {0x1E7A32, 0x1F5FC0, 0x1A1A1A, 0xC8102E};
    // Other suit codes skip the table and come out black.
    if (g_fourColour && suit >= 0 && suit < 4)
        return rgb(four[suit]);
    return isRed(suit) ? rgb(0xC8102E) : rgb(0x1A1A1A);
}

} // namespace cardgen
