/*
 * Turns cards and whole tables into short plain text: tableText writes one line per pile, the name
 * and then its cards through cardText.
 */
#include "game/cardtable/TablePrinter.h"

#include "game/cardtable/Karte.h"
#include "game/cardtable/Kartenmanager.h"
#include "game/cardtable/Kartenstapel.h"
#include "platform/Utf.h"

namespace Solitaire {

std::string cardText(const Karte &card)
{
    static const char kRanks[] = "A23456789TJQK";
    static const char kSuits[] = "cdsh";
    std::string text;
    const std::int32_t rank = card.getWert(), suit = card.getFarbe();
    // Extra cards are tested first, so their rank is printed as a number and never indexes the
    // letter table.
    if (card.isExtraCard())
        text = "*" + std::to_string(rank);
    else if (rank >= 0 && rank <= 12 && suit >= 0 && suit <= 3)
        text = std::string(1, kRanks[rank]) + kSuits[suit];
    else
        text = "?" + std::to_string(suit) + "/" + std::to_string(rank);
    if (card.isWildcard())
        text += "!";
    if (card.isJoker())
        text += "?";
    // Brackets go round the finished text, marks included: a face-down wildcard of rank 1 and suit
    // 0 prints as "[2c!]".
    return card.isFaceUp() ? text : "[" + text + "]";
}

std::string tableText(const Kartenmanager &table)
{
    std::string out;
    for (const Kartenstapel *pile : table.getPiles()) {
        out += platform::utf16ToUtf8(pile->getName()) + ":";
        for (const Karte *card : pile->getCards(true, true))
            out += " " + cardText(*card);
        out += "\n";
    }
    return out;
}

} // namespace Solitaire
