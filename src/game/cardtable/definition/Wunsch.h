// A wish of a layout slot: which card the deal should put at one place of
// the slot, face up or down, with which locks and keys and user name.
//
// Read from a WUNSCH element of a game definition; a plain value record. Each
// wish read gets a number unique among all wishes of the process (a counter
// starting at 0); copies keep the number.
#pragma once

#include "game/cardtable/definition/RuleCodes.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>

namespace Vel3D {
class XMLNode;
}

namespace Solitaire {

class Wunsch {
public:
    // An extra-card-less default wish with a new unique number.
    Wunsch();
    // Reads a WUNSCH element; its place defaults to `index`.
    Wunsch(const Vel3D::XMLNode &node, std::int32_t index);

    // The number the next wish will get.
    static std::uint32_t takeUniqueId();
    static void resetUniqueIdsForTesting();

    std::int32_t suitRule = FR_ALLES;
    std::int32_t valueRule = WR_ALLES;
    std::int32_t place = 0;
    // Above 0 face up, below 0 face down, 0 as the pile deals.
    std::int32_t visible = 0;
    D3DXVECTOR4 key{0, 0, 0, 0};
    D3DXVECTOR4 lock{0, 0, 0, 0};
    float wildcardChance = -1.0f;
    float jokerChance = -1.0f;
    std::uint32_t uniqueId;
    std::wstring userName;
};

} // namespace Solitaire
