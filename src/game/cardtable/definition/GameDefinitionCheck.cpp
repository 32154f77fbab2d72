#include "game/cardtable/definition/GameDefinitionCheck.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"

#include <algorithm>

namespace Solitaire {

namespace {

bool names(const std::vector<std::wstring> &list, const std::wstring &name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

void checkPile(const Kartenmanager &table, const Kartenstapel &pile)
{
    auto warn = [&pile](const std::wstring &what) { Vel3D::reportDataWarning(pile.definedAt, what); };
    const std::pair<const wchar_t *, const std::vector<std::wstring> *> lists[] = {
        {L"QUELLSTAPEL", &pile.sourcePiles}, {L"ZIELSTAPEL", &pile.targetPiles},
        {L"VERKN\u00DCPFT", &pile.linkedPiles}, {L"AUTO_FILL", &pile.autoFillPiles},
        {L"PAIR_GOAL", &pile.pairGoalPiles}};
    for (const auto &[key, list] : lists)
        for (const std::wstring &name : *list)
            if (!table.findPile(name))
                warn(std::wstring(key) + L" names no pile " + name);
    for (const std::wstring &name : pile.sourcePiles)
        if (const Kartenstapel *source = table.findPile(name))
            if (source != &pile && !names(source->targetPiles, pile.getName()))
                warn(L"source " + name + L" does not name it in ZIELSTAPEL");
    for (const std::wstring &name : pile.targetPiles)
        if (const Kartenstapel *target = table.findPile(name))
            if (target != &pile && !names(target->sourcePiles, pile.getName()))
                warn(L"target " + name + L" does not name it in QUELLSTAPEL");
    const bool takesCards = !(pile.acceptSuitRule == FR_NICHTS || pile.acceptValueRule == WR_NICHTS) ||
                            !(pile.acceptSuitRuleEmpty == FR_NICHTS || pile.acceptValueRuleEmpty == WR_NICHTS);
    if (takesCards && pile.sourcePiles.empty())
        warn(L"takes cards but names no QUELLSTAPEL");
    if (pile.canMoveRun && pile.moveRun != 0 && pile.targetPiles.empty())
        warn(L"cards may be lifted but it names no ZIELSTAPEL");
    const std::int64_t asked = static_cast<std::int64_t>(pile.initVisible) + pile.initHidden;
    if (asked > 0 && !pile.getRootSlot())
        warn(L"is dealt cards but has no slot");
    else if (asked > 0 && pile.getRemainingRoom() != -1 && asked > pile.getRemainingRoom())
        warn(L"is dealt " + Vel3D::intToText(static_cast<std::int32_t>(asked)) + L" cards but holds " +
             Vel3D::intToText(pile.getRemainingRoom()));
}

} // namespace

void checkLoadedDefinition(const Kartenmanager &table, const Vel3D::XMLNode &root)
{
    std::int64_t dealt = 0;
    for (const Kartenstapel *pile : table.getPiles()) {
        checkPile(table, *pile);
        dealt += static_cast<std::int64_t>(pile->initVisible) + pile->initHidden;
    }
    const std::int64_t deck = static_cast<std::int64_t>(table.cardCount) + table.starCount;
    // A file of templates alone deals nothing and is not checked for it.
    if (!table.getPiles().empty() && dealt != deck)
        Vel3D::reportDataWarning(root.getPlace(),
                                 L"the deal asks for " + Vel3D::intToText(static_cast<std::int32_t>(dealt)) +
                                     L" cards, the deck has " + Vel3D::intToText(static_cast<std::int32_t>(deck)));
}

std::vector<std::wstring> checkGameDefinitionFile(const std::wstring &fileName)
{
    Kartenmanager &table = Kartenmanager::getInstance();
    table.reset();
    Vel3D::DataWarningLog log;
    if (!table.loadFile(fileName))
        Vel3D::reportDataWarning({fileName, 0, {}}, L"cannot be read");
    return log.texts();
}

} // namespace Solitaire
