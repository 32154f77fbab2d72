// Whether the screen stands: nothing on it moves, and how long until
// something starts to move by itself. The main loop sleeps that long (or
// until input comes) after a frame that found its picture unchanged.
#include "game/app/SolitaireGame2.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/gui/core/GUIShown.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUITooltip.h"
#include "engine/runtime/StartUpLog.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielManager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/Statistik.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "platform/base/TickSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace Solitaire {

namespace {

constexpr double kNothingDue = std::numeric_limits<double>::infinity();

// How long a screen stands before the start-up log marks it.
constexpr std::uint32_t kStandingMarkMs = 1000;

bool animationMoves(const Vel3D::Texture2DAnimation *animation) { return animation && !animation->isSettled(); }

// A shown window or one of its shown children moves: a blend runs, the
// highlight fades, or, where it can be seen, a mover carries it or an
// animation plays on.
bool shownWindowMoves(const Vel3D::GUIWindow &window)
{
    if (!window.getOptions().VISIBLE)
        return false;
    // The highlight follows the hover.
    const double highlight = window.getHighlight();
    if (window.isAnimating() || (window.getHoverState().on ? highlight < 1.0 : highlight > 0.0))
        return true;
    bool wanders = !window.getMovers().empty();
    for (int slot = 0; slot < Vel3D::GUI_ANI_COUNT && !wanders; ++slot)
        wanders = animationMoves(window.getDrawOptions().getAnimation(static_cast<Vel3D::GUIAnimationSlot>(slot)));
    if (wanders && window.getEffectiveAlpha() > 0.0)
        return true;
    for (const Vel3D::GUIWindow *child : window.getChildList())
        if (shownWindowMoves(*child))
            return true;
    return false;
}

// Shown, and not wholly transparent.
bool seen(const Vel3D::GUIWindow *window) { return Vel3D::isShownWithAncestors(window) && window->getEffectiveAlpha() > 0.0; }

// Seconds until a tooltip waiting on its hover window shows.
double tooltipDue(const Vel3D::GUISystem &gui)
{
    double due = kNothingDue;
    for (const Vel3D::GUITooltipBase *base : gui.getTooltips()) {
        const auto *tooltip = dynamic_cast<const Vel3D::GUITooltip *>(base);
        // A hover window that went with its screen counts no more hover time.
        if (!tooltip || tooltip->isShown() || !Vel3D::isShownWithAncestors(tooltip->getHoverWindow()) || !tooltip->getCurrentEntry())
            continue;
        due = std::min(due, std::max(0.0, tooltip->getShowTime() - tooltip->getHoverWindow()->getHoverState().timeOn));
    }
    return due;
}

// Seconds of play until the shown play time changes: its label rounds to
// whole seconds, so it turns at every half.
double clockDue(double played)
{
    const double fraction = played - std::floor(played);
    return fraction < 0.5 ? 0.5 - fraction : 1.5 - fraction;
}

// The shown score and credit ease towards their values: each fixed step of
// s seconds moves a shown value by (value - shown) * 5 * s, then the time's
// decay pulls the running game's value down by decay * s. Once the gap has
// settled at a fifth of the decay the shown value falls at the decay's rate
// however the time is cut into steps, so a single step after a sleep leaves
// it where sixty steps a second would: the loop can sleep until the step
// that turns a label. While the gap still settles, steps of another length
// lead elsewhere, and the frames run at their full rate.
constexpr double kEaseRate = 5.0;
// A gap this close to its settled value (the floats' own rounding of a
// four-digit score keeps it about that far) moves the shown value a small
// part of a frame's fall away from where the frames at full rate lead.
double settledGap(double value) { return 1e-3 + std::fabs(value) * 1e-6; }

// The nearest point at or beyond `x` in the direction of `down` where a label
// of the value can turn: every whole unit, every half unit too unless the
// label cuts to whole units (`halves` false: a label that rounds turns at the
// halves), and each medal threshold.
double nextTurn(double x, bool down, bool halves, std::span<const float> thresholds)
{
    const double units = halves ? 2.0 : 1.0;
    double turn = (down ? std::floor(units * x) : std::ceil(units * x)) / units;
    for (const float threshold : thresholds) {
        const double t = threshold;
        if (down ? t <= x && t > turn : t >= x && t < turn)
            turn = t;
    }
    return turn;
}

// Seconds of play until a step moves the shown value across a turn of its
// label (0: the frames run at their full rate). `pull` is what the decay
// takes from the value a second; `floor` stops the value (the credit stops
// at nothing), where the pull ends and the gap settles anew.
double shownDue(double value, double shown, double pull, double floor, bool halves, std::span<const float> thresholds)
{
    const double gap = value - shown;
    const bool pulled = pull > 0.0 && value > floor;
    if (std::fabs(gap - (pulled ? -pull / kEaseRate : 0.0)) > settledGap(value))
        return 0.0;
    if (!pulled) {
        // Close to a value that stands: a turn still to come lies between
        // the two, and the frames reach it at their full rate.
        if (gap == 0.0)
            return kNothingDue;
        const double turn = nextTurn(shown, gap < 0.0, halves, thresholds);
        return (gap < 0.0 ? turn > value : turn < value) ? 0.0 : kNothingDue;
    }
    // The shown value follows the falling value from above.
    if (!(gap < 0.0))
        return 0.0;
    const double turn = nextTurn(shown, true, halves, thresholds);
    return std::min((value - floor) / pull, (shown - turn) / (-gap * kEaseRate));
}

// Whether the label of that text id, or its pattern with a goal, can turn
// where its first number crosses the half unit after `whole`; a label
// without a pattern is taken to turn there.
bool labelTurnsAtTheHalf(const Vel3D::LanguageManager &languages, const std::wstring &textId, double whole)
{
    for (const std::wstring &id : {textId, textId + L"_GOAL"}) {
        const Vel3D::Text *pattern = languageText(languages, id);
        if (!pattern || turnsAtTheHalf(*pattern, whole))
            return true;
    }
    return false;
}

// Seconds of play until the medal the game as it stands would earn can
// change by itself: the score falling below a medal's points, the play time
// reaching a medal's limit.
double medalDue(const VariantThresholds &goals, double score, double pull, double played)
{
    double due = kNothingDue;
    for (std::size_t medal = 0; medal < goals.points.size(); ++medal) {
        const double points = goals.points[medal], limit = goals.time[medal];
        if (pull > 0.0 && score >= points)
            due = std::min(due, (score - points) / pull);
        if (played < limit)
            due = std::min(due, limit - played);
    }
    return due;
}

} // namespace

