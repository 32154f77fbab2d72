/*
 * Expands a printf-like pattern against a list of typed arguments. formatText walks the pattern
 * once, copies literal runs, parses each conversion into a Field and hands it with the next
 * argument to the formatter for that kind. The formatters build a prefix and a body, and emitField
 * pads and appends them to the shared output string. The position in the argument list only moves
 * forward, so the order in which '*' and the conversions take arguments matters. A separate lookup
 * derives the decimal point from a locale name; callers pass the point to formatText themselves.
 */
#include "engine/core/text/TextFormat.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Vel3D {

// Signed values are sign-extended, so -1 gives 64 set bits and formatInteger can cut them to any
// width. Texts and pointers give 0.
std::uint64_t FormatArg::asBits() const
{
    switch (m_kind) {
    case Kind::Signed:
        return static_cast<std::uint64_t>(m_signed);
    case Kind::Unsigned:
        return m_unsigned;
    case Kind::Floating: {
        const double v = m_floating;
        // NaN compares false with both limits below and would reach the integer cast, which is
        // undefined for it.
        if (std::isnan(v))
            return 0;
        // As a double this literal rounds to 2^63, the first value that no longer fits, hence >=
        // and not >.
        if (v >= 9223372036854775807.0)
            return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (v <= -9223372036854775808.0)
            return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    }
    default:
        return 0;
    }
}

// 64-bit integers beyond 2^53 may be rounded here, since a double holds 53 significant bits.
double FormatArg::asDouble() const
{
    switch (m_kind) {
    case Kind::Signed:
        return static_cast<double>(m_signed);
    case Kind::Unsigned:
        return static_cast<double>(m_unsigned);
    case Kind::Floating:
        return m_floating;
    default:
        return 0.0;
    }
}

namespace {

// One parsed conversion, filled by formatText from left to right and read by the formatters.
struct Field {
    bool left = false, plus = false, blank = false, alternate = false, zero = false;
    int width = 0;
    // -1 means no precision was written, which differs from 0: for the value 0, %d writes "0" but
    // %.0d writes no digit.
    int precision = -1;
    int bits = 32; // integer width chosen by the length modifier
    wchar_t conversion = 0;
};

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
wchar_t asciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }
wchar_t asciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }


// Sign or prefix, zero padding, digits, blank padding.
void emitField(std::wstring &out, const Field &field, std::wstring_view prefix, std::wstring_view body, bool zeroPad)
{
    const std::size_t length = prefix.size() + body.size();
    const std::size_t width = static_cast<std::size_t>(field.width);
    // The comparison keeps the unsigned subtraction from wrapping; a field longer than its width
    // is written in full.
    const std::size_t pad = width > length ? width - length : 0;
    if (!field.left && !zeroPad)
        out.append(pad, L' ');
    out.append(prefix);
    // Zeros go between the prefix and the digits, so -5 in a width of 6 becomes "-00005". The left
    // flag overrides zero padding.
    if (!field.left && zeroPad)
        out.append(pad, L'0');
    out.append(body);
    if (field.left)
        out.append(pad, L' ');
}

