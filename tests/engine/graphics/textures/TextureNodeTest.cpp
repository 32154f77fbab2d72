// 2D textures from texture nodes, files and parts, and their suspension.
// Textures here live on the processor only (no device is needed).
#include "engine/graphics/TextureFixture.h"

#include "engine/core/app/PerfTimer.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/FilePaths.h"
#include "platform/base/TickSource.h"

#include <cstdlib>

using namespace Vel3D;
using texturetest::node;
using texturetest::texture2D;
using texturetest::TextureTest;

namespace {

namespace fmt = platform::format;

using texturetest::kNoLimits;

// A failed read is recorded with its coordinates and the test goes on, so after such a failure the
// returned value means nothing and a mismatch in the caller is only a follow-up.
std::uint32_t pixelAt(Texture2D &t, unsigned x, unsigned y)
{
    D3DXCOLOR c;
    EXPECT_TRUE(t.readPixel(c, x, y)) << x << "," << y;
    return c.toARGB();
}

// Compares edge by edge. Right and bottom are exclusive: the tests take a width as right - left,
// so a 100 x 60 picture has the rectangle 0, 0, 100, 60.
bool sameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(TextureTest, NodeLoadTakesTheFileAndItsKeys)
{
    Texture2D t;
    // Asserted rather than expected, because the lines below read through the device texture that
    // only a successful load provides.
    ASSERT_TRUE(t.loadFromNode(node(texture2D(L"PIC", texturetest::kRgba,
                                              L"CAN_SUPEND=\"0\" AUTO_SUPEND_TIME=\"-1\" FILTER_DEFAULT=\"0\"",
                                              L"<FILE_INFO Format=\"X8R8G8B8\" Pool=\"SYSTEMMEM\"/>"
                                              L"<APPLY_FILTER>\"|blur|\"</APPLY_FILTER>")),
                               kNoLimits));
    EXPECT_EQ(t.getName(), L"PIC");
    EXPECT_TRUE(t.isSizeKnown());
    EXPECT_EQ(t.getWidth(), 100u);
    EXPECT_EQ(t.getHeight(), 60u);
    EXPECT_TRUE(sameRect(t.getRect(), RECT{0, 0, 100, 60}));
    // The file itself is A8R8G8B8, as the CLEAR_RGB load further down shows, so this format can
    // only come from the FILE_INFO child.
    EXPECT_EQ(t.getFileInfo().Format, fmt::X8R8G8B8) << "converted as asked";
    EXPECT_EQ(t.getFileInfo().Pool, platform::D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(t.getD3DTexture()->pool(), platform::D3DPOOL_SYSTEMMEM);
    EXPECT_FALSE(t.canSuspend());
    // The key holds -1 and the field is unsigned, so it reads back as the largest 32-bit value.
    EXPECT_EQ(t.getAutoSuspendTime(), 0xFFFFFFFFu);
    EXPECT_FALSE(t.getFilterDefault());
    // The bars delimit the entries of the list and are not part of them: "|blur|" is one entry,
    // blur.
    EXPECT_EQ(t.getApplyFilter(), std::vector<std::wstring>{L"blur"});
    EXPECT_EQ(t.getSourceKind(), TextureSource::Node);
    EXPECT_NE(t.getFileName().find(L"rgba100x60.png"), std::wstring::npos);
    // X8R8G8B8 has no alpha to store, so the fixture's own alpha at (1, 2) has to be forced to 255
    // before comparing. At (70, 50) the fixture is opaque already and compares as it is.
    EXPECT_EQ(pixelAt(t, 1, 2), texturetest::fixtureColor(1, 2) | 0xFF000000u) << "X8: alpha reads 1";
    EXPECT_EQ(pixelAt(t, 70, 50), texturetest::fixtureColor(70, 50));

    // A name FILE_INFO does not know keeps the default, and says so.
    DataWarningLog warnings;
    Texture2D unknownPool;
    ASSERT_TRUE(unknownPool.loadFromNode(node(texture2D(L"U", texturetest::kRgba, L"",
                                                        L"<FILE_INFO Pool=\"FAST\"><Usage>\"|FUZZY|\"</Usage>"
                                                        L"</FILE_INFO>")),
                                         kNoLimits));
    EXPECT_EQ(unknownPool.getFileInfo().Pool, platform::D3DPOOL_MANAGED);
    // One warning for each unknown name, and the load still succeeds. The order is fixed too: the
    // Usage child is reported before the Pool attribute, although Pool stands first in the text.
    ASSERT_EQ(warnings.warnings().size(), 2u);
    EXPECT_NE(warnings.warnings()[0].what.find(L"FUZZY"), std::wstring::npos) << warnings.texts()[0];
    EXPECT_NE(warnings.warnings()[1].what.find(L"FAST"), std::wstring::npos) << warnings.texts()[1];

    // CLEAR_RGB blackens the colour under alpha 0 (here of the file's own A8R8G8B8).
    Texture2D cleared;
    ASSERT_TRUE(cleared.loadFromNode(node(texture2D(L"C", texturetest::kRgba, L"CLEAR_RGB=\"1\"")), kNoLimits));
    EXPECT_EQ(cleared.getFileInfo().Format, fmt::A8R8G8B8);
    // Columns 4 and 5 of row 10 lie on either side of the rule: the first has alpha 0 and loses
    // its colour, the second must come through untouched.
    EXPECT_EQ(pixelAt(cleared, 4, 10), 0u);
    EXPECT_EQ(pixelAt(cleared, 5, 10), texturetest::fixtureColor(5, 10));
    Texture2D kept;
    ASSERT_TRUE(kept.loadFromNode(node(texture2D(L"K", texturetest::kRgba)), kNoLimits));
    // The counterpart without the key: the colour under alpha 0 survives, which proves that the
    // zero above came from CLEAR_RGB and not from the decoder.
    EXPECT_EQ(pixelAt(kept, 4, 10), texturetest::fixtureColor(4, 10));
}

TEST_F(TextureTest, NodeLoadFailsWithoutAPictureItCanRead)
{
    testsupport::TempDir dir;
    dir.write("notes.png", "not a picture");
    // One pixel past the limit of 16384 in width and a single row high, so the side length is
    // tested with a picture that is cheap to write.
    texturetest::writePicture(dir, "wide.png", 16385, 1, 0xFFFFFFFFu);
    texturetest::writePicture(dir, "over.png", 8193, 1, 0xFFFFFFFFu);
    addSearchFolder(dir.path().wstring());
    addSearchFolder((testsupport::sourceDir() / "fuzz" / "regressions" / "fuzz_texture").wstring());
    // This path and the climbing one below both name the fixture's own file name, so they test how
    // a path is written and not whether a picture of that name is known.
    const std::wstring absolute = (testsupport::sourceDir() / "tests/engine/graphics/data/rgba100x60.png").wstring();
    const std::wstring cases[] = {
        L"<TEXTUR2D NAME=\"NOFILE\"/>",
        texture2D(L"MISSING", L"data\\nothing.png"),
        texture2D(L"TEXT", L"notes.png"),
        texture2D(L"WIDE", L"wide.png"), // more than 16384 on a side
        texture2D(L"ABSOLUTE", absolute),
        texture2D(L"CLIMB", L"..\\data\\rgba100x60.png"),
        // Beyond the pixel budget, from the header alone: decoding would
        // take gigabytes.
        texture2D(L"OVER", L"over.png"),
        texture2D(L"HUGE", L"png-declares-16384-square.png"),
        texture2D(L"ASKS", texturetest::kRgba, L"", L"<FILE_INFO Width=\"20000\" Height=\"20000\"/>"),
    };
    // Texture and warning log are made anew for each case, so a count of 1 belongs to that case
    // alone and no state of a failed load reaches the next one.
    for (const std::wstring &text : cases) {
        Texture2D t;
        DataWarningLog warnings;
        EXPECT_FALSE(t.loadFromNode(node(text), kNoLimits)) << text;
        EXPECT_EQ(warnings.warnings().size(), 1u) << text << ": the failure is reported once";
        EXPECT_FALSE(t.isLoaded()) << text;
        // Asking for the device texture after a failed load must give null. It must not make an
        // empty texture in place of the picture.
        EXPECT_EQ(t.getD3DTexture(), nullptr) << text;
    }
}

// On each axis a part is placed by two values out of near edge, far edge, centre and size. When a
// TEX_PART gives more than two, far edge and size win over the near edge. A TEX_RECT child
// replaces the attributes, and there the two edges win over the size. A near edge that is not
// given is 0.
TEST_F(TextureTest, PartRectanglesFollowTheirRules)
{
    testsupport::TempDir dir;
    addSearchFolder(dir.path().wstring());
    const std::wstring sheet = texturetest::writePicture(dir, "sheet.png", 200, 100, 0xFF336699u);
    Texture2D parent;
    ASSERT_TRUE(parent.loadFromNode(node(texture2D(L"SHEET", sheet)), kNoLimits));

    struct Case {
        const wchar_t *part;
        RECT rect; // left == right means the part fails
    };
    // Traced: LC 100 with W 50 starts at 100 - 25 = 75. R 100 with W 20 starts at 80 and the L of
    // 10 is ignored. TC 50 with H 21 halves in integers, so the top is 50 - 10 = 40 and the bottom
    // 61. B 90 with H 30 starts at 60. Among the failures, 190 + 20 passes the sheet's 200
    // columns, L -1 lies before it, a missing W leaves no width, and W -51 is negative.
    const Case cases[] = {
        {L"<TEX_PART L=\"10\" T=\"5\" W=\"20\" H=\"8\"/>", {10, 5, 30, 13}},
        {L"<TEX_PART LC=\"100\" W=\"50\" T=\"0\" H=\"10\"/>", {75, 0, 125, 10}},
        {L"<TEX_PART L=\"10\" R=\"100\" W=\"20\" H=\"10\"/>", {80, 0, 100, 10}},
        {L"<TEX_PART TC=\"50\" H=\"21\" W=\"5\"/>", {0, 40, 5, 61}},
        {L"<TEX_PART B=\"90\" H=\"30\" R=\"7\" L=\"2\"/>", {2, 60, 7, 90}},
        {L"<TEX_PART L=\"1\"><TEX_RECT L=\"5\" T=\"6\" W=\"7\" H=\"8\"/></TEX_PART>", {5, 6, 12, 14}},
        {L"<TEX_PART><TEX_RECT L=\"5\" T=\"6\" R=\"20\" B=\"30\" W=\"1\" H=\"1\"/></TEX_PART>", {5, 6, 20, 30}},
        // Outside the parent or empty: the part fails alone.
        {L"<TEX_PART L=\"190\" W=\"20\" H=\"5\"/>", {0, 0, 0, 0}},
        {L"<TEX_PART L=\"-1\" W=\"5\" H=\"5\"/>", {0, 0, 0, 0}},
        {L"<TEX_PART L=\"10\" H=\"5\"/>", {0, 0, 0, 0}},
        {L"<TEX_PART LC=\"100\" W=\"-51\" H=\"5\"/>", {0, 0, 0, 0}},
    };
    for (const Case &k : cases) {
        Texture2D part;
        const bool loaded = part.loadPart(node(k.part), &parent);
        // Equal left and right edges mark a case that must fail. Nothing more is asked of such a
        // part, so the checks of size and sharing are skipped.
        if (k.rect.left == k.rect.right) {
            EXPECT_FALSE(loaded) << k.part;
            continue;
        }
        ASSERT_TRUE(loaded) << k.part;
        EXPECT_TRUE(sameRect(part.getRect(), k.rect)) << k.part;
        EXPECT_EQ(part.getWidth(), static_cast<std::uint32_t>(k.rect.right - k.rect.left)) << k.part;
        EXPECT_EQ(part.getHeight(), static_cast<std::uint32_t>(k.rect.bottom - k.rect.top)) << k.part;
        // A part without CUT has no pixels of its own. It holds the very same device texture as
        // its sheet and differs only in its rectangle.
        EXPECT_EQ(part.getD3DTexture(), parent.getD3DTexture()) << k.part << ": shares the parent's";
        EXPECT_EQ(part.getParent(), &parent);
    }
    // Each part is destroyed at the end of its round, the refused ones included. A count above 1
    // would mean that some path through loadPart kept its reference to the parent.
    EXPECT_EQ(parent.getRefCount(), 1) << "parts that went released their parent";
}

TEST_F(TextureTest, CutPartsCopyTheirPixelsOntoTheirOwnTexture)
{
    Texture2D parent;
    // The parent's format is given outright, since the UNKNOWN case below expects to inherit
    // exactly this one.
    ASSERT_TRUE(parent.loadFromNode(node(texture2D(L"P", texturetest::kRgba, L"",
                                                   L"<FILE_INFO Format=\"A8R8G8B8\"/>")),
                                    kNoLimits));
    Texture2D pow2, exact, converted;
    // CUT gives the part its own texture. POW2 is left out here and set to 0 in the next load, so
    // the pair shows that rounding up to powers of two is the default.
    ASSERT_TRUE(pow2.loadPart(node(L"<TEX_PART NAME=\"A\" CUT=\"1\" L=\"0\" T=\"0\" W=\"100\" H=\"60\"/>"), &parent));
    ASSERT_TRUE(exact.loadPart(node(L"<TEX_PART CUT=\"1\" POW2=\"0\" L=\"0\" T=\"0\" W=\"100\" H=\"60\"/>"), &parent));
    ASSERT_TRUE(converted.loadPart(
        node(L"<TEX_PART CUT=\"1\" L=\"10\" T=\"20\" W=\"30\" H=\"10\"><FILE_INFO Format=\"A4R4G4B4\"/></TEX_PART>"),
        &parent));

    platform::D3DSURFACE_DESC desc;
    ASSERT_TRUE(pow2.getD3DTexture()->GetLevelDesc(0, &desc));
    // 100 rounds up to 128 and 60 to 64. Only the device texture grows: the part's width, height
    // and rectangle below stay at the picture's 100 x 60, so callers must not take the size from
    // the device texture.
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 64u);
    EXPECT_EQ(pow2.getWidth(), 100u);
    EXPECT_EQ(pow2.getHeight(), 60u);
    EXPECT_TRUE(sameRect(pow2.getRect(), RECT{0, 0, 100, 60}));
    EXPECT_TRUE(pow2.canSuspend()) << "the copy's writes do not pin the part";
    ASSERT_TRUE(exact.getD3DTexture()->GetLevelDesc(0, &desc));
    EXPECT_EQ(desc.Width, 100u);
    EXPECT_EQ(desc.Height, 60u);
    EXPECT_NE(pow2.getD3DTexture(), parent.getD3DTexture());
    EXPECT_EQ(pixelAt(pow2, 37, 41), texturetest::fixtureColor(37, 41));
    // The last pixel of the last row: a copy that stopped one short, or that used the wrong row
    // pitch, would show here.
    EXPECT_EQ(pixelAt(exact, 99, 59), texturetest::fixtureColor(99, 59));

    // The part's own format converts what it copies; UNKNOWN takes the parent's.
    EXPECT_EQ(converted.getFileInfo().Format, fmt::A4R4G4B4);
    D3DXCOLOR c;
    ASSERT_TRUE(converted.readPixel(c, 0, 0));
    const std::uint32_t source = texturetest::fixtureColor(10, 20);
    // Four bits hold steps of 255 / 15 = 17, so a converted channel may be up to one step off. Red
    // 60 at column 10 lies between the steps 51 and 68, and either passes. Pixel (0, 0) of the cut
    // is (10, 20) of the sheet.
    EXPECT_NEAR(c.r * 255, static_cast<float>((source >> 16) & 0xFF), 17.0f);
    Texture2D unknown;
    ASSERT_TRUE(unknown.loadPart(node(L"<TEX_PART L=\"0\" W=\"4\" H=\"4\"><FILE_INFO Format=\"UNKNOWN\"/></TEX_PART>"),
                                 &parent));
    EXPECT_EQ(unknown.getFileInfo().Format, fmt::A8R8G8B8);

    // A part that shares its sheet reads its own picture at texture
    // coordinates, and the sheet's device texture at pixel coordinates.
    Texture2D shared;
    ASSERT_TRUE(shared.loadPart(node(L"<TEX_PART L=\"10\" T=\"20\" W=\"30\" H=\"10\"/>"), &parent));
    ASSERT_TRUE(shared.readPixelAtUV(c, D3DXVECTOR2(0.0f, 0.0f)));
    EXPECT_EQ(c.toARGB(), texturetest::fixtureColor(10, 20));
    // Texture coordinates span the part: 0.5 of 30 columns plus the left edge 10 gives 25, and 0.5
    // of 10 rows plus the top edge 20 gives 25 as well.
    ASSERT_TRUE(shared.readPixelAtUV(c, D3DXVECTOR2(0.5f, 0.5f)));
    EXPECT_EQ(c.toARGB(), texturetest::fixtureColor(25, 25));
    // Pixel coordinates skip the part's offset: (3, 4) is read at (3, 4) of the sheet, not at (13,
    // 24). Code that wants a pixel of the part itself has to add the rectangle's corner.
    EXPECT_EQ(pixelAt(shared, 3, 4), texturetest::fixtureColor(3, 4));
}

TEST_F(TextureTest, SuspendedNodeTexturesKnowTheirSizeAndResumeOnFirstUse)
{
    // The header comes from the file's start, small or large; from the whole
    // file where it lies further in (a JPEG's frame after long metadata).
    testsupport::TempDir dir;
    platform::Image noise;
    noise.width = 400;
    noise.height = 200;
    // A fixed seed gives the same file on every run, and noise hardly compresses, which keeps the
    // PNG above the size asserted below.
    std::uint32_t seed = 12345u;
    for (int i = 0; i < noise.width * noise.height; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The shift drops the lowest bits, which repeat quickly in a generator of this kind, and
        // leaves 24 bits of colour, so the alpha stays 255.
        noise.pixels.push_back(0xFF000000u | (seed >> 8));
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::encodePng(noise, bytes));
    ASSERT_GT(bytes.size(), 300u * 1024u) << "large enough to be mapped";
    dir.write("noise.png", std::string(bytes.begin(), bytes.end()));
    const std::string jpeg = testsupport::readBytes(testsupport::sourceDir() / "tests" / "engine" / "graphics" /
                                                    "data" / "quads8x8.jpg");
    // A metadata segment goes in right after the two-byte start marker. Its length field 0x2712 is
    // 10002: the field's own two bytes plus 10000 of filler. A decoder skips it, so the picture
    // stays the same while its frame header moves more than 10000 bytes into the file.
    dir.write("tagged.jpg", jpeg.substr(0, 2) + "\xFF\xE1\x27\x12" + std::string(10000, 'x') + jpeg.substr(2));
    platform::Image quads;
    // JPEG is lossy, so the expected pixels are taken from the decoder itself and not from the
    // colours that were drawn.
    ASSERT_TRUE(platform::decodeImage(jpeg.data(), jpeg.size(), quads));
    addSearchFolder(dir.path().wstring());
    // Set before any texture is made: the loop expects a Texture2D to be suspended as soon as it
    // is constructed, before it is loaded.
    TextureSettings::get().suspendOnCreate = true;
    struct Case {
        const wchar_t *file;
        unsigned width, height, x, y;
        std::uint32_t colour;
    };
    // The expected colours are indexed as y * width + x: 20 * 400 + 10 = 8010 in the noise, 1 * 8
    // + 6 = 14 in the small pictures. The last two cases share one expectation because the
    // inserted metadata must not change a pixel.
    for (const Case &c : {Case{texturetest::kRgba, 100, 60, 10, 20, texturetest::fixtureColor(10, 20)},
                          Case{L"noise.png", 400, 200, 10, 20, noise.pixels[20 * 400 + 10]},
                          Case{L"data\\quads8x8.jpg", 8, 8, 6, 1, quads.pixels[1 * 8 + 6]},
                          Case{L"tagged.jpg", 8, 8, 6, 1, quads.pixels[1 * 8 + 6]}}) {
        SCOPED_TRACE(testing::Message() << std::string(c.file, c.file + std::wcslen(c.file)));
        Texture2D t;
        ASSERT_TRUE(t.isSuspended());
        ASSERT_TRUE(t.loadFromNode(node(texture2D(L"S", c.file)), kNoLimits));
        EXPECT_TRUE(t.isLoaded());
        EXPECT_EQ(t.getWidth(), c.width);
        EXPECT_EQ(t.getHeight(), c.height);
        EXPECT_TRUE(sameRect(t.getRect(),
                             RECT{0, 0, static_cast<std::int32_t>(c.width), static_cast<std::int32_t>(c.height)}));
        // Checked after width, height and rectangle have been asked for: a node texture answers
        // all three from the header, without making its device texture.
        EXPECT_TRUE(t.isSuspended()) << "the size alone does not resume";

        // Moves the clock away from the time of the load. Otherwise a stamp left by the load would
        // equal the clock as well and the check of the last use would prove nothing.
        advanceClock(250);
        platform::Direct3DTexture *made = t.getD3DTexture();
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(t.isSuspended());
        EXPECT_EQ(t.getLastUse(), TextureSettings::get().textureClock) << "getD3DTexture stamps the last use";
        EXPECT_EQ(t.getD3DTexture(), made) << "made once";
        // Read only after getD3DTexture has resumed the texture, because readPixel refuses a
        // suspended one.
        EXPECT_EQ(pixelAt(t, c.x, c.y), c.colour);
    }

    // A part of a suspended sheet loaded while suspended knows its size too.
    Texture2D sheet;
    ASSERT_TRUE(sheet.loadFromNode(node(texture2D(L"S2", texturetest::kRgba)), kNoLimits));
    Texture2D part;
    // The part is checked against a sheet that has no device texture yet; the size from the header
    // is enough for that, so both stay suspended.
    ASSERT_TRUE(part.loadPart(node(L"<TEX_PART L=\"3\" T=\"4\" W=\"5\" H=\"6\"/>"), &sheet));
    EXPECT_TRUE(part.isSuspended());
    EXPECT_TRUE(sheet.isSuspended());
    EXPECT_EQ(part.getWidth(), 5u);
    ASSERT_NE(part.getD3DTexture(), nullptr);
    EXPECT_FALSE(sheet.isSuspended()) << "the part's resume resumed its parent";
    // The part takes over the texture its parent made and makes none itself, so a sheet with many
    // parts is decoded once.
    EXPECT_EQ(part.getD3DTexture(), sheet.getD3DTexture());
}

// A picture whose file turns out damaged only when it is first drawn is
// reported then, once, and stays a failed picture: neither the next draws,
// nor its parts, nor a suspension after its unused time read it again.
TEST_F(TextureTest, APictureThatFailsAtItsFirstDrawIsReportedOnce)
{
    testsupport::TempDir dir;
    texturetest::writePicture(dir, "whole.png", 64, 64, 0xFF336699u);
    // A PNG ends with a 12-byte end chunk, so taking off 16 bytes also damages the chunk before
    // it. The header at the front is untouched, and that is where the size comes from.
    const std::string whole = testsupport::readBytes(dir.path() / "whole.png");
    // Without its last bytes: the size is known, the pixels are not.
    dir.write("cut.png", whole.substr(0, whole.size() - 16));
    dir.write("notes.png", "not a picture");
    addSearchFolder(dir.path().wstring());
    TextureSettings::get().suspendOnCreate = true;
    struct Case {
        const wchar_t *file;
        bool sizeKnown;
    };
    for (const Case &c : {Case{L"cut.png", true}, Case{L"notes.png", false}}) {
        SCOPED_TRACE(testing::Message() << std::string(c.file, c.file + std::wcslen(c.file)));
        Texture2D sheet;
        // Succeeds for both files, even the one that is no picture. A load of a suspended texture
        // therefore does not tell whether the pixels can be read; that shows at the first use.
        ASSERT_TRUE(sheet.loadFromNode(node(texture2D(L"S", c.file, L"AUTO_SUPEND=\"1\" AUTO_SUPEND_TIME=\"10\"")),
                                       kNoLimits))
            << "suspended: the file is read at the first draw";
        EXPECT_EQ(sheet.isSizeKnown(), c.sizeKnown);
        DataWarningLog warnings;
        // A part needs its sheet's size: without it the sheet is read now.
        Texture2D part;
        // The two cases part here. For cut.png the size is known, so the part loads and nothing is
        // reported. For notes.png the sheet has to be read to learn its size, which fails and
        // gives the single warning early.
        EXPECT_EQ(part.loadPart(node(L"<TEX_PART W=\"4\" H=\"4\"/>"), &sheet), c.sizeKnown);
        EXPECT_EQ(warnings.warnings().size(), c.sizeKnown ? 0u : 1u);
        EXPECT_EQ(sheet.getD3DTexture(), nullptr);
        // The same count on both paths: cut.png is reported by this draw, notes.png was reported
        // by the part's load and must not be named a second time.
        EXPECT_EQ(warnings.warnings().size(), 1u) << "named by the first draw";
        // Each round is one frame of a game that keeps drawing the failed picture. The clock moves
        // 1000 ms, far past the 10 ms of AUTO_SUPEND_TIME, so maintenance has every reason to
        // suspend it, and a suspension that forgot the failure would read the file again in the
        // next round.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(sheet.getD3DTexture(), nullptr);
            EXPECT_EQ(part.getD3DTexture(), nullptr);
            // The results are dropped on purpose: these calls are here because asking for size or
            // rectangle can itself trigger a read.
            sheet.getWidth();
            sheet.getRect();
            advanceClock(1000);
            maintenance();
        }
        EXPECT_EQ(warnings.warnings().size(), 1u) << "and never again";
    }
}

