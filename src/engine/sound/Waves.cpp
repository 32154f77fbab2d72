/*
 * Reads RIFF WAVE images and keeps them in a fixed table of slots, where the slot index is the
 * wave's id. loadFromBuffer has parse locate the format and the sample bytes, then either keeps
 * the mapped file or copies the samples. The getters look a record up by id, and getFormat turns
 * its format into an OpenAL format value by way of the format's name.
 */
#include "engine/sound/Waves.h"

#include <cstring>
#include <new>

namespace Vel3DNew {

// One loaded wave. A copied record would have samples pointing into the other record's copy, so a
// filled record is handed on by pointer.
struct CWaves::Record {
    Type type = TYPE_NONE;
    WaveFormatBlock format;
    // The sample data: `size` bytes at `samples`, in `copy` or in the mapped
    // file `file` keeps.
    const std::uint8_t *samples = nullptr;
    std::size_t size = 0;
    std::vector<std::uint8_t> copy;
    SharedRef<Vel3D::FileBuffer> file;
};

namespace {

std::uint16_t read16(const std::uint8_t *p)
{
    // Little-endian, byte by byte, so neither alignment nor the host's byte order matters: 02 01
    // reads as 258.
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t read32(const std::uint8_t *p)
{
    // Widened before shifting, since a top byte of 0x80 or more shifted by 24 would not fit an
    // int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Four-character codes compare without regard to ASCII case.
bool sameCode(const std::uint8_t *p, const char *code)
{
    for (int i = 0; i < 4; ++i) {
        unsigned char a = p[i], b = static_cast<unsigned char>(code[i]);
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

// Reads 16 bytes, or the extensible block when asked; parse checks the chunk's length before
// calling.
WaveFormatBlock readFormat(const std::uint8_t *p, bool extensible)
{
    WaveFormatBlock f;
    f.formatTag = read16(p);
    f.channels = read16(p + 2);
    f.samplesPerSecond = read32(p + 4);
    f.averageBytesPerSecond = read32(p + 8);
    f.blockAlign = read16(p + 12);
    f.bitsPerSample = read16(p + 14);
    if (extensible) {
        f.extraSize = read16(p + 16);
        f.validBitsPerSample = read16(p + 18);
        f.channelMask = read32(p + 20);
        std::memcpy(f.subFormat.data(), p + 24, f.subFormat.size());
    }
    return f;
}

// A null name means no format for that sample size; getFormatName reports it as WR_BAD_FORMAT.
const char *monoName(unsigned bits)
{
    switch (bits) {
    case 4:
        return "AL_FORMAT_MONO_IMA4";
    case 8:
        return "AL_FORMAT_MONO8";
    case 16:
        return "AL_FORMAT_MONO16";
    default:
        return nullptr;
    }
}

const char *stereoName(unsigned bits)
{
    switch (bits) {
    case 4:
        return "AL_FORMAT_STEREO_IMA4";
    case 8:
        return "AL_FORMAT_STEREO8";
    case 16:
        return "AL_FORMAT_STEREO16";
    default:
        return nullptr;
    }
}

const char *formatName(CWaves::Type type, const WaveFormatBlock &f)
{
    const unsigned channels = f.channels, bits = f.bitsPerSample;
    if (type == CWaves::TYPE_PCM) {
        if (channels == 1)
            return monoName(bits);
        if (channels == 2)
            return stereoName(bits);
        if (channels == 4 && bits == 16)
            return "AL_FORMAT_QUAD16";
        return nullptr;
    }
    if (type != CWaves::TYPE_EXTENSIBLE)
        return nullptr;
    const std::uint32_t mask = f.channelMask;
    // Mono and plain stereo come first because they allow all the sizes monoName and stereoName
    // know; the layouts below are for 16 bits only.
    if (channels == 1 && (mask == 0 || mask == 3 || mask == 4))
        return monoName(bits);
    if (channels == 2 && mask == 3)
        return stereoName(bits);
    if (bits != 16)
        return nullptr;
    struct Layout {
        unsigned channels;
        std::uint32_t mask;
        const char *name;
    };
    // Channel count and speaker mask must both match. The masks are sums of speaker bits: 51 is
    // the front pair 3 plus the rear pair 48.
    static constexpr Layout layouts[] = {
        {2, 48, "AL_FORMAT_REAR16"},   {4, 51, "AL_FORMAT_QUAD16"},    {6, 63, "AL_FORMAT_51CHN16"},
        {7, 319, "AL_FORMAT_61CHN16"}, {8, 1599, "AL_FORMAT_71CHN16"},
    };
    for (const Layout &l : layouts)
        if (l.channels == channels && l.mask == mask)
            return l.name;
    return nullptr;
}

} // namespace

// The table gets its full size here, so an id stays the index of its wave until that wave is
// deleted.
CWaves::CWaves() : m_slots(kMaxWaves) {}

// Defined here because the slots can only destroy a Record where its type is complete.
CWaves::~CWaves() = default;

// Walks the chunks and returns the place of the samples as an offset and a size into bytes. Format
// and data may come in either order, as they are judged together after the loop; of several usable
// ones the last counts.
int CWaves::parse(Record &record, const std::uint8_t *bytes, std::uint64_t size, std::uint64_t &dataOffset,
                  std::uint64_t &dataSize)
{
    record = Record();
    dataOffset = 0;
    dataSize = 0;
    if (!bytes || size == 0)
        return WR_NO_DATA;
    // The first 12 bytes are RIFF, a size and WAVE. The size is not used; the image's real length
    // sets the bounds.
    if (size < 12 || !sameCode(bytes, "RIFF") || !sameCode(bytes + 8, "WAVE"))
        return WR_BAD_WAVE;

    std::uint64_t offset = 12;
    while (offset + 8 < size) {
        const std::uint8_t *chunk = bytes + offset;
        // Held in 64 bits so that adding a chunk size near 4 GB to the offset does not wrap past
        // the bounds check.
        const std::uint64_t chunkSize = read32(chunk + 4);
        offset += 8;
        if (offset + chunkSize > size)
            break; // reaches past the image: nothing after it can be trusted
        if (sameCode(chunk, "fmt ")) {
            // A block shorter than its tag needs gives no format.
            const std::uint16_t tag = chunkSize >= 2 ? read16(bytes + offset) : 0;
            // PCM needs 16 to 40 bytes, the extensible tag 0xFFFE exactly 40. With other tags or
            // lengths the type stays as it was.
            if (chunkSize <= 40 && tag == 1 && chunkSize >= 16) {
                record.type = TYPE_PCM;
                record.format = readFormat(bytes + offset, false);
            } else if (chunkSize <= 40 && tag == 0xFFFE && chunkSize >= 40) {
                record.type = TYPE_EXTENSIBLE;
                record.format = readFormat(bytes + offset, true);
            }
        } else if (sameCode(chunk, "data")) {
            dataOffset = offset;
            dataSize = chunkSize;
        }
        offset += chunkSize;
        // Chunks start at even offsets: 5 bytes of content at offset 20 put the next header at 26,
        // not 25.
        if (chunkSize & 1)
            ++offset;
    }
    if (dataSize == 0 || dataOffset == 0 || record.type == TYPE_NONE)
        return WR_BAD_WAVE;
    // Whole sample frames only: OpenAL refuses a partial one.
    const std::uint64_t frame = std::uint64_t(record.format.channels) * record.format.bitsPerSample / 8;
    // Stereo at 16 bits has 4-byte frames, so 1003 bytes become 1000. Samples of 4 bits are left
    // alone, and a frame of 0 must not reach the modulo.
    if (record.format.bitsPerSample >= 8 && frame > 0)
        dataSize -= dataSize % frame;
    // Data shorter than one frame has been cut to nothing by now.
    if (dataSize == 0)
        return WR_BAD_WAVE;
    return WR_OK;
}

// Writes id only on success. On the other paths the unique_ptr frees the record.
int CWaves::loadFromBuffer(const SharedRef<Vel3D::FileBuffer> &buffer, int &id)
{
    if (!buffer)
        return WR_BAD_ARGUMENT;
    std::unique_ptr<Record> record(new (std::nothrow) Record());
    if (!record)
        return WR_OUT_OF_MEMORY;
    std::uint64_t dataOffset = 0, dataSize = 0;
    const int result = parse(*record, buffer->getData(), buffer->getSize(), dataOffset, dataSize);
    if (result != WR_OK)
        return result;
    const std::uint8_t *samples = buffer->getData() + dataOffset;
    if (buffer->isMapped()) {
        // Only the chunks' headers were read: the pages are read again when
        // the wave is first uploaded.
        buffer->dropMappedPages();
        // This reference keeps the mapping, and so the samples pointer, alive for as long as the
        // wave exists.
        record->file = buffer;
        record->samples = samples;
    } else {
        try {
            record->copy.assign(samples, samples + dataSize);
        } catch (const std::bad_alloc &) {
            return WR_OUT_OF_MEMORY;
        }
        // Taken only after assign, which allocates the storage.
        record->samples = record->copy.data();
    }
    record->size = static_cast<std::size_t>(dataSize);
    // The lowest free slot is used, so the id of a deleted wave can come back for another one.
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
        if (!m_slots[slot]) {
            m_slots[slot] = std::move(record);
            id = static_cast<int>(slot);
            return WR_OK;
        }
    return WR_OUT_OF_MEMORY;
}

// Ends the life of the record, and with it the pointer getData gave out for a copied wave.
int CWaves::deleteWave(int id)
{
    if (!find(id))
        return WR_BAD_ID;
    m_slots[static_cast<std::size_t>(id)].reset();
    return WR_OK;
}

// Null for an id out of range and for an empty slot alike, so callers need a single test.
const CWaves::Record *CWaves::find(int id) const
{
    if (id < 0 || id >= kMaxWaves)
        return nullptr;
    return m_slots[static_cast<std::size_t>(id)].get();
}

int CWaves::getSize(int id, std::uint32_t &size) const
{
    const Record *r = find(id);
    if (!r)
        return WR_BAD_ID;
    // Fits, because the size began as a 32-bit chunk size and was only ever reduced.
    size = static_cast<std::uint32_t>(r->size);
    return WR_OK;
}

int CWaves::getData(int id, const std::uint8_t *&data) const
{
    const Record *r = find(id);
    if (!r)
        return WR_BAD_ID;
    // Lends the record's own pointer without copying; it must not be used after deleteWave.
    data = r->samples;
    return WR_OK;
}

int CWaves::getFrequency(int id, std::uint32_t &frequency) const
{
    const Record *r = find(id);
    if (!r)
        return WR_BAD_ID;
    frequency = r->format.samplesPerSecond;
    return WR_OK;
}

int CWaves::getFormatName(int id, const char *&name) const
{
    const Record *r = find(id);
    if (!r)
        return WR_BAD_ID;
    // On WR_BAD_FORMAT the caller's name has been set to null.
    name = formatName(r->type, r->format);
    return name ? WR_OK : WR_BAD_FORMAT;
}

int CWaves::getFormat(int id, const FormatLookup &lookup, int &format) const
{
    if (!lookup)
        return WR_BAD_ARGUMENT;
    const char *name = nullptr;
    if (const int result = getFormatName(id, name); result != WR_OK)
        return result;
    // A lookup result of 0 means the name is unknown to it; format is then left unwritten.
    const int value = lookup(name);
    if (value == 0)
        return WR_BAD_FORMAT;
    format = value;
    return WR_OK;
}

int CWaves::getType(int id, Type &type) const
{
    const Record *r = find(id);
    if (!r)
        return WR_BAD_ID;
    type = r->type;
    return WR_OK;
}

int CWaves::getFormatBlock(int id, WaveFormatBlock &block) const
{
    const Record *r = find(id);
    if (!r)
        return WR_BAD_ID;
    // For plain PCM the extensible fields hold their defaults, since readFormat filled only the
    // first six.
    block = r->format;
    return WR_OK;
}

std::size_t CWaves::count() const
{
    // Counts the occupied slots anew on every call, because no running total is kept.
    std::size_t n = 0;
    for (const auto &slot : m_slots)
        n += slot ? 1 : 0;
    return n;
}

// Gives static texts for log lines, with one for unknown codes too, so the result is never null.
const wchar_t *CWaves::describe(int result)
{
    switch (result) {
    case WR_OK:
        return L"success";
    case WR_NO_DATA:
        return L"the file holds no data";
    case WR_BAD_WAVE:
        return L"not a RIFF WAVE image with a usable format and whole sample data";
    case WR_BAD_ARGUMENT:
        return L"an argument is missing";
    case WR_BAD_ID:
        return L"no wave under that id";
    case WR_OUT_OF_MEMORY:
        return L"out of memory, or all 1024 waves of the wavebank in use";
    case WR_BAD_FORMAT:
        return L"a sample format OpenAL cannot play";
    default:
        return L"unknown result";
    }
}

} // namespace Vel3DNew
