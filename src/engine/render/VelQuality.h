// The quality level shared by shadows, water and the sizes of the square
// render targets of the reflection, water and depth-buffer passes.
#pragma once

#include <cstdint>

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

} // namespace Vel3D
