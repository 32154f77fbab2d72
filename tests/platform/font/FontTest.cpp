/*
 * Tests fonts through calls in the style of GDI and D3DX: installing faces from memory or from a
 * mapped file, measuring text, and drawing it on a small device. The measuring tests pass no
 * sprite and open no device, while the fixture tests draw into a back buffer of 120 by 60 pixels
 * and read it back. Face counts and page bytes come from free functions rather than from a font,
 * so tests note the value first and compare against it later. The fonts of those tests live in
 * inner blocks, because they must be released before the last comparison.
 */
#include "platform/DeviceFixture.h"

#include "platform/base/Image.h"
#include "platform/font/Font.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using devicetest::DeviceFixture;
using devicetest::presentParams;

namespace {

// Copies the characters of the file into unsigned bytes, the form in which the tests hand a face
// to the installer. The path starts at the source directory, so the result doesn't depend on the
// working directory.
std::vector<std::uint8_t> bundledBytes(const char *file)
{
    const std::string bytes = testsupport::readBytes(testsupport::sourceDir() / "gamedata/data/fonts" / file);
    return {bytes.begin(), bytes.end()};
}

// Releases its font when the scope ends, also when a failed ASSERT leaves the test early. Tests
// that check what remains after a font is gone close a block around it instead of calling Release.
struct FontRef {
    platform::ID3DXFont *font = nullptr;
    ~FontRef()
    {
        if (font)
            font->Release();
    }
};

// Creates a font without a device, which is enough for measuring. The check is an EXPECT because
// the ASSERT macros return without a value and can't be used in a function that returns one.
// Callers that go on with a null font would crash, so some assert on it again.
FontRef measuring(int height, const wchar_t *face = L"DejaVu Sans", int weight = 400)
{
    FontRef ref;
    ref.font = platform::CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
    EXPECT_NE(ref.font, nullptr);
    return ref;
}

// Adds DT_CALCRECT, so the text is measured and its bounds are written to the rectangle instead of
// being drawn. The rectangle comes by value: the caller's box stays as it was and can serve
// several calls. The length -1 means up to the terminating zero. The height that DrawTextW returns
// is handed out only if asked for, since the bounds are the usual result.
platform::RECT calc(platform::ID3DXFont &font, const std::wstring &text, platform::RECT rect, platform::DWORD format,
                    int *height = nullptr)
{
    const int h = font.DrawTextW(nullptr, text.c_str(), -1, &rect, format | platform::DT_CALCRECT, 0xFFFFFFFFu);
    if (height)
        *height = h;
    return rect;
}

} // namespace

TEST(Font, PrivateResourcesInstallFacesAndRefuseDamagedBytes)
{
    const std::vector<std::uint8_t> bold = bundledBytes("DejaVuSans-Bold.ttf");
    ASSERT_FALSE(bold.empty()) << "the build copies the bundled faces";
    const std::size_t before = platform::privateFontFaceCount();
    // Starts at a number no call here should produce, so a count that was never written shows up
    // as 99 and not as a plausible 0 or 1.
    platform::DWORD count = 99;
    platform::FontResource resource =
        platform::AddFontMemResourceEx(bold.data(), static_cast<platform::DWORD>(bold.size()), nullptr, &count);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(platform::privateFontFaceCount(), before + 1);

    const std::string garbage = "not a font at all, just some bytes";
    EXPECT_EQ(platform::AddFontMemResourceEx(garbage.data(), static_cast<platform::DWORD>(garbage.size()), nullptr,
                                             &count),
              nullptr);
    // A refused font also sets the count, here from the 1 of the successful call back to 0.
    EXPECT_EQ(count, 0u);
    // The first third of a real face begins like a proper font, so this takes the loader further
    // than the garbage above, which fails from its first bytes.
    EXPECT_EQ(platform::AddFontMemResourceEx(bold.data(), static_cast<platform::DWORD>(bold.size() / 3), nullptr,
                                             &count),
              nullptr)
        << "a truncated file";

    {
        // The name resolves through the resource; the font keeps its bytes.
        FontRef font = measuring(20, L"dejavu sans", 700);
        // The order is the point: the font is opened by name first, then the resource is removed
        // under it, and the measuring below must still work. A handle can be removed once, and a
        // second try reports failure.
        EXPECT_TRUE(platform::RemoveFontMemResourceEx(resource));
        EXPECT_FALSE(platform::RemoveFontMemResourceEx(resource)) << "removed once";
        int h = 0;
        calc(*font.font, L"Still here", {0, 0, 200, 100}, 0, &h);
        EXPECT_EQ(h, 20);
    }
    // By now the font has been released as well, so neither the resource nor a user of it is left
    // to hold the face.
    EXPECT_EQ(platform::privateFontFaceCount(), before);
}

