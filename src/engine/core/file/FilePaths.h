// Path texts of the file layer: Windows-style names with '\' separators.
//
// The operations here work on the text only and never touch the disk, except
// that the application folder defaults to the current folder at its first
// use. Paths inside the engine keep the Windows form: the application folder
// of a Linux process "/srv/game" reads "\srv\game", and the platform resolver
// (platform/base/PathResolver.h) maps such names to the disk when they are opened.
//
// A path without a '.' counts as a folder for getFileName, getDirectory and
// getFolder. None of these operations fails; odd input gives odd but bounded
// output.
#pragma once

#include <string>
#include <vector>

namespace Vel3D {

// Every run of '\' collapsed into one.
std::wstring normalizePath(const std::wstring &path);

// Joins a folder and a relative path. A relative path that begins with '.'
// and holds a '\' loses its first component, and the base its last one
// (once, whether the component was "." or ".."). The result is normalised.
std::wstring combinePath(const std::wstring &base, const std::wstring &relative);

// combinePath of the application folder and the relative path.
std::wstring makeAppPath(const std::wstring &relative);

// Empty when the path holds no '.'; the whole path when it holds no '\';
// otherwise the part after the last '\', cut before its last '.' when
// withoutExtension is set.
std::wstring getFileName(const std::wstring &path, bool withoutExtension);

// With a '.' and a '\': the part before the last '\'; otherwise the whole path.
std::wstring getDirectory(const std::wstring &path);

// Without a '.': the whole path; with a '.' but no '\': empty; otherwise the
// part before the last '\'.
std::wstring getFolder(const std::wstring &path);

// The working folder recorded at start-up, in Windows form ('/' given to
// setAppFolder becomes '\'). Until setAppFolder is called it is the current
// folder at the first call.
const std::wstring &getAppFolder();
void setAppFolder(const std::wstring &folder);

// Extra folders the plain file system is searched in after the name itself
// (the command-line option SEARCHPATH adds one per occurrence).
void addSearchFolder(const std::wstring &folder);
const std::vector<std::wstring> &getSearchFolders();
void clearSearchFolders();

// True when a file name that came out of a data file stays below the folder
// it is looked up from: it is not empty, not absolute (no leading '\' or '/',
// no drive or device prefix with ':') and its ".." components never climb
// above the start. Loaders check names taken from data with this (or open
// them with File::openData) so that data cannot reach other files.
bool isSafeDataName(const std::wstring &name);

} // namespace Vel3D
