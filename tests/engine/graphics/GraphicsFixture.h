// A real off-screen device for graphics tests: an application window and the
// device interface initialised windowed at a small size.
#pragma once

#include "engine/core/app/AppWindow.h"
#include "engine/graphics/device/D3DInterface.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "support/PixelCompare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace graphicstest {

using testsupport::nearColor;

// What the program's entry point forces on every start: both auto-degrade
// flags, no sizes beyond the desktop, and the include list of four sizes.
inline void forceProgramDisplaySettings(Vel3D::D3DInitParams &params)
{
    params.autoDegrade = params.autoDegradeReapply = true;
    params.useLargerRes = false;
    params.useIncludeResList = true;
    params.includeRes = {{1024, 768}, {1280, 720}, {1680, 1050}, {1920, 1080}};
}

class OffscreenDevice : public ::testing::Test {
protected:
    explicit OffscreenDevice(std::uint32_t width = 64, std::uint32_t height = 48) : m_width(width), m_height(height) {}
    void SetUp() override
    {
        // A desktop whose adapter offers the small mode the tests draw in.
        display.setModes({{static_cast<int>(m_width), static_cast<int>(m_height)}, {1024, 768}}, {60},
                         {platform::D3DFMT_X8R8G8B8});
        window = std::make_unique<Vel3D::AppWindow>();
        params = std::make_unique<Vel3D::D3DInitParams>(window.get());
        params->desiredMode.Width = m_width;
        params->desiredMode.Height = m_height;
        params->presentParams.Windowed = true;
        device = &Vel3D::D3DInterface::getInstance();
        device->setInitParams(params.get());
        ASSERT_TRUE(device->init(params.get())) << "the off-screen driver must give a device";
    }
    void TearDown() override
    {
        Vel3D::D3DInterface::destroyInstance();
        window.reset();
    }
    platform::D3DCOLOR pixel(int x, int y)
    {
        platform::D3DCOLOR c = 0;
        EXPECT_TRUE(device->getDevice()->readBackBufferPixel(x, y, c)) << x << "," << y;
        return c;
    }

    platform::ScriptedDisplay display{1024, 768, 1024, 768};
    platform::ScopedDisplay installedDisplay{display};
    std::unique_ptr<Vel3D::AppWindow> window;
    std::unique_ptr<Vel3D::D3DInitParams> params;
    Vel3D::D3DInterface *device = nullptr;

private:
    std::uint32_t m_width;
    std::uint32_t m_height;
};

} // namespace graphicstest
