// What the effect loaders say: warnings about the effect list's data, and
// the message box of a failed compile.
#pragma once

#include "engine/core/property/XMLNode.h"

#include <string>

namespace Vel3D {

// A warning about an element of the effect list (it names the element).
void warnEffectData(const XMLNode &node, const std::wstring &what);
// A message box captioned "Fehler!" with the text, also written to the log
// as an error.
void showEffectFailure(const std::wstring &text);
// A note in the log (information).
void noteEffect(const std::wstring &text);

} // namespace Vel3D
