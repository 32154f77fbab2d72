// Seed and deal helpers of the card table: the seed of a game number text,
// the deal's card filter and the form in which the deal carries a wish (the
// shuffle of the runtime-style generator is model/RuntimeShuffle.h).
//
// A game number must always give the same deal, so everything here that
// draws uses only Vel3D::runtimeRand, in exactly the order documented at each
// function. Nothing here fails or throws.
#pragma once

#include "engine/core/math/Random.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/RuntimeShuffle.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Solitaire {

class Karte;
class Kartenstapel;

// The 32-bit seed of a non-empty game number text: the text read as an
// unsigned decimal number (leading blanks skipped, an optional sign, digits
// up to the first other character; a minus negates modulo 2^32); when that
// gives 0 and the text is not exactly "0" (no digit, overflow, "00", " 0"),
// the sum of every code unit times its position + 1, wrapping.
std::uint32_t seedFromText(const std::wstring &text);
// The unsigned decimal text of a tick count (seedFromText gives it back).
std::wstring seedText(std::uint32_t ticks);

// The deal's card filter: a card of suit 4 passes only suit rule 4; ZAHLEN
// is ranks 1-9 and FIGUREN ranks 10-12 and the ace (unlike the move rules).
bool matchesInitRule(std::int32_t suitRule, std::int32_t valueRule, std::int32_t suit, std::int32_t rank);

// A wish as the deal carries it, its rules resolved. A wish whose value rule
// stands for two values gives two deal wishes with the same id.
struct DealWish {
    std::int32_t suitRule = FR_ALLES;
    std::int32_t valueRule = WR_ALLES;
    std::int32_t visible = 0;
    D3DXVECTOR4 key{0, 0, 0, 0};
    D3DXVECTOR4 lock{0, 0, 0, 0};
    float wildcardChance = -1.0f;
    float jokerChance = -1.0f;
    std::uint32_t wishId = 0;
    Karte *reserved = nullptr;
    std::wstring userName;
};

// Appends the pile's deal wishes (rules resolved against the card below the
// wish's place where there is one).
void collectDealWishes(const Kartenstapel &pile, std::vector<DealWish> &list);
// Turns each face-down card of the pile up with chance
// MAKE_KARTEN_VISIBLE_VERH x globalFactor (engine generator; nothing drawn
// when that is 0).
void revealRandomly(Kartenstapel &pile, float globalFactor);

} // namespace Solitaire
