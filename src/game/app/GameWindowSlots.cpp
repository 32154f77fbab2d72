// The slots the screens' windows are connected to. What each does comes
// with its screen; until then they take the signal and do nothing.
#include "game/app/SolitaireGame2.h"

#include "engine/gui/core/GUIWindow.h"

namespace Solitaire {

void SolitaireGame2::onFullscreenSliderChanged(Vel3D::GUISlider &, const float &) {}
void SolitaireGame2::onFullscreenCheckboxChanged(Vel3D::GUICheckboxButton &) {}
void SolitaireGame2::onResolutionSliderChanged(Vel3D::GUISlider &, const float &) {}
void SolitaireGame2::onSoundVolumeChanged(Vel3D::GUISlider &, const float &) {}
void SolitaireGame2::onMusicVolumeChanged(Vel3D::GUISlider &, const float &) {}
void SolitaireGame2::onScaleChanged(Vel3D::GUISlider &, const float &) {}
void SolitaireGame2::onRandomChanged(Vel3D::GUISlider &, const float &) {}
void SolitaireGame2::onCursor0Clicked(Vel3D::GUIWindow &) {}
void SolitaireGame2::onCursor1Clicked(Vel3D::GUIWindow &) {}
void SolitaireGame2::onCursor2Clicked(Vel3D::GUIWindow &) {}
void SolitaireGame2::onCursor3Clicked(Vel3D::GUIWindow &) {}
void SolitaireGame2::onCardSet0Checked(Vel3D::GUICheckboxButton &) {}
void SolitaireGame2::onCardSet1Checked(Vel3D::GUICheckboxButton &) {}
void SolitaireGame2::onCardSet2Checked(Vel3D::GUICheckboxButton &) {}
void SolitaireGame2::onTutorialCheckboxChanged(Vel3D::GUICheckboxButton &) {}

} // namespace Solitaire
