// What the font tests share: an off-screen device whose screen size the
// fonts scale to, a fresh font manager, the game data folder as the working
// folder (font files are found through it), a recorder of the system-font
// draws and a sprite drawer that records bitmap-font glyphs.
#pragma once

#include "GraphicsFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "platform/base/Image.h"
#include "platform/font/Font.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fonttest {

// One system-font draw, with its values copied as the observer set in FontDevice::SetUp receives
// them.
struct TextDraw {
    std::wstring text;
    platform::RECT rect;
    platform::DWORD format;
    platform::D3DCOLOR color;
};

// Records DrawTextureInRect, the call every bitmap glyph is drawn with.
class GlyphRecorder : public Vel3D::BaseSprite {
public:
    struct Quad {
        Vel3D::Texture2D *texture;
        platform::RECT source;
        Vel3D::FRect destination;
        platform::D3DCOLOR color;
    };
    bool Init() override { return true; }
    // Assigns and returns in one step, so the result is true, and IsOpen follows the calls to
    // Begin and End.
    bool Begin(std::uint32_t, Vel3D::Effect *) override { return open = true; }
    // The assignment yields false and the negation turns it into success.
    bool End() override { return !(open = false); }
    bool Resume() override { return true; }
    bool Suspend() override { return true; }
    bool IsOpen() const override { return open; }
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    bool DrawTextureInRect(Vel3D::Texture2D *texture, const platform::RECT *source, const Vel3D::FRect &destination,
                           std::uint32_t, std::uint32_t, platform::D3DCOLOR color) override
    {
        // The source is copied because only a pointer arrives. A null source is stored as a
        // default RECT.
        quads.push_back({texture, source ? *source : platform::RECT(), destination, color});
        return true;
    }
    // This and the two sprite calls below report success without recording, so quads holds nothing
    // but DrawTextureInRect calls.
    bool DrawTexture2D(Vel3D::Texture2D *, const platform::RECT *, const D3DXVECTOR2 *, const D3DXVECTOR2 *,
                       const float *, const D3DXVECTOR2 *, platform::D3DCOLOR) override
    {
        return true;
    }
    bool DrawSprite2D(platform::Direct3DTexture *, const platform::RECT *, const D3DXVECTOR2 *, const D3DXVECTOR2 *,
                      const float *, const D3DXVECTOR2 *, platform::D3DCOLOR) override
    {
        return true;
    }
    bool DrawSprite3D(platform::Direct3DTexture *, const platform::RECT *, const D3DXVECTOR3 *,
                      const D3DXQUATERNION *, const D3DXVECTOR3 *, const D3DXVECTOR3 *, platform::D3DCOLOR) override
    {
        return true;
    }
    bool open = false;
    std::vector<Quad> quads;
};

inline Vel3D::XMLNode fontNode(const std::wstring &text)
{
    Vel3D::XMLNode node;
    // A parse error fails the test but does not stop it; the node is returned either way.
    EXPECT_TRUE(Vel3D::parseXMLText(node, text, L"test.fnt"));
    return node;
}

// Builds the font environment around each test and takes it down in reverse, so that the working
// folder, the font interface and the draw observer do not carry over to the next test.
class FontDevice : public graphicstest::OffscreenDevice {
protected:
    FontDevice() : OffscreenDevice(160, 60) {}
    void SetUp() override
    {
        // Read before the folder changes, since TearDown returns to it.
        m_before = std::filesystem::current_path();
        std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
        OffscreenDevice::SetUp();
        // Set before the font interface is created and its fonts are initialised, so they start
        // from a 1024x768 screen.
        setScreen(1024, 768);
        Vel3D::D3DXFontInterface::resetForTesting();
        fonts = &Vel3D::D3DXFontInterface::getInstance();
        fonts->initFonts();
        // The observer captures this fixture, so it must be removed before the fixture goes;
        // TearDown does that first.
        platform::setFontDrawObserver([this](const std::wstring &text, const platform::RECT &rect,
                                             platform::DWORD format, platform::D3DCOLOR color) {
            textDraws.push_back({text, rect, format, color});
        });
    }
    void TearDown() override
    {
        platform::setFontDrawObserver(nullptr);
        // The fonts are reset while the device still exists, before the base class takes it down.
        Vel3D::D3DXFontInterface::resetForTesting();
        OffscreenDevice::TearDown();
        std::filesystem::current_path(m_before);
    }
    // The screen size the fonts scale to (the back buffer stays small).
    void setScreen(unsigned width, unsigned height)
    {
        // Changes only the wished mode and resets no device, so the render target keeps its size.
        params->desiredMode.Width = width;
        params->desiredMode.Height = height;
    }
    void clearTo(platform::D3DCOLOR colour)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on, marked as failed.
        ASSERT_TRUE(device->getDevice()->clear(platform::D3DCLEAR_TARGET, colour, 1.0f, 0));
    }
    void savePng(const std::string &name)
    {
        platform::Image image;
        std::vector<std::uint8_t> bytes;
        // Encoding runs only after a successful read-back. If either step fails, no file is
        // written and the test is not failed.
        if (device->getDevice()->readBackBuffer(image) && platform::encodePng(image, bytes))
            std::ofstream(::testing::TempDir() + name, std::ios::binary)
                .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Vel3D::D3DXFontInterface *fonts = nullptr;
    std::vector<TextDraw> textDraws;

private:
    std::filesystem::path m_before;
};

} // namespace fonttest
