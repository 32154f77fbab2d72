// A variant of the catalogue (VARIANTE): one playable solitaire, or one
// campaign level. It names the game definition the card table reads, its
// tutorials and preview picture, its unlock names and the thresholds of its
// three medals.
//
// Defaults formed from NAME: TEXT_ID "VAR_" + NAME, GAMENAME "NAME_" +
// NAME. FILE gives the tutorial and the preview file names: the file name
// with ".tut" and ".png" in place of its extension (the last '.' after the
// last folder separator; a file name without one gives neither);
// TUTORIAL_FILE and PREVIEW_FILE replace them. The preview texture is the
// device's texture named by PREVIEW, else a texture of the variant's own
// made from the preview file (see SolEntry.h).
//
// Medal thresholds, each indexed gold, silver, bronze (MEDAL_GOLD ...): the
// score to reach (PUNKTE), the time to stay below (TIME, no limit by
// default), the stars to find (EXTRA_CARDS, whose first value also sets the
// stars in the level and whose fourth replaces it), the cards that may be
// left (REST_CARDS, all bits set: no limit), the progress ratio to reach
// (VERH) and the longest combo to reach (COMBO).
//
// Medals (Medals.cpp): a game that was not won earns the first of gold,
// silver and bronze whose six conditions it meets: score at least PUNKTE
// (a NaN score fails), time strictly below TIME, stars at least
// EXTRA_CARDS, cards left at most REST_CARDS, progress at least VERH and
// the game's longest combo at least COMBO (no statistic counts as 0). The
// thresholds need not be ordered. Pure reads.
//
// The variant holds one reference to its preview texture, its statistic and
// its highscore entries, filled by the start of a variant and the profile.
#pragma once

#include "engine/core/property/XMLNode.h"
#include "game/progress/catalogue/HighscoreEintrag.h"
#include "game/progress/catalogue/SolEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Solitaire {

class Statistik;

enum MedalIndex : int { MEDAL_GOLD = 0, MEDAL_SILVER = 1, MEDAL_BRONZE = 2 };

struct VariantThresholds {
    std::array<float, 3> points{0.0f, 0.0f, 0.0f};                   // PUNKTE
    std::array<float, 3> time{3.4028235e38f, 3.4028235e38f, 3.4028235e38f}; // TIME, seconds
    std::array<std::uint32_t, 3> stars{0u, 0u, 0u};                  // EXTRA_CARDS
    std::array<std::uint32_t, 3> restCards{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}; // REST_CARDS
    std::array<float, 3> ratio{0.0f, 0.0f, 0.0f};                    // VERH
    std::array<std::uint32_t, 3> combo{0u, 0u, 0u};                  // COMBO
};

class SolVariant : public SolEntry {
public:
    explicit SolVariant(const Vel3D::XMLNode &node);
    ~SolVariant() override;
    SolVariant(const SolVariant &) = delete;
    SolVariant &operator=(const SolVariant &) = delete;

    std::wstring file;                 // FILE: the game definition
    std::wstring tutorialFile;         // TUTORIAL_FILE
    std::wstring helpFile;             // HELP_FILE
    std::wstring previewFile;          // PREVIEW_FILE
    std::wstring gameName;             // GAMENAME: the text id of the name shown in play
    std::wstring startTutorial;        // START_TUTORIAL
    std::wstring showTutorial;         // SHOW_TUTORIAL
    std::wstring showExtendedTutorial; // SHOW_EXTENDEDTUTORIAL
    std::wstring unlocksPre;           // UNLOCKS_PRE: given when the variant starts
    std::wstring unlocks;              // UNLOCKS (UNLOCKS_POST): given for a campaign medal
    VariantThresholds thresholds;
    std::uint32_t starsInLevel = 0;    // star cards the level holds
    // The card table's quick save of the running game (empty: none).
    Vel3D::XMLNode savedGame;

    // Null when the variant has none.
    Vel3D::Texture2D *getPreviewTexture() const { return m_preview; }

    // The variant's statistic (null until it was first started or read from
    // the profile); the variant holds a reference to the one set.
    Statistik *getStatistik() const { return m_statistik; }
    void setStatistik(Statistik *statistik);

    // 4 gold, 3 silver, 2 bronze, 1 no medal (never 5: a won level is
    // perfect by the game's word, not by its thresholds).
    int rateResult(float score, float time, std::uint32_t stars, std::uint32_t cardsLeft, float progress,
                   const Statistik *game) const;
    // Which criteria the thresholds use (any medal's value differs from the
    // default); all five are written.
    void getUsedCriteria(bool &points, bool &time, bool &stars, bool &cardsLeft, bool &combo) const;

    // The highscore entries, best first; the variant holds a reference to
    // each.
    HighscoreList &getHighscores() { return m_highscores; }
    const HighscoreList &getHighscores() const { return m_highscores; }

private:
    Vel3D::Texture2D *m_preview = nullptr;
    Statistik *m_statistik = nullptr;
    HighscoreList m_highscores;
};

// The names a game definition's file name gives: the text up to its
// extension (the last '.' after the last '\' or '/') followed by the new
// extension; empty when the file name has no extension.
std::wstring withExtension(const std::wstring &file, const std::wstring &extension);

} // namespace Solitaire
