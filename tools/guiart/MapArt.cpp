/*
 * Paints the map screen's pictures: the landscape, the chapters' buildings, flags and level
 * markers, and the four-frame sheets of the ship, the birds and the waves. mapLandscape colours
 * every pixel from a few curves (horizon, hills, land, river), then lays the roads, the trees and
 * the frame over it in that order. The roads and the free space around them come from the same
 * markerCentre, so moving a marker moves its road and keeps trees away from the new place. The
 * buildings are stacks of polygons passed to part, where later ones cover earlier ones. The trees
 * come from a generator with a fixed seed, so the picture is the same on every run.
 */
#include "MapArt.h"

#include "ArtTools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace guiart {

namespace {

using namespace map;

// Eases from 0 to 1 with a flat start and end, and clamps t first, so callers may pass values
// outside the range. For example 0.25 gives 0.16 and 0.5 gives 0.5.
double smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Where the sky meets the hills or the sea, and where the meadow starts.
double horizonAt(double x) { return 44 + 4 * std::sin(x / 61.0); }
// The hill line moves between 17 and 51, so in places it dips below the horizon; mapLandscape
// handles that case.
double hillTopAt(double x) { return 34 + 12 * std::sin(x / 83.0 + 1.0) + 5 * std::sin(x / 29.0); }
double landTopAt(double x)
{
    // Inland the meadow's edge stays between 73 and 95. From x 640 to 720 it slides to a flat 108,
    // which makes room for the sea on the right.
    const double inland = 84 + 7 * std::sin(x / 53.0) + 4 * std::sin(x / 19.0);
    return inland + (108 - inland) * smooth((x - 640) / 80.0);
}
// The river between the second and the third column.
double riverAt(double y) { return 2 * kColumnWidth + 7 * std::sin(y / 23.0); }

struct Point {
    double x, y;
};

// The sideways offset depends on the level alone, so every column has the same winding pattern.
// The level indexes kMarkerAcross without a check; callers keep it from 0 to kLevels - 1.
Point markerCentre(int column, int level)
{
    return Point{column * kColumnWidth + kColumnWidth / 2.0 + kMarkerAcross[level],
                 static_cast<double>(kMarkerTop + level * kMarkerStep)};
}

// The road of a column: from its building down through its markers.
std::vector<Point> road(int column)
{
    std::vector<Point> points{{column * kColumnWidth + kColumnWidth / 2.0, 84}};
    for (int level = 0; level < kLevels; ++level)
        points.push_back(markerCentre(column, level));
    return points;
}

// Projects p onto the line and clamps t to the segment's ends. From (0, 0) to (10, 0), the point
// (3, 4) gives t 0.3 and distance 4, while (13, 4) is clamped to the end and gives 5. a and b must
// differ, because their squared distance is the divisor.
double segmentDistance(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The distance to the nearest segment of any column's road. It builds the roads anew on each call,
// which is fine for a few hundred trees but costly for every pixel.
double roadDistance(Point p)
{
    double best = 1e9;
    for (int column = 0; column < kColumns; ++column) {
        const std::vector<Point> points = road(column);
        for (std::size_t i = 1; i < points.size(); ++i)
            best = std::min(best, segmentDistance(p, points[i - 1], points[i]));
    }
    return best;
}

// A small generator of its own, so that the trees stand where they stood.
struct Scatter {
    std::uint32_t state;
    double next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform. Dropping the low 8 bits leaves 24, and dividing by 2 to the 24th gives a value
        // from 0 up to, but not including, 1.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
};

// p is the tree's foot. The margins leave space for the crown, but other trees are not checked, so
// trees may overlap each other.
bool treeFits(Point p)
{
    if (p.y < landTopAt(p.x) + 10 || p.y > kHeight - 6 || std::fabs(p.x - riverAt(p.y)) < 16)
        return false;
    if (roadDistance(p) < 15)
        return false;
    for (int column = 0; column < kColumns; ++column) {
        // Buildings are taken to stand at the top of the map, one per column, so a point needs
        // only to be below their height plus 10 or clear of their sides by 6.
        const double left = column * kColumnWidth + kBuildingLeft;
        if (p.y < kBuildingHeight + 10 && p.x > left - 6 && p.x < left + kBuildingWidth + 6)
            return false;
        for (int level = 0; level < kLevels; ++level) {
            const Point m = markerCentre(column, level);
            if (std::hypot(p.x - m.x, p.y - m.y) < kMarkerSize / 2.0 + 10)
                return false;
        }
    }
    return true;
}

void tree(Canvas &c, double x, double y, double size)
{
    // The crown reaches up to y - 2.2 * size - 1, so this box holds it as long as size is at most
    // 15. The landscape uses sizes from 5 to 8.
    const Box box{x - size - 4, y - 2 * size - 4, x + size + 6, y + 6};
    c.fill(box, [=](double px, double py) { return std::hypot((px - x - 3) / (size * 1.1), (py - y) / 3.5) <= 1; },
           rgb(0x000000, 0.25));
    c.fill(box, roundedRect(x - 1.2, y - size, x + 1.2, y + 1, 1), rgb(0x4A3420));
    // A disc one pixel larger than the lit crown painted over it, which leaves a dark rim.
    c.fill(box, circle(x, y - size * 1.2, size + 1), rgb(0x1C3F1E));
    paint(c, box, circle(x, y - size * 1.2, size), [=](double px, double py) {
        return mix(rgb(0x5E9A48), rgb(0x24552A), ((px - x) + (py - y + size * 2)) / (size * 3));
    });
}

// A polygon of the building, drawn over a dark rim, lit from the top left.
void part(Canvas &c, const std::vector<double> &points, unsigned light, unsigned dark)
{
    // The rim has to come first, since the polygon then covers all of it but the outer pixel. It
    // also darkens whatever part was drawn before, which separates neighbouring parts of the same
    // colour.
    outline(c, whole(c), [&](double dx, double dy) { return moved(points, dx, dy); }, 1.0, rgb(kInk));
    double top = 1e9, bottom = -1e9;
    // Odd indices hold the y values, so points must be complete x, y pairs. The gradient then fits
    // each part's own height: a wall from 36 to 70 shades from 36 to 71.
    for (std::size_t i = 1; i < points.size(); i += 2) {
        top = std::min(top, points[i]);
        bottom = std::max(bottom, points[i]);
    }
    paint(c, whole(c), polygon(points), vertical(rgb(light), rgb(dark), top, bottom + 1));
}

// The corners clockwise from the top left, as the x, y list that part expects.
std::vector<double> box(double l, double t, double r, double b) { return {l, t, r, t, r, b, l, b}; }

void window(Canvas &c, double l, double t, double r, double b, unsigned glass = 0x2A3A48)
{
    part(c, box(l, t, r, b), glass, 0x101820);
}

// The chapters' buildings, centred on x 75 with their foot at y 70.
void cottage(Canvas &c)
{
    // Painted from back to front: the chimney, the wall, the roof that overhangs it, then the door
    // and the lit windows.
    part(c, box(94, 10, 102, 30), 0x9A7A6A, 0x5A4038);
    part(c, box(46, 36, 104, 70), 0xF0E2BC, 0xB8A27A);
    part(c, {38, 40, 75, 12, 112, 40}, 0xC0553A, 0x7A2A1C);
    part(c, box(67, 50, 79, 70), 0x8A5A34, 0x4A2E18);
    window(c, 52, 46, 62, 56, 0xF0D070);
    window(c, 86, 46, 96, 56, 0xF0D070);
}

void windmill(Canvas &c)
{
    part(c, {60, 70, 66, 26, 84, 26, 90, 70}, 0xF0E2BC, 0xA89068);
    part(c, {62, 28, 75, 14, 88, 28}, 0x9A5A34, 0x5A3018);
    part(c, box(70, 56, 80, 70), 0x8A5A34, 0x4A2E18);
    window(c, 72, 36, 78, 44, 0xF0D070);
    for (int blade = 0; blade < 4; ++blade) {
        // u points along the blade and n across it, so each corner below is a distance along plus
        // an offset across. The blades stand at 45 degrees and every 90 degrees after that. The
        // highest corner, 30 along and 8 across, lies at 27 - 21.2 - 5.7, about 0.1, so a longer
        // blade would leave the picture.
        const double a = kPi / 4 + blade * kPi / 2, ux = std::cos(a), uy = std::sin(a), nx = -uy, ny = ux;
        const double cx = 75, cy = 27;
        part(c, {cx + ux * 5 + nx * 1.5, cy + uy * 5 + ny * 1.5, cx + ux * 30 + nx * 1.5, cy + uy * 30 + ny * 1.5,
                 cx + ux * 30 + nx * 8, cy + uy * 30 + ny * 8, cx + ux * 12 + nx * 8, cy + uy * 12 + ny * 8,
                 cx + ux * 5 - nx * 1.5, cy + uy * 5 - ny * 1.5},
             0xFAF4E4, 0xC8BCA0);
    }
    c.fill(whole(c), circle(75, 27, 3.2), rgb(0x4A2E18));
}

void castle(Canvas &c)
{
    const unsigned stone = 0xC8C2B4, shade = 0x807A6E;
    part(c, box(40, 34, 110, 70), stone, shade);
    for (double x : {40.0, 54.0, 68.0, 82.0, 96.0})
        part(c, box(x, 28, x + 8, 34), stone, shade);
    for (double l : {30.0, 98.0}) {
        // The towers follow the wall so that they cover its ends. Their merlons are 6 wide at
        // steps of 8, and the last one ends at l + 22, flush with the tower.
        part(c, box(l, 18, l + 22, 70), stone, shade);
        for (double x : {l, l + 8, l + 16})
            part(c, box(x, 12, x + 6, 18), stone, shade);
        window(c, l + 8, 30, l + 14, 40);
    }
    part(c, {64, 70, 64, 52, 75, 44, 86, 52, 86, 70}, 0x3A2A1C, 0x20160E);
    part(c, box(74, 0, 76, 18), 0x5A4A3A, 0x3A2A1A);
    part(c, {76, 1, 92, 5, 76, 9}, 0xE04A3A, 0x9A2A1C);
}

void lighthouse(Canvas &c)
{
    part(c, box(88, 50, 118, 70), 0xF0E2BC, 0xB8A27A);
    part(c, {84, 52, 103, 38, 122, 52}, 0xC0553A, 0x7A2A1C);
    for (int band = 0; band < 4; ++band) {
        // Four bands of 11.5 fill the height from 24 to 70. The half width grows from 8 to about
        // 13.5, and a band's lower width equals the next one's upper width, so the sides stay
        // straight.
        const double t0 = 24 + band * 11.5, t1 = t0 + 11.5;
        const double w0 = 8 + (t0 - 24) * 0.12, w1 = 8 + (t1 - 24) * 0.12;
        part(c, {66 - w0, t0, 66 + w0, t0, 66 + w1, t1, 66 - w1, t1}, band % 2 ? 0xFAF4E4 : 0xD84A3A,
             band % 2 ? 0xC8BCA0 : 0x8A2418);
    }
    // The glow fades from 0.6 in the middle to nothing at its edge. It lies over the tower but
    // under the lamp room, which is painted next and stays clear.
    paint(c, whole(c), circle(66, 16, 14), [](double x, double y) {
        const double d = std::hypot(x - 66, y - 16) / 14;
        return rgb(0xFFF0A0, 0.6 * (1 - d));
    });
    part(c, box(59, 10, 73, 24), 0xFFF4B0, 0xE0B040);
    part(c, {56, 10, 66, 2, 76, 10}, 0x3A4A5A, 0x1A2430);
}

} // namespace

Canvas mapLandscape()
{
    Canvas c(kWidth, kHeight);
    const Colour skyTop = rgb(0x86BEDC), skyLow = rgb(0xDCEAE0), hill = rgb(0x7EA890), hillLow = rgb(0x5E8C70);
    const Colour sea = rgb(0x3C7EB4), seaDeep = rgb(0x2A5E8C), meadow = rgb(0x74AC58), meadowLow = rgb(0x3C7636);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // The land's edge is never above 73 and the horizon never below 48, so the sea's
            // divisor, land - horizon, stays at 25 or more.
            const double horizon = horizonAt(px), land = landTopAt(px);
            Colour colour;
            // The first match wins: meadow, then sea, then hills, then sky. The river is tested
            // inside the meadow branch, so it ends at the land's edge.
            if (py >= land) {
                const double t = (py - land) / (kHeight - land);
                // Broad lighter and darker fields.
                const double patch = 0.05 * std::sin(px / 37.0 + py / 53.0) * std::sin(py / 29.0 - px / 71.0);
                colour = mix(meadow, meadowLow, t * 0.9 + patch);
                // Water up to 5 pixels from the river's middle line and a dark bank from 5 to 7,
                // so the river is about 14 pixels wide with its banks.
                if (std::fabs(px - riverAt(py)) < 5)
                    colour = mix(rgb(0x5A9ACC), rgb(0x3A76AA), t);
                else if (std::fabs(px - riverAt(py)) < 7)
                    colour = rgb(0x4A6A3A);
            } else if (py >= horizon && px > 690 - 70 * smooth((py - horizon) / (land - horizon)) + 3 * std::sin(py / 5.0)) {
                // The test above moves the sea's left edge from x 690 at the horizon to 620 at the
                // land, with a ripple of 3 pixels.
                colour = mix(sea, seaDeep, (py - horizon) / (land - horizon));
                // Scattered glints: along a row the sum grows by 0.37 per pixel, so a dash is two
                // or three pixels long and returns about every 62. Each row shifts the pattern by
                // 3.1. The last three pixels before the land stay plain.
                if (std::fmod(px * 0.37 + py * 3.1, 23.0) < 0.9 && py < land - 3)
                    colour = mix(colour, rgb(0xFFFFFF), 0.5);
            } else if (py >= std::min(hillTopAt(px), horizon + 4)) {
                // Where the hill line dips below horizon + 4, the hills start there instead, so
                // that no sky shows under the horizon. The ratio can then be slightly negative,
                // and mix clamps it.
                colour = mix(hill, hillLow, (py - hillTopAt(px)) / 50.0);
            } else {
                colour = mix(skyTop, skyLow, py / horizon);
            }
            // A shore between the meadow and the sea.
            if (px > 640 && py >= land && py < land + 4)
                colour = mix(colour, rgb(0xE4D4A0), smooth((px - 640) / 40.0));
            c.blend(x, y, colour, 1.0);
        }
    // The roads, under the markers.
    for (int column = 0; column < kColumns; ++column) {
        const std::vector<Point> points = road(column);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Point a = points[i - 1], b = points[i];
            // The margin of 8 must exceed the road's half width of 6.5, or the round ends would be
            // cut off.
            const Box box{std::min(a.x, b.x) - 8, std::min(a.y, b.y) - 8, std::max(a.x, b.x) + 8,
                          std::max(a.y, b.y) + 8};
            c.fill(box, [=](double x, double y) { return segmentDistance({x, y}, a, b) < 6.5; }, rgb(0x8A6E44));
        }
        // A second loop, because the dark edge of a segment would otherwise cover the light
        // surface of the one before it at their common point. What remains is a surface 9 pixels
        // wide with 2 pixels of edge on each side.
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Point a = points[i - 1], b = points[i];
            const Box box{std::min(a.x, b.x) - 8, std::min(a.y, b.y) - 8, std::max(a.x, b.x) + 8,
                          std::max(a.y, b.y) + 8};
            c.fill(box, [=](double x, double y) { return segmentDistance({x, y}, a, b) < 4.5; }, rgb(0xD8BE86));
        }
    }
    // A bridge where the road would meet the river is not needed: no road
    // crosses it. Trees wherever there is room, the farther ones first.
    Scatter scatter{20261216u};
    std::vector<Point> trees;
    // Stops at 70 trees or after 900 tries, whichever comes first, so a crowded map simply gets
    // fewer trees.
    for (int tries = 0; tries < 900 && trees.size() < 70; ++tries) {
        // Braces guarantee that x is drawn before y; the order matters because both take from the
        // same generator. A rejected point uses up its two numbers as well, so a change to
        // treeFits leaves the sequence of candidates as it is.
        const Point p{scatter.next() * kWidth, 80 + scatter.next() * (kHeight - 80)};
        if (treeFits(p))
            trees.push_back(p);
    }
    // Sorted by the foot's y, so that a tree further down the map is painted over those behind it.
    std::sort(trees.begin(), trees.end(), [](const Point &a, const Point &b) { return a.y < b.y; });
    for (const Point &p : trees)
        tree(c, p.x, p.y, 5 + 3 * (p.y / kHeight));
    // A dark line and a gold one about the edge.
    const Pixel rim = 0xFF000000u | kGoldDark;
    // The frame comes last and covers roads or trees that reach the border. The end coordinates
    // are exclusive: kHeight - 1 to kHeight is a single row.
    c.fill(0, 0, kWidth, 1, 0xFF0A140Cu);
    c.fill(0, kHeight - 1, kWidth, kHeight, 0xFF0A140Cu);
    c.fill(0, 0, 1, kHeight, 0xFF0A140Cu);
    c.fill(kWidth - 1, 0, kWidth, kHeight, 0xFF0A140Cu);
    c.fill(1, 1, kWidth - 1, 2, rim);
    c.fill(1, kHeight - 2, kWidth - 1, kHeight - 1, rim);
    c.fill(1, 1, 2, kHeight - 1, rim);
    c.fill(kWidth - 2, 1, kWidth - 1, kHeight - 1, rim);
    return c;
}