TEST_F(TextureTest, FileTexturesResumeOnTheirSizeAndComeBackManaged)
{
    TextureSettings::get().suspendOnCreate = true;
    Texture2D t;
    TextureFileInfo info;
    info.Pool = platform::D3DPOOL_SYSTEMMEM;
    ASSERT_TRUE(t.loadFromFile(texturetest::kRgba, kNoLimits, info));
    // Unlike a node texture, one loaded by file name does not look at the header while suspended.
    // These state checks must come before getWidth, which resumes the texture and changes the
    // answers.
    EXPECT_FALSE(t.isSizeKnown());
    EXPECT_TRUE(t.isSuspended());
    EXPECT_NE(t.getName().find(L"rgba100x60.png"), std::wstring::npos) << "named after its file";
    EXPECT_TRUE(t.getFileInfo().Usage & platform::D3DUSAGE_AUTOGENMIPMAP);
    EXPECT_EQ(t.getWidth(), 100u);
    EXPECT_FALSE(t.isSuspended()) << "getWidth resumed it";
    EXPECT_EQ(t.getSourceKind(), TextureSource::File);
    // The load asked for SYSTEMMEM, but what was passed in is not used for the rebuild. A caller
    // that needs a certain pool cannot rely on it after a resume.
    EXPECT_EQ(t.getD3DTexture()->pool(), platform::D3DPOOL_MANAGED) << "rebuilt with the default file info";
}

