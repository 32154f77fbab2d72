// One GOB archive: a read-only packed file of many data files (GOBFormat.h).
//
// The archive opens its file at construction and keeps the stream for its
// whole life; members found in it share that stream (FileHandle.h), so a File
// opened from a member stays readable even after the archive is gone.
//
// Member names are matched ignoring the case of ASCII letters, with '/' and
// '\' equal and runs of '\' counted as one; the first record of a name wins.
//
// A file that is missing, not a regular file, or damaged (wrong signature, a
// count of 0, a directory longer than the file, a member reaching past the
// end of the file, a file above 2 GiB) leaves the archive empty: every lookup
// then fails and the search order falls through to its next entry. Nothing
// throws; why an existing file was refused is reported as a data warning
// naming the file (a missing archive is normal and says nothing).
#pragma once

#include "engine/core/file/FileHandle.h"
#include "engine/core/object/NamedObject.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vel3D {

class GOBFile : public NamedObject {
public:
    // One directory record as it stands in the file (name lower-cased).
    struct Record {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::string name; // Windows-1252 bytes before the terminating zero
    };

    // Opens `path` at once; an archive that cannot be opened stays empty.
    GOBFile(const std::wstring &name, const std::wstring &path, std::int32_t priority);
    ~GOBFile() override;
    GOBFile(const GOBFile &) = delete;
    GOBFile &operator=(const GOBFile &) = delete;

    // Drops the current file and directory, then reads the archive at `path`.
    bool open(const std::wstring &path);

    // On a hit: the shared stream and the member's bounds [start, end).
    bool find(const std::wstring &name, FileHandle &handle, std::int32_t &start, std::int32_t &end) const;
    bool contains(const std::wstring &name) const;

    // Appends the stored names of the members that contain every '*'-separated
    // piece of the pattern (ASCII case ignored); gives the number appended.
    std::size_t listMatching(const std::wstring &pattern, std::vector<std::wstring> &out) const;

    const std::wstring &getPath() const { return m_path; }
    std::int32_t getPriority() const { return m_priority; }
    const std::vector<Record> &getDirectory() const { return m_directory; }

private:
    const Record *lookup(const std::wstring &name) const;

    FileHandle m_handle;
    std::wstring m_path;
    std::int32_t m_priority = 0;
    std::vector<Record> m_directory;
    std::unordered_map<std::string, std::size_t> m_index; // normalised name -> first record
};

} // namespace Vel3D
