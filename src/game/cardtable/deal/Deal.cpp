/*
 * Supplies the number work behind a deal: seeds read from and written as text, random indexes, and
 * the test of a card against a pair of suit and value rule codes. The functions share no state
 * here, but each random index consumes one or more draws of the runtime generator.
 */
#include "game/cardtable/deal/Deal.h"

#include "engine/core/text/NumberText.h"
#include "game/cardtable/definition/RuleCodes.h"

namespace Solitaire {

std::uint32_t seedFromText(const std::wstring &text)
{
    // Read as a wide input stream reads an unsigned 32-bit number: the
    // leading number, negative ones modulo 2^32; nothing when no digit comes
    // or the number does not fit.
    std::uint32_t value = 0;
    const Vel3D::NumberRead read = Vel3D::readUnsigned(text, value);
    // A zero counts as a number only when the text is exactly "0"; "00" goes on to the sum below
    // and gives 48*1 + 48*2 = 144.
    if (read.fit != Vel3D::NumberRead::None && !read.clamped && (value != 0 || text == L"0"))
        return value;
    // Weighting by position makes order matter: "ab" gives 97 + 2*98 = 293, "ba" gives 292. The
    // sum wraps modulo 2^32.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        sum += static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[i])) * static_cast<std::uint32_t>(i + 1);
    return sum;
}

std::wstring seedText(std::uint32_t ticks) { return Vel3D::unsignedToText(ticks); }

std::uint32_t runtimeUniformIndex(std::uint32_t n)
{
    if (n <= 1)
        return 0;
    const std::uint64_t count = n;
    for (;;) {
        std::uint64_t v = static_cast<std::uint64_t>(Vel3D::runtimeRand());
        std::uint64_t mask = 32767;
        // Each draw is taken as 15 bits; more are appended until mask covers count - 1.
        while (count - 1 > mask) {
            v = v * 32768 + static_cast<std::uint64_t>(Vel3D::runtimeRand());
            mask = mask * 32768 + 32767;
        }
        // Redraws values from the incomplete last block, which would favour small results. For n =
        // 10, mask / count is 3276, so 32760 to 32767 are refused and each remainder keeps 3276
        // values.
        if (v / count < mask / count || mask % count == count - 1)
            return static_cast<std::uint32_t>(v % count);
    }
}

bool matchesInitRule(std::int32_t suitRule, std::int32_t valueRule, std::int32_t suit, std::int32_t rank)
{
    // An extra card needs the extra suit rule itself; no wider suit rule lets it through.
    if (suit == FARBE_EXTRA) {
        if (suitRule != FARBE_EXTRA)
            return false;
    } else if (suitRule >= FARBE_KREUZ && suitRule <= FARBE_EXTRA) {
        if (suit != suitRule)
            return false;
    } else if (suitRule == FR_ROT) {
        if (suit != FARBE_KARO && suit != FARBE_HERZ)
            return false;
    } else if (suitRule == FR_SCHWARZ) {
        if (suit != FARBE_KREUZ && suit != FARBE_PIK)
            return false;
    } else if (suitRule == FR_NICHTS) {
        return false;
    }
    if (valueRule >= WERT_ASS && valueRule <= WERT_KOENIG)
        return rank == valueRule;
    if (valueRule == WR_ZAHLEN)
        return rank > WERT_ASS && rank <= WERT_10;
    if (valueRule == WR_FIGUREN)
        return rank >= WERT_BUBE || rank == WERT_ASS;
    if (valueRule == WR_NICHTS)
        return false;
    // The distance from WR_K_FIRST is the highest rank accepted: WR_K_FIRST + 4 takes ranks up to
    // 4.
    if (valueRule >= WR_K_FIRST && valueRule < WR_G_FIRST)
        return rank <= valueRule - WR_K_FIRST;
    if (valueRule >= WR_G_FIRST && valueRule <= WR_LAST)
        return rank >= valueRule - WR_G_FIRST;
    return true;
}

} // namespace Solitaire
