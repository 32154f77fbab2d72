// Feeds arbitrary bytes to the WAV store as a sound file's image, then reads
// everything back through the getters and the OpenAL format choice (with a
// fixed name lookup, so no OpenAL is needed).
#include "engine/sound/Waves.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    buffer->bytes().assign(data, data + size);
    Vel3DNew::CWaves store;
    int id = -1;
    if (store.loadFromBuffer(buffer, id) != Vel3DNew::CWaves::WR_OK)
        return 0;
    std::uint32_t bytes = 0, frequency = 0;
    const std::uint8_t *samples = nullptr;
    store.getSize(id, bytes);
    store.getData(id, samples);
    store.getFrequency(id, frequency);
    // Touch every byte the store claims to hold.
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < bytes; ++i)
        sum += samples[i];
    int format = 0;
    store.getFormat(
        id, [](const char *name) { return static_cast<int>(std::strlen(name)); }, format);
    Vel3DNew::WaveFormatBlock block;
    store.getFormatBlock(id, block);
    return static_cast<int>((sum + static_cast<std::uint32_t>(format) + block.channels) & 0);
}
