// Playing a sound cue by name from the card table.
//
// playSound starts the named cue of the default wavebank once and lets it go
// (the sound system keeps it until it ends). The card table does not link the
// sound system itself: the game hands it the cue player with setCuePlayer
// (normally: default wavebank, create the cue playing at once, release it).
// Without a player, or for a cue the sound data lacks, nothing plays.
#pragma once

#include <functional>
#include <string>

namespace Solitaire {

using CuePlayer = std::function<void(const std::wstring &cueName)>;

// Replaces the player; an empty function removes it.
void setCuePlayer(CuePlayer player);

void playSound(const std::wstring &cueName);

} // namespace Solitaire
