/*
 * Turns a game number text into a 32-bit seed, writes a tick count as such a text, and decides
 * which cards a suit rule and a value rule admit in the deal. The functions keep no state and do
 * not call each other. In the filter a card must get past the suit rule before the value rule is
 * looked at.
 */
#include "game/cardtable/table/Deal.h"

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
    if (read.fit != Vel3D::NumberRead::None && !read.clamped && (value != 0 || text == L"0"))
        return value;
    std::uint32_t sum = 0;
    // "00" reads as 0 without being "0", so it comes here and gives 48 * 1 + 48 * 2 = 144.
    for (std::size_t i = 0; i < text.size(); ++i)
        sum += static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[i])) * static_cast<std::uint32_t>(i + 1);
    return sum;
}

std::wstring seedText(std::uint32_t ticks) { return Vel3D::unsignedToText(ticks); }

bool matchesInitRule(std::int32_t suitRule, std::int32_t valueRule, std::int32_t suit, std::int32_t rank)
{
    // Tested first, so that a suit rule open to the other suits still turns this suit away.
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
    // The distance from the range's first code is the limit: WR_K_FIRST + 3 admits ranks 0 to 3,
    // WR_G_FIRST + 3 admits rank 3 and above.
    if (valueRule >= WR_K_FIRST && valueRule < WR_G_FIRST)
        return rank <= valueRule - WR_K_FIRST;
    if (valueRule >= WR_G_FIRST && valueRule <= WR_LAST)
        return rank >= valueRule - WR_G_FIRST;
    return true;
}

} // namespace Solitaire
