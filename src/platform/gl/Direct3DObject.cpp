// The Direct3D object: the adapter's display modes, its capabilities, the
// multisample check and device creation.
#include "platform/gl/Direct3D.h"

#include "platform/gl/internal/DriverWarmUp.h"

#include "platform/window/Display.h"
#include "platform/window/GlContext.h"

#include <epoxy/gl.h>

namespace platform {

namespace {

struct GlCaps {
    bool ok = false;
    int maxSamples = 0;
    int maxTextureSize = 0;
};

// What a GL 3.3 core context of this driver offers, asked once on a hidden
// window of its own (the current context is made current again after).
const GlCaps &glCaps()
{
    static GlCaps caps;
    static bool asked = false;
    if (asked || !startVideoSystem())
        return caps;
    asked = true;
    withScratchGlContext([] {
        if (epoxy_gl_version() >= 33) {
            glGetIntegerv(GL_MAX_SAMPLES, &caps.maxSamples);
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
            caps.ok = true;
        }
    });
    return caps;
}

bool drawableFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_D16:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D32: return true;
    default: return false;
    }
}

// The driver readies its shader compiler with the first program any
// context of the process builds, and its code generator with the first
// draw; a small program built and drawn with on a thread of its own leaves
// the device's first programs and draws only their own work. Asked for at
// the first create, it starts as soon as the program's GL window is made.
void warmShaderCompiler()
{
    static bool started = false;
    if (started)
        return;
    started = startGlWarmUp([] {
        if (epoxy_gl_version() >= 33)
            internal::warmUpDriver();
    });
}

} // namespace

std::unique_ptr<Direct3D9> Direct3D9::create()
{
    if (!startVideoSystem())
        return nullptr;
    warmShaderCompiler();
    return std::unique_ptr<Direct3D9>(new Direct3D9());
}

unsigned Direct3D9::getAdapterModeCount(D3DFORMAT format)
{
    std::vector<D3DDISPLAYMODE> &modes = m_modes[format];
    modes = displayService().modes(format);
    return static_cast<unsigned>(modes.size());
}

bool Direct3D9::enumAdapterModes(D3DFORMAT format, unsigned index, D3DDISPLAYMODE &mode)
{
    auto it = m_modes.find(format);
    if (it == m_modes.end()) {
        getAdapterModeCount(format);
        it = m_modes.find(format);
    }
    if (index >= it->second.size())
        return false;
    mode = it->second[index];
    return true;
}

bool Direct3D9::getDeviceCaps(D3DCAPS9 &caps)
{
    const GlCaps &gl = glCaps();
    if (!gl.ok)
        return false;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT; // GL transforms on the card
    caps.MaxTextureWidth = caps.MaxTextureHeight = static_cast<std::uint32_t>(gl.maxTextureSize);
    caps.MaxSamples = static_cast<std::uint32_t>(gl.maxSamples);
    return true;
}

bool Direct3D9::checkDeviceMultiSampleType(D3DFORMAT format, bool /*windowed*/, std::uint32_t type,
                                           std::uint32_t *qualityLevels)
{
    if (!drawableFormat(format))
        return false;
    std::uint32_t levels = 0;
    if (type == D3DMULTISAMPLE_NONE) {
        levels = 1;
    } else {
        const GlCaps &gl = glCaps();
        if (!gl.ok)
            return false;
        const auto maxSamples = static_cast<std::uint32_t>(gl.maxSamples);
        if (type == D3DMULTISAMPLE_NONMASKABLE) {
            // One quality level per sample count: 2, 4, 8, 16.
            for (std::uint32_t samples = 2; samples <= 16 && samples <= maxSamples; samples *= 2)
                ++levels;
        } else if (type <= 16 && type <= maxSamples) {
            levels = 1; // GL has no quality levels beyond the sample count
        }
    }
    if (levels == 0)
        return false;
    if (qualityLevels)
        *qualityLevels = levels;
    return true;
}

std::unique_ptr<Direct3DDevice> Direct3D9::createDevice(HWND focusWindow, DWORD /*behaviour*/,
                                                        const D3DPRESENT_PARAMETERS &params)
{
    return Direct3DDevice::create(params.hDeviceWindow ? params.hDeviceWindow : focusWindow, params);
}

} // namespace platform
