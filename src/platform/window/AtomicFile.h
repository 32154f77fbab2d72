// Writing a file so that a crash, a kill or a power cut at any moment leaves
// either the old file or the new one, whole.
//
// The bytes go to a temporary beside the file, named after it plus
// ".tmp-<process id>-<counter>" and created exclusively, so two running
// programs never share one; the temporary is synced, renamed over the file,
// and then the folder is synced so that the rename itself is on the disk.
// After a successful write, temporaries of that pattern left beside the file
// by programs that no longer run (and the ".tmp" of older builds) are
// removed. A failed write leaves the old file untouched and removes its own
// temporary; `reason`, when given, then says which step failed and why.
//
// Paths are Windows-style or native (nativePath). Nothing here throws.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Replaces the file (or creates it).
bool writeFileAtomically(const std::wstring &path, const std::string &bytes, std::string *reason = nullptr);

// The same, but never replaces an existing file: the finished temporary is
// linked to the name, which fails when a file of that name exists.
enum class NewFileResult { Written, Exists, Failed };
NewFileResult writeNewFileAtomically(const std::wstring &path, const std::string &bytes,
                                     std::string *reason = nullptr);

// For tests of what a kill leaves behind: the moments of a write, in order.
enum class AtomicWriteStep {
    BytesWritten, // the probe's byte limit was reached (or every byte, when fewer)
    FileSynced,   // the temporary's bytes are on the disk and it is closed
    Renamed,      // the name points at the new file
    FolderSynced, // the rename is on the disk
};
// While set, the writer writes at most `byteLimit` bytes in one piece, calls
// the probe with BytesWritten, writes the rest, and calls the probe at each
// later step. Null switches it off. One process-wide setting.
using AtomicWriteProbe = void (*)(AtomicWriteStep step);
void setAtomicWriteProbe(AtomicWriteProbe probe, std::size_t byteLimit);

// Whether the name is one of the temporaries the writer makes for `file`
// (both native names, without folder).
bool isAtomicTemporaryOf(const std::string &name, const std::string &file);

} // namespace platform
