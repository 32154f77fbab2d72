// Small desktop services of the platform layer: message boxes, the cursor's
// show counter, environment expansion of user folders, folder creation and
// opening a folder or address with the desktop's own handler.
//
// messageBox shows an SDL dialog on a real display and otherwise (off-screen
// or headless) writes "caption: text" to stderr; it never fails the caller.
// showCursor keeps Win32's display counter: the cursor is visible while the
// counter is >= 0; each call returns the new counter.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/window/AtomicFile.h"

#include <functional>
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

// shellOpen starts "xdg-open" with the target (a native path or an address)
// as its one argument, never through a command line, so no character of the
// target is interpreted; it does not wait, and the child is reaped in the
// background. False, with one line on stderr naming the target, when
// xdg-open could not be started. setShellOpener replaces the opener (tests);
// an empty function brings back xdg-open.
using ShellOpener = std::function<bool(const std::string &target)>;
void setShellOpener(ShellOpener opener);
bool shellOpen(const std::string &target);

} // namespace platform