TEST_F(TextureTest, OnlySuspendableTexturesSuspend)
{
    Texture2D pinned;
    ASSERT_TRUE(pinned.loadFromNode(node(texture2D(L"P", texturetest::kRgba, L"CAN_SUPEND=\"0\"")), kNoLimits));
    // suspend() on such a texture does nothing and reports nothing; a caller has to look at
    // isSuspended() to learn the outcome.
    pinned.suspend();
    EXPECT_FALSE(pinned.isSuspended());
    EXPECT_NE(pinned.getD3DTexture(), nullptr);

    Texture2D written;
    ASSERT_TRUE(written.loadFromNode(node(texture2D(L"W", texturetest::kRgba)), kNoLimits));
    // The same texture is first shown to suspend and resume, so the refusal after the write can
    // only come from the write. The rule protects the data: a resume reads the file again and
    // would lose the changed pixel.
    written.suspend();
    ASSERT_TRUE(written.isSuspended());
    written.setSuspended(false);
    EXPECT_FALSE(written.isSuspended());
    ASSERT_TRUE(written.writePixel(D3DXCOLOR(0, 0, 0, 1), 0, 0));
    written.suspend();
    EXPECT_FALSE(written.isSuspended()) << "one setPixel pins it";

    // The notify switch decides whether suspend and resume are told.
    Texture2D told;
    ASSERT_TRUE(told.loadFromNode(node(texture2D(L"T", texturetest::kRgba)), kNoLimits));
    // The listener is declared after the texture and so destroyed before it. The has_slots base
    // disconnects it at that point, and the signals never hold a dead receiver.
    struct Listener : sigslot::has_slots<> {
        int suspends = 0, resumes = 0;
        void onSuspended(BaseTexture &) { ++suspends; }
        void onResumed(BaseTexture &) { ++resumes; }
    } listener;
    told.suspended.connect(&listener, &Listener::onSuspended);
    told.resumed.connect(&listener, &Listener::onResumed);
    told.suspend();
    told.getD3DTexture();
    // The slots are connected, yet one full suspend and resume reaches neither: notification is
    // off until setNotify(true).
    EXPECT_EQ(listener.suspends + listener.resumes, 0);
    told.setNotify(true);
    told.suspend();
    told.getD3DTexture();
    EXPECT_EQ(listener.suspends, 1);
    EXPECT_EQ(listener.resumes, 1);
}

