// The medals of a game and of a campaign chapter.
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"

#include <algorithm>
#include <cstdint>

namespace Solitaire {

namespace {

// The largest finite float: any smaller time passes the strict comparison in rateResult.
// getUsedCriteria compares with exactly this value to tell that no limit is set.
constexpr float kNoTimeLimit = 3.4028235e38f;
constexpr std::uint32_t kNoCardLimit = 0xFFFFFFFFu;

// Best medal first, because rateResult stops at the first one that is met.
constexpr std::array<MedalIndex, 3> kMedals{MEDAL_GOLD, MEDAL_SILVER, MEDAL_BRONZE};

// The levels at gold, silver and bronze or better, counted by result.
struct LevelCounts {
    std::uint32_t gold = 0, silver = 0, bronze = 0;

    // The counts are cumulative: a result of 4 raises all three, 3 raises silver and bronze, 2
    // only bronze. Results outside 2 to 5 count nowhere.
    void add(std::int32_t result)
    {
        if (result >= 4 && result <= 5)
            ++gold;
        if (result >= 3 && result <= 5)
            ++silver;
        if (result >= 2 && result <= 5)
            ++bronze;
    }
};

template <class T>
bool anyDiffers(const std::array<T, 3> &values, T from)
{
    return std::any_of(values.begin(), values.end(), [from](T value) { return value != from; });
}

// The unsigned difference wraps when more is reached than needed, and the cast turns it negative:
// 3 needed and 5 reached gives -2, hence 0. This holds while the two values lie less than 2^31
// apart.
std::int32_t shortfall(std::uint32_t needed, std::uint32_t reached)
{
    return std::max(static_cast<std::int32_t>(needed - reached), 0);
}

} // namespace

// Returns 4, 3 or 2 for the best medal whose six thresholds are all met, else 1. The time must be
// strictly below its threshold; the other five accept equality.
int SolVariant::rateResult(float score, float time, std::uint32_t stars, std::uint32_t cardsLeft, float progress,
                           const Statistik *game) const
{
    // Without statistics the combo counts as 0, so only medals with a combo threshold of 0 stay
    // within reach.
    const std::uint32_t longestCombo = game ? game->maxCombo : 0u;
    for (const MedalIndex medal : kMedals) {
        // Written so that a NaN fails each comparison it takes part in.
        const bool met = score >= thresholds.points[medal] && time < thresholds.time[medal] &&
                         stars >= thresholds.stars[medal] && cardsLeft <= thresholds.restCards[medal] &&
                         progress >= thresholds.ratio[medal] && longestCombo >= thresholds.combo[medal];
        if (met)
            return 4 - static_cast<int>(medal);
    }
    return 1;
}

// A criterion is in use as soon as one medal's threshold differs from the neutral value, so points
// of 500, 0, 0 set the flag although two medals ask for none.
void SolVariant::getUsedCriteria(bool &points, bool &time, bool &stars, bool &cardsLeft, bool &combo) const
{
    points = anyDiffers(thresholds.points, 0.0f);
    time = anyDiffers(thresholds.time, kNoTimeLimit);
    stars = anyDiffers(thresholds.stars, 0u);
    cardsLeft = anyDiffers(thresholds.restCards, kNoCardLimit);
    combo = anyDiffers(thresholds.combo, 0u);
}

int SolSolitaire::rateKapitel(const Profil::Kapitel &kapitel) const
{
    const int noMedal = kapitel.result != 0 ? 1 : 0;
    LevelCounts counts;
    std::uint32_t stars = 0;
    for (const Profil::Level &level : kapitel.levels) {
        stars += static_cast<std::uint32_t>(level.starsRunning);
        // One such level settles the chapter, whatever the other levels hold.
        if (level.result == 0 || level.result == 1)
            return noMedal;
        counts.add(level.result);
    }
    // Each requirement row lowers the medal to what its columns allow.
    int medal = 4;
    // With 5, 3 and 1 needed and 3 reached, gold fails and the medal drops to 3, while silver and
    // bronze pass. Since std::min only ever lowers it, the order of the four calls below does not
    // matter.
    const auto lower = [&](const std::array<std::uint32_t, 3> &needed, std::uint32_t reached) {
        if (needed[MEDAL_GOLD] > reached)
            medal = std::min(medal, 3);
        if (needed[MEDAL_SILVER] > reached)
            medal = std::min(medal, 2);
        if (needed[MEDAL_BRONZE] > reached)
            medal = std::min(medal, noMedal);
    };
    lower(chapter.gold, counts.gold);
    lower(chapter.silver, counts.silver);
    lower(chapter.bronze, counts.bronze);
    lower(chapter.stars, stars);
    return medal;
}

int SolSolitaire::getMissingForMedal(const Profil::Kapitel &kapitel, MedalProgress &progress,
                                     bool storedStars) const
{
    // This rating uses the running stars even when storedStars selects the stored ones for the
    // counts below.
    const int current = rateKapitel(kapitel);
    LevelCounts counts;
    std::uint32_t stars = 0;
    for (const Profil::Level &level : kapitel.levels) {
        counts.add(level.result);
        stars += static_cast<std::uint32_t>(storedStars ? level.starsFound : level.starsRunning);
    }
    progress.goldLevels = static_cast<std::int32_t>(counts.gold);
    progress.silverLevels = static_cast<std::int32_t>(counts.silver);
    progress.bronzeLevels = static_cast<std::int32_t>(counts.bronze);
    progress.starsFound = static_cast<std::int32_t>(stars);
    progress.starsAvailable = static_cast<std::int32_t>(starsAvailable);
    // On both early returns the missing fields keep what the caller put there; only the counts
    // have been filled.
    if (current >= progress.wanted)
        return 2;
    if (progress.wanted <= 1)
        return 1;
    // Wanted is above the current medal, so at least 2; anything above gold
    // asks for gold.
    const MedalIndex column = progress.wanted >= 4 ? MEDAL_GOLD : progress.wanted == 3 ? MEDAL_SILVER : MEDAL_BRONZE;
    progress.missingGold = shortfall(chapter.gold[column], counts.gold);
    progress.missingSilver = shortfall(chapter.silver[column], counts.silver);
    progress.missingBronze = shortfall(chapter.bronze[column], counts.bronze);
    progress.missingStars = shortfall(chapter.stars[column], stars);
    // A level raised to gold also fills a silver and a bronze gap, so these are taken off. Missing
    // 2, 3 and 4 become 2, 1 and 1: silver loses the 2 golds, then bronze loses 2 + 1. Silver must
    // be reduced first, or the golds would be taken off bronze twice.
    progress.missingSilver -= std::min(progress.missingGold, progress.missingSilver);
    progress.missingBronze -= std::min(progress.missingGold + progress.missingSilver, progress.missingBronze);
    return 0;
}

} // namespace Solitaire
