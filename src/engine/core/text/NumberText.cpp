/*
 * Converts numbers to and from text, wide or narrow, without consulting the process locale. The
 * readers skip white space and one sign, consume as many digits as fit the form, and let fitOf
 * judge whether anything but white space follows. Values out of range are clamped and reported
 * rather than refused. The writers let to_chars produce the digits and then adjust its output,
 * chiefly to give exponents at least three digits.
 */
#include "engine/core/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Vel3D {

namespace {

template <class CharT>
bool isCSpace(CharT c)
{
    // Compares with the six characters directly, so a negative narrow char is simply no match.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class CharT>
bool isDigit(CharT c)
{
    return c >= '0' && c <= '9';
}

// Value of a digit in radix 36, or 36 for anything else.
template <class CharT>
unsigned digitValue(CharT c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned>(c - 'a') + 10;
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned>(c - 'A') + 10;
    // 36 is not below any permitted base, so the digit loop in toUnsigned stops here without a
    // separate test.
    return 36;
}

// Skips white space and a sign; returns whether the sign was '-'.
template <class CharT>
bool skipSpaceAndSign(std::basic_string_view<CharT> text, std::size_t &i)
{
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    bool negative = false;
    // Takes one sign at most: in "+-5" the '-' stays in place and the number has no digits.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return negative;
}

// Where a number ended: how the text held it.
template <class CharT>
NumberRead fitOf(std::basic_string_view<CharT> text, std::size_t end, bool digits, bool clamped)
{
    NumberRead read;
    read.clamped = clamped;
    if (!digits)
        return read;
    // Trailing white space still counts as part of the number: "12 " is Whole, "12 x" is Leading.
    while (end < text.size() && isCSpace(text[end]))
        ++end;
    read.fit = end == text.size() ? NumberRead::Whole : NumberRead::Leading;
    return read;
}

template <class CharT>
NumberRead toInt(std::basic_string_view<CharT> text, std::int32_t &value)
{
    std::size_t i = 0;
    const bool negative = skipSpaceAndSign(text, i);
    // Accumulate the magnitude, saturating just past the 32-bit range.
    constexpr std::uint64_t cap = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    const std::size_t first = i;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
        // Capping at each step keeps the next product at most 10 * 2^32 + 9, well inside 64 bits.
        // The remaining digits are still consumed, so fitOf starts behind the whole number.
        if (magnitude > cap)
            magnitude = cap;
    }
    bool clamped = false;
    if (negative) {
        const std::uint64_t limit = std::uint64_t{1} << 31;
        clamped = magnitude > limit;
        // The magnitude 2^31 is valid here but does not fit an int32 before negation, so
        // "-2147483648" takes the minimum directly without counting as clamped.
        value = magnitude >= limit ? std::numeric_limits<std::int32_t>::min() : -static_cast<std::int32_t>(magnitude);
    } else {
        clamped = magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
        value = clamped ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(magnitude);
    }
    return fitOf(text, i, i > first, clamped);
}

template <class CharT>
NumberRead toUnsigned(std::basic_string_view<CharT> text, std::uint32_t &value, int radix)
{
    value = 0;
    // A radix other than 0 or 2 to 36 reads nothing and leaves the value 0.
    if (radix != 0 && (radix < 2 || radix > 36))
        return {};
    std::size_t i = 0;
    const bool negative = skipSpaceAndSign(text, i);
    // The prefix counts only when a hexadecimal digit follows. "0xg" therefore reads as 0 and
    // stops at the 'x'.
    const bool hexPrefix = i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
                           i + 2 < text.size() && digitValue(text[i + 2]) < 16;
    // Radix 0 chooses by the leading characters: "0x1F" gives 31, "017" is octal and gives 15,
    // "17" is decimal.
    if (radix == 0)
        radix = hexPrefix ? 16 : (i < text.size() && text[i] == '0') ? 8 : 10;
    if (radix == 16 && hexPrefix)
        i += 2;
    const auto base = static_cast<unsigned>(radix);
    std::uint64_t magnitude = 0;
    bool overflow = false;
    const std::size_t first = i;
    for (; i < text.size(); ++i) {
        const unsigned d = digitValue(text[i]);
        if (d >= base)
            break;
        magnitude = magnitude * base + d;
        // Holding the magnitude at the maximum keeps the next product inside 64 bits. The flag is
        // needed as well, because 4294967295 itself is a valid value.
        if (magnitude > 0xFFFFFFFFu) {
            overflow = true;
            magnitude = 0xFFFFFFFFu;
        }
    }
    if (overflow) {
        value = 0xFFFFFFFFu;
    } else {
        const auto magnitude32 = static_cast<std::uint32_t>(magnitude);
        // A negative number wraps modulo 2^32 without counting as clamped: "-1" gives 4294967295.
        // On overflow the sign is ignored.
        value = negative ? static_cast<std::uint32_t>(0u - magnitude32) : magnitude32;
    }
    return fitOf(text, i, i > first, overflow);
}

template <class CharT>
NumberRead toDouble(std::basic_string_view<CharT> text, double &value)
{
    value = 0.0;
    std::size_t i = 0;
    // The sign is kept apart because from_chars accepts no leading '+'.
    const bool negative = skipSpaceAndSign(text, i);
    // Copy the longest prefix of the form digits[.digits][e[sign]digits].
    std::string number;
    std::size_t mantissaDigits = 0;
    // Decimal scale of the first non-zero digit, to tell overflow from
    // underflow when the value does not fit a double.
    long integerDigits = 0;
    long fractionZeros = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const CharT c = text[i];
        if (isDigit(c)) {
            ++mantissaDigits;
            if (c != '0')
                seenNonZero = true;
            // Leading zeros of the integer part do not count: "0012.5" has 2 integer digits, while
            // "0.005" has 2 fraction zeros.
            if (!afterPoint && seenNonZero)
                ++integerDigits;
            else if (afterPoint && !seenNonZero)
                ++fractionZeros;
            number.push_back(static_cast<char>(c));
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            number.push_back('.');
        } else {
            break;
        }
    }
    // The scale is the power of ten with the number written as 0.ddd: 2 for 12.5 (0.125e2) and -2
    // for 0.005 (0.5e-2).
    long scale = integerDigits > 0 ? integerDigits : -fractionZeros;
    // Text such as "." or "inf" has no digits and gives 0.
    if (mantissaDigits == 0)
        return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with a second index, so an 'e' without digits is left unread: "1e+" gives 1
        // and is Leading.
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            long exponent = 0;
            number.push_back('e');
            if (expNegative)
                number.push_back('-');
            for (; j < text.size() && isDigit(text[j]); ++j) {
                number.push_back(static_cast<char>(text[j]));
                // The counter stops growing once it has six digits, so an endless exponent cannot
                // overflow it; the digits still go into the copy.
                if (exponent < 100000)
                    exponent = exponent * 10 + static_cast<long>(text[j] - '0');
            }
            scale += expNegative ? -exponent : exponent;
            i = j;
        }
    }
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    const bool clamped = result.ec == std::errc::result_out_of_range;
    // from_chars leaves the value untouched when it is out of range, so the scale decides: "1e400"
    // has scale 401 and becomes HUGE_VAL, "1e-400" has scale -399 and becomes 0. Both are reported
    // as clamped.
    if (clamped)
        value = (seenNonZero && scale > 0) ? HUGE_VAL : 0.0;
    // Negating last also covers the clamped values and keeps the sign of "-0".
    if (negative)
        value = -value;
    return fitOf(text, i, true, clamped);
}

