/*
 * Loads an archive's directory into memory and answers name lookups from it, handing out the
 * shared stream with a member's byte range instead of its content. Opening checks the header and
 * every record before any of it is kept, so later lookups need no range checks. Stored names and
 * requested names pass through the same memberKey folding, which is what makes them comparable. A
 * null m_handle marks a closed archive.
 */
#include "engine/core/file/GOBFile.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/GOBFormat.h"
#include "engine/core/text/NumberText.h"
#include "platform/base/Utf.h"

#include <cstring>

namespace Vel3D {

namespace {

constexpr std::size_t kMaxLookupBytes = 1024;

// Lower-case ASCII, '/' as '\', runs of '\' as one: the form names are compared in.
std::string memberKey(std::string_view bytes)
{
    std::string key;
    key.reserve(bytes.size());
    for (char c : bytes) {
        // Slashes are unified before the run test, so "data//a" and "Data\a" both become "data\a".
        c = c == '/' ? '\\' : platform::asciiLower(c);
        if (c == '\\' && !key.empty() && key.back() == '\\')
            continue;
        key += c;
    }
    return key;
}

std::string lookupKey(const std::wstring &name)
{
    std::string bytes = platform::utf16ToWindows1252(name, ' ');
    // Bounds the work for overlong requests; the cut is made on the converted bytes, before
    // folding.
    if (bytes.size() > kMaxLookupBytes)
        bytes.resize(kMaxLookupBytes);
    return memberKey(bytes);
}

} // namespace

GOBFile::GOBFile(const std::wstring &name, const std::wstring &path, std::int32_t priority)
    : NamedObject(name), m_priority(priority)
{
    open(path);
}

GOBFile::~GOBFile() = default;

bool GOBFile::open(const std::wstring &path)
{
    // A reopened archive never keeps records that point into its old file.
    m_handle.reset();
    m_directory.clear();
    m_index.clear();

    // Why an archive is refused goes to the log; the archive stays closed.
    auto refuse = [&path](const std::wstring &why) {
        reportDataWarning({path, 0, {}}, L"archive refused: " + why);
        return false;
    };
    std::uint64_t fileSize = 0;
    // The handle stays local until every check has passed, so each refusal below closes the
    // stream.
    FileHandle handle = openPlainFile(path, fileSize);
    if (!handle)
        return false; // no archive there: the loose files serve, nothing to say
    if (fileSize > gob::kMaxFileSize)
        return refuse(L"larger than an archive may be");

    unsigned char header[gob::kHeaderSize];
    if (!readAt(handle, 0, header, sizeof header))
        return refuse(L"shorter than its header");
    if (std::memcmp(header, gob::kSignature, 4) != 0)
        return refuse(L"no archive signature");
    const std::uint32_t count = gob::readLE32(header + 4);
    if (count == 0)
        return refuse(L"no members");
    // The header was read in full, so the subtraction cannot wrap. Dividing the remaining space by
    // the record size also keeps the allocation below no larger than the file.
    if (count > (fileSize - gob::kHeaderSize) / gob::kRecordSize)
        return refuse(L"its directory of " + unsignedToText(count) + L" members runs past the end of the file");

    std::vector<unsigned char> raw(static_cast<std::size_t>(count) * gob::kRecordSize);
    if (!readAt(handle, gob::kHeaderSize, raw.data(), raw.size()))
        return refuse(L"its directory cannot be read");

    std::vector<Record> directory;
    directory.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char *record = raw.data() + static_cast<std::size_t>(i) * gob::kRecordSize;
        Record entry;
        entry.offset = gob::readLE32(record);
        entry.size = gob::readLE32(record + 4);
        // The sum is formed in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
        // bits and pass.
        if (static_cast<std::uint64_t>(entry.offset) + entry.size > fileSize)
            return refuse(L"member " + unsignedToText(i) + L" runs past the end of the file");
        const char *name = reinterpret_cast<const char *>(record + 8);
        // A name that fills its whole field has no terminating zero, so the search stops at the
        // field's end.
        const void *zero = std::memchr(name, 0, gob::kNameSize);
        const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - name) : gob::kNameSize;
        entry.name.assign(name, length);
        for (char &c : entry.name)
            c = platform::asciiLower(c);
        directory.push_back(std::move(entry));
    }

    m_directory = std::move(directory);
    // The index holds positions in m_directory, so the two must be filled and cleared together.
    for (std::size_t i = 0; i < m_directory.size(); ++i)
        m_index.emplace(memberKey(m_directory[i].name), i);
    m_handle = std::move(handle);
    m_path = path;
    return true;
}

const GOBFile::Record *GOBFile::lookup(const std::wstring &name) const
{
    if (!m_handle)
        return nullptr;
    const auto found = m_index.find(lookupKey(name));
    // The pointer leads into m_directory and is valid only until the archive is opened again.
    return found == m_index.end() ? nullptr : &m_directory[found->second];
}

bool GOBFile::find(const std::wstring &name, FileHandle &handle, std::int32_t &start, std::int32_t &end) const
{
    const Record *record = lookup(name);
    if (!record)
        return false;
    handle = m_handle;
    // The casts hold because open keeps each member's end within the file size, and that within
    // the archive limit.
    start = static_cast<std::int32_t>(record->offset);
    end = static_cast<std::int32_t>(record->offset + record->size);
    // The result can be ignored, as readAt seeks again before it reads.
    std::fseek(handle.get(), start, SEEK_SET);
    return true;
}

bool GOBFile::contains(const std::wstring &name) const { return lookup(name) != nullptr; }

std::size_t GOBFile::listMatching(const std::wstring &pattern, std::vector<std::wstring> &out) const
{
    std::vector<std::wstring> pieces;
    std::wstring piece;
    for (wchar_t c : pattern) {
        // "musik\*.mp3" gives the pieces "musik\" and ".mp3"; empty pieces are left out, so "*"
        // alone has none and matches every member. Other characters, '?' included, are taken
        // literally.
        if (c == L'*') {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            // A moved-from string has no specified content, so it is emptied before the next piece
            // starts.
            piece.clear();
            continue;
        }
        piece += c == L'/' ? L'\\' : platform::asciiLower(c);
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));

    std::size_t added = 0;
    for (const Record &record : m_directory) {
        const std::wstring comparable = platform::windows1252ToUtf16(memberKey(record.name));
        bool matches = true;
        // Each piece may stand anywhere in the name and in any order, so "old\musik\b.mp3" matches
        // the pattern above too.
        for (const std::wstring &p : pieces) {
            if (comparable.find(p) == std::wstring::npos) {
                matches = false;
                break;
            }
        }
        if (matches) {
            // The folded form serves the comparison only; the caller gets the name as the
            // directory holds it.
            out.push_back(platform::windows1252ToUtf16(record.name));
            ++added;
        }
    }
    return added;
}

} // namespace Vel3D
