/*
 * Writes cards and piles as compact text, one line per pile with its name and then its cards in
 * the order getCards gives them; script output uses it to show the table.
 */
#include "game/cardtable/play/TablePrinter.h"

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "platform/base/Utf.h"

namespace Solitaire {

// Brackets for a face-down card enclose the wildcard and joker marks too. Rank 9 of suit 3 gives
// "Th" face up and "[Th]" face down.
std::string cardText(const Karte &card)
{
    static const char kRanks[] = "A23456789TJQK";
    static const char kSuits[] = "cdsh";
    const std::int32_t rank = card.getWert(), suit = card.getFarbe();
    std::string text;
    if (!card.isFaceUp())
        text.push_back('[');
    if (card.isExtraCard()) {
        text.push_back('*');
        text.append(std::to_string(rank));
    } else if (rank >= 0 && rank <= 12 && suit >= 0 && suit <= 3) {
        // The test above keeps both indexes inside the strings; a card beyond them shows its
        // numbers, so suit 5 with rank 14 gives "?5/14".
        text.push_back(kRanks[rank]);
        text.push_back(kSuits[suit]);
    } else {
        text.push_back('?');
        text.append(std::to_string(suit));
        text.push_back('/');
        text.append(std::to_string(rank));
    }
    if (card.isWildcard())
        text.push_back('!');
    if (card.isJoker())
        text.push_back('?');
    if (!card.isFaceUp())
        text.push_back(']');
    return text;
}

std::string tableText(const Kartenmanager &table)
{
    std::string out;
    for (const Kartenstapel *pile : table.getPiles()) {
        out += platform::utf16ToUtf8(pile->getName()) + ":";
        for (const Karte *card : pile->getCards(true, true)) {
            out.push_back(' ');
            out.append(cardText(*card));
        }
        out.push_back('\n');
    }
    return out;
}

} // namespace Solitaire
