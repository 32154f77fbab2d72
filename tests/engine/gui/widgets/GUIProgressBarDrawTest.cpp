// A cut fill on the off-screen device: the bar shows the shown share of its
// picture unsqueezed, from the side its fill type grows from.
#include "engine/gui/GUIFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "platform/base/Image.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace progressbardrawtest {

namespace {

using namespace Vel3D;
using graphicstest::nearColor;

constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;

// Prepares a device, a two-coloured picture on disk and a fresh GUI system for each test.
class GUIProgressBarDrawTest : public graphicstest::OffscreenDevice {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the device that the drawing depends on.
        OffscreenDevice::SetUp();
        GUISystem::destroyInstance();
        // 8 x 2 texels: the left half red, the right half blue.
        platform::Image picture;
        // Stretched over the 64 pixel wide bar, one texel covers 8 pixels, so the colours meet at
        // x 32.
        picture.width = 8;
        picture.height = 2;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                picture.pixels.push_back(x < 4 ? kRed : kBlue);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(platform::encodePng(picture, png));
        dir.write("halves.png", std::string(png.begin(), png.end()));
        // The bar's XML names just "halves.png"; the search folder is what lets that bare name be
        // found.
        addSearchFolder(dir.path().wstring());
    }
    void TearDown() override
    {
        clearSearchFolders();
        // The GUI system goes before the base's TearDown(), while the device still exists.
        GUISystem::destroyInstance();
        OffscreenDevice::TearDown();
    }

    // A bar over the middle third of the 64 x 48 back buffer, drawn alone.
    void drawBar(const wchar_t *type, float value)
    {
        XMLNode node;
        // The ASSERT_ macros return from the enclosing function without a value, so drawBar() has
        // to stay void.
        ASSERT_TRUE(parseXMLNode(
            node,
            std::wstring(L"<WINDOW NAME=\"BAR\" TYPE=\"PROGRESSBAR\"><WINDOW_PARAMS><GUIRECT><POS_TL Y_OFF=\"16\"/>"
                         L"<SIZE X_OFF=\"64\" Y_OFF=\"16\"/></GUIRECT></WINDOW_PARAMS><PROGRESSBAR_PARAMS "
                         L"CUT_TEXTURE=\"1\" TYP=\"") +
                type +
                L"\"><TEXTURES_2D_PROGRESS TEX_NORMAL=\"HALVES\"><TEXTURE_2D_NODE><TEXTUR2D NAME=\"HALVES\">"
                L"<FILE FILENAME=\"halves.png\"/></TEXTUR2D></TEXTURE_2D_NODE></TEXTURES_2D_PROGRESS>"
                L"</PROGRESSBAR_PARAMS></WINDOW>",
            XML_SOURCE_TEXT));
        auto *bar = dynamic_cast<GUIProgressBar *>(GUISystem::getInstance().createGuiWindow(node));
        ASSERT_NE(bar, nullptr);
        // The bar belongs to no loaded GUI file, so its layout is worked out by hand before it is
        // drawn.
        bar->updateLayout();
        bar->setValue(value);
        platform::Direct3DDevice *d = device->getDevice();
        // Black marks every pixel the bar leaves uncovered, which is how the empty share is
        // recognised later.
        d->clear(platform::D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        d->beginScene();
        BaseSprite *drawer = GUISystem::sprite();
        // The bar draws through the shared sprite, so its drawSelf() has to fall between Begin and
        // End, and both inside the scene.
        ASSERT_TRUE(drawer->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
        bar->drawSelf();
        drawer->End();
        d->endScene();
        // Gives back the reference that createGuiWindow() handed over.
        bar->release();
    }

    testsupport::TempDir dir;
};

} // namespace

TEST_F(GUIProgressBarDrawTest, TheCutFillShowsTheShownShareOfItsPicture)
{
    struct Case {
        const wchar_t *type;
        float value;
        std::uint32_t at4, at20, at36, at60; // along the bar's middle row, away from the cut
    };
    // At 0.5 the cut lies at x 32. Squeezing the whole picture into that half would turn blue from
    // x 16 on, so red at x 20 proves the texels are cut instead. For RIGHT_LEFT, blue at x 36
    // proves the same, since a squeezed picture would begin with red there.
    const Case cases[] = {
        {L"LEFT_RIGHT", 0.5f, kRed, kRed, kBlack, kBlack},
        {L"LEFT_RIGHT", 1.0f, kRed, kRed, kBlue, kBlue},
        {L"RIGHT_LEFT", 0.5f, kBlack, kBlack, kBlue, kBlue},
        {L"LEFT_RIGHT", 0.0f, kBlack, kBlack, kBlack, kBlack},
    };
    for (const Case &c : cases) {
        drawBar(c.type, c.value);
        const std::string what = std::string(c.type, c.type + std::wcslen(c.type)) + " " + std::to_string(c.value);
        const int xs[] = {4, 20, 36, 60};
        const std::uint32_t wanted[] = {c.at4, c.at20, c.at36, c.at60};
        // Row 24 is the middle of the bar, which spans y 16 to 32. The sample points stay at least
        // 4 pixels from the cut, clear of any filtering at the edge.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(nearColor(pixel(xs[i], 24), wanted[i])) << what << " at x " << xs[i];
        EXPECT_TRUE(nearColor(pixel(30, 8), kBlack)) << what << ": nothing above the bar";
    }
}

} // namespace progressbardrawtest
