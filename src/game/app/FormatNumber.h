// An integer as the game shows it: a separator before every third digit
// from the right (a blank when the language is "FRE", else a full stop) and
// "-" in front of a negative value. Every 64-bit value, the smallest too.
#pragma once

#include <cstdint>
#include <string>

namespace Solitaire {

std::wstring formatNumber(std::int64_t value, const std::wstring &languageName);

} // namespace Solitaire
