// The card table as plain text: one line per pile with its cards, bottom
// first. Used by the solcli tool and by tests that pin whole deals.
//
// A card is its rank (A 2-9 T J Q K) and suit letter (c KREUZ, d KARO, s
// PIK, h HERZ), an extra card "*" and its rank code; a face-down card is in
// brackets; "!" marks a wildcard, "?" a joker. Names are written as UTF-8.
#pragma once

#include <string>

namespace Solitaire {

class Karte;
class Kartenmanager;

std::string cardText(const Karte &card);
// "<pile name>: <cards>" per pile in pile order.
std::string tableText(const Kartenmanager &table);

} // namespace Solitaire
