// Picture decoding (PNG, JPG, BMP, TGA; larger than 16 384 on a side is
// refused) into 32-bit A8R8G8B8 pixels, and
// PNG encoding of such pixels (screenshots, generated pictures).
//
// The bytes come from the caller (the file layer reads them); a damaged or
// unknown picture gives false and leaves the image empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // rows top-down, A8R8G8B8
};

bool decodeImage(const void *bytes, std::size_t size, Image &image);

// What the header of a picture says: its size and whether it has alpha
// (grey and alpha, or RGBA); false for a damaged or unknown header.
struct ImageInfo {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};
bool readImageInfo(const void *bytes, std::size_t size, ImageInfo &info);

// Whether a PNG keeps the alpha channel of an opaque picture. Without it the
// file is smaller (pictures of the screen, previews), but the texture
// loaders then take it for a picture without alpha (X8R8G8B8).
enum class PngAlpha { Keep, DropWhenOpaque };

// Encodes the image as PNG; false for an empty image.
bool encodePng(const Image &image, std::vector<std::uint8_t> &bytes, PngAlpha alpha = PngAlpha::Keep);
// Encodes the image as PNG into a file; false when it cannot be encoded or
// written whole.
bool writePngFile(const Image &image, const std::filesystem::path &file, PngAlpha alpha = PngAlpha::Keep);

} // namespace platform