// Follows the lifetime of a mapping through its three holders: the test itself, the installed
// resource and an open font. The weak pointer watches without keeping the mapping alive, so it
// expires exactly when the last shared owner lets go.
TEST(Font, AMappedFileInstallsItsFacesAndStaysMappedWhileAFontUsesIt)
{
    const std::string path = (testsupport::sourceDir() / "gamedata/data/fonts/DejaVuSans-Bold.ttf").string();
    const std::size_t before = platform::privateFontFaceCount();
    platform::DWORD count = 99;
    std::weak_ptr<const platform::MappedFile> watched;
    platform::FontResource resource = nullptr;
    {
        auto mapped = platform::MappedFile::map(path.c_str());
        ASSERT_NE(mapped, nullptr);
        watched = mapped;
        // Moving the pointer gives up the test's own share. With a copy kept in an outer scope,
        // the mapping would outlive the font and the last check on it would fail.
        resource = platform::AddFontMappedResource(std::move(mapped), &count);
    }
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(platform::fontResourceFamilies(resource), std::vector<std::wstring>{L"DejaVu Sans"});
    {
        FontRef font = measuring(20, L"dejavu sans", 700);
        EXPECT_TRUE(platform::RemoveFontMemResourceEx(resource));
        // The resource is gone at this point, so what still holds the mapping is the open font.
        EXPECT_FALSE(watched.expired()) << "the open face keeps the mapping";
        int h = 0;
        calc(*font.font, L"Still here", {0, 0, 200, 100}, 0, &h);
        EXPECT_EQ(h, 20);
    }
    EXPECT_EQ(platform::privateFontFaceCount(), before);
    EXPECT_TRUE(watched.expired()) << "the last user unmaps the file";

    // A mapping of something that is no font installs nothing.
    const std::string text = (testsupport::sourceDir() / "README.md").string();
    // The count still holds 1 from the real face, so the 0 expected next proves that the refusal
    // wrote it. A null mapping is refused in the same way as a file that is no font.
    EXPECT_EQ(platform::AddFontMappedResource(platform::MappedFile::map(text.c_str()), &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(platform::AddFontMappedResource(nullptr, &count), nullptr);
}

// Names without a matching face, the empty one included, resolve to the default face instead of
// failing. The height given at creation is that of the whole cell, and a line of text takes
// exactly that much.
TEST(Font, UnknownNamesFallBackToTheBundledFaceAndHeightIsTheCell)
{
    for (const wchar_t *name : {L"Arial", L"", L"No Such Face"}) {
        FontRef font = measuring(21, name);
        ASSERT_NE(font.font, nullptr) << name;
        EXPECT_EQ(font.font->faceFamily(), platform::kDefaultFontFace) << name;
        EXPECT_EQ(font.font->cellHeight(), 21);
        int h = 0;
        // The text has an accent above and descenders below, yet the line stays one cell high: top
        // 7 plus 21 gives bottom 28. The left and top edges stay where the rectangle put them, and
        // the right edge shrinks or grows to the text.
        const platform::RECT r = calc(*font.font, L"Ägy", {5, 7, 500, 100}, 0, &h);
        EXPECT_EQ(h, 21) << "one line is one cell";
        EXPECT_EQ(r.top, 7);
        EXPECT_EQ(r.bottom, 28);
        EXPECT_EQ(r.left, 5);
        EXPECT_GT(r.right, 5 + 20);
    }
}

// A page of glyphs keeps their coverage on the processor, a byte a pixel
// of the rows its shelves use, until its font goes.
TEST(Font, GlyphPagesKeepAByteAPixelWhileTheirFontLives)
{
    // Taken before the font exists, so pages held by other fonts drop out of the differences
    // below.
    const std::int64_t before = platform::glyphPageBytes();
    {
        FontRef font = measuring(21);
        EXPECT_EQ(platform::glyphPageBytes(), before) << "no page before a glyph";
        ASSERT_TRUE(font.font->PreloadTextW(L"Ag", -1));
        // One shelf is 32 rows of 256 pixels at a byte each, 8192 bytes. The two letters fit on it
        // together.
        EXPECT_EQ(platform::glyphPageBytes() - before, 256 * 32) << "one shelf";
        ASSERT_TRUE(font.font->PreloadTextW(L"BCDEFHIJKLMNOPQRSTUVWXYZbcdefhijklmnopqrstuvwxyz0123456789", -1));
        // The upper bound is a full page of 256 rows, 65536 bytes. A second page could push the
        // sum past it, and a remainder would mean that a shelf was counted in part.
        const std::int64_t grown = platform::glyphPageBytes() - before;
        EXPECT_GT(grown, 256 * 32) << "the page grew with its shelves";
        EXPECT_LE(grown, 256 * 256) << "on the one page";
        EXPECT_EQ(grown % (256 * 32), 0) << "whole rows";
    }
    EXPECT_EQ(platform::glyphPageBytes(), before);
}

TEST(Font, LayoutOfLinesWordBreaksAndAlignment)
{
    FontRef font = measuring(15);
    const platform::RECT box{0, 0, 40, 200};
    struct Case {
        const wchar_t *text;
        platform::DWORD format;
        int lines;
    };
    // The pair \r\n is one break, while a lone \r or \n is a break of its own, and an empty line
    // between two breaks counts as a line. DT_SINGLELINE ignores the breaks. A word wider than the
    // box isn't split: alone it takes one line, and between two short words it takes the middle
    // one of three.
    const Case cases[] = {
        {L"one two three", 0, 1},
        {L"one two three", platform::DT_WORDBREAK, 3},
        {L"one\r\ntwo", 0, 2},
        {L"one\rtwo\nthree", 0, 3},
        {L"one\n\ntwo", 0, 3},
        {L"one\ntwo", platform::DT_SINGLELINE, 1},
        {L"unbreakablewordwiderthanthebox", platform::DT_WORDBREAK, 1},
        {L"a unbreakablewordwiderthanthebox b", platform::DT_WORDBREAK, 3},
    };
    for (const Case &c : cases) {
        int h = 0;
        const platform::RECT r = calc(*font.font, c.text, box, c.format, &h);
        // The returned height and the bounds must agree, so three lines at 15 give 45 in both.
        EXPECT_EQ(h, c.lines * 15) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(r.bottom - r.top, c.lines * 15);
    }
    int h = 0;
    const platform::RECT wrapped = calc(*font.font, L"one two three", box, platform::DT_WORDBREAK, &h);
    EXPECT_LE(wrapped.right, box.right) << "wrapped lines fit the width";

    // Alignment moves the bounds inside the rectangle.
    const platform::RECT area{100, 100, 300, 200};
    // Without flags the text stands at the left and top, which makes this the measure of its width
    // for the other two.
    const platform::RECT left = calc(*font.font, L"Mid", area, 0);
    const platform::RECT centre = calc(*font.font, L"Mid", area, platform::DT_CENTER | platform::DT_VCENTER);
    const platform::RECT right = calc(*font.font, L"Mid", area, platform::DT_RIGHT | platform::DT_BOTTOM);
    const int w = left.right - left.left;
    EXPECT_EQ(left.left, 100);
    EXPECT_EQ(left.top, 100);
    // The area is 200 wide and 100 high. Vertically, (100 - 15) / 2 is 42 in whole numbers, so the
    // top lands at 142; the width is halved with the same rounding down.
    EXPECT_EQ(centre.left, 100 + (200 - w) / 2);
    EXPECT_EQ(centre.top, 100 + (100 - 15) / 2);
    EXPECT_EQ(right.right, 300);
    EXPECT_EQ(right.bottom, 200);
}

// A font keeps the layouts of the texts it drew last: a text measured
// again, between others, at another width, with another line breaking or
// cut to fewer characters, and after forty other texts pushed it out,
// measures as a font that never laid it out does.
TEST(Font, KeptLayoutsFollowTheTextTheWidthAndTheLineBreaking)
{
    // The width is relative: the measuring below starts at 10, so a width of 40 gives a right edge
    // of 50. The text is a borrowed pointer and must outlive the call that uses it.
    struct Case {
        const wchar_t *text;
        int count; // characters drawn; -1: all
        int width;
        platform::DWORD format;
    };
    // Neighbouring rows differ in one respect, such as the width, the flags or the count, so a
    // kept layout found by the text alone would give a wrong answer for at least one of them. The
    // last two rows share their line breaking and differ in alignment, which moves the bounds.
    const Case cases[] = {
        {L"one two three", -1, 40, platform::DT_WORDBREAK},
        {L"one two three", -1, 90, platform::DT_WORDBREAK},
        {L"one two three", -1, 40, 0},
        {L"one two three", -1, 40, platform::DT_WORDBREAK | platform::DT_SINGLELINE},
        {L"one two three", 7, 40, platform::DT_WORDBREAK},
        {L"one\ttwo", -1, 200, 0},
        {L"one\ntwo three", -1, 40, platform::DT_WORDBREAK | platform::DT_CENTER},
        {L"one\ntwo three", -1, 40, platform::DT_WORDBREAK | platform::DT_RIGHT},
    };
    // Returns the height and all four edges as one vector, so a single comparison covers them and
    // a failure prints every number.
    const auto measure = [](platform::ID3DXFont &font, const Case &c) {
        platform::RECT rect{10, 10, 10 + c.width, 300};
        const int h = font.DrawTextW(nullptr, c.text, c.count, &rect, c.format | platform::DT_CALCRECT, 0xFFFFFFFFu);
        return std::vector<int>{h, rect.left, rect.top, rect.right, rect.bottom};
    };
    // This font lives through all rounds and gathers layouts, while each case gets a new font to
    // compare with that has nothing kept.
    FontRef kept = measuring(15);
    // The first round lays the cases out, the second meets them again in reverse, and the third
    // comes after the fillers have pushed them out.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // Each round in another order.
            const Case &c = cases[round == 1 ? std::size(cases) - 1 - i : i];
            FontRef fresh = measuring(15);
            EXPECT_EQ(measure(*kept.font, c), measure(*fresh.font, c))
                << "round " << round << ": " << testing::PrintToString(std::wstring(c.text)) << " " << c.count << " "
                << c.width << " " << c.format;
        }
        if (round == 1)
            for (int other = 0; other < 40; ++other) {
                // Each filler needs its own number, since repeated text could be answered from a
                // kept layout and would push nothing out.
                const std::wstring text = L"filler " + std::to_wstring(other);
                measure(*kept.font, Case{text.c_str(), -1, 40, platform::DT_WORDBREAK});
            }
    }
}

