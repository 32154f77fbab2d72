// guiart: draws the pictures of the GUI's own data and writes them as PNG.
//
//   guiart <data folder>
//
// <data folder>/Menu/rects.png: the grid of frame styles the screens and
// the mini-games draw framed rectangles with, 890 x 290: rows 0 to 2 and
// columns 0 to 8, 100 pixels apart, each style a 90 x 90 block of nine
// 30 x 30 cells whose corners sit in the corner cells, whose edges run
// unchanged along the edge cells and whose inside fills the centre cell.
// Columns 0 to 2 are fills (a rounded box), 3 to 5 rims (its outline
// only), 6 to 8 glows (a soft band about a smaller box); the corners grow
// rounder along a row and down the rows, the rims and glows wider. All
// white, so that the colour a layer is drawn in is what shows; row 0,
// column 0 is plain opaque white in all nine cells (the pause dimmer and
// the label frames tint it).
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
// <data folder>/GUI/Screens/, the pictures of the game's screens (drawn by
// ScreenArt.cpp in one look: deep green, gold rims, cream signs):
//   white.png          4 x 4 opaque white, tinted by the windows that use it
//   backdrop.png       256 x 192 green glow fading to almost black at every
//                      edge: the ground behind every screen, drawn with its
//                      shape kept; backdrop_edge.png 4 x 3 of its edge
//                      colour fills the screen beside it
//   panel.png          96 x 96, nine 32 x 32 cells of a gold-rimmed panel
//   <stem>_<w>x<h>.png the pictures drawn at the size of their windows, one
//                      per size that data\GUI\Screens\screens.tex names
//                      (written by tools/screens/make_screens.py), so that
//                      none is stretched: button (w x 5h, a lit green box
//                      with a gold rim in the five button states, normal,
//                      mark, press, press mark and disabled, stacked),
//                      check_off and check_on (a box, the second with a
//                      gold tick), scroll_up and scroll_down (a scroll
//                      bar's buttons), slider_track and slider_thumb,
//                      progress_well and progress_fill (a bar's groove and
//                      its gold fill), medals (the four medals side by
//                      side, w x h each: none, a grey ring, then bronze,
//                      silver and gold); the same for the pictures that
//                      loading.tex and achievements.ani (beside
//                      screens.tex) name
//   help_page_<section>_<page>.png
//                      256 x 192 wordless diagrams of the help pages
//   wallpaper.png      1920 x 1080 wallpaper: gold suits on green
//   wallpaper_aces.png 1920 x 1080 wallpaper: four aces fanned on red
//   border_upright.png, border_level.png
//                      16 x 64 and 64 x 16 wooden strips that frame the table
//   map_landscape.png  928 x 352 the campaign map's landscape (MapArt.cpp)
//   map_building_<chapter>.png
//                      150 x 92 the chapters' buildings, 0 to 3
//   map_flag_<open|bronze|silber|gold>.png    28 x 36 the chapters' flags
//   map_level_<locked|unlocked|bronze|silber|gold>.png
//                      44 x 44 the level markers
//   la_ani_obj_ship.png, la_ani_obj_birds.png, la_ani_obj_waves.png
//                      the map's looping objects, four frames side by side
//   tool_<undo_start|undo_step|redo_step|redo_end|shuffle|load|save>.png
//                      220 x 34 the toolbar's buttons in their five states
//                      side by side (HudArt.cpp)
//   god_well_<god>.png, god_fill_<god>.png
//                      44 x 44 the god bars' sockets and fills, gods 0 to 3
//   chapter_groove.png, chapter_fill.png, chapter_fill_stored.png
//                      18 x 80 the chapter's star bar
//   chapter_mark_<bronze|silber|gold>.png   32 x 8 its medal marks
//   banner_<nix|bronze|silber|gold|perfekt>.png
//                      400 x 120 the result banners
//   ach_<achievement>_<s>x<s>.png
//                      4s x s an achievement's four medals (none, bronze,
//                      silver, gold) with its own sign (AchievementArt.cpp)
//
// <data folder>/Menu/, the mouse pictures of mouse.ani:
//   pfeil_<col><row>.png  32 x 32 gold edge-scroll arrows, one per direction
//                      (col l, c, r; row t, c, b); pfeil_cc.png a ring
//   mouse_cursor1.png ... mouse_cursor4.png
//                      128 x 32, four frames of a pointer (white, gold,
//                      green, blue) with a glint at its tip
//   mouse_god0.png ... mouse_god3.png
//                      128 x 32, four frames of a white pointer in a
//                      breathing ring of the god's colour (red, blue,
//                      green, violet)
//   t_pfeil_ani.png    32 x 32 the tutorial arrow (pointing right)
//   i_abschluss_stern.png
//                      256 x 32, eight frames of a turning gold star
//   dot.png            8 x 8 white disc
//
// Everything is computed; only the sizes are read (screens.tex, loading.tex,
// achievements.ani).
#include "Canvas.h"
#include "AchievementArt.h"
#include "HudArt.h"
#include "MapArt.h"
#include "ScreenArt.h"
#include "WallpaperArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using toolcanvas::Pixel;

