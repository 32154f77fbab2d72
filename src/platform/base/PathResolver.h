// Opens names the way Windows would, on a case-sensitive Linux file system.
//
// Names are wide (UTF-16) texts in Windows form: '\' and '/' both separate
// components, runs of separators count as one, "." is skipped and ".." goes
// up one component (lexically, as Windows does). A name that starts with a
// separator is absolute (from "/"); any other name is relative to the current
// folder. Each component is matched exactly first; when no entry of that
// exact name exists, the entries of the folder are searched ignoring the case
// of ASCII letters (the first match in byte order wins when several differ
// only in case).
//
// Folder scans are cached per folder and checked against the folder's change
// time on each use, so files created or removed later are seen. The resolver
// is one process-wide object (getInstance); clearCache empties the cache.
// Nothing here throws; a name that cannot be resolved gives std::nullopt or
// an empty list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a Windows-form name into its components (either separator; empty
// components and "." dropped; ".." kept). `absolute` tells whether it starts
// with a separator.
std::vector<std::wstring> splitPathComponents(std::wstring_view name, bool *absolute = nullptr);

// Windows-style wildcard match of one name: '*' any run, '?' one character,
// ASCII letters compared without case; the pattern "*.*" matches every name.
bool wildcardMatch(std::wstring_view pattern, std::wstring_view name);

class PathResolver {
public:
    static PathResolver &getInstance();

    PathResolver();
    ~PathResolver();
    PathResolver(const PathResolver &) = delete;
    PathResolver &operator=(const PathResolver &) = delete;

    // The native (UTF-8) path of the existing entry the name denotes, or
    // nullopt when a component cannot be found.
    std::optional<std::string> resolve(std::wstring_view name);

    // Where a file of that name is to be written: the folders resolved as
    // above, the last component an existing entry of that name (exact, else
    // ignoring case) or, when there is none, the name as given. Nullopt when
    // a folder cannot be found or the name is empty.
    std::optional<std::string> resolveForWriting(std::wstring_view name);

    // The names of the entries of `folder` (resolved as above) that match the
    // wildcard `pattern`, folders included, without "." and "..", sorted by
    // their upper-cased form. Empty when the folder cannot be found.
    std::vector<std::wstring> list(std::wstring_view folder, std::wstring_view pattern);

    void clearCache();

private:
    struct Cache;
    // One component further from an existing folder, or nullopt.
    std::optional<std::string> step(const std::string &folder, const std::wstring &part);
    std::unique_ptr<Cache> m_cache;
};

} // namespace platform
