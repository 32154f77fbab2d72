// What the pointer does on the card table: the run it holds and where the
// run came from, the card under it, the drop marks it has set, the press
// that started a drag and the double-click timing.
//
// A value record of the card table (Kartenmanager::pointer), filled by the
// input's press, drag and hover handling (input/TableInput.h).
// It holds no references: the table clears it on reset and drops the
// objects an undo step takes off the table (forgetCardsOffTable).
#pragma once

#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Solitaire {

class Karte;
class KartenObjekt;
class Kartenstapel;

struct TablePointer {
    // The held run (bottom card first, with link distances) and its card.
    std::vector<std::pair<Karte *, std::int32_t>> heldRun;
    Karte *heldCard = nullptr;
    Kartenstapel *dragSource = nullptr;
    Karte *lastPressedCard = nullptr;
    // The card under the pointer while nothing is held.
    Karte *hoveredCard = nullptr;
    // The drop marks, and the card found by the last drop hover (the marked
    // card may differ).
    Karte *dropMarkCard = nullptr;
    Kartenstapel *dropMarkPile = nullptr;
    Karte *dropFoundCard = nullptr;
    // The object whose tooltip is shown.
    KartenObjekt *tooltipObject = nullptr;
    // Where the held card lay, and the pointer's table point, at the press.
    D3DXVECTOR2 pressPosition{0, 0};
    D3DXVECTOR2 pressPointer{0, 0};
    // Double-click timing (tick counts; a value in the future is armed).
    std::uint32_t lastLeftPress = 0, lastRightPress = 0;
    // Whether an effect follows the held cards (the drag's DragEffect
    // feedback went out and its DragEffectEnd not yet).
    bool dragEffect = false;
};

} // namespace Solitaire
