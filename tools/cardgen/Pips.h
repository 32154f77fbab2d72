// The four suit signs as vector shapes: KREUZ (club), KARO (diamond), PIK
// (spade), HERZ (heart), by suit code 0 to 3.
#pragma once

#include "Drawing.h"

namespace cardgen {

// The sign of the suit centred on (cx, cy), `size` pixels high; turned by
// half a turn when asked.
Inside pip(int suit, double cx, double cy, double size, bool turned = false);
Box pipBox(double cx, double cy, double size);
void drawPip(Canvas &canvas, int suit, double cx, double cy, double size, const Colour &colour, bool turned = false);

bool isRed(int suit);
// The ink of a suit: red and black, or with fourColour clubs green and
// diamonds blue.
Colour suitColour(int suit);
void setFourColour(bool fourColour);

} // namespace cardgen
