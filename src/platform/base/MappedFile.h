// A stretch of an open file mapped read-only into memory. Its pages are read
// from the file when first touched and only then count as the process's
// memory, and the system may drop them again as it drops any file's pages:
// for large files of which a reader touches a part (a font's glyphs), where
// a copy would keep every byte resident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class MappedFile {
public:
    // The bytes [offset, offset + size) of the open file `fd` (which may be
    // closed after); null when the stretch is empty, lies beyond the file's
    // end or the file cannot be mapped (a pipe).
    static std::shared_ptr<const MappedFile> map(int fd, std::uint64_t offset, std::size_t size);
    // A whole regular file by its name on disk; null as above or when it
    // does not open.
    static std::shared_ptr<const MappedFile> map(const char *path);

    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    const std::uint8_t *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    // Lets the pages touched so far go from the process (they are read again
    // when touched): for a reader that looked at a part and comes back
    // later, if ever. The system maps the cached pages around every one
    // touched, which would otherwise stay.
    void dropPages() const;

private:
    MappedFile(void *base, std::size_t length, std::size_t skip, std::size_t size);

    void *m_base;
    std::size_t m_length;
    const std::uint8_t *m_data;
    std::size_t m_size;
};

} // namespace platform
