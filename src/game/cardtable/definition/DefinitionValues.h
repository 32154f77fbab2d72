// Reading the values of a game definition's elements.
//
// The numbers and texts of a definition are read by the engine's typed
// getters (engine/core/property/PropertyRead.h), which keep defaults and
// template values for absent keys and report what they do not understand.
// What is the definition's own is here: the limits that keep damaged files
// from making giant counts, name lists, and the keywords and bit sets of
// RuleCodes.h, whose unknown words take the table's fallback code (as they
// always did) and are now reported as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

// Generous limits for counts read from data.
inline constexpr std::int32_t kMaxCardCount = 10000;
inline constexpr std::int32_t kMaxSlotCards = 100000;
inline constexpr std::size_t kMaxSlotsPerPile = 512;
inline constexpr std::size_t kMaxPiles = 2048;
inline constexpr std::size_t kMaxWishesPerSlot = 1024;
inline constexpr std::size_t kMaxNamesPerList = 1024;
inline constexpr std::size_t kMaxPoses = 2048;
inline constexpr float kMaxScore = 1.0e9f;

namespace def {

// A keyword table of RuleCodes.h (textToFarbe, textToWert, ...) and the name
// of its fallback for the report.
struct Keywords {
    std::int32_t (*read)(const std::wstring &text, bool *known);
    const wchar_t *fallback;
};
// A bit-set table of RuleCodes.h (textToClickOnLeer, ...).
using BitWords = std::int32_t (*)(const std::wstring &text, std::wstring *unknownWord);

extern const Keywords kSuitRules;
extern const Keywords kValueRules;
extern const Keywords kPileTypes;
extern const Keywords kWrapRanks;

// The whole text of the key as one keyword.
bool readKeyword(const Vel3D::XMLNode &node, std::wstring_view key, const Keywords &table, std::int32_t &out);
// Blank-separated keywords; false when the key is absent or holds none.
bool readKeywords(const Vel3D::XMLNode &node, std::wstring_view key, const Keywords &table,
                  std::vector<std::int32_t> &out);
// Blank-separated words of a bit set; unknown words add nothing.
bool readBits(const Vel3D::XMLNode &node, std::wstring_view key, BitWords table, std::int32_t &out);
// Blank-separated integers as bools (nonzero true); one piece not
// understood refuses the list.
bool readBools(const Vel3D::XMLNode &node, std::wstring_view key, std::vector<bool> &out);
// Values of the first child element of that name, as names.
bool readNames(const Vel3D::XMLNode &node, std::wstring_view child, std::vector<std::wstring> &out);

} // namespace def

} // namespace Solitaire
