// The campaign map's levels: the info label with the chapter and the level
// under the mouse or last chosen, the level's tooltip with its medal and
// what the medals ask for, the chapter's tooltip with what it lacks for its
// next medal, and the click that starts a level.
//
// A level window without its catalogue entry or profile record shows no
// information; nothing here fails.
#include "game/app/SolitaireGame2.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/ProfileManager.h"

#include <algorithm>
#include <span>

namespace Solitaire {

namespace {

// The name followed by the number in decimal.
std::wstring numbered(const wchar_t *name, int number)
{
    std::wstring text(name);
    text += std::to_wstring(number);
    return text;
}

// The catalogue entry for a chapter index, found by its built name: 3 looks up "KAPITEL_3". Null
// for a negative index, a missing campaign category or an unknown chapter, so callers may pass the
// -1 of a failed search.
const SolSolitaire *campaignChapter(int chapter)
{
    const SolCategorie *campaign = SolitaireManager::getInstance().findCategorie(L"KAMPAGNE");
    if (chapter < 0 || !campaign)
        return nullptr;
    return campaign->findSolitaire(numbered(L"KAPITEL_", chapter));
}

// The text id of the word for a level's medal result; null for none.
const wchar_t *levelMedalWord(int result)
{
    static constexpr const wchar_t *kWords[] = {L"LA_LOCKED", L"LA_UNLOCKED", L"LA_BRONZE", L"LA_SILBER", L"LA_GOLD",
                                                L"LA_GOLD"};
    // The range test guards the table of six words; results 4 and 5 share the gold word, and
    // anything outside 0 to 5 has none.
    return result >= 0 && result <= 5 ? kWords[result] : nullptr;
}

} // namespace

// Names are looked up from the chapter down, and what is not found stays empty. The label is
// filled even then, so a level of -1 leaves the chapter's name standing and removes the level's.
void SolitaireGame2::updateLevelInfo(int &chapter, int &level)
{
    if (!map.levelInfoLabel)
        return;
    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    std::wstring chapterName, levelName;
    if (const SolSolitaire *game = campaignChapter(chapter)) {
        chapterName = languages.getString(game->textId);
        if (level >= 0)
            if (const SolVariant *variant = game->findVariant(numbered(L"LEVEL_", level)))
                levelName = languages.getString(variant->textId);
    }
    fillLabelPattern(languages, *map.levelInfoLabel, {chapterName.c_str(), levelName.c_str()});
}

// Turns a window back into its place in the map's table, where the outer index is the chapter and
// the inner one the level. Without a match both are set to -1, never just one of them.
bool SolitaireGame2::findLevelWindow(const Vel3D::GUIWindow &window, int &chapter, int &level) const
{
    const auto &chapters = map.chapterLevelWindows;
    for (std::size_t c = 0; c < chapters.size(); ++c)
        for (std::size_t l = 0; l < chapters[c].size(); ++l)
            if (chapters[c][l] == &window) {
                chapter = static_cast<int>(c);
                level = static_cast<int>(l);
                return true;
            }
    chapter = level = -1;
    return false;
}

void SolitaireGame2::onLevelClicked(Vel3D::GUIWindow &window)
{
    int chapter = -1, level = -1;
    const bool found = findLevelWindow(window, chapter, level);
    // Stored before the match is tested, so a click from a window outside the table resets the
    // current and the next level to -1.
    play.currentChapter = screens.nextChapter = chapter;
    play.currentLevel = screens.nextLevel = level;
    if (!found)
        return;
    updateLevelInfo(chapter, level);
    // Only a nonzero answer from the start sends the level selection to its AUS state; on 0 the
    // window is left as it is.
    if (startCampaignLevel(chapter, level, true) != 0 && map.levelSelectWindow)
        map.levelSelectWindow->setAnimationGoal(L"AUS", 1.0, false);
}

void SolitaireGame2::onLevelHoverEnter(Vel3D::GUIWindow &window)
{
    int chapter = -1, level = -1;
    findLevelWindow(window, chapter, level);
    // Cleared first, so that a level without information does not show the text of the one hovered
    // before.
    screens.levelTooltipText.clear();
    Profil *profile = profileManager->getActiveProfil();
    // Each lookup runs only if the one before it succeeded. A variant that is not null therefore
    // proves that the game and both records exist, which is why they can be dereferenced below
    // without further tests.
    Profil::Kapitel *chapterRecord = profile && chapter >= 0 ? profile->findKapitel(chapter) : nullptr;
    const SolSolitaire *game = chapterRecord ? campaignChapter(chapter) : nullptr;
    const Profil::Level *levelRecord = game ? chapterRecord->findLevel(level) : nullptr;
    const SolVariant *variant = levelRecord ? game->findVariant(numbered(L"LEVEL_", level)) : nullptr;
    if (variant)
        screens.levelTooltipText = levelInformation(*game, *variant, *levelRecord);
    // Runs even without a tooltip text: the label needs the catalogue names only, not the
    // profile's record.
    updateLevelInfo(chapter, level);
}

// Builds the tooltip in one of two forms: a result of 0 or less uses the locked pattern with just
// the names and the word, a higher one a pattern chosen by the criteria in use. The text stays
// empty if the pattern is missing or an unlocked level does not count points.
std::wstring SolitaireGame2::levelInformation(const SolSolitaire &game, const SolVariant &variant,
                                              const Profil::Level &record) const
{
    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    const std::wstring gameName = languages.getString(game.textId);
    const std::wstring levelName = languages.getString(variant.textId);
    const wchar_t *wordId = levelMedalWord(record.result);
    const std::wstring word = wordId ? languages.getString(wordId) : std::wstring();
    std::wstring text;
    if (record.result <= 0) {
        if (const Vel3D::Text *pattern = languageText(languages, L"LA_LEVEL_INFO_LOCKED"))
            pattern->format(text, 3, gameName.c_str(), levelName.c_str(), word.c_str());
        return text;
    }
    bool points = false, time = false, stars = false, cardsLeft = false, combo = false;
    variant.getUsedCriteria(points, time, stars, cardsLeft, combo);
    if (!points)
        return text;
    // Points are certain here, so only combo and stars choose the pattern. Time and cards left are
    // queried because the call returns all five, but they have no part in the choice.
    const wchar_t *templateId = stars ? (combo ? L"LA_LEVEL_INFO_P_C_I" : L"LA_LEVEL_INFO_P_I")
                                      : (combo ? L"LA_LEVEL_INFO_P_C" : L"LA_LEVEL_INFO_P");
    const Vel3D::Text *pattern = languageText(languages, templateId);
    if (!pattern)
        return text;
    // The order must match the chosen pattern: five fixed values, then for gold, silver and bronze
    // in turn the points, the combo if used and the stars if used. Points alone make 5 + 3 = 8
    // arguments, all three criteria 5 + 9 = 14.
    std::vector<Vel3D::FormatArg> args{gameName.c_str(), levelName.c_str(), word.c_str(), record.starsFound,
                                       variant.starsInLevel};
    const VariantThresholds &limits = variant.thresholds;
    for (int medal : {MEDAL_GOLD, MEDAL_SILVER, MEDAL_BRONZE}) {
        args.emplace_back(static_cast<double>(limits.points[medal]));
        if (combo)
            args.emplace_back(limits.combo[medal]);
        if (stars)
            args.emplace_back(limits.stars[medal]);
    }
    return pattern->formatArgs(text, args);
}

// Prepares the chapter's tooltip while the mouse enters, from either its building or its flag; the
// index in each list is the chapter number. A match among the flags replaces one among the
// buildings.
void SolitaireGame2::onChapterHoverEnter(Vel3D::GUIWindow &window)
{
    int chapter = -1;
    const auto &buildings = map.campaignWindows;
    if (auto at = std::find(buildings.begin(), buildings.end(), &window); at != buildings.end())
        chapter = static_cast<int>(at - buildings.begin());
    for (std::size_t i = 0; i < map.chapterFlags.size(); ++i)
        if (map.chapterFlags[i].first == &window)
            chapter = static_cast<int>(i);
    screens.chapterTooltipText.clear();
    Profil *profile = profileManager->getActiveProfil();
    Profil::Kapitel *record = profile && chapter >= 0 ? profile->findKapitel(chapter) : nullptr;
    const SolSolitaire *game = record ? campaignChapter(chapter) : nullptr;
    if (!game)
        return;
    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    SolSolitaire::MedalProgress progress;
    // The medal asked about is one step above the present result and stops at 4: a result of 2
    // asks for 3, while 4 and 5 both ask for 4.
    progress.wanted = std::min(record->result + 1, 4);
    // Must come before the patterns are filled, since they take their star and medal counts from
    // `progress`; the answer picks the pattern.
    const int answer = game->getMissingForMedal(*record, progress, true);
    const std::wstring name = languages.getString(game->textId);
    // A chapter with result 5 gets an empty word, although a level with the same result would get
    // the gold one.
    const wchar_t *wordId = record->result == 5 ? nullptr : levelMedalWord(record->result);
    const std::wstring word = wordId ? languages.getString(wordId) : std::wstring();
    const auto &p = progress;
    const auto fill = [&](const wchar_t *id, std::initializer_list<Vel3D::FormatArg> args) {
        if (const Vel3D::Text *pattern = languageText(languages, id))
            pattern->formatArgs(screens.chapterTooltipText, std::span<const Vel3D::FormatArg>(args.begin(), args.size()));
    };
    // The argument order belongs to the text pattern of each id. An answer other than 0, 1 or 2
    // fills nothing, and the tooltip stays empty as cleared above.
    if (answer == 0)
        fill(L"LA_KAPITEL_INFO", {name.c_str(), word.c_str(), p.starsAvailable, p.starsFound, p.missingStars,
                                  p.goldLevels, p.missingGold, p.silverLevels, p.missingSilver, p.bronzeLevels,
                                  p.missingBronze});
    else if (answer == 1)
        fill(L"LA_KAPITEL_INFO_LOCKED", {name.c_str(), word.c_str()});
    else if (answer == 2)
        fill(L"LA_KAPITEL_INFO_GOLD", {name.c_str(), word.c_str(), p.starsAvailable, p.starsFound, p.goldLevels,
                                       p.silverLevels, p.bronzeLevels});
}

void SolitaireGame2::onChapterTooltipText(Vel3D::GUIWindow *, Vel3D::GUITooltipParam *, std::wstring &text)
{
    // Hands out the text made when the mouse entered the chapter; nothing is looked up again while
    // the tooltip shows.
    text = screens.chapterTooltipText;
}

void SolitaireGame2::onLevelHoverLeave(Vel3D::GUIWindow &)
{
    // Goes back to the chapter last chosen, with no level name. The variable is needed because
    // updateLevelInfo takes its arguments by reference.
    int level = -1;
    updateLevelInfo(play.currentChapter, level);
}

void SolitaireGame2::onLevelTooltipText(Vel3D::GUIWindow *, Vel3D::GUITooltipParam *, std::wstring &text)
{
    // As with the chapters, this text dates from the mouse entering the level, so a result changed
    // since then appears only after the next entry.
    text = screens.levelTooltipText;
}

} // namespace Solitaire
