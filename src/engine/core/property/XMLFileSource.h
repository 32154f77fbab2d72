// Where parseXMLNode gets the text of a property file named by kind 0.
//
// This is the one place the property reader touches files. It reads through
// the "DEFAULT" search order (loose files, then archives; File.h) as a
// Vel3D::File named "Vel3DXMLNode_" followed by the file name. Saving writes
// to the name itself (propertyFileSystemName), never into an archive.
//
// Failure: false when the file cannot be opened or read in full; `text` is
// then left empty.
#pragma once

#include <string>
#include <string_view>

namespace Vel3D {

// Where a file of that wide name is written: folders found as Windows would
// find them (platform/base/PathResolver.h), UTF-8, unpaired surrogates as U+FFFD.
// Empty when a folder of the name does not exist.
std::string propertyFileSystemName(const std::wstring &name);

// The file's text: UTF-16LE when its bytes begin with FF FE (the mark stays
// as the first character, an odd last byte is ignored), otherwise one
// character per byte.
bool readPropertyFileText(const std::wstring &name, std::wstring &text);

// The same decoding for bytes already in memory (File.h, decodeFileText).
std::wstring decodePropertyFileText(std::string_view bytes);

} // namespace Vel3D
