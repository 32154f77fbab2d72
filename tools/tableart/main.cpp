// tableart: draws the table backgrounds as DXT1 textures, the pictures of
// the particle effects as one PNG sheet and the story's pictures as another.
//
//   tableart <background folder> [<particle folder> [<story folder>]]
//
// Writes 1024 x 768 pictures into the background folder: green felt in two
// takes (Gruen_1.dds, Gruen_2.dds), blue felt (Blau.dds) and dark wood
// (Holz.dds); the background files of gamedata/data/Backgrounds name them.
// They are DDS files of DXT1 blocks, compressed here once, so the device
// holds each in 384 KiB instead of 3 MiB and the game decodes nothing.
// Into the particle folder it writes partikel.png, 128 x 512: one row of
// four 32 x 32 frames per picture (a spark, a glow, a four-pointed star, a
// ring, confetti in red, yellow, green and blue, a smoke puff, a plus and a
// minus glint), white where the effects tint them; partikel.ani names the
// rows. Into the story folder it writes story.png (StoryArt.h); story.ani
// names its pictures. The grain is a hash of the pixel position, so every run writes the
// same bytes.
#include "StoryArt.h"

#include "platform/base/DdsImage.h"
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

// The particle sheet: rows of four frames, each frame a shape of alpha
// (white unless coloured), drawn with 4 x 4 samples per pixel.
constexpr int kCell = 32, kFrames = 4, kSheetRows = 16;

struct Shape {
    // The coverage 0..1 at a point (cell centre at 0, 0) of frame f.
    double (*alpha)(double x, double y, int f);
    double r, g, b;
};

double spark(double x, double y, int f)
{
    const double radius[] = {6.0, 8.0, 7.0, 5.0};
    const double d = std::hypot(x, y) / radius[f];
    const double streak = std::exp(-std::fabs(x * y) * 0.4) * std::max(0.0, 1.0 - std::hypot(x, y) / (13.0 + f));
    return std::min(1.0, std::exp(-d * d) + 0.7 * streak);
}

double glow(double x, double y, int f)
{
    const double pulse[] = {1.0, 0.85, 0.7, 0.85};
    const double d = std::max(0.0, 1.0 - std::hypot(x, y) / 15.0);
    return d * d * pulse[f];
}

double star(double x, double y, int f)
{
    const double turn = f * 3.14159265358979 / 16.0;
    const double u = x * std::cos(turn) + y * std::sin(turn), v = -x * std::sin(turn) + y * std::cos(turn);
    const double arms = 1.0 - std::sqrt(std::fabs(u * v)) / 1.6 - std::hypot(u, v) / 16.0;
    const double core = std::exp(-(u * u + v * v) / 20.0);
    return std::clamp(std::max(arms, core), 0.0, 1.0);
}

double ring(double x, double y, int f)
{
    const double radius[] = {6.0, 9.0, 12.0, 14.0};
    const double d = (std::hypot(x, y) - radius[f]) / 2.2;
    return std::exp(-d * d) * (1.0 - 0.15 * f);
}

double confetti(double x, double y, int f)
{
    const double turn = f * 3.14159265358979 / 4.0 + 0.3;
    const double squash = std::max(0.25, std::fabs(std::cos(f * 3.14159265358979 / 4.0)));
    const double u = (x * std::cos(turn) + y * std::sin(turn)) / squash, v = -x * std::sin(turn) + y * std::cos(turn);
    return std::fabs(u) < 8.0 && std::fabs(v) < 5.0 ? 1.0 : 0.0;
}

double smoke(double x, double y, int f)
{
    const double d = std::max(0.0, 1.0 - std::hypot(x, y) / 14.0);
    const double grain = 0.7 + 0.3 * smooth(x + 16 + 40 * f, y + 16, 7.0, 5);
    return std::pow(d, 1.5) * grain * 0.9;
}

double bar(double x, double y, double length, double thickness)
{
    const double dx = std::max(0.0, std::fabs(x) - length), dy = std::max(0.0, std::fabs(y) - thickness);
    return std::exp(-(dx * dx + dy * dy) / 2.0);
}

