#include "platform/base/Image.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <list>
#include <mutex>
#include <thread>

#include "platform/base/StbImage.h"

namespace platform {

namespace {

// False for a JPEG with a Huffman table of more than 256 codes: the decoder
// builds its tables in fixed arrays of that size and would write past them.
// Walks every segment, those between the scans too; anything not a JPEG
// passes.
bool huffmanTablesFit(const std::uint8_t *bytes, std::size_t size)
{
    // The decoder takes any number of fill bytes before the start marker.
    std::size_t at = 0;
    while (at < size && bytes[at] == 0xFF)
        ++at;
    if (at == 0 || at >= size || bytes[at] != 0xD8)
        return true;
    ++at;
    while (at + 1 < size) {
        if (bytes[at] != 0xFF) { // entropy-coded data
            ++at;
            continue;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xD9)
            break;
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += marker == 0xFF ? 1 : 2; // fill byte, stuffed byte or marker without a length
            continue;
        }
        if (at + 3 >= size)
            break;
        const std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        const std::size_t end = std::min(size, at + 2 + std::max<std::size_t>(length, 2));
        if (marker == 0xC4) {
            // The decoder reads a cut-off segment on with zeros.
            for (std::size_t table = at + 4; table < at + 2 + length && table < size;) {
                std::size_t codes = 0;
                for (std::size_t i = table + 1; i <= table + 16 && i < size; ++i)
                    codes += bytes[i];
                if (codes > 256)
                    return false;
                table += 17 + codes;
            }
        }
        at = end;
    }
    return true;
}

// False for a PNG with a chunk longer than what is left of the file: the
// decoder grows its data buffer to a chunk's stated length before it reads
// the chunk, so a hundred-byte file could ask for gigabytes. Anything not a
// PNG passes. The bytes may be the start of a file of `fileSize` bytes: the
// chunks that begin in them are measured against the whole file.
bool pngChunksFit(const std::uint8_t *bytes, std::size_t size, std::uint64_t fileSize)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || !std::equal(signature, signature + 8, bytes))
        return true;
    std::size_t at = 8;
    while (at + 8 <= size) {
        const std::size_t length = (std::size_t(bytes[at]) << 24) | (std::size_t(bytes[at + 1]) << 16) |
                                   (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length > fileSize - at - 8)
            return false;
        if (std::equal(bytes + at + 4, bytes + at + 8, reinterpret_cast<const std::uint8_t *>("IEND")))
            break;
        at += 12 + length; // length, type, data and the check sum
    }
    return true;
}

// What every decoder call checks first; the bytes are the start of a file
// of `fileSize` bytes (all of it unless a header alone is read). The
// decoder sees only the bytes given, so the JPEG tables are checked in them
// as they stand.
bool worthDecoding(const void *bytes, std::size_t size, std::uint64_t fileSize)
{
    const auto *data = static_cast<const std::uint8_t *>(bytes);
    return bytes && size != 0 && size <= static_cast<std::size_t>(INT_MAX) && fileSize >= size &&
           huffmanTablesFit(data, size) && pngChunksFit(data, size, fileSize);
}

bool worthDecoding(const void *bytes, std::size_t size) { return worthDecoding(bytes, size, size); }

} // namespace

bool withinImageBudget(std::uint64_t width, std::uint64_t height, std::uint64_t slices)
{
    return width <= kMaxImageSide && height <= kMaxImageSide && slices <= kMaxImagePixels &&
           width * height <= kMaxImagePixels / std::max<std::uint64_t>(slices, 1);
}

namespace {

bool decodeHere(const void *bytes, std::size_t size, Image &image)
{
    image = Image{};
    if (!worthDecoding(bytes, size))
        return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(static_cast<const stbi_uc *>(bytes), static_cast<int>(size), &w, &h, &channels) ||
        w <= 0 || h <= 0 || !withinImageBudget(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)))
        return false;
    stbi_uc *rgba = stbi_load_from_memory(static_cast<const stbi_uc *>(bytes), static_cast<int>(size), &w, &h,
                                          &channels, 4);
    if (!rgba)
        return false;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const stbi_uc *p = rgba + i * 4;
        image.pixels[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) |
                          std::uint32_t(p[2]);
    }
    stbi_image_free(rgba);
    return true;
}

// The decodes ahead: each file's bytes, and its picture once decoded.
struct DecodedAhead {
    std::vector<std::uint8_t> bytes;
    Image image;
    bool decoded = false;
    bool ok = false;
};

class ImagesAhead {
public:
    ~ImagesAhead() { drop(); }