// Normal, mark, press, press mark, disabled.
constexpr Pixel kButtonColours[5] = {0xFF3060C0u, 0xFF40B0F0u, 0xFF209040u, 0xFF70E080u, 0xFF808080u};
constexpr const char *kButtonFiles[5] = {"button_normal.png", "button_mark.png", "button_press.png",
                                         "button_pressmark.png", "button_disabled.png"};

using toolcanvas::Canvas;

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

// Signed distance of the pixel centre (x, y) from a box of half extents
// (halfW, halfH) with corners of the radius, centred at (cx, cy): negative
// inside.
float roundedBoxDistance(int x, int y, float cx, float cy, float halfW, float halfH, float radius)
{
    const float qx = std::fabs(static_cast<float>(x) + 0.5f - cx) - (halfW - radius);
    const float qy = std::fabs(static_cast<float>(y) + 0.5f - cy) - (halfH - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A picture whose rows run from the top colour to the bottom one.
Canvas verticalGradient(int width, int height, const float top[3], const float bottom[3])
{
    Canvas c(width, height);
    for (int y = 0; y < c.height(); ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(c.height() - 1);
        c.fill(0, y, c.width(), y + 1,
               argb(255, top[0] + (bottom[0] - top[0]) * t, top[1] + (bottom[1] - top[1]) * t,
                    top[2] + (bottom[2] - top[2]) * t));
    }
    return c;
}

Canvas roundedFrame(const FrameLook &look)
{
    Canvas c(look.size, look.size);
    const float centre = static_cast<float>(look.size) / 2.0f;
    const float half = centre - look.inset;
    for (int y = 0; y < look.size; ++y)
        for (int x = 0; x < look.size; ++x) {
            const float d = roundedBoxDistance(x, y, centre, centre, half, half, look.radius);
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float ring = std::clamp(d + look.ring + 0.5f, 0.0f, 1.0f); // 1 on the ring, 0 inside it
            float rgb[3];
            for (int k = 0; k < 3; ++k)
                rgb[k] = look.insideGrey[k] + (look.ringGrey[k] - look.insideGrey[k]) * ring;
            c.set(x, y, argb(coverage * 255.0f, rgb[0], rgb[1], rgb[2]));
        }
    return c;
}

// One style of the frame grid (see the top of the file).
Canvas frameStyle(int row, int column)
{
    Canvas c(90, 90);
    if (row == 0 && column == 0) {
        c.fill(0, 0, 90, 90, 0xFFFFFFFFu);
        return c;
    }
    const int kind = column / 3, step = column % 3;
    const float radius = 4.0f + 7.0f * static_cast<float>(step) + 5.0f * static_cast<float>(row);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) {
            float alpha = 0.0f;
            if (kind == 2) {
                // The band about a box 13 pixels in from the edge; its
                // corners stay inside the corner cells.
                const float d = roundedBoxDistance(x, y, 45.0f, 45.0f, 32.0f, 32.0f, std::min(radius, 16.0f));
                const float width = 4.0f + 2.0f * static_cast<float>(step) + static_cast<float>(row);
                alpha = std::exp(-(d * d) / (width * width));
            } else {
                const float d = roundedBoxDistance(x, y, 45.0f, 45.0f, 44.0f, 44.0f, radius);
                alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (kind == 1) {
                    const float rim = 2.0f + 2.0f * static_cast<float>(step) + static_cast<float>(row);
                    alpha *= std::clamp(d + rim + 0.5f, 0.0f, 1.0f);
                }
            }
            c.set(x, y, argb(alpha * 255.0f, 255.0f, 255.0f, 255.0f));
        }
    return c;
}

Canvas frameGrid()
{
    Canvas grid(890, 290);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 9; ++column) {
            const Canvas style = frameStyle(row, column);
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 90; ++x)
                    grid.set(column * 100 + x, row * 100 + y, style.at(x, y));
        }
    return grid;
}

