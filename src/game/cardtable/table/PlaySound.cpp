/*
 * Keeps one cue player for the whole program and passes non-empty cue names to it while one is
 * set.
 */
#include "game/cardtable/table/PlaySound.h"

namespace Solitaire {

namespace {

CuePlayer &playerSlot()
{
    static CuePlayer player;
    return player;
}

} // namespace

void setCuePlayer(CuePlayer player) { playerSlot() = std::move(player); }

void playSound(const std::wstring &cueName)
{
    if (playerSlot() && !cueName.empty())
        playerSlot()(cueName);
}

} // namespace Solitaire
