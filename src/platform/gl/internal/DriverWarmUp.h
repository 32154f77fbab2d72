// Driver work done once for the whole process, ahead of the device's own:
// run on the GL warm-up thread (GlContext.h's startGlWarmUp).
#pragma once

namespace platform::internal {

// Builds a small program and draws one blended, textured triangle with it
// into a 4 x 4 target of its own, then reads a pixel back. The first
// program the process builds readies the driver's shader compiler, and the
// first draw its code generator (with Mesa's llvmpipe, the translation of
// shaders to machine code at the first draw of each state: the first one
// pays for loading and setting up the whole generator). Needs a context of
// its own current (OpenGL 3.3 core): it counts on a new context's states
// and changes some; what it made it deletes. True when the pixel read back
// is the picture's, which shows the draw went all the way through the
// driver.
bool warmUpDriver();

} // namespace platform::internal
