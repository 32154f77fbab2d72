// A window with a device on the off-screen driver, and what the device tests
// draw with: a white texture and the sprite batch.
#pragma once

#include "platform/gl/Direct3D.h"
#include "platform/window/Window.h"
#include "support/PixelCompare.h"

#include <gtest/gtest.h>

#include <memory>

namespace devicetest {

using testsupport::nearColor;
inline ::testing::AssertionResult near(platform::D3DCOLOR actual, platform::D3DCOLOR expected)
{
    return nearColor(actual, expected);
}

inline platform::D3DPRESENT_PARAMETERS presentParams(std::uint32_t width, std::uint32_t height)
{
    platform::D3DPRESENT_PARAMETERS p;
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.Windowed = true;
    p.EnableAutoDepthStencil = true;
    p.AutoDepthStencilFormat = platform::D3DFMT_D24S8;
    p.PresentationInterval = platform::D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

// The corners of an axis-aligned rectangle for the sprite batch.
inline platform::D3DXSpriteBatch::Corners box(float left, float top, float right, float bottom)
{
    return {{left, right, left, right}, {top, top, bottom, bottom}};
}

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override { open(80, 60, presentParams(80, 60)); }
    void TearDown() override { close(); }

    void open(int windowWidth, int windowHeight, const platform::D3DPRESENT_PARAMETERS &params)
    {
        platform::WindowDesc desc;
        desc.width = windowWidth;
        desc.height = windowHeight;
        hwnd = platform::createWindow(desc);
        ASSERT_NE(hwnd, nullptr);
        device = platform::Direct3DDevice::create(hwnd, params);
        ASSERT_NE(device, nullptr) << "the off-screen driver must give an OpenGL 3.3 core context";
    }
    void close()
    {
        sprite.reset();
        white.reset();
        device.reset();
        platform::destroyWindow(hwnd);
        platform::clearMessageQueue();
    }
    // The sprite batch and a 1 x 1 white texture to tint.
    void makeDrawables()
    {
        const std::uint32_t pixel = 0xFFFFFFFFu;
        white = device->createTexture(1, 1, &pixel);
        sprite = platform::D3DXSpriteBatch::create(*device);
        ASSERT_TRUE(white && sprite);
    }
    // One quad in the colour with the device's states as they are.
    void fill(const platform::D3DXSpriteBatch::Corners &corners, platform::D3DCOLOR colour)
    {
        ASSERT_TRUE(sprite->begin(platform::D3DXSPRITE_DONOTSAVESTATE | platform::D3DXSPRITE_DONOTMODIFY_RENDERSTATE));
        sprite->draw(*white, nullptr, corners, colour);
        sprite->end();
    }
    platform::D3DCOLOR pixel(int x, int y)
    {
        platform::D3DCOLOR c = 0;
        EXPECT_TRUE(device->readBackBufferPixel(x, y, c)) << x << "," << y;
        return c;
    }

    platform::HWND hwnd = nullptr;
    std::unique_ptr<platform::Direct3DDevice> device;
    std::unique_ptr<platform::DeviceTexture> white;
    std::unique_ptr<platform::D3DXSpriteBatch> sprite;
};

} // namespace devicetest
