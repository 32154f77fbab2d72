// The WAV store: RIFF WAVE images parsed once into sample data kept in
// memory, by wave id.
//
// A store has 1024 slots; loadFromBuffer parses an image, takes its sample
// data (cut to whole sample frames) into the first free slot and gives the
// slot's index as the wave id. A buffer that maps its file is kept (one
// reference) and the samples are read from the mapping, so their pages are
// read only when a wave first plays; from a buffer of owned bytes the
// samples are copied and the buffer is not kept. The
// getters answer by id; getFormat turns the format into an OpenAL buffer
// format through a name lookup (the sound system passes alGetEnumValue), so
// the store itself needs no OpenAL.
//
// Every operation returns a result code (Result; 0 is success) and never
// throws. Damaged images never read outside the buffer: offsets are 64-bit,
// and a chunk that reaches past the end of the image ends the walk, so the
// image is usable only when a format and data came complete before it.
#pragma once

#include "engine/core/file/File.h"
#include "engine/sound/SharedRef.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vel3DNew {

// The format block of a WAV file as stored (40 bytes; plain PCM fills the
// first 16 and leaves the rest 0).
struct WaveFormatBlock {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
    std::uint16_t validBitsPerSample = 0;
    std::uint32_t channelMask = 0;
    std::array<std::uint8_t, 16> subFormat{};
};

class CWaves {
public:
    static constexpr int kMaxWaves = 1024;

    enum Result {
        WR_OK = 0,
        WR_NO_DATA = -1,        // the file buffer holds no data
        WR_BAD_WAVE = -2,       // not RIFF WAVE, no usable format or data, or cut short
        WR_BAD_ARGUMENT = -3,   // a required argument is missing
        WR_BAD_ID = -4,         // no wave under that id
        WR_OUT_OF_MEMORY = -14, // no memory, or all slots in use
        WR_BAD_FORMAT = -16,    // no OpenAL buffer format for the wave's format
    };

    // 0 none, 1 plain PCM format, 2 extensible format.
    enum Type { TYPE_NONE = 0, TYPE_PCM = 1, TYPE_EXTENSIBLE = 2 };

    // From an OpenAL format name to its value; 0 when unknown.
    using FormatLookup = std::function<int(const char *name)>;

    CWaves();
    virtual ~CWaves();
    CWaves(const CWaves &) = delete;
    CWaves &operator=(const CWaves &) = delete;

    int loadFromBuffer(const SharedRef<Vel3D::FileBuffer> &buffer, int &id);
    // Frees the slot (WR_BAD_ID when it is empty).
    int deleteWave(int id);

    int getSize(int id, std::uint32_t &size) const;
    int getData(int id, const std::uint8_t *&data) const;
    int getFrequency(int id, std::uint32_t &frequency) const;
    int getFormat(int id, const FormatLookup &lookup, int &format) const;
    // The OpenAL format name getFormat would look up (WR_BAD_FORMAT: none).
    int getFormatName(int id, const char *&name) const;
    int getType(int id, Type &type) const;
    int getFormatBlock(int id, WaveFormatBlock &block) const;

    // Waves held.
    std::size_t count() const;

    // What a result code means, for log lines.
    static const wchar_t *describe(int result);

private:
    struct Record;
    // The format into `record`, and where the whole sample frames lie.
    static int parse(Record &record, const std::uint8_t *bytes, std::uint64_t size, std::uint64_t &dataOffset,
                     std::uint64_t &dataSize);
    const Record *find(int id) const;

    std::vector<std::unique_ptr<Record>> m_slots;
};

} // namespace Vel3DNew
