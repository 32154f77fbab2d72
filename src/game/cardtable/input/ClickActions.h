// The click rules of a pile: the click on a face-down card
// (CLICK_ON_VERDECKT: turn it up, deal onto the linked piles, repeat, reset
// the multiplier, show a tip) and the click on the pile itself
// (CLICK_ON_LEER: fetch the linked piles' cards, shuffled, turned, counted
// against REST_COUNT_HOLEN, then perhaps the face-down click).
//
// The press logic (TableInput) runs them; their cue goes out through the
// table's feedback, and the table takes the snapshot afterwards. Both give
// false, changing nothing, when the rule does not apply.
#pragma once

namespace Solitaire {

class Karte;
class Kartenmanager;
class Kartenstapel;

// CLICK_ON_VERDECKT for an open face-down card of the pile; false when the
// card is no such card, is locked or the pile has no action.
bool clickCard(Kartenmanager &table, Kartenstapel &pile, Karte *card);
// CLICK_ON_LEER; false when the pile has none or HOLEN_xMULT finds the
// REST_COUNT_HOLEN refills used up (the count then stays at 0).
bool clickPile(Kartenmanager &table, Kartenstapel &pile);

} // namespace Solitaire