// Cuts the value to the chosen width first, then splits it into sign and magnitude. For %hhd and
// 200 the top bit of the 8 is set, so the magnitude is (~200 + 1) & 255 = 56 and the text is
// "-56".
void formatInteger(std::wstring &out, const Field &field, const FormatArg &arg)
{
    const wchar_t conv = field.conversion;
    const bool isSigned = conv == L'd' || conv == L'i';
    std::uint64_t bits = arg.asBits();
    bool negative = false;
    // Shifting a 64-bit value by 64 is undefined, so the full width needs its own branch.
    if (field.bits < 64) {
        const std::uint64_t mask = (std::uint64_t{1} << field.bits) - 1;
        bits &= mask;
        if (isSigned && (bits >> (field.bits - 1)) & 1u) {
            negative = true;
            bits = (~bits + 1) & mask;
        }
    } else if (isSigned && static_cast<std::int64_t>(bits) < 0) {
        negative = true;
        // Negating the unsigned bits also works for the smallest 64-bit value, whose magnitude
        // 2^63 has no signed form.
        bits = ~bits + 1;
    }
    const int base = conv == L'o' ? 8 : (conv == L'x' || conv == L'X') ? 16 : 10;
    char digits[80];
    std::size_t n = 0;
    if (!(bits == 0 && field.precision == 0)) {
        const auto res = std::to_chars(digits, digits + sizeof digits, bits, base);
        n = static_cast<std::size_t>(res.ptr - digits);
    }
    std::wstring body;
    // The precision is a minimum count of digits: %.3d writes 5 as "005".
    if (field.precision > static_cast<int>(n))
        body.append(static_cast<std::size_t>(field.precision) - n, L'0');
    for (std::size_t i = 0; i < n; ++i)
        body.push_back(conv == L'X' ? asciiUpper(static_cast<wchar_t>(digits[i])) : static_cast<wchar_t>(digits[i]));
    std::wstring prefix;
    if (isSigned) {
        if (negative)
            prefix = L"-";
        else if (field.plus)
            prefix = L"+";
        else if (field.blank)
            prefix = L" ";
    } else if (field.alternate && base == 8 && (body.empty() || body[0] != L'0')) {
        // Octal gets its leading 0 only if the digits lack one: 8 becomes "010", while 0 stays
        // "0". With %#.0o the empty body of zero also becomes "0".
        body.insert(body.begin(), L'0');
    } else if (field.alternate && base == 16 && bits != 0) {
        prefix = conv == L'X' ? L"0X" : L"0x";
    }
    // An explicit precision switches the zero flag off, so %05.3d writes 7 as two blanks and
    // "007".
    emitField(out, field, prefix, body, field.zero && field.precision < 0);
}

// Old-runtime exponent form: at least three digits.
std::string widenExponent(std::string s)
{
    const std::size_t e = s.find_first_of("ep");
    // Hexadecimal exponents, marked by 'p', keep their length.
    if (e == std::string::npos || s[e] == 'p' || e + 1 >= s.size())
        return s;
    std::size_t digitsAt = e + 1;
    if (s[digitsAt] == '+' || s[digitsAt] == '-')
        ++digitsAt;
    const std::size_t count = s.size() - digitsAt;
    // "1.5e+03" has two exponent digits, so one zero goes in after the sign: "1.5e+003".
    if (count < 3)
        s.insert(digitsAt, 3 - count, '0');
    return s;
}