TEST_F(TextureTest, AutomaticSuspensionWaitsLongerThanItsTime)
{
    Texture2D t;
    ASSERT_TRUE(t.loadFromNode(
        node(texture2D(L"A", texturetest::kRgba, L"AUTO_SUPEND=\"1\" AUTO_SUPEND_TIME=\"5000\"")), kNoLimits));
    EXPECT_TRUE(t.isAutoSuspend());
    t.getD3DTexture(); // last use: now
    // The comparison is strict. At 5000 ms the age equals the limit and the texture stays; one
    // more millisecond makes 5001 and it goes.
    advanceClock(5000);
    maintenance();
    EXPECT_FALSE(t.isSuspended()) << "exactly AUTO_SUPEND_TIME ago";
    advanceClock(1);
    maintenance();
    EXPECT_TRUE(t.isSuspended());

    // AUTO_SUPEND "0" switches it off even when the default is on, and a
    // texture made while the default is on listens without any key.
    TextureSettings::get().autoSuspendDefault = true;
    TextureSettings::get().autoSuspendTimeDefault = 10;
    // Declared after the defaults are set, since a texture takes part in automatic suspension by
    // the default in force when it is made.
    Texture2D off, byDefault;
    ASSERT_TRUE(off.loadFromNode(node(texture2D(L"O", texturetest::kRgba, L"AUTO_SUPEND=\"0\"")), kNoLimits));
    ASSERT_TRUE(byDefault.loadFromNode(node(texture2D(L"D", texturetest::kRgba)), kNoLimits));
    advanceClock(1000);
    maintenance();
    EXPECT_FALSE(off.isSuspended());
    EXPECT_TRUE(byDefault.isSuspended());

    // The unsigned difference holds across the clock's wrap.
    TextureSettings::get().textureClock = 0xFFFFFFF0u;
    // The texture is suspended at this point. The call resumes it and stamps the last use just
    // before the wrap, at 0xFFFFFFF0.
    byDefault.getD3DTexture();
    // 5 - 0xFFFFFFF0 in 32 bits is 16 + 5 = 21, above the limit of 10. Comparing the two times
    // directly would take the last use to lie in the future and keep the texture.
    TextureSettings::get().textureClock = 5; // 21 ms later
    maintenance();
    EXPECT_TRUE(byDefault.isSuspended());
}