std::wstring widen(const char *begin, const char *end)
{
    // Widens char by char, which is enough for the ASCII that the writers produce.
    return std::wstring(begin, end);
}

// Rewrites a two-digit exponent of to_chars as the writer's three digits.
std::wstring withThreeDigitExponent(const char *begin, const char *end)
{
    std::wstring text = widen(begin, end);
    const std::size_t e = text.find(L'e');
    // Text without an exponent, such as "0.5" or "inf", passes unchanged.
    if (e == std::wstring::npos || e + 2 > text.size())
        return text;
    const std::size_t digitsStart = e + 2; // after 'e' and the sign
    const std::size_t count = text.size() - digitsStart;
    // "1e+06" has 2 digits after the sign and becomes "1e+006"; three digits stay as they are.
    if (count < 3)
        text.insert(digitsStart, 3 - count, L'0');
    return text;
}

} // namespace

NumberRead readInt(std::wstring_view text, std::int32_t &value) { return toInt(text, value); }
NumberRead readInt(std::string_view text, std::int32_t &value) { return toInt(text, value); }
NumberRead readUnsigned(std::wstring_view text, std::uint32_t &value, int radix)
{
    return toUnsigned(text, value, radix);
}
NumberRead readUnsigned(std::string_view text, std::uint32_t &value, int radix)
{
    return toUnsigned(text, value, radix);
}
NumberRead readDouble(std::wstring_view text, double &value) { return toDouble(text, value); }
NumberRead readDouble(std::string_view text, double &value) { return toDouble(text, value); }

