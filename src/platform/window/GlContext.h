// The OpenGL contexts of the device on the program's windows: what the
// device (platform/gl) asks of the window layer, so that only this layer
// talks to SDL. Every window made with WindowDesc::openGL can carry one
// context: OpenGL 3.3 core, double buffered, without depth or stencil (the
// device draws into a back buffer of its own and shows it in the window).
//
// Lifetime: a context lives from createGlContext until deleteGlContext; it
// cannot be made current once its window is gone. Failures give null or
// false, never exceptions.
#pragma once

#include "platform/base/WinTypes.h"

#include <functional>
#include <string>

namespace platform {

using GlContext = void *;

// Starts the video subsystem as the first window would; false when neither
// a display nor the off-screen driver can be opened.
bool startVideoSystem();

// A context on the window, made current; null, with the reason in `error`,
// when the window is unknown or no context can be made.
GlContext createGlContext(HWND window, std::string &error);
void deleteGlContext(GlContext context);
// False when the window is gone or the context cannot be made current.
bool makeGlContextCurrent(HWND window, GlContext context);
// Each swap waits for the display's refresh (true) or not.
void setGlSwapInterval(bool waitForRefresh);
// Shows what was drawn into the window's drawable; false for an unknown
// window.
bool swapGlWindow(HWND window);
// Shows the rectangle of what was drawn into the window's drawable (GL
// window pixels, rows counted from the bottom) without a swap: the rest of
// the window keeps what it shows, and what was drawn outside the rectangle
// is not shown. False, and nothing shown, where the window system cannot
// (not X11, or GLX without GLX_MESA_copy_sub_buffer): then swap.
bool copyGlWindowArea(HWND window, int x, int y, int width, int height);

// Runs `ask` with a context of its own current, then makes the context that
// was current current again; false (without running `ask`) when none can be
// made. While the program has a window for GL and no context was kept yet,
// the context is made on that window and kept: the window's next
// createGlContext takes it instead of making another. Otherwise it is made
// on a hidden 1 x 1 window and deleted after.
bool withScratchGlContext(const std::function<void()> &ask);

// Runs `work` on a thread of its own with an OpenGL 3.3 core context of its
// own current (without a drawable), on the display of the program's GL
// window: for driver work whose result the whole process keeps, such as
// readying the shader compiler. Without such a window yet, the work waits
// and starts as the first window that shows GL is made, so it runs beside
// everything the program does with that window before it first draws.
// X11 only. False, and `work` not run, while another warm-up runs or waits,
// and when the window is not on X11 or GLX cannot make that context (a
// waiting work that meets such a window is dropped). finishGlWarmUp waits
// for the thread, drops a work still waiting and deletes the context; call
// it once the window's own context has used what the work readied, and
// before the display closes.
bool startGlWarmUp(std::function<void()> work);
void finishGlWarmUp();

} // namespace platform
