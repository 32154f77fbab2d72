// glfloor: the smallest program that shows a picture the way the game does,
// for tools/measure/measure.sh to compare against: an SDL2 window of the
// desktop's size with an OpenGL 3.3 core context (SDL's other defaults),
// cleared to a colour and presented once. It asks for no full screen: SDL
// waits up to 100 ms for a window manager to grant that, which is SDL's
// cost, not the driver's.
// It then waits for events until it is closed or sent SIGTERM. Whatever it
// costs in start time, memory and idle processor time is the driver's floor.
#include <SDL.h>

#include <cstdio>

namespace {

using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
constexpr unsigned kColorBufferBit = 0x00004000; // GL_COLOR_BUFFER_BIT

void draw(SDL_Window *window, ClearColorFn clearColor, ClearFn clear)
{
    clearColor(0.2f, 0.4f, 0.8f, 1.0f);
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window);
}

} // namespace

int main(int, char **)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "glfloor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        desktop.w = 1024;
        desktop.h = 768;
    }
    SDL_Window *window = SDL_CreateWindow("glfloor", 0, 0, desktop.w, desktop.h, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    if (!context || !clearColor || !clear) {
        std::fprintf(stderr, "glfloor: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return 1;
    }
    draw(window, clearColor, clear);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT)
            break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            draw(window, clearColor, clear);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