Canvas mapBuilding(int chapter)
{
    Canvas c(kBuildingWidth, kBuildingHeight);
    // The mound it stands on.
    c.fill(whole(c), [](double x, double y) { return std::hypot((x - 75) / 62, (y - 72) / 9) <= 1; },
           rgb(0x000000, 0.3));
    // Only the upper half of the ellipse is kept. Its top is 72 - 10 = 62, where the gradient
    // begins.
    paint(c, whole(c), [](double x, double y) { return y < 72 && std::hypot((x - 75) / 58, (y - 72) / 10) <= 1; },
          vertical(rgb(0x86BC62), rgb(0x3C7636), 62, 72));
    // In C++ the remainder of a negative number is negative, so kColumns is added and the
    // remainder taken again: chapter -1 becomes kColumns - 1, the last column, and chapter
    // kColumns starts over with the cottage.
    switch (((chapter % kColumns) + kColumns) % kColumns) {
    case 0: cottage(c); break;
    case 1: windmill(c); break;
    case 2: castle(c); break;
    default: lighthouse(c); break;
    }
    // The name's ribbon.
    c.fill(whole(c), roundedRect(8, 69, 142, 91, 6), rgb(kGoldDark));
    // The ribbon is painted after the building and hides its foot at y 70 and the lower edge of
    // the mound.
    paint(c, whole(c), roundedRect(9.5, 70.5, 140.5, 89.5, 5), vertical(rgb(0x24583A), rgb(0x10301E), 70, 90));
    return c;
}

