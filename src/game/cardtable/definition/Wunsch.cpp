/*
 * Fills a wish from its XML element by reading each attribute over the member's default, so an
 * absent attribute leaves the default standing. Both constructors draw their number from one
 * process-wide counter.
 */
#include "game/cardtable/definition/Wunsch.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/definition/DefinitionValues.h"
#include "game/cardtable/definition/RuleCodes.h"

namespace Solitaire {

namespace {

std::uint32_t &counter()
{
    static std::uint32_t next = 0;
    return next;
}

// Up to four bools into the channels, each 1.0 or 0.0.
void readChannels(const Vel3D::XMLNode &node, const wchar_t *key, D3DXVECTOR4 &channels)
{
    std::vector<bool> pieces;
    if (!def::readBools(node, key, pieces))
        return;
    float *target[4] = {&channels.x, &channels.y, &channels.z, &channels.w};
    // Only channels with a piece are written: the two pieces true, false set x to 1 and y to 0 and
    // leave z and w alone, and a fifth piece is ignored.
    for (std::size_t i = 0; i < pieces.size() && i < 4; ++i)
        *target[i] = pieces[i] ? 1.0f : 0.0f;
}

} // namespace

// The counter is raised after its value is taken, so the first wish gets 0 and the next 1.
std::uint32_t Wunsch::takeUniqueId() { return counter()++; }

void Wunsch::resetUniqueIdsForTesting() { counter() = 0; }

Wunsch::Wunsch() : uniqueId(takeUniqueId()) {}

Wunsch::Wunsch(const Vel3D::XMLNode &node, std::int32_t index) : place(index), uniqueId(takeUniqueId())
{
    Vel3D::checkNames(node,
                      {L"FARBE", L"WERT", L"POSITION", L"VISIBLE", L"USERNAME", L"IS_WILDCARD_PROP",
                       L"IS_JOKER_PROP", L"LOCK", L"KEY"},
                      {});
    def::readKeyword(node, L"FARBE", def::kSuitRules, suitRule);
    def::readKeyword(node, L"WERT", def::kValueRules, valueRule);
    // The cap applies only to a place that was read; without POSITION the index from the
    // initialiser stays as given.
    if (Vel3D::readInt(node, L"POSITION", place) && place > kMaxSlotCards)
        place = kMaxSlotCards; // a negative place is kept: it matches no card
    Vel3D::readInt(node, L"VISIBLE", visible);
    Vel3D::readText(node, L"USERNAME", userName);
    Vel3D::readFloat(node, L"IS_WILDCARD_PROP", wildcardChance);
    Vel3D::readFloat(node, L"IS_JOKER_PROP", jokerChance);
    readChannels(node, L"LOCK", lock);
    readChannels(node, L"KEY", key);
}

} // namespace Solitaire
