/*
 * Checks bitmap fonts from the XML that describes them to the pixels they leave on the device. The
 * first tests work on small hand-written atlases: they read letters, look characters up in the
 * code table and lay text out, with the glyph positions worked out by hand. The later ones load
 * fonts through the font manager of the fixture and either catch the quads in a recorder set as
 * the active sprite, or read the back buffer. Generated atlases are made on first use, so the
 * tests set languages, layouts and open batches before they ask a font for its data. The font
 * interface, its active sprite and the keyboard layout manager are shared between tests, which is
 * why several tests reset them.
 */
#include "engine/graphics/FontFixture.h"
#include "support/GoldenImage.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/input/TastaturLayout.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/Texture2D.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using fonttest::fontNode;
using fonttest::FontDevice;
using Vel3D::BitmapFont;
using Vel3D::BitmapFontData;
using Vel3D::BitmapFontText;

namespace {

using testsupport::narrow;

// Letters 12 pixels high at the reference size 12: 'a' and 'b' 6 wide, the
// separators 4, the blank 3.
const wchar_t *kAtlas = LR"(<BITMAPFONT_DATA NAME="t" ZERO_SIZE="12">
    <LETTER TYPE="x" L="10" W="6" T="0" H="12"/>
    <LETTER TYPE="a" L="0" W="6" H="12"/>
    <LETTER TYPE="b" L="6" W="6" H="12"/>
    <LETTER TYPE="-" L="12" W="4" H="12"/>
    <LETTER TYPE="/" L="16" W="4" H="12"/>
    <LETTER TYPE="\" L="16" W="4" H="12"/>
    <LETTER TYPE=" " L="20" W="3" H="12"/>
    <LETTER L="30" W="5" H="12"><TYPE> "|q|" </TYPE></LETTER>
    <LETTER TYPE="z" L="40" W="5" H="12" ABC="-1 5"/>
</BITMAPFONT_DATA>)";

// Owns one atlas and one font over it, registered in a font interface that is reset before and
// after. The two belong together by the name "t", which the font gives as its BITMAPFONT_DATA.
struct Atlas {
    BitmapFontData *data = nullptr;
    BitmapFont *font = nullptr;
    // The height sets the scale against the reference size 12: 12 draws at scale 1, 24 at scale 2.
    // SCALE_WITH_SCREEN="0" keeps the screen size out of the numbers the tests expect.
    Atlas(int height = 12)
    {
        Vel3D::D3DXFontInterface::resetForTesting();
        auto &bitmapFonts = Vel3D::D3DXFontInterface::getInstance().getBitmapFonts();
        data = new BitmapFontData(fontNode(kAtlas));
        bitmapFonts.addFontData(data);
        font = new BitmapFont(fontNode(L"<BITMAPFONT NAME=\"f\" BITMAPFONT_DATA=\"t\" SCALE_WITH_SCREEN=\"0\" HEIGHT=\"" +
                                       std::to_wstring(height) + L"\"/>"));
    }
    // Gives up the font before the data it draws from, and both before the interface that lists
    // them is reset.
    ~Atlas()
    {
        font->release();
        data->release();
        Vel3D::D3DXFontInterface::resetForTesting();
    }
    // Text, rectangle and format have to be set before layout(), which works from them. The glyphs
    // in the result point into the atlas's letters, so the result must not outlive this Atlas.
    BitmapFontText lay(const std::wstring &text, platform::RECT rect, std::uint32_t format) const
    {
        BitmapFontText laid(font, Vel3D::FontStyle());
        laid.text = text;
        laid.rect = rect;
        laid.format = format;
        laid.layout();
        return laid;
    }
};

// Turns laid out glyphs back into characters by searching the code table for the lowest code that
// leads to the same letter object. Comparing addresses tells '/' from '\', which share one cell.
// Unset codes lead to the first letter as well, so an 'x' in a text would come back as U+0000; the
// layout cases therefore do without it.
std::wstring lineText(const Vel3D::BitmapFontLine &line, const BitmapFontData &data)
{
    std::wstring out;
    for (const Vel3D::BitmapFontGlyph &g : line.glyphs)
        for (std::size_t code = 0; code < data.glyphTable.size(); ++code)
            if (data.glyphTable[code] < data.letters.size() && &data.letters[data.glyphTable[code]] == g.letter &&
                code != 'x') {
                out.push_back(static_cast<wchar_t>(code));
                break;
            }
    return out;
}

} // namespace

