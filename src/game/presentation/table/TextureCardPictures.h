// A card set's pictures as textures, and card sets read from card-set files
// with their pictures.
//
// TextureCardPictures holds one reference to each texture of its slots and
// releases them when it goes; the card set that owns it (Kartenset) keeps it
// as long as itself. Reading a card-set file reads its keys into the set
// (Kartenset::load) and its texture resources through a texture manager of
// its own, filling the slots by their table names; slots the file does not
// provide stay empty (ratio 1), and the flat backs it lacks take the backs
// of the same number. Nothing here fails: a file that cannot be read gives a
// set of defaults without pictures, named by its id, and says so.
#pragma once

#include "game/presentation/style/CardPictures.h"
#include "game/presentation/style/Kartenset.h"

#include <array>
#include <string>

namespace Vel3D {
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class TextureCardPictures : public CardPictures {
public:
    TextureCardPictures() { m_ratios.fill(1.0f); }
    ~TextureCardPictures() override;
    TextureCardPictures(const TextureCardPictures &) = delete;
    TextureCardPictures &operator=(const TextureCardPictures &) = delete;

    // Reads the texture resources of a card-set node into the slots (the
    // earlier ones released) and measures them.
    void load(const Vel3D::XMLNode &node);

    Vel3D::BaseTexture *getTexture(int slot) const override;
    float getRatio(int slot) const override;
    bool readAlpha(int slot, const D3DXVECTOR2 &unit, float &alpha) const override;
    // true: measures the ratios; each texture comes up when it is first
    // drawn (a suspended one resumes then). false: suspends them (of the
    // backs and flat backs only the first two: the others resume by
    // themselves when drawn).
    void setResumed(bool resumed) override;

    // Holds one reference to the texture (the previous one is released).
    void setSlotTexture(int slot, Vel3D::BaseTexture *texture);
    // Width / height of each slot's texture, 1 for an empty slot.
    void measureRatios();

private:
    void releaseTextures();

    std::array<Vel3D::BaseTexture *, Kartenset::SLOT_COUNT> m_slots{};
    std::array<float, Kartenset::SLOT_COUNT> m_ratios{};
};

// A card set read from the root node of a card-set file, with its pictures.
Kartenset *loadKartenset(const Vel3D::XMLNode &root);
// The same from a file (DEFAULT search order).
Kartenset *loadKartensetFile(const std::wstring &fileName);

} // namespace Solitaire