std::string toChars(double v, std::chars_format fmt, int precision)
{
    // The largest double has 309 digits before the point, so 400 places beyond the precision leave
    // room for them, the point and an exponent.
    std::string buf(static_cast<std::size_t>(precision) + 400, '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, fmt, precision);
    buf.resize(static_cast<std::size_t>(res.ptr - buf.data()));
    return buf;
}

// Works on the part before the exponent only, so "1.50000e+010" becomes "1.5e+010" with its
// exponent intact. Text without a point is left alone, which keeps the zeros of "100".
void stripTrailingZeros(std::string &s)
{
    const std::size_t dot = s.find('.');
    if (dot == std::string::npos)
        return;
    std::size_t end = s.find_first_of("ep", dot);
    const std::string tail = end == std::string::npos ? std::string() : s.substr(end);
    std::string head = s.substr(0, end == std::string::npos ? s.size() : end);
    while (!head.empty() && head.back() == '0')
        head.pop_back();
    if (!head.empty() && head.back() == '.')
        head.pop_back();
    s = head + tail;
}

// Formats the magnitude and keeps the sign in the prefix. The sign comes from signbit, so negative
// zero is written with a minus, which a comparison with 0 would miss.
void formatFloating(std::wstring &out, const Field &field, double value, wchar_t decimalPoint)
{
    const wchar_t conv = field.conversion;
    const bool upper = conv == L'F' || conv == L'E' || conv == L'G' || conv == L'A';
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::wstring prefix = negative ? L"-" : field.plus ? L"+" : field.blank ? L" " : L"";
    std::string digits;
    bool finite = std::isfinite(value);
    if (!finite) {
        digits = std::isnan(value) ? "nan" : "inf";
    } else {
        const int precision = field.precision < 0 ? 6 : field.precision;
        const wchar_t lower = asciiLower(conv);
        if (lower == L'f') {
            digits = toChars(magnitude, std::chars_format::fixed, precision);
        } else if (lower == L'e') {
            digits = widenExponent(toChars(magnitude, std::chars_format::scientific, precision));
        } else if (lower == L'g') {
            const int p = precision == 0 ? 1 : precision;
            // The exponent is read from the rounded scientific form, since rounding can raise it:
            // 999999.5 with six digits becomes 1.00000e+06, so the exponent is 6 and the result
            // "1e+006".
            const std::string sci = toChars(magnitude, std::chars_format::scientific, p - 1);
            const int exponent = textToInt(std::string_view(sci).substr(sci.find('e') + 1));
            // For 1234.5 and p = 6 the exponent is 3, so the fixed form gets 6 - 1 - 3 = 2
            // decimals: "1234.50", stripped below to "1234.5".
            if (p > exponent && exponent >= -4)
                digits = toChars(magnitude, std::chars_format::fixed, p - 1 - exponent);
            else
                digits = widenExponent(sci);
            if (!field.alternate)
                stripTrailingZeros(digits);
        } else { // a
            // Without a precision, to_chars picks the shortest hexadecimal digits that give back
            // the same value. It writes no "0x", so the prefix supplies it, after any sign and
            // ahead of zero padding.
            if (field.precision < 0) {
                char buf[64];
                const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::hex);
                digits.assign(buf, res.ptr);
            } else {
                digits = toChars(magnitude, std::chars_format::hex, precision);
            }
            prefix += L"0x";
        }
        // The alternate flag forces a point, placed before any exponent: %#.0f writes 3 as "3.".
        if (field.alternate && digits.find('.') == std::string::npos) {
            const std::size_t e = digits.find_first_of("ep");
            digits.insert(e == std::string::npos ? digits.size() : e, 1, '.');
        }
    }
    std::wstring body;
    for (const char c : digits) {
        // The decimal point is replaced only now, because the steps above search for '.'.
        wchar_t w = c == '.' ? decimalPoint : static_cast<wchar_t>(c);
        if (upper)
            w = asciiUpper(w);
        body.push_back(w);
    }
    if (upper)
        for (wchar_t &c : prefix)
            c = asciiUpper(c);
    // Infinities and NaN are padded with blanks even under the zero flag.
    emitField(out, field, prefix, body, field.zero && finite);
}

// The argument's kind, not the case of the conversion letter, decides how the text is read. 8-bit
// text passes through toWide and so ends at its first NUL; a wide view is taken at its full
// length.
void formatString(std::wstring &out, const Field &field, const FormatArg &arg)
{
    std::wstring text;
    if (arg.isNullText())
        text = L"(null)";
    else if (arg.kind() == FormatArg::Kind::WideText)
        text.assign(arg.wide());
    else
        text = toWide(arg.narrow());
    // The limit counts wchar_t units after conversion and applies to the null text too: %.3s gives
    // "(nu".
    if (field.precision >= 0 && text.size() > static_cast<std::size_t>(field.precision))
        text.resize(static_cast<std::size_t>(field.precision));
    emitField(out, field, L"", text, false);
}

// Zero writes no character, just the padding. Values outside 1 to 0xFFFF, negative ones included,
// become U+FFFD.
void formatChar(std::wstring &out, const Field &field, const FormatArg &arg)
{
    const auto v = static_cast<std::int64_t>(arg.asBits());
    std::wstring text;
    if (v > 0 && v <= 0xFFFF)
        text.push_back(static_cast<wchar_t>(v));
    else if (v != 0)
        text.push_back(static_cast<wchar_t>(0xFFFD));
    emitField(out, field, L"", text, false);
}

void formatPointer(std::wstring &out, const Field &field, const FormatArg &arg)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, reinterpret_cast<std::uintptr_t>(arg.pointer()), 16);
    // Leading zeros fill the field to two digits per byte of a pointer, so a null pointer is
    // written as all zeros.
    std::wstring body(2 * sizeof(void *) - static_cast<std::size_t>(res.ptr - buf), L'0');
    for (const char *p = buf; p != res.ptr; ++p)
        body.push_back(asciiUpper(static_cast<wchar_t>(*p)));
    emitField(out, field, L"", body, false);
}