// Uses height 24 so that a value in atlas pixels and a value on the screen differ by a factor of 2
// and cannot be mixed up unnoticed.
TEST(BitmapFontData, ReadsLettersWithTheirDefaults)
{
    Atlas atlas(24);
    const BitmapFontData &data = *atlas.data;
    EXPECT_TRUE(data.complete);
    EXPECT_FLOAT_EQ(data.inverseReferenceSize, 1.0f / 12.0f);
    const Vel3D::BitmapFontLetter *x = data.letterFor(u'x');
    ASSERT_NE(x, nullptr);
    // Right and bottom are sums: L 10 + W 6 = 16 and T 0 + H 12 = 12.
    EXPECT_EQ(x->rect, (platform::RECT{10, 0, 16, 12}));
    EXPECT_EQ(x->width, 6.0f);
    EXPECT_EQ(x->height, 12.0f);
    // Without an ABC attribute the middle part is the letter's width and both side parts are 0, so
    // the letter advances by exactly its width.
    EXPECT_EQ(x->a, 0.0f);
    EXPECT_EQ(x->b, 6.0f);
    EXPECT_EQ(x->c, 0.0f);
    const BitmapFontText laid = atlas.lay(L"x", {0, 0, 200, 100}, 0);
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_FLOAT_EQ(laid.lines[0].glyphs[0].advance, 12.0f) << "6 x scale 2";

    EXPECT_NE(data.letterFor(u'q'), nullptr) << "TYPE as a child";
    // ABC="-1 5" gives two of the three numbers; the negative first one is kept as it stands, not
    // raised to 0.
    const Vel3D::BitmapFontLetter *z = data.letterFor(u'z');
    EXPECT_EQ(z->a, -1.0f);
    EXPECT_EQ(z->b, 5.0f);
    EXPECT_EQ(z->c, 0.0f) << "a missing ABC number keeps its default";
    EXPECT_EQ(data.letterFor(u'~'), &data.letters[0]) << "a character without a letter is the first letter";

    // U+FFFF as a letter and in a text indexes inside the table.
    Vel3D::XMLNode edge = fontNode(L"<BITMAPFONT_DATA><LETTER TYPE=\"\uFFFF\" W=\"3\" H=\"3\"/><LETTER/></BITMAPFONT_DATA>");
    BitmapFontData odd(edge);
    ASSERT_EQ(odd.letters.size(), 1u) << "a LETTER without TYPE is skipped";
    EXPECT_EQ(odd.letterFor(u'\uFFFF'), &odd.letters[0]);
    BitmapFontData empty(fontNode(L"<BITMAPFONT_DATA/>"));
    // This is the one case here where letterFor gives null: even the fallback to the first letter
    // needs a letter. Callers have to expect it.
    EXPECT_EQ(empty.letterFor(u'\uFFFF'), nullptr) << "no letters: nothing to draw";
}

// The table is split by the high byte of the code, 256 codes to a block. '\0', 'A' and U+00FF
// share block 0x00, while U+0100 already opens block 0x01, so seven codes need five blocks.
TEST(BitmapFontData, TheCodeUnitTableHoldsOnlyTheBlocksItsLettersUse)
{
    // Code units on both sides of block edges, the first and the last.
    struct Case {
        char16_t code;
        std::uint32_t index;
    };
    const Case cases[] = {{u'\0', 7}, {u'A', 1}, {u'\u00FF', 2}, {u'\u0100', 3},
                          {u'\u201E', 4}, {u'\u4E00', 5}, {u'\uFFFF', 6}};
    Vel3D::GlyphTable table;
    EXPECT_EQ(table.blockCount(), 0u);
    for (const Case &c : cases)
        table.set(c.code, c.index);
    for (const Case &c : cases)
        EXPECT_EQ(table[c.code], c.index) << "code " << static_cast<unsigned>(c.code);
    // Mostly direct neighbours of set codes, to catch an index that is off by one. The last two
    // lie beyond 16 bits: if 0x10000 were cut down to its low 16 bits it would find code 0 and
    // answer 7 instead of 0.
    const std::size_t unset[] = {u'B', 0xFE, 0x101, 0x1FF, 0x201D, 0x201F, 0x4DFF, 0x4E01, 0xFFFE, 0x10000, 0x1F600};
    for (std::size_t code : unset)
        EXPECT_EQ(table[code], 0u) << "code " << code << " never set";
    EXPECT_EQ(table.blockCount(), 5u) << "0x00, 0x01, 0x20, 0x4E and 0xFF";
    // Setting a code twice replaces its index and leaves the other codes of the block alone.
    table.set(u'A', 9);
    EXPECT_EQ(table[u'A'], 9u) << "set again";
    EXPECT_EQ(table[u'\0'], 7u);

    // The test atlas's letters all lie in the first block.
    Atlas atlas;
    EXPECT_EQ(atlas.data->glyphTable.blockCount(), 1u);
    // Indexes follow the order in the XML: x is 0, a is 1, b is 2.
    EXPECT_EQ(atlas.data->letterFor(u'b'), &atlas.data->letters[2]);
    // U+00E9 lies in the block that exists but was never set. Its entry is 0, which is also the
    // index of the first letter, so the fallback needs no separate mark for unset codes.
    EXPECT_EQ(atlas.data->letterFor(u'\u00E9'), &atlas.data->letters[0]);
}

