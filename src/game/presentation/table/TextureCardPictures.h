// A card set's pictures as textures, and card sets read from card-set files
// with their pictures.
//
// TextureCardPictures holds one reference to each texture of its slots and
// releases them when it goes; the card set that owns it (Kartenset) keeps it
// as long as itself. Reading a card-set file reads its keys into the set
// (Kartenset::load) and keeps the node of its texture resources; they are
// read through a texture manager of its own when the set's pictures are
// first asked for (a slot, a ratio, a pixel, or the pictures resumed as the
// set becomes the one in use), filling the slots by their table names. So
// only the sets a player looks at hold textures, and choosing another set
// reads its textures at once. Slots the file does not provide stay empty
// (ratio 1), and the flat backs it lacks take the backs of the same number.
// Nothing here fails: a file that cannot be read gives a set of defaults
// without pictures, named by its id, and says so; a texture that cannot be
// read is reported when its set's textures are read.
#pragma once

#include "engine/core/property/PackedXMLNode.h"
#include "game/presentation/style/CardPictures.h"
#include "game/presentation/style/Kartenset.h"

#include <array>
#include <string>

namespace Solitaire {

class TextureCardPictures : public CardPictures {
public:
    TextureCardPictures() { m_ratios.fill(1.0f); }
    ~TextureCardPictures() override;
    TextureCardPictures(const TextureCardPictures &) = delete;
    TextureCardPictures &operator=(const TextureCardPictures &) = delete;

    // Keeps the texture resources of a card-set node, to be read into the
    // slots (the earlier ones released) and measured when the pictures are
    // first asked for.
    void load(const Vel3D::XMLNode &node);
    // Whether the textures of the node given to load were read.
    bool texturesRead() const { return m_unread.empty(); }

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
    // Reads the kept node's textures into the slots, once; the first look
    // at the slots may be a const one.
    void readTextures() const;
    void fillSlots(const Vel3D::XMLNode &node);

    std::array<Vel3D::BaseTexture *, Kartenset::SLOT_COUNT> m_slots{};
    std::array<float, Kartenset::SLOT_COUNT> m_ratios{};
    // The node whose textures are not read yet (empty once they are).
    Vel3D::PackedXMLNode m_unread;
};

// A card set read from the root node of a card-set file, with its pictures.
Kartenset *loadKartenset(const Vel3D::XMLNode &root);
// The same from a file (DEFAULT search order).
Kartenset *loadKartensetFile(const std::wstring &fileName);

} // namespace Solitaire
