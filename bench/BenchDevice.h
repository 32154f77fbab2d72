// A device on the off-screen driver (unless SDL_VIDEODRIVER names another)
// for the benchmarks that draw.
#pragma once

#include "platform/gl/Direct3D.h"
#include "platform/window/Window.h"

#include <cstdlib>
#include <memory>

namespace bench {

// Opens a window and then creates a device on it, both at the size asked for, so that a benchmark
// can draw at once. `device` can be empty afterwards, so test it before drawing.
struct OffscreenDevice {
    platform::HWND window = nullptr;
    std::unique_ptr<platform::Direct3DDevice> device;

    OffscreenDevice(std::uint32_t width, std::uint32_t height, bool depth)
    {
        // The final 0 keeps a driver already named in the environment. This comes before
        // createWindow because SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::WindowDesc desc;
        desc.width = static_cast<int>(width);
        desc.height = static_cast<int>(height);
        window = platform::createWindow(desc);
        platform::D3DPRESENT_PARAMETERS p;
        p.BackBufferWidth = width;
        p.BackBufferHeight = height;
        p.Windowed = true;
        p.EnableAutoDepthStencil = depth;
        p.AutoDepthStencilFormat = platform::D3DFMT_D24S8;
        device = platform::Direct3DDevice::create(window, p);
    }
};

} // namespace bench
