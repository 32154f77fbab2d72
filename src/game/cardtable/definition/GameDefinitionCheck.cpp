/*
 * Compares the finished pile records with each other and with the deck, and reports contradictions
 * as data warnings without changing anything. checkGameDefinition runs checkPile on every pile,
 * summing the cards they ask for on the way, and then compares that sum with the deck. Piles refer
 * to each other by name, which findPile resolves to the first pile so called.
 */
#include "game/cardtable/definition/GameDefinitionCheck.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"

#include <algorithm>

namespace Solitaire {

namespace {

bool names(const std::vector<std::wstring> &list, const std::wstring &name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The pointer leads into the vector passed in, which lets callers recognise a pile by its address;
// null means no pile has the name.
const PileRules *findPile(const std::vector<NamedPile> &piles, const std::wstring &name)
{
    for (const NamedPile &pile : piles)
        if (pile.name == name)
            return &pile.definition.rules;
    return nullptr;
}

void checkPile(const std::vector<NamedPile> &piles, const NamedPile &named)
{
    const PileRules &pile = named.definition.rules;
    auto warn = [&named](const std::wstring &what) { Vel3D::reportDataWarning(named.definition.definedAt, what); };
    const std::pair<const wchar_t *, const std::vector<std::wstring> *> lists[] = {
        {L"QUELLSTAPEL", &pile.sourcePiles}, {L"ZIELSTAPEL", &pile.targetPiles},
        {L"VERKN\u00DCPFT", &pile.linkedPiles}, {L"AUTO_FILL", &pile.autoFillPiles},
        {L"PAIR_GOAL", &pile.pairGoalPiles}};
    for (const auto &[key, list] : lists)
        for (const std::wstring &name : *list)
            if (!findPile(piles, name))
                warn(std::wstring(key) + L" names no pile " + name);
    // Unknown names were reported by the loop above, so they are passed over here. A pile naming
    // itself is exempt from the check for a return link.
    for (const std::wstring &name : pile.sourcePiles)
        if (const PileRules *source = findPile(piles, name))
            if (source != &pile && !names(source->targetPiles, named.name))
                warn(L"source " + name + L" does not name it in ZIELSTAPEL");
    for (const std::wstring &name : pile.targetPiles)
        if (const PileRules *target = findPile(piles, name))
            if (target != &pile && !names(target->sourcePiles, named.name))
                warn(L"target " + name + L" does not name it in QUELLSTAPEL");
    // One "nothing" rule in a pair is enough to refuse every card. The pile takes cards if either
    // pair, the normal one or the one for an empty pile, is free of it.
    const bool takesCards = !(pile.acceptSuitRule == FR_NICHTS || pile.acceptValueRule == WR_NICHTS) ||
                            !(pile.acceptSuitRuleEmpty == FR_NICHTS || pile.acceptValueRuleEmpty == WR_NICHTS);
    if (takesCards && pile.sourcePiles.empty())
        warn(L"takes cards but names no QUELLSTAPEL");
    if (pile.canMoveRun && pile.moveRun != 0 && pile.targetPiles.empty())
        warn(L"cards may be lifted but it names no ZIELSTAPEL");
    // Added in 64 bits, since two large 32-bit counts could overflow.
    const std::int64_t asked = static_cast<std::int64_t>(pile.initVisible) + pile.initHidden;
    // A room of -1 means no limit and skips the comparison. A pile with no slot gets only the
    // first of the two warnings.
    const std::int32_t room = named.definition.chainRoom();
    if (asked > 0 && named.definition.rootSlot < 0)
        warn(L"is dealt cards but has no slot");
    else if (asked > 0 && room != -1 && asked > room)
        warn(L"is dealt " + Vel3D::intToText(static_cast<std::int32_t>(asked)) + L" cards but holds " +
             Vel3D::intToText(room));
}

} // namespace

void checkGameDefinition(const std::vector<NamedPile> &piles, const GameKeys &keys, const Vel3D::XMLNode &root)
{
    std::int64_t dealt = 0;
    for (const NamedPile &pile : piles) {
        checkPile(piles, pile);
        dealt += static_cast<std::int64_t>(pile.definition.rules.initVisible) + pile.definition.rules.initHidden;
    }
    // Stars count as part of the deck: 52 cards and 4 stars need piles asking for 56 together,
    // visible and hidden.
    const std::int64_t deck = static_cast<std::int64_t>(keys.cardCount) + keys.starCount;
    // A file of templates alone deals nothing and is not checked for it.
    if (!piles.empty() && dealt != deck)
        Vel3D::reportDataWarning(root.getPlace(),
                                 L"the deal asks for " + Vel3D::intToText(static_cast<std::int32_t>(dealt)) +
                                     L" cards, the deck has " + Vel3D::intToText(static_cast<std::int32_t>(deck)));
}

} // namespace Solitaire