double SolitaireGame2::standingSeconds()
{
    // 1. Anything that moves now keeps the frame at its full rate.
    if (PartikelManager::getInstance().getRunningCount() > 0 || miniGames->getCurrent() ||
        map.runningStoryPart || ExtendedTutorialManager::getInstance().isRunning() || edgeScrollDirections != 0)
        return 0.0;
    if (results.gameEndState != 0 || (results.pointsResultLabel && isMenuActive(L"AUSWERTUNGMENU")))
        return 0.0;
    if (help.gameNamePulse.x != help.gameNamePulse.y || help.helpPulse.x != help.helpPulse.y)
        return 0.0;
    for (const auto &fade : music.fades)
        if (fade.running && fade.progress < 1.0)
            return 0.0;
    for (const GameMap::Pulse &pulse : map.campaignWindowPulses)
        if (pulse.timeLeft >= 0.0f)
            return 0.0;
    if (isMenuActive(L"LEVELAUSWAHLMENU"))
        for (const Vel3D::Texture2DAnimation *animation : map.mapObjectAnimations)
            if (animationMoves(animation))
                return 0.0;
    // The results' stars show the frames of an animation of their own.
    if (animationMoves(popups.medalStarAnimation))
        for (const Vel3D::GUIWindow *star : results.starWindows)
            if (seen(star))
                return 0.0;
    // The drawn cursor plays forward while the left button is held and
    // back to its first frame when it is let go.
    const Vel3D::DirectInputInterface *input = engine->getDirectInputInterface();
    const int choice = effectiveCursorChoice();
    if (input && input->isSystemCursorHidden() && choice != 3) {
        const Vel3D::Texture2DAnimation *cursor = cursorAnimations[kMouseCursors + static_cast<std::size_t>(choice)];
        const Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        const bool held = mouse.isButtonDown(Vel3D::Vel3DMouseButton(0));
        if (cursor && cursor->isPlaying() && cursor->getFrameCount() > 1 &&
            (held ? !cursor->isSettled() : cursor->getPosition() > 0.0))
            return 0.0;
    }
    if (!popups.achievementQueue.empty() && canShowAchievementPopup(*popups.achievementQueue.front()))
        return 0.0;
    for (const Vel3D::GUIWindow *window : guiSystem->getWindows())
        if (shownWindowMoves(*window))
            return 0.0;

    // 2. What is due by itself: a menu's timer or blinking cursor, a
    // tooltip.
    double due = std::min(menuManager->secondsUntilDue(), tooltipDue(*guiSystem));
    if (popups.achievementPopupTime > 0.0f)
        due = std::min(due, static_cast<double>(popups.achievementPopupTime));
    if (appActive && isMenuActive(L"INGAMEMENU")) {
        // Cards that wait to move, turn or show.
        for (const Karte *card : cardTable->getCards())
            if (card && (card->getFlyPath() || card->getDelay() > 0.0f || card->getRevealDelay() > 0.0f))
                return 0.0;
        if (shop.tipTimer.running && shop.tipTimer.progress < 1.0f)
            return 0.0;
        // The full bars' reminders.
        for (std::size_t god = 0; god < shop.godBars.size() && god < shop.godReminderDelay.size(); ++god)
            if (shop.godBars[god] && shop.godBars[god]->getProgress() >= 1.0f)
                due = std::min(due, static_cast<double>(shop.godReminderDelay[god]));
        if (shop.tipButton && shop.tipButton->getProgress() >= 1.0f)
            due = std::min(due, static_cast<double>(shop.tipReadyDelay));
        // A move's judgement follows its cards; the sounds timed with a
        // flight; the play time, while the game's clock runs.
        const Timers &timers = cardTable->getTimers();
        if (timers.judgementPending)
            return 0.0;
        const Vel3D::PerfTimer &timer = engine->getTimer();
        if (!timer.isPaused() && timer.getUserTimeFactor() > 0.0) {
            const GameStyle *style = cardTable->getGameStyle();
            const double decay = style ? style->scoreDownMultiplier : 1.0;
            const double pull = cardTable->getGameStatus() == 0 ? decay : 0.0;
            const TableScore &score = cardTable->getScoreRecord();
            const SolVariant *variant = SolitaireManager::getInstance().getCurrentVariant();
            const VariantThresholds goals = variant ? variant->thresholds : VariantThresholds{};
            // The points label fills its pattern with the shown score; the
            // coins label writes the whole coins, cut.
            const Vel3D::GUILabel *pointsLabel = hud.pointsLabel ? labelOf(hud.pointsLabel) : nullptr;
            const bool pointHalves =
                !pointsLabel || labelTurnsAtTheHalf(engine->getLanguageManager(), pointsLabel->getTextId(),
                                                    std::floor(static_cast<double>(score.shownTotal())));
            double gameDue = std::min(shownDue(score.total(), score.shownTotal(), pull,
                                               -std::numeric_limits<double>::infinity(), pointHalves, goals.points),
                                      shownDue(score.credit, score.shownCredit, pull, 0.0, false, {}));
            for (const auto &cue : timers.timedCues)
                gameDue = std::min(gameDue, static_cast<double>(std::max(cue.first, 0.0f)));
            const Statistik *statistic = SolitaireManager::getInstance().getVariantStatistik();
            if (hud.timeLabel && statistic)
                gameDue = std::min(gameDue, clockDue(statistic->time));
            if (statistic && variant)
                gameDue = std::min(gameDue, medalDue(goals, score.total(), pull, statistic->time));
            // The play moves in whole fixed steps: what turns within a step
            // shows with the step's end, once the time kept from the last
            // frame and the time slept fill it.
            if (gameDue > 0.0 && !std::isinf(gameDue)) {
                const double steps = std::ceil(gameDue / fixedStep - 1e-6);
                gameDue = std::max(steps * fixedStep - fixedStepAccumulator, 0.0);
            }
            due = std::min(due, gameDue / timer.getUserTimeFactor());
        }
    }
    return std::max(due, 0.0);
}

void SolitaireGame2::noteScreenStanding(double standing)
{
    Vel3D::StartUpLog &log = engine->getStartUpLog();
    if (!log.isReadyWritten() || log.isStandingWritten())
        return;
    // A second with nothing moving and no menu waiting to leave by itself
    // (what is due wakes the loop only for a moment): the screen stands.
    const std::uint32_t now = platform::getTickCount();
    if (!standingStart || standing <= 0.0 || !std::isinf(menuManager->secondsUntilTimedLink()))
        standingStart = now;
    else if (platform::tickDelta(now, *standingStart) >= kStandingMarkMs)
        log.noteStanding();
}

} // namespace Solitaire
