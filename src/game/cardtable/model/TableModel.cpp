/*
 * Finds piles and templates by linear search over the lists, and gives up the table's references
 * when it is destroyed or a derived class asks for it. The finders hand out plain pointers without
 * taking a reference.
 */
#include "game/cardtable/model/TableModel.h"

#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"

namespace Solitaire {

namespace {

template <class T>
void releaseAll(std::vector<T *> &list)
{
    // The list is emptied before the first release, so code reached from release() does not see it
    // half released.
    std::vector<T *> old;
    old.swap(list);
    for (T *object : old)
        object->release();
}

Kartenstapel *firstNamed(const std::vector<Kartenstapel *> &list, const std::wstring &name)
{
    for (Kartenstapel *pile : list)
        if (pile->getName() == name)
            return pile;
    return nullptr;
}

} // namespace

// If releaseObjects has already run and nothing was added since, the lists are empty and this does
// nothing.
TableModel::~TableModel() { releaseObjects(); }

void TableModel::releaseObjects()
{
    releaseAll(cards);
    releaseAll(piles);
    releaseAll(templates);
}

Kartenstapel *TableModel::findPile(const std::wstring &name) const { return firstNamed(piles, name); }

std::vector<Kartenstapel *> TableModel::getPilesByName(const std::wstring &name) const
{
    std::vector<Kartenstapel *> out;
    for (Kartenstapel *pile : piles)
        if (pile->getName() == name)
            out.push_back(pile);
    return out;
}

std::vector<Kartenstapel *> TableModel::getPilesOfType(std::int32_t pileType) const
{
    std::vector<Kartenstapel *> out;
    for (Kartenstapel *pile : piles)
        if (pile->pileType == pileType)
            out.push_back(pile);
    return out;
}

Kartenstapel *TableModel::findTemplate(const std::wstring &name) const { return firstNamed(templates, name); }

Kartenstapel *TableModel::findWildcardPile() const
{
    // A pile of the dedicated type wins even when a shared pile stands earlier in the list.
    const std::vector<Kartenstapel *> own = getPilesOfType(STAPEL_WILDCARD);
    if (!own.empty())
        return own.front();
    const std::vector<Kartenstapel *> shared = getPilesOfType(STAPEL_WILDCARD_JOKER);
    return shared.empty() ? nullptr : shared.front();
}

Kartenstapel *TableModel::findJokerPile() const
{
    const std::vector<Kartenstapel *> own = getPilesOfType(STAPEL_JOKER);
    if (!own.empty())
        return own.front();
    // The same shared pile that findWildcardPile falls back to, so both finders may give one pile.
    const std::vector<Kartenstapel *> shared = getPilesOfType(STAPEL_WILDCARD_JOKER);
    return shared.empty() ? nullptr : shared.front();
}

} // namespace Solitaire
