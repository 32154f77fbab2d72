// Playing a cue of the sound system's default wavebank by name, for the
// story's steps and the game's pop-ups.
#pragma once

#include <string>

namespace Vel3DNew {
class ISoundCue;
} // namespace Vel3DNew

namespace Solitaire {

// Creates and starts the cue of that name. Null without a default wavebank
// or when it has no such cue. With `letGo` the handle is released at once
// (the cue plays out) and the result only says that a cue was made: it must
// not be used. Otherwise the caller owns one reference and releases it.
Vel3DNew::ISoundCue *playNamedSound(const std::wstring &name, bool letGo);

} // namespace Solitaire
