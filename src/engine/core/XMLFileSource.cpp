/*
 * Loads property files and decodes their bytes into wide text. Reading goes through the archive
 * manager's "DEFAULT" order, while the file system name comes from the path resolver. The text
 * reader builds on the byte reader and then decodes.
 */
#include "engine/core/XMLFileSource.h"

#include "engine/core/File.h"
#include "platform/PathResolver.h"

namespace Vel3D {

std::string propertyFileSystemName(const std::wstring &name)
{
    // A name the resolver cannot place gives an empty string.
    return platform::PathResolver::getInstance().resolveForWriting(name).value_or(std::string());
}

bool readPropertyFileBytes(const std::wstring &name, std::string &bytes)
{
    bytes.clear();
    File file(L"Vel3DXMLNode_" + name);
    if (!file.open(name, ArchiveManager::getInstance().getOrder(L"DEFAULT")))
        return false;
    std::vector<std::uint8_t> content;
    if (!file.readAll(content))
        return false;
    bytes.assign(content.begin(), content.end());
    return true;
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
    // The unsigned cast keeps byte 0xE9 as 0x00E9 instead of a sign-extended value.
    const auto byteAt = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
        text.resize(bytes.size() / 2);
        // The low byte comes first: 41 00 becomes 0x0041.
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
