/*
 * Finds the picture of a drawn object by trying its possible types in turn with dynamic casts,
 * since the base type does not tell it.
 */
#include "game/presentation/particles/ParticleSurface.h"

#include "game/presentation/particles/SolPartikel.h"

#include "engine/graphics/textures/Texture2D.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/table/TableDrawing.h"

namespace Solitaire {

Vel3D::Texture2D *getObjectTexture(RenderObjekt &object)
{
    // Asked first, so an object that names its own picture overrides the rules for cards and piles
    // below.
    if (auto *surface = dynamic_cast<ParticleSurface *>(&object))
        return surface->getParticleTexture();
    if (const auto *particle = dynamic_cast<const SolPartikel *>(&object))
        return particle->getTexture();
    if (const auto *card = dynamic_cast<const Karte *>(&object)) {
        const Kartenset *set = card->getKartenset();
        // Null without a card set, and also when the shown texture is not a Texture2D.
        return set ? dynamic_cast<Vel3D::Texture2D *>(shownTexture(*card, *set)) : nullptr;
    }
    if (const auto *pile = dynamic_cast<const Kartenstapel *>(&object)) {
        const Kartenset *set = pile->getKartenset();
        return set ? dynamic_cast<Vel3D::Texture2D *>(set->getPileTexture(pile->pileType)) : nullptr;
    }
    return nullptr;
}

} // namespace Solitaire
