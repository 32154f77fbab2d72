#include "engine/core/property/XMLWrite.h"

namespace Vel3D {

namespace {

// The reader turns a run of n bars inside a value into n - 1 bars, so every
// run that is followed by more text is written one bar longer; a run at the
// end of the value is closed by the final bar and is written as it is. A run
// directly followed by a quotation mark cannot be written at all (the reader
// would end the value there and read the rest as file structure), so those
// bars are left out. The reader also cuts "<!--" ... "-->" and "<?xml" ...
// "?>" out of the whole text before it looks at values; a single bar, which
// the reader drops, is put inside those openers so that they survive.
std::size_t appendEscapedValue(std::wstring &out, std::wstring_view value)
{
    std::size_t changed = 0;
    const std::size_t n = value.size();
    std::size_t i = 0;
    while (i < n) {
        const wchar_t c = value[i];
        if (c == L'|') {
            std::size_t end = i;
            while (end < n && value[end] == L'|')
                ++end;
            const std::size_t run = end - i;
            if (end == n)
                out.append(run, L'|');
            else if (value[end] != L'"')
                out.append(run + 1, L'|');
            else
                changed += run;
            i = end;
            continue;
        }
        if (c == L'<' && i + 1 < n) {
            const std::wstring_view rest = value.substr(i);
            if (rest.starts_with(L"<!--")) {
                out.append(L"<!|--");
                i += 4;
                continue;
            }
            if (rest.starts_with(L"<?xml")) {
                out.append(L"<?|xml");
                i += 5;
                continue;
            }
        }
        out.push_back(c);
        ++i;
    }
    return changed;
}

bool isControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

// A name's characters, those the reader would take apart as '_'.
std::size_t appendName(std::wstring &out, std::wstring_view name)
{
    std::size_t changed = 0;
    for (const wchar_t c : name) {
        if (isControl(c) || c == L' ' || c == L'<' || c == L'>' || c == L'"' || c == L'=') {
            out.push_back(L'_');
            ++changed;
        } else {
            out.push_back(c);
        }
    }
    return changed;
}

} // namespace

std::size_t appendValueItem(std::wstring &out, std::wstring_view value)
{
    out.append(L"\"|");
    const std::size_t changed = appendEscapedValue(out, value);
    out.append(L"|\"");
    return changed;
}

std::size_t appendAttributeItem(std::wstring &out, std::wstring_view name, std::wstring_view value)
{
    std::size_t changed = appendName(out, name);
    out.append(L"=\"");
    for (const wchar_t c : value) {
        const wchar_t written = c == L'"' ? L'\'' : c == L'<' ? L'(' : c == L'>' ? L')' : c;
        changed += written != c;
        out.push_back(written);
    }
    out.push_back(L'"');
    return changed;
}

std::size_t appendElementName(std::wstring &out, std::wstring_view name)
{
    if (name.empty()) {
        out.push_back(L'_');
        return 1;
    }
    const std::size_t start = out.size();
    std::size_t changed = appendName(out, name);
    // A leading '/' makes an end tag, a trailing one a self-closing tag, and
    // "<!--" and "<?xml" open what the reader cuts out.
    const std::wstring_view written = std::wstring_view(out).substr(start);
    if (written.starts_with(L"!--") || written.starts_with(L"?xml") || written.front() == L'/') {
        out[start] = L'_';
        ++changed;
    }
    if (out.back() == L'/') {
        out.back() = L'_';
        ++changed;
    }
    return changed;
}

} // namespace Vel3D
