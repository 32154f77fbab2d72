// A category of the catalogue (KATEGORIE): the games of one family, or the
// campaign (IS_STORY), in file order; the category holds one reference to
// each game. Defaults: TEXT_ID "CAT_" + NAME.
#pragma once

#include "game/progress/catalogue/SolEntry.h"

#include <string>
#include <vector>

namespace Solitaire {

class SolSolitaire;

class SolCategorie : public SolEntry {
public:
    explicit SolCategorie(const Vel3D::XMLNode &node);
    ~SolCategorie() override;
    SolCategorie(const SolCategorie &) = delete;
    SolCategorie &operator=(const SolCategorie &) = delete;

    bool isStory = false; // IS_STORY: the campaign

    const std::vector<SolSolitaire *> &getSolitaires() const { return m_games; }
    // The first game of exactly that name, or null.
    SolSolitaire *findSolitaire(const std::wstring &name) const;

private:
    std::vector<SolSolitaire *> m_games;
};

} // namespace Solitaire
