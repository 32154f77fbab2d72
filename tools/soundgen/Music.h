// The game's music: four loops synthesised from fixed note patterns and
// seeds (so the samples are the same on every build), 44100 Hz stereo.
//
// Each track has its own key and tempo and is a loop without a seam: what
// sounds on past its end (the last notes' release, the echoes) sounds at its
// start, so its last sample leads into its first as any two samples do.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

// The menus: D major, 76 beats a minute, calm.
std::vector<std::int16_t> menuMusic();
// The selection screens: F major, 104 beats a minute, lighter.
std::vector<std::int16_t> selectionMusic();
// In game: A minor, 88 beats a minute, unobtrusive.
std::vector<std::int16_t> ingameMusic();
// The story's scenes: E minor, 72 beats a minute, slow and wide.
std::vector<std::int16_t> storyMusic();

} // namespace soundgen
