// rectsgen: draws the menus' frame picture and writes it as PNG.
//
//   rectsgen <output.png>
//
// A 90 x 90 block of nine 30 x 30 cells: a rounded frame whose corners sit
// in the corner cells, whose edges run unchanged along the edge cells (they
// are stretched along that axis) and whose inside fills the centre cell.
// The picture is light so that the colour a layer is drawn in shows; the
// ring is white, the inside a light grey, everything opaque but the
// antialiased outer edge. Everything is computed, nothing is read.
#include "platform/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kSize = 90;
constexpr float kInset = 1.0f;   // transparent margin around the frame
constexpr float kRadius = 20.0f; // corner radius (inside the 30 x 30 corner cells)
constexpr float kRing = 4.0f;    // width of the white ring

// Signed distance from the point to the rounded rectangle's outline
// (negative inside).
float distance(float x, float y)
{
    const float half = kSize / 2.0f - kInset;
    const float qx = std::fabs(x - kSize / 2.0f) - (half - kRadius);
    const float qy = std::fabs(y - kSize / 2.0f) - (half - kRadius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - kRadius;
}

std::uint32_t channel(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rectsgen <output.png>\n");
        return 2;
    }
    platform::Image image;
    image.width = image.height = kSize;
    image.pixels.resize(static_cast<std::size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float ring = std::clamp(d + kRing + 0.5f, 0.0f, 1.0f); // 1 on the ring, 0 inside it
            const float grey = 232.0f + (255.0f - 232.0f) * ring;
            const std::uint32_t g = channel(grey);
            image.pixels[static_cast<std::size_t>(y) * kSize + x] =
                (channel(coverage * 255.0f) << 24) | (g << 16) | (g << 8) | g;
        }
    }
    std::vector<std::uint8_t> png;
    if (!platform::encodePng(image, png)) {
        std::fprintf(stderr, "rectsgen: cannot encode\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
    return out ? 0 : 1;
}
