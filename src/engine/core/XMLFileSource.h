// Where parseXMLNode gets the text of a property file named by kind 0.
//
// This is the one place the property reader touches files. For now it reads
// plain files only: the name's UTF-16 code units become UTF-8 and '\' becomes
// '/'. It will read through the "DEFAULT" search order (loose files, then
// archives) once that exists, as a file object named "Vel3DXMLNode_" plus the
// file name, without any change for its callers.
//
// Failure: false when the file cannot be opened or read; `bytes`/`text` are
// then left empty.
#pragma once

#include <string>
#include <string_view>

namespace Vel3D {

// A wide file name as the file system takes it: UTF-8, '\\' turned into '/',
// unpaired surrogates as U+FFFD.
std::string propertyFileSystemName(const std::wstring &name);

bool readPropertyFileBytes(const std::wstring &name, std::string &bytes);

// The file's text: UTF-16LE when its bytes begin with FF FE (the mark stays
// as the first character, an odd last byte is ignored), otherwise one
// character per byte.
bool readPropertyFileText(const std::wstring &name, std::wstring &text);

std::wstring decodePropertyFileText(std::string_view bytes);

} // namespace Vel3D
