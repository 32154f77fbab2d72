/*
 * Hands a cue name to the installed player or, without one, to the default wavebank.
 */
#include "game/presentation/table/PlaySound.h"

#include "engine/sound/OALSound.h"

namespace Solitaire {

namespace {

CuePlayer &playerSlot()
{
    // Built on first use, so a player can be set even while other files' statics are being
    // initialised.
    static CuePlayer player;
    return player;
}

} // namespace

void setCuePlayer(CuePlayer player) { playerSlot() = std::move(player); }

void playSound(const std::wstring &cueName)
{
    if (cueName.empty())
        return;
    if (playerSlot()) {
        playerSlot()(cueName);
        return;
    }
    Vel3DNew::OALWavebank *bank = Vel3DNew::OALSound::getInstance().getDefaultWavebank();
    if (!bank)
        return;
    if (Vel3DNew::ISoundCue *cue = bank->createCue(cueName, true))
        cue->release();
}

} // namespace Solitaire
