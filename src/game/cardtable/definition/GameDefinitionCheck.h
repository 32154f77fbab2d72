// The checks of a game definition beyond what its readers see.
//
// The readers report what they do not understand as they read (unknown keys,
// elements and keywords, numbers with other text, includes that cannot be
// read, names of templates and slots that match nothing). What needs the
// whole table is checked here, after every load of a definition whose
// reading reported nothing (Kartenmanager::load and loadFile call it; a
// fault of the text would show again here, once for every name and number it
// touches), and reported the same way, as data warnings at the element of
// the pile concerned:
// - pile names in QUELLSTAPEL, ZIELSTAPEL, VERKNÜPFT, AUTO_FILL and PAIR_GOAL
//   that name no pile;
// - sources or targets that do not name the pile back (S in P's QUELLSTAPEL
//   without P in S's ZIELSTAPEL, and the other way round), which the accept
//   test needs both of;
// - piles that take cards but name no source pile, and piles whose cards
//   may be lifted but that name no target pile;
// - piles dealt cards without a slot or more cards than their slots hold,
//   and a deal that asks for more or fewer cards than the deck has (unless
//   the file holds templates alone).
#pragma once

#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
}

namespace Solitaire {

class Kartenmanager;

// Checks the table as `root` left it.
void checkLoadedDefinition(const Kartenmanager &table, const Vel3D::XMLNode &root);

// Resets the card table singleton, loads the file into it (it stays loaded)
// and gives every warning the reading and the checks reported, as text
// ("file:line: element: what"); a file that cannot be read gives one. An
// empty list means the definition is clean.
std::vector<std::wstring> checkGameDefinitionFile(const std::wstring &fileName);

} // namespace Solitaire
