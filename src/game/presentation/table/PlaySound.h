// Playing a sound cue by name from the card table.
//
// playSound starts the named cue of the sound system's default wavebank
// once and lets it go (the wavebank keeps it until it ends). Without a
// default wavebank (no sound data loaded, as in solcli) or for a cue the
// data lacks, nothing plays. setCuePlayer replaces those steps with a player
// of the caller's own (tests record the cue names with it).
#pragma once

#include <functional>
#include <string>

namespace Solitaire {

using CuePlayer = std::function<void(const std::wstring &cueName)>;

// Replaces the player; an empty function brings back the sound system.
void setCuePlayer(CuePlayer player);

void playSound(const std::wstring &cueName);

} // namespace Solitaire
