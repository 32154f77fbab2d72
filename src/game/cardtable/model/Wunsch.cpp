/*
 * Fills a Wunsch from the keys of an XML node and numbers each constructed one from a single
 * counter shared by the whole program. The suit and value rules change only when their key is
 * read.
 */
#include "game/cardtable/model/Wunsch.h"

#include "engine/core/property/XMLNode.h"
#include "game/cardtable/definition/DefinitionValues.h"
#include "game/cardtable/definition/RuleCodes.h"

namespace Solitaire {

namespace {

// A function-local static is set up on first use, so ids work even for objects built during static
// initialisation.
std::uint32_t &counter()
{
    static std::uint32_t next = 0;
    return next;
}

// Up to four bools into the channels, each 1.0 or 0.0.
void readChannels(const Vel3D::XMLNode &node, const wchar_t *key, D3DXVECTOR4 &channels)
{
    std::vector<std::wstring> pieces;
    if (!def::readList(node, key, pieces))
        return;
    // Two pieces set x and y and leave z and w as they were; a fifth piece is ignored.
    float *target[4] = {&channels.x, &channels.y, &channels.z, &channels.w};
    for (std::size_t i = 0; i < pieces.size() && i < 4; ++i)
        *target[i] = def::toBool(pieces[i]) ? 1.0f : 0.0f;
}

} // namespace

std::uint32_t Wunsch::takeUniqueId() { return counter()++; }

void Wunsch::resetUniqueIdsForTesting() { counter() = 0; }

Wunsch::Wunsch() : uniqueId(takeUniqueId()) {}

Wunsch::Wunsch(const Vel3D::XMLNode &node, std::int32_t index) : place(index), uniqueId(takeUniqueId())
{
    std::wstring word;
    if (def::readText(node, L"FARBE", word))
        suitRule = textToFarbe(word);
    if (def::readText(node, L"WERT", word))
        valueRule = textToWert(word);
    // The index given by the caller stands unless POSITION replaces it, and only a value read here
    // is limited.
    if (def::readInt(node, L"POSITION", place) && place > kMaxSlotCards)
        place = kMaxSlotCards; // a negative place is kept: it matches no card
    def::readInt(node, L"VISIBLE", visible);
    def::readText(node, L"USERNAME", userName);
    def::readFloat(node, L"IS_WILDCARD_PROP", wildcardChance);
    def::readFloat(node, L"IS_JOKER_PROP", jokerChance);
    readChannels(node, L"LOCK", lock);
    readChannels(node, L"KEY", key);
}

} // namespace Solitaire
