// animpics: draws the pictures of the animation examples and writes them as
// PNG files.
//
//   animpics <folder>
//
// <folder>/anim_sheet.png: a 256 x 128 sheet of eight 64 x 64 cells in four
// columns, cell k in colour kSheetColours[k] with a 2-pixel border in a
// darker shade and its number k in dark block digits in the middle (x 22 to
// 42, y 18 to 46 of the cell); the rest of the cell is plain.
//
// <folder>/angles/ang_<angle>_<i>.png for the angles 0, 90, 180, 270 and
// the frames 0 and 1: 48 x 48 pictures in the angle's colour
// (kAngleColours), a white arrow from the centre towards the angle (0 up,
// 90 right, like a compass; frame 1 has it 4 pixels further on) and the
// frame number in the top-left corner.
// The bottom-right 8 x 8 corner is always plain.
//
// Everything is computed, nothing is read.
#include "Canvas.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using toolcanvas::Pixel;

constexpr Pixel kSheetColours[8] = {0xFFD03030u, 0xFFE08020u, 0xFFE0D020u, 0xFF30B040u,
                                    0xFF20B0C0u, 0xFF3050D0u, 0xFF9040C0u, 0xFF808080u};
constexpr Pixel kAngleColours[4] = {0xFFB03838u, 0xFF38A048u, 0xFF3848B0u, 0xFFB0A038u};
constexpr Pixel kDigitColour = 0xFF202020u;

using toolcanvas::Canvas;

Pixel darker(Pixel argb)
{
    const auto part = [&](int shift) { return static_cast<Pixel>(((argb >> shift) & 0xFF) * 6 / 10) << shift; };
    return 0xFF000000u | part(16) | part(8) | part(0);
}

// 5 x 7 block digits.
const char *digit(int d)
{
    static const char *const glyphs[10] = {
        "01110100011001110101110011000101110", "00100011000010000100001000010001110",
        "01110100010000100010001000100011111", "11111000100010000010000011000101110",
        "00010001100101010010111110001000010", "11111100001111000001000011000101110",
        "00110010001000011110100011000101110", "11111000010001000100010000100001000",
        "01110100011000101110100011000101110", "01110100011000101111000010001001100",
    };
    return glyphs[d % 10];
}

void drawDigit(Canvas &c, int d, int left, int top, int cell)
{
    const char *g = digit(d);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (g[row * 5 + col] == '1')
                c.fill(left + col * cell, top + row * cell, left + (col + 1) * cell, top + (row + 1) * cell,
                       kDigitColour);
}

Canvas sheet()
{
    Canvas c(256, 128);
    for (int k = 0; k < 8; ++k) {
        const int left = (k % 4) * 64, top = (k / 4) * 64;
        c.fill(left, top, left + 64, top + 64, darker(kSheetColours[k]));
        c.fill(left + 2, top + 2, left + 62, top + 62, kSheetColours[k]);
        drawDigit(c, k, left + 22, top + 18, 4);
    }
    return c;
}

// A white arrow of the given compass angle (degrees) over a 48 x 48 picture.
Canvas anglePicture(int angleIndex, int frame)
{
    Canvas c(48, 48);
    c.fill(0, 0, 48, 48, kAngleColours[angleIndex]);
    const double radians = angleIndex * 90.0 * M_PI / 180.0;
    const double dx = std::sin(radians), dy = -std::cos(radians);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Along and across the arrow, from the centre.
            const double px = x + 0.5 - 24.0, py = y + 0.5 - 24.0;
            const double along = px * dx + py * dy - 4.0 * frame, across = std::fabs(-px * dy + py * dx);
            const bool shaft = along >= -4.0 && along <= 8.0 && across <= 2.5;
            const bool head = along > 8.0 && along <= 18.0 && across <= (18.0 - along) * 0.7;
            if (shaft || head)
                c.set(x, y, 0xFFFFFFFFu);
        }
    drawDigit(c, frame, 2, 2, 2);
    return c;
}

bool write(const Canvas &c, const std::filesystem::path &file)
{
    if (c.writePng(file))
        return true;
    std::fprintf(stderr, "animpics: cannot write %s\n", file.string().c_str());
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: animpics <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder / "angles", error);
    if (error) {
        std::fprintf(stderr, "animpics: cannot make %s\n", (folder / "angles").string().c_str());
        return 1;
    }
    bool ok = write(sheet(), folder / "anim_sheet.png");
    for (int a = 0; a < 4; ++a)
        for (int frame = 0; frame < 2; ++frame)
            ok = write(anglePicture(a, frame),
                       folder / "angles" / ("ang_" + std::to_string(a * 90) + "_" + std::to_string(frame) + ".png")) &&
                 ok;
    return ok ? 0 : 1;
}
