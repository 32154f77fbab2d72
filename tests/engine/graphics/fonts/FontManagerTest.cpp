/*
 * Checks font styles, system fonts and the rules by which the font manager finds and keeps them.
 * Styles are read from XML and compared value by value. System fonts are drawn by name, and the
 * fixture's list of text draws shows how many draws a style causes, where and in which colour. The
 * last tests cover a bitmap font and a system font sharing a name, and the font file that the
 * program loads. The list of draws is emptied before a step that counts them, and the steps of the
 * long system font test build on each other, since the screen change at its end rescales the
 * fonts.
 */
#include "engine/graphics/FontFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/fonts/BitmapFont.h"

#include <cmath>

using fonttest::fontNode;
using fonttest::FontDevice;
using Vel3D::D3DXFont;
using Vel3D::FontStyle;

TEST(FontStyle, ReadsKeysAndKeepsSoundDefaults)
{
    // One row per XML element with the values the style must end up with; what the element leaves
    // out must show its default.
    struct Case {
        const wchar_t *element;
        float text[4];
        float background[4];
        bool draw;
        float samples, rings, radius, shadowX, shadowY;
    };
    // Colours are written as alpha, red, green, blue but stored with alpha last, so 80FF0000
    // becomes {1, 0, 0, 128 / 255}. One SHADOW number serves both directions, and a child element
    // replaces just the part it names: "3 4" with Y="7" gives (3, 7). Out of range numbers are
    // pulled in: 1e9 samples become 1024 and -4 rings become 0.
    const Case cases[] = {
        {L"<FONTSTYLE NAME=\"bare\"/>", {1, 1, 1, 1}, {0, 0, 0, 1}, false, 0, 0, 0, 0, 0},
        {L"<FONTSTYLE COLOR_VG=\"80FF0000\" COLOR_HG=\"FF00FF00\" DRAW_HG=\"1\" SHADOW=\"2\"/>",
         {1, 0, 0, 128 / 255.0f}, {0, 1, 0, 1}, true, 0, 0, 0, 2, 2},
        {L"<FONTSTYLE SHADOW=\"3 -1\"/>", {1, 1, 1, 1}, {0, 0, 0, 1}, false, 0, 0, 0, 3, -1},
        {L"<FONTSTYLE SHADOW=\"3 4\"><SHADOW Y=\"7\"/></FONTSTYLE>", {1, 1, 1, 1}, {0, 0, 0, 1}, false, 0, 0, 0, 3, 7},
        {L"<FONTSTYLE SAMPLES=\"8\" RINGS=\"2\" RADIUS=\"2.5\"/>", {1, 1, 1, 1}, {0, 0, 0, 1}, false, 8, 2, 2.5f, 0, 0},
        {L"<FONTSTYLE SAMPLES=\"1e9\" RINGS=\"-4\"/>", {1, 1, 1, 1}, {0, 0, 0, 1}, false, 1024, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const FontStyle style(fontNode(c.element));
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.element)));
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(style.textColor[i], c.text[i]);
            EXPECT_FLOAT_EQ(style.backgroundColor[i], c.background[i]);
        }
        EXPECT_EQ(style.drawBackground, c.draw);
        EXPECT_FLOAT_EQ(style.samples, c.samples);
        EXPECT_FLOAT_EQ(style.rings, c.rings);
        EXPECT_FLOAT_EQ(style.radius, c.radius);
        EXPECT_FLOAT_EQ(style.shadowX, c.shadowX);
        EXPECT_FLOAT_EQ(style.shadowY, c.shadowY);
    }
    const float colour[4] = {1.5f, 0.5f, -1.0f, 1.0f};
    // Each part is limited to 0..1 first: 1.5 gives FF and -1 gives 00. 0.5 x 255 = 127.5 is
    // rounded up to 128, which is 80.
    EXPECT_EQ(Vel3D::fontColor(colour), 0xFFFF8000u);

    FontStyle a(fontNode(L"<FONTSTYLE COLOR_VG=\"FF000000\" SHADOW=\"0\"/>"));
    FontStyle b(fontNode(L"<FONTSTYLE COLOR_VG=\"FFFFFFFF\" SHADOW=\"4\" DRAW_HG=\"1\"/>"));
    FontStyle mixed;
    // The weight is the share of b: 0.75 x 0 + 0.25 x 1 = 0.25 for the red, 0.75 x 0 + 0.25 x 4 =
    // 1 for the shadow. The background flag is not weighed: it is on although only b has it and b
    // counts for a quarter.
    Vel3D::blendFontStyles(mixed, a, b, 0.25f);
    EXPECT_FLOAT_EQ(mixed.textColor[0], 0.25f);
    EXPECT_FLOAT_EQ(mixed.shadowX, 1.0f);
    EXPECT_TRUE(mixed.drawBackground);
}

