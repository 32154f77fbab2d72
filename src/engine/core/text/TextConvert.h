// Wide text helpers: suffix test, splitting into words and the 8-bit
// conversions.
//
// 8-bit text is Windows-1252 (the program's ANSI code page), converted with a
// fixed table whatever the process locale. toNarrow turns characters the code
// page has no byte for into a blank (a surrogate pair is one character, so one
// blank); both conversions end at the first NUL. Wide text holds UTF-16 code
// units.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

bool endsWith(const std::wstring &text, const std::wstring &suffix);

// The words of the text between runs of the separator characters (a blank
// unless told otherwise); no empty words.
std::vector<std::wstring> splitWords(std::wstring_view text, std::wstring_view separators = L" ");

std::string toNarrow(std::wstring_view text);
std::wstring toWide(std::string_view text);

} // namespace Vel3D