// Capping after each digit keeps the product at or below 40969, so a long digit run cannot
// overflow yet is still consumed whole. No digits give 0, which makes "%.f" a precision of 0.
int readNumber(std::wstring_view p, std::size_t &i)
{
    int value = 0;
    while (i < p.size() && isDigit(p[i])) {
        value = std::min(value * 10 + (p[i] - L'0'), kMaxFormatField);
        ++i;
    }
    return value;
}

// Length modifiers; returns the integer width they choose.
int readLength(std::wstring_view p, std::size_t &i)
{
    auto starts = [&](std::wstring_view s) { return p.substr(i, s.size()) == s; };
    // Longer modifiers are tried before their own first letters; otherwise "hh" would be taken as
    // "h" and its second letter as the conversion.
    if (starts(L"I64")) {
        i += 3;
        return 64;
    }
    if (starts(L"I32")) {
        i += 3;
        return 32;
    }
    if (starts(L"hh")) {
        i += 2;
        return 8;
    }
    if (starts(L"ll")) {
        i += 2;
        return 64;
    }
    if (i < p.size()) {
        switch (p[i]) {
        case L'h':
            ++i;
            return 16;
        case L'I':
        case L'j':
        case L'z':
        case L't':
        case L'q':
            ++i;
            return 64;
        case L'l': // long is 32 bits in the program's runtime
        case L'L':
        case L'w':
            ++i;
            return 32;
        default:
            break;
        }
    }
    return 32;
}

bool isIntegerConversion(wchar_t c) { return c == L'd' || c == L'i' || c == L'u' || c == L'o' || c == L'x' || c == L'X'; }
bool isFloatingConversion(wchar_t c)
{
    return c == L'f' || c == L'F' || c == L'e' || c == L'E' || c == L'g' || c == L'G' || c == L'a' || c == L'A';
}

} // namespace

std::wstring formatText(std::wstring_view pattern, std::span<const FormatArg> args, wchar_t decimalPoint)
{
    std::wstring out;
    out.reserve(pattern.size() + 16);
    std::size_t next = 0; // next argument
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != L'%') {
            // With no further '%', min turns npos into the end of the pattern.
            const std::size_t percent = std::min(pattern.find(L'%', i), pattern.size());
            out.append(pattern.substr(i, percent - i));
            i = percent;
            continue;
        }
        const std::size_t start = i++;
        Field field;
        bool valid = true;
        // Flags may come in any order or repeat. A leading 0 is consumed here, so "%05d" gives the
        // zero flag and a width of 5.
        for (; i < pattern.size(); ++i) {
            const wchar_t f = pattern[i];
            if (f == L'-')
                field.left = true;
            else if (f == L'+')
                field.plus = true;
            else if (f == L' ')
                field.blank = true;
            else if (f == L'#')
                field.alternate = true;
            else if (f == L'0')
                field.zero = true;
            else
                break;
        }
        // A '*' takes an integer argument; anything else there spoils the conversion.
        auto starArgument = [&](int &target) {
            ++i;
            if (next >= args.size()) {
                valid = false;
                return;
            }
            const FormatArg &a = args[next++];
            if (a.kind() != FormatArg::Kind::Signed && a.kind() != FormatArg::Kind::Unsigned) {
                valid = false;
                return;
            }
            const auto v = static_cast<std::int64_t>(a.asBits());
            // Clamped before the narrowing to int; a negative result is kept because the callers
            // below give it a meaning.
            target = static_cast<int>(std::clamp<std::int64_t>(v, -kMaxFormatField, kMaxFormatField));
        };
        if (i < pattern.size() && pattern[i] == L'*') {
            int w = 0;
            starArgument(w);
            // A width of -8 from '*' means left alignment in 8 places.
            if (w < 0) {
                field.left = true;
                w = -w;
            }
            field.width = w;
        } else {
            field.width = readNumber(pattern, i);
        }
        if (i < pattern.size() && pattern[i] == L'.') {
            ++i;
            if (i < pattern.size() && pattern[i] == L'*') {
                int p = 0;
                starArgument(p);
                // A negative precision from '*' counts as none written, so the defaults apply.
                field.precision = p < 0 ? -1 : p;
            } else {
                field.precision = readNumber(pattern, i);
            }
        }
        field.bits = readLength(pattern, i);
        // The pattern ended inside a conversion, as in "100%"; the unfinished piece is copied as
        // it stands.
        if (i >= pattern.size()) {
            out.append(pattern.substr(start));
            break;
        }
        field.conversion = pattern[i++];
        const std::wstring_view written = pattern.substr(start, i - start);
        const wchar_t conv = field.conversion;

        // Decided before the argument check, so "%%" works with an empty argument list.
        if (conv == L'%') {
            out.push_back(L'%');
            continue;
        }
        const bool known = isIntegerConversion(conv) || isFloatingConversion(conv) || conv == L'c' ||
                           conv == L'C' || conv == L's' || conv == L'S' || conv == L'p';
        // The conversion itself takes no argument here, though its '*' may have: "%y %d" with 5
        // gives "%y 5".
        if (!known || !valid || next >= args.size()) {
            out.append(written); // %n lands here too: nothing is ever stored
            continue;
        }
        const FormatArg &arg = args[next++];
        // Either number kind fits: %d writes 2.9 as "2", and %f writes 2 as "2.000000".
        if (isIntegerConversion(conv) && arg.isNumber())
            formatInteger(out, field, arg);
        else if (isFloatingConversion(conv) && arg.isNumber())
            formatFloating(out, field, arg.asDouble(), decimalPoint);
        else if ((conv == L's' || conv == L'S') && arg.isText())
            formatString(out, field, arg);
        else if ((conv == L'c' || conv == L'C') &&
                 (arg.kind() == FormatArg::Kind::Signed || arg.kind() == FormatArg::Kind::Unsigned))
            formatChar(out, field, arg);
        else if (conv == L'p' && arg.kind() == FormatArg::Kind::Pointer)
            formatPointer(out, field, arg);
        else
            out.append(written);
    }
    return out;
}

