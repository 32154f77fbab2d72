// The game screen's chapter progress: the stars of the current chapter on a
// vertical bar (the running attempts' over the stored ones), with a mark at
// the height of each medal's threshold.
#include "game/app/SolitaireGame2.h"

#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolitaireManager.h"

namespace Solitaire {

void SolitaireGame2::updateChapterProgress()
{
    auto *bar = dynamic_cast<Vel3D::GUIProgressBar *>(guiSystem->findWindow(L"I_PROGRESS_BAR"));
    const SolSolitaire *chapter = SolitaireManager::getInstance().getCurrentSolitaire();
    if (!bar || !chapter)
        return;
    const float available = static_cast<float>(chapter->starsAvailable);
    // The stars found so far: the levels' best attempts behind, the running
    // attempts in front.
    const Profil::Kapitel *record = currentKapitelRecord();
    const auto starsFound = [&](bool stored) {
        SolSolitaire::MedalProgress progress;
        progress.wanted = 4;
        if (record)
            chapter->getMissingForMedal(*record, progress, stored);
        return static_cast<float>(progress.starsFound);
    };
    if (auto *stored = dynamic_cast<Vel3D::GUIProgressBar *>(guiSystem->findWindow(L"I_PROGRESS_BAR2"))) {
        stored->setMaxValue(available);
        stored->setValue(starsFound(true));
    }
    bar->setMaxValue(available);
    bar->setValue(starsFound(false));

    // Thresholds are kept gold, silver, bronze.
    static constexpr std::pair<const wchar_t *, std::size_t> kMarks[] = {
        {L"I_PROGRESS_BRONZE", 2}, {L"I_PROGRESS_SILBER", 1}, {L"I_PROGRESS_GOLD", 0}};
    for (const auto &[name, medal] : kMarks) {
        Vel3D::GUIWindow *markWindow = guiSystem->findWindow(name);
        if (!markWindow)
            continue;
        // A chapter without stars has no heights to mark.
        markWindow->getOptions().VISIBLE = available > 0.0f;
        if (!(available > 0.0f))
            continue;
        Vel3D::GUIRect &rect = markWindow->getRect();
        rect.pos.Y_REL = 1.0f - static_cast<float>(chapter->chapter.stars[medal]) / available - rect.size.Y_REL / 2.0f;
        markWindow->updateLayout();
    }
}

} // namespace Solitaire
