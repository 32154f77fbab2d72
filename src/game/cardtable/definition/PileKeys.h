// The keys of a pile element (STAPEL, STAPEL_VORLAGE): one table that names
// each key, how its text is read and the field of PileRules it sets, in the
// order the reader takes them (later keys may override what earlier ones
// set: IS_ZIELSTAPEL before MISCHEN_MODE, WRAP_AROUND before WRAP_MODE).
//
// Kartenstapel::load walks the table; the keys the pile reads itself (NAME,
// VORLAGE, the slots, ROOT_ANORDNUNG, AUTO_CREATE_EXTRACARD_WISH, USERNAME)
// stand in it as Own, so the table is also the list of every attribute and
// child element a pile element may carry.
#pragma once

#include "game/cardtable/definition/PileRules.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <variant>
#include <vector>

namespace Solitaire {

enum class PileKeyKind {
    Own,           // read by the pile itself
    Int,           // a whole number, held to [low, high]
    Bool,          // a whole number, nonzero true
    Float,         // a finite number
    Names,         // a child element whose values are pile names
    SuitRule,      // keywords of RuleCodes.h
    ValueRule,
    PileType,
    ClickOnHidden, // bit sets of RuleCodes.h
    ClickOnEmpty,
    ShuffleMode,
    Place,         // one or two numbers (one sets both): the place in table units
    RelativePlace, // the same in card sizes
    HiddenCount,   // INIT_KARTEN_VERDECKT: one more when the extra-card wish was added
    Goal,          // IS_ZIELSTAPEL: a whole number; 1 also sets MISCHEN_MODE to 0
    WrapAround,    // a bool that also resets the wrap pair to ASS, KÖNIG
    WrapMode,      // one or two wrap ranks (one sets both)
};

using PileField = std::variant<std::monostate, std::int32_t PileRules::*, std::int16_t PileRules::*,
                               bool PileRules::*, float PileRules::*, std::vector<std::wstring> PileRules::*>;

struct PileKey {
    std::wstring_view name;
    PileKeyKind kind;
    PileField field = {};
    std::int32_t low = std::numeric_limits<std::int32_t>::min();
    std::int32_t high = std::numeric_limits<std::int32_t>::max();

    bool isElement() const { return kind == PileKeyKind::Names || name == L"ANORDNUNG"; }
};

// In reading order.
const std::vector<PileKey> &pileKeys();
// The attribute names and the child element names of the table.
const std::vector<std::wstring_view> &pileAttributeNames();
const std::vector<std::wstring_view> &pileElementNames();

} // namespace Solitaire