// Letter a runs over the top (2147483647 + 9), letter b under the bottom (-2147483648 - 9). Letter
// c has the widest possible edges but names R itself, so no sum is formed.
TEST(BitmapFontData, ALetterWhoseEdgesLeave32BitsIsSkippedAndReported)
{
    Vel3D::DataWarningLog log;
    BitmapFontData data(fontNode(L"<BITMAPFONT_DATA>\n<LETTER TYPE=\"a\" L=\"2147483647\" W=\"9\"/>\n"
                                 L"<LETTER TYPE=\"b\" T=\"-2147483648\" H=\"-9\"/>\n"
                                 L"<LETTER TYPE=\"c\" L=\"-2147483648\" R=\"2147483647\" H=\"2\"/></BITMAPFONT_DATA>"));
    ASSERT_EQ(log.texts().size(), 2u);
    EXPECT_TRUE(log.texts()[0].starts_with(L"test.fnt:2: ")) << narrow(log.texts()[0]);
    EXPECT_TRUE(log.texts()[0].ends_with(L": L + W does not fit 32 bits; the letter is skipped"))
        << narrow(log.texts()[0]);
    EXPECT_TRUE(log.texts()[1].starts_with(L"test.fnt:3: ")) << narrow(log.texts()[1]);
    ASSERT_EQ(data.letters.size(), 1u) << "edges given outright are kept";
    // 2147483647 - (-2147483648) is 4294967295, more than a signed 32-bit number holds, so the
    // width cannot come from a plain int subtraction.
    EXPECT_EQ(data.letterFor(u'c')->width, 4294967295.0f);
}

