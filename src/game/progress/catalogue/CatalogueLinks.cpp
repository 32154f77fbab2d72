/*
 * Forwards the profile's variant data and highscores, in both directions, to the one
 * SolitaireManager. Each call fetches the manager anew, so these overrides keep no pointer that
 * could outlive it.
 */
#include "game/progress/catalogue/CatalogueLinks.h"

#include "game/progress/catalogue/SolitaireManager.h"

namespace Solitaire {

void CatalogueLinks::loadVariantData(const Vel3D::XMLNode &stored)
{
    SolitaireManager::getInstance().loadVariantData(stored);
}

void CatalogueLinks::saveVariantData(Vel3D::XMLNode &stored) { SolitaireManager::getInstance().saveVariantData(stored); }

void CatalogueLinks::loadHighscores(const Vel3D::XMLNode &highscores)
{
    SolitaireManager::getInstance().loadHighscores(highscores);
}

void CatalogueLinks::saveHighscores(Vel3D::XMLNode &highscores)
{
    SolitaireManager::getInstance().saveHighscores(highscores);
}

} // namespace Solitaire
