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
//
// Chapter medals (Medals.cpp), on the results scale of the profile's
// records (0 locked, 1 open without medal, 2 bronze, 3 silver, 4 gold; a
// perfect level counts as gold). rateKapitel: a level locked or without a
// medal leaves the chapter without one (1, or 0 when the chapter itself is
// locked); else the best medal whose four requirements the levels' counts
// and their running stars meet. getMissingForMedal tells what a wanted
// medal still needs. Both are pure reads of the game and the record.
#pragma once

#include "game/progress/catalogue/SolEntry.h"
#include "game/progress/profile/Profil.h"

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

    // What a chapter holds and lacks for a medal, in the order of its ten
    // fields: the wanted medal (given), the gold, silver and bronze levels
    // and the stars still missing, the levels at gold, silver and bronze or
    // better, the stars found and the stars available.
    struct MedalProgress {
        std::int32_t wanted = 0;
        std::int32_t missingGold = 0, missingSilver = 0, missingBronze = 0, missingStars = 0;
        std::int32_t goldLevels = 0, silverLevels = 0, bronzeLevels = 0;
        std::int32_t starsFound = 0, starsAvailable = 0;
    };

    // 0 to 4.
    int rateKapitel(const Profil::Kapitel &kapitel) const;
    // Fills the counts, the stars found (the stored STARS_FOUND with
    // storedStars, else the running attempt's) and the stars available
    // always; 2 when the chapter already holds the wanted medal, 1 when the
    // wanted medal is 0 or 1, else 0 with the shortfalls filled (a better
    // level counts for the lower grades).
    int getMissingForMedal(const Profil::Kapitel &kapitel, MedalProgress &progress, bool storedStars) const;

    const std::vector<SolVariant *> &getVariants() const { return m_variants; }
    // The first variant of exactly that name, or null.
    SolVariant *findVariant(const std::wstring &name) const;
    Vel3D::Texture2D *getPreviewTexture() const { return m_preview; }

private:
    std::vector<SolVariant *> m_variants;
    Vel3D::Texture2D *m_preview = nullptr;
};

} // namespace Solitaire
