// Feeds arbitrary bytes to the WAV store as a sound file's image, then reads
// everything back through the getters and the OpenAL format choice (with a
// fixed name lookup, so no OpenAL is needed).
//
// Each image is read twice: from owned bytes, which the store copies, and
// from a mapped file, whose samples the store reads in place. The image ends
// the mapping on a page's end, so a read past it usually faults; both reads
// must give the same wave.
#include "engine/sound/Waves.h"
#include "platform/base/MappedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace wavfuzz {

struct Read {
    int result = -1;
    std::uint32_t bytes = 0, frequency = 0;
    const std::uint8_t *samples = nullptr;
    int format = 0;
    Vel3DNew::WaveFormatBlock block;
};

Read readBack(Vel3DNew::CWaves &store, const Vel3DNew::SharedRef<Vel3D::FileBuffer> &buffer)
{
    Read read;
    int id = -1;
    read.result = store.loadFromBuffer(buffer, id);
    if (read.result != Vel3DNew::CWaves::WR_OK)
        return read;
    store.getSize(id, read.bytes);
    store.getData(id, read.samples);
    store.getFrequency(id, read.frequency);
    store.getFormat(
        id, [](const char *name) { return static_cast<int>(std::strlen(name)); }, read.format);
    store.getFormatBlock(id, read.block);
    return read;
}

// The image in a memory file, placed so that it ends on a page's end, and
// that stretch mapped; null when the system gives no memory file.
std::shared_ptr<const platform::MappedFile> mapImage(const std::uint8_t *data, std::size_t size)
{
    static const int fd = memfd_create("fuzz_wav", MFD_CLOEXEC);
    if (fd < 0 || size == 0)
        return nullptr;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    const std::size_t end = (size + page - 1) / page * page;
    const std::size_t start = end - size;
    if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(end)) != 0 ||
        pwrite(fd, data, size, static_cast<off_t>(start)) != static_cast<ssize_t>(size))
        return nullptr;
    return platform::MappedFile::map(fd, start, size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto owned = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    owned->bytes().assign(data, data + size);
    Vel3DNew::CWaves store;
    const Read copy = readBack(store, owned);
    // Touch every byte the store claims to hold.
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < copy.bytes; ++i)
        sum += copy.samples[i];

    auto mapped = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    mapped->setMapped(mapImage(data, size));
    if (mapped->isMapped()) {
        const Read inPlace = readBack(store, mapped);
        // The store's wave outlives the caller's buffer.
        mapped.reset();
        if (inPlace.result != copy.result || inPlace.bytes != copy.bytes ||
            inPlace.frequency != copy.frequency || inPlace.format != copy.format ||
            std::memcmp(&inPlace.block, &copy.block, sizeof copy.block) != 0 ||
            (copy.bytes > 0 && std::memcmp(inPlace.samples, copy.samples, copy.bytes) != 0))
            std::abort();
    }
    return static_cast<int>((sum + static_cast<std::uint32_t>(copy.format) + copy.block.channels) & 0);
}

} // namespace wavfuzz
