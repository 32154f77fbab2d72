// Wide texts in test messages.
#pragma once

#include <string>

// ASCII as it is, everything else as '?'.
inline std::string narrow(const std::wstring &text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}