    void start(std::vector<std::vector<std::uint8_t>> files)
    {
        std::vector<DecodedAhead *> mine;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (std::vector<std::uint8_t> &bytes : files) {
                m_entries.push_back(DecodedAhead{std::move(bytes), Image{}, false, false});
                mine.push_back(&m_entries.back());
            }
            m_any = !m_entries.empty();
        }
        if (mine.empty())
            return;
        // Entries stay where they are (a list) until taken, and none is
        // taken before it is decoded.
        m_threads.emplace_back([this, mine] {
            for (DecodedAhead *entry : mine) {
                Image image;
                const bool ok = decodeHere(entry->bytes.data(), entry->bytes.size(), image);
                std::lock_guard<std::mutex> lock(m_mutex);
                entry->image = std::move(image);
                entry->ok = ok;
                entry->decoded = true;
                m_done.notify_all();
            }
        });
    }

    // True when the bytes were decoded ahead: `ok` and the picture are that
    // decode's.
    bool take(const void *bytes, std::size_t size, Image &image, bool &ok)
    {
        if (!m_any.load(std::memory_order_acquire))
            return false;
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const DecodedAhead &entry) {
            return entry.bytes.size() == size && std::memcmp(entry.bytes.data(), bytes, size) == 0;
        });
        if (it == m_entries.end())
            return false;
        m_done.wait(lock, [&] { return it->decoded; });
        image = std::move(it->image);
        ok = it->ok;
        m_entries.erase(it);
        m_any = !m_entries.empty();
        return true;
    }

    std::vector<ImageInfo> headers()
    {
        std::vector<ImageInfo> out;
        if (!m_any.load(std::memory_order_acquire))
            return out;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const DecodedAhead &entry : m_entries) {
            ImageInfo info;
            if (readImageInfo(entry.bytes.data(), entry.bytes.size(), info))
                out.push_back(info);
        }
        return out;
    }

    void drop()
    {
        for (std::thread &thread : m_threads)
            thread.join();
        m_threads.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
        m_any = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::list<DecodedAhead> m_entries;
    std::atomic<bool> m_any{false};
    // Started by start and joined by drop, both called from the program's
    // main thread; take is called from any.
    std::vector<std::thread> m_threads;
};

ImagesAhead &imagesAhead()
{
    static ImagesAhead ahead;
    return ahead;
}

} // namespace

bool decodeImage(const void *bytes, std::size_t size, Image &image)
{
    bool ok = false;
    if (bytes && imagesAhead().take(bytes, size, image, ok))
        return ok;
    return decodeHere(bytes, size, image);
}

void decodeImagesAhead(std::vector<std::vector<std::uint8_t>> files) { imagesAhead().start(std::move(files)); }

void dropImagesDecodedAhead() { imagesAhead().drop(); }

std::vector<ImageInfo> headersOfImagesDecodedAhead() { return imagesAhead().headers(); }

bool readImageInfo(const void *bytes, std::size_t size, ImageInfo &info)
{
    return readImageInfoOfStart(bytes, size, size, info);
}

bool readImageInfoOfStart(const void *bytes, std::size_t size, std::uint64_t fileSize, ImageInfo &info)
{
    info = ImageInfo{};
    if ((size < fileSize && size < kImageHeaderBytes) || !worthDecoding(bytes, size, fileSize))
        return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(static_cast<const stbi_uc *>(bytes), static_cast<int>(size), &w, &h, &channels) ||
        w <= 0 || h <= 0 || w > STBI_MAX_DIMENSIONS || h > STBI_MAX_DIMENSIONS)
        return false;
    info.width = w;
    info.height = h;
    info.hasAlpha = channels == 2 || channels == 4;
    return true;
}

namespace {

void appendBytes(void *context, void *data, int size)
{
    auto *out = static_cast<std::vector<std::uint8_t> *>(context);
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

bool encodePng(const Image &image, std::vector<std::uint8_t> &bytes, PngAlpha alpha)
{
    bytes.clear();
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != count)
        return false;
    const bool opaque = alpha == PngAlpha::DropWhenOpaque &&
                        std::all_of(image.pixels.begin(), image.pixels.end(),
                                    [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    const int channels = opaque ? 3 : 4;
    std::vector<std::uint8_t> samples(count * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = image.pixels[i];
        std::uint8_t *out = &samples[i * static_cast<std::size_t>(channels)];
        out[0] = static_cast<std::uint8_t>(p >> 16);
        out[1] = static_cast<std::uint8_t>(p >> 8);
        out[2] = static_cast<std::uint8_t>(p);
        if (!opaque)
            out[3] = static_cast<std::uint8_t>(p >> 24);
    }
    stbi_write_png_compression_level = 9;
    return stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, channels, samples.data(),
                                  image.width * channels) != 0;
}

bool encodeJpeg(const Image &image, int quality, std::vector<std::uint8_t> &bytes)
{
    bytes.clear();
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != count)
        return false;
    std::vector<std::uint8_t> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = image.pixels[i];
        rgb[i * 3 + 0] = static_cast<std::uint8_t>(p >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(p);
    }
    const int q = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    return stbi_write_jpg_to_func(appendBytes, &bytes, image.width, image.height, 3, rgb.data(), q) != 0;
}

bool writePngFile(const Image &image, const std::filesystem::path &file, PngAlpha alpha)
{
    std::vector<std::uint8_t> bytes;
    if (!encodePng(image, bytes, alpha))
        return false;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace platform
