/*
 * Turns Windows-form names into paths of entries on the disk. A name is split, its ".." parts are
 * cancelled in the text, and the rest is joined to "/" or the current folder. If that spelling
 * does not exist, step walks one component at a time and searches each folder's listing without
 * regard to ASCII case. The listings come from the resolver's cache, which checks a folder's
 * identity and time stamps with stat before each reuse. The cache has no lock, so calls on one
 * resolver must not overlap.
 */
#include "platform/base/PathResolver.h"

#include "platform/base/Utf.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <unordered_map>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

std::string currentFolder()
{
    std::string buffer(256, '\0');
    // The buffer doubles from 256 bytes while getcwd reports it too small. Another error, or a
    // buffer already beyond 1 MiB, gives "." instead, which still denotes the current folder.
    while (true) {
        if (getcwd(buffer.data(), buffer.size()))
            return std::string(buffer.c_str());
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return ".";
        buffer.resize(buffer.size() * 2);
    }
}

std::string join(const std::string &folder, std::string_view name)
{
    std::string out = folder;
    // The root already ends in a slash, so "/" and "a" give "/a", not "//a".
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}

// A folder change this close to the scan may share the scan's time stamp with
// a later change (time stamps are coarse), so such a scan is not trusted.
constexpr std::chrono::seconds kRacyWindow{2};

bool isRecent(const struct timespec &stamp)
{
    // File time stamps count in the real-time clock's seconds.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // A stamp in the future gives a negative difference and so counts as recent too.
    return now.count() - static_cast<long long>(stamp.tv_sec) < kRacyWindow.count();
}

} // namespace

// Folder listings by native path. An entry is used again only while device, inode and both time
// stamps equal those of a fresh stat, so a folder replaced by another under the same path is
// scanned anew.
struct PathResolver::Cache {
    struct Entry {
        dev_t device = 0;
        ino_t inode = 0;
        struct timespec modified {};
        struct timespec changed {};
        std::vector<std::string> names; // sorted by bytes
    };
    std::unordered_map<std::string, Entry> folders;

    static bool sameStamp(const struct timespec &a, const struct timespec &b)
    {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }

    // The entries of a folder, from the cache when the folder is unchanged.
    const std::vector<std::string> *names(const std::string &folder)
    {
        // The stamps are taken before the folder is read. A change during the scan then leaves the
        // older stamp in the entry, and the next call sees the difference and scans again.
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return nullptr;
        auto found = folders.find(folder);
        if (found != folders.end()) {
            const Entry &e = found->second;
            if (e.device == info.st_dev && e.inode == info.st_ino && sameStamp(e.modified, info.st_mtim) &&
                sameStamp(e.changed, info.st_ctim))
                return &e.names;
        }
        Entry entry;
        entry.device = info.st_dev;
        entry.inode = info.st_ino;
        entry.modified = info.st_mtim;
        entry.changed = info.st_ctim;
        DIR *dir = opendir(folder.c_str());
        if (!dir)
            return nullptr;
        while (const dirent *item = readdir(dir)) {
            const std::string_view name(item->d_name);
            if (name != "." && name != "..")
                entry.names.emplace_back(name);
        }
        closedir(dir);
        // readdir promises no order. Sorting by bytes makes the search in step settle on the same
        // entry each time: "Data" comes before "data".
        std::sort(entry.names.begin(), entry.names.end());
        if (isRecent(info.st_mtim)) {
            // Too fresh to trust later: keep it for this call only.
            scratch = std::move(entry.names);
            folders.erase(folder);
            return &scratch;
        }
        return &(folders[folder] = std::move(entry)).names;
    }

    // Listing of a folder changed too recently to be cached. The next such scan overwrites it, so
    // the pointer from names must be used up before names is called again.
    std::vector<std::string> scratch;
};

std::vector<std::wstring> splitPathComponents(std::wstring_view name, bool *absolute)
{
    if (absolute)
        *absolute = !name.empty() && isSeparator(name.front());
    std::vector<std::wstring> parts;
    std::size_t i = 0;
    while (i < name.size()) {
        while (i < name.size() && isSeparator(name[i]))
            ++i;
        std::size_t j = i;
        while (j < name.size() && !isSeparator(name[j]))
            ++j;
        if (j > i) {
            std::wstring_view part = name.substr(i, j - i);
            if (part != L".")
                parts.emplace_back(part);
        }
        i = j;
    }
    return parts;
}

