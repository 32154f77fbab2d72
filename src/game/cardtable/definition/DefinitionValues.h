// Reading the values of a game definition's attributes and name lists.
//
// Shared by the readers of the card table, piles, slots, wishes and poses.
// Each reader takes the attribute of that name when present and leaves the
// target unchanged otherwise, so absent keys keep defaults or template
// values. Numbers never take a non-finite value from data, and counts are
// held to generous limits, so damaged files cannot produce infinities or
// giant allocations.
#pragma once

#include "platform/D3DXMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
class XMLAttribute;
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

const Vel3D::XMLAttribute *attribute(const Vel3D::XMLNode &node, const wchar_t *key);

bool readText(const Vel3D::XMLNode &node, const wchar_t *key, std::wstring &out);
bool readInt(const Vel3D::XMLNode &node, const wchar_t *key, std::int32_t &out);
// An integer limited to [low, high].
bool readCount(const Vel3D::XMLNode &node, const wchar_t *key, std::int32_t &out, std::int32_t low,
               std::int32_t high);
bool readBool(const Vel3D::XMLNode &node, const wchar_t *key, bool &out);
// A finite float; a non-finite text leaves `out` unchanged.
bool readFloat(const Vel3D::XMLNode &node, const wchar_t *key, float &out);
// Blank-separated pieces (empty ones skipped); false when the key is absent.
bool readList(const Vel3D::XMLNode &node, const wchar_t *key, std::vector<std::wstring> &out);
// Finite floats of a blank-separated list (a non-finite piece reads as 0).
bool readFloats(const Vel3D::XMLNode &node, const wchar_t *key, std::vector<float> &out);
// Values of the first child element of that name, as names.
bool readNames(const Vel3D::XMLNode &node, const wchar_t *child, std::vector<std::wstring> &out);

// Blank-separated pieces of a text, empty ones skipped.
std::vector<std::wstring> splitWords(const std::wstring &text);
float toFiniteFloat(const std::wstring &text);
bool toBool(const std::wstring &text);

} // namespace def

} // namespace Solitaire
