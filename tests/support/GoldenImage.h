// Pictures compared with a small golden picture stored beside the tests:
// every channel of every pixel within a tolerance, except for a few pixels
// (rasterisers may round a glyph edge differently). With SOL_UPDATE_GOLDEN
// set in the environment the picture is written as the new golden instead.
#pragma once

#include "platform/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline ::testing::AssertionResult matchesGolden(const platform::Image &actual, const std::filesystem::path &golden,
                                                int tolerance = 24, double allowedShare = 0.01)
{
    if (std::getenv("SOL_UPDATE_GOLDEN")) {
        std::vector<std::uint8_t> bytes;
        if (!platform::encodePng(actual, bytes))
            return ::testing::AssertionFailure() << "cannot encode the picture";
        std::ofstream(golden, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return ::testing::AssertionSuccess();
    }
    const std::string bytes = readBytes(golden);
    platform::Image expected;
    if (!platform::decodeImage(bytes.data(), bytes.size(), expected))
        return ::testing::AssertionFailure() << golden << " cannot be read (SOL_UPDATE_GOLDEN=1 writes it)";
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << " instead of "
                                             << expected.width << "x" << expected.height;
    std::size_t differing = 0;
    int firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((actual.pixels[i] >> shift) & 0xFF);
            const int e = static_cast<int>((expected.pixels[i] >> shift) & 0xFF);
            if (std::abs(a - e) > tolerance) {
                if (differing == 0) {
                    firstX = static_cast<int>(i % static_cast<std::size_t>(actual.width));
                    firstY = static_cast<int>(i / static_cast<std::size_t>(actual.width));
                }
                ++differing;
                break;
            }
        }
    if (static_cast<double>(differing) > allowedShare * static_cast<double>(actual.pixels.size())) {
        std::ostringstream text;
        text << differing << " pixels differ from " << golden.filename() << ", the first at " << firstX << ","
             << firstY;
        return ::testing::AssertionFailure() << text.str();
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