TEST_F(TextureTest, ResumeStepsTheEngineClockTwice)
{
    platform::FakeTickSource ticks(1000);
    // The fake source is installed before the timer is made, so the timer's readings come from the
    // fake clock alone and the results are exact.
    platform::ScopedTickSource scoped(ticks);
    PerfTimer timer;
    setTextureTimer(&timer);
    Texture2D t;
    ASSERT_TRUE(t.loadFromNode(node(texture2D(L"R", texturetest::kRgba)), kNoLimits));
    t.suspend();
    // Stands for 700 ms that passed before the resume. Both steps then happen at one and the same
    // tick, which is why the second finds nothing.
    ticks.advance(700);
    t.getD3DTexture();
    // The engine keeps the address of a local timer, so it has to be taken back before the timer
    // goes out of scope.
    setTextureTimer(nullptr);
    EXPECT_DOUBLE_EQ(timer.getRealTime(), 0.7) << "the first step takes the time spent";
    EXPECT_DOUBLE_EQ(timer.getRealDelta(), 0.0) << "the second leaves none for the game";
}

TEST_F(TextureTest, CreateKnowsItsSizeAndRoundsOnlyForAutomaticMipMaps)
{
    Texture2D plain, mipped;
    ASSERT_TRUE(plain.create(100, 60, 1, 0, fmt::A8R8G8B8, platform::D3DPOOL_MANAGED));
    // Level count 0 together with the AUTOGENMIPMAP usage is what brings in the rounding, 100 to
    // 128 and 60 to 64. The plain texture with its one level keeps the asked size on the device as
    // well.
    ASSERT_TRUE(mipped.create(100, 60, 0, platform::D3DUSAGE_AUTOGENMIPMAP, fmt::A8R8G8B8, platform::D3DPOOL_MANAGED));
    platform::D3DSURFACE_DESC desc;
    ASSERT_TRUE(plain.getD3DTexture()->GetLevelDesc(0, &desc));
    EXPECT_EQ(desc.Width, 100u);
    EXPECT_EQ(desc.Height, 60u);
    ASSERT_TRUE(mipped.getD3DTexture()->GetLevelDesc(0, &desc));
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 64u);
    EXPECT_EQ(mipped.getWidth(), 100u);
    EXPECT_EQ(mipped.getHeight(), 60u);
    EXPECT_EQ(mipped.getFileInfo().sourceInfo.Width, 100u) << "the asked size";

    // createLike takes size, format and pool; a suspended source is resumed
    // for it and suspended again.
    plain.suspend();
    Texture2D like;
    ASSERT_TRUE(like.createLike(plain));
    // createLike has to put the source back as it found it. Otherwise copying the layout of a
    // suspended texture would quietly bring its memory back.
    EXPECT_TRUE(plain.isSuspended());
    EXPECT_EQ(like.getWidth(), 100u);
    EXPECT_EQ(like.getFileInfo().Format, fmt::A8R8G8B8);
    EXPECT_EQ(like.getSourceKind(), TextureSource::Empty);

    // An empty texture comes back empty, in its format, after a suspension.
    like.suspend();
    ASSERT_NE(like.getD3DTexture(), nullptr);
    // With no file to read, the resume can only build from the remembered size and format. The
    // pixels from before the suspension are not part of that.
    EXPECT_EQ(like.getD3DTexture()->format(), fmt::A8R8G8B8);
}

