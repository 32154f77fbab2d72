#include "engine/core/Utf8.h"

#include "platform/Utf.h"

namespace Vel3D {

namespace {

void appendCodePoint(char32_t cp, std::string &out) { platform::appendUtf8(cp, out); }

constexpr char32_t kReplacement = 0xFFFD;

} // namespace

void Utf8Encoder::put(wchar_t unit, std::string &out)
{
    const auto u = static_cast<char32_t>(unit);
    if (m_pendingHigh != 0) {
        const auto high = static_cast<char32_t>(m_pendingHigh);
        m_pendingHigh = 0;
        if (u >= 0xDC00 && u <= 0xDFFF) {
            appendCodePoint(0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00), out);
            return;
        }
        appendCodePoint(kReplacement, out);
    }
    if (u >= 0xD800 && u <= 0xDBFF)
        m_pendingHigh = unit;
    else if ((u >= 0xDC00 && u <= 0xDFFF) || u > 0xFFFF)
        appendCodePoint(kReplacement, out);
    else
        appendCodePoint(u, out);
}

void Utf8Encoder::finish(std::string &out)
{
    if (m_pendingHigh != 0)
        appendCodePoint(kReplacement, out);
    m_pendingHigh = 0;
}

std::string toUtf8(std::wstring_view units)
{
    std::string out;
    out.reserve(units.size());
    Utf8Encoder encoder;
    encoder.append(units, out);
    encoder.finish(out);
    return out;
}

} // namespace Vel3D
