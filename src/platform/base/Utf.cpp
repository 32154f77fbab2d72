/*
 * Converts text between UTF-16 code units, UTF-8 and Windows-1252. The UTF-8 directions pass
 * through whole code points: one loop joins surrogate pairs and hands each value to appendUtf8,
 * the other gathers bytes and hands the result to appendUtf16, which splits it again. The
 * Windows-1252 directions map one element to one element through a shared table. No state is kept
 * between calls, and bad input yields a replacement while the loop goes on.
 */
#include "platform/base/Utf.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

} // namespace

// The caller must keep surrogates out, since they would be written as ordinary three-byte
// sequences. U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(char32_t cp, std::string &out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

void appendUtf16(std::wstring &out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<wchar_t>(cp);
    } else {
        // The 20 bits left after the subtraction are split ten and ten: U+1F600 leaves F600,
        // giving D83D and DE00.
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Characters of the bytes 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

std::string utf16ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where wchar_t is signed, a negative element turns into a huge value here and so falls
        // into the replacement branch.
        const auto unit = static_cast<std::uint32_t>(text[i]);
        if (unit > 0xFFFF) {
            appendUtf8(kReplacement, out);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
                   static_cast<std::uint32_t>(text[i + 1]) >= 0xDC00 &&
                   static_cast<std::uint32_t>(text[i + 1]) <= 0xDFFF) {
            const auto low = static_cast<std::uint32_t>(text[i + 1]);
            appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
            // The low half is already used; without this step it would come round again as a lone
            // surrogate.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(kReplacement, out);
        } else {
            appendUtf8(unit, out);
        }
    }
    return out;
}

std::wstring utf8ToUtf16(std::string_view text)
{
    std::wstring out;
    // Enough for any input, as no sequence yields more units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        // A length of 0 marks a byte that cannot lead: a stray continuation byte, C0, C1, or F5
        // and up.
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        }
        std::size_t taken = 1;
        bool good = length != 0;
        while (good && taken < length) {
            if (i + taken >= text.size()) {
                good = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + taken]);
            // The offending byte is not counted in taken, so it is read next as a lead: E2 82 41
            // gives U+FFFD and then A.
            if ((next & 0xC0) != 0x80) {
                good = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
            ++taken;
        }
        // Catches what the lead byte alone cannot show: E0 80 80 decodes to 0, below the minimum
        // 0x800, and becomes a single U+FFFD for all three bytes.
        if (good && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            good = false;
        appendUtf16(out, good ? cp : kReplacement);
        i += taken;
    }
    return out;
}

wchar_t windows1252Char(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? static_cast<wchar_t>(kHigh[byte - 0x80]) : static_cast<wchar_t>(byte);
}

char windows1252Byte(wchar_t c, char replacement)
{
    const auto unit = static_cast<std::uint32_t>(c);
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    // Searches the table backwards from character to byte: U+20AC sits at index 0 and gives 0x80.
    // U+0080 is not in the table and gets the replacement.
    for (std::size_t k = 0; k < kHigh.size(); ++k) {
        if (kHigh[k] == unit)
            return static_cast<char>(0x80 + k);
    }
    return replacement;
}

std::string utf16ToWindows1252(std::wstring_view text, char replacement)
{
    // The result has one byte per code unit, so a surrogate pair becomes two replacements.
    std::string out(text.size(), replacement);
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = windows1252Byte(text[i], replacement);
    return out;
}

std::wstring windows1252ToUtf16(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += windows1252Char(static_cast<unsigned char>(b));
    return out;
}

} // namespace platform
