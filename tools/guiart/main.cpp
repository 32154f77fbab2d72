// guiart: draws the pictures of the GUI's own data and writes them as PNG.
//
//   guiart <data folder>
//
// <data folder>/Menu/rects.png: the menus' frame, a 90 x 90 block of nine
// 30 x 30 cells: a rounded frame whose corners sit in the corner cells,
// whose edges run unchanged along the edge cells and whose inside fills the
// centre cell. Light, so that the colour a layer is drawn in shows: a white
// ring, a light grey inside, opaque but for the antialiased outer edge.
//
// <data folder>/GUI/Demo/, the pictures of the demonstration screen:
//   co_white.png       4 x 4 opaque white (the texture "Co_White")
//   back.png           64 x 256 gradient, dark blue-green at the top to
//                      almost black at the bottom
//   frame.png          96 x 96, nine 32 x 32 cells of a rounded frame: a
//                      blue ring, a pale blue inside
//   button_normal.png, button_mark.png, button_press.png,
//   button_pressmark.png, button_disabled.png
//                      64 x 32, each a plain colour of kButtonColours with a
//                      2-pixel border in a darker shade
//   circle.png         64 x 64 white disc on a transparent ground
//   stripes.png        64 x 64 diagonal yellow and dark grey stripes
//   check_off.png, check_on.png
//                      24 x 24 boxes, the second with a green tick
//   progress_fill.png  64 x 16 orange, lighter at the top
//   progress_well.png  64 x 16 dark slate with a darker 1-pixel border: the
//                      empty bar beneath a fill
//   progress_heat.png  128 x 16 green through yellow to red from left to
//                      right, lighter at the top (a bar that cuts its
//                      picture shows how far along it is by the colour)
//   slider_track.png   128 x 8 grey groove; slider_thumb.png 16 x 24 knob
//   slider_track_v.png, slider_thumb_v.png
//                      the same turned upright: 8 x 128 and 24 x 16
//   scroll_up.png, scroll_down.png
//                      16 x 16 grey buttons with a dark triangle
//   tooltip.png        32 x 32 pale yellow with a brown border
//   arrow.png          32 x 32 white arrow pointing right, transparent ground
//   glow.png           256 x 128 sheet of eight 64 x 64 cells in four
//                      columns: a warm glow whose radius grows from cell 0 to
//                      cell 7, transparent ground
//
// Everything is computed, nothing is read.
#include "platform/base/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Pixel = std::uint32_t;

// Normal, mark, press, press mark, disabled.
constexpr Pixel kButtonColours[5] = {0xFF3060C0u, 0xFF40B0F0u, 0xFF209040u, 0xFF70E080u, 0xFF808080u};
constexpr const char *kButtonFiles[5] = {"button_normal.png", "button_mark.png", "button_press.png",
                                         "button_pressmark.png", "button_disabled.png"};

struct Canvas {
    int width, height;
    std::vector<Pixel> pixels;
    Canvas(int w, int h, Pixel ground = 0u) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, ground) {}

    void set(int x, int y, Pixel argb)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y) * width + x] = argb;
    }
    void fill(int left, int top, int right, int bottom, Pixel argb)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                set(x, y, argb);
    }
};

