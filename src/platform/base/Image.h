// Picture decoding (PNG, JPG, BMP, TGA; pictures beyond the pixel budget
// below are refused from their header) into 32-bit A8R8G8B8 pixels, and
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

// The largest picture that is decoded, or made into a texture: 8192 pixels
// on a side and 64 Mi pixels in all (256 MiB as A8R8G8B8), slices and faces
// together. A few bytes of header may ask for more; such a picture is refused
// before anything is allocated.
inline constexpr std::uint32_t kMaxImageSide = 8192;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t(64) << 20;
bool withinImageBudget(std::uint64_t width, std::uint64_t height, std::uint64_t slices = 1);

bool decodeImage(const void *bytes, std::size_t size, Image &image);

// Pictures decoded ahead, on a thread of their own, while the caller goes on
// (the start decodes its first pictures while the video system starts). A
// later decodeImage of the same bytes takes the result, waiting for it when
// its decode is still running, instead of decoding again; the result is the
// same either way. Each result is taken once.
void decodeImagesAhead(std::vector<std::vector<std::uint8_t>> files);
// Waits for the decodes ahead and forgets the results nobody took.
void dropImagesDecodedAhead();

// What the header of a picture says: its size and whether it has alpha
// (grey and alpha, or RGBA); false for a damaged or unknown header. A size
// beyond the budget is given as it stands.
struct ImageInfo {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};
bool readImageInfo(const void *bytes, std::size_t size, ImageInfo &info);
// The headers of the pictures decoded ahead that nobody took yet, in the
// order given, read from their bytes (a decode still running is not waited
// for); a picture whose header is damaged is left out.
std::vector<ImageInfo> headersOfImagesDecodedAhead();
// The same from the start of a file of `fileSize` bytes, for a reader that
// needs the header alone: a PNG chunk that runs on past the bytes given is
// judged by the whole file's size. The bytes are all of the file or at least
// kImageHeaderBytes of it (fewer: false), which hold the whole header of a
// BMP or TGA; a PNG or JPEG header that runs on past them makes it false
// (then read the whole file).
inline constexpr std::size_t kImageHeaderBytes = 256;
bool readImageInfoOfStart(const void *bytes, std::size_t size, std::uint64_t fileSize, ImageInfo &info);

// Whether a PNG keeps the alpha channel of an opaque picture. Without it the
// file is smaller (pictures of the screen, previews), but the texture
// loaders then take it for a picture without alpha (X8R8G8B8).
enum class PngAlpha { Keep, DropWhenOpaque };

// Encodes the image as PNG; false for an empty image.
bool encodePng(const Image &image, std::vector<std::uint8_t> &bytes, PngAlpha alpha = PngAlpha::Keep);
// Encodes the image as PNG into a file; false when it cannot be encoded or
// written whole.
bool writePngFile(const Image &image, const std::filesystem::path &file, PngAlpha alpha = PngAlpha::Keep);
// Encodes the image as baseline JPEG (quality 1 to 100, alpha dropped);
// false for an empty image.
bool encodeJpeg(const Image &image, int quality, std::vector<std::uint8_t> &bytes);

} // namespace platform
