#include "engine/core/XMLFileSource.h"

#include <cstdio>

namespace Vel3D {

std::string propertyFileSystemName(const std::wstring &name)
{
    std::string out;
    out.reserve(name.size());
    auto put = [&out](std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto unit = static_cast<std::uint32_t>(name[i]) & 0xFFFF;
        if (unit == '\\') {
            out.push_back('/');
        } else if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < name.size() &&
                   (static_cast<std::uint32_t>(name[i + 1]) & 0xFC00) == 0xDC00) {
            const auto low = static_cast<std::uint32_t>(name[i + 1]) & 0x3FF;
            put(0x10000 + ((unit - 0xD800) << 10) + low);
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            put(0xFFFD);
        } else {
            put(unit);
        }
    }
    return out;
}

bool readPropertyFileBytes(const std::wstring &name, std::string &bytes)
{
    bytes.clear();
    const std::string path = propertyFileSystemName(name);
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char chunk[1 << 16];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.append(chunk, got);
        if (got < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        bytes.clear();
    return ok;
}

bool readPropertyFileText(const std::wstring &name, std::wstring &text)
{
    std::string bytes;
    if (!readPropertyFileBytes(name, bytes)) {
        text.clear();
        return false;
    }
    text = decodePropertyFileText(bytes);
    return true;
}

std::wstring decodePropertyFileText(std::string_view bytes)
{
    std::wstring text;
    const auto byteAt = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
        text.resize(bytes.size() / 2);
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<wchar_t>(byteAt(2 * i) | (byteAt(2 * i + 1) << 8));
    } else {
        text.resize(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            text[i] = static_cast<wchar_t>(byteAt(i));
    }
    return text;
}

} // namespace Vel3D
