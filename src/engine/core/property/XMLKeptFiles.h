// Files read ahead of their use: the start reads the loading screen's files
// before the video starts. parseXMLNodeAndKeep parses a file as
// parseXMLNode does and keeps the outcome, so the next parseXMLNode of the
// same name into an empty node takes it instead of reading the file again,
// and a damaged file is reported once. Each kept outcome is taken once; a
// file kept again replaces what was kept of it; dropKeptXMLFiles lets go of
// what nobody took. For the main thread.
//
// parseXMLFilesAhead reads the files' texts at once and parses them on a
// thread of its own while the caller goes on. The next parseXMLNode of one
// of them into an empty node waits for its tree and takes it; the data
// warnings of its parse are reported then, where a parse there would have
// reported them, so what a reader gets and what the log says are the same
// as without it. A file that cannot be read is left to be read where it is
// used; a name already waiting is not read twice. dropKeptXMLFiles also
// lets go of the files parsed ahead that nobody took, after waiting for
// their thread (which the program's end waits for as well).
// parseXMLNodeAhead parses a file here for the caller to look at (the
// names of more files to parse ahead) and keeps it, with its warnings held
// back, for its next parseXMLNode as if it had been parsed ahead; false
// when the file cannot be read or gives no tree.
#pragma once

#include <string>
#include <vector>

namespace Vel3D {

class XMLNode;

bool parseXMLNodeAndKeep(XMLNode &node, const std::wstring &fileName);
void parseXMLFilesAhead(const std::vector<std::wstring> &fileNames);
bool parseXMLNodeAhead(XMLNode &node, const std::wstring &fileName);
void dropKeptXMLFiles();

} // namespace Vel3D
