// The profile links of the whole game: the statistic and the achievements
// go where ProgressLinks sends them, the variant data (PROFILE_DATA) and the
// highscores (HIGHSCORES) to the catalogue (SolitaireManager).
//
// The game installs them on the profile manager (ProfileManager::setLinks)
// once the catalogue has read its file, before the profiles are read, so
// that the players' saved games and highscores find their variants.
#pragma once

#include "game/progress/profile/ProfileLinks.h"

namespace Solitaire {

class CatalogueLinks : public ProgressLinks {
public:
    void loadVariantData(const Vel3D::XMLNode &stored) override;
    void saveVariantData(Vel3D::XMLNode &stored) override;
    void loadHighscores(const Vel3D::XMLNode &highscores) override;
    void saveHighscores(Vel3D::XMLNode &highscores) override;
};

} // namespace Solitaire