TEST(Font, MeasuresCharacterWidthsAndCoveredRanges)
{
    FontRef font = measuring(30);
    platform::ABCFLOAT abc[3];
    // The range includes both ends: blank, exclamation mark and quotation mark, which fill the
    // three entries. For each, A is the space before the ink, B the width of the ink and C the
    // space after it.
    ASSERT_TRUE(font.font->GetCharABCWidthsFloatW(L' ', L'"', abc));
    EXPECT_EQ(abc[0].abcfB, 0.0f) << "a blank has no black box";
    EXPECT_GT(abc[0].abcfC, 0.0f) << "but advances";
    EXPECT_GT(abc[1].abcfB, 0.0f);
    EXPECT_GT(abc[1].abcfA, 0.0f) << "'!' stands off the pen";
    // A range whose last character comes before its first is refused.
    EXPECT_FALSE(font.font->GetCharABCWidthsFloatW(10, 9, abc));

    const std::vector<platform::WCRANGE> ranges = font.font->GetFontUnicodeRanges();
    ASSERT_FALSE(ranges.empty());
    // A range covers its low code and the codes after it up to its count. The sums are made in 32
    // bits, so a range that ends at 0xFFFF is followed by 0x10000 and doesn't wrap to 0.
    const auto covered = [&](std::uint32_t code) {
        for (const platform::WCRANGE &r : ranges)
            if (code >= r.wcLow && code < std::uint32_t(r.wcLow) + r.cGlyphs)
                return true;
        return false;
    };
    EXPECT_TRUE(covered(L'A'));
    EXPECT_TRUE(covered(0x20AC)) << "euro";
    EXPECT_FALSE(covered(0xFFFF));
    // The last code of a range is present, the one after it not.
    for (const platform::WCRANGE &r : ranges) {
        // A range from 0x20 with 95 glyphs ends at 0x7E. As the next code must be in no range at
        // all, two ranges may not touch or overlap: neighbours have to be merged into one.
        const std::uint32_t last = std::uint32_t(r.wcLow) + r.cGlyphs - 1;
        EXPECT_TRUE(covered(last));
        EXPECT_FALSE(covered(last + 1));
    }
}