TEST_F(TextureTest, JpgBmpAndTgaFilesLoadInTheirOwnFormat)
{
    struct Case {
        const wchar_t *file;
        D3DFORMAT format;
        std::uint32_t fileFormat;
        int tolerance;
        std::uint32_t alpha;
    };
    // JPEG may miss a channel by 12 because it is lossy; the other two are exact. Only the TGA
    // carries an alpha channel, 32 at the tested pixel, while the X8 formats read as 255.
    const Case cases[] = {
        {L"data\\quads8x8.jpg", fmt::X8R8G8B8, platform::D3DXIFF_JPG, 12, 255},
        {L"data\\quads8x8.bmp", fmt::X8R8G8B8, platform::D3DXIFF_BMP, 0, 255},
        {L"data\\quads8x8.tga", fmt::A8R8G8B8, platform::D3DXIFF_TGA, 0, 32},
    };
    for (const Case &k : cases) {
        Texture2D t;
        ASSERT_TRUE(t.loadFromFile(k.file)) << k.file;
        EXPECT_EQ(t.getFileInfo().Format, k.format);
        EXPECT_EQ(t.getFileInfo().sourceInfo.ImageFileFormat, k.fileFormat);
        EXPECT_EQ(t.getWidth(), 8u);
        const std::uint32_t c = pixelAt(t, 1, 1);
        EXPECT_EQ(c >> 24, k.alpha) << k.file;
        const int expected[3] = {200, 180, 90};
        // The shift 16 - 8 * i takes red, green and blue in turn from bits 16, 8 and 0. The
        // difference is taken in signed integers, since an unsigned one would wrap for a channel
        // below its expected value.
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(static_cast<int>((c >> (16 - 8 * i)) & 0xFF) - expected[i]), k.tolerance) << k.file;
    }
}