Canvas mapFlag(int medal)
{
    // Entry 0 is a plain cream cloth for no medal. The others repeat the colours of kMetals, so a
    // change there has to be made here too.
    static constexpr unsigned kLight[4] = {kCream, 0xE8A878, 0xF6F8FA, 0xFFE8A0};
    static constexpr unsigned kDark[4] = {0xB8AC90, 0x7A4018, 0x7C838C, 0xA8761E};
    const int m = std::clamp(medal, 0, 3);
    Canvas c(28, 36);
    part(c, box(3, 2, 5.5, 35), 0x6A4A2A, 0x3A2818);
    c.fill(whole(c), circle(4.2, 2.5, 2.2), rgb(kGold));
    // The point at x 22 between two corners at 26 cuts the notch into the cloth's free end.
    const std::vector<double> cloth{5.5, 4, 26, 8, 22, 13, 26, 18, 5.5, 22};
    part(c, cloth, kLight[m], kDark[m]);
    if (m > 0)
        c.fill(whole(c), star(13, 13, 5, 2.2, 0), rgb(0xFFFFFF, 0.85));
    return c;
}

Canvas mapLevelMarker(int state)
{
    struct Look {
        unsigned light, dark;
    };
    // State 0 is grey, 1 green, and 2 to 4 are bronze, silver and gold. The star is drawn from
    // state 2 on.
    static constexpr Look kRing[5] = {{0x8A908C, 0x4A504C}, {0x7CC890, 0x1F5A36}, {0xE8A878, 0x7A4018},
                                      {0xF6F8FA, 0x7C838C}, {0xFFE8A0, 0xA8761E}};
    const int s = std::clamp(state, 0, 4);
    // The 2 pixels taken off r leave room for the shadow: its lowest point, centre + 2 + r, is
    // exactly kMarkerSize.
    const double centre = kMarkerSize / 2.0, r = centre - 2;
    Canvas c(kMarkerSize, kMarkerSize);
    c.fill(whole(c), circle(centre + 1, centre + 2, r), rgb(0x000000, 0.35));
    c.fill(whole(c), circle(centre, centre, r), rgb(kInk));
    paint(c, whole(c), circle(centre, centre, r - 1), [&](double x, double y) {
        return mix(rgb(kRing[s].light), rgb(kRing[s].dark), ((x - 4) + (y - 4)) / (2.0 * kMarkerSize));
    });
    const unsigned top = s == 0 ? 0x3A403C : 0x2E6B45, bottom = s == 0 ? 0x1E2220 : 0x12321E;
    // Together with the disc above, this leaves a metal ring of 4 pixels, from r - 5 to r - 1, and
    // a dark line of one pixel around the inner plate.
    c.fill(whole(c), circle(centre, centre, r - 5), rgb(kInk, 0.8));
    paint(c, whole(c), circle(centre, centre, r - 6), vertical(rgb(top), rgb(bottom), 8, kMarkerSize - 8));
    // Medals show their star at the top of the ring.
    if (s >= 2)
        c.fill(whole(c), star(centre, 4.5, 4.2, 1.8, 0), rgb(0xFFFFFF, 0.9));
    return c;
}

