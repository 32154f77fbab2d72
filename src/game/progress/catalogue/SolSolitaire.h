// A game of the catalogue (GAME): a family of variants, or one chapter of
// the campaign.
//
// Its variants are built from its VARIANTE children, in file order (the game
// holds one reference to each). The preview is the first variant's (file
// name and texture) unless PREVIEW_FILE names another file or PREVIEW a
// texture of the device; a game left without a texture gets one of its own
// from its preview file name. Defaults: TEXT_ID "GAME_" + NAME.
//
// A chapter's medal thresholds, each indexed gold, silver, bronze
// (MEDAL_GOLD ...): the gold levels needed (GOLD), the silver-or-better
// levels (SILVER), the bronze-or-better levels (BRONZE) and the stars found
// (EXTRA_CARDS). With EXTRA_CARDS the stars available are the sum of the
// variants' stars in level; without it they stay 0.
#pragma once

#include "game/progress/catalogue/SolEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Solitaire {

class SolVariant;

struct ChapterThresholds {
    std::array<std::uint32_t, 3> gold{0u, 0u, 0u};   // GOLD
    std::array<std::uint32_t, 3> silver{0u, 0u, 0u}; // SILVER
    std::array<std::uint32_t, 3> bronze{0u, 0u, 0u}; // BRONZE
    std::array<std::uint32_t, 3> stars{0u, 0u, 0u};  // EXTRA_CARDS
};

class SolSolitaire : public SolEntry {
public:
    explicit SolSolitaire(const Vel3D::XMLNode &node);
    ~SolSolitaire() override;
    SolSolitaire(const SolSolitaire &) = delete;
    SolSolitaire &operator=(const SolSolitaire &) = delete;

    std::wstring previewFile; // PREVIEW_FILE
    ChapterThresholds chapter;
    std::uint32_t starsAvailable = 0;

    const std::vector<SolVariant *> &getVariants() const { return m_variants; }
    // The first variant of exactly that name, or null.
    SolVariant *findVariant(const std::wstring &name) const;
    Vel3D::Texture2D *getPreviewTexture() const { return m_preview; }

private:
    std::vector<SolVariant *> m_variants;
    Vel3D::Texture2D *m_preview = nullptr;
};

} // namespace Solitaire
