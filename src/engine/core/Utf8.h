// UTF-16 code units (in wide text) to UTF-8 bytes, for output to the system.
//
// A surrogate pair may arrive split over two calls: the encoder keeps the
// high half until the low half comes. An unpaired surrogate becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace Vel3D {

class Utf8Encoder {
public:
    void put(wchar_t unit, std::string &out);
    void append(std::wstring_view units, std::string &out)
    {
        for (const wchar_t u : units)
            put(u, out);
    }
    // Ends the text: a high surrogate still waiting becomes U+FFFD.
    void finish(std::string &out);

private:
    wchar_t m_pendingHigh = 0;
};

std::string toUtf8(std::wstring_view units);

} // namespace Vel3D