// Matches greedily with one point of return: a mismatch goes back to the latest '*' and lets it
// swallow one more character. For "*ab" and "aab", the 'b' fails against the second 'a', the star
// takes the first 'a', and "ab" then matches. Earlier stars need no retry, since the latest one
// can absorb whatever they would have taken.
bool wildcardMatch(std::wstring_view pattern, std::wstring_view name)
{
    if (pattern == L"*.*")
        return true;
    std::size_t p = 0, n = 0;
    std::size_t starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up here, so what is left of the pattern may only be stars, which match
    // nothing: "a*" matches "a".
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

PathResolver &PathResolver::getInstance()
{
    static PathResolver instance;
    return instance;
}

PathResolver::PathResolver() : m_cache(std::make_unique<Cache>()) {}
PathResolver::~PathResolver() = default;

void PathResolver::clearCache() { m_cache = std::make_unique<Cache>(); }

namespace {

// ".." is applied to the text first, as Windows does.
std::vector<std::wstring> lexicalComponents(std::wstring_view name, bool &absolute)
{
    std::vector<std::wstring> kept;
    for (std::wstring &part : splitPathComponents(name, &absolute)) {
        if (part == L"..") {
            // "a\b\..\c" becomes a, c. A ".." with nothing left to cancel is kept in a relative
            // name, where it leads out of the current folder, and dropped in an absolute one, as
            // the root has no parent.
            if (!kept.empty() && kept.back() != L"..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(std::move(part));
        } else {
            kept.push_back(std::move(part));
        }
    }
    return kept;
}

} // namespace

std::optional<std::string> PathResolver::step(const std::string &folder, const std::wstring &part)
{
    const std::string wanted = utf16ToUtf8(part);
    // The system calls read the path up to its first NUL, so a name with one inside would denote a
    // different, shorter path.
    if (wanted.find('\0') != std::string::npos)
        return std::nullopt;
    std::string exact = join(folder, wanted);
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // entry. ".." must be accepted here because the listings leave it out.
    if (part == L".." || lstat(exact.c_str(), &info) == 0)
        return exact;
    const std::vector<std::string> *names = m_cache->names(folder);
    if (!names)
        return std::nullopt;
    // The listing is sorted with regard to case, so a search that ignores case has to go through
    // it linearly.
    auto match = std::find_if(names->begin(), names->end(),
                              [&](const std::string &candidate) { return equalIgnoringAsciiCase(candidate, wanted); });
    if (match == names->end())
        return std::nullopt;
    return join(folder, *match);
}

std::optional<std::string> PathResolver::resolve(std::wstring_view name)
{
    bool absolute = false;
    const std::vector<std::wstring> parts = lexicalComponents(name, absolute);
    std::string path = absolute ? std::string("/") : currentFolder();
    // A name spelt as it stands on the disk (the usual case) is found with
    // one look-up; only a miss walks the folders one by one.
    std::string exact = path;
    for (const std::wstring &part : parts) {
        const std::string wanted = utf16ToUtf8(part);
        if (wanted.find('\0') != std::string::npos)
            return std::nullopt;
        exact = join(exact, wanted);
    }
    struct stat info {};
    if (lstat(exact.c_str(), &info) == 0)
        return exact;
    // Each component is looked up in the folder found so far, under its real spelling:
    // "DATA\A.TXT" may go through "data" to "data/a.txt".
    for (const std::wstring &part : parts) {
        std::optional<std::string> next = step(path, part);
        if (!next)
            return std::nullopt;
        path = std::move(*next);
    }
    return path;
}

std::optional<std::string> PathResolver::resolveForWriting(std::wstring_view name)
{
    bool absolute = false;
    const std::vector<std::wstring> parts = lexicalComponents(name, absolute);
    // An empty name, the root or a trailing ".." denotes a folder and leaves no file name to write
    // to.
    if (parts.empty() || parts.back() == L"..")
        return std::nullopt;
    std::string path = absolute ? std::string("/") : currentFolder();
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        std::optional<std::string> next = step(path, parts[i]);
        if (!next)
            return std::nullopt;
        path = std::move(*next);
    }
    // Taking over an existing entry's spelling keeps a save to "SCORE.DAT" from creating a second
    // file beside "score.dat".
    if (std::optional<std::string> existing = step(path, parts.back()))
        return existing;
    const std::string last = utf16ToUtf8(parts.back());
    if (last.find('\0') != std::string::npos)
        return std::nullopt;
    return join(path, last);
}

std::vector<std::wstring> PathResolver::list(std::wstring_view folder, std::wstring_view pattern)
{
    std::vector<std::wstring> out;
    const std::optional<std::string> native = resolve(folder);
    if (!native)
        return out;
    const std::vector<std::string> *names = m_cache->names(*native);
    if (!names)
        return out;
    for (const std::string &name : *names) {
        std::wstring wide = utf8ToUtf16(name);
        if (wildcardMatch(pattern, wide))
            out.push_back(std::move(wide));
    }
    auto upper = [](const std::wstring &s) {
        std::wstring u = s;
        for (wchar_t &c : u) {
            if (c >= L'a' && c <= L'z')
                c = static_cast<wchar_t>(c - 32);
        }
        return u;
    };
    // Names equal in upper case keep the byte order of the listing because the sort is stable, so
    // the result is the same on each call.
    std::stable_sort(out.begin(), out.end(), [&](const std::wstring &a, const std::wstring &b) { return upper(a) < upper(b); });
    return out;
}

} // namespace platform
