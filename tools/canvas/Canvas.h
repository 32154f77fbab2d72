// A picture being drawn by one of the picture generators of tools/ (cards,
// GUI pictures, the splash screen, animation sheets): A8R8G8B8 pixels, set
// or filled as they are, or laid over what is there with a coverage; shapes
// filled with per-pixel coverage (4 x 4 samples per pixel). Written as a
// PNG file. Outside the picture nothing is drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace toolcanvas {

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
    // Every pixel `ground` (transparent black unless said).
    Canvas(int width, int height, Pixel ground = 0u);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<Pixel> &pixels() const { return m_pixels; }
    Pixel at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

    void set(int x, int y, Pixel argb);
    // Sets every pixel of the rectangle (right and bottom excluded).
    void fill(int left, int top, int right, int bottom, Pixel argb);
    // Lays the colour over the pixel with the given coverage (0 to 1),
    // straight alpha kept.
    void blend(int x, int y, const Colour &colour, double coverage);
    // Mixes the colour into the pixel by its alpha times the coverage (at
    // most 1); the pixel comes out opaque.
    void blendOpaque(int x, int y, Pixel argb, float coverage);
    // Fills the shape (tested only inside the box) with the colour.
    void fill(const Box &box, const Inside &inside, const Colour &colour);
    // Lays another canvas over this one with its top-left corner at (x, y);
    // turned by half a turn when asked.
    void draw(const Canvas &other, int x, int y, bool turned = false);

    // The picture as a PNG file (without an alpha channel when asked and
    // every pixel is opaque); false (with nothing said) when it cannot be
    // written.
    bool writePng(const std::filesystem::path &file, bool dropOpaqueAlpha = false) const;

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

} // namespace toolcanvas
