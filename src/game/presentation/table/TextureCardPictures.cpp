/*
 * Fills a card set's picture slots from a packed XML node, but only when a picture is first
 * needed. Loading stores the node and empties the slots; the accessors call readTextures, which
 * unpacks the node once and hands it to fillSlots. Each filled slot owns one reference to its
 * texture, and the ratios are a cache computed from the slots. The free functions at the end build
 * a card set and give it such a picture store.
 */
#include "game/presentation/table/TextureCardPictures.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/textures/BaseTexture.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"

#include <memory>
#include <vector>

namespace Solitaire {

namespace {

bool inRange(int slot) { return slot >= 0 && slot < Kartenset::SLOT_COUNT; }

// The table order of the lookups: faces, extra cards, accept icons by suit
// rule, by value rule, backs, flat backs, pile pictures, keys, locks, then
// the single pictures.
std::vector<int> lookupOrder()
{
    std::vector<int> order;
    const auto range = [&](int first, int count) {
        for (int i = 0; i < count; ++i)
            order.push_back(first + i);
    };
    range(Kartenset::SLOT_FACES, 52);
    range(Kartenset::SLOT_EXTRA, 20);
    range(Kartenset::SLOT_ACCEPT_SUIT, 14);
    range(Kartenset::SLOT_ACCEPT_VALUE, 49);
    range(Kartenset::SLOT_PILES, 10);
    range(Kartenset::SLOT_KEYS, 4);
    range(Kartenset::SLOT_LOCKS, 4);
    for (int single : {Kartenset::SLOT_MARK, Kartenset::SLOT_INVALID, Kartenset::SLOT_SHAPE, Kartenset::SLOT_WILDCARD,
                       Kartenset::SLOT_JOKER})
        order.push_back(single);
    return order;
}

} // namespace

TextureCardPictures::~TextureCardPictures() { releaseTextures(); }

void TextureCardPictures::releaseTextures()
{
    for (Vel3D::BaseTexture *&texture : m_slots) {
        if (texture)
            texture->release();
        // Nulled so that a later release or setSlotTexture does not give back the same reference
        // twice.
        texture = nullptr;
    }
}

void TextureCardPictures::load(const Vel3D::XMLNode &node)
{
    releaseTextures();
    m_ratios.fill(1.0f);
    m_unread.pack(node);
}

void TextureCardPictures::readTextures() const
{
    if (m_unread.empty())
        return;
    // Pictures are never made const: this only fills in what they hold.
    auto &self = const_cast<TextureCardPictures &>(*this);
    const Vel3D::XMLNode node = self.m_unread.unpack();
    // Must be cleared before fillSlots runs: that calls setSlotTexture and measureRatios, which
    // both call readTextures again, and the empty node is what makes those inner calls return at
    // once instead of recursing.
    self.m_unread.clear();
    self.fillSlots(node);
}

void TextureCardPictures::fillSlots(const Vel3D::XMLNode &node)
{
    // This manager lives only until the end of the function; the slots rely on the references that
    // setSlotTexture adds.
    auto textures = std::make_unique<Vel3D::TextureManager>();
    textures->loadTextures(node, Vel3D::TextureSizeLimits(1u, 0xFFFFFFFFu, true, true));
    for (int slot : lookupOrder())
        if (Vel3D::BaseTexture *texture = textures->findTexture(Kartenset::slotName(slot)))
            setSlotTexture(slot, texture);
    // Handled apart from the other slots because a flat back depends on the plain back of the same
    // number. If only back 1 is found, both slots with offset 1 hold that texture, each with its
    // own reference.
    for (int i = 0; i < 4; ++i) {
        Vel3D::BaseTexture *back = textures->findTexture(Kartenset::slotName(Kartenset::SLOT_BACKS + i));
        setSlotTexture(Kartenset::SLOT_BACKS + i, back);
        Vel3D::BaseTexture *flat = textures->findTexture(Kartenset::slotName(Kartenset::SLOT_FLAT_BACKS + i));
        setSlotTexture(Kartenset::SLOT_FLAT_BACKS + i, flat ? flat : back);
    }
    measureRatios();
}

Vel3D::BaseTexture *TextureCardPictures::getTexture(int slot) const
{
    readTextures();
    return inRange(slot) ? m_slots[static_cast<std::size_t>(slot)] : nullptr;
}

float TextureCardPictures::getRatio(int slot) const
{
    readTextures();
    return inRange(slot) ? m_ratios[static_cast<std::size_t>(slot)] : 1.0f;
}

bool TextureCardPictures::readAlpha(int slot, const D3DXVECTOR2 &unit, float &alpha) const
{
    // An empty slot, a slot out of range and a texture that is not a Texture2D all end as null
    // here, so the result is false and alpha keeps the caller's value.
    auto *picture = dynamic_cast<Vel3D::Texture2D *>(getTexture(slot));
    D3DXCOLOR pixel;
    if (!picture || !picture->readPixelAtUV(pixel, unit))
        return false;
    alpha = pixel.a;
    return true;
}

void TextureCardPictures::setResumed(bool resume)
{
    // Textures not read yet hold nothing to suspend.
    if (!resume && !m_unread.empty())
        return;
    if (resume) {
        // The pictures come up as they are first drawn: a table shows a few
        // dozen of a set's pictures and the menus none, so decoding all of
        // them here would cost the start and hold memory for nothing.
        measureRatios();
        return;
    }
    for (int slot = 0; slot < Kartenset::SLOT_COUNT; ++slot) {
        // Backs 3 and 4 of each kind resume by themselves when drawn.
        const int inKind =
            slot >= Kartenset::SLOT_BACKS && slot < Kartenset::SLOT_MARK ? (slot - Kartenset::SLOT_BACKS) % 4 : 0;
        // The remainder counts in groups of four from SLOT_BACKS: offset 5 gives 1 and is
        // suspended, offset 6 gives 2 and is skipped. Slots outside the backs get 0 and are
        // suspended.
        if (inKind >= 2)
            continue;
        if (m_slots[static_cast<std::size_t>(slot)])
            m_slots[static_cast<std::size_t>(slot)]->setSuspended(true);
    }
}

void TextureCardPictures::measureRatios()
{
    readTextures();
    for (int slot = 0; slot < Kartenset::SLOT_COUNT; ++slot) {
        // The ratio stays 1 for a texture that is not a Texture2D or has a zero side, which also
        // avoids dividing by zero. A picture of 200 by 300 gives about 0.67.
        float ratio = 1.0f;
        if (auto *texture = dynamic_cast<Vel3D::Texture2D *>(m_slots[static_cast<std::size_t>(slot)])) {
            const std::uint32_t width = texture->getWidth(), height = texture->getHeight();
            if (width > 0 && height > 0)
                ratio = static_cast<float>(width) / static_cast<float>(height);
        }
        m_ratios[static_cast<std::size_t>(slot)] = ratio;
    }
}

void TextureCardPictures::setSlotTexture(int slot, Vel3D::BaseTexture *texture)
{
    // Pending textures are read first; otherwise a later first read could replace the texture set
    // here with the one from the file. The slot's ratio is not updated, so measureRatios has to
    // follow if the size differs.
    readTextures();
    if (!inRange(slot))
        return;
    Vel3D::BaseTexture *&held = m_slots[static_cast<std::size_t>(slot)];
    // Added before the old reference is released, so setting the texture a slot already holds
    // cannot destroy it in between.
    if (texture)
        texture->addRef();
    if (held)
        held->release();
    held = texture;
}

Kartenset *loadKartenset(const Vel3D::XMLNode &root)
{
    auto *set = new Kartenset(root);
    auto pictures = std::make_unique<TextureCardPictures>();
    // Only packs the node, so making a card set reads no textures yet.
    pictures->load(root);
    set->setPictures(std::move(pictures));
    return set;
}

Kartenset *loadKartensetFile(const std::wstring &fileName)
{
    Vel3D::XMLNode root;
    if (Vel3D::parseXMLNode(root, fileName, Vel3D::XML_SOURCE_FILE))
        return loadKartenset(root);
    Vel3D::reportDataWarning(Vel3D::DataPlace{fileName, 0, {}},
                             L"the card-set file cannot be read; the card set has no pictures");
    // Built from an empty node and given no TextureCardPictures, so callers still get a set rather
    // than null.
    auto *set = new Kartenset(Vel3D::XMLNode());
    set->setName(Vel3D::intToText(static_cast<std::int32_t>(set->getID())));
    return set;
}

} // namespace Solitaire
