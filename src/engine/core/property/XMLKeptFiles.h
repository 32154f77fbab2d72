// Files read ahead of their use: the start reads the loading screen's files
// before the video starts. parseXMLNodeAndKeep parses a file as
// parseXMLNode does and keeps the outcome, so the next parseXMLNode of the
// same name into an empty node takes it instead of reading the file again,
// and a damaged file is reported once. Each kept outcome is taken once; a
// file kept again replaces what was kept of it; dropKeptXMLFiles lets go of
// what nobody took. For the main thread.
#pragma once

#include <string>

namespace Vel3D {

class XMLNode;

bool parseXMLNodeAndKeep(XMLNode &node, const std::wstring &fileName);
void dropKeptXMLFiles();

} // namespace Vel3D