// Opens a device of 120 by 60 pixels for each test and adds a black, opaque background to compare
// with. An ASSERT inside clear leaves clear alone, so the test goes on after such a failure.
// Saving a picture is a help for the eye: if reading back or encoding fails, no file is written
// and the test isn't failed for it.
class FontOnDevice : public DeviceFixture {
protected:
    void SetUp() override { open(120, 60, presentParams(120, 60)); }
    void clear() { ASSERT_TRUE(device->clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0)); }
    void save(const char *name)
    {
        platform::Image image;
        if (!device->readBackBuffer(image))
            return;
        std::vector<std::uint8_t> bytes;
        if (platform::encodePng(image, bytes))
            std::ofstream(::testing::TempDir() + name, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(FontOnDevice, AWhiteIDrawsInsideItsBoundsAndClipsToTheRectangle)
{
    sprite = platform::D3DXSpriteBatch::create(*device);
    ASSERT_TRUE(sprite);
    platform::ID3DXFont *font = nullptr;
    ASSERT_TRUE(platform::D3DXCreateFontW(device.get(), 30, 0, 700, 1, false, platform::DEFAULT_CHARSET, 0, 0, 0,
                                          L"Arial", &font));
    clear();
    platform::RECT bounds{10, 10, 110, 50};
    // Measures first, with the rectangle the drawing uses below, so the bounds can be held against
    // the pixels that are really drawn. Both calls must return the cell height of 30.
    ASSERT_EQ(font->DrawTextW(nullptr, L"I", -1, &bounds, platform::DT_CALCRECT, 0xFFFFFFFFu), 30);
    platform::RECT rect{10, 10, 110, 50};
    EXPECT_EQ(font->DrawTextW(sprite.get(), L"I", -1, &rect, 0, 0xFFFFFFFFu), 30);
    save("font_white_I.png");
    int white = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            // Outside the bounds a pixel must still be background. Inside, a blue part above 250
            // counts as full white, which leaves out the softened edges of the stem.
            const platform::D3DCOLOR c = pixel(x, y);
            const bool inside = x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
            if (!inside)
                ASSERT_TRUE(devicetest::near(c, 0xFF000000u)) << x << "," << y;
            else if ((c & 0xFF) > 250)
                ++white;
        }
    EXPECT_GT(white, 2 * 15) << "a column of white at least two pixels wide and half the cell high";

    // Without DT_NOCLIP the glyph stops at the rectangle, with it not.
    clear();
    // The rectangle ends at row 20, but the cell reaches down to row 40. Row 25 crosses the stem
    // of the letter, so it tells whether the glyph was cut.
    platform::RECT cut{10, 10, 110, 20};
    font->DrawTextW(sprite.get(), L"I", -1, &cut, 0, 0xFFFFFFFFu);
    bool below = false;
    for (int x = 10; x < 40; ++x)
        below = below || !devicetest::near(pixel(x, 25), 0xFF000000u);
    EXPECT_FALSE(below) << "clipped";
    clear();
    platform::RECT loose{10, 10, 110, 20};
    font->DrawTextW(sprite.get(), L"I", -1, &loose, platform::DT_NOCLIP, 0xFFFFFFFFu);
    // Goes on with the flag of the first scan, which the check before has just required to be
    // false.
    for (int x = 10; x < 40; ++x)
        below = below || !devicetest::near(pixel(x, 25), 0xFF000000u);
    EXPECT_TRUE(below) << "not clipped";

    // A character the face lacks draws its missing-glyph box.
    clear();
    // The coverage test above finds no U+FFFF in the bundled face, to which the name Arial falls
    // back. Such a character still takes a line of one cell and leaves ink.
    platform::RECT missing{10, 10, 110, 50};
    EXPECT_EQ(font->DrawTextW(sprite.get(), L"\uFFFF", -1, &missing, 0, 0xFFFFFFFFu), 30);
    bool inked = false;
    for (int x = 10; x < 40 && !inked; ++x)
        for (int y = 10; y < 40 && !inked; ++y)
            inked = !devicetest::near(pixel(x, y), 0xFF000000u);
    EXPECT_TRUE(inked);
    font->Release();
}

// A font's glyph page grows on the device as glyphs are added: what was
// drawn before it grew is drawn the same after, pixel for pixel, and the
// glyphs that made it grow are drawn from the grown page.
TEST_F(FontOnDevice, TextDrawsTheSameAfterItsGlyphPageGrew)
{
    sprite = platform::D3DXSpriteBatch::create(*device);
    ASSERT_TRUE(sprite);
    platform::ID3DXFont *font = nullptr;
    ASSERT_TRUE(platform::D3DXCreateFontW(device.get(), 30, 0, 400, 1, false, platform::DEFAULT_CHARSET, 0, 0, 0,
                                          L"Arial", &font));
    // Clears, draws one text and returns all 7200 pixels row by row. It reads the font variable by
    // reference at each call, which the swap further down relies on.
    const auto drawn = [&](const wchar_t *text) {
        clear();
        platform::RECT rect{4, 4, 116, 56};
        font->DrawTextW(sprite.get(), text, -1, &rect, platform::DT_NOCLIP, 0xFFFFFFFFu);
        std::vector<platform::D3DCOLOR> pixels;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    };
    const std::vector<platform::D3DCOLOR> first = drawn(L"Ag");
    // Two shelves and more of new glyphs, the last of them on the lowest.
    const std::wstring many = L"BCDEFHIJKLMNOPQRSTUVWXYZbcdefhijklmnopqrstuvwxyz0123456789";
    const std::vector<platform::D3DCOLOR> grown = drawn(many.c_str());
    EXPECT_EQ(drawn(L"Ag"), first) << "the glyphs placed before the page grew";
    // The digit 9 is the last character of the long text, so it was placed last. The check below
    // asks for at least one pixel that isn't background, since two empty pictures would also
    // compare as equal.
    const std::vector<platform::D3DCOLOR> last = drawn(L"9");
    EXPECT_NE(std::count(last.begin(), last.end(), 0xFF000000u), static_cast<std::ptrdiff_t>(last.size()))
        << "a glyph of the lowest shelf";
    // A font that meets the same glyphs in the same order places them the
    // same, on a page it never drew from before: the same pixels.
    platform::ID3DXFont *fresh = nullptr;
    ASSERT_TRUE(platform::D3DXCreateFontW(device.get(), 30, 0, 400, 1, false, platform::DEFAULT_CHARSET, 0, 0, 0,
                                          L"Arial", &fresh));
    platform::RECT measure{0, 0, 0, 0};
    // Meets the same texts in the same order, but measures without a sprite, so nothing has been
    // drawn with this font when the comparison begins.
    fresh->DrawTextW(nullptr, L"Ag", -1, &measure, platform::DT_CALCRECT, 0xFFFFFFFFu);
    fresh->DrawTextW(nullptr, many.c_str(), -1, &measure, platform::DT_CALCRECT, 0xFFFFFFFFu);
    // Exchanges the pointers so that the drawing helper now uses the new font. Both are still
    // released once at the end.
    std::swap(font, fresh);
    EXPECT_EQ(drawn(L"9"), last) << "drawn first from the whole page";
    EXPECT_EQ(drawn(many.c_str()), grown);

    // The page grows while a batch the caller holds open has quads of it:
    // those are drawn as the page was when they were queued.
    const auto drawnInOneBatch = [&](platform::ID3DXFont &by) {
        clear();
        EXPECT_TRUE(sprite->begin(platform::D3DXSPRITE_ALPHABLEND));
        platform::RECT top{4, 4, 116, 30};
        by.DrawTextW(sprite.get(), L"Ag", -1, &top, platform::DT_NOCLIP, 0xFFFFFFFFu);
        platform::RECT below{4, 30, 116, 56};
        by.DrawTextW(sprite.get(), many.c_str(), -1, &below, platform::DT_NOCLIP, 0xFFFFFFFFu);
        EXPECT_TRUE(sprite->end());
        std::vector<platform::D3DCOLOR> pixels;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    };
    platform::ID3DXFont *growing = nullptr;
    ASSERT_TRUE(platform::D3DXCreateFontW(device.get(), 30, 0, 400, 1, false, platform::DEFAULT_CHARSET, 0, 0, 0,
                                          L"Arial", &growing));
    // The new font must go first through the helper with no glyphs made: the short text is queued,
    // and the long one then makes the page grow while the batch is open.
    const std::vector<platform::D3DCOLOR> grownInside = drawnInOneBatch(*growing);
    EXPECT_EQ(grownInside, drawnInOneBatch(*font)) << "as a font whose page had grown before";
    font->Release();
    fresh->Release();
    growing->Release();
}
// A glyph too tall for what is left of its page goes to a new page, and
// the page it leaves may just have opened a shelf under its glyphs: that
// page still goes to the device with only the rows its glyphs use. Fonts
// of about 200 pixels fill the rows down to 127 with the printable
// characters and then meet one taller than the 128 rows left.
TEST_F(FontOnDevice, APageLeftForANewOneGoesToTheDeviceWithItsRows)
{
    sprite = platform::D3DXSpriteBatch::create(*device);
    ASSERT_TRUE(sprite);
    // Holds the 94 characters from the exclamation mark to the tilde in code order, which fixes
    // the order in which glyphs are placed.
    std::wstring printable;
    for (wchar_t c = L'!'; c <= L'~'; ++c)
        printable.push_back(c);
    // Tries eight neighbouring heights, since the exact size decides how the shelves fill and
    // where a glyph no longer fits.
    for (int cell = 197; cell <= 204; ++cell) {
        platform::ID3DXFont *font = nullptr;
        ASSERT_TRUE(platform::D3DXCreateFontW(device.get(), cell, 0, 400, 1, false, platform::DEFAULT_CHARSET, 0, 0,
                                              0, L"Arial", &font));
        platform::RECT rect{0, 0, 120, 60};
        EXPECT_EQ(font->DrawTextW(sprite.get(), printable.c_str(), -1, &rect, platform::DT_NOCLIP, 0xFFFFFFFFu), cell);
        // The last glyph made, on the newest page, drawn over the window.
        clear();
        // The cell is far taller than the window, so centring puts its middle over it: at 200 the
        // top lies at (60 - 200) / 2 = -70. DT_NOCLIP is needed because the cell sticks out of the
        // rectangle.
        platform::RECT last{0, 0, 120, 60};
        EXPECT_EQ(font->DrawTextW(sprite.get(), L"~", -1, &last, platform::DT_NOCLIP | platform::DT_CENTER |
                                  platform::DT_VCENTER, 0xFFFFFFFFu), cell);
        platform::Image image;
        ASSERT_TRUE(device->readBackBuffer(image));
        // Asks for over a hundred fully white pixels, which a page that reached the device without
        // this glyph's rows couldn't give.
        EXPECT_GT(std::count(image.pixels.begin(), image.pixels.end(), 0xFFFFFFFFu), 100) << "cell " << cell;
        font->Release();
    }
}
