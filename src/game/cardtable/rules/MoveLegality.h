// Move legality: the rule test of two cards under a pile's suit and value
// rules, whether a card may be lifted from its pile, whether a pile takes a
// run, and which cards a shuffle may take.
//
// Pure functions of the model: they read the pile, its cards and the piles
// its keys name (through the pile's table) and change nothing. A rule code
// outside the tables of RuleCodes.h never passes.
#pragma once

#include "game/cardtable/model/Karte.h"

#include <cstdint>
#include <vector>

namespace Solitaire {

class Kartenstapel;

// The rule test of a pair of cards on `pile` (upper null: the lower card
// alone); fullRunSeen is set by the full-run value rules, which look at
// `run`.
bool matchesRule(const Kartenstapel &pile, const Karte &lower, const Karte *upper, std::int32_t suitRule,
                 std::int32_t valueRule, bool &fullRunSeen, const Karte::Run &run);
// Pick-up test: whether the card may be lifted from the pile.
bool canPickUp(const Kartenstapel &pile, const Karte &card);
// Accept test: whether the pile takes the run (bottom card first) dropped
// onto onCard, an uncovered card of the pile, or anywhere on the pile
// (null). Runs from wildcard and joker piles skip the card rules but still
// need room.
bool accepts(const Kartenstapel &pile, const Karte::Run &run, const Karte *onCard);
// The same for a run that lies on another pile, which the caller has found
// in `pile`'s source list and which names `pile` among its targets; it also
// hands in the pile's uncovered cards (getTopCards). Spares the name lists
// and the uncovered cards when one pile is tried against many runs.
bool acceptsFromListedPile(const Kartenstapel &pile, const Karte::Run &run, const Karte *onCard,
                           const std::vector<Karte *> &uncovered);
// Whether the card already lies as the pile's accept rules ask (the
// shuffle's in-place test).
bool isCardInSequence(const Kartenstapel &pile, const Karte &card);
// The cards the shuffle may take from the pile, as MISCHEN_MODE selects them.
std::vector<Karte *> getShuffleCards(const Kartenstapel &pile);

} // namespace Solitaire
