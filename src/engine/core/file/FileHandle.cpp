/*
 * Opens plain files as shared streams that close with their last user, and reads byte ranges from
 * any such stream by seeking first.
 */
#include "engine/core/file/FileHandle.h"

#include "platform/base/PathResolver.h"

#include <sys/stat.h>

namespace Vel3D {

namespace {

std::function<void(const std::string &)> &plainFileWatcher()
{
    // Created at the first call, so it is ready whatever the order of static initialisation.
    static std::function<void(const std::string &)> watcher;
    return watcher;
}

} // namespace

void setPlainFileWatcher(std::function<void(const std::string &)> watcher) { plainFileWatcher() = std::move(watcher); }

FileHandle openPlainFile(const std::wstring &name, std::uint64_t &size)
{
    size = 0;
    const std::optional<std::string> native = platform::PathResolver::getInstance().resolve(name);
    if (!native)
        return nullptr;
    std::FILE *stream = std::fopen(native->c_str(), "rb");
    if (!stream)
        return nullptr;
    // Owned from here on, so the early return below closes the stream.
    FileHandle handle(stream, [](std::FILE *f) { std::fclose(f); });
    struct stat info {};
    // On Linux fopen can open a folder for reading, so the file type is checked explicitly.
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    size = static_cast<std::uint64_t>(info.st_size);
    if (plainFileWatcher())
        plainFileWatcher()(*native);
    return handle;
}

bool readAt(const FileHandle &handle, std::uint64_t offset, void *destination, std::size_t count)
{
    if (!handle)
        return false;
    if (count == 0)
        return true;
    // off_t is signed; larger offsets would turn negative in the cast.
    if (offset > static_cast<std::uint64_t>(INT64_MAX) || fseeko(handle.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(destination, 1, count, handle.get()) == count;
}

} // namespace Vel3D
