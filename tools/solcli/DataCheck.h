// solcli --check: a data file read as the game reads it, by its kind: a
// game definition (with the checks of the loaded table), the catalogue
// ".dat" (with its language files and previews), the achievements ".acv", a
// language file ".lng", a render configuration ".rp", a particle file
// ".par" or the story ".str".
#pragma once

#include <string>
#include <vector>

namespace solcli {

// Every warning the reading reported ("file:line: element: what"); one
// line when the file cannot be read. Empty: the file is clean.
std::vector<std::wstring> checkDataFile(const std::wstring &name);

} // namespace solcli
