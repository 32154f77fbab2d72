// The off-screen device of the render-pass tests: a back buffer of 160 x 120
// (so that a 128 x 96 target is drawn with the device's depth), the effect
// fixture's folders, the game data searched after them, and render-target
// textures to draw into and read back.
#pragma once

#include "DemoScene.h"
#include "engine/graphics/EffectFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "platform/gl/Direct3DSurface.h"
#include "platform/base/Image.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace rendertest {

// A render-target texture and its surface; the device draws into it while
// it is set.
class Target {
public:
    Target(platform::Direct3DDevice &device, std::uint32_t width, std::uint32_t height) : m_device(device)
    {
        if (platform::D3DXCreateTexture(&device, width, height, 1, platform::D3DUSAGE_RENDERTARGET,
                                        platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_DEFAULT, &m_texture))
            m_texture->GetSurfaceLevel(0, &m_surface);
    }
    ~Target()
    {
        if (m_surface)
            m_surface->Release();
        if (m_texture)
            m_texture->Release();
    }
    Target(const Target &) = delete;
    Target &operator=(const Target &) = delete;

    bool valid() const { return m_surface != nullptr; }
    platform::Direct3DTexture *texture() const { return m_texture; }
    platform::Direct3DSurface *surface() const { return m_surface; }
    // Colours an area (null: all of it), the device's target kept.
    void fill(platform::D3DCOLOR colour, const platform::RECT *area = nullptr)
    {
        platform::Direct3DSurface *saved = nullptr;
        if (!m_device.getRenderTarget(0, &saved))
            return;
        if (m_device.setRenderTarget(0, m_surface))
            m_device.clear(area ? 1 : 0, area, platform::D3DCLEAR_TARGET, colour, 1.0f, 0);
        m_device.setRenderTarget(0, saved);
        saved->Release();
    }
    // The picture as it is now.
    platform::Image read() const
    {
        platform::Image image;
        m_device.readRenderTarget(m_surface, image);
        return image;
    }
    // Makes it the device's target (the back buffer's is kept for restore)
    // and clears colour and depth.
    bool begin(platform::D3DCOLOR clearColour)
    {
        if (!m_device.getRenderTarget(0, &m_saved) || !m_device.setRenderTarget(0, m_surface))
            return false;
        return m_device.clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
    }
    // The device's target again; the picture read.
    platform::Image end()
    {
        platform::Image image;
        m_device.readRenderTarget(m_surface, image);
        if (m_saved) {
            m_device.setRenderTarget(0, m_saved);
            m_saved->Release();
            m_saved = nullptr;
        }
        return image;
    }

private:
    platform::Direct3DDevice &m_device;
    platform::Direct3DTexture *m_texture = nullptr;
    platform::Direct3DSurface *m_surface = nullptr;
    platform::Direct3DSurface *m_saved = nullptr;
};

inline platform::D3DCOLOR at(const platform::Image &image, int x, int y)
{
    return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)];
}

// A render configuration's element from text, for the passes' constructors.
inline Vel3D::XMLNode element(const std::wstring &text, const wchar_t *file = L"test.rp")
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLText(node, text, file));
    return node;
}

// Writes the picture into $SOL_PICTURE_DIR when it is set, to look at.
inline void savePicture(const platform::Image &image, const char *name)
{
    if (const char *dir = std::getenv("SOL_PICTURE_DIR"))
        platform::writePngFile(image, std::filesystem::path(dir) / name);
}

class SceneDevice : public graphicstest::EffectDevice {
protected:
    SceneDevice() : EffectDevice(160, 120) {}
    void SetUp() override
    {
        EffectDevice::SetUp();
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    }
    platform::Direct3DDevice &d() { return *device->getDevice(); }
    // Reads the game's effect list and the demo's own, "data\FX\effecte.fxf"
    // and "data\FX\demo.fxf", as found (the shipped ones unless the test
    // wrote its own into `data`).
    void loadEffectList() { ASSERT_TRUE(sceneview::loadDemoEffects()); }
};

} // namespace rendertest
