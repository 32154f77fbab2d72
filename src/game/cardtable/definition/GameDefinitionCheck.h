// The checks of a game definition beyond what its readers see.
//
// The readers report what they do not understand as they read (unknown keys,
// elements and keywords, numbers with other text, includes that cannot be
// read, names of templates and slots that match nothing). What needs the
// whole table is checked here, on the records of every pile the table holds
// after a load whose reading reported nothing (a fault of the text would
// show again here, once for every name and number it touches), and reported
// the same way, as data warnings at the element of the pile concerned:
// - pile names in QUELLSTAPEL, ZIELSTAPEL, VERKNÜPFT, AUTO_FILL and PAIR_GOAL
//   that name no pile;
// - sources or targets that do not name the pile back (S in P's QUELLSTAPEL
//   without P in S's ZIELSTAPEL, and the other way round), which the accept
//   test needs both of;
// - piles that take cards but name no source pile, and piles whose cards
//   may be lifted but that name no target pile;
// - piles dealt cards without a slot or more cards than their slots hold,
//   and a deal that asks for more or fewer cards than the deck has (unless
//   the table holds templates alone).
#pragma once

#include "game/cardtable/definition/GameDefinition.h"

#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
}

namespace Solitaire {

// A pile of the table: its name and its record.
struct NamedPile {
    std::wstring name;
    PileDefinition definition;
};

// Checks the piles of the table and its keys as the load of `root` left them.
void checkGameDefinition(const std::vector<NamedPile> &piles, const GameKeys &keys, const Vel3D::XMLNode &root);

} // namespace Solitaire