double plus(double x, double y, int f)
{
    const double grow[] = {1.0, 1.15, 1.25, 1.1};
    x /= grow[f];
    y /= grow[f];
    return std::max(bar(x, y, 11.0, 2.5), bar(y, x, 11.0, 2.5));
}

double minus(double x, double y, int f)
{
    const double grow[] = {1.0, 1.15, 1.25, 1.1};
    return bar(x / grow[f], y / grow[f], 11.0, 2.5);
}

platform::Image particleSheet()
{
    const Shape shapes[] = {
        {spark, 255, 255, 255},    {glow, 255, 255, 255},    {star, 255, 255, 255},    {ring, 255, 255, 255},
        {confetti, 235, 60, 60},   {confetti, 250, 215, 60}, {confetti, 70, 200, 90},  {confetti, 70, 130, 240},
        {smoke, 225, 225, 225},    {plus, 255, 255, 255},    {minus, 255, 255, 255},
    };
    platform::Image image;
    image.width = kCell * kFrames;
    image.height = kCell * kSheetRows;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0u);
    for (std::size_t row = 0; row < std::size(shapes); ++row)
        for (int f = 0; f < kFrames; ++f)
            for (int py = 0; py < kCell; ++py)
                for (int px = 0; px < kCell; ++px) {
                    double sum = 0.0;
                    for (int s = 0; s < 16; ++s) {
                        const double x = px + (s % 4 + 0.5) / 4.0 - kCell / 2.0;
                        const double y = py + (s / 4 + 0.5) / 4.0 - kCell / 2.0;
                        sum += shapes[row].alpha(x, y, f);
                    }
                    const auto a = static_cast<std::uint32_t>(std::clamp(sum / 16.0, 0.0, 1.0) * 255.0 + 0.5);
                    const std::size_t at = (row * kCell + static_cast<std::size_t>(py)) * image.width +
                                           static_cast<std::size_t>(f * kCell + px);
                    image.pixels[at] = (a << 24) | (pixel(shapes[row].r, shapes[row].g, shapes[row].b) & 0xFFFFFFu);
                }
    return image;
}

bool write(const std::filesystem::path &path, const platform::Image &image)
{
    platform::DdsImage dds;
    dds.format = platform::format::DXT1;
    dds.width = static_cast<std::uint32_t>(image.width);
    dds.height = static_cast<std::uint32_t>(image.height);
    dds.surfaces.resize(1);
    dds.surfaces[0].resize(1);
    std::vector<std::uint8_t> bytes;
    if (!platform::encodeBlocks(dds.format, image.pixels.data(), dds.width, dds.height, dds.surfaces[0][0]) ||
        !platform::writeDds(dds, bytes))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: tableart <background folder> [<particle folder> [<story folder>]]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const struct {
        const char *file;
        platform::Image image;
    } pictures[] = {
        {"Gruen_1.dds", felt(34, 110, 58, 11)},
        {"Gruen_2.dds", felt(40, 118, 50, 23)},
        {"Blau.dds", felt(30, 70, 120, 37)},
        {"Holz.dds", wood(41)},
    };
    for (const auto &picture : pictures)
        if (!write(folder / picture.file, picture.image)) {
            std::fprintf(stderr, "tableart: cannot write %s\n", (folder / picture.file).string().c_str());
            return 1;
        }
    if (argc >= 3) {
        const std::filesystem::path particles = argv[2];
        std::filesystem::create_directories(particles, error);
        if (!platform::writePngFile(particleSheet(), particles / "partikel.png")) {
            std::fprintf(stderr, "tableart: cannot write %s\n", (particles / "partikel.png").string().c_str());
            return 1;
        }
    }
    if (argc == 4) {
        const std::filesystem::path story = argv[3];
        std::filesystem::create_directories(story, error);
        if (!tableart::storySheet().writePng(story / "story.png")) {
            std::fprintf(stderr, "tableart: cannot write %s\n", (story / "story.png").string().c_str());
            return 1;
        }
    }
    return 0;
}
