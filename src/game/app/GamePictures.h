// Pictures the game writes of itself: a render target read back into an
// image, and a picture cut down to its opaque part.
//
// Nothing here throws; a failed device step gives false and leaves the
// image as it was.
#pragma once

#include "platform/base/Image.h"

namespace platform {
class Direct3DDevice;
class Direct3DSurface;
} // namespace platform

namespace Solitaire {

// The render target's pixels through a system-memory texture of its size
// and format (A8R8G8B8 words, top row first).
bool readRenderTargetPicture(platform::Direct3DDevice &device, platform::Direct3DSurface &target,
                             platform::Image &picture);

// The smallest box holding every pixel whose alpha is above 0, grown by the
// margin on every side within the picture, copied out. False (nothing
// copied) when no pixel is opaque at all.
bool cropToOpaque(const platform::Image &picture, int margin, platform::Image &cropped);

} // namespace Solitaire
