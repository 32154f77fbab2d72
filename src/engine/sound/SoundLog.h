// The sound system's lines in the log: one warning per problem that would
// otherwise only be heard as a missing sound.
#pragma once

#include <string>

namespace Vel3DNew {

// Priority of the sound system's warnings (the default thresholds let it
// through).
inline constexpr int kSoundWarningPriority = 200;

// One warning line (the line break is added).
void logSoundWarning(const std::wstring &text);
// The same, and on stderr too: a line whoever started the program sees.
void tellSoundWarning(const std::wstring &text);

} // namespace Vel3DNew
