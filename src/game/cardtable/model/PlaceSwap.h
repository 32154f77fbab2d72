// Swapping the places of two cards, as the shuffle bonus does it.
//
// A place is everything that belongs to where a card lies rather than to the
// card: its slot entry, its links to the cards below and above, its index in
// the pile, the owning pile, the face state, the lock and key channels and
// the target position. Swapping two cards leaves every place as it was and
// only exchanges which card lies there. Nothing is owned or released.
#pragma once

#include "game/cardtable/model/Anordnung.h"

namespace Solitaire {

class Karte;

// Exchanges the two cards' places (links, index, pile, face, locks, keys,
// position); refuses (false) extra cards, wildcards, jokers and a card
// swapped with itself.
bool exchangeCardPlaces(Karte *cardA, Karte *cardB);

// As exchangeCardPlaces, and each card takes the other's entry in the other's
// slot; false (nothing changed) when a card is not in the slot given for it.
bool swapCardsInSlots(Karte *cardA, Kartenstapel::Anordnung *slotA, Karte *cardB, Kartenstapel::Anordnung *slotB);

} // namespace Solitaire