Canvas mapShipSheet()
{
    Canvas c(160, 34);
    for (int frame = 0; frame < 4; ++frame) {
        // The ship rides 1.5 pixels higher in the two middle frames, and the tilt goes from -1.2
        // to 1.2. A positive tilt raises the left end of the hull and lowers the right one.
        const double x0 = frame * 40, lift = (frame == 1 || frame == 2) ? 1.5 : 0, tilt = (frame - 1.5) * 0.8;
        const std::vector<double> hull{x0 + 4, 22 - lift - tilt, x0 + 36, 22 - lift + tilt, x0 + 31, 29 - lift,
                                       x0 + 9, 29 - lift};
        const std::vector<double> sail{x0 + 20, 3 - lift, x0 + 20, 20 - lift, x0 + 32 + tilt, 19 - lift};
        const std::vector<double> jib{x0 + 18, 5 - lift, x0 + 18, 20 - lift, x0 + 8, 19 - lift};
        c.fill(Box{x0, 0, x0 + 40, 34}, roundedRect(x0 + 18.5, 2 - lift, x0 + 20, 22 - lift, 0.5), rgb(0x4A2E18));
        for (const auto *shape : {&sail, &jib}) {
            outline(c, Box{x0, 0, x0 + 40, 34}, [&](double dx, double dy) { return moved(*shape, dx, dy); }, 0.8,
                    rgb(kInk));
            paint(c, Box{x0, 0, x0 + 40, 34}, polygon(*shape), vertical(rgb(0xFFFFFF), rgb(0xD8D0C0), 3, 20));
        }
        outline(c, Box{x0, 0, x0 + 40, 34}, [&](double dx, double dy) { return moved(hull, dx, dy); }, 0.8,
                rgb(kInk));
        paint(c, Box{x0, 0, x0 + 40, 34}, polygon(hull), vertical(rgb(0xA86A3A), rgb(0x5A3418), 20, 30));
        // The water about it.
        c.fill(Box{x0, 26, x0 + 40, 34}, [=](double x, double y) {
            // The wave moves a quarter turn per frame, so a fifth frame would equal the first and
            // the loop has no jump. Its top swings between 28.5 and 30.5 over a flat bottom at
            // 31.5.
            return y > 29.5 + std::sin((x - x0) / 4.0 + frame * kPi / 2) && y < 31.5 && x > x0 + 2 && x < x0 + 38;
        }, rgb(0xFFFFFF, 0.6));
    }
    return c;
}

