// A read-only C stream shared by whoever reads through it.
//
// A plain file's stream belongs to its File; an archive's stream is shared by
// the archive and every member opened from it, so the stream lives as long as
// its last user. Streams are positioned before every read (readAt), so readers
// never depend on where a previous read left them. One thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace Vel3D {

using FileHandle = std::shared_ptr<std::FILE>;

// Opens a Windows-style name (either slash, case ignored where needed, see
// platform/base/PathResolver.h) read-only. Only regular files open; folders and
// missing names give null. `size` receives the file's size.
FileHandle openPlainFile(const std::wstring &name, std::uint64_t &size);

// Tests watch which files are opened: every plain file openPlainFile opens
// is handed to the watcher by its name on disk. One watcher; empty removes it.
void setPlainFileWatcher(std::function<void(const std::string &)> watcher);

// Reads exactly `count` bytes from `offset`; false on any shortfall.
bool readAt(const FileHandle &handle, std::uint64_t offset, void *destination, std::size_t count);

} // namespace Vel3D
