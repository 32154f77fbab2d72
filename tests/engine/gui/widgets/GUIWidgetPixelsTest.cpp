// Widgets drawn on the off-screen device and read back.
#include "engine/graphics/GraphicsFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/widgets/GUILabel.h"
#include "platform/base/Image.h"

#include <fstream>
#include <vector>

namespace {

using namespace Vel3D;

class WidgetPixels : public graphicstest::OffscreenDevice {
protected:
    WidgetPixels() : OffscreenDevice(160, 60) {}
    void SetUp() override
    {
        OffscreenDevice::SetUp();
        GUISystem::destroyInstance();
        D3DXFontInterface::resetForTesting();
        D3DXFontInterface &fonts = D3DXFontInterface::getInstance();
        fonts.initFonts();
        XMLNode node;
        ASSERT_TRUE(parseXMLNode(node, LR"(<FONTS><FONTSTYLE NAME="yellow" COLOR_VG="FFFFFF00"/>
            <D3DXFONT NAME="default" HEIGHT="20" SCALE_WITH_SCREEN="0"/></FONTS>)",
                                 XML_SOURCE_TEXT));
        fonts.loadFonts(node);
    }
    void TearDown() override
    {
        GUISystem::destroyInstance();
        D3DXFontInterface::resetForTesting();
        OffscreenDevice::TearDown();
    }
    void savePng(const char *name)
    {
        platform::Image image;
        std::vector<std::uint8_t> bytes;
        if (device->getDevice()->readBackBuffer(image) && platform::encodePng(image, bytes))
            std::ofstream(::testing::TempDir() + name, std::ios::binary)
                .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

} // namespace

TEST_F(WidgetPixels, ALabelsTextStaysInItsRectangle)
{
    XMLNode file;
    ASSERT_TRUE(parseXMLNode(file, LR"(<GUI><WINDOW NAME="L" TYPE="LABEL"><WINDOW_PARAMS><GUIRECT>
        <POS_TL X_OFF="40" Y_OFF="15"/><SIZE X_OFF="80" Y_OFF="30"/></GUIRECT></WINDOW_PARAMS>
        <LABEL_PARAMS TEXT="Hello" FONT_STYLENAME="yellow"/></WINDOW></GUI>)",
                             XML_SOURCE_TEXT));
    GUISystem::getInstance().loadGuiFile(file);
    auto *label = dynamic_cast<GUILabel *>(GUISystem::getInstance().findWindow(L"L"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(device->getDevice()->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0));
    label->drawSelf();
    savePng("label_hello.png");

    int inside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) {
            const platform::D3DCOLOR c = pixel(x, y);
            const bool lit = ((c >> 16) & 0xFF) > 0x80 && ((c >> 8) & 0xFF) > 0x80;
            const bool inRect = x >= 40 && x < 120 && y >= 15 && y < 45;
            if (lit && inRect)
                ++inside;
            EXPECT_TRUE(inRect || !lit) << "text outside the label at " << x << "," << y;
            EXPECT_EQ(c & 0xFFu, 0u) << "yellow text has no blue, at " << x << "," << y;
            if (::testing::Test::HasFailure())
                return;
        }
    EXPECT_GT(inside, 20) << "the text shows";
}
