// What the effect loaders say besides their data warnings (warnAt): the
// message box of a failed compile and notes in the log.
#pragma once

#include <string>

namespace Vel3D {

// A message box captioned "Fehler!" with the text, also written to the log
// as an error.
void showEffectFailure(const std::wstring &text);
// A note in the log (information).
void noteEffect(const std::wstring &text);

} // namespace Vel3D
