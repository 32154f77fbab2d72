#include "game/cardtable/deal/Deal.h"

#include "game/cardtable/definition/RuleCodes.h"

namespace Solitaire {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// The text as a wide input stream reads an unsigned 32-bit number; 0 when
// no digit comes or the value does not fit.
std::uint32_t readUnsigned(const std::wstring &text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    std::uint64_t value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        digits = true;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - L'0');
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    if (!digits)
        return 0;
    const auto v = static_cast<std::uint32_t>(value);
    return negative ? 0u - v : v;
}

} // namespace

std::uint32_t seedFromText(const std::wstring &text)
{
    const std::uint32_t value = readUnsigned(text);
    if (value != 0 || text == L"0")
        return value;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        sum += static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[i])) * static_cast<std::uint32_t>(i + 1);
    return sum;
}

std::wstring seedText(std::uint32_t ticks) { return std::to_wstring(ticks); }

std::uint32_t runtimeUniformIndex(std::uint32_t n)
{
    if (n <= 1)
        return 0;
    const std::uint64_t count = n;
    for (;;) {
        std::uint64_t v = static_cast<std::uint64_t>(Vel3D::runtimeRand());
        std::uint64_t mask = 32767;
        while (count - 1 > mask) {
            v = v * 32768 + static_cast<std::uint64_t>(Vel3D::runtimeRand());
            mask = mask * 32768 + 32767;
        }
        if (v / count < mask / count || mask % count == count - 1)
            return static_cast<std::uint32_t>(v % count);
    }
}

bool matchesInitRule(std::int32_t suitRule, std::int32_t valueRule, std::int32_t suit, std::int32_t rank)
{
    if (suit == FARBE_EXTRA) {
        if (suitRule != FARBE_EXTRA)
            return false;
    } else if (suitRule >= 0 && suitRule <= 4) {
        if (suit != suitRule)
            return false;
    } else if (suitRule == FR_ROT) {
        if (suit != 1 && suit != 3)
            return false;
    } else if (suitRule == FR_SCHWARZ) {
        if (suit != 0 && suit != 2)
            return false;
    } else if (suitRule == FR_NICHTS) {
        return false;
    }
    if (valueRule >= 0 && valueRule <= WERT_KOENIG)
        return rank == valueRule;
    if (valueRule == WR_ZAHLEN)
        return rank >= 1 && rank <= 9;
    if (valueRule == WR_FIGUREN)
        return rank >= 10 || rank == 0;
    if (valueRule == WR_NICHTS)
        return false;
    if (valueRule >= WR_K_FIRST && valueRule < WR_G_FIRST)
        return rank <= valueRule - WR_K_FIRST;
    if (valueRule >= WR_G_FIRST && valueRule <= WR_LAST)
        return rank >= valueRule - WR_G_FIRST;
    return true;
}

} // namespace Solitaire
