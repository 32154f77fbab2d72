/*
 * Decodes a picture file held in memory into 32-bit A8R8G8B8 pixels with stb_image. The result is
 * emptied before anything can fail, so a failed decode never leaves old pixels behind.
 */
#include "platform/Image.h"

#include <climits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// Limits each side; the largest picture then takes 16384 * 16384 * 4 = 1073741824 bytes, which
// still fits an int.
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace platform {

bool decodeImage(const void *bytes, std::size_t size, Image &image)
{
    image = Image{};
    // stb_image takes the length as an int, so a larger size would be cut by the cast.
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc *rgba = stbi_load_from_memory(static_cast<const stbi_uc *>(bytes), static_cast<int>(size), &w, &h,
                                          &channels, 4);
    if (!rgba)
        return false;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const stbi_uc *p = rgba + i * 4;
        // stb delivers bytes in the order R, G, B, A: 10 20 30 FF (hex) becomes 0xFF102030.
        image.pixels[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) |
                          std::uint32_t(p[2]);
    }
    stbi_image_free(rgba);
    return true;
}

} // namespace platform
