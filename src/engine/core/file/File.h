// Files read whole through a search order, and the byte buffers they fill.
//
// A File is usually a local object: constructed, opened, read, destroyed. It
// is either a plain file (its own stream) or a member of an archive (the
// archive's shared stream, FileHandle.h); both are read the same way, always
// whole and from the start, any number of times.
//
// Names are Windows-style relative paths such as "data\GUI\menus.mnu". Along
// an order, the file system entry opens the name itself (relative to the
// current folder, '\' or '/', case ignored where no exact match exists) and
// then the name below each search folder; an archive entry finds the member
// of that name. The first entry that has the name wins.
//
// Failures are false results or empty texts, never exceptions: a name that
// is not found, a file above 2 GiB, a read that delivers fewer bytes than the
// file holds. A failed open leaves the file closed.
#pragma once

#include "engine/core/file/ArchiveManager.h"
#include "engine/core/file/FileHandle.h"
#include "engine/core/object/NamedObject.h"
#include "platform/base/MappedFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

// A file's bytes and their size (empty when the size is 0), named by its
// identifier: an owned byte array, or the file mapped (File::mapInto).
class FileBuffer : public NamedObject {
public:
    explicit FileBuffer(std::uint32_t size = 0) : m_bytes(size) {}

    const std::uint8_t *getData() const
    {
        if (m_mapped)
            return m_mapped->data();
        return m_bytes.empty() ? nullptr : m_bytes.data();
    }
    std::uint32_t getSize() const
    {
        return static_cast<std::uint32_t>(m_mapped ? m_mapped->size() : m_bytes.size());
    }
    // The owned bytes to fill; a mapping is let go.
    std::vector<std::uint8_t> &bytes()
    {
        m_mapped.reset();
        return m_bytes;
    }
    bool isMapped() const { return m_mapped != nullptr; }
    // A mapping's pages touched so far leave the process (MappedFile.h).
    void dropMappedPages() const
    {
        if (m_mapped)
            m_mapped->dropPages();
    }
    // The mapping's bytes from now on (null: none).
    void setMapped(std::shared_ptr<const platform::MappedFile> mapped)
    {
        std::vector<std::uint8_t>().swap(m_bytes);
        m_mapped = std::move(mapped);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::shared_ptr<const platform::MappedFile> m_mapped;
};

class File : public NamedObject {
public:
    // Nothing is opened; without a name the file is named by its identifier.
    File();
    explicit File(const std::wstring &name);
    // A file element of a data file: the object name from "NAME", the order
    // named by "GOBORDER" (DEFAULT when missing or unknown), and, when
    // "FILENAME" is present, that name opened at once through openData.
    explicit File(const XMLNode &node);
    ~File() override;
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Opens the name along the order (see above); false when no entry has it.
    bool open(const std::wstring &name, const GOBOrder &order);
    // The same along the DEFAULT order.
    bool open(const std::wstring &name);
    // For names that come from data files: like open, but a name that is
    // absolute or climbs out with ".." (isSafeDataName) counts as missing.
    bool openData(const std::wstring &name, const GOBOrder &order);

    bool isOpen() const { return m_handle != nullptr; }
    // True after openData (or the file-element constructor) refused the name;
    // the constructor has reported it, so callers need not say more.
    bool refused() const { return m_refused; }

    // The whole content; false (and no bytes) when not open or not all bytes
    // could be read.
    bool readAll(std::vector<std::uint8_t> &bytes) const;
    // The first bytes of the content, as many as fit in `count` (all of a
    // shorter file), into `out`; how many were read, 0 when not open, empty
    // or not all of them could be read.
    std::size_t readStart(std::uint8_t *out, std::size_t count) const;
    // Replaces the buffer's bytes with the whole content; false as readAll,
    // leaving the buffer empty.
    bool readInto(FileBuffer &buffer) const;
    // readInto for a reader that goes through the bytes once (a stream):
    // the buffer maps the file when the system maps it, so pages are read
    // as the reader comes to them; else it is read as by readInto.
    bool mapInto(FileBuffer &buffer) const;
    // The whole content mapped read-only (a plain file or its stretch of an
    // archive): pages are read when touched. Null when not open or when the
    // system does not map it; readAll still reads it then.
    std::shared_ptr<const platform::MappedFile> map() const;
    // The content as wide text: UTF-16LE code units when the file starts with
    // FF FE (the mark stays as the first character, a trailing odd byte is
    // dropped), else one character per byte (0 to 255). False (and an empty
    // text) when not open or not readable in full.
    bool readText(std::wstring &text) const;
    // readText's text, or empty.
    std::wstring getContentAsString() const;

    const std::wstring &getPath() const { return m_path; }
    bool isUnicode() const { return m_unicode; }
    bool ownsHandle() const { return m_ownsHandle; }
    std::int32_t getStart() const { return m_start; }
    std::int32_t getEnd() const { return m_end; }
    std::uint32_t getSize() const { return isOpen() ? static_cast<std::uint32_t>(m_end - m_start) : 0; }

private:
    void close();
    bool openPlain(const std::wstring &name);

    std::wstring m_path;
    bool m_unicode = false;
    bool m_ownsHandle = false;
    bool m_refused = false;
    FileHandle m_handle;
    std::int32_t m_start = -1;
    std::int32_t m_end = -1;
};

// Bytes of a file as wide text, as File::readText gives them: UTF-16LE code
// units when they begin with FF FE (the mark stays, an odd last byte is
// dropped), else one character per byte.
std::wstring decodeFileText(std::string_view bytes);

// Names read out of data files. checkDataName gives isSafeDataName of the
// name and reports a refused one at `node` (the key that gave it, the name,
// and that it lies outside the data folders). parseDataFile reads the
// property file named by the attribute `key` of `node` into `out`: false,
// silently, when there is no such attribute; false, reported at `node`, when
// the name is refused or the file cannot be read.
bool checkDataName(const XMLNode &node, std::wstring_view key, const std::wstring &name);
bool parseDataFile(const XMLNode &node, std::wstring_view key, XMLNode &out);

// True when File::open would find the name along the order.
bool fileExists(const std::wstring &name, const GOBOrder &order);

// Appends the names matching a wildcard pattern such as "musik\*.mp3" along
// the order and gives their number. From an archive: every member whose
// stored name contains each '*'-separated piece of the pattern, as stored
// (lower case, relative). From the file system: the entries of the pattern's
// folder below the application folder that match its file part, as absolute
// paths (application folder, pattern folder, name). A name present in both
// places appears twice.
std::size_t findFiles(const std::wstring &pattern, std::vector<std::wstring> &out, const GOBOrder &order);

} // namespace Vel3D
