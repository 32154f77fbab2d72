/*
 * Suffix test, word splitting and conversion between wide and 8-bit text. The two conversions cut
 * their input with untilNul before mapping anything, while the suffix test and the splitting treat
 * a NUL as an ordinary character.
 */
#include "engine/core/text/TextConvert.h"

#include "platform/base/Utf.h"

#include <cstdint>

namespace Vel3D {

namespace {

// Without a NUL, find gives npos and substr returns the whole text.
std::wstring_view untilNul(std::wstring_view text) { return text.substr(0, text.find(L'\0')); }
std::string_view untilNul(std::string_view text) { return text.substr(0, text.find('\0')); }

} // namespace

bool endsWith(const std::wstring &text, const std::wstring &suffix)
{
    // A longer suffix would make the subtraction below wrap around and compare throw.
    if (text.size() < suffix.size())
        return false;
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string toNarrow(std::wstring_view text)
{
    text = untilNul(text);
    // A surrogate pair is one character: it becomes one blank, not two.
    std::string out(text.size(), ' ');
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (static_cast<std::uint32_t>(c) < 0x80) {
            out[n++] = static_cast<char>(c);
            continue;
        }
        // The bounds test comes before the look ahead; a lone surrogate is not skipped over and
        // takes one place itself.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        out[n++] = platform::windows1252Byte(c, ' ');
    }
    // Each skipped surrogate pair leaves one unused place at the end.
    out.resize(n);
    return out;
}

std::vector<std::wstring> splitWords(std::wstring_view text, std::wstring_view separators)
{
    std::vector<std::wstring> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && separators.find(text[i]) != std::wstring_view::npos)
            ++i;
        const std::size_t start = i;
        while (i < text.size() && separators.find(text[i]) == std::wstring_view::npos)
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::wstring toWide(std::string_view text) { return platform::windows1252ToUtf16(untilNul(text)); }

} // namespace Vel3D
