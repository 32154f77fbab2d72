// The tooltip texts of cards and piles.
//
// A card says its pile (withPile), its face (when face up and no extra
// card), whether it may be lifted, and (withAccept1 and withAccept2, for an
// uncovered card) what its pile takes on it; a pile says its type, its card
// count, the places left (below 14) and (withAccept) what it takes when
// empty, and reports whether it has room. The texts come from the language
// texts (definition/TableTexts.h). Building a text clears the object's
// description-changed flag; nothing else changes.
#pragma once

#include <string>

namespace Solitaire {

class Karte;
class KartenObjekt;
class Kartenstapel;

std::wstring describeCard(Karte &card, bool withPile, bool withAccept1, bool withAccept2);
std::wstring describePile(Kartenstapel &pile, bool withAccept, bool &hasRoom);
// Either, by the object's kind: a card reads (withPile, withAccept1,
// withAccept2 as the third flag); a pile ignores the first flag, reads
// withAccept from the second and reports in the third whether it has room.
void describe(KartenObjekt &object, std::wstring &text, bool first, bool second, bool &third);

} // namespace Solitaire
