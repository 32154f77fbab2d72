// solcli --check of the screens: GUI files (".gui"), menu files (".mnu") and
// tutorial files (".tut") read through their loaders on the off-screen
// device, in the order given, as the game reads them:
// - a menu file into a fresh GUI system, with the GUI files it names;
// - a GUI file that a menu file of the list names is read by that one; any
//   other into a fresh GUI system of its own;
// - an overlay tutorial file ("TUTORIAL") over the screens read before it;
// - the game's tutorial files ("TUTORIALS", "LOCTUTORIALS") last, by the
//   game's tutorial manager over the last screens and overlay tutorial read
//   (over "data\tutorial.tut", as the game reads them, when the list has
//   no overlay tutorial file).
#pragma once

#include <string>
#include <vector>

namespace solcli {

// Whether the file is one of the kinds above (by its extension).
bool isScreenFile(const std::wstring &name);

// Every warning the reading reported ("file:line: element: what"); a line
// for a file that cannot be read, or when no device can be opened.
std::vector<std::wstring> checkScreenFiles(const std::vector<std::wstring> &names);

} // namespace solcli
