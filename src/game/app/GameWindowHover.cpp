// How the screens answer the mouse: a sound over buttons, the help and
// statistics buttons showing while hovered, the achievement entries telling
// their text and sparkling in their medal's colour; and the help texts sized
// to their panels so their scroll bars fit.
#include "game/app/SolitaireGame2.h"

#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "game/app/GameScreenText.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/table/PlaySound.h"
#include "game/progress/Achivement.h"
#include "game/progress/AchivementManager.h"

#include <algorithm>

namespace Solitaire {

namespace {

using Vel3D::GUIWindow;

// Sets the flag while alive; false when it was set already (a call from
// inside the same slot).
class ReentryGuard {
public:
    explicit ReentryGuard(bool &flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~ReentryGuard()
    {
        if (m_entered)
            m_flag = false;
    }
    ReentryGuard(const ReentryGuard &) = delete;
    ReentryGuard &operator=(const ReentryGuard &) = delete;
    bool entered() const { return m_entered; }

private:
    bool &m_flag;
    bool m_entered;
};

// Fits a help text to its text's height (fitLabelToText); `guard` keeps the
// layout's own rectangle signal from fitting it again. True when it was
// laid out anew.
bool fitHelpLabel(GUIWindow &window, bool &guard, bool atLeastTheArea)
{
    auto *label = dynamic_cast<Vel3D::GUILabel *>(&window);
    if (!label)
        return false;
    const ReentryGuard entered(guard);
    if (!entered.entered())
        return false;
    return Vel3D::fitLabelToText(*label, atLeastTheArea);
}

} // namespace

void SolitaireGame2::onHoverWindowChanged(GUIWindow *window)
{
    auto *button = dynamic_cast<Vel3D::GUIButton *>(window);
    if (button && button->getOptions().INPUT_IGNORE == 0)
        playSound(L"OverButton");
}

void SolitaireGame2::onHelpHoverEnter(GUIWindow &)
{
    if (help.helpButton && help.helpPulse.x <= 0.0f)
        help.helpButton->setAnimationGoal(L"AN", 1.0, false);
}

void SolitaireGame2::onHelpHoverLeave(GUIWindow &)
{
    if (help.helpButton && help.helpPulse.x <= 0.0f)
        help.helpButton->setAnimationGoal(L"AUS", 1.0, false);
}

void SolitaireGame2::onStatisticsHoverEnter(GUIWindow &)
{
    if (decorations.statisticsButton)
        decorations.statisticsButton->setAnimationGoal(L"AN", 1.0, false);
}

void SolitaireGame2::onHoverZoneClicked(GUIWindow &zone)
{
    GUIWindow *button = &zone == decorations.statisticsHoverZone ? decorations.statisticsButton
                        : &zone == help.helpHoverZone            ? help.helpButton
                                                                 : nullptr;
    // The zone is what the player sees and presses; its note may still be
    // fading in.
    if (button)
        button->signalLeftClick.emit(*button);
}

void SolitaireGame2::onStatisticsHoverLeave(GUIWindow &)
{
    if (decorations.statisticsButton)
        decorations.statisticsButton->setAnimationGoal(L"AUS", 1.0, false);
}

void SolitaireGame2::endAchievementParticles()
{
    if (!hover.achievementEmitter)
        return;
    hover.achievementEmitter->setFinishOverride(1);
    hover.achievementEmitter->release();
    hover.achievementEmitter = nullptr;
}

void SolitaireGame2::onAchievementHoverEnter(GUIWindow &window)
{
    endAchievementParticles();
    hover.achievement = nullptr;
    Achivement *achievement = achievements ? achievements->find(window.getName()) : nullptr;
    Vel3D::GUILabel *entryText = labelOf(guiSystem->findWindow(L"TEXT_" + window.getName()));
    Vel3D::GUILabel *textBox = labelOf(guiSystem->findWindow(L"ACHIVE_TEXT_BOX"));
    if (entryText && textBox)
        textBox->setText(entryText->getText());
    GUIWindow *mask = window.findChild(L"PARTIKEL_MASK");
    if (!mask || !achievement)
        return;
    static constexpr const wchar_t *kEmitters[] = {nullptr, L"SOLITAIRE_ACHIVE_PARTIKEL_BRONZE",
                                                   L"SOLITAIRE_ACHIVE_PARTIKEL_SILBER", L"SOLITAIRE_ACHIVE_PARTIKEL_GOLD"};
    const int medal = static_cast<int>(achievement->getMedal());
    if (medal < 1 || medal > 3)
        return;
    const Vel3D::FRect r = mask->getScreenRect();
    SolPartikelEmitter *emitter = PartikelManager::getInstance().spawnAt(
        kEmitters[medal], D3DXVECTOR2((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f));
    if (!emitter)
        return;
    emitter->setFinishOverride(-1);
    emitter->attachToWindow(mask);
    emitter->addRef();
    hover.achievementEmitter = emitter;
    hover.achievement = achievement;
}

void SolitaireGame2::onAchievementHoverLeave(GUIWindow &)
{
    endAchievementParticles();
    if (Vel3D::GUILabel *textBox = labelOf(guiSystem->findWindow(L"ACHIVE_TEXT_BOX")))
        textBox->setTextId(textBox->getTextId());
}

void SolitaireGame2::onHelpTextResized(GUIWindow &window)
{
    if (fitHelpLabel(window, hover.fittingHelpText, true))
        resetHelpScroll();
}

void SolitaireGame2::onHelpTextChanged(Vel3D::GUILabel &label)
{
    onHelpTextResized(label);
    resetHelpScroll();
}

void SolitaireGame2::onHelpLabelResized(GUIWindow &window) { fitHelpLabel(window, hover.fittingHelpLabel, false); }

} // namespace Solitaire
