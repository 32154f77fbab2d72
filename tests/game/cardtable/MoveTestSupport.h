// Cards built by hand and laid on piles of the test's card table.
#pragma once

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"

#include <cstdint>
#include <vector>

namespace movetest {

inline constexpr std::int32_t KR = Solitaire::FARBE_KREUZ, KA = Solitaire::FARBE_KARO, PI = Solitaire::FARBE_PIK,
                              HE = Solitaire::FARBE_HERZ, EX = Solitaire::FARBE_EXTRA;
enum Flag : int { DOWN = 1, LOCKED = 2, JOKER = 4 };

// A card: suit, rank (0 ace .. 12 king), flags.
struct C {
    std::int32_t suit;
    std::int32_t rank;
    int flags = 0;
};

// `count` cards of a suit from the ace up.
inline std::vector<C> ascending(std::int32_t suit, int count)
{
    std::vector<C> cards;
    for (int rank = 0; rank < count; ++rank)
        cards.push_back({suit, rank});
    return cards;
}

// Makes cards owned by the table (it releases them on reset).
class TableBuilder {
protected:
    virtual ~TableBuilder() = default;
    virtual Solitaire::Kartenmanager &builderTable() = 0;

    std::vector<Solitaire::Karte *> make(const std::vector<C> &cardList)
    {
        std::vector<Solitaire::Karte *> made;
        for (const C &entry : cardList) {
            Solitaire::Karte *card = new Solitaire::Karte(entry.suit, entry.rank, m_nextId++, 0);
            builderTable().adoptCard(card);
            card->setFaceUpNow((entry.flags & DOWN) == 0);
            if (entry.flags & LOCKED)
                card->setLockNow({1.0f, 0.0f, 0.0f, 0.0f});
            card->setJoker((entry.flags & JOKER) != 0);
            made.push_back(card);
        }
        return made;
    }

    // Lays the cards on the pile, bottom first, and links the pile.
    std::vector<Solitaire::Karte *> put(Solitaire::Kartenstapel &pile, const std::vector<C> &cardList)
    {
        std::vector<Solitaire::Karte *> made = make(cardList);
        for (Solitaire::Karte *card : made)
            pile.addCard(card);
        pile.rebuildLinks();
        return made;
    }

private:
    std::int32_t m_nextId = 1000;
};

} // namespace movetest