std::uint32_t channel(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

Pixel argb(float a, float r, float g, float b)
{
    return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

Pixel darker(Pixel colour)
{
    const auto part = [&](int shift) { return static_cast<Pixel>(((colour >> shift) & 0xFF) * 6 / 10) << shift; };
    return (colour & 0xFF000000u) | part(16) | part(8) | part(0);
}

// A rounded frame filling a square of `size` pixels: `ring` pixels of the
// ring colour along the outline, the inside colour within; transparent
// outside, with an antialiased outer edge.
struct FrameLook {
    int size;
    float inset, radius, ring;
    float ringGrey[3], insideGrey[3];
};

Canvas roundedFrame(const FrameLook &look)
{
    Canvas c(look.size, look.size);
    const float centre = static_cast<float>(look.size) / 2.0f;
    const float half = centre - look.inset;
    for (int y = 0; y < look.size; ++y)
        for (int x = 0; x < look.size; ++x) {
            const float qx = std::fabs(static_cast<float>(x) + 0.5f - centre) - (half - look.radius);
            const float qy = std::fabs(static_cast<float>(y) + 0.5f - centre) - (half - look.radius);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - look.radius;
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float ring = std::clamp(d + look.ring + 0.5f, 0.0f, 1.0f); // 1 on the ring, 0 inside it
            float rgb[3];
            for (int k = 0; k < 3; ++k)
                rgb[k] = look.insideGrey[k] + (look.ringGrey[k] - look.insideGrey[k]) * ring;
            c.set(x, y, argb(coverage * 255.0f, rgb[0], rgb[1], rgb[2]));
        }
    return c;
}

Canvas gradient()
{
    Canvas c(64, 256);
    for (int y = 0; y < c.height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(c.height - 1);
        c.fill(0, y, c.width, y + 1, argb(255, 24 - 16 * t, 72 - 60 * t, 88 - 72 * t));
    }
    return c;
}

Canvas button(Pixel colour)
{
    Canvas c(64, 32, darker(colour));
    c.fill(2, 2, c.width - 2, c.height - 2, colour);
    return c;
}

// A disc of the colour with an antialiased edge, `radius` around the centre.
void disc(Canvas &c, float cx, float cy, float radius, Pixel colour)
{
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) - radius;
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0)
                c.set(x, y, (channel(coverage * static_cast<float>(colour >> 24)) << 24) | (colour & 0xFFFFFFu));
        }
}

Canvas stripes()
{
    Canvas c(64, 64);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            c.set(x, y, ((x + y) / 8) % 2 == 0 ? 0xFFF0C020u : 0xFF303030u);
    return c;
}

Canvas checkBox(bool ticked)
{
    Canvas c(24, 24, 0xFF404040u);
    c.fill(2, 2, 22, 22, 0xFFF0F0F0u);
    if (ticked)
        for (int i = 0; i < 12; ++i) {
            // A tick: down-right for four steps, then up-right.
            const int x = 6 + i, y = i < 4 ? 11 + i : 15 - (i - 3);
            c.fill(x, y - 1, x + 1, y + 2, 0xFF20A030u);
        }
    return c;
}

Canvas progressFill()
{
    Canvas c(64, 16);
    for (int y = 0; y < c.height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(c.height - 1);
        c.fill(0, y, c.width, y + 1, argb(255, 250, 190 - 80 * t, 60 - 40 * t));
    }
    return c;
}

Canvas progressWell()
{
    Canvas c(64, 16, 0xFF10161Cu);
    c.fill(1, 1, c.width - 1, c.height - 1, 0xFF262E38u);
    return c;
}

Canvas progressHeat()
{
    Canvas c(128, 16);
    for (int x = 0; x < c.width; ++x) {
        // Green to yellow over the first half, yellow to red over the second.
        const float t = static_cast<float>(x) / static_cast<float>(c.width - 1);
        const float r = t < 0.5f ? 60 + 360 * t : 240 - 20 * (t - 0.5f), g = t < 0.5f ? 200 + 40 * t : 440 - 400 * t,
                    b = 40;
        for (int y = 0; y < c.height; ++y) {
            const float light = 40 * (1 - static_cast<float>(y) / static_cast<float>(c.height - 1));
            c.set(x, y, argb(255, r + light, g + light, b + light));
        }
    }
    return c;
}

// `upright`: the groove runs along y.
Canvas sliderTrack(bool upright)
{
    Canvas c(upright ? 8 : 128, upright ? 128 : 8, 0xFF505050u);
    if (upright)
        c.fill(2, 0, 6, c.height, 0xFF9A9A9Au);
    else
        c.fill(0, 2, c.width, 6, 0xFF9A9A9Au);
    return c;
}

Canvas sliderThumb(bool upright)
{
    Canvas c(upright ? 24 : 16, upright ? 16 : 24, 0xFF303030u);
    c.fill(2, 2, c.width - 2, c.height - 2, 0xFFD8D8D8u);
    if (upright)
        c.fill(5, 7, 19, 9, 0xFF707070u);
    else
        c.fill(7, 5, 9, 19, 0xFF707070u);
    return c;
}

