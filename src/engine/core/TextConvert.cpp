#include "engine/core/TextConvert.h"

#include "platform/Utf.h"

namespace Vel3D {

namespace {

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

bool endsWith(const std::wstring &text, const std::wstring &suffix)
{
    if (text.size() < suffix.size())
        return false;
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The table lives with the platform's file-name conversions; the five bytes
// without a character map to the control code of the same number, as the
// system's conversion does.
wchar_t windows1252ToWide(unsigned char byte) { return platform::windows1252Char(byte); }

char wideToWindows1252(wchar_t unit) { return platform::windows1252Byte(unit, ' '); }

std::string toNarrow(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == 0)
            break;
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
