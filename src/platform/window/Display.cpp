/*
 * Answers questions about the display through one replaceable service. displayService hands out
 * the installed object, or the SDL-backed one when none is installed, so callers should ask again
 * rather than keep the reference across a change. The SDL service starts video on demand in each
 * query and falls back to fixed answers when that fails. ScriptedDisplay answers from its stored
 * values and can post the change message to the windows.
 */
#include "platform/window/Display.h"

#include "platform/window/Window.h"
#include "platform/window/internal/VideoState.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Several SDL layouts fold into one Direct3D format, because only the depth matters here and not
// the channel order. Alpha is dropped too: ARGB8888 counts as X8R8G8B8, so a request for A8R8G8B8
// matches no mode.
D3DFORMAT formatOfSdl(Uint32 sdlFormat)
{
    switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_BGRA8888:
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24: return D3DFMT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
    case SDL_PIXELFORMAT_BGR565: return D3DFMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
    case SDL_PIXELFORMAT_BGR555:
    case SDL_PIXELFORMAT_ARGB1555:
    case SDL_PIXELFORMAT_ABGR1555: return D3DFMT_X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB2101010: return D3DFMT_A2R10G10B10;
    default: return D3DFMT_UNKNOWN;
    }
}

// Sizes offered beside the display's own modes wherever they fit the desktop.
constexpr std::pair<int, int> kCommonSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

class SdlDisplay : public DisplayService {
public:
    void desktopSize(int &width, int &height) override
    {
        SDL_DisplayMode mode{};
        if (internal::startVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            width = mode.w;
            height = mode.h;
        } else {
            width = 1024;
            height = 768;
        }
    }

    void workArea(int &width, int &height) override
    {
        SDL_Rect area{};
        if (internal::startVideo() && SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0) {
            width = area.w;
            height = area.h;
        } else {
            // desktopSize has its own fallback, so both outputs are set on every path.
            desktopSize(width, height);
        }
    }

    std::vector<D3DDISPLAYMODE> modes(D3DFORMAT format) override
    {
        std::vector<D3DDISPLAYMODE> found;
        if (!internal::startVideo())
            return found;
        // Drops exact duplicates, since a common size may also be one of the display's own modes.
        // Modes that differ only in refresh rate are both kept.
        auto add = [&](const D3DDISPLAYMODE &m) {
            if (std::find(found.begin(), found.end(), m) == found.end())
                found.push_back(m);
        };
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            // The rate is raised to at least 0 before the cast, as a negative value would become a
            // huge unsigned one.
            if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0 && formatOfSdl(mode.format) == format)
                add({static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h),
                     static_cast<std::uint32_t>(std::max(mode.refresh_rate, 0)), format});
        }
        SDL_DisplayMode desktop{};
        // The common sizes are listed at the desktop's format only, so a request for another
        // format ends with the display's own modes.
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || formatOfSdl(desktop.format) != format)
            return found;
        for (const auto &[w, h] : kCommonSizes)
            if (w <= desktop.w && h <= desktop.h)
                add({static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                     static_cast<std::uint32_t>(std::max(desktop.refresh_rate, 0)), format});
        return found;
    }
};

// Returns a reference to the pointer itself, so that setDisplayService can assign through it. Null
// means the real display.
DisplayService *&installed()
{
    static DisplayService *service = nullptr;
    return service;
}

} // namespace

DisplayService &displayService()
{
    static SdlDisplay real;
    DisplayService *service = installed();
    return service ? *service : real;
}

void setDisplayService(DisplayService *service) { installed() = service; }

std::vector<D3DDISPLAYMODE> ScriptedDisplay::modes(D3DFORMAT format)
{
    std::vector<D3DDISPLAYMODE> found;
    for (const D3DDISPLAYMODE &m : m_modes)
        if (m.Format == format)
            found.push_back(m);
    return found;
}

// Replaces the earlier list. Two sizes, two rates and one format give four modes, with the rate
// changing fastest; an empty argument gives none.
void ScriptedDisplay::setModes(const std::vector<std::pair<int, int>> &sizes, const std::vector<std::uint32_t> &rates,
                               const std::vector<D3DFORMAT> &formats)
{
    m_modes.clear();
    for (D3DFORMAT format : formats)
        for (const auto &[w, h] : sizes)
            for (std::uint32_t rate : rates)
                m_modes.push_back({static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), rate, format});
}

void ScriptedDisplay::sendDisplayChange()
{
    // The depth is reported as 32 whatever the modes say. The size is packed with the width in the
    // low word: 1024 x 768 gives 0x03000400.
    for (const auto &[id, record] : internal::videoState().windows)
        postMessage(internal::toHandle(id), WM_DISPLAYCHANGE, 32, MAKELPARAM(m_width, m_height));
}

} // namespace platform