TEST_F(FontDevice, SystemFontCases)
{
    // "bare" leaves everything to the defaults, "fixed" does not follow the screen, and "wide" has
    // a width that does.
    fonts->loadFonts(fontNode(LR"(<FONTS>
        <FONTSTYLE NAME="white" COLOR_VG="FFFFFFFF" COLOR_HG="FF000000"/>
        <FONTSTYLE NAME="shadow" COLOR_VG="FFFFFFFF" COLOR_HG="FF0000FF" DRAW_HG="1" SAMPLES="0" SHADOW="2"/>
        <FONTSTYLE NAME="glow" COLOR_VG="FFFFFFFF" COLOR_HG="FFFF0000" DRAW_HG="1" SAMPLES="8" RINGS="2" RADIUS="2"/>
        <D3DXFONT NAME="bare"/>
        <D3DXFONT NAME="fixed" HEIGHT="20" SCALE_WITH_SCREEN="0"/>
        <D3DXFONT NAME="wide" WIDTH="8"/>
    </FONTS>)"));
    auto *bare = dynamic_cast<D3DXFont *>(fonts->findFont(L"bare"));
    auto *fixed = dynamic_cast<D3DXFont *>(fonts->findFont(L"fixed"));
    ASSERT_TRUE(bare && fixed);

    // A bare font: 15 pixels at 768 lines, width left to the face.
    EXPECT_TRUE(bare->isCreated());
    EXPECT_EQ(bare->getHeight(true), 15.0f);
    EXPECT_EQ(bare->getDeviceFont()->cellHeight(), 15);
    EXPECT_EQ(bare->scaledWidth(true), 0);
    EXPECT_EQ(bare->getFontName(), L"Arial");
    EXPECT_EQ(bare->getWeight(), 400);

    // A drop shadow: one draw moved by (2, 2) in the background colour,
    // then the text.
    platform::RECT rect{10, 10, 150, 40};
    textDraws.clear();
    fonts->drawTextNamed(L"bare", L"Hi", rect, platform::DT_LEFT, L"shadow");
    ASSERT_EQ(textDraws.size(), 2u);
    // The rectangle moves as a whole, right and bottom included, so alignment and clipping of the
    // shadow match those of the text.
    EXPECT_EQ(textDraws[0].rect, (platform::RECT{12, 12, 152, 42}));
    EXPECT_EQ(textDraws[0].color, 0xFF0000FFu);
    EXPECT_EQ(textDraws[1].rect, rect);
    EXPECT_EQ(textDraws[1].color, 0xFFFFFFFFu);

    // A glow: eight directions, two rings each, then the text.
    textDraws.clear();
    fonts->drawTextNamed(L"bare", L"Hi", rect, platform::DT_LEFT, L"glow");
    // 8 directions x 2 rings = 16 draws, plus the text.
    ASSERT_EQ(textDraws.size(), 17u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(textDraws[i].color, 0xFFFF0000u);
        const int dx = textDraws[i].rect.left - rect.left;
        const int dy = textDraws[i].rect.top - rect.top;
        const double length = std::sqrt(dx * dx + dy * dy);
        // Cutting offsets towards zero can only shorten them: at 45 degrees 2 x 0.707 = 1.41
        // becomes 1. So no copy lies further out than the radius.
        EXPECT_LE(length, 2.0 + 1e-9) << i;
    }
    // Ring 2 of the directions 0, 90 and 180 degrees (offsets truncate).
    EXPECT_EQ(textDraws[1].rect.left - rect.left, 2);
    EXPECT_EQ(textDraws[5].rect.top - rect.top, 2);
    EXPECT_EQ(textDraws[9].rect.left - rect.left, -2);
    EXPECT_EQ(textDraws[0].rect.left - rect.left, 1) << "ring 1";
    EXPECT_EQ(textDraws[16].rect, rect);

    // Measuring draws nothing and gives the bounds.
    clearTo(0xFF000000u);
    platform::RECT measured{10, 10, 150, 40};
    fonts->drawTextNamed(L"bare", L"Hi", measured, platform::DT_CALCRECT | platform::DT_NOCLIP, L"white");
    EXPECT_EQ(measured.left, 10);
    EXPECT_EQ(measured.top, 10);
    // One line of 15 pixels from the top at 10. The width depends on the face, so only a range is
    // checked.
    EXPECT_EQ(measured.bottom, 25);
    EXPECT_GT(measured.right, 15);
    EXPECT_LT(measured.right, 40);
    for (int x = 0; x < 160; x += 3)
        for (int y = 0; y < 60; y += 3)
            ASSERT_TRUE(testsupport::nearColor(pixel(x, y), 0xFF000000u)) << x << "," << y;

    // Word breaks in a 60-pixel rectangle.
    platform::RECT wrapped{0, 0, 60, 200};
    fonts->drawTextNamed(L"bare", L"one two three", wrapped, platform::DT_CALCRECT | platform::DT_WORDBREAK,
                         L"white");
    // At 15 pixels a line, 30 means at least two lines.
    EXPECT_GE(wrapped.bottom, 30) << "several lines";
    EXPECT_LE(wrapped.right, 60);

    // Unknown fonts and styles draw nothing.
    textDraws.clear();
    fonts->drawTextNamed(L"nosuchfont", L"x", rect, 0, L"white");
    fonts->drawTextNamed(L"bare", L"x", rect, 0, L"nosuchstyle");
    EXPECT_TRUE(textDraws.empty());

    // A second load changes nothing for the names it repeats.
    fonts->loadFonts(fontNode(LR"(<FONTS>
        <FONTSTYLE NAME="white" COLOR_VG="FF00FF00"/>
        <D3DXFONT NAME="bare" HEIGHT="40"/>
    </FONTS>)"));
    // The same object stays, so pointers got from findFont survive a second load. The height
    // remains 15, not 40, and the style's red remains 1 although the new one is green.
    EXPECT_EQ(fonts->findFont(L"bare"), bare);
    EXPECT_EQ(bare->getHeight(false), 15.0f);
    EXPECT_FLOAT_EQ(fonts->findFontStyle(L"white")->textColor[0], 1.0f);

    // A reset to 1920 x 1080: the scaled font is made anew, the fixed kept.
    platform::ID3DXFont *fixedBefore = fixed->getDeviceFont();
    // The new size has to be set before the device is reset, since the scaled fonts are made from
    // it on the way back.
    setScreen(1920, 1080);
    device->deviceLost();
    device->deviceReset();
    EXPECT_EQ(bare->getHeight(true), 21.0f) << "1080 / 768 x 15 = 21.09";
    ASSERT_NE(bare->getDeviceFont(), nullptr);
    EXPECT_EQ(bare->getDeviceFont()->cellHeight(), 21);
    // The same device font comes through the reset, because its height does not depend on the
    // screen.
    EXPECT_EQ(fixed->getDeviceFont(), fixedBefore);
    EXPECT_EQ(fixed->getDeviceFont()->cellHeight(), 20);
    auto *wide = dynamic_cast<D3DXFont *>(fonts->findFont(L"wide"));
    ASSERT_NE(wide, nullptr);
    // Widths follow the screen's width against 1024, heights its height against 768, so the two
    // can scale by different factors.
    EXPECT_EQ(wide->scaledWidth(true), 15) << "1920 / 1024 x 8";
}

TEST_F(FontDevice, BitmapFontsWinOverSystemFontsOfTheSameName)
{
    // The system font stands first in the file, so the bitmap font does not win by being read
    // earlier.
    fonts->loadFonts(fontNode(LR"(<FONTS>
        <FONTSTYLE NAME="white"/>
        <D3DXFONT NAME="Same"/>
        <BITMAPFONT_DATA NAME="atlas" ZERO_SIZE="12"><LETTER TYPE="A" W="6" H="12"/></BITMAPFONT_DATA>
        <BITMAPFONT NAME="Same" BITMAPFONT_DATA="atlas" HEIGHT="12" SCALE_WITH_SCREEN="0"/>
    </FONTS>)"));
    Vel3D::Font *found = fonts->findFont(L"Same");
    ASSERT_NE(dynamic_cast<Vel3D::BitmapFont *>(found), nullptr);
    fonttest::GlyphRecorder recorder;
    Vel3D::D3DXFontInterface::activeSprite = &recorder;
    platform::RECT rect{0, 0, 100, 20};
    textDraws.clear();
    fonts->drawTextNamed(L"Same", L"AA", rect, 0, L"white");
    EXPECT_TRUE(textDraws.empty()) << "the system font is not asked";
    // One quad for each A: the style draws no background, so no shadow quads are added.
    EXPECT_EQ(recorder.quads.size(), 2u);
    EXPECT_FALSE(recorder.open) << "the drawer is closed again";
}

TEST_F(FontDevice, ShippedFontFileLoadsAndDraws)
{
    // Opened before the load so that it catches what the load reports; the file must load without
    // a single warning.
    Vel3D::DataWarningLog warnings;
    fonts->loadFonts(std::wstring(L"data\\font.fnt"));
    EXPECT_TRUE(warnings.texts().empty()) << testing::PrintToString(warnings.texts());
    for (const wchar_t *style : {L"default", L"PauseText", L"MenuGlow", L"Label"})
        EXPECT_NE(fonts->findFontStyle(style), nullptr) << style;
    for (const wchar_t *font : {L"default", L"PauseFont", L"Blocks", L"Menu"})
        EXPECT_NE(fonts->findFont(font), nullptr) << font;
    // Font resources are found by their own name, apart from the fonts that use them.
    Vel3D::FontResourceHandle *bold = fonts->findFontResource(L"DejaVu Sans Bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(bold->getHandle(), nullptr);
    EXPECT_EQ(bold->getFontCount(), 1u);

    clearTo(0xFF000000u);
    platform::RECT rect{0, 0, 160, 30};
    fonts->drawTextNamed(L"default", L"Ärger über Qualität 123 €", rect, platform::DT_LEFT, L"default");
    platform::RECT pause{0, 30, 160, 60};
    fonts->drawTextNamed(L"PauseFont", L"Pause", pause, platform::DT_CENTER | platform::DT_VCENTER, L"PauseText");
    savePng("font_shipped.png");
    int lit = 0;
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 30; ++y)
            lit += (pixel(x, y) & 0xFF) > 200 ? 1 : 0;
    EXPECT_GT(lit, 100) << "the line of text is drawn";
}