// `up`: the triangle's point at the top.
Canvas scrollArrow(bool up)
{
    Canvas c(16, 16, 0xFF606060u);
    c.fill(1, 1, 15, 15, 0xFFC0C0C0u);
    for (int row = 0; row < 6; ++row) {
        const int y = up ? 5 + row : 10 - row;
        c.fill(8 - row - 1, y, 8 + row + 1, y + 1, 0xFF202020u);
    }
    return c;
}

Canvas tooltipGround()
{
    Canvas c(32, 32, 0xFF806030u);
    c.fill(1, 1, 31, 31, 0xFFFFF4C0u);
    return c;
}

Canvas arrow()
{
    Canvas c(32, 32);
    c.fill(4, 13, 20, 19, 0xFFFFFFFFu);
    for (int col = 0; col < 10; ++col)
        c.fill(20 + col, 6 + col, 21 + col, 26 - col, 0xFFFFFFFFu);
    return c;
}

Canvas glowSheet()
{
    Canvas c(256, 128);
    for (int cell = 0; cell < 8; ++cell) {
        const float cx = static_cast<float>((cell % 4) * 64) + 32.0f, cy = static_cast<float>((cell / 4) * 64) + 32.0f;
        const float radius = 8.0f + 3.0f * static_cast<float>(cell);
        for (int y = (cell / 4) * 64; y < (cell / 4) * 64 + 64; ++y)
            for (int x = (cell % 4) * 64; x < (cell % 4) * 64 + 64; ++x) {
                const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                const float a = std::clamp(1.0f - d / radius, 0.0f, 1.0f);
                if (a > 0)
                    c.set(x, y, argb(255 * std::sqrt(a), 255, 200 + 55 * a, 80 + 150 * a));
            }
    }
    return c;
}

bool write(const std::filesystem::path &path, const Canvas &c)
{
    platform::Image image;
    image.width = c.width;
    image.height = c.height;
    image.pixels = c.pixels;
    if (platform::writePngFile(image, path))
        return true;
    std::fprintf(stderr, "guiart: cannot write %s\n", path.string().c_str());
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: guiart <data folder>\n");
        return 2;
    }
    const std::filesystem::path data(argv[1]);
    const std::filesystem::path demo = data / "GUI" / "Demo";
    std::error_code error;
    std::filesystem::create_directories(data / "Menu", error);
    std::filesystem::create_directories(demo, error);

    bool ok = write(data / "Menu" / "rects.png", roundedFrame({90, 1.0f, 20.0f, 4.0f, {255, 255, 255}, {232, 232, 232}}));
    ok = write(demo / "co_white.png", Canvas(4, 4, 0xFFFFFFFFu)) && ok;
    ok = write(demo / "back.png", gradient()) && ok;
    ok = write(demo / "frame.png", roundedFrame({96, 1.0f, 22.0f, 6.0f, {40, 80, 200}, {200, 220, 245}})) && ok;
    for (int i = 0; i < 5; ++i)
        ok = write(demo / kButtonFiles[i], button(kButtonColours[i])) && ok;
    Canvas circle(64, 64);
    disc(circle, 32.0f, 32.0f, 31.5f, 0xFFFFFFFFu);
    ok = write(demo / "circle.png", circle) && ok;
    ok = write(demo / "stripes.png", stripes()) && ok;
    ok = write(demo / "check_off.png", checkBox(false)) && ok;
    ok = write(demo / "check_on.png", checkBox(true)) && ok;
    ok = write(demo / "progress_fill.png", progressFill()) && ok;
    ok = write(demo / "progress_well.png", progressWell()) && ok;
    ok = write(demo / "progress_heat.png", progressHeat()) && ok;
    ok = write(demo / "slider_track.png", sliderTrack(false)) && ok;
    ok = write(demo / "slider_thumb.png", sliderThumb(false)) && ok;
    ok = write(demo / "slider_track_v.png", sliderTrack(true)) && ok;
    ok = write(demo / "slider_thumb_v.png", sliderThumb(true)) && ok;
    ok = write(demo / "scroll_up.png", scrollArrow(true)) && ok;
    ok = write(demo / "scroll_down.png", scrollArrow(false)) && ok;
    ok = write(demo / "tooltip.png", tooltipGround()) && ok;
    ok = write(demo / "arrow.png", arrow()) && ok;
    ok = write(demo / "glow.png", glowSheet()) && ok;
    return ok ? 0 : 1;
}
