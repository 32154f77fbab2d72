// The achievements screen: every achievement's medal picture, its progress
// towards the next medal, its tooltip, and the overall progress bars; the
// shared text box that shows the entry under the mouse; and the pop-up that
// announces each new medal in turn, with its sound and sparkle.
//
// Nothing here fails: a missing window, label, tooltip, text or picture
// leaves what it would have changed as it is.
#include "game/app/SolitaireGame2.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUITooltipParam.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/progress/story/PlayNamedSound.h"
#include "game/progress/Achivement.h"
#include "game/progress/AchivementManager.h"

#include <algorithm>
#include <span>

namespace Solitaire {

namespace {

// What a medal shows: its picture's name prefix, the tooltip's general
// prefix and suffix texts, and the goal the progress counts towards.
struct MedalLook {
    // Joined with the achievement's name to find the texture animation, so each achievement needs
    // one picture per medal.
    const wchar_t *picture;
    const wchar_t *sparkle; // the pop-up's emitter; null for none
    const wchar_t *prefix;
    const wchar_t *suffix;
    // An index for getGoal, not the goal itself. Gold has no further medal, so it repeats 3 and
    // keeps counting towards its own goal.
    int nextGoal;
};

// Indexed by the medal's number, 0 to 3, so the rows must stay in that order. The screen clamps
// the number before it looks here and the pop-up turns down anything outside the range.
constexpr MedalLook kMedalLooks[] = {
    {L"NIX_", nullptr, L"ACHIVEMENTS_PRE_NIX", L"ACHIVEMENTS_POST_NIX", 1},
    {L"BRONZE_", L"SOLITAIRE_ACHIVE_PARTIKEL_BRONZE", L"ACHIVEMENTS_PRE_BRONZE", L"ACHIVEMENTS_POST_BRONZE", 2},
    {L"SILBER_", L"SOLITAIRE_ACHIVE_PARTIKEL_SILBER", L"ACHIVEMENTS_PRE_SILBER", L"ACHIVEMENTS_POST_SILBER", 3},
    {L"GOLD_", L"SOLITAIRE_ACHIVE_PARTIKEL_GOLD", L"ACHIVEMENTS_PRE_GOLD", L"ACHIVEMENTS_POST_GOLD", 3},
};

// How long a pop-up stays, and its blends in and out.
constexpr float kPopupSeconds = 3.0f;

// Ends a held emitter now and lets go of it.
void endEmitter(SolPartikelEmitter *&emitter)
{
    // Taken by reference so that the caller's pointer becomes null as well; a second call then
    // does nothing. The override is set before the release, because the emitter may be gone once
    // this reference is given back.
    if (!emitter)
        return;
    emitter->setFinishOverride(1);
    emitter->release();
    emitter = nullptr;
}

// value / goal as a percentage within 0..100; 0 for a goal of 0.
double percentOf(float value, float goal)
{
    if (goal == 0.0f)
        return 0.0;
    // A value beyond its goal stays at the full bar: 15 of 10 would be 150 and gives 100.
    return std::clamp(static_cast<double>(value) / static_cast<double>(goal) * 100.0, 0.0, 100.0);
}

std::wstring formatText(const Vel3D::Text &pattern, std::initializer_list<Vel3D::FormatArg> args)
{
    // The span merely views the caller's argument list, which lives until the call returns; the
    // text handed back is a copy of its own.
    std::wstring text;
    pattern.formatArgs(text, std::span<const Vel3D::FormatArg>(args.begin(), args.size()));
    return text;
}

} // namespace

// Can be run again at any later time to refresh the screen: patterns are fetched anew from the
// language texts by id, since the texts on show have already been filled in by an earlier run.
void SolitaireGame2::buildAchievementsScreen()
{
    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    double percentSum = 0.0;
    int counted = 0;
    const bool hasTextBox = guiSystem->findWindow(L"ACHIVE_TEXT_BOX") != nullptr;

    for (Achivement *achievement : achievements->getAll()) {
        const std::wstring &name = achievement->getName();
        Vel3D::GUIWindow *entry = guiSystem->findWindow(name);
        // An achievement without a window on this screen is left out of the overall average too.
        if (!entry)
            continue;
        Vel3D::GUILabel *label = labelOf(guiSystem->findWindow(L"TEXT_" + name));
        const Vel3D::Text *labelPattern = label ? languageText(languages, label->getTextId()) : nullptr;

        // Disconnected first, so that building the screen again leaves one connection per signal
        // instead of calling the handler once more for each build.
        entry->signalMouseEnter.disconnect(this);
        entry->signalMouseEnter.connect(this, &SolitaireGame2::onAchievementHoverEnter);
        entry->signalMouseLeave.disconnect(this);
        entry->signalMouseLeave.connect(this, &SolitaireGame2::onAchievementHoverLeave);

        const int medal = std::clamp(static_cast<int>(achievement->getMedal()), 0, 3);
        const MedalLook &look = kMedalLooks[medal];
        Vel3D::GUITooltipParam *tooltip = entry->getFirstTooltip();
        const Vel3D::Text *tooltipPattern =
            tooltip ? languageText(languages, tooltip->getTextId() +
                                                  achievement->getPostTextId(static_cast<AchivementMedal>(medal)))
                    : nullptr;

        const float value = achievement->getValue();
        // The overall figure measures against goal 3, while the label below uses the next medal's
        // goal. With a value of 5, a next goal of 10 and a goal 3 of 20, the label gets 50 and the
        // average takes in 25.
        percentSum += percentOf(value, achievement->getGoal(3));
        ++counted;

        if (Vel3D::Texture2DAnimation *picture =
                Vel3D::TextureManager::getInstance().findAnimation(std::wstring(look.picture) + name))
            entry->getDrawOptions().setBackgroundAnimation(picture);
        const float nextGoal = achievement->getGoal(look.nextGoal);
        if (label && labelPattern)
            label->setText(formatText(*labelPattern, {percentOf(value, nextGoal)}));
        if (tooltip && tooltipPattern) {
            std::wstring text;
            // The prefix and suffix are general texts chosen by medal; the achievement decides for
            // each of them whether its tooltip carries it.
            if (achievement->hasPrefix())
                text += languages.getString(look.prefix);
            text += formatText(*tooltipPattern, {static_cast<double>(value), static_cast<double>(nextGoal)});
            if (achievement->hasSuffix())
                text += languages.getString(look.suffix);
            tooltip->setText(text);
        }
        // Comes after the normal texts because it replaces them. An achievement that already has a
        // medal keeps its progress texts even when it is not enabled.
        if (medal == 0 && !achievement->isEnabled()) {
            if (label)
                label->setText(languages.getString(L"ACHIVEMENTS_LOCKED"));
            if (tooltip)
                tooltip->setText(languages.getString(L"ACHIVEMENTS_LOCKED2"));
        }
        // A hidden label feeds the shared text box instead of a tooltip.
        if (hasTextBox && label && !label->getOptions().VISIBLE && tooltip) {
            // Has to be the last step for an entry, so that the text moved into the label is the
            // finished one, a locked notice included. The tooltip is then emptied so the same text
            // does not show twice.
            std::wstring text;
            label->setText(tooltip->getText(text));
            tooltip->setText(std::wstring());
        }
    }

    // With no entry counted the bars show full, which also avoids dividing by zero.
    const double overall = counted > 0 ? percentSum / counted : 100.0;
    std::vector<Vel3D::GUIWindow *> cups;
    guiSystem->findWindows(cups, Vel3D::GUINameFilter(L"ACH_CUP_"));
    for (Vel3D::GUIWindow *window : cups) {
        // The name filter can match windows of other kinds; those are passed over.
        auto *bar = dynamic_cast<Vel3D::GUIProgressBar *>(window);
        if (!bar)
            continue;
        bar->setValue(static_cast<float>(overall));
        if (Vel3D::GUITooltipParam *tooltip = bar->getFirstTooltip())
            if (const Vel3D::Text *pattern = languageText(languages, tooltip->getTextId()))
                tooltip->setText(formatText(*pattern, {overall}));
    }
}

// Puts the achievement in the queue and leaves the showing to updateAchievementPopup. The medal
// passed in is not kept: the pop-up reads the achievement's medal at the moment it opens.
void SolitaireGame2::onAchievementMedal(Achivement &achievement, const AchivementMedal &)
{
    // Without the pop-up nothing would ever take an entry off the queue.
    if (popups.achievementPopup)
        popups.achievementQueue.push_back(&achievement);
}

bool SolitaireGame2::canShowAchievementPopup(const Achivement &) const
{
    // While the window is still blending in or out the next entry has to wait, so two
    // announcements do not run into each other.
    if (!popups.achievementPopup || popups.achievementPopup->isAnimating())
        return false;
    // An open menu from this list holds the queue back without losing entries; they appear once it
    // is closed.
    for (const wchar_t *menu :
         {L"ACHIVEMENTS_MENU", L"ACHIVEMENTS_MENU2", L"TUTORIALMENU", L"USE_SETTINGS_MENU", L"MINIGAMEMENU"})
        if (isMenuActive(menu))
            return false;
    return true;
}

// Everything that can refuse is checked before the first change, so a false result leaves the
// window, the sound and the timer untouched.
bool SolitaireGame2::showAchievementPopup(const Achivement &achievement)
{
    const int medal = static_cast<int>(achievement.getMedal());
    if (medal < 0 || medal > 3 || !popups.achievementPopup)
        return false;
    const MedalLook &look = kMedalLooks[medal];
    Vel3D::Texture2DAnimation *picture =
        Vel3D::TextureManager::getInstance().findAnimation(std::wstring(look.picture) + achievement.getName());
    if (!picture)
        return false;
    // A pop-up without the picture child shows the medal as its own background.
    Vel3D::GUIWindow *pictureWindow = popups.achievementPopup->findChild(L"SOLITAIRE_ACHIVEMENT_PIC");
    (pictureWindow ? pictureWindow : popups.achievementPopup)->getDrawOptions().setBackgroundAnimation(picture);
    popups.achievementPopup->setAnimationGoal(L"AN", kPopupSeconds, false);
    // A time above 0 marks the pop-up as open and starts the countdown in updateAchievementPopup.
    popups.achievementPopupTime = kPopupSeconds;
    playNamedSound(L"ACHIVEMENT_UNLOCKED", true);
    if (Vel3D::GUIWindow *anchor = popups.achievementParticleAnchor) {
        // The emitter of the previous announcement is let go first; overwriting the pointer would
        // lose the reference held on it.
        endEmitter(popups.achievementEmitter);
        if (look.sparkle) {
            const Vel3D::FRect area = anchor->getScreenRect();
            const D3DXVECTOR2 centre((area.left + area.right) * 0.5f, (area.top + area.bottom) * 0.5f);
            if (SolPartikelEmitter *emitter = PartikelManager::getInstance().spawnAt(look.sparkle, centre)) {
                // This reference belongs to popups.achievementEmitter and is given back by
                // endEmitter.
                emitter->addRef();
                emitter->attachToWindow(anchor);
                emitter->setFinishOverride(-1);
                popups.achievementEmitter = emitter;
            }
        }
    }
    return true;
}

void SolitaireGame2::hideAchievementPopup()
{
    if (popups.achievementPopup)
        popups.achievementPopup->setAnimationGoal(L"AUS", kPopupSeconds, false);
    endEmitter(popups.achievementEmitter);
    // Below 0 means closed, so the next update looks at the queue again instead of counting down.
    popups.achievementPopupTime = -1.0f;
}

// Each call either counts down the open pop-up or tries to open the next one, not both. With a
// step of 0.5 the 3 seconds end on the sixth call, which starts the closing blend; the next entry
// then waits until canShowAchievementPopup finds that blend finished.
void SolitaireGame2::updateAchievementPopup(float step)
{
    if (!popups.achievementPopup)
        return;
    if (popups.achievementPopupTime > 0.0f) {
        popups.achievementPopupTime -= step;
        if (popups.achievementPopupTime <= 0.0f)
            hideAchievementPopup();
        return;
    }
    if (popups.achievementQueue.empty() || !canShowAchievementPopup(*popups.achievementQueue.front()))
        return;
    Achivement *first = popups.achievementQueue.front();
    // Taken off before it is shown and whatever the outcome, so an achievement whose picture is
    // missing is dropped instead of blocking those behind it.
    popups.achievementQueue.erase(popups.achievementQueue.begin());
    showAchievementPopup(*first);
}

} // namespace Solitaire
