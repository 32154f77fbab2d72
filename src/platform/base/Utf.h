// Text conversions at the boundaries where wide text meets bytes.
//
// Wide text (std::wstring) holds UTF-16 code units, one per element, never
// above 0xFFFF. File names on Linux are UTF-8; archive member names and other
// 8-bit texts of the data are Windows-1252. These helpers never fail: what
// cannot be converted becomes a replacement (U+FFFD in Unicode, a blank in
// Windows-1252). All functions are pure and allocate only their result.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-16 code units to UTF-8. Surrogate pairs are joined; a lone surrogate
// (or an element above 0xFFFF) becomes U+FFFD.
std::string utf16ToUtf8(std::wstring_view text);

// UTF-8 to UTF-16 code units. Characters above U+FFFF become surrogate
// pairs; malformed, overlong or truncated sequences become U+FFFD per
// offending byte run.
std::wstring utf8ToUtf16(std::string_view text);

// UTF-16 code units to Windows-1252. A code unit with no Windows-1252 byte
// becomes `replacement`. The five bytes Windows-1252 leaves undefined (81, 8D,
// 8F, 90, 9D) map to and from the control characters of the same number.
std::string utf16ToWindows1252(std::wstring_view text, char replacement = ' ');

// Windows-1252 bytes to UTF-16 code units; every byte has a character.
std::wstring windows1252ToUtf16(std::string_view bytes);

// One character of each conversion.
wchar_t windows1252Char(unsigned char byte);
char windows1252Byte(wchar_t unit, char replacement = ' ');
// Appends one code point (at most U+10FFFF) in UTF-8.
void appendUtf8(char32_t codePoint, std::string &out);

// Lower-cases the ASCII letters A to Z only (file and member names).
inline wchar_t asciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

} // namespace platform
