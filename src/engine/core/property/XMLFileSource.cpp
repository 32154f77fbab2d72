/*
 * Gives the path a property file is written to and the decoded text it is read as, leaving search
 * order and decoding to the file layer.
 */
#include "engine/core/property/XMLFileSource.h"

#include "engine/core/file/File.h"
#include "platform/base/PathResolver.h"

namespace Vel3D {

std::string propertyFileSystemName(const std::wstring &name)
{
    return platform::PathResolver::getInstance().resolveForWriting(name).value_or(std::string());
}

bool readPropertyFileText(const std::wstring &name, std::wstring &text)
{
    // Emptied first, so a failed open leaves no old text.
    text.clear();
    File file(L"Vel3DXMLNode_" + name);
    return file.open(name, ArchiveManager::getInstance().getOrder(L"DEFAULT")) && file.readText(text);
}

std::wstring decodePropertyFileText(std::string_view bytes) { return decodeFileText(bytes); }

} // namespace Vel3D