// Compares whole lines as text first, then checks the positions of single glyphs. At height 12 the
// scale is 1, so the widths of the atlas are also the widths on the screen.
TEST(BitmapFontText, LayoutCases)
{
    Atlas atlas;
    const BitmapFontData &data = *atlas.data;
    struct Case {
        const wchar_t *text;
        std::uint32_t format;
        std::vector<std::wstring> lines;
    };
    const platform::RECT wide{0, 0, 200, 100};
    // A blank is put in after '/' and '\' but not after '-'. "\r\n" counts as one break, "\n\r" as
    // two with an empty line between them. Breaks at the start and the end are dropped, a tab
    // becomes a blank, and two blanks in a row become one.
    const Case cases[] = {
        {L"a-b", 0, {L"a-b"}},
        {L"a/b", 0, {L"a/ b"}},
        {L"a\\b", 0, {L"a\\ b"}},
        {L"a\r\nb", 0, {L"a", L"b"}},
        {L"a\n\rb", 0, {L"a", L"", L"b"}},
        {L"\n\na b\n\n", 0, {L"a b"}},
        {L"a\tb  a", 0, {L"a b a"}},
        {L"", 0, {}},
    };
    for (const Case &c : cases) {
        const BitmapFontText laid = atlas.lay(c.text, wide, c.format);
        std::vector<std::wstring> lines;
        for (const Vel3D::BitmapFontLine &line : laid.lines)
            lines.push_back(lineText(line, data));
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(std::wstring(c.text));
    }

    // A word wider than the rectangle stands alone and is cut at its edge.
    const platform::RECT narrow{0, 0, 20, 100};
    // Six b's of 6 pixels make 36, too wide for 20, yet the word is not split over lines. The
    // fourth glyph would span 18 to 24 and keeps 2 of its 6 pixels; the two at 24 and 30 start
    // outside and are dropped.
    const BitmapFontText clipped = atlas.lay(L"a bbbbbb a", narrow, platform::DT_WORDBREAK);
    ASSERT_EQ(clipped.lines.size(), 3u);
    EXPECT_EQ(clipped.lines[1].glyphs.size(), 4u) << "glyphs at 0, 6, 12 and the cut one at 18";
    EXPECT_FLOAT_EQ(clipped.lines[1].glyphs[3].x1, 20.0f);
    // The cell of 'b' starts at 6 in the atlas. Source and target must be cut by the same share,
    // or the rest of the glyph would be squeezed.
    EXPECT_FLOAT_EQ(clipped.lines[1].glyphs[3].sourceRight, 6.0f + 2.0f) << "source cut in proportion";
    // DT_NOCLIP changes only the cutting here: the word still has its own line, now with all six
    // glyphs.
    const BitmapFontText loose = atlas.lay(L"a bbbbbb a", narrow, platform::DT_WORDBREAK | platform::DT_NOCLIP);
    EXPECT_EQ(loose.lines[1].glyphs.size(), 6u);

    // Alignment and measuring.
    const BitmapFontText centred =
        atlas.lay(L"ab", {0, 0, 100, 40}, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_CALCRECT);
    // "ab" is 12 by 12, so left is (100 - 12) / 2 = 44 and top is (40 - 12) / 2 = 14.
    EXPECT_EQ(centred.bounds, (platform::RECT{44, 14, 56, 26}));
    // With both flags set DT_RIGHT wins over DT_CENTER: left is 100 - 12 = 88, not 44.
    const BitmapFontText right =
        atlas.lay(L"ab", {0, 0, 100, 40}, platform::DT_RIGHT | platform::DT_CENTER | platform::DT_BOTTOM | platform::DT_CALCRECT);
    EXPECT_EQ(right.bounds, (platform::RECT{88, 28, 100, 40}));
    // An empty text measures as an empty rectangle in the middle of the given one, even with no
    // centring flag. The middle is cut to whole pixels: (10 + 31) / 2 = 20.5 gives 20, (20 + 41) /
    // 2 = 30.5 gives 30.
    const BitmapFontText nothing = atlas.lay(L"", {10, 20, 31, 41}, platform::DT_CALCRECT);
    EXPECT_EQ(nothing.bounds, (platform::RECT{20, 30, 20, 30}));
}

TEST(BitmapFontData, PageSizes)
{
    struct Case {
        float total;
        int cell;
        int width, height;
    };
    // 500 x 20 is 10000, more than the 8192 pixels of 128 x 64, so the page is 128 x 128; 200 x 20
    // = 4000 is content with 128 x 64. A total of 0 still gives a real page, and a huge one stops
    // at 1024 each way.
    const Case cases[] = {{500, 20, 128, 128}, {200, 20, 128, 64}, {0, 20, 256, 256}, {1e7f, 100, 1024, 1024}};
    for (const Case &c : cases) {
        int w = 0, h = 0;
        Vel3D::atlasPageSize(c.total, c.cell, w, h);
        EXPECT_EQ(w, c.width) << c.total;
        EXPECT_EQ(h, c.height) << c.total;
    }
}