Canvas mapBirdsSheet()
{
    Canvas c(160, 24);
    // The height of the wing tips against the body, negative being up: raised, nearly level,
    // lowered, nearly level.
    static constexpr double kWing[4] = {-6, -1, 4, -1};
    for (int frame = 0; frame < 4; ++frame)
        for (const Point bird : {Point{12, 14}, Point{28, 8}}) {
            // The second bird, at x 28, is two frames ahead: in frame 0 its wings are down (4)
            // while those of the first are up (-6).
            const double x = frame * 40 + bird.x, y = bird.y, w = kWing[(frame + (bird.x > 20 ? 2 : 0)) % 4];
            const std::vector<double> shape{x - 8, y + w, x - 3, y - 1 + w * 0.3, x, y + 1.5, x + 3,
                                            y - 1 + w * 0.3, x + 8, y + w, x + 3, y + 1 + w * 0.3, x, y + 3.2,
                                            x - 3, y + 1 + w * 0.3};
            c.fill(Box{x - 10, 0, x + 10, 24}, polygon(shape), rgb(0x1E2A30));
        }
    return c;
}

Canvas mapWavesSheet()
{
    Canvas c(160, 12);
    for (int frame = 0; frame < 4; ++frame)
        for (int crest = 0; crest < 3; ++crest) {
            const double x = frame * 40 + 6 + crest * 12 + ((frame + crest) % 2) * 3, y = 4 + (crest % 2) * 4;
            // The brightness takes the steps 0.35, 0.52, 0.68 and 0.85. Frame and crest count
            // alike, so each crest takes over the value its right neighbour had in the frame
            // before, and the glint wanders to the left.
            const double glint = 0.35 + 0.5 * ((frame + crest) % 4) / 3.0;
            c.fill(Box{x - 1, y - 2, x + 9, y + 2},
                   [=](double px, double py) { return std::fabs(py - y + 1.2 * std::sin((px - x) / 8 * kPi)) < 0.8; },
                   rgb(0xFFFFFF, glint));
        }
    return c;
}

} // namespace guiart
