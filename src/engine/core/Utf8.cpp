/*
 * Encodes UTF-16 units as UTF-8, one unit at a time. The encoder's only state is a waiting high
 * surrogate, so finish must follow the last unit or a trailing half would be lost. toUtf8 wraps
 * that sequence for complete text.
 */
#include "engine/core/Utf8.h"

namespace Vel3D {

namespace {

void appendCodePoint(char32_t cp, std::string &out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

} // namespace

void Utf8Encoder::put(wchar_t unit, std::string &out)
{
    const auto u = static_cast<char32_t>(unit);
    if (m_pendingHigh != 0) {
        const auto high = static_cast<char32_t>(m_pendingHigh);
        m_pendingHigh = 0;
        if (u >= 0xDC00 && u <= 0xDFFF) {
            // D83D followed by DE00 gives 10000 + F400 + 200 = 1F600 in hex, written as F0 9F 98
            // 80.
            appendCodePoint(0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00), out);
            return;
        }
        // The lone high half is replaced, then the current unit is still handled below; it may
        // itself be a new high half.
        appendCodePoint(kReplacement, out);
    }
    // Units above 0xFFFF can occur where wchar_t has 32 bits and are replaced too.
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