TEST_F(FontDevice, BitmapTextDrawsWithShadowThroughTheActiveSprite)
{
    // The file brings the font "Blocks"; the second load adds the style "drop" to it, since loads
    // add up.
    fonts->loadFonts(std::wstring(L"data\\font.fnt"));
    fonts->loadFonts(fontNode(LR"(<FONTS>
        <FONTSTYLE NAME="drop" COLOR_VG="FFFFFFFF" COLOR_HG="FF0000FF" DRAW_HG="1" SHADOW="2 3"/>
    </FONTS>)"));
    fonttest::GlyphRecorder recorder;
    Vel3D::D3DXFontInterface::activeSprite = &recorder;
    platform::RECT rect{10, 10, 100, 30};
    fonts->drawTextNamed(L"Blocks", L"AB", rect, 0, L"drop");
    // Every glyph's shadow first, moved by (2, 3) in the background colour,
    // then the glyphs in the text colour.
    ASSERT_EQ(recorder.quads.size(), 4u);
    // With the shadows of the whole text drawn first, the shadow of B cannot darken the A beside
    // it. The first one starts at (10 + 2, 10 + 3) and ends at 13 + 12 = 25.
    EXPECT_EQ(recorder.quads[0].color, 0xFF0000FFu);
    EXPECT_EQ(recorder.quads[0].destination.left, 12.0f);
    EXPECT_EQ(recorder.quads[0].destination.top, 13.0f);
    EXPECT_EQ(recorder.quads[0].destination.bottom, 25.0f);
    EXPECT_EQ(recorder.quads[2].color, 0xFFFFFFFFu);
    EXPECT_EQ(recorder.quads[2].destination.left, 10.0f);
    EXPECT_EQ(recorder.quads[2].source, (platform::RECT{0, 0, 8, 12}));
    EXPECT_EQ(recorder.quads[3].source, (platform::RECT{8, 0, 16, 12}));
    EXPECT_NE(recorder.quads[2].texture, nullptr) << "the atlas's own texture";
    // The recorder was closed when the text was drawn, so the draw opens it and must close it
    // again.
    EXPECT_FALSE(recorder.open);

    // Measuring draws nothing.
    recorder.quads.clear();
    platform::RECT measured{10, 10, 100, 30};
    fonts->drawTextNamed(L"Blocks", L"AB", measured, platform::DT_CALCRECT, L"drop");
    EXPECT_TRUE(recorder.quads.empty());
    // Two glyphs take 18 pixels although their cells are 8 wide, so the advance is larger than the
    // cell. The shadow does not count: with it the bottom would be 25, not 22.
    EXPECT_EQ(measured, (platform::RECT{10, 10, 28, 22}));
}

TEST_F(FontDevice, GeneratedAtlasHoldsTheWantedCharactersWithTheStyleBakedIn)
{
    ASSERT_TRUE(Vel3D::TastaturLayoutManager::getInstance().loadFile(L"tastaturlayout.lay"));
    const Vel3D::TastaturLayout *layout = Vel3D::TastaturLayoutManager::getInstance().getActiveLayout();
    ASSERT_NE(layout, nullptr);
    // Has to happen before the first getData(), which makes the atlas. Both characters are looked
    // for in the wanted list below.
    fonts->setLanguageCharacters({L'\u03A9', L'\u0416'});
    // "Gen" takes the default set of characters. "Few" adds 65 to 67 and then takes 66 out, as a
    // range without END is one character and ADD="0" removes it. "None" asks only for private use
    // codes, for which the face has no glyphs.
    fonts->loadFonts(fontNode(LR"(<FONTS>
        <BITMAPFONT NAME="Gen" FONT_NAME="DejaVu Sans" HEIGHT="20" SCALE_WITH_SCREEN="0" CREATE_BITMAP_FONT_DATA="1"/>
        <BITMAPFONT NAME="Few" FONT_NAME="DejaVu Sans" HEIGHT="12" SCALE_WITH_SCREEN="0" CREATE_BITMAP_FONT_DATA="1">
            <CREATE_PARAMS SIZE_TABLES="64"><RANGE START="65" END="67"/><RANGE START="66" ADD="0"/></CREATE_PARAMS>
        </BITMAPFONT>
        <BITMAPFONT NAME="None" FONT_NAME="DejaVu Sans" HEIGHT="12" SCALE_WITH_SCREEN="0" CREATE_BITMAP_FONT_DATA="1">
            <CREATE_PARAMS><RANGE START="57344" END="57350"/></CREATE_PARAMS>
        </BITMAPFONT>
    </FONTS>)"));
    // The cast gives null for a missing font and for a system font alike. Asking for the data is
    // what makes the atlas.
    auto *gen = dynamic_cast<BitmapFont *>(fonts->findFont(L"Gen"));
    ASSERT_TRUE(gen && gen->getData());
    const BitmapFontData &data = *gen->getData();
    EXPECT_TRUE(data.complete);
    std::wstring wanted;
    for (wchar_t c = 32; c <= 126; ++c)
        wanted.push_back(c);
    wanted += L"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF\u00A7\u00B2\u20AC\u221E\u03A9\u0416";
    // The layout may list control characters and codes beyond the generator's range; the filter
    // drops them, along with U+007F and the no-break space.
    for (wchar_t c : layout->getPrintableCharacters())
        if (c >= 32 && c < 0x4FFF && c != 0x7F && c != 0xA0)
            wanted.push_back(c);
    std::set<const Vel3D::Texture2D *> pages;
    for (wchar_t c : wanted) {
        const Vel3D::BitmapFontLetter *letter = data.letterFor(static_cast<char16_t>(c));
        ASSERT_NE(letter, nullptr) << int(c);
        // A missing character would also return a letter, the first one, so a non-null pointer
        // proves nothing here; only a different address shows a letter of its own. The blank is
        // let off.
        if (c != L' ') {
            EXPECT_NE(letter, &data.letters[0]) << "U+" << std::hex << int(c) << " has a letter of its own";
        }
        pages.insert(letter->texture);
    }
    // Every glyph with ink has opaque pixels in its cell.
    for (wchar_t c : std::wstring(L"AQg\u00C4\u20AC\u221E")) {
        const Vel3D::BitmapFontLetter *letter = data.letterFor(static_cast<char16_t>(c));
        ASSERT_NE(letter->texture, nullptr);
        // Guards against a letter that is listed with a cell but was never drawn into the page. A
        // pixel that cannot be read counts as not opaque.
        int opaque = 0;
        for (int y = letter->rect.top; y < letter->rect.bottom; ++y)
            for (int x = letter->rect.left; x < letter->rect.right; ++x) {
                D3DXCOLOR colour;
                if (letter->texture->readPixel(colour, static_cast<unsigned>(x), static_cast<unsigned>(y)) &&
                    colour.a > 0.5f)
                    ++opaque;
            }
        EXPECT_GT(opaque, 0) << "U+" << std::hex << int(c);
    }
    // Codes the generator never makes draw as the first letter.
    EXPECT_EQ(data.letterFor(u'\u5000'), &data.letters[0]);

    auto *few = dynamic_cast<BitmapFont *>(fonts->findFont(L"Few"));
    ASSERT_TRUE(few && few->getData());
    EXPECT_EQ(few->getData()->letters.size(), 2u) << "A and C; B taken out again";
    EXPECT_EQ(few->getData()->letterFor(u'A')->texture->getWidth(), 64u);

    auto *none = dynamic_cast<BitmapFont *>(fonts->findFont(L"None"));
    ASSERT_TRUE(none && none->getData());
    EXPECT_TRUE(none->getData()->letters.empty()) << "nothing present and wanted";
    // Even without letters there is one page, with the 256 pixels that atlasPageSize gives for a
    // total of 0.
    EXPECT_EQ(none->getData()->textures.getTextures2D().size(), 1u);
    EXPECT_EQ(none->getData()->textures.getTextures2D()[0]->getWidth(), 256u);
    // The layout manager outlives a test, so it is taken down here. The layout pointer is dead
    // afterwards.
    Vel3D::TastaturLayoutManager::destroyInstance();
}

TEST_F(FontDevice, AGeneratedAtlasStaysWithinItsPixelsAndSaysWhatItLeftOut)
{
    // Characters 700 pixels high on pages of 1024 x 1024: the pages the budget
    // allows hold far fewer than the 95 characters asked for.
    Vel3D::DataWarningLog log;
    // A generated font of the height on pages of the size, with the range
    // of characters.
    const auto generate = [this](const std::wstring &name, const wchar_t *height, const wchar_t *sizes,
                                 const wchar_t *range) {
        fonts->loadFonts(fontNode(L"<FONTS>\n<BITMAPFONT NAME=\"" + name + L"\" FONT_NAME=\"DejaVu Sans\" HEIGHT=\"" +
                                  height + L"\" SCALE_WITH_SCREEN=\"0\" CREATE_BITMAP_FONT_DATA=\"1\"><CREATE_PARAMS "
                                  L"SIZE_TABLES=\"" + sizes + L"\"><RANGE " + range + L"/></CREATE_PARAMS>"
                                  L"</BITMAPFONT></FONTS>"));
        return dynamic_cast<BitmapFont *>(fonts->findFont(name));
    };
    auto *tall = generate(L"Tall", L"700", L"1024", L"START=\"32\" END=\"126\"");
    ASSERT_TRUE(tall && tall->getData());
    const BitmapFontData &data = *tall->getData();
    // Summed in 64 bits, so a wrong number of large pages cannot wrap round to a small sum.
    std::uint64_t pixels = 0;
    for (Vel3D::Texture2D *page : data.textures.getTextures2D())
        pixels += std::uint64_t(page->getWidth()) * page->getHeight();
    // The budget is used up to the last whole page, not just respected.
    EXPECT_EQ(data.textures.getTextures2D().size(), Vel3D::kMaxAtlasPixels / (1024 * 1024));
    EXPECT_LE(pixels, Vel3D::kMaxAtlasPixels);
    EXPECT_GT(data.letters.size(), 4u);
    EXPECT_LT(data.letters.size(), 95u);
    bool reported = false;
    // The warning must name the number of letters really kept, so the expected text is built from
    // the list itself.
    for (const std::wstring &text : log.texts())
        reported = reported || (text.starts_with(L"test.fnt:2: ") &&
                                text.find(L"the generated atlas holds " + std::to_wstring(data.letters.size()) +
                                          L" of the 95 characters asked for") != std::wstring::npos);
    EXPECT_TRUE(reported);

    // A character taller than a page fits no page, and neither is drawn
    // into one nor listed.
    auto *giant = generate(L"Giant", L"1100", L"1024", L"START=\"65\" END=\"66\"");
    ASSERT_TRUE(giant && giant->getData());
    EXPECT_TRUE(giant->getData()->letters.empty());
    EXPECT_EQ(giant->getData()->textures.getTextures2D().size(), 1u);
    // Copied once so that begin and end belong to the same vector. The log still holds the
    // warnings of "Tall", hence the search for the name in brackets.
    const std::vector<std::wstring> giantTexts = log.texts();
    EXPECT_EQ(std::count_if(giantTexts.begin(), giantTexts.end(),
                            [](const std::wstring &text) {
                                return text.find(L"[Giant]: the generated atlas holds 0 of the 2 characters") !=
                                       std::wstring::npos;
                            }),
              1);

    // A page larger than a page may be is made as large as it may be, and
    // said.
    auto *wide = generate(L"Wide", L"20", L"16384 64", L"START=\"65\" END=\"70\"");
    ASSERT_TRUE(wide && wide->getData());
    ASSERT_EQ(wide->getData()->textures.getTextures2D().size(), 1u);
    // Each side is limited by itself: 16384 comes down to the limit while 64 stays as asked.
    EXPECT_EQ(wide->getData()->textures.getTextures2D()[0]->getWidth(), unsigned(Vel3D::kMaxAtlasPageSize));
    EXPECT_EQ(wide->getData()->textures.getTextures2D()[0]->getHeight(), 64u);
    EXPECT_EQ(wide->getData()->letters.size(), 6u);
    const std::vector<std::wstring> texts = log.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        L"test.fnt:2: FONTS/BITMAPFONT[Wide]: SIZE_TABLES asks for pages larger than 1024 pixels: the "
                        L"generated atlas's pages are 1024 x 64"),
              texts.end());
}

