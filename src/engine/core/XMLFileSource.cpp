#include "engine/core/XMLFileSource.h"

#include "engine/core/Utf8.h"

#include <cstdio>

namespace Vel3D {

std::string propertyFileSystemName(const std::wstring &name)
{
    std::wstring slashed = name;
    for (wchar_t &c : slashed)
        if (c == L'\\')
            c = L'/';
    return toUtf8(slashed);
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