Canvas gradient()
{
    const float top[3] = {24, 72, 88}, bottom[3] = {8, 12, 16};
    return verticalGradient(64, 256, top, bottom);
}

Canvas button(Pixel colour)
{
    Canvas c(64, 32, darker(colour));
    c.fill(2, 2, c.width() - 2, c.height() - 2, colour);
    return c;
}

// A disc of the colour with an antialiased edge, `radius` around the centre.
void disc(Canvas &c, float cx, float cy, float radius, Pixel colour)
{
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) - radius;
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0)
                c.set(x, y, (channel(coverage * static_cast<float>(colour >> 24)) << 24) | (colour & 0xFFFFFFu));
        }
}

Canvas stripes()
{
    Canvas c(64, 64);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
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
    const float top[3] = {250, 190, 60}, bottom[3] = {250, 110, 20};
    return verticalGradient(64, 16, top, bottom);
}

Canvas progressWell()
{
    Canvas c(64, 16, 0xFF10161Cu);
    c.fill(1, 1, c.width() - 1, c.height() - 1, 0xFF262E38u);
    return c;
}

Canvas progressHeat()
{
    Canvas c(128, 16);
    for (int x = 0; x < c.width(); ++x) {
        // Green to yellow over the first half, yellow to red over the second.
        const float t = static_cast<float>(x) / static_cast<float>(c.width() - 1);
        const float r = t < 0.5f ? 60 + 360 * t : 240 - 20 * (t - 0.5f), g = t < 0.5f ? 200 + 40 * t : 440 - 400 * t,
                    b = 40;
        for (int y = 0; y < c.height(); ++y) {
            const float light = 40 * (1 - static_cast<float>(y) / static_cast<float>(c.height() - 1));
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
        c.fill(2, 0, 6, c.height(), 0xFF9A9A9Au);
    else
        c.fill(0, 2, c.width(), 6, 0xFF9A9A9Au);
    return c;
}

Canvas sliderThumb(bool upright)
{
    Canvas c(upright ? 24 : 16, upright ? 16 : 24, 0xFF303030u);
    c.fill(2, 2, c.width() - 2, c.height() - 2, 0xFFD8D8D8u);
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

// The game's own pictures (screens and mouse) drop the alpha channel where
// nothing is transparent; the demonstration's stay as they were written.
bool write(const std::filesystem::path &path, const Canvas &c)
{
    const bool game = path.parent_path().filename() != "Demo" && path.filename() != "rects.png";
    if (c.writePng(path, game))
        return true;
    std::fprintf(stderr, "guiart: cannot write %s\n", path.string().c_str());
    return false;
}

// A picture the screens draw at one size: its file stem and the size, read
// from the file name <stem>_<w>x<h>.png.
struct SizedPicture {
    std::string stem;
    int width, height;
    bool operator<(const SizedPicture &o) const
    {
        return std::tie(stem, width, height) < std::tie(o.stem, o.width, o.height);
    }
};

// The sized pictures the screens' texture file names (files below
// data\GUI\Screens\ called <stem>_<w>x<h>.png); false, with a message,
// when the file cannot be read or names a size out of reason.
bool sizedPictures(const std::filesystem::path &texFile, std::set<SizedPicture> &out)
{
    std::ifstream in(texFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "guiart: cannot read %s (tools/screens/make_screens.py writes it)\n",
                     texFile.string().c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    const std::string key = "FILENAME=\"data\\GUI\\Screens\\";
    for (std::size_t at = content.find(key); at != std::string::npos; at = content.find(key, at + 1)) {
        const std::size_t from = at + key.size(), end = content.find('"', from);
        const std::string file = content.substr(from, end == std::string::npos ? 0 : end - from);
        // <stem>_<digits>x<digits>.png
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0)
            continue;
        const std::size_t under = file.rfind('_'), cross = file.find('x', under == std::string::npos ? 0 : under);
        if (under == std::string::npos || cross == std::string::npos)
            continue;
        const std::string w = file.substr(under + 1, cross - under - 1), h = file.substr(cross + 1, file.size() - 4 - cross - 1);
        const auto digits = [](const std::string &v) {
            return !v.empty() && v.size() <= 5 &&
                   std::all_of(v.begin(), v.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; });
        };
        if (!digits(w) || !digits(h))
            continue;
        const SizedPicture picture{file.substr(0, under), std::stoi(w), std::stoi(h)};
        if (picture.width < 8 || picture.height < 8 || picture.width > 2048 || picture.height > 256) {
            std::fprintf(stderr, "guiart: %s names %s of %d x %d pixels (8 x 8 to 2048 x 256)\n",
                         texFile.string().c_str(), file.c_str(), picture.width, picture.height);
            return false;
        }
        out.insert(picture);
    }
    return true;
}

// The sized picture drawn; false, with a message, for a stem guiart does
// not draw.
bool drawSized(const SizedPicture &p, Canvas &out)
{
    if (p.stem == "button")
        out = guiart::buttonSheet(p.width, p.height);
    else if (p.stem == "check_off" || p.stem == "check_on")
        out = guiart::checkBox(p.stem == "check_on", p.width, p.height);
    else if (p.stem == "scroll_up" || p.stem == "scroll_down")
        out = guiart::scrollButton(p.stem == "scroll_up", p.width, p.height);
    else if (p.stem == "slider_track")
        out = guiart::sliderGroove(p.width, p.height);
    else if (p.stem == "slider_thumb")
        out = guiart::sliderKnob(p.width, p.height);
    else if (p.stem == "progress_well")
        out = guiart::progressGroove(p.width, p.height);
    else if (p.stem == "progress_fill")
        out = guiart::progressGold(p.width, p.height);
    else if (p.stem == "medals" && p.width == p.height)
        out = guiart::medalSheet(p.width);
    else if (p.stem.rfind("ach_", 0) == 0 && p.width == p.height) {
        std::string name = p.stem.substr(4);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
        out = guiart::achievementSheet(name, p.width);
    } else {
        std::fprintf(stderr, "guiart: the screens name %s_%dx%d.png, a picture guiart does not draw\n",
                     p.stem.c_str(), p.width, p.height);
        return false;
    }
    return true;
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

    bool ok = write(data / "Menu" / "rects.png", frameGrid());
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

    const std::filesystem::path screens = data / "GUI" / "Screens";
    std::filesystem::create_directories(screens, error);
    ok = write(screens / "white.png", Canvas(4, 4, 0xFFFFFFFFu)) && ok;
    ok = write(screens / "backdrop.png", guiart::screenBackdrop()) && ok;
    ok = write(screens / "backdrop_edge.png", guiart::backdropEdge()) && ok;
    ok = write(screens / "panel.png", guiart::screenPanel()) && ok;
    std::set<SizedPicture> sized;
    for (const char *named : {"screens.tex", "loading.tex", "achievements.ani"})
        ok = sizedPictures(screens / named, sized) && ok;
    for (const SizedPicture &picture : sized) {
        Canvas drawn(1, 1);
        ok = drawSized(picture, drawn) &&
             write(screens / (picture.stem + "_" + std::to_string(picture.width) + "x" +
                              std::to_string(picture.height) + ".png"),
                   drawn) &&
             ok;
    }
    constexpr int kHelpPages[4] = {2, 1, 1, 1};
    for (int section = 0; section < 4; ++section)
        for (int page = 0; page < kHelpPages[section]; ++page)
            ok = write(screens / ("help_page_" + std::to_string(section) + "_" + std::to_string(page) + ".png"),
                       guiart::helpPage(section, page)) &&
                 ok;
    ok = write(screens / "wallpaper.png", guiart::wallpaper()) && ok;
    ok = write(screens / "wallpaper_aces.png", guiart::wallpaperAces()) && ok;
    constexpr const char *kMedals[4] = {"nix", "bronze", "silber", "gold"};
    ok = write(screens / "border_upright.png", guiart::borderStrip(true)) && ok;
    ok = write(screens / "border_level.png", guiart::borderStrip(false)) && ok;
    ok = write(screens / "map_landscape.png", guiart::mapLandscape()) && ok;
    for (int chapter = 0; chapter < guiart::map::kColumns; ++chapter)
        ok = write(screens / ("map_building_" + std::to_string(chapter) + ".png"), guiart::mapBuilding(chapter)) && ok;
    constexpr const char *kFlags[4] = {"open", "bronze", "silber", "gold"};
    for (int medal = 0; medal < 4; ++medal)
        ok = write(screens / ("map_flag_" + std::string(kFlags[medal]) + ".png"), guiart::mapFlag(medal)) && ok;
    constexpr const char *kLevels[5] = {"locked", "unlocked", "bronze", "silber", "gold"};
    for (int state = 0; state < 5; ++state)
        ok = write(screens / ("map_level_" + std::string(kLevels[state]) + ".png"), guiart::mapLevelMarker(state)) &&
             ok;
    ok = write(screens / "la_ani_obj_ship.png", guiart::mapShipSheet()) && ok;
    ok = write(screens / "la_ani_obj_birds.png", guiart::mapBirdsSheet()) && ok;
    ok = write(screens / "la_ani_obj_waves.png", guiart::mapWavesSheet()) && ok;
    constexpr const char *kTools[guiart::TOOL_COUNT] = {"undo_start", "undo_step", "redo_step", "redo_end",
                                                        "shuffle",    "load",      "save"};
    for (int tool = 0; tool < guiart::TOOL_COUNT; ++tool)
        ok = write(screens / ("tool_" + std::string(kTools[tool]) + ".png"),
                   guiart::toolSheet(static_cast<guiart::Tool>(tool))) &&
             ok;
    for (int god = 0; god < 4; ++god) {
        ok = write(screens / ("god_well_" + std::to_string(god) + ".png"), guiart::godWell(god)) && ok;
        ok = write(screens / ("god_fill_" + std::to_string(god) + ".png"), guiart::godFill(god)) && ok;
    }
    ok = write(screens / "chapter_groove.png", guiart::chapterGroove()) && ok;
    ok = write(screens / "chapter_fill.png", guiart::chapterFill(false)) && ok;
    ok = write(screens / "chapter_fill_stored.png", guiart::chapterFill(true)) && ok;
    for (int medal = 0; medal < 3; ++medal)
        ok = write(screens / ("chapter_mark_" + std::string(kMedals[medal + 1]) + ".png"), guiart::chapterMark(medal)) &&
             ok;
    constexpr const char *kBanners[5] = {"nix", "bronze", "silber", "gold", "perfekt"};
    for (int medal = 0; medal < 5; ++medal)
        ok = write(screens / ("banner_" + std::string(kBanners[medal]) + ".png"), guiart::resultBanner(medal)) && ok;

    const std::filesystem::path menu = data / "Menu";
    const char *columns = "lcr", *rows = "tcb";
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            ok = write(menu / (std::string("pfeil_") + columns[col] + rows[row] + ".png"),
                       guiart::edgeArrow(col - 1, row - 1)) &&
                 ok;
    constexpr Pixel kPointers[4] = {0xFFFFFFFFu, 0xFFF0C040u, 0xFF60D070u, 0xFF60A0F0u};
    constexpr Pixel kGods[4] = {0xFFE04040u, 0xFF4060E0u, 0xFF40B050u, 0xFFA050D0u};
    for (int n = 0; n < 4; ++n) {
        ok = write(menu / ("mouse_cursor" + std::to_string(n + 1) + ".png"), guiart::pointerSheet(kPointers[n])) && ok;
        ok = write(menu / ("mouse_god" + std::to_string(n) + ".png"), guiart::godPointerSheet(kGods[n])) && ok;
    }
    ok = write(menu / "t_pfeil_ani.png", guiart::tutorialArrow()) && ok;
    ok = write(menu / "i_abschluss_stern.png", guiart::starSheet()) && ok;
    Canvas dot(8, 8);
    disc(dot, 4.0f, 4.0f, 3.5f, 0xFFFFFFFFu);
    ok = write(menu / "dot.png", dot) && ok;
    return ok ? 0 : 1;
}
