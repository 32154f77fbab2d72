// The head-up display: the labels show the running game's numbers through
// their language patterns, the medal windows the medal the player is
// playing for, and where the labels stand is where the table's effects fly
// to.
#include "game/app/SolitaireGame2.h"

#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/FormatNumber.h"
#include "game/app/GameScreenText.h"
#include "game/app/HudAnchors.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/Statistik.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Solitaire {

namespace {

D3DXVECTOR2 centreOf(const Vel3D::GUIWindow &window)
{
    const Vel3D::FRect r = window.getScreenRect();
    return D3DXVECTOR2((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

// The medal one criterion is played for: the first threshold from bronze up
// that the value has not reached yet, and the medal below it.
template <class T>
struct NextGoal {
    bool found = false;
    T threshold{};
    const wchar_t *goal = L"WEG";
};

template <class T, class V>
NextGoal<T> nextGoal(const std::array<T, 3> &thresholds, V value)
{
    NextGoal<T> next;
    bool used = false;
    for (T t : thresholds)
        used = used || t != T{};
    if (!used)
        return next;
    static constexpr const wchar_t *kBelow[3] = {L"SILBER", L"BRONZE", L"NIX"};
    for (int i : {MEDAL_BRONZE, MEDAL_SILVER, MEDAL_GOLD})
        if (static_cast<double>(thresholds[i]) > static_cast<double>(value)) {
            next.found = true;
            next.threshold = thresholds[i];
            next.goal = kBelow[i];
            return next;
        }
    next.goal = L"GOLD";
    return next;
}

} // namespace

void SolitaireGame2::updateHud()
{
    HudAnchors &anchors = hudAnchors();
    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    SolitaireManager &catalogue = SolitaireManager::getInstance();
    const SolVariant *variant = catalogue.getCurrentVariant();
    const Statistik *statistic = catalogue.getVariantStatistik();
    // Without a variant no criterion is used.
    const VariantThresholds goals = variant ? variant->thresholds : VariantThresholds{};
    const GameStyle *style = cardTable->getGameStyle();
    // A label shows its own pattern, or its "_GOAL" pattern while there is a
    // goal to show.
    auto fill = [&languages](Vel3D::GUILabel &label, bool withGoal, std::initializer_list<Vel3D::FormatArg> args) {
        std::wstring id = label.getTextId();
        if (withGoal)
            id += L"_GOAL";
        fillLabelPattern(languages, label, id, args);
    };

    if (hud.pointsLabel && hud.pointsMedalWindow) {
        anchors.points = centreOf(*hud.pointsLabel);
        const float score = cardTable->getShownScore();
        const NextGoal next = nextGoal(goals.points, score);
        if (Vel3D::GUILabel *label = labelOf(hud.pointsLabel))
            fill(*label, next.found, {score, next.found ? next.threshold : score});
        hud.pointsMedalWindow->jumpToGoal(next.goal);
    }
    if (hud.creditLabel) {
        anchors.points = centreOf(*hud.creditLabel);
        if (Vel3D::GUILabel *label = labelOf(hud.creditLabel))
            fill(*label, false,
                 {formatNumber(static_cast<std::int64_t>(cardTable->getShownCredit()), languages.getLanguageName())});
    }
    if (hud.multiplierLabel) {
        anchors.multiplier = centreOf(*hud.multiplierLabel);
        if (Vel3D::GUILabel *label = labelOf(hud.multiplierLabel); label && style)
            fill(*label, false, {style->getMultiplier()});
    }
    if (hud.timeLabel) {
        anchors.time = centreOf(*hud.timeLabel);
        if (Vel3D::GUILabel *label = labelOf(hud.timeLabel); label && statistic)
            fill(*label, false, {statistic->time});
    }
    if (hud.comboLabel && hud.comboMedalWindow)
        anchors.combo = centreOf(*hud.comboLabel);
    if (hud.comboLabel && hud.comboMedalWindow && statistic) {
        const NextGoal next = nextGoal(goals.combo, statistic->maxCombo);
        const unsigned long length = style ? style->getComboLength() : 0ul;
        if (Vel3D::GUILabel *label = labelOf(hud.comboLabel))
            fill(*label, next.found, {length, next.found ? next.threshold : statistic->maxCombo});
        hud.comboMedalWindow->jumpToGoal(next.goal);
    }
    if (hud.starsLabel && hud.starsMedalWindow && variant) {
        anchors.stars = tableCamera.screenToTable(windowToVirtual(centreOf(*hud.starsLabel)));
        const std::uint32_t found = cardTable->getStarsFound();
        const NextGoal next = nextGoal(goals.stars, found);
        if (Vel3D::GUILabel *label = labelOf(hud.starsLabel))
            fill(*label, next.found, {found, next.found ? next.threshold : found});
        hud.starsMedalWindow->jumpToGoal(next.goal);
    }
    // The medal the game as it stands would earn.
    if (hud.overallMedalWindow && statistic && variant) {
        const int rated = variant->rateResult(cardTable->getScore(), statistic->time, cardTable->getStarsFound(),
                                              static_cast<std::uint32_t>(std::max(cardTable->getCardsNotInGoal(), 0)),
                                              cardTable->getProgress(), statistic);
        hud.overallMedalWindow->jumpToGoal(rated == 4 ? L"GOLD" : rated == 3 ? L"SILBER" : rated == 2 ? L"BRONZE" : L"NIX");
    }
    // The table's effects aim at the same points.
    ScreenPoints points;
    points.score = anchors.points;
    points.multiplier = anchors.multiplier;
    points.combo = anchors.combo;
    points.star = anchors.stars;
    cardTable->setScreenPoints(points);
}

} // namespace Solitaire
