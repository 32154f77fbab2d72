// What the widget tests share: the GUI system fixture with a fresh font
// manager holding a system font "default" and a few styles, a recording of
// every text the font manager draws (text, rectangle, format, colour),
// mouse scripting through the GUI system, and GUI files from inline text.
#pragma once

#include "GUIFixture.h"

#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/gui/widgets/GUILabel.h"
#include "platform/font/Font.h"

#include <string>
#include <vector>

namespace guitest {

struct TextDraw {
    std::wstring text;
    platform::RECT rect;
    platform::DWORD format;
    platform::D3DCOLOR color;
};

// Styles: "default" white, "glow" red, "grey" half-transparent grey.
inline const wchar_t *kWidgetFonts = LR"(<FONTS>
    <FONTSTYLE NAME="default" COLOR_VG="FFFFFFFF" COLOR_HG="FF000000"/>
    <FONTSTYLE NAME="glow" COLOR_VG="FFFF0000" COLOR_HG="FF000000"/>
    <FONTSTYLE NAME="grey" COLOR_VG="80808080" COLOR_HG="FF000000"/>
    <D3DXFONT NAME="default" HEIGHT="15" SCALE_WITH_SCREEN="0"/>
</FONTS>)";

class WidgetTest : public GUISystemFixture {
protected:
    void SetUp() override
    {
        GUISystemFixture::SetUp();
        D3DXFontInterface::resetForTesting();
        fonts().initFonts();
        platform::setFontDrawObserver([this](const std::wstring &text, const platform::RECT &rect,
                                             platform::DWORD format, platform::D3DCOLOR color) {
            draws.push_back({text, rect, format, color});
        });
    }
    void TearDown() override
    {
        platform::setFontDrawObserver(nullptr);
        D3DXFontInterface::resetForTesting();
        GUISystemFixture::TearDown();
    }
    static D3DXFontInterface &fonts() { return D3DXFontInterface::getInstance(); }
    static GUISystem &gui() { return GUISystem::getInstance(); }
    static void loadFonts(const wchar_t *text = kWidgetFonts) { fonts().loadFonts(parse(text)); }

    // Loads a GUI file's text and returns the window of that name.
    template <class T = GUIWindow>
    static T *load(const std::wstring &fileText, const std::wstring &name)
    {
        gui().loadGuiFile(parse(fileText));
        return find<T>(name);
    }
    template <class T = GUIWindow>
    static T *find(const std::wstring &name)
    {
        GUIWindow *w = gui().findWindow(name);
        EXPECT_NE(w, nullptr) << "no window " << std::string(name.begin(), name.end());
        auto *typed = dynamic_cast<T *>(w);
        EXPECT_TRUE(!w || typed) << "window of another class";
        return typed;
    }

    // The texts drawn since the last call (clears the record).
    std::vector<TextDraw> takeDraws()
    {
        std::vector<TextDraw> out;
        out.swap(draws);
        return out;
    }

    void at(float x, float y, bool leftDown = false)
    {
        mouse.x = x;
        mouse.y = y;
        mouse.relativeX = x / 1024.0f;
        mouse.relativeY = y / 768.0f;
        mouse.raw.rgbButtons[0] = leftDown ? 0x80 : 0;
    }
    void moveTo(float x, float y)
    {
        at(x, y);
        gui().onMouseMove(mouse, ACHSE_X);
    }
    void press(float x, float y)
    {
        at(x, y, true);
        gui().onMouseButtonDown(mouse, VMB_LEFT);
    }
    void release(float x, float y)
    {
        at(x, y);
        gui().onMouseButtonUp(mouse, VMB_LEFT);
    }
    void click(float x, float y)
    {
        press(x, y);
        release(x, y);
    }

    std::vector<TextDraw> draws;
    MouseState mouse;
};

} // namespace guitest
