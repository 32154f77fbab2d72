// The profile list of the profiles screen: one entry per player, copied
// from the entry template, the active player's entry marked; a click on an
// entry makes that player the active one.
//
// The list (profileEntries) holds the creator reference of each entry and
// the panel one of its own, so an entry lives until the list is rebuilt
// and the panel lets it go. Without the panel nothing is built; without
// the template the panel stays empty.
#include "game/app/SolitaireGame2.h"

#include "engine/graphics/sprites/FRect.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "game/app/GameScreenText.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"

namespace Solitaire {

void SolitaireGame2::onProfilesChanged()
{
    std::vector<Vel3D::GUIButton *> old;
    old.swap(screens.profileEntries);
    screens.markedProfileEntry = nullptr;
    for (Vel3D::GUIButton *entry : old)
        entry->release();

    auto *panel = dynamic_cast<Vel3D::GUIScrollPanel *>(guiSystem->findWindow(L"P_ProfilePanel"));
    if (!panel)
        return;
    panel->removeAllChildren();
    panel->getOptions().setLayoutManager(L"DEFAULT");

    if (Vel3D::GUIButton *source = findButtonTemplate(*guiSystem, L"P_ProfilNameVorlage")) {
        for (std::size_t i = 0; i < profileManager->getProfilCount(); ++i) {
            Profil *profile = profileManager->getProfil(i);
            auto *entry = new Vel3D::GUIButton(*source);
            if (Vel3D::GUILabel *label = entry->getLabel())
                label->setText(profile->getName());
            entry->setUserData(profile);
            Vel3D::GUIOptions &options = entry->getOptions();
            options.VISIBLE = true;
            options.LAYOUT_PARAM = L"TOP";
            options.USABLE_FOR_LAYOUTMANAGER = true;
            entry->signalLeftClick.connect(this, &SolitaireGame2::onProfileEntryClicked);
            screens.profileEntries.push_back(entry);
            panel->addChild(entry, false, true);
        }
    }
    markProfileEntries(profileManager->getActiveProfil());
    panel->scrollToWindow(screens.markedProfileEntry, Vel3D::FRect(0.0f, 0.0f, 1.0f, 1.0f));
}

void SolitaireGame2::onProfileEntryClicked(Vel3D::GUIWindow &window)
{
    auto *profile = static_cast<Profil *>(window.getUserData());
    if (!profile)
        return;
    // An entry outlives its profile only until the list is rebuilt; a
    // profile the manager no longer holds is never activated.
    for (std::size_t i = 0; i < profileManager->getProfilCount(); ++i)
        if (profileManager->getProfil(i) == profile) {
            profileManager->setActiveProfil(profile);
            return;
        }
}

} // namespace Solitaire
