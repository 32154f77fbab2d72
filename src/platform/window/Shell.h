// Small desktop services of the platform layer: message boxes, the cursor's
// show counter, environment expansion of user folders and folder creation.
//
// messageBox shows an SDL dialog on a real display and otherwise (off-screen
// or headless) writes "caption: text" to stderr; it never fails the caller.
// showCursor keeps Win32's display counter: the cursor is visible while the
// counter is >= 0; each call returns the new counter.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/window/AtomicFile.h"

#include <string>

namespace platform {

int messageBox(const std::wstring &text, const std::wstring &caption, UINT style);

int showCursor(bool show);
// For tests: the counter back to its start value 0.
void resetCursorCounter();

// Expands %NAME% references: %APPDATA% is $XDG_DATA_HOME or ~/.local/share,
// %USERPROFILE% is $HOME, %ALLUSERSPROFILE% the first folder of
// $XDG_DATA_DIRS (else /usr/local/share); other names come from the
// environment; an unknown name stays as written.
std::wstring expandEnvironmentStrings(const std::wstring &text);

// A Windows-style path ('\' or '/') as a native one ('/'), its existing
// parts found as Windows would find them (platform/base/PathResolver.h).
std::string nativePath(const std::wstring &path);

// Creates the folder and every missing parent; true when it exists afterwards.
bool createDirectories(const std::wstring &path);

// The current working folder and the running program's full path.
std::wstring currentDirectory();
std::wstring modulePath();

} // namespace platform
