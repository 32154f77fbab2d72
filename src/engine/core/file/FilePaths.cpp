/*
 * Splits, joins and checks path texts, and holds two process-wide settings: the application folder
 * and the extra search folders. Both live in function-local statics, so they can be used during
 * start-up of other static objects. Joining always ends in normalizePath, which lets callers add a
 * '\' without looking for one already there.
 */
#include "engine/core/file/FilePaths.h"

#include "platform/base/PathResolver.h"
#include "platform/base/Utf.h"

#include <cerrno>
#include <optional>

#include <unistd.h>

namespace Vel3D {

namespace {

std::optional<std::wstring> &appFolderSlot()
{
    static std::optional<std::wstring> folder;
    return folder;
}

std::vector<std::wstring> &searchFolders()
{
    static std::vector<std::wstring> folders;
    return folders;
}

std::wstring currentFolderInWindowsForm()
{
    std::string buffer(512, '\0');
    // The buffer doubles while the path does not fit, until it has passed 1 MiB; any other error
    // gives "." at once.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return L".";
        buffer.resize(buffer.size() * 2);
    }
    // c_str() ends the text at the terminating zero, leaving out the unused rest of the buffer.
    std::wstring folder = platform::utf8ToUtf16(buffer.c_str());
    for (wchar_t &c : folder) {
        if (c == L'/')
            c = L'\\';
    }
    return folder;
}

} // namespace

std::wstring normalizePath(const std::wstring &path)
{
    std::wstring out;
    out.reserve(path.size());
    for (const wchar_t c : path) {
        if (c == L'\\' && !out.empty() && out.back() == L'\\')
            continue;
        out += c;
    }
    return out;
}

std::wstring combinePath(const std::wstring &base, const std::wstring &relative)
{
    std::wstring folder = base;
    std::wstring rest = relative;
    if (!rest.empty() && rest.front() == L'.') {
        // The base "a\b" with "..\c.txt" or ".\c.txt" gives "a\c.txt". A name such as ".cfg" has
        // no '\' and is joined unchanged.
        const std::size_t firstSlash = rest.find(L'\\');
        if (firstSlash != std::wstring::npos) {
            rest.erase(0, firstSlash + 1);
            const std::size_t lastSlash = folder.rfind(L'\\');
            folder.erase(lastSlash == std::wstring::npos ? 0 : lastSlash);
        }
    }
    return normalizePath(folder + L'\\' + rest);
}

std::wstring makeAppPath(const std::wstring &relative) { return combinePath(getAppFolder(), relative); }

std::wstring getFileName(const std::wstring &path, bool withoutExtension)
{
    if (path.find(L'.') == std::wstring::npos)
        return {};
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
        return path;
    std::wstring name = path.substr(slash + 1);
    if (withoutExtension) {
        // Only the last extension goes: "data\a.b.txt" gives "a.b".
        const std::size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos)
            name.erase(dot);
    }
    return name;
}

std::wstring getDirectory(const std::wstring &path)
{
    const std::size_t slash = path.rfind(L'\\');
    if (path.find(L'.') != std::wstring::npos && slash != std::wstring::npos)
        return path.substr(0, slash);
    return path;
}

std::wstring getFolder(const std::wstring &path)
{
    if (path.find(L'.') == std::wstring::npos)
        return path;
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
        return {};
    return path.substr(0, slash);
}

const std::wstring &getAppFolder()
{
    std::optional<std::wstring> &slot = appFolderSlot();
    // The current folder is recorded once; a later change of the working folder has no effect
    // here.
    if (!slot)
        slot = currentFolderInWindowsForm();
    return *slot;
}

void setAppFolder(const std::wstring &folder)
{
    std::wstring windowsForm = folder;
    for (wchar_t &c : windowsForm) {
        if (c == L'/')
            c = L'\\';
    }
    appFolderSlot() = windowsForm;
}

void addSearchFolder(const std::wstring &folder) { searchFolders().push_back(folder); }
const std::vector<std::wstring> &getSearchFolders() { return searchFolders(); }
void clearSearchFolders() { searchFolders().clear(); }

bool isSafeDataName(const std::wstring &name)
{
    if (name.empty() || name.front() == L'\\' || name.front() == L'/')
        return false;
    bool absolute = false;
    const std::vector<std::wstring> parts = platform::splitPathComponents(name, &absolute);
    // A drive prefix such as "C:" shows up in the first component.
    if (parts.empty() || parts.front().find(L':') != std::wstring::npos)
        return false;
    // Counts how deep the path is after each component. "a\..\b" runs 1, 0, 1 and passes;
    // "a\..\..\b" reaches -1 at its third component and is refused, even though a later name would
    // bring it back to 0.
    long depth = 0;
    for (const std::wstring &part : parts) {
        depth += part == L".." ? -1 : 1;
        if (depth < 0)
            return false;
    }
    return true;
}

} // namespace Vel3D
