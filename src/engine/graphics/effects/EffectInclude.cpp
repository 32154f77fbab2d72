/*
 * Resolves the include names of an effect source to paths below the data root and hands their
 * contents to the compiler. Open builds up to two candidate paths with joinDataPath and reads the
 * first that exists through readSource. The contents stay in m_open until Close is called with the
 * same data pointer.
 */
#include "engine/graphics/effects/EffectInclude.h"

#include "engine/core/file/File.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/text/TextConvert.h"

namespace Vel3D {

namespace {

constexpr std::size_t kMaxNameLength = 1024;

std::vector<std::wstring> parts(const std::wstring &path)
{
    std::vector<std::wstring> out;
    std::wstring current;
    for (const wchar_t c : path) {
        if (c == L'\\' || c == L'/') {
            // Empty parts are dropped, so doubled or trailing separators make no difference.
            if (!current.empty())
                out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        out.push_back(current);
    return out;
}

} // namespace

bool joinDataPath(const std::wstring &folder, const std::wstring &name, std::wstring &out)
{
    // A ':' is refused at any place, not only after a drive letter.
    if (name.empty() || name[0] == L'\\' || name[0] == L'/' || name.find(L':') != std::wstring::npos)
        return false;
    std::vector<std::wstring> stack = parts(folder);
    for (const std::wstring &part : parts(name)) {
        if (part == L".")
            continue;
        // A ".." takes back the last part: folder "data\FX" with "../inc/a.fxh" gives
        // "data\inc\a.fxh". With "../../../a.fxh" the third step finds the stack empty and fails.
        // `out` is not touched on failure.
        if (part == L"..") {
            if (stack.empty())
                return false;
            stack.pop_back();
            continue;
        }
        stack.push_back(part);
    }
    if (stack.empty())
        return false;
    out.clear();
    for (const std::wstring &part : stack)
        out += (out.empty() ? L"" : L"\\") + part;
    return true;
}

bool EffectInclude::readSource(const std::wstring &name, std::string &bytes)
{
    File file;
    std::vector<std::uint8_t> data;
    if (!file.openData(name, ArchiveManager::getInstance().getOrder(L"DEFAULT")) || !file.readAll(data))
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

bool EffectInclude::Open(platform::D3DXINCLUDE_TYPE, const char *fileName, const void *, const void **data,
                         platform::UINT *bytes, std::wstring *openedAs)
{
    if (!fileName || !data || !bytes)
        return false;
    std::wstring name = toWide(fileName);
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
    std::vector<std::wstring> candidates;
    std::wstring joined;
    // The folder's candidate goes first, so a file beside the effect wins over one of the same
    // name at the root.
    if (joinDataPath(m_folder, name, joined))
        candidates.push_back(joined);
    if (joinDataPath(L"", name, joined))
        candidates.push_back(joined);
    for (const std::wstring &candidate : candidates) {
        std::string content;
        if (!readSource(candidate, content))
            continue;
        // A list keeps its strings in place as it grows, so pointers handed out for outer includes
        // stay valid while nested ones are opened.
        m_open.push_back(std::move(content));
        *data = m_open.back().data();
        *bytes = static_cast<platform::UINT>(m_open.back().size());
        // Reports the path that was really read, not the name as written in the source.
        if (openedAs)
            *openedAs = candidate;
        return true;
    }
    return false;
}

bool EffectInclude::Close(const void *data)
{
    // Entries are matched by address, not by content, so two open copies of one file are closed
    // separately.
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
        if (it->data() == data) {
            m_open.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace Vel3D