// The leading forms: the value alone.
std::int32_t textToInt(std::wstring_view text)
{
    // Text without a number also gives 0, so a caller who must tell it from "0" needs readInt and
    // its result.
    std::int32_t value = 0;
    readInt(text, value);
    return value;
}

std::int32_t textToInt(std::string_view text)
{
    std::int32_t value = 0;
    readInt(text, value);
    return value;
}

std::uint32_t textToUnsigned(std::wstring_view text, int radix)
{
    std::uint32_t value = 0;
    readUnsigned(text, value, radix);
    return value;
}

std::uint32_t textToUnsigned(std::string_view text, int radix)
{
    std::uint32_t value = 0;
    readUnsigned(text, value, radix);
    return value;
}

double textToDouble(std::wstring_view text)
{
    double value = 0.0;
    readDouble(text, value);
    return value;
}

double textToDouble(std::string_view text)
{
    double value = 0.0;
    readDouble(text, value);
    return value;
}

std::wstring intToText(std::int32_t value)
{
    char buffer[16];
    // to_chars writes no terminating zero; result.ptr marks the end. The longest value,
    // "-2147483648", takes 11 of the 16 chars.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return widen(buffer, result.ptr);
}

std::wstring unsignedToText(std::uint32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return widen(buffer, result.ptr);
}

std::wstring hexToText(std::uint32_t value)
{
    char buffer[16];
    // Lower-case digits without prefix or padding: 255 gives "ff".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return widen(buffer, result.ptr);
}

std::wstring doubleToText(double value)
{
    char buffer[64];
    // Six significant digits with trailing zeros dropped: 0.5 gives "0.5", 1234567 gives
    // "1.23457e+006".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return withThreeDigitExponent(buffer, result.ptr);
}

std::wstring doubleToText(double value, int digits)
{
    if (digits < 1)
        digits = 1;
    // The upper limit keeps the scientific form, with sign, point and exponent, well within the
    // buffer.
    if (digits > 40)
        digits = 40;
    char buffer[128];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    // Infinity and NaN have no exponent to take apart, so they leave before the parsing below.
    if (!std::isfinite(value))
        return widen(buffer, result.ptr);

    // Take the scientific form apart: sign, mantissa digits, exponent.
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string mantissa;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            mantissa.push_back(text[i]);
    int exponent = 0;
    // from_chars reads a '-' but refuses a '+', so only the '+' is skipped.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // Taken after to_chars has rounded, so a carry is included: 9.99 with 2 digits arrives as
    // "1.0e+01", has 2 digits before the point and gives "10.".
    const int before = exponent + 1; // digits before the point

    std::string out = negative ? "-" : "";
    auto trimmedFraction = [](std::string fraction) {
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        return fraction;
    };
    // Fixed notation serves while the point falls within the digits or right before them. With 3
    // digits, 12.5 gives "12.5", 0.5 gives "0.5" and 100 gives "100."; the point stays even when
    // the fraction is empty.
    if (before >= 0 && before <= digits) {
        const auto whole = static_cast<std::size_t>(before);
        out += whole == 0 ? std::string("0") : mantissa.substr(0, whole);
        out += '.';
        out += trimmedFraction(mantissa.substr(whole));
    } else {
        // Otherwise one digit stands before the point: with 3 digits, 123456 gives "1.23e+005" and
        // 0.05 gives "5.e-002".
        out += mantissa.front();
        out += '.';
        out += trimmedFraction(mantissa.substr(1));
        out += exponent < 0 ? "e-" : "e+";
        char digitsText[8];
        const auto written = std::to_chars(digitsText, digitsText + sizeof digitsText, exponent < 0 ? -exponent : exponent);
        const auto count = static_cast<std::size_t>(written.ptr - digitsText);
        // Pads the exponent to three digits, matching withThreeDigitExponent.
        if (count < 3)
            out.append(3 - count, '0');
        out.append(digitsText, count);
    }
    return widen(out.data(), out.data() + out.size());
}

} // namespace Vel3D
