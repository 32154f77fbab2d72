/*
 * Converts between wide text and single-byte Windows-1252 text, one character at a time. Both
 * string conversions stop at the first zero character, even when the view is longer. Only 0x80 to
 * 0x9F need the table; other bytes keep their number.
 */
#include "engine/core/TextConvert.h"

namespace Vel3D {

namespace {

// 0x80..0x9F of Windows-1252. The five bytes without a character map to the
// control code of the same number, as the system's conversion does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

bool endsWith(const std::wstring &text, const std::wstring &suffix)
{
    // Without this check the subtraction below would wrap around for a suffix longer than the
    // text.
    if (text.size() < suffix.size())
        return false;
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

wchar_t windows1252ToWide(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return static_cast<wchar_t>(kHigh[byte - 0x80]);
    return static_cast<wchar_t>(byte);
}

char wideToWindows1252(wchar_t unit)
{
    if ((unit >= 0 && unit < 0x80) || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    // Searches the table backwards: 0x20AC is entry 0 and gives byte 0x80. A character found
    // nowhere becomes a space.
    for (int i = 0; i < 32; ++i) {
        if (static_cast<wchar_t>(kHigh[i]) == unit)
            return static_cast<char>(0x80 + i);
    }
    return ' ';
}

std::string toNarrow(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == 0)
            break;
        // Skipping the low half makes a surrogate pair one space instead of two.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            ++i;
        out.push_back(wideToWindows1252(c));
    }
    return out;
}

std::wstring toWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == 0)
            break;
        out.push_back(windows1252ToWide(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace Vel3D
