// splashgen: draws the program's own splash picture and writes it as PNG.
//
//   splashgen <output.png> [width height]
//
// A dark green table, a fan of five cards and the word SOLITAIRE in block
// letters; everything is computed, nothing is read.
#include "engine/core/text/NumberText.h"

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using toolcanvas::Pixel;

using toolcanvas::Canvas;

// A rotated rounded rectangle centred at (cx, cy), with a soft edge.
void roundedRect(Canvas &c, float cx, float cy, float w, float h, float radius, float angle, Pixel argb)
{
    const float cs = std::cos(angle), sn = std::sin(angle);
    const int reach = static_cast<int>(std::hypot(w, h) / 2 + 2);
    for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y)
        for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float lx = std::fabs(dx * cs + dy * sn), ly = std::fabs(-dx * sn + dy * cs);
            const float qx = std::max(lx - (w / 2 - radius), 0.0f), qy = std::max(ly - (h / 2 - radius), 0.0f);
            const float outside = std::max(lx - w / 2, ly - h / 2);
            const float d = (qx > 0 && qy > 0) ? std::hypot(qx, qy) - radius : outside;
            c.blendOpaque(x, y, argb, 0.5f - d);
        }
}

// A pip in card-local coordinates: 0 diamond, 1 circle.
void pip(Canvas &c, float cx, float cy, float size, int shape, float angle, Pixel argb)
{
    const float cs = std::cos(angle), sn = std::sin(angle);
    const int reach = static_cast<int>(size + 2);
    for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y)
        for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float lx = dx * cs + dy * sn, ly = -dx * sn + dy * cs;
            const float d = shape == 0 ? (std::fabs(lx) * 1.3f + std::fabs(ly)) - size : std::hypot(lx, ly) - size * 0.8f;
            c.blendOpaque(x, y, argb, 0.5f - d);
        }
}

// 5 x 7 block letters of the word.
const char *glyph(char ch)
{
    switch (ch) {
    case 'S': return "01111100001000001110000010000111110";
    case 'O': return "01110100011000110001100011000101110";
    case 'L': return "10000100001000010000100001000011111";
    case 'I': return "01110001000010000100001000010001110";
    case 'T': return "11111001000010000100001000010000100";
    case 'A': return "01110100011000111111100011000110001";
    case 'R': return "11110100011000111110101001001010001";
    case 'E': return "11111100001000011110100001000011111";
    default: return "00000000000000000000000000000000000";
    }
}

void text(Canvas &c, const std::string &word, int cx, int top, int cell, Pixel argb)
{
    const int advance = cell * 6;
    const int left = cx - (advance * static_cast<int>(word.size()) - cell) / 2;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char *g = glyph(word[i]);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g[row * 5 + col] == '1')
                    roundedRect(c, left + static_cast<float>(i) * advance + col * cell + cell / 2.0f,
                                top + row * cell + cell / 2.0f, cell * 0.92f, cell * 0.92f, cell * 0.25f, 0, argb);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: splashgen <output.png> [width height]\n");
        return 2;
    }
    const int width = argc == 4 ? Vel3D::textToInt(std::string_view(argv[2])) : 1024;
    const int height = argc == 4 ? Vel3D::textToInt(std::string_view(argv[3])) : 768;
    if (width < 64 || height < 64 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "splashgen: size out of range\n");
        return 2;
    }
    Canvas c(width, height, 0xFF000000u);
    const float cx = width / 2.0f, cy = height / 2.0f, diag = std::hypot(cx, cy);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float t = std::hypot(x - cx, y - cy) / diag;
            const float g = 120.0f - 80.0f * t;
            c.set(x, y,
                  0xFF000000u | (static_cast<Pixel>(g * 0.15f) << 16) | (static_cast<Pixel>(g) << 8) |
                      static_cast<Pixel>(g * 0.35f));
        }

    const float unit = height / 768.0f;
    const float cardW = 150 * unit, cardH = 210 * unit;
    for (int i = 0; i < 5; ++i) {
        const float angle = (i - 2) * 0.22f;
        const float px = cx + std::sin(angle) * 260 * unit, py = cy + 60 * unit - std::cos(angle) * 260 * unit + 260 * unit;
        roundedRect(c, px + 6 * unit, py + 8 * unit, cardW, cardH, 12 * unit, angle, 0x60000000u);
        roundedRect(c, px, py, cardW, cardH, 12 * unit, angle, 0xFFF8F6F0u);
        roundedRect(c, px, py, cardW - 14 * unit, cardH - 14 * unit, 8 * unit, angle, 0x18000000u);
        const Pixel colour = (i % 2 == 0) ? 0xFFC8102Eu : 0xFF1A1A1Au;
        // The pip sits in the card's upper left, where the fan leaves it visible.
        const float ox = -0.27f * cardW, oy = -0.30f * cardH;
        pip(c, px + ox * std::cos(angle) - oy * std::sin(angle), py + ox * std::sin(angle) + oy * std::cos(angle),
            20 * unit, i % 2 == 0 ? 0 : 1, angle, colour);
    }
    text(c, "SOLITAIRE", static_cast<int>(cx), static_cast<int>(80 * unit), static_cast<int>(12 * unit), 0xFFF2D16Bu);

    // The picture is opaque: written without alpha it is sampled from a texture of the same format as the
    // loading screen's backdrop, which saves a software renderer a shader variant before the first picture.
    if (!c.writePng(argv[1], true)) {
        std::fprintf(stderr, "splashgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
