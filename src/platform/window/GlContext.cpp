/*
 * Wraps SDL's GL calls for windows named by handle, looking each one up on every call so that a
 * vanished window gives a failure. One process-wide slot links two of the functions:
 * withScratchGlContext may leave a context there, and createGlContext for the same window takes it
 * out. Whoever empties the slot must either pass the context on or delete it.
 */
#include "platform/window/GlContext.h"

#include "platform/window/internal/VideoState.h"

#include <utility>

namespace platform {

namespace {

// A context made for a question on a window of the program, kept for that
// window's device.
struct KeptContext {
    std::uintptr_t window = 0;
    SDL_GLContext context = nullptr;
};

KeptContext &keptContext()
{
    static KeptContext kept;
    return kept;
}

} // namespace

namespace internal {

// Acts only when the slot holds a context for this window. One already handed out by
// createGlContext is no longer in the slot and is not touched here.
void forgetKeptContext(std::uintptr_t window)
{
    KeptContext &kept = keptContext();
    if (!kept.context || kept.window != window)
        return;
    SDL_GL_DeleteContext(kept.context);
    kept = KeptContext{};
}

} // namespace internal

bool startVideoSystem() { return internal::startVideo(); }

GlContext createGlContext(HWND window, std::string &error)
{
    internal::WindowRecord *record = internal::findWindow(window);
    if (!record) {
        error = "no such window";
        return nullptr;
    }
    KeptContext &kept = keptContext();
    if (kept.context && kept.window == internal::fromHandle(window)) {
        // The slot is emptied first, so the context has one owner from here on. It has to be made
        // current again because the scratch call released it; if that fails, it is deleted and a
        // new one is made below.
        SDL_GLContext context = std::exchange(kept.context, nullptr);
        kept = KeptContext{};
        if (SDL_GL_MakeCurrent(record->sdl, context) == 0)
            return context;
        SDL_GL_DeleteContext(context);
    }
    SDL_GLContext context = SDL_GL_CreateContext(record->sdl);
    if (!context)
        error = SDL_GetError();
    return context;
}

void deleteGlContext(GlContext context)
{
    if (context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

bool makeGlContextCurrent(HWND window, GlContext context)
{
    internal::WindowRecord *record = internal::findWindow(window);
    return record && SDL_GL_MakeCurrent(record->sdl, static_cast<SDL_GLContext>(context)) == 0;
}

// Applies to the context that is current, so make the right one current first.
void setGlSwapInterval(bool waitForRefresh) { SDL_GL_SetSwapInterval(waitForRefresh ? 1 : 0); }

bool swapGlWindow(HWND window)
{
    internal::WindowRecord *record = internal::findWindow(window);
    if (!record)
        return false;
    // SDL reports no result here, so true means only that the window was found.
    SDL_GL_SwapWindow(record->sdl);
    return true;
}

bool withScratchGlContext(const std::function<void()> &ask)
{
    if (!internal::startVideo())
        return false;
    SDL_Window *previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    // Must precede the window creation below, since SDL chooses a GL window's pixel format from
    // these attributes.
    internal::setContextAttributes();
    // A window of the program that shows GL: the context asked on it is
    // the one its device will use.
    KeptContext &kept = keptContext();
    // With the slot taken, the question goes to the hidden window, so a kept context is never
    // overwritten.
    if (!kept.context) {
        for (const auto &[id, record] : internal::videoState().windows) {
            if (!(SDL_GetWindowFlags(record.sdl) & SDL_WINDOW_OPENGL))
                continue;
            SDL_GLContext context = SDL_GL_CreateContext(record.sdl);
            // A failure here is not final: the hidden window is tried next.
            if (!context)
                break;
            // SDL makes a new context current on creation, so ask can use GL at once.
            ask();
            kept = KeptContext{id, context};
            if (previousWindow && previousContext)
                SDL_GL_MakeCurrent(previousWindow, previousContext);
            else
                SDL_GL_MakeCurrent(record.sdl, nullptr);
            return true;
        }
    }
    SDL_Window *window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context) {
        ask();
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    if (previousWindow && previousContext)
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    // The context is already deleted; the pointer only tells whether ask ran.
    return context != nullptr;
}

} // namespace platform
