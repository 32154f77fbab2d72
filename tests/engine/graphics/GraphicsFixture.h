// A real off-screen device for graphics tests: an application window and the
// device interface initialised windowed at a small size.
#pragma once

#include "engine/core/app/AppWindow.h"
#include "engine/graphics/D3DInterface.h"
#include "platform/Direct3D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace graphicstest {

// Read-back tolerance per 8-bit channel (filtering and blending round).
inline constexpr int kTolerance = 2;

inline ::testing::AssertionResult nearColor(platform::D3DCOLOR actual, platform::D3DCOLOR expected)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > kTolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

class OffscreenDevice : public ::testing::Test {
protected:
    explicit OffscreenDevice(std::uint32_t width = 64, std::uint32_t height = 48) : m_width(width), m_height(height) {}
    void SetUp() override
    {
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

    std::unique_ptr<Vel3D::AppWindow> window;
    std::unique_ptr<Vel3D::D3DInitParams> params;
    Vel3D::D3DInterface *device = nullptr;

private:
    std::uint32_t m_width;
    std::uint32_t m_height;
};

} // namespace graphicstest
