// The quality level shared by shadows, water and the sizes of the square
// render targets of the reflection, water and depth-buffer passes, and the
// process-wide shadow quality the deferred lights follow.
#pragma once

#include "signals/sigslot.h"

#include <cstdint>
#include <string>

namespace Vel3D {

enum VelQuality : std::int32_t {
    VQ_OFF = 0,
    VQ_LOW = 1,
    VQ_MEDIUM = 2,
    VQ_HIGH = 3,
};

// The edge of a pass's square targets for a screen of that size: low a
// quarter of its larger side, medium half of it, high all of it, any other
// quality above off 1024; rounded up to a power of two. 0 for off: no
// targets.
std::uint32_t targetEdgeForQuality(const int &screenWidth, const int &screenHeight, const int &quality);
// The same for the device's screen (D3DInterface::getScreenRect).
std::uint32_t targetEdgeForQuality(const int &quality);

// A quality word of a render configuration, compared exactly: "HIGH",
// "MEDIUM", "NONE", and low for any other text. `known` tells whether the
// word was one of those or "LOW".
VelQuality qualityFromConfigWord(const std::wstring &word, bool &known);
// A quality word of the console, already in lower case: "off", "low",
// "med", "high"; off for any other text.
VelQuality qualityFromConsoleWord(const std::wstring &word);

// The process-wide shadow quality (high at the start). Setting another
// value emits globalQualityChanged with the new and the old value.
VelQuality getGlobalQuality();
void setGlobalQuality(const VelQuality &quality);
sigslot::signal2<const VelQuality &, const VelQuality &> &globalQualityChanged();

} // namespace Vel3D
