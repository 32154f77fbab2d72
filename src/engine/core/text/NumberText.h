// Numbers as text, independent of the C locale.
//
// Every data and settings file writes numbers with '.' as the decimal point
// and reads them back the same way, whatever locale the process runs in.
// Nothing here reads or changes the C locale.
//
// Reading follows the C library's conversions but never fails: leading white
// space (blank, tab, line feed, vertical tab, form feed, carriage return) is
// skipped, an optional sign is taken, and the longest prefix that fits is
// converted; text without a number gives 0. The read* forms say as well how
// the text held the number, for readers that must refuse "5x2" or report it;
// the textTo* forms give the leading number alone.
//
// Writing uses the forms of the engine's writer: "%g"-style six significant
// digits with a three-digit exponent (1234567 -> "1.23457e+006"), a fixed
// digit count that keeps the decimal point (2 -> "2.", 0.05 -> "5.e-002"),
// and lower-case hexadecimal without prefix or leading zeros.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Vel3D {

// How a text held the number a read* function took from it.
struct NumberRead {
    enum Fit {
        None,    // no number after the leading white space (the value is 0)
        Leading, // a number followed by other text (the value is that number)
        Whole,   // the number and nothing but white space around it
    };
    Fit fit = None;
    // The number lay outside the type's range: the value is the nearest
    // limit (unsigned reads: all bits set; doubles: +-HUGE_VAL, or 0 for a
    // magnitude too small).
    bool clamped = false;

    // A whole number within range: what strict readers accept.
    bool exact() const { return fit == Whole && !clamped; }
};

NumberRead readInt(std::wstring_view text, std::int32_t &value);
NumberRead readInt(std::string_view text, std::int32_t &value);
NumberRead readUnsigned(std::wstring_view text, std::uint32_t &value, int radix = 10);
NumberRead readUnsigned(std::string_view text, std::uint32_t &value, int radix = 10);
NumberRead readDouble(std::wstring_view text, double &value);
NumberRead readDouble(std::string_view text, double &value);

// Signed decimal ("atoi"): optional sign, digits up to the first other
// character; out of range gives the nearest 32-bit limit.
std::int32_t textToInt(std::wstring_view text);
std::int32_t textToInt(std::string_view text);

// Unsigned conversion in a radix of 2 to 36 ("strtoul" on 32 bits): '-'
// negates modulo 2^32, a magnitude above 2^32 - 1 gives all bits set. Radix
// 16 accepts a 0x/0X prefix; radix 0 picks 16 for 0x, 8 for a leading 0 and
// 10 otherwise. Any other radix gives 0.
std::uint32_t textToUnsigned(std::wstring_view text, int radix = 10);
std::uint32_t textToUnsigned(std::string_view text, int radix = 10);

// Decimal floating point: digits with an optional '.', then an optional
// exponent ('e' or 'E', optional sign, digits). No "inf", "nan" or hex
// forms. Too large gives +-HUGE_VAL, too small gives 0.
double textToDouble(std::wstring_view text);
double textToDouble(std::string_view text);

std::wstring intToText(std::int32_t value);
std::wstring unsignedToText(std::uint32_t value);
// Lower-case digits, no prefix, no leading zeros ("0" for zero).
std::wstring hexToText(std::uint32_t value);

// Six significant digits; exponent form when the decimal exponent is below
// -4 or at least 6; trailing zeros and a trailing point removed.
std::wstring doubleToText(double value);
// `digits` significant digits (at least 1): fixed form when the count of
// digits before the point lies between 0 and `digits`, else one digit,
// point, the rest, and a three-digit exponent; trailing zeros of the
// fraction removed, the point always kept.
std::wstring doubleToText(double value, int digits);

} // namespace Vel3D