TEST_F(FontDevice, TextMatchesGoldenPictures)
{
    fonts->loadFonts(std::wstring(L"data\\font.fnt"));
    // Umlauts and the euro sign take the text beyond ASCII. Changing this text, the rectangle or
    // the background means making both golden pictures anew.
    const std::wstring text = L"\u00C4rger \u00FCber Qualit\u00E4t 123 \u20AC";
    struct Case {
        const wchar_t *font;
        const char *golden;
    };
    for (const Case &c : {Case{L"default", "text_default.png"}, Case{L"Menu", "text_menu_glow.png"}}) {
        // Cleared for each font, or the second picture would contain the first text.
        clearTo(0xFF203040u);
        platform::RECT rect{0, 0, 160, 60};
        fonts->drawTextNamed(c.font, text, rect, platform::DT_WORDBREAK | platform::DT_CENTER | platform::DT_VCENTER,
                             L"default");
        platform::Image image;
        ASSERT_TRUE(device->getDevice()->readBackBuffer(image));
        savePng(c.golden);
        EXPECT_TRUE(testsupport::matchesGolden(image, testsupport::sourceDir() / "tests/engine/graphics/data" / c.golden))
            << c.golden;
    }
}

// Making an atlas while a batch is open must neither lose the quads already queued nor change
// their order, so the same scene is drawn both ways and compared pixel by pixel.
TEST_F(FontDevice, AGeneratedAtlasIsMadeWhenFirstDrawnAndDrawsTheSameInsideAnOpenBatch)
{
    fonts->loadFonts(std::wstring(L"data\\font.fnt"));
    auto *menu = dynamic_cast<BitmapFont *>(fonts->findFont(L"Menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isAtlasPending()) << "a font nobody drew costs no atlas";

    // Blocks under the glowing text in one open batch of the D3DX drawer,
    // with the atlas made before the batch or in the middle of it.
    const auto picture = [&](bool atlasFirst) {
        // Puts the font back to pending, so each call starts without an atlas whatever the call
        // before left behind.
        menu->releaseDeviceObjects();
        menu->createDeviceObjects();
        if (atlasFirst) {
            EXPECT_NE(menu->getData(), nullptr);
        }
        EXPECT_EQ(menu->isAtlasPending(), !atlasFirst);
        clearTo(0xFF203040u);
        Vel3D::SpritePair *batch = device->getSprites();
        Vel3D::D3DXFontInterface::activeSprite = batch;
        EXPECT_TRUE(batch->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
        platform::RECT under{20, 20, 150, 40};
        // These quads wait in the open batch when the next text asks for its atlas. They must
        // still end up under that text.
        fonts->drawTextNamed(L"Blocks", L"AAAAAAAAAAAAAAAA", under, 0, L"default");
        platform::RECT over{2, 0, 158, 60};
        fonts->drawTextNamed(L"Menu", L"\u00C4rger 123", over, platform::DT_VCENTER, L"default");
        EXPECT_TRUE(batch->IsOpen());
        batch->End();
        Vel3D::D3DXFontInterface::activeSprite = nullptr;
        platform::Image image;
        EXPECT_TRUE(device->getDevice()->readBackBuffer(image));
        return image.pixels;
    };
    const std::vector<std::uint32_t> before = picture(true);
    const std::vector<std::uint32_t> during = picture(false);
    // Two empty pictures would be equal too, so the comparison below needs this check.
    ASSERT_FALSE(during.empty());
    EXPECT_TRUE(before == during) << "the same picture whenever the atlas was made";
    const auto count = [&](auto test) { return std::count_if(during.begin(), during.end(), test); };
    // Strong red with little blue. The background 0x203040 has a red of only 32, and white has a
    // blue of 255, so neither is counted.
    EXPECT_GT(count([](std::uint32_t c) { return ((c >> 16) & 0xFF) > 150 && (c & 0xFF) < 80; }), 30) << "glow";
    EXPECT_GT(count([](std::uint32_t c) { return c == 0xFFFFFFFFu; }), 100) << "blocks and letters";

    // A frame drawing through another batch: it draws what it holds, the
    // atlas is made, and the text goes into the batch opened again.
    struct CountingRecorder : fonttest::GlyphRecorder {
        // Counts the closings and hands on to the recorder, whose open flag is checked below.
        bool End() override
        {
            ++ends;
            return GlyphRecorder::End();
        }
        int ends = 0;
    } frame;
    menu->releaseDeviceObjects();
    menu->createDeviceObjects();
    Vel3D::D3DXFontInterface::activeSprite = &frame;
    // The batch is opened by the test, so the draw has to hand it back open.
    frame.Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
    platform::RECT rect{2, 0, 158, 60};
    fonts->drawTextNamed(L"Menu", L"Qualit\u00E4t", rect, 0, L"default");
    Vel3D::D3DXFontInterface::activeSprite = nullptr;
    // One closing, for the atlas alone: a draw into a batch that was already open does not end it
    // when it is done.
    EXPECT_EQ(frame.ends, 1);
    EXPECT_TRUE(frame.open);
    ASSERT_FALSE(frame.quads.empty());
    // The last quad is the final 't'. Its texture must be the page of the finished atlas, not
    // something noted before the atlas existed.
    EXPECT_EQ(frame.quads.back().texture, menu->getData()->letterFor(u't')->texture);
    EXPECT_TRUE(menu->getData()->complete);
}

TEST_F(FontDevice, ShippedFontsDrawOnTheDevice)
{
    fonts->loadFonts(std::wstring(L"data\\font.fnt"));
    clearTo(0xFF203040u);
    platform::RECT top{2, 0, 158, 30};
    fonts->drawTextNamed(L"Menu", L"\u00C4rger \u00FCber 123 \u20AC", top, platform::DT_VCENTER, L"default");
    platform::RECT bottom{2, 30, 158, 60};
    fonts->drawTextNamed(L"Blocks", L"ABC A", bottom, platform::DT_VCENTER, L"default");
    savePng("font_bitmap.png");
    // The glow is baked in: orange-ish pixels around white ones.
    int white = 0, glow = 0;
    // Scans the upper half alone, so the white blocks below cannot make up for missing letters of
    // "Menu".
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 160; ++x) {
            const platform::D3DCOLOR c = pixel(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            white += (r > 240 && g > 240 && b > 240) ? 1 : 0;
            glow += (r > 150 && b < 80) ? 1 : 0;
        }
    EXPECT_GT(white, 30);
    EXPECT_GT(glow, 30);
    // The first block letter: a solid white 8 x 12 block at the left.
    EXPECT_TRUE(testsupport::nearColor(pixel(5, 45), 0xFFFFFFFFu));
}
