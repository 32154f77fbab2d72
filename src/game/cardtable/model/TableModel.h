// The cards and piles of one card table, and the finders through which its
// objects reach each other: piles by name and by type, the wildcard and
// joker piles, templates by name.
//
// The table layer's card manager (Kartenmanager) is one; every pile it
// builds knows it (Kartenstapel::getTable), so the model's own operations
// (the run size limit of linked piles, the goal pile of a pair) find the
// piles their keys name without reaching up. The lists hold one reference
// to each card, pile and template; the owner releases them (releaseObjects).
// Finders compare names exactly and give the first in list order, or none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Solitaire {

class Karte;
class Kartenstapel;

class TableModel {
public:
    TableModel() = default;
    TableModel(const TableModel &) = delete;
    TableModel &operator=(const TableModel &) = delete;
    virtual ~TableModel();

    const std::vector<Karte *> &getCards() const { return cards; }
    const std::vector<Kartenstapel *> &getPiles() const { return piles; }
    const std::vector<Kartenstapel *> &getTemplates() const { return templates; }

    Kartenstapel *findPile(const std::wstring &name) const;
    std::vector<Kartenstapel *> getPilesByName(const std::wstring &name) const;
    std::vector<Kartenstapel *> getPilesOfType(std::int32_t pileType) const;
    Kartenstapel *findTemplate(const std::wstring &name) const;
    // The first WILDCARD (JOKER) pile, else the first WILDCARD_JOKER pile.
    Kartenstapel *findWildcardPile() const;
    Kartenstapel *findJokerPile() const;

    // Takes a card made outside the deal (a tool's or a test's) into the
    // card list: the table holds its reference from here on.
    void adoptCard(Karte *card) { cards.push_back(card); }

protected:
    std::vector<Karte *> cards;
    std::vector<Kartenstapel *> piles;     // STAPEL
    std::vector<Kartenstapel *> templates; // STAPEL_VORLAGE

    // Releases every card, pile and template and empties the lists.
    void releaseObjects();
};

} // namespace Solitaire
