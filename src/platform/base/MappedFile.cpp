/*
 * Maps a stretch of a regular file read-only and hands it out as a shared object whose destructor
 * unmaps it. The overload taking a path opens the file, reads its size and passes both to the
 * descriptor overload, which does the checking and the mapping.
 */
#include "platform/base/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

MappedFile::MappedFile(void *base, std::size_t length, std::size_t skip, std::size_t size)
    : m_base(base), m_length(length), m_data(static_cast<const std::uint8_t *>(base) + skip), m_size(size)
{
}

// Unmapping needs the page-aligned base and the full length with the skipped bytes, not the data
// pointer and size that readers see.
MappedFile::~MappedFile() { munmap(m_base, m_length); }

std::shared_ptr<const MappedFile> MappedFile::map(int fd, std::uint64_t offset, std::size_t size)
{
    struct stat status {};
    if (fd < 0 || size == 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    // Touching a page wholly beyond the end would kill the process.
    if (offset > fileSize || size > fileSize - offset)
        return nullptr;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::uint64_t page = pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 4096;
    // mmap takes only offsets that are multiples of the page size, so the mapping begins at the
    // page boundary at or before the offset. With 4096-byte pages, offset 5000 gives start 4096
    // and skip 904.
    const std::uint64_t start = offset - offset % page;
    const auto skip = static_cast<std::size_t>(offset - start);
    void *base = mmap(nullptr, skip + size, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
    if (base == MAP_FAILED)
        return nullptr;
    // Readers jump about (a font's glyphs): read the pages touched, not the
    // ones around them.
    madvise(base, skip + size, MADV_RANDOM);
    return std::shared_ptr<const MappedFile>(new MappedFile(base, skip + size, skip, size));
}

void MappedFile::dropPages() const
{
    madvise(m_base, m_length, MADV_DONTNEED);
}

std::shared_ptr<const MappedFile> MappedFile::map(const char *path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    std::shared_ptr<const MappedFile> mapped;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        mapped = map(fd, 0, static_cast<std::size_t>(status.st_size));
    close(fd);
    return mapped;
}

} // namespace platform
