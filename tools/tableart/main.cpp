// tableart: draws the table backgrounds as JPEG pictures.
//
//   tableart <folder>
//
// Writes 1024 x 768 pictures into the folder: green felt in two takes
// (Gruen_1.jpg, Gruen_2.jpg), blue felt (Blau.jpg) and dark wood (Holz.jpg);
// the background files of gamedata/data/Backgrounds name them. The grain is
// a hash of the pixel position, so every run writes the same bytes.
#include "platform/base/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// 0 to 1.
double noise(int x, int y, std::uint32_t seed) { return static_cast<double>(hash(x, y, seed) & 0xFFFFu) / 65535.0; }

// Smooth value noise on a grid of `cell` pixels.
double smooth(double x, double y, double cell, std::uint32_t seed)
{
    const double gx = x / cell, gy = y / cell;
    const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    const double fx = gx - ix, fy = gy - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = noise(ix, iy, seed), b = noise(ix + 1, iy, seed);
    const double c = noise(ix, iy + 1, seed), d = noise(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

std::uint32_t pixel(double r, double g, double b)
{
    const auto channel = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5);
    };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Darker towards the corners.
double vignette(int x, int y)
{
    const double dx = (x - kWidth / 2.0) / (kWidth / 2.0), dy = (y - kHeight / 2.0) / (kHeight / 2.0);
    return 1.0 - 0.28 * std::min(1.0, (dx * dx + dy * dy) / 2.0);
}

platform::Image felt(double r, double g, double b, std::uint32_t seed)
{
    platform::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double cloud = 0.9 + 0.2 * smooth(x, y, 96.0, seed) + 0.06 * smooth(x, y, 24.0, seed + 1);
            const double fibre = 0.94 + 0.12 * noise(x, y, seed + 2);
            const double f = cloud * fibre * vignette(x, y);
            image.pixels[static_cast<std::size_t>(y) * kWidth + x] = pixel(r * f, g * f, b * f);
        }
    return image;
}

platform::Image wood(std::uint32_t seed)
{
    platform::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const int plank = y / 128;
        for (int x = 0; x < kWidth; ++x) {
            const double warp = 18.0 * smooth(x, y, 160.0, seed + static_cast<std::uint32_t>(plank));
            const double grain = 0.5 + 0.5 * std::sin((y + warp) * 0.35 + plank * 1.7);
            const double streak = 0.85 + 0.3 * smooth(x * 0.25, y * 4.0, 32.0, seed + 7);
            double f = (0.75 + 0.25 * grain) * streak * vignette(x, y);
            if (y % 128 < 2)
                f *= 0.45; // the gap between planks
            image.pixels[static_cast<std::size_t>(y) * kWidth + x] = pixel(92 * f, 56 * f, 34 * f);
        }
    }
    return image;
}

bool write(const std::filesystem::path &path, const platform::Image &image)
{
    std::vector<std::uint8_t> bytes;
    if (!platform::encodeJpeg(image, 85, bytes))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tableart <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const struct {
        const char *file;
        platform::Image image;
    } pictures[] = {
        {"Gruen_1.jpg", felt(34, 110, 58, 11)},
        {"Gruen_2.jpg", felt(40, 118, 50, 23)},
        {"Blau.jpg", felt(30, 70, 120, 37)},
        {"Holz.jpg", wood(41)},
    };
    for (const auto &picture : pictures)
        if (!write(folder / picture.file, picture.image)) {
            std::fprintf(stderr, "tableart: cannot write %s\n", (folder / picture.file).string().c_str());
            return 1;
        }
    return 0;
}
