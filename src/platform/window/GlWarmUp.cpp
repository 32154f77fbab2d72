// A context of its own on a thread of its own, for driver work that the
// whole process shares: the first shader a GL driver compiles readies its
// compiler's tables (with Mesa tens of milliseconds), and done here that
// happens while the program goes on to its first picture.
//
// X11 only: the context is made on the display connection of the program's
// GL window (SDL makes that connection safe for threads) and made current
// without a drawable, which GLX allows for OpenGL 3.0 and later. The GLX
// entry points come from SDL's loader, so this layer links no GL library.
#include "platform/window/GlContext.h"

#include "platform/window/internal/Glx.h"
#include "platform/window/internal/VideoState.h"

#include <SDL2/SDL_syswm.h>

#include <thread>
#include <utility>

namespace platform {

namespace {

using GLXFBConfig = struct GLXFBConfigRec *;
using GLXContext = struct GLXContextRec *;
using ChooseFBConfigFn = GLXFBConfig *(*)(Display *, int, const int *, int *);
using CreateContextAttribsFn = GLXContext (*)(Display *, GLXFBConfig, GLXContext, Bool, const int *);
using MakeContextCurrentFn = Bool (*)(Display *, XID, XID, GLXContext);
using DestroyContextFn = void (*)(Display *, GLXContext);
using QueryExtensionsStringFn = const char *(*)(Display *, int);

constexpr int kGlxRenderType = 0x8011;
constexpr int kGlxRgbaBit = 0x1;
constexpr int kGlxContextMajorVersion = 0x2091;
constexpr int kGlxContextMinorVersion = 0x2092;
constexpr int kGlxContextProfileMask = 0x9126;
constexpr int kGlxContextCoreProfileBit = 0x1;

struct Glx {
    ChooseFBConfigFn chooseFBConfig = nullptr;
    CreateContextAttribsFn createContextAttribs = nullptr;
    MakeContextCurrentFn makeContextCurrent = nullptr;
    DestroyContextFn destroyContext = nullptr;
    QueryExtensionsStringFn queryExtensions = nullptr;

    bool load()
    {
        chooseFBConfig = reinterpret_cast<ChooseFBConfigFn>(SDL_GL_GetProcAddress("glXChooseFBConfig"));
        createContextAttribs =
            reinterpret_cast<CreateContextAttribsFn>(SDL_GL_GetProcAddress("glXCreateContextAttribsARB"));
        makeContextCurrent = reinterpret_cast<MakeContextCurrentFn>(SDL_GL_GetProcAddress("glXMakeContextCurrent"));
        destroyContext = reinterpret_cast<DestroyContextFn>(SDL_GL_GetProcAddress("glXDestroyContext"));
        queryExtensions =
            reinterpret_cast<QueryExtensionsStringFn>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
        return chooseFBConfig && createContextAttribs && makeContextCurrent && destroyContext && queryExtensions;
    }
};

SDL_Window *firstGlWindow()
{
    for (const auto &[id, record] : internal::videoState().windows)
        if (SDL_GetWindowFlags(record.sdl) & SDL_WINDOW_OPENGL)
            return record.sdl;
    return nullptr;
}

bool hasGlWindow() { return firstGlWindow() != nullptr; }

// The display of the program's first window that shows GL; null when there
// is none or it is not on X11.
Display *glWindowDisplay()
{
    if (SDL_Window *window = firstGlWindow()) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
            return nullptr;
        return info.info.x11.display;
    }
    return nullptr;
}

class WarmUp {
public:
    ~WarmUp()
    {
        // At exit the display may be closed already: the context goes with
        // the process.
        if (m_thread.joinable())
            m_thread.join();
    }

    bool start(std::function<void()> work)
    {
        if (m_thread.joinable() || m_context || m_waiting)
            return false;
        if (!hasGlWindow()) {
            m_waiting = std::move(work);
            return true;
        }
        return launch(std::move(work));
    }

    void startWaiting()
    {
        if (m_waiting)
            launch(std::exchange(m_waiting, nullptr));
    }

    void finish()
    {
        m_waiting = nullptr;
        if (m_thread.joinable())
            m_thread.join();
        if (m_context)
            m_glx.destroyContext(m_display, m_context);
        m_context = nullptr;
        m_display = nullptr;
    }

private:
    bool launch(std::function<void()> work)
    {
        Display *display = glWindowDisplay();
        if (!display || !m_glx.load() ||
            !internal::extensionListed(m_glx.queryExtensions(display, DefaultScreen(display)), "GLX_ARB_create_context_profile"))
            return false;
        m_display = display;
        m_thread = std::thread([this, work = std::move(work)] { run(work); });
        return true;
    }

    void run(const std::function<void()> &work)
    {
        const int configAttributes[] = {kGlxRenderType, kGlxRgbaBit, 0};
        int count = 0;
        GLXFBConfig *configs =
            m_glx.chooseFBConfig(m_display, DefaultScreen(m_display), configAttributes, &count);
        if (!configs)
            return;
        const int contextAttributes[] = {kGlxContextMajorVersion,
                                         3,
                                         kGlxContextMinorVersion,
                                         3,
                                         kGlxContextProfileMask,
                                         kGlxContextCoreProfileBit,
                                         0};
        GLXContext context =
            count > 0 ? m_glx.createContextAttribs(m_display, configs[0], nullptr, True, contextAttributes) : nullptr;
        XFree(configs);
        if (!context)
            return;
        // Kept until finish: the driver may let go of what the work readied
        // once no context that used it is left.
        m_context = context;
        if (!m_glx.makeContextCurrent(m_display, None, None, context))
            return;
        work();
        m_glx.makeContextCurrent(m_display, None, None, nullptr);
    }

    Glx m_glx;
    std::function<void()> m_waiting;
    Display *m_display = nullptr;
    GLXContext m_context = nullptr;
    std::thread m_thread;
};

WarmUp &warmUp()
{
    static WarmUp instance;
    return instance;
}

} // namespace

bool startGlWarmUp(std::function<void()> work) { return warmUp().start(std::move(work)); }

void finishGlWarmUp() { warmUp().finish(); }

namespace internal {

void startWaitingGlWarmUp() { warmUp().startWaiting(); }

} // namespace internal

} // namespace platform
