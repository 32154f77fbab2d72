/*
 * Packs a folder tree into one GOB archive held in memory and then puts it on disk. The folder
 * walk yields named byte blocks, the builder lays them out as a header, a table of fixed-size
 * records and the joined contents, and the file writer calls the builder before it touches the
 * disk. Functions that fail return false or an empty optional and leave the reason in the caller's
 * string, if one was given. No state is kept between calls.
 */
#include "GOBWriter.h"

#include "engine/core/file/GOBFormat.h"
#include "platform/base/Utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace gobpack {

namespace {

namespace gob = Vel3D::gob;

// The error pointer may be null. The constant false lets bool functions fail in one return
// statement.
bool fail(std::string *error, const std::string &reason)
{
    if (error)
        *error = reason;
    return false;
}

std::string lowerAscii(std::string text)
{
    for (char &c : text)
        c = platform::asciiLower(c);
    return text;
}

} // namespace

// Record i and content i both follow the order of the members, so the caller's order is the
// archive's order.
std::optional<std::string> buildArchive(const std::vector<Member> &members, std::string *error)
{
    if (members.empty()) {
        fail(error, "an archive needs at least one member");
        return std::nullopt;
    }
    // Contents start right after the last record. With two members of 10 and 5 bytes the first
    // offset is header plus two records, the second is 10 higher, and the total ends 15 past the
    // first.
    std::uint64_t offset = gob::kHeaderSize + members.size() * gob::kRecordSize;
    std::uint64_t total = offset;
    for (const Member &m : members) {
        // The name field starts zero-filled, so a name shorter than the field keeps at least one
        // zero behind it.
        if (m.name.empty() || m.name.size() >= gob::kNameSize || m.name.find('\0') != std::string::npos) {
            fail(error, "member name must be 1 to 259 bytes without zero: " + m.name);
            return std::nullopt;
        }
        total += m.bytes.size();
    }
    // This must come before the narrowing casts below: it bounds every offset and size written to
    // the 32-bit fields.
    if (total > gob::kMaxFileSize) {
        fail(error, "archive would exceed 2 GiB");
        return std::nullopt;
    }
    std::string out(gob::kHeaderSize + members.size() * gob::kRecordSize, '\0');
    auto *bytes = reinterpret_cast<unsigned char *>(out.data());
    std::memcpy(bytes, gob::kSignature, 4);
    gob::writeLE32(bytes + 4, static_cast<std::uint32_t>(members.size()));
    for (std::size_t i = 0; i < members.size(); ++i) {
        unsigned char *record = bytes + gob::kHeaderSize + i * gob::kRecordSize;
        gob::writeLE32(record, static_cast<std::uint32_t>(offset));
        gob::writeLE32(record + 4, static_cast<std::uint32_t>(members[i].bytes.size()));
        std::memcpy(record + 8, members[i].name.data(), members[i].name.size());
        offset += members[i].bytes.size();
    }
    // Growing the string may move its buffer, so the record pointers taken above must not be used
    // from here on.
    out.reserve(static_cast<std::size_t>(total));
    for (const Member &m : members)
        out += m.bytes;
    return out;
}

// Appends to members without clearing it. A folder with nothing to pack still succeeds, and
// buildArchive then refuses the empty list if nothing else was added.
bool collectFolder(const std::filesystem::path &folder, const std::vector<std::string> &skip,
                   std::vector<Member> &members, std::string *error, const std::vector<std::string> &only)
{
    namespace fs = std::filesystem;
    std::vector<std::string> skipped;
    // Skip entries are only lower-cased, not normalised, so they must be written as the walk
    // spells paths: relative to the folder, with forward slashes and none at the end.
    for (const std::string &s : skip)
        skipped.push_back(lowerAscii(s));
    std::vector<std::string> wanted;
    for (const std::string &w : only) {
        std::string path = lowerAscii(fs::path(w).lexically_normal().generic_string());
        while (path.ends_with('/'))
            path.pop_back();
        wanted.push_back(path);
    }
    // Inside a wanted path, or (for a folder) on the way to one.
    const auto isWanted = [&wanted](const std::string &path, bool folder) {
        if (wanted.empty())
            return true;
        return std::any_of(wanted.begin(), wanted.end(), [&](const std::string &w) {
            // The added slash keeps matches to whole path parts: with "data/cards" wanted,
            // "data/cards/a.bmp" passes, the folder "data" is entered, but "data/cards2" and
            // "data/readme.txt" stay out.
            return path == w || path.starts_with(w + "/") || (folder && w.starts_with(path + "/"));
        });
    };

    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return fail(error, "not a folder: " + folder.string());
    std::vector<std::pair<std::string, fs::path>> found;
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(folder);
        const std::string generic = relative.generic_string();
        const bool hidden = it->path().filename().string().starts_with(".");
        const std::string lower = lowerAscii(generic);
        const bool isSkipped = std::find(skipped.begin(), skipped.end(), lower) != skipped.end();
        const bool isFolder = it->is_directory(ec);
        if (hidden || isSkipped || !isWanted(lower, isFolder)) {
            // Without this the walk would still descend and judge the children by their own paths,
            // which a skip entry for the folder does not match.
            if (isFolder)
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec))
            continue;
        std::wstring wide = platform::utf8ToUtf16(generic);
        std::replace(wide.begin(), wide.end(), L'/', L'\\');
        // The zero stands in for characters that cannot be converted, so finding one below means
        // the name would be damaged.
        std::string name = platform::utf16ToWindows1252(wide, '\0');
        if (name.find('\0') != std::string::npos)
            return fail(error, "name has no Windows-1252 form: " + generic);
        found.emplace_back(std::move(name), it->path());
    }
    if (ec)
        return fail(error, "cannot read " + folder.string() + ": " + ec.message());
    // Directory order is unspecified; sorting by stored name makes the same tree give the same
    // member order.
    std::sort(found.begin(), found.end());
    for (auto &[name, path] : found) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return fail(error, "cannot read " + path.string());
        Member m;
        m.name = name;
        m.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        members.push_back(std::move(m));
    }
    return true;
}

bool writeArchive(const std::filesystem::path &file, const std::vector<Member> &members, std::string *error)
{
    const std::optional<std::string> archive = buildArchive(members, error);
    if (!archive)
        return false;
    std::filesystem::path temporary = file;
    // The temporary name extends the target's own path, so both lie in one folder and the rename
    // need not cross file systems. The process id keeps concurrent runs apart.
    temporary += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(archive->data(), static_cast<std::streamsize>(archive->size()));
        if (!out)
            return fail(error, "cannot write " + temporary.string());
    }
    // The inner block has closed the stream by now, so its buffered bytes are handed over before
    // the rename.
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return fail(error, "cannot replace " + file.string());
    }
    return true;
}

} // namespace gobpack
