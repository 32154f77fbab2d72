/*
 * Turns a name into a stream plus a byte range and reads that range whole. Opening walks a search
 * order and records m_handle, m_start and m_end; the reading and mapping calls use only those
 * three, so a plain file and an archive member take the same path from there on. Text reading adds
 * a decoding step on top of the byte read. The free functions check names that come from data
 * files, or walk an order without keeping a file open.
 */
#include "engine/core/file/File.h"

#include "engine/core/file/FilePaths.h"
#include "engine/core/file/GOBFormat.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "platform/base/PathResolver.h"

#include <algorithm>
#include <cstdio>

namespace Vel3D {

File::File() = default;

File::File(const std::wstring &name) : NamedObject(name) {}

File::File(const XMLNode &node) : NamedObject(node)
{
    const XMLAttribute *orderName = node.getAttribute(L"GOBORDER");
    const GOBOrder &order = ArchiveManager::getInstance().getOrder(orderName ? orderName->getValue() : L"DEFAULT");
    if (const XMLAttribute *fileName = node.getAttribute(L"FILENAME")) {
        m_path = fileName->getValue();
        // checkDataName reports a refused name itself. The open call below receives m_path by
        // reference as its own name argument, which works because close leaves m_path alone.
        m_refused = !checkDataName(node, L"FILENAME", m_path);
        if (!m_refused)
            open(m_path, order);
    }
}

File::~File() = default;

void File::close()
{
    // Drops only this file's share of the stream; an archive keeps its own. m_path and m_refused
    // survive, so a failed open still tells which name was asked for.
    m_handle.reset();
    m_ownsHandle = false;
    m_unicode = false;
    m_start = -1;
    m_end = -1;
}

bool File::openPlain(const std::wstring &name)
{
    std::uint64_t size = 0;
    FileHandle handle = openPlainFile(name, size);
    // The limit is tested before the size is narrowed to 32 bits below. On a false return the
    // local handle closes the stream and no member has changed.
    if (!handle || size > gob::kMaxFileSize)
        return false;
    m_handle = std::move(handle);
    m_ownsHandle = true;
    m_start = 0;
    m_end = static_cast<std::int32_t>(size);
    return true;
}

bool File::open(const std::wstring &name, const GOBOrder &order)
{
    close();
    m_refused = false;
    m_path = name;
    bool found = false;
    for (const GOBFile *entry : order.entries) {
        if (entry) {
            found = entry->find(name, m_handle, m_start, m_end);
        } else {
            found = openPlain(name);
            // The bare name has been tried already; the folders follow in the order they were
            // added, and the test at the top of the loop skips them after a hit. A folder "extra\"
            // with the name "data\a.mnu" joins to a doubled '\', which normalizePath reduces to
            // "extra\data\a.mnu".
            for (const std::wstring &folder : getSearchFolders()) {
                if (found)
                    break;
                found = openPlain(normalizePath(folder + L'\\' + name));
            }
        }
        if (found)
            break;
    }
    if (!found) {
        close();
        return false;
    }
    unsigned char mark[2] = {0, 0};
    // The size test comes first, so a member shorter than two bytes does not pick up bytes of
    // whatever follows it in the archive. A failed read here only leaves m_unicode false; the file
    // stays open.
    m_unicode = getSize() >= 2 && readAt(m_handle, static_cast<std::uint64_t>(m_start), mark, 2) && mark[0] == 0xFF &&
                mark[1] == 0xFE;
    return true;
}

bool File::open(const std::wstring &name) { return open(name, ArchiveManager::getInstance().getDefaultOrder()); }

bool File::openData(const std::wstring &name, const GOBOrder &order)
{
    if (!isSafeDataName(name)) {
        // A refusal also closes what was open before, leaving the same state as a missing file
        // apart from m_refused.
        close();
        m_path = name;
        m_refused = true;
        return false;
    }
    return open(name, order);
}

bool File::readAll(std::vector<std::uint8_t> &bytes) const
{
    bytes.clear();
    if (!isOpen())
        return false;
    bytes.resize(getSize());
    // An empty file succeeds with no bytes, since readAt accepts a count of 0. After a failure the
    // memory is given back too, not just the contents.
    if (!readAt(m_handle, static_cast<std::uint64_t>(m_start), bytes.data(), bytes.size())) {
        bytes.clear();
        bytes.shrink_to_fit();
        return false;
    }
    return true;
}

std::size_t File::readStart(std::uint8_t *out, std::size_t count) const
{
    // getSize is 0 for a closed file, so the zero test covers that case as well. Asking for 16
    // bytes of a 5-byte file reads 5.
    const std::size_t size = std::min<std::size_t>(count, getSize());
    if (size == 0 || !readAt(m_handle, static_cast<std::uint64_t>(m_start), out, size))
        return 0;
    return size;
}

bool File::readInto(FileBuffer &buffer) const { return readAll(buffer.bytes()); }

bool File::mapInto(FileBuffer &buffer) const
{
    // A closed file gives no mapping either; readInto then empties the buffer and returns false.
    if (auto mapped = map()) {
        buffer.setMapped(std::move(mapped));
        return true;
    }
    return readInto(buffer);
}

std::shared_ptr<const platform::MappedFile> File::map() const
{
    if (!isOpen())
        return nullptr;
    return platform::MappedFile::map(fileno(m_handle.get()), static_cast<std::uint64_t>(m_start), getSize());
}

bool File::readText(std::wstring &text) const
{
    text.clear();
    std::vector<std::uint8_t> bytes;
    if (!readAll(bytes))
        return false;
    text = decodeFileText(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    return true;
}

std::wstring File::getContentAsString() const
{
    std::wstring text;
    // The result can be ignored because readText empties the text before it can fail.
    readText(text);
    return text;
}

std::wstring decodeFileText(std::string_view bytes)
{
    std::wstring text;
    // Without the cast a char above 0x7F could be negative, and neither the mark test nor the
    // widening would work.
    const auto byteAt = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
        // The bytes FF FE 41 00 42 give 5 / 2 = 2 characters, 0xFEFF and 0x0041; the last byte is
        // left out.
        text.resize(bytes.size() / 2);
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<wchar_t>(byteAt(2 * i) | (byteAt(2 * i + 1) << 8));
    } else {
        text.assign(bytes.size(), L'\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            text[i] = static_cast<wchar_t>(byteAt(i));
    }
    return text;
}

bool checkDataName(const XMLNode &node, std::wstring_view key, const std::wstring &name)
{
    if (isSafeDataName(name))
        return true;
    warnAt(node, std::wstring(key) + L" \"" + name + L"\" lies outside the data folders; not read");
    return false;
}

bool parseDataFile(const XMLNode &node, std::wstring_view key, XMLNode &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    const std::wstring &name = attribute->getValue();
    // The name is checked before the parser sees it, and checkDataName has already reported a
    // refusal, so each failure gives one warning.
    if (!checkDataName(node, key, name))
        return false;
    if (parseXMLNode(out, name, XML_SOURCE_FILE))
        return true;
    warnAt(node, std::wstring(key) + L" \"" + name + L"\" cannot be read");
    return false;
}

bool fileExists(const std::wstring &name, const GOBOrder &order)
{
    for (const GOBFile *entry : order.entries) {
        if (entry) {
            if (entry->contains(name))
                return true;
            continue;
        }
        std::uint64_t size = 0;
        // The handle is a temporary, so the stream is closed again as soon as the test is done.
        if (openPlainFile(name, size))
            return true;
        for (const std::wstring &folder : getSearchFolders()) {
            if (openPlainFile(normalizePath(folder + L'\\' + name), size))
                return true;
        }
    }
    return false;
}

std::size_t findFiles(const std::wstring &pattern, std::vector<std::wstring> &out, const GOBOrder &order)
{
    // The path helpers split at '\' only, so '/' is converted before they are used.
    std::wstring windowsPattern = pattern;
    for (wchar_t &c : windowsPattern) {
        if (c == L'/')
            c = L'\\';
    }
    std::size_t added = 0;
    for (const GOBFile *entry : order.entries) {
        if (entry) {
            added += entry->listMatching(windowsPattern, out);
            continue;
        }
        const std::wstring folder = getFolder(windowsPattern);
        // With the application folder "\srv\game", the pattern "musik\*.mp3" gives the search text
        // "\srv\game\musik\*.mp3", split into the folder "\srv\game\musik" and the file part
        // "*.mp3". A hit "a.mp3" is returned as "\srv\game\musik\a.mp3". The extra search folders
        // are not listed.
        const std::wstring search = makeAppPath(combinePath(folder, getFileName(windowsPattern, false)));
        const std::size_t slash = search.rfind(L'\\');
        // A '\' at position 0 is kept, so that the root does not turn into an empty folder name.
        const std::wstring searchFolder =
            slash == std::wstring::npos ? std::wstring(L".") : search.substr(0, slash == 0 ? 1 : slash);
        const std::wstring filePattern = slash == std::wstring::npos ? search : search.substr(slash + 1);
        const std::wstring base = makeAppPath(folder);
        for (const std::wstring &found : platform::PathResolver::getInstance().list(searchFolder, filePattern)) {
            out.push_back(combinePath(base, found));
            ++added;
        }
    }
    return added;
}

} // namespace Vel3D
