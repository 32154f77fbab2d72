// The data check's readers of files the game takes as bytes (pictures,
// sounds, fonts, effect sources, archives) and of the lists that name such
// files (textures, fonts). Internal to the data check (DataCheck.h).
#pragma once

#include <string>
#include <vector>

namespace solcli {

// The extension in lower case, with its dot ("" without one).
std::wstring extensionOf(const std::wstring &name);

// Whether the extension (lower case) is one of the kinds below.
bool isMediaKind(const std::wstring &extension);
// The file's problems, one line each; empty when it reads as the game
// would read it.
std::vector<std::wstring> checkMediaFile(const std::wstring &name, const std::wstring &extension);

} // namespace solcli
