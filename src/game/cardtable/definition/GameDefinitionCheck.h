// A checker for game-definition files: it reports what the reader passes
// over silently, so that a variant's author sees mistakes before playing.
//
// The reader never fails (unknown keywords take fallback codes, unknown keys
// are not read, names that match nothing are ignored). The checker reads the
// same file, follows its includes with the same guards, and lists:
// - keys that no reader knows and keywords that are not in their table;
// - include files that cannot be opened;
// - pile names in QUELLSTAPEL, ZIELSTAPEL, VERKNÜPFT, AUTO_FILL and PAIR_GOAL
//   that name no pile, VORLAGE and NEXT names that match nothing;
// - piles that take cards but name no source pile, piles whose cards may be
//   moved but that name no target pile, and sources or targets that are not
//   named back (a pile S in P's QUELLSTAPEL without P in S's ZIELSTAPEL);
// - a deal that asks for more or fewer cards than the deck has, and piles
//   that are dealt more cards than their slots hold.
// It loads the definition into the card table singleton (after a reset) and
// leaves it loaded. An empty list means the definition is clean.
#pragma once

#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
}

namespace Solitaire {

// Parses the file through the DEFAULT search order and checks it; a file
// that cannot be read gives one warning.
std::vector<std::wstring> checkGameDefinitionFile(const std::wstring &fileName);
std::vector<std::wstring> checkGameDefinition(const Vel3D::XMLNode &root);

} // namespace Solitaire
