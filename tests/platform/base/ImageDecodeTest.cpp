// Pictures of every channel count decode to the A8R8G8B8 values the decoder
// gives when asked for four channels itself.
#include "platform/base/Image.h"
#include "platform/base/StbImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The stb writers may hand over a file in several pieces, so each call appends to the vector
// passed as context. The bytes are copied because the buffer belongs to the writer.
void appendEncodedBytes(void *context, void *data, int size)
{
    auto *out = static_cast<std::vector<std::uint8_t> *>(context);
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A 5 x 3 picture of `channels` samples a pixel, every sample different
// (odd width: rows of a size that is no multiple of four).
std::vector<std::uint8_t> distinctSamples(int channels)
{
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(5 * 3 * channels));
    // The step 37 is odd, so values repeat only after 256 samples, and the largest picture here
    // has 60. The first four are 0x11, 0x36, 0x5B and 0x80.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>(17 + i * 37);
    return samples;
}

// Pairs a file format with the channel count to write. All writers share one signature so that a
// single loop can run them.
struct EncodedKind {
    const char *name;
    int channels;
    // Writes the samples as a file of this kind.
    bool (*write)(std::vector<std::uint8_t> &, const std::vector<std::uint8_t> &, int);
};

bool encodeAsPng(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &samples, int channels)
{
    // The last argument is the distance between rows in bytes. The samples are packed, so it is 5
    // * channels with no padding.
    return stbi_write_png_to_func(appendEncodedBytes, &out, 5, 3, channels, samples.data(), 5 * channels) != 0;
}

bool encodeAsTga(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &samples, int channels)
{
    return stbi_write_tga_to_func(appendEncodedBytes, &out, 5, 3, channels, samples.data()) != 0;
}

bool encodeAsBmp(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &samples, int channels)
{
    return stbi_write_bmp_to_func(appendEncodedBytes, &out, 5, 3, channels, samples.data()) != 0;
}

bool encodeAsJpeg(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &samples, int channels)
{
    // Quality 90 still loses detail, so a JPEG cannot be checked against the samples. The test
    // compares two decodes of the same file instead.
    return stbi_write_jpg_to_func(appendEncodedBytes, &out, 5, 3, channels, samples.data(), 90) != 0;
}

TEST(ImageDecode, EveryChannelCountWidensAsTheDecodersOwnFourChannels)
{
    const EncodedKind kinds[] = {
        {"grey PNG", 1, encodeAsPng},  {"grey and alpha PNG", 2, encodeAsPng}, {"RGB PNG", 3, encodeAsPng},
        {"RGBA PNG", 4, encodeAsPng},  {"grey TGA", 1, encodeAsTga},           {"RGBA TGA", 4, encodeAsTga},
        {"RGB BMP", 3, encodeAsBmp},   {"RGBA BMP", 4, encodeAsBmp},           {"grey JPEG", 1, encodeAsJpeg},
        {"RGB JPEG", 3, encodeAsJpeg},
    };
    for (const EncodedKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(kind.write(file, distinctSamples(kind.channels), kind.channels));

        int w = 0, h = 0, channels = 0;
        // The 4 asks stb for four channels whatever the file holds, while `channels` receives the
        // file's own count. This decode is the reference for decodeImage.
        stbi_uc *rgba =
            stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
        ASSERT_NE(rgba, nullptr);
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(w * h));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const stbi_uc *p = rgba + i * 4;
            // The decoder gives bytes in the order red, green, blue, alpha, and the pixel wants
            // alpha on top and blue at the bottom. The first RGBA PNG pixel, 11 36 5B 80, becomes
            // 0x8011365B.
            expected[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) |
                          std::uint32_t(p[2]);
        }
        // Freed before the next ASSERT, which would leave the test early and leak the buffer.
        stbi_image_free(rgba);

        platform::Image image;
        ASSERT_TRUE(platform::decodeImage(file.data(), file.size(), image));
        EXPECT_EQ(image.width, 5);
        EXPECT_EQ(image.height, 3);
        // Comparing the vectors checks the number of pixels along with their values.
        EXPECT_EQ(image.pixels, expected);
    }
}

// The widening by hand, for the channel counts whose values are plain to
// write: grey fills red, green and blue; a missing alpha is opaque.
TEST(ImageDecode, GreyFillsTheColourAndAMissingAlphaIsOpaque)
{
    const std::vector<std::uint8_t> grey = {0x10, 0x80, 0xF0};
    // Pairs of grey and alpha: 0x80, 0x7F becomes 0x7F808080. The first pair has alpha 0 and must
    // still keep its grey of 0x10, so colour is not multiplied by alpha.
    const std::vector<std::uint8_t> greyAlpha = {0x10, 0x00, 0x80, 0x7F, 0xF0, 0xFF};
    struct Case {
        const char *name;
        int channels;
        std::vector<std::uint8_t> samples;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"grey", 1, grey, {0xFF101010u, 0xFF808080u, 0xFFF0F0F0u}},
        {"grey and alpha", 2, greyAlpha, {0x00101010u, 0x7F808080u, 0xFFF0F0F0u}},
        {"RGB", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0xFF010203u, 0xFF040506u, 0xFF070809u}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> file;
        // PNG loses nothing, so the expected values can be exact. The picture is 3 x 1, and a row
        // takes 3 * channels bytes.
        ASSERT_TRUE(stbi_write_png_to_func(appendEncodedBytes, &file, 3, 1, c.channels, c.samples.data(), 3 * c.channels));
        platform::Image image;
        ASSERT_TRUE(platform::decodeImage(file.data(), file.size(), image));
        EXPECT_EQ(image.pixels, c.expected);
    }
}

} // namespace
