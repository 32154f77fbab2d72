// Pictures decoded ahead on a thread: a later decode of the same bytes gets
// exactly what decoding them there would give.
#include "platform/base/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A 24-bit BMP of 4 x 2 pixels in one colour: pictures of one size are files
// of one size, so only their content tells them apart.
std::vector<std::uint8_t> bmp(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    constexpr std::uint32_t kWidth = 4, kHeight = 2, kRow = kWidth * 3, kPixels = kRow * kHeight;
    std::vector<std::uint8_t> bytes(54 + kPixels, 0);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, kWidth);
    put32(22, kHeight);
    bytes[26] = 1;  // planes
    bytes[28] = 24; // bits per pixel
    put32(34, kPixels);
    for (std::size_t i = 54; i < bytes.size(); i += 3) {
        bytes[i] = blue;
        bytes[i + 1] = green;
        bytes[i + 2] = red;
    }
    return bytes;
}

TEST(ImagesAhead, ADecodeOfTheSameBytesGetsWhatDecodingThemHereGives)
{
    const std::vector<std::uint8_t> red = bmp(255, 0, 0), green = bmp(0, 255, 0), blue = bmp(0, 0, 255);
    std::vector<std::uint8_t> damaged = red;
    damaged.resize(30);
    platform::Image expectRed, expectBlue;
    ASSERT_TRUE(platform::decodeImage(red.data(), red.size(), expectRed));
    ASSERT_TRUE(platform::decodeImage(blue.data(), blue.size(), expectBlue));
    ASSERT_EQ(expectRed.pixels.front(), 0xFFFF0000u);

    platform::decodeImagesAhead({red, damaged, green});
    struct Case {
        const char *what;
        const std::vector<std::uint8_t> &bytes;
        bool ok;
        std::uint32_t pixel;
    };
    const Case cases[] = {
        // Decoded ahead, taken out of order.
        {"green, decoded ahead", green, true, 0xFF00FF00u},
        {"damaged, decoded ahead", damaged, false, 0},
        // Same size as the pictures decoded ahead, other content: decoded here.
        {"blue, not decoded ahead", blue, true, 0xFF0000FFu},
        {"red, decoded ahead", red, true, 0xFFFF0000u},
        // Each result is taken once; the bytes decode again as before.
        {"red again", red, true, 0xFFFF0000u},
        {"green again", green, true, 0xFF00FF00u},
    };
    for (const Case &c : cases) {
        platform::Image image;
        EXPECT_EQ(platform::decodeImage(c.bytes.data(), c.bytes.size(), image), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_TRUE(image.pixels.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(image.width, 4) << c.what;
        ASSERT_EQ(image.height, 2) << c.what;
        ASSERT_EQ(image.pixels.size(), 8u) << c.what;
        for (std::uint32_t pixel : image.pixels)
            EXPECT_EQ(pixel, c.pixel) << c.what;
    }
}

TEST(ImagesAhead, ResultsNobodyTookAreDropped)
{
    const std::vector<std::uint8_t> red = bmp(255, 0, 0);
    platform::decodeImagesAhead({red, red});
    platform::dropImagesDecodedAhead();
    platform::Image image;
    ASSERT_TRUE(platform::decodeImage(red.data(), red.size(), image));
    EXPECT_EQ(image.pixels.front(), 0xFFFF0000u);
    // Nothing to decode ahead starts nothing; the store stays usable.
    platform::decodeImagesAhead({});
    platform::decodeImagesAhead({red});
    ASSERT_TRUE(platform::decodeImage(red.data(), red.size(), image));
    EXPECT_EQ(image.pixels.back(), 0xFFFF0000u);
    platform::dropImagesDecodedAhead();
}

} // namespace
