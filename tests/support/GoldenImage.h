// Pictures compared with a small golden picture stored beside the tests:
// every channel of every pixel within a tolerance, except for a share of
// pixels (rasterisers may round a glyph or a turned edge differently). With
// SOL_UPDATE_GOLDEN set in the environment the picture is written as the new
// golden instead. On a mismatch the actual picture and a difference picture
// (each differing pixel white, the rest black) are written into
// "golden-mismatch" below the test's working folder, and the message names
// them, the count of differing pixels and the worst one.
#pragma once

#include "platform/base/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline bool writePng(const platform::Image &image, const std::filesystem::path &file)
{
    std::vector<std::uint8_t> bytes;
    if (!platform::encodePng(image, bytes))
        return false;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The largest channel difference of two A8R8G8B8 pixels.
inline int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// Two pictures of one size agree when at most allowedShare of the pixels
// have a channel further apart than tolerance.
inline ::testing::AssertionResult picturesAgree(const platform::Image &actual, const platform::Image &expected,
                                               int tolerance, double allowedShare, std::size_t *differingOut = nullptr)
{
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << " instead of "
                                             << expected.width << "x" << expected.height;
    std::size_t differing = 0, worstAt = 0;
    int worst = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        const int distance = channelDistance(actual.pixels[i], expected.pixels[i]);
        if (distance > tolerance)
            ++differing;
        if (distance > worst) {
            worst = distance;
            worstAt = i;
        }
    }
    if (differingOut)
        *differingOut = differing;
    if (static_cast<double>(differing) <= allowedShare * static_cast<double>(actual.pixels.size()))
        return ::testing::AssertionSuccess();
    const auto width = static_cast<std::size_t>(actual.width);
    std::ostringstream text;
    text << differing << " of " << actual.pixels.size() << " pixels differ by more than " << tolerance
         << "; the worst by " << worst << " at " << worstAt % width << "," << worstAt / width << std::hex << " (0x"
         << actual.pixels[worstAt] << " instead of 0x" << expected.pixels[worstAt] << ")";
    return ::testing::AssertionFailure() << text.str();
}

inline ::testing::AssertionResult matchesGolden(const platform::Image &actual, const std::filesystem::path &golden,
                                                int tolerance = 24, double allowedShare = 0.01)
{
    if (std::getenv("SOL_UPDATE_GOLDEN")) {
        if (!writePng(actual, golden))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    const std::string bytes = readBytes(golden);
    platform::Image expected;
    if (!platform::decodeImage(bytes.data(), bytes.size(), expected))
        return ::testing::AssertionFailure() << golden << " cannot be read (SOL_UPDATE_GOLDEN=1 writes it)";
    ::testing::AssertionResult agree = picturesAgree(actual, expected, tolerance, allowedShare);
    if (agree || expected.width != actual.width || expected.height != actual.height)
        return agree;
    const std::filesystem::path folder = std::filesystem::current_path() / "golden-mismatch";
    std::filesystem::create_directories(folder);
    const std::string stem = golden.stem().string();
    platform::Image difference = actual;
    for (std::size_t i = 0; i < difference.pixels.size(); ++i)
        difference.pixels[i] =
            channelDistance(actual.pixels[i], expected.pixels[i]) > tolerance ? 0xFFFFFFFFu : 0xFF000000u;
    const std::filesystem::path actualFile = folder / (stem + ".actual.png");
    const std::filesystem::path differenceFile = folder / (stem + ".diff.png");
    writePng(actual, actualFile);
    writePng(difference, differenceFile);
    return ::testing::AssertionFailure() << golden.filename() << ": " << agree.message() << "; written "
                                         << actualFile << " and " << differenceFile;
}

} // namespace testsupport
