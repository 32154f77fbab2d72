// A picture being drawn by the card generator: straight-alpha A8R8G8B8
// pixels, shapes filled with per-pixel coverage (4 x 4 samples per pixel)
// and laid over what is there.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace cardgen {

using Pixel = std::uint32_t;

struct Colour {
    double r = 0, g = 0, b = 0, a = 1; // 0 to 1
};

Colour rgb(unsigned hex, double alpha = 1.0);

// Whether a point (pixel units, y down; pixel (x, y) covers x to x + 1)
// lies inside a shape.
using Inside = std::function<bool(double x, double y)>;

struct Box {
    double left, top, right, bottom;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<Pixel> &pixels() const { return m_pixels; }
    Pixel at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

    // Lays the colour over the pixel with the given coverage (0 to 1).
    void blend(int x, int y, const Colour &colour, double coverage);
    // Fills the shape (tested only inside the box) with the colour.
    void fill(const Box &box, const Inside &inside, const Colour &colour);
    // Lays another canvas over this one with its top-left corner at (x, y);
    // turned by half a turn when asked.
    void draw(const Canvas &other, int x, int y, bool turned = false);

private:
    int m_width, m_height;
    std::vector<Pixel> m_pixels;
};

// Shapes.
Inside circle(double cx, double cy, double radius);
Inside roundedRect(double left, double top, double right, double bottom, double radius);
// A polygon given as x, y pairs (even-odd rule).
Inside polygon(std::vector<double> points);
Inside unite(std::vector<Inside> parts);
// The first shape without the second.
Inside subtract(Inside shape, Inside hole);

} // namespace cardgen
