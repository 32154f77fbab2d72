// The dealt table drawn off-screen and written as a PNG (solcli --png).
#pragma once

#include <string>

namespace Solitaire {
class Kartenmanager;
class SolitaireCamera;
} // namespace Solitaire

namespace solcli {

// Opens a device of the size (off-screen when there is no display), makes
// the card set of `cardSetFile` current, draws the table's piles and cards
// in their order and writes the picture. False with `error` set when no
// device can be made or the file cannot be written.
bool writeTablePicture(Solitaire::Kartenmanager &table, const Solitaire::SolitaireCamera *camera,
                       const std::string &file, int width, int height, const std::wstring &cardSetFile,
                       std::string &error);

} // namespace solcli
