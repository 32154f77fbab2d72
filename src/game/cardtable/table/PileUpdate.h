// The per-frame work of a pile: its mark runs out, its open face-down cards
// turn up by themselves (DECKE_TOPKARTE_AUF with the plain turn-up click),
// and with AUTO_FILL it fills the empty piles of its list with its first
// open card, one each. The table's per-frame update runs it for every pile.
#pragma once

namespace Solitaire {

class Kartenstapel;

void updatePile(Kartenstapel &pile, float step);

} // namespace Solitaire
