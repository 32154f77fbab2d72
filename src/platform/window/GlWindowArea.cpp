// Showing part of a window's GL drawable without a swap: with
// GLX_MESA_copy_sub_buffer the X server is sent only that rectangle, and
// the rest of the window keeps the picture it shows.
#include "platform/window/GlContext.h"

#include "platform/window/internal/Glx.h"
#include "platform/window/internal/VideoState.h"

#include <SDL2/SDL_syswm.h>

namespace platform {

namespace {

using CopySubBufferFn = void (*)(Display *, XID, int, int, int, int);
using QueryExtensionsStringFn = const char *(*)(Display *, int);

// The copy for the display, looked up once per display.
struct AreaCopy {
    Display *display = nullptr;
    CopySubBufferFn copy = nullptr;
};

CopySubBufferFn areaCopyFor(Display *display)
{
    static AreaCopy known;
    if (known.display == display)
        return known.copy;
    known = AreaCopy{display, nullptr};
    const auto query =
        reinterpret_cast<QueryExtensionsStringFn>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (query && internal::extensionListed(query(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
        known.copy = reinterpret_cast<CopySubBufferFn>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    return known.copy;
}

} // namespace

bool copyGlWindowArea(HWND window, int x, int y, int width, int height)
{
    internal::WindowRecord *record = internal::findWindow(window);
    if (!record || width <= 0 || height <= 0 || !(SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_OPENGL))
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(record->sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    const CopySubBufferFn copy = areaCopyFor(info.info.x11.display);
    if (!copy)
        return false;
    copy(info.info.x11.display, info.info.x11.window, x, y, width, height);
    return true;
}

} // namespace platform
