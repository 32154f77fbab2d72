// The results screen after a game: the medal, the time, the points counting
// up from 0, undos with what they cost, combos, multiplier and stars, and
// the buttons that lead on.
#include "game/app/SolitaireGame2.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/FormatNumber.h"
#include "game/app/GameScreenText.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"

#include <cmath>
#include <limits>

namespace Solitaire {

namespace {

// What the undos cost: their count times the (negative) penalty, as a
// signed whole number; a product beyond 64 bits is held at the limit.
std::int64_t undoCost(std::uint32_t undos, float penalty)
{
    const double cost = std::trunc(static_cast<double>(undos) * static_cast<double>(penalty));
    if (!(cost == cost))
        return 0;
    if (cost <= static_cast<double>(std::numeric_limits<std::int64_t>::min()))
        return std::numeric_limits<std::int64_t>::min();
    if (cost >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(cost);
}

// The value truncated to a whole number (0 for NaN, held at the limits).
std::int64_t wholePoints(float value) { return undoCost(1, value); }

} // namespace

void SolitaireGame2::fillResultsScreen(int result, bool storeResult, bool freeGame, bool pointsTooLow,
                                       bool comboTooLow, bool starsTooLow)
{
    Vel3D::LanguageManager &languages = engine->getLanguageManager();
    const std::wstring &language = languages.getLanguageName();
    SolitaireManager &catalogue = SolitaireManager::getInstance();
    const Statistik *game = catalogue.getVariantStatistik();
    const auto find = [this](const wchar_t *name) { return guiSystem->findWindow(name); };
    const auto jump = [](Vel3D::GUIWindow *window, bool shown) {
        if (window)
            window->jumpToGoal(shown ? L"AN" : L"AUS");
    };
    const auto fill = [&languages, this](const wchar_t *name, std::initializer_list<Vel3D::FormatArg> args) {
        if (Vel3D::GUILabel *label = labelOf(guiSystem->findWindow(name)))
            fillLabelPattern(languages, *label, args);
    };
    // The points count from 0 up to the score in the label.
    const auto countUp = [this](Vel3D::GUIWindow *label) {
        results.pointsResultLabel = label;
        results.pointsCounter.set(0.0f, cardTable->getScore(), 0.0f);
        showCountedPoints();
    };
    const auto fillUndos = [&](const wchar_t *name) {
        GameStyle *style = StyleManager::getInstance().getGameStyle();
        const float penalty = style ? style->getUndoPenalty(true) : 0.0f;
        fill(name, {game->undos, formatNumber(undoCost(game->undos, penalty), language)});
    };

    // 1-2.
    jump(find(L"A_STORY"), campaignMode);
    jump(find(L"A_FREIES_SPIEL"), !campaignMode);
    if (storeResult)
        results.lastResult = result;
    const double time = cardTable->getTime();
    if (campaignMode) {
        // 3. Time, points, undos, combos, multiplier and stars; a criterion
        // that was too low shows in its own window.
        fill(L"A_ST_Zeit", {time});
        Vel3D::GUIWindow *points = find(L"A_ST_Points");
        Vel3D::GUIWindow *pointsLost = find(L"A_ST_Points_Lose");
        jump(points, !pointsTooLow);
        jump(pointsLost, pointsTooLow);
        countUp(pointsTooLow ? pointsLost : points);
        if (game) {
            fillUndos(L"A_ST_Undos");
            if (const Statistik *overall = Vel3D::findNamedObject(StatistikManager::getInstance().getStatistiks(), L"DEFAULT")) {
                jump(find(L"A_ST_Combo"), !comboTooLow);
                jump(find(L"A_ST_Combo_Lose"), comboTooLow);
                fill(L"A_ST_Combo", {game->maxCombo});
                fill(L"A_ST_Combo_Lose", {game->maxCombo});
                fill(L"A_ST_Combo2", {overall->maxCombo});
            }
            fill(L"A_ST_Multi", {static_cast<double>(game->maxMultiplier)});
        }
        jump(find(L"A_ST_Rohstoff"), !starsTooLow);
        jump(find(L"A_ST_Rohstoff_Lose"), starsTooLow);
        const std::uint32_t found = cardTable->getStarsFound();
        for (const wchar_t *name : {L"A_ST_Rohstoff", L"A_ST_Rohstoff_Lose"}) {
            if (const SolVariant *variant = catalogue.getCurrentVariant())
                fill(name, {found, variant->starsInLevel});
            else
                fill(name, {found});
        }
        if (Vel3D::GUIWindow *picture = find(L"A_ST_Rohstoffbild"))
            showStarPicture(*picture);
    } else {
        // 4.
        fill(L"A_FG_Zeit", {time});
        countUp(find(L"A_FG_Points"));
        if (game) {
            fillUndos(L"A_FG_Undos");
            fill(L"A_FG_Mix", {game->mixes});
        }
    }
    // 5. The medal.
    if (const wchar_t *goal = medalGoal(result == 0 ? 1 : result))
        if (Vel3D::GUIWindow *medal = find(L"A_AUSWERTUNG_RESULT"))
            medal->jumpToGoal(goal);
    // 6. The buttons: a free game goes back; a level with a medal on to the
    // next one, else back; both may play again.
    Vel3D::GUIWindow *back = find(L"A_BACK");
    Vel3D::GUIWindow *next = find(L"A_NEXT");
    Vel3D::GUIWindow *restart = find(L"A_RESTART");
    if (freeGame) {
        if (back)
            back->jumpToGoal(L"AN_C");
        jump(next, false);
        jump(restart, false);
    } else {
        jump(restart, true);
        const bool onward = campaignMode && play.nextLevelKnown;
        jump(next, onward);
        jump(back, !onward);
    }
}

void SolitaireGame2::showStarPicture(Vel3D::GUIWindow &window)
{
    auto *star = dynamic_cast<Vel3D::Texture2D *>(cardTable->getStarTexture());
    Vel3D::GUIDrawOptions &options = window.getDrawOptions();
    options.setBackgroundTexture(star);
    if (star) {
        options.useBackgroundPart = true;
        options.backgroundPart = Vel3D::FRect(star->getRect());
    }
}

void SolitaireGame2::showCountedPoints()
{
    // A campaign's points show with separators, a free game's as a plain
    // number.
    Vel3D::LanguageManager &languages = engine->getLanguageManager();
    const float value = results.pointsCounter.value;
    if (Vel3D::GUILabel *label = labelOf(results.pointsResultLabel)) {
        if (campaignMode)
            fillLabelPattern(languages, *label, {formatNumber(wholePoints(value), languages.getLanguageName())});
        else
            fillLabelPattern(languages, *label, {static_cast<double>(value)});
    }
}

void SolitaireGame2::updatePointsCountUp(float realDt)
{
    if (!isMenuActive(L"AUSWERTUNGMENU") || !results.pointsResultLabel)
        return;
    results.pointsCounter.update(realDt);
    showCountedPoints();
    if (results.pointsCounter.progress >= 1.0f)
        results.pointsResultLabel = nullptr;
}

} // namespace Solitaire