TEST_F(TextureTest, SizeLimitsScaleOnlyWhileTheQualitySettingsAreOn)
{
    TextureSizeLimits limits;
    // Each key is a size with an optional switch: "64 0" stores 64 but turns the minimum off, and
    // "32" without a second number leaves the maximum on.
    limits.load(node(L"<QUALTIY MIN_SIZE=\"64 0\" MAX_SIZE=\"32\"/>"));
    EXPECT_EQ(limits.minimum, 64u);
    EXPECT_FALSE(limits.minimumOn);
    EXPECT_EQ(limits.maximum, 32u);
    EXPECT_TRUE(limits.maximumOn);

    struct Case {
        TextureSizeLimits limits;
        TextureQuality quality;
        std::uint32_t from, to;
    };
    TextureQuality off, half, globalMax;
    half.factor = 0.5f, half.factorOn = true;
    globalMax.maximumSize = 16, globalMax.maximumOn = true;
    // The limits are given as minimum, maximum and their two switches. Traced for 100: the maximum
    // 32 applies even without quality settings. Factor 0.5 gives 50, which the minimum 64 lifts to
    // 64 and the minimum 0 lets through. With both maxima on, the smaller wins, 16 over 32. A
    // minimum never enlarges, so 40 stays 40.
    const Case cases[] = {
        {TextureSizeLimits(0, 32, true, true), off, 100, 32},
        {TextureSizeLimits(64, 0xFFFFFFFFu, true, false), off, 40, 40}, // smaller than the minimum: kept
        {TextureSizeLimits(64, 0xFFFFFFFFu, true, false), half, 100, 64},
        {TextureSizeLimits(0, 0xFFFFFFFFu, true, false), half, 100, 50},
        {TextureSizeLimits(0, 0xFFFFFFFFu, false, false), half, 100, 100}, // no minimum: the file's size
        {TextureSizeLimits(0, 32, true, true), globalMax, 100, 16},
    };
    for (const Case &k : cases) {
        // The quality settings are one shared object, so each case overwrites it before apply()
        // reads it.
        TextureQuality::get() = k.quality;
        float sx = 0, sy = 0;
        std::uint32_t w = k.from, h = k.from;
        k.limits.apply(sx, sy, w, h);
        EXPECT_EQ(w, k.to) << k.from;
        // The scale is the final size over the file's size, after all limits: 32 / 100 = 0.32 in
        // the first case.
        EXPECT_FLOAT_EQ(sx, static_cast<float>(k.to) / static_cast<float>(k.from)) << k.from;
    }

    // With the quality factor on, a node load scales the picture and its parts.
    TextureQuality::get() = half;
    Texture2D scaled;
    ASSERT_TRUE(scaled.loadFromNode(node(texture2D(L"HALF", texturetest::kRgba)), kNoLimits));
    EXPECT_EQ(scaled.getWidth(), 50u);
    EXPECT_EQ(scaled.getHeight(), 30u);
    EXPECT_FLOAT_EQ(scaled.getScale().x, 0.5f);
    EXPECT_EQ(scaled.getD3DTexture()->width(), 50u);
    Texture2D part;
    ASSERT_TRUE(part.loadPart(node(L"<TEX_PART L=\"10\" T=\"20\" W=\"20\" H=\"10\"/>"), &scaled));
    // Part rectangles are written in pixels of the unscaled file and follow the sheet's scale: 10,
    // 20, 30, 30 times 0.5 is 5, 10, 15, 15.
    EXPECT_TRUE(sameRect(part.getRect(), RECT{5, 10, 15, 15}));
}
