/*
 * Builds tooltip texts as lists of pieces, one line each, with empty pieces dropped at the join.
 * describe picks describeCard or describePile by the object's type, and describeCard can call
 * describePile for its first lines. The accept texts follow the pile's rules: resolved against a
 * card when one lies there, or taken from the separate rules for an empty pile. Each description
 * clears its object's changed flag before it reads anything.
 */
#include "game/cardtable/rules/Descriptions.h"

#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/definition/TableTexts.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/MoveLegality.h"

#include <vector>

namespace Solitaire {

namespace {

// Joins the non-empty pieces with line breaks.
std::wstring joinPieces(const std::vector<std::wstring> &pieces)
{
    std::wstring text;
    for (const std::wstring &piece : pieces) {
        if (piece.empty())
            continue;
        // The break goes before a piece, never after it, so skipped pieces leave no blank lines.
        if (!text.empty())
            text += L'\n';
        text += piece;
    }
    // A piece may itself end in line breaks; these are cut off the end of the whole text.
    while (!text.empty() && text.back() == L'\n')
        text.pop_back();
    return text;
}

// Two texts joined by a blank; a missing text leaves no stray blank.
std::wstring joinWords(const std::wstring &a, const std::wstring &b)
{
    if (a.empty() || b.empty())
        return a + b;
    return a + L" " + b;
}

// What the card's pile takes on it, without "AKZEPTIERT"; empty when the
// rules take nothing.
std::wstring acceptedOnCard(const Kartenstapel &pile, const Karte &card)
{
    // The pile's rules can depend on the card beneath, so both are resolved against this card's
    // suit and value before they are put into words.
    const std::int32_t suitRule = resolveFarbe(pile.acceptSuitRule, card.getFarbe());
    const ResolvedWert values =
        resolveWert(pile.acceptValueRule, card.getWert(), pile.wrapLow, pile.wrapHigh, pile.wrapAround, pile.pairs);
    // The count is tested before values[0] is read, since a count of 0 leaves no value to look at.
    if (suitRule == FR_NICHTS || values.count == 0 || values.values[0] == WR_NICHTS)
        return std::wstring();
    std::wstring valueText = valueRuleTextKey(values.values[0]);
    const std::wstring second = values.count > 1 ? valueRuleTextKey(values.values[1]) : std::wstring();
    // Two possible values read as "a, b"; if the first has no text, the second stands alone
    // without a comma.
    if (!second.empty())
        valueText += valueText.empty() ? second : L", " + second;
    // A side that takes everything is left out of the text, and when both do, a single text for
    // everything is enough.
    if (suitRule == FR_ALLES && values.values[0] == WR_ALLES && values.count == 1)
        return suitRuleTextKey(FR_ALLES);
    if (suitRule == FR_ALLES)
        return valueText;
    if (values.values[0] == WR_ALLES && values.count == 1)
        return suitRuleTextKey(suitRule);
    return joinWords(suitRuleTextKey(suitRule), valueText);
}

// What an empty pile takes, with "AKZEPTIERT" when it takes something.
std::wstring acceptedWhenEmpty(const Kartenstapel &pile)
{
    const std::int32_t s = pile.acceptSuitRuleEmpty;
    const std::int32_t v = pile.acceptValueRuleEmpty;
    // Stays empty when the suit rule is FR_NICHTS and the value rule is not WR_ALLES, or when the
    // value rule is WR_NICHTS and the suit rule is not FR_ALLES. If one side takes everything and
    // the other nothing, the text for nothing appears without the AKZEPTIERT prefix.
    std::wstring rule;
    if (s == FR_ALLES && v == WR_ALLES)
        rule = suitRuleTextKey(s);
    else if (s == FR_ALLES)
        rule = valueRuleTextKey(v);
    else if (v == WR_ALLES)
        rule = suitRuleTextKey(s);
    else if (s != FR_NICHTS && v != WR_NICHTS)
        rule = joinWords(suitRuleTextKey(s), valueRuleTextKey(v));
    return s != FR_NICHTS && v != WR_NICHTS ? tableText(L"AKZEPTIERT") + rule : rule;
}

} // namespace

std::wstring describeCard(Karte &card, bool withPile, bool withAccept1, bool withAccept2)
{
    card.clearDescriptionChanged();
    Kartenstapel *pile = card.getPile();
    std::vector<std::wstring> pieces;
    if (withPile && pile) {
        // describePile needs somewhere to report room, but the card's text has no use for it. The
        // call also clears the pile's changed flag.
        bool room = false;
        pieces.push_back(describePile(*pile, false, room));
    }
    // A face-down card gets no face line, so the tooltip does not give it away.
    if (card.isFaceUp() && !card.isExtraCard())
        pieces.push_back(joinWords(suitRuleTextKey(card.getFarbe()), valueRuleTextKey(card.getWert())));
    if (pile)
        pieces.push_back(tableText(canPickUp(*pile, card) ? L"VERSCHIEBBAR" : L"NICHT_VERSCHIEBBAR"));
    if (pile && card.getCardsAbove().empty() && withAccept1 && withAccept2) {
        const std::wstring accepted = tableText(L"AKZEPTIERT");
        // A full pile takes nothing whatever its rules say, so room is tested before the rules.
        if (pile->getRemainingRoom() == 0) {
            pieces.push_back(accepted + valueRuleTextKey(WR_NICHTS));
        } else if (const std::wstring rule = acceptedOnCard(*pile, card); !rule.empty()) {
            pieces.push_back(accepted + rule);
        }
    }
    return joinPieces(pieces);
}

std::wstring describePile(Kartenstapel &pile, bool withAccept, bool &hasRoom)
{
    pile.clearDescriptionChanged();
    std::vector<std::wstring> pieces;
    pieces.push_back(tableText(stapelTypToTextId(pile.pileType)));
    const long long n = static_cast<long long>(pile.countCards());
    pieces.push_back(tableTextFormatted(n == 1 ? L"KARTENSTAPELSIZE_EZ" : L"KARTENSTAPELSIZE", n));
    const std::int32_t r = pile.getRemainingRoom();
    // -1 means no limit and gets no line. 13 places left are shown, 14 are not.
    if (r != -1 && r < 14)
        pieces.push_back(tableTextFormatted(r == 1 ? L"KARTENSTAPELRESTSIZE_EZ" : L"KARTENSTAPELRESTSIZE", r));
    if (withAccept)
        pieces.push_back(r != 0 ? acceptedWhenEmpty(pile) : tableText(L"AKZEPTIERT") + valueRuleTextKey(WR_NICHTS));
    // The unlimited -1 counts as room too; only 0 does not.
    hasRoom = r != 0;
    return joinPieces(pieces);
}

// The third flag works both ways: a card only reads it, a pile overwrites it. An object of neither
// kind leaves text and flag untouched.
void describe(KartenObjekt &object, std::wstring &text, bool first, bool second, bool &third)
{
    if (auto *card = dynamic_cast<Karte *>(&object))
        text = describeCard(*card, first, second, third);
    else if (auto *pile = dynamic_cast<Kartenstapel *>(&object))
        text = describePile(*pile, second, third);
}

} // namespace Solitaire