// Lower-cases the ASCII letters, then splits the name into language and region. "de-DE" gives "de"
// and "de" and so a comma; "German_Switzerland.1252" gives "german" and "switzerland" and so a
// point.
wchar_t decimalPointOfLocale(std::string_view localeName)
{
    std::string name;
    for (const char c : localeName)
        name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    const std::size_t langEnd = name.find_first_of("_-.@");
    const std::string language = name.substr(0, langEnd);
    std::string region;
    // After '.' or '@' comes no region, so "German.1252" is judged by its language alone.
    if (langEnd != std::string::npos && (name[langEnd] == '_' || name[langEnd] == '-')) {
        const std::size_t regionEnd = name.find_first_of(".@", langEnd + 1);
        region = name.substr(langEnd + 1, regionEnd == std::string::npos ? std::string::npos : regionEnd - langEnd - 1);
    }
    // Regions that write a point although their language writes a comma.
    static const char *const pointRegions[] = {"switzerland", "ch", "liechtenstein", "li", "mexico", "mx"};
    // Regions must be tested first, or the language match below would already return a comma.
    for (const char *r : pointRegions)
        if (region == r)
            return L'.';
    static const char *const commaLanguages[] = {
        "german", "deu", "ger", "de", "french", "fra", "fre", "fr", "italian", "ita", "it", "spanish", "esp",
        "spa", "es", "portuguese", "ptg", "ptb", "por", "pt", "dutch", "nld", "dut", "nl", "danish", "dan",
        "da", "swedish", "sve", "swe", "sv", "norwegian", "nor", "non", "no", "nb", "nn", "finnish", "fin",
        "fi", "polish", "plk", "pol", "pl", "czech", "csy", "cze", "ces", "cs", "slovak", "sky", "slk", "sk",
        "hungarian", "hun", "hu", "russian", "rus", "ru", "turkish", "trk", "tur", "tr", "greek", "ell", "gre",
        "el", "romanian", "rom", "ron", "ro", "croatian", "hrv", "hr", "slovenian", "slv", "sl", "ukrainian",
        "ukr", "uk", "bulgarian", "bgr", "bul", "bg", "catalan", "cat", "ca", "indonesian", "ind", "id"};
    // Whole names are compared, not prefixes, so "c" does not match "cs" or "ca".
    for (const char *l : commaLanguages)
        if (language == l)
            return L',';
    return L'.';
}

} // namespace Vel3D
