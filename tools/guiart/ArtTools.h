// The drawing helpers and the palette the screens' and the map's pictures
// share.
#pragma once

#include "Canvas.h"

#include <functional>
#include <vector>

namespace guiart {

using toolcanvas::Box;
using toolcanvas::Canvas;
using toolcanvas::circle;
using toolcanvas::Colour;
using toolcanvas::Inside;
using toolcanvas::Pixel;
using toolcanvas::polygon;
using toolcanvas::rgb;
using toolcanvas::roundedRect;
using toolcanvas::subtract;
using toolcanvas::unite;

// The palette.
constexpr unsigned kGreenDeep = 0x0F2418, kGreen = 0x2E6B45, kGoldLight = 0xF5DE8E, kGold = 0xD9B45A,
                   kGoldDark = 0x8C6A24, kCream = 0xF4ECD6, kInk = 0x101410, kBackdropEdge = 0x040A06;

constexpr double kPi = 3.14159265358979;

// A medal's metal, light and dark; none, bronze, silver, gold.
struct Metal {
    unsigned light, dark;
};
constexpr Metal kMetals[4] = {{0x9AA09C, 0x4A504C}, {0xE8A878, 0x7A4018}, {0xF6F8FA, 0x7C838C}, {0xFFE8A0, 0xA8761E}};

// Between two colours, t from 0 to 1 (clamped).
Colour mix(const Colour &a, const Colour &b, double t);
// The whole picture as a box.
Box whole(const Canvas &c);
// Fills the shape with a colour that varies over the picture.
void paint(Canvas &c, const Box &box, const Inside &shape, const std::function<Colour(double, double)> &colour);
// Top to bottom between the rows `from` and `to`.
std::function<Colour(double, double)> vertical(const Colour &top, const Colour &bottom, double from, double to);
// The shape stamped `grow` pixels away in eight directions in the colour:
// a dark rim once the shape is drawn over it.
void outline(Canvas &c, const Box &box, const std::function<Inside(double, double)> &shifted, double grow,
             const Colour &colour);
// A five-pointed star, its first point turned by `turn` from straight up.
Inside star(double cx, double cy, double outer, double inner, double turn);
// The polygon (x, y pairs) moved by (dx, dy).
Inside moved(const std::vector<double> &points, double dx, double dy);
// The picture drawn again at another size: each new pixel the average of
// the old pixels it covers (by area, weighted by their alpha), so that a
// picture drawn large keeps its rims whole when shown small.
Canvas resized(const Canvas &c, int width, int height);

} // namespace guiart
