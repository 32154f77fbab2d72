// guiview's library and program on a small GUI file of the tests' own: a
// background, a circle-shaped clipping window with a red child, a frame.
#include "GuiView.h"
#include "MouseBridge.h"

#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/gui/widgets/GUISlider.h"
#include "engine/gui/widgets/GUITooltip.h"
#include "platform/base/Image.h"
#include "support/BuildPaths.h"
#include "support/PixelCompare.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// The root for the tests on small GUI files. The demonstration tests use the gamedata folder
// instead, so their screens and these never mix.
const std::filesystem::path kRoot = testsupport::sourceDir() / "tests" / "engine" / "gui" / "data" / "guiview";
// Given to the viewer together with kRoot as its root option. The separators are backslashes, so
// any command line that carries such a path has to quote it against the shell.
const std::wstring kGui = L"data\\GUI\\ViewTest\\view.gui";

// The fixture's colours: the background, the red child, the frame's
// corners, edges and fill.
constexpr std::uint32_t kBack = 0xFF203060u, kRed = 0xFFFF0000u, kCorner = 0xFFFFDC00u, kEdge = 0xFF00C800u,
                        kFill = 0xFF808080u;

// A decoded picture with pixel access, so the tests can compare single points instead of whole
// reference images. It keeps its own copy of the pixels, so the file may be overwritten or removed
// once load has returned.
struct PictureProbe {
    platform::Image image;
    // Returns false for a file that is missing, empty or not decodable. A stream that failed to
    // open yields no characters, so a missing file ends up as the empty string and needs no check
    // of its own.
    bool load(const std::filesystem::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function named bytes instead of reading the file.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The test for emptiness comes first, so the decoder is never handed a buffer of length
        // zero.
        return !bytes.empty() && platform::decodeImage(bytes.data(), bytes.size(), image);
    }
    // Rows lie one after the other from the top, each as wide as the picture: in a 320 pixel wide
    // picture, at(90, 90) reads index 90 * 320 + 90 = 28890. Nothing checks the range, so x and y
    // must lie inside the picture. The colour comes back as 0xAARRGGBB.
    std::uint32_t at(int x, int y) const { return image.pixels[static_cast<std::size_t>(y * image.width + x)]; }
};

// What the fixture shows at 320 x 200, as the program and the library
// draw it.
void expectTheFixture(const PictureProbe &p)
{
    // The size is asserted before any point is read because the index in at() depends on the
    // width, and the points below would otherwise fall outside a smaller picture. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(p.image.width, 320);
    ASSERT_EQ(p.image.height, 200);
    EXPECT_TRUE(testsupport::nearColor(p.at(90, 90), kRed, 2)) << "inside the circle";
    EXPECT_TRUE(testsupport::nearColor(p.at(44, 44), kBack, 2)) << "inside the clip's corner, outside the circle";
    EXPECT_TRUE(testsupport::nearColor(p.at(10, 180), kBack, 2)) << "the background";
    EXPECT_TRUE(testsupport::nearColor(p.at(184, 44), kCorner, 2)) << "the frame's top-left corner";
    EXPECT_TRUE(testsupport::nearColor(p.at(296, 116), kCorner, 2)) << "the frame's bottom-right corner";
    EXPECT_TRUE(testsupport::nearColor(p.at(240, 44), kEdge, 2)) << "the top edge";
    EXPECT_TRUE(testsupport::nearColor(p.at(240, 80), kFill, 2)) << "the fill";
}

} // namespace

TEST(GuiView, OptionsAreReadAsWritten)
{
    guiview::Options o;
    std::string error;
    ASSERT_TRUE(guiview::parseOptions({"--root", "r", "--size", "320x200", "--gui", "a.gui", "b.gui", "--fonts", "a.fnt",
                                       "b.fnt", "--goal", "W=AN",
                                       "--frames", "3", "--dt", "0.5", "--drawer", "d3dx", "--png", "o.png"},
                                      o, error))
        << error;
    EXPECT_EQ(o.root, "r");
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.guiFiles, (std::vector<std::wstring>{L"a.gui", L"b.gui"}));
    EXPECT_EQ(o.fontFiles, (std::vector<std::wstring>{L"a.fnt", L"b.fnt"}));
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(o.goals.size(), 1u);
    // "W=AN" is cut at the equals sign: what stands before it names the window, what follows is
    // the goal. The refused list below holds "=X", where the first half is empty.
    EXPECT_EQ(o.goals[0].second, L"AN");
    EXPECT_EQ(o.frames, 3);
    // An exact comparison is fine here, as 0.5 has an exact binary form.
    EXPECT_EQ(o.dt, 0.5);
    EXPECT_EQ(o.drawer, guiview::DrawerKind::D3DX);
    EXPECT_EQ(o.png, "o.png");
    // Each row has to fail for one reason. The first lacks the GUI file and the second the output;
    // the later rows bring a source and an output, so their refusal comes from the one option that
    // is wrong or incomplete.
    const std::vector<std::vector<std::string>> refused = {
        {"--png", "o.png"},                            // no GUI file
        {"--gui", "a.gui"},                            // neither output
        {"--gui", "a.gui", "--png", "o", "--size", "0x3"},
        {"--gui", "a.gui", "--png", "o", "--drawer", "gdi"},
        {"--gui", "a.gui", "--png", "o", "--goal", "=X"},
        {"--gui", "a.gui", "--png", "o", "--frames"},
        {"--gui", "a.gui", "--png", "o", "--dt", "-1"},
        {"--gui", "a.gui", "--png", "o", "--bogus"},
        {"--gui", "a.gui", "--png", "o", "--fonts"},
        {"--gui", "a.gui", "--menu", "M", "--png", "o"}, // a start menu without a menu file
        {"--gui", "a.gui", "--all-menus", "d"},         // every menu without a menu file
        {"--menus", "m.mnu", "--png", "o", "--sizes"},  // sizes without the folder of every menu
    };
    // Every row starts with fresh options, so nothing accepted from an earlier row can make a
    // later one pass or fail. The message prints the row's last word, which is enough to find it
    // in the list.
    for (const auto &args : refused) {
        guiview::Options any;
        EXPECT_FALSE(guiview::parseOptions(args, any, error)) << args.back();
    }
    // No picture is named here, yet the options are accepted: --window counts as an output, just
    // as --menus takes the place of --gui as the source.
    guiview::Options menus;
    ASSERT_TRUE(
        guiview::parseOptions({"--menus", "m.mnu", "--menu", "M", "--lang", "GER", "--sounds", "--window"}, menus, error))
        << error;
    EXPECT_TRUE(menus.sounds);
    EXPECT_EQ(menus.menuFile, L"m.mnu");
    EXPECT_EQ(menus.startMenu, L"M");
    EXPECT_EQ(menus.language, L"GER");
    guiview::Options every;
    ASSERT_TRUE(guiview::parseOptions({"--menus", "m.mnu", "--all-menus", "out"}, every, error)) << error;
    EXPECT_EQ(every.allMenus, "out") << "a folder of pictures is an output of its own";
    EXPECT_TRUE(menus.guiFiles.empty()) << "the menu file names its GUI files";
}

TEST(GuiView, ScriptedMouseClicksAWindowThroughTheEventQueue)
{
    const testsupport::TempDir scratch;
    guiview::Options o;
    o.root = kRoot;
    o.width = 320;
    o.height = 200;
    o.guiFiles = {kGui};
    // The options are filled by hand and not parsed. The test never reads this file; the picture
    // it examines is written by the script's own png command further down.
    o.png = "unused.png";
    // The effects come from the game's data, found from the working folder.
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder belongs to the whole process, so the old one is kept and put back at the
    // end. The GUI files still come from o.root, not from this folder.
    std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
    guiview::Viewer viewer;
    std::string error, notes;
    ASSERT_TRUE(viewer.open(o, error, notes)) << error;
    EXPECT_EQ(notes, "") << "the own batcher with \"Sprite\"";
    Vel3D::GUIWindow *red = Vel3D::GUISystem::getInstance().findWindow(L"VT_RED");
    ASSERT_NE(red, nullptr);
    // The receiver has to derive from has_slots for sigslot to connect it. That base also breaks
    // the connection when the object is destroyed, so the window's signal cannot call a counter
    // that no longer exists.
    struct Clicks : sigslot::has_slots<> {
        int count = 0;
        void onClick(Vel3D::GUIWindow &) { ++count; }
    } clicks;
    red->signalLeftClick.connect(&clicks, &Clicks::onClick);
    // The press and the release are half a second apart, which still makes a click. The point 90
    // 90 is the one expectTheFixture finds red, so the mouse is over the child and not over the
    // clipped corner.
    ASSERT_TRUE(viewer.runScriptText("# a click on the red child\nmove 90 90\npress left\nwait 0.5\nrelease left\n",
                                     error))
        << error;
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(Vel3D::GUISystem::getInstance().getHoverWindow(), red);
    // There is no move here: the mouse still rests at 90 90 from the script before, so only the
    // length of the press differs. The counter is not reset, so an unchanged 1 means that no
    // further click came.
    ASSERT_TRUE(viewer.runScriptText("press left\nwait 2.5\nrelease left\n", error)) << error;
    EXPECT_EQ(clicks.count, 1) << "a release after 2.5 s is no click";

    const std::filesystem::path out = scratch.path() / "guiview_library.png";
    // The script's last line has no line break and is still carried out.
    ASSERT_TRUE(viewer.runScriptText("png " + out.string(), error)) << error;
    PictureProbe probe;
    ASSERT_TRUE(probe.load(out));
    expectTheFixture(probe);
    std::filesystem::remove(out);

    EXPECT_FALSE(viewer.runScriptText("move 1\n", error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_FALSE(viewer.runScriptText("wait 0\npress thumb\n", error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    viewer.close();
    std::filesystem::current_path(before);
}

// The script's probes as a blend passes, on windows whose alpha changes
// while they show: a side panel fading out over 1 s shows its button at
// half alpha half-way (not gone), a frame loaded at ALPHA 0 that a goal
// raises shows its pieces at the frame's alpha, and a toggle loaded
// unchecked never shows its checked red through its see-through corners.
TEST(GuiView, ProbesReadAlphaAndPixelsHalfwayThroughABlend)
{
    guiview::Options o;
    o.root = kRoot;
    o.width = 320;
    o.height = 200;
    o.guiFiles = {L"data\\GUI\\ViewTest\\fade.gui"};
    // A blend of 1 s moves alpha by 0.05 in a step of this length, so the tolerance of 0.01 used
    // below is tight enough to notice a reading taken one step early or late.
    o.dt = 0.05;
    o.png = "unused.png";
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
    guiview::Viewer viewer;
    std::string error, notes;
    ASSERT_TRUE(viewer.open(o, error, notes)) << error;
    Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
    // Both goals are set before the script runs and both take 1 s, so they start together: the
    // script's first wait of 0.5 s finds each half-way and the second finds each at its end.
    gui.findWindow(L"VT_SIDE")->setAnimationGoal(L"AUS", 1.0, false);
    gui.findWindow(L"VT_RAISED")->setAnimationGoal(L"AN", 1.0, false);
    // The order of the probes fixes the meaning of reads[0] to reads[5] below: the toggle before
    // any wait, then the button and the raised frame's corner at 0.5 s, then the frame's corner,
    // its fill and the toggle again at 1 s. A probe added in between shifts the indices.
    ASSERT_TRUE(viewer.runScriptText("probe VT_TOGGLE 4 4\nwait 0.5\nprobe VT_SIDE_BUTTON\nprobe VT_RAISED 4 4\n"
                                     "wait 0.5\nprobe VT_RAISED 4 4\nprobe VT_RAISED 40 40\nprobe VT_TOGGLE 4 4\n",
                                     error))
        << error;
    // One probe line taken apart. The defaults of -1 cannot come from a good reading, so a field
    // that was not filled in shows up in the checks.
    struct Read {
        std::string window;
        double alpha = -1.0;
        int x = -1, y = -1;
        std::uint32_t color = 0;
    };
    std::vector<Read> reads;
    for (const std::string &line : viewer.probeLines()) {
        Read r;
        char name[64] = {};
        unsigned color = 0;
        // Five conversions must succeed: name, alpha, x, y and colour. %63s leaves room for the
        // closing zero in the 64 characters, and a name with a space in it would not parse. %X
        // writes an unsigned int, hence the local variable that is copied over afterwards.
        EXPECT_EQ(std::sscanf(line.c_str(), "%63s alpha %lf pixel %d %d %X", name, &r.alpha, &r.x, &r.y, &color), 5)
            << line;
        r.window = name;
        r.color = color;
        reads.push_back(r);
    }
    // Stops the test before the fixed indices below could reach past the end.
    ASSERT_EQ(reads.size(), 6u);
    constexpr std::uint32_t kBlack = 0xFF000000u;
    // The numbers after the window's name count from its own corner, while the answer is in screen
    // pixels: 4 4 inside the toggle is reported as 224 24, so the toggle stands at 220 20.
    EXPECT_EQ(reads[0].x, 224);
    EXPECT_EQ(reads[0].y, 24);
    EXPECT_TRUE(testsupport::nearColor(reads[0].color, kBlack, 2)) << "the toggle's first frame: " << std::hex
                                                                     << reads[0].color;
    EXPECT_NEAR(reads[1].alpha, 0.5, 0.01) << "the side panel's button half-way";
    // Full red at half alpha over black: 0xFF * 0.5 is 127.5, which rounds to 0x80, while green
    // and blue stay 0.
    EXPECT_TRUE(testsupport::nearColor(reads[1].color, 0xFF800000u, 3)) << std::hex << reads[1].color;
    EXPECT_NEAR(reads[2].alpha, 0.5, 0.01) << "the raised frame half-way";
    // The corner colour FFDC00 at half alpha over black: 0xFF becomes 0x80 and 0xDC becomes 0x6E.
    // The same point shows the full kCorner once the blend has ended.
    EXPECT_TRUE(testsupport::nearColor(reads[2].color, 0xFF806E00u, 3)) << std::hex << reads[2].color;
    EXPECT_NEAR(reads[3].alpha, 1.0, 1e-9);
    EXPECT_TRUE(testsupport::nearColor(reads[3].color, kCorner, 2)) << std::hex << reads[3].color;
    EXPECT_TRUE(testsupport::nearColor(reads[4].color, kFill, 2)) << std::hex << reads[4].color;
    EXPECT_TRUE(testsupport::nearColor(reads[5].color, kBlack, 2)) << "the toggle a second on: " << std::hex
                                                                     << reads[5].color;

    EXPECT_FALSE(viewer.runScriptText("wait 0\nprobe VT_NOWHERE\n", error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find("VT_NOWHERE"), std::string::npos) << error;
    // The toggle starts at x 220, so this asks for pixel 620 of a picture 320 wide. The next
    // script gives only one of the two offsets, which is refused as well.
    EXPECT_FALSE(viewer.runScriptText("probe VT_TOGGLE 400 4\n", error)) << "off the screen";
    EXPECT_FALSE(viewer.runScriptText("probe VT_TOGGLE 4\n", error));
    viewer.close();
    std::filesystem::current_path(before);
}

TEST(GuiView, ProgramWritesThePngOrSaysWhatIsMissing)
{
    const testsupport::TempDir scratch;
    const std::filesystem::path out = scratch.path() / "guiview_program.png";
    // A picture left from before would let the load below succeed although the program wrote
    // nothing.
    std::filesystem::remove(out);
    const std::string program = testsupport::guiviewProgram().string();
    // The cd puts the program into the same folder the library tests switch to. It acts only
    // inside the shell that std::system starts, so this process keeps its own working folder.
    const std::string common = "cd '" + (testsupport::sourceDir() / "gamedata").string() + "' && '" + program +
                               "' --root '" + kRoot.string() + "' --size 320x200 ";
    // The single quotes keep the shell from taking the backslashes as escapes. A result of 0 means
    // that both the cd and the program succeeded.
    ASSERT_EQ(std::system((common + "--gui 'data\\GUI\\ViewTest\\view.gui' --png '" + out.string() + "' 2>/dev/null").c_str()),
              0);
    PictureProbe probe;
    ASSERT_TRUE(probe.load(out));
    expectTheFixture(probe);
    // Removed so that the check after the next run proves something: if the file exists then, the
    // failing run has written it.
    std::filesystem::remove(out);

    EXPECT_NE(std::system((common + "--gui 'data\\GUI\\ViewTest\\none.gui' --png '" + out.string() + "' 2>/dev/null").c_str()),
              0);
    EXPECT_FALSE(std::filesystem::exists(out));
    // The common part already holds a --root, so the option is given twice here. The test asks
    // only that the run fails.
    EXPECT_NE(std::system((common + "--root /nonexistent --gui x --png '" + out.string() + "' 2>/dev/null").c_str()), 0);
}

TEST(GuiView, ProgramDrawsTheDemonstrationScreenAsTheReadmeSays)
{
    const testsupport::TempDir scratch;
    // From the top folder with the default root, as a new user would.
    const std::filesystem::path out = scratch.path() / "guiview_demo.png";
    std::filesystem::remove(out);
    // Neither --root nor --size is given, so this run depends on the program's defaults; the 1024
    // x 768 asserted below is the default size.
    const std::string command = "cd '" + testsupport::sourceDir().string() + "' && '" +
                                testsupport::guiviewProgram().string() +
                                "' --gui 'data\\GUI\\Demo\\demo.gui' --fonts 'data\\GUI\\Demo\\demo.fnt' --png '" +
                                out.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PictureProbe p;
    ASSERT_TRUE(p.load(out));
    ASSERT_EQ(p.image.width, 1024);
    ASSERT_EQ(p.image.height, 768);
    using testsupport::nearColor;
    EXPECT_TRUE(nearColor(p.at(600, 100), 0xFFF0C020u, 2)) << "a stripe inside the circle";
    EXPECT_TRUE(nearColor(p.at(750, 250), 0xFFE03030u, 2)) << "the red fill where square and circle overlap";
    // Compares two points of the same row, 25 pixels apart, so the clipped corner must look like
    // the open background beside it. On its own this would also pass if both were wrong; the next
    // line pins the reference point to a fixed colour.
    EXPECT_TRUE(nearColor(p.at(565, 65), p.at(540, 65), 2)) << "inside the clip's corner, outside the circle";
    EXPECT_TRUE(nearColor(p.at(540, 65), 0xFF174352u, 2)) << "the background gradient";
    EXPECT_TRUE(nearColor(p.at(20, 740), 0xFF090E13u, 2)) << "the background's dark end";
    EXPECT_TRUE(nearColor(p.at(720, 676), 0xFF2850C8u, 2)) << "the frame's bottom edge";
    // Again one point against its neighbour, here 12 pixels further right on the same row: if the
    // corner were not rounded, the frame's own colour would show at the first of them.
    EXPECT_TRUE(nearColor(p.at(918, 678), p.at(930, 678), 2)) << "outside the frame's rounded bottom-right corner";
    EXPECT_TRUE(nearColor(p.at(700, 500), 0xFFC8DCF5u, 2)) << "the frame's fill";
    std::filesystem::remove(out);
}

namespace {

// The demonstration screen with its font file, viewed through the library
// from the game's data folder.
class GuiViewDemo : public ::testing::Test {
protected:
    // The effects are found from the working folder, so the change must come before any open().
    void SetUp() override
    {
        m_before = std::filesystem::current_path();
        std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
    }
    // Runs after a failed ASSERT too, so the working folder is restored in any case. The viewer
    // may already be closed here, or its last open() may have failed, as the label test ends that
    // way. Removing a picture that was never written is no error.
    void TearDown() override
    {
        viewer.close();
        std::filesystem::remove(m_png);
        std::filesystem::current_path(m_before);
    }
    // Opens the demonstration screen with the given font files; an empty list means without the
    // demo's own text styles. Returns what the viewer returns and leaves the reason in error, so
    // that tests can also check failures. A viewer that is open must be closed before the next
    // call.
    bool open(std::vector<std::wstring> fontFiles, std::string &error)
    {
        guiview::Options o;
        o.root = testsupport::sourceDir() / "gamedata";
        o.guiFiles = {L"data\\GUI\\Demo\\demo.gui"};
        o.fontFiles = std::move(fontFiles);
        o.png = m_png;
        std::string notes;
        return viewer.open(o, error, notes);
    }
    // Draws the screen and reads it back.
    PictureProbe shot()
    {
        PictureProbe p;
        std::string error;
        // ASSERT works only in functions that return void, so failures are recorded with EXPECT
        // and the test goes on. Each call overwrites the same file, but earlier shots stay valid
        // because their pixels are held in memory.
        EXPECT_TRUE(viewer.runScriptText("png " + m_png.string(), error)) << error;
        EXPECT_TRUE(p.load(m_png));
        return p;
    }
    // The window's place on the screen at the moment of the call. A window that does not exist
    // records a failure and gives a default rectangle, so the caller needs no check of its own.
    static Vel3D::FRect rectOf(const wchar_t *name)
    {
        Vel3D::GUIWindow *w = Vel3D::GUISystem::getInstance().findWindow(name);
        EXPECT_NE(w, nullptr);
        return w ? w->getScreenRect() : Vel3D::FRect();
    }
    // Pixels of the demo's text colour (FFFFE060) inside the rectangle and
    // in the band of `band` pixels around it.
    static std::pair<int, int> textPixels(const PictureProbe &p, const Vel3D::FRect &r, int band)
    {
        // Fractions are cut off, and right and bottom are the first column and row outside. The
        // rectangle widened by the band must lie within the picture, since at() does not check.
        const int l = static_cast<int>(r.left), t = static_cast<int>(r.top), rr = static_cast<int>(r.right),
                  b = static_cast<int>(r.bottom);
        int inside = 0, outside = 0;
        for (int y = t - band; y < b + band; ++y)
            for (int x = l - band; x < rr + band; ++x) {
                const std::uint32_t c = p.at(x, y);
                // The limits leave room for slight blending: FFE060 passes with FF over D0, E0
                // over B0 and 60 under A0. A pixel half blended with black, about 807030, does not
                // count, so the result is lower than the number of pixels the letters touch.
                const bool text = ((c >> 16) & 0xFF) > 0xD0 && ((c >> 8) & 0xFF) > 0xB0 && (c & 0xFF) < 0xA0;
                if (text)
                    ++(x >= l && x < rr && y >= t && y < b ? inside : outside);
            }
        // The first number counts the rectangle, the second the band alone. With a band of 0 the
        // second is 0 whatever the picture shows.
        return {inside, outside};
    }
    // Counts pixels in which green clearly leads, to tell a ticked box from an unticked one
    // without knowing the exact shades of the tick. Greys have three equal channels and never
    // count.
    static int greenPixels(const PictureProbe &p, const Vel3D::FRect &r)
    {
        int count = 0;
        for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
            for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x) {
                const std::uint32_t c = p.at(x, y);
                const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
                // The whole condition is evaluated first and then added as 0 or 1. Green has to
                // lead both other channels by more than 0x40.
                count += green > red + 0x40 && green > blue + 0x40;
            }
        return count;
    }

    guiview::Viewer viewer;

    // One picture file per test: ctest runs the tests of this fixture side
    // by side, and each removes its picture when it ends.
    std::filesystem::path pictureOfThisTest() const
    {
        // Known only while a test is running, which holds here because googletest builds a new
        // fixture object for each test. The suite name is that of the derived fixture, so equally
        // named tests of two fixtures would still get different files.
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        return m_scratch.path() /
               (std::string("guiview_") + test->test_suite_name() + "_" + test->name() + ".png");
    }
    // Must stay above m_png: members are initialised in the order of their declaration, and
    // m_png's initialiser reads this folder's path.
    const testsupport::TempDir m_scratch;
    const std::filesystem::path m_png = pictureOfThisTest();

private:
    std::filesystem::path m_before;
};

} // namespace

TEST_F(GuiViewDemo, LabelTextNeedsTheDemoStylesAndStaysInItsRectangle)
{
    std::string error;
    ASSERT_TRUE(open({}, error)) << error;
    // First the control: the same label without the font file. Without it, the count further down
    // could come from something else in the label that happens to have the text's colour.
    const auto [without, ignored] = textPixels(shot(), rectOf(L"DEMO_NameLabel"), 0);
    EXPECT_EQ(without, 0) << "no demo styles, no text";
    viewer.close();

    ASSERT_TRUE(open({L"data\\GUI\\Demo\\demo.fnt"}, error)) << error;
    // The band of 4 pixels would catch letters that run over the label's edge.
    const auto [inside, outside] = textPixels(shot(), rectOf(L"DEMO_NameLabel"), 4);
    EXPECT_GT(inside, 30) << "the name shows";
    EXPECT_EQ(outside, 0) << "nothing of it just outside the label";
    viewer.close();

    // A font file that cannot be found makes the whole open() fail, and the message has to name
    // it.
    EXPECT_FALSE(open({L"data\\GUI\\Demo\\none.fnt"}, error));
    EXPECT_NE(error.find("none.fnt"), std::string::npos) << error;
}

TEST_F(GuiViewDemo, ScriptedMouseMarksTheStartButtonAndFlipsTheCheckbox)
{
    std::string error;
    ASSERT_TRUE(open({L"data\\GUI\\Demo\\demo.fnt"}, error)) << error;
    // The rectangles are read once, before the script runs, and serve both as targets for the
    // mouse and as places to look at in the pictures.
    const Vel3D::FRect button = rectOf(L"DEMO_StartButton");
    const Vel3D::FRect box = rectOf(L"DEMO_Checkbox_BUTTON");
    // A corner of the button's picture, away from its label's text.
    const int px = static_cast<int>(button.left) + 12, py = static_cast<int>(button.top) + 8;
    // Toggle buttons fade from the checked picture on loading.
    ASSERT_TRUE(viewer.runScriptText("wait 0.5\n", error)) << error;
    PictureProbe before = shot();
    EXPECT_TRUE(testsupport::nearColor(before.at(px, py), 0xFF3060C0u, 3)) << "the normal picture";
    EXPECT_EQ(greenPixels(before, box), 0) << "the box starts unticked";

    // Gives a rectangle's centre as the two whole numbers that the script's move command takes,
    // for instance "120 40".
    const auto middle = [](const Vel3D::FRect &r) {
        return std::to_string(static_cast<int>((r.left + r.right) / 2)) + " " +
               std::to_string(static_cast<int>((r.top + r.bottom) / 2));
    };
    // The wait gives the blend to the mark picture time to end before the shot.
    ASSERT_TRUE(viewer.runScriptText("move " + middle(button) + "\nwait 0.5\n", error)) << error;
    PictureProbe marked = shot();
    EXPECT_TRUE(testsupport::nearColor(marked.at(px, py), 0xFF40B0F0u, 3)) << "the mark picture";

    // Together with the half second above, the mouse has now rested on the button for 1.5 s.
    ASSERT_TRUE(viewer.runScriptText("wait 1\n", error)) << error;
    // dynamic_cast turns a null pointer into null, so the one ASSERT covers both a missing window
    // and a window of another type.
    auto *tooltip = dynamic_cast<Vel3D::GUITooltip *>(Vel3D::GUISystem::getInstance().findWindow(L"DEMO_TOOLTIP"));
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->isShown()) << "a resting mouse brings up the tooltip";
    EXPECT_EQ(tooltip->getLabel()->getText(), L"Deals a new game");

    // The last wait is there for the toggle's fade, as after loading; a shot right after the
    // release could catch the tick half drawn.
    ASSERT_TRUE(
        viewer.runScriptText("move " + middle(box) + "\nwait 0.1\npress left\nwait 0.1\nrelease left\nwait 0.5\n", error))
        << error;
    EXPECT_GT(greenPixels(shot(), box), 20) << "the click ticked the box";
}

TEST_F(GuiViewDemo, ScriptedMouseDragsTheSliderThumbAndScrollsTheList)
{
    std::string error;
    ASSERT_TRUE(open({L"data\\GUI\\Demo\\demo.fnt"}, error)) << error;
    auto *slider = dynamic_cast<Vel3D::GUISlider *>(Vel3D::GUISystem::getInstance().findWindow(L"DEMO_SliderH"));
    auto *panel = dynamic_cast<Vel3D::GUIScrollPanel *>(Vel3D::GUISystem::getInstance().findWindow(L"DEMO_ScrollPanel"));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(viewer.runScriptText("wait 0.5\n", error)) << error;
    using testsupport::nearColor;
    // The pictures' colours: the slider's knob and groove, the list's two
    // grounds, the scroll thumb and its track.
    constexpr std::uint32_t kKnob = 0xFFD8D8D8u, kGroove = 0xFF9A9A9Au, kLight = 0xFF2C4878u, kDark = 0xFF1E3052u,
                            kThumb = 0xFFB0BCD0u, kTrack = 0xFF404858u;
    // A point at a fixed distance from a rectangle's top left corner, in whole pixels.
    const auto spot = [](const Vel3D::FRect &r, int dx, int dy) {
        return std::pair<int, int>(static_cast<int>(r.left) + dx, static_cast<int>(r.top) + dy);
    };
    // These are fixed points of the screen, taken before anything moves. After the drag and the
    // scrolling they are read again to see what has come to stand there, so they must not be
    // looked up anew.
    const auto [knobX, knobY] = spot(rectOf(L"DEMO_SliderH_Thumb"), 4, 12);
    const auto [entryX, entryY] = spot(rectOf(L"DEMO_Entry01"), 4, 14);
    const Vel3D::FRect track = rectOf(L"DEMO_ScrollPanel_Grenze_TB");
    const auto [trackX, trackTop] = spot(track, 10, 5);
    const int trackLow = static_cast<int>(track.top) + 80;
    const auto at = [](const PictureProbe &p, int x, int y) { return p.at(x, y); };

    const PictureProbe before = shot();
    EXPECT_TRUE(nearColor(at(before, knobX, knobY), kKnob, 3)) << "the knob at the low end";
    // 46 pixels on is where the drag below is to leave the knob, so this shows that the place is
    // empty beforehand. In the same way, entryY + 28 is one entry's height further down.
    EXPECT_TRUE(nearColor(at(before, knobX + 46, knobY), kGroove, 3)) << "the groove where it goes";
    EXPECT_TRUE(nearColor(at(before, entryX, entryY), kLight, 3)) << "the first entry";
    EXPECT_TRUE(nearColor(at(before, entryX, entryY + 28), kDark, 3)) << "the second entry";
    EXPECT_TRUE(nearColor(at(before, trackX, trackTop), kThumb, 3)) << "the thumb at the top";
    EXPECT_TRUE(nearColor(at(before, trackX, trackLow), kTrack, 3)) << "the track below it";

    // Grabbed in the middle and dragged 44 px right: 44 of the 92 px the
    // knob can travel is 47.8, rounded to 50, which puts it 46 px along.
    const std::string grab = std::to_string(knobX + 4) + " " + std::to_string(knobY);
    // From knobX + 4 to knobX + 48 makes the 44 pixels, with a stop half-way at knobX + 26. The
    // waits let each move take effect while the button is still held.
    ASSERT_TRUE(viewer.runScriptText("move " + grab + "\npress left\nwait 0.1\nmove " + std::to_string(knobX + 26) + " " +
                                         std::to_string(knobY) + "\nwait 0.1\nmove " + std::to_string(knobX + 48) +
                                         " " + std::to_string(knobY) + "\nwait 0.1\nrelease left\nwait 0.2\n",
                                     error))
        << error;
    EXPECT_FLOAT_EQ(slider->getValue(), 50.0f);
    // One click on the down button and two wheel turns down: three smooth
    // steps of one entry's height each.
    const Vel3D::FRect down = rectOf(L"DEMO_ScrollPanel_Runter");
    const auto [downX, downY] = spot(down, 10, 10);
    // The mouse moves over the entries before the wheel turns, away from the down button. Each
    // step gets a full second, so that one smooth scroll has ended before the next begins.
    ASSERT_TRUE(viewer.runScriptText("move " + std::to_string(downX) + " " + std::to_string(downY) +
                                         "\npress left\nwait 0.1\nrelease left\nwait 1\nmove " +
                                         std::to_string(entryX + 60) + " " + std::to_string(entryY + 60) +
                                         "\nwheel down\nwait 1\nwheel down\nwait 1\n",
                                     error))
        << error;
    // Three steps of 28 pixels make 84; the offset is negative because the content moves up. The
    // tolerance allows for the rest of the smooth movement.
    EXPECT_NEAR(panel->getScrollOffset().y, -84.0f, 1.0f) << "three entries, less what is left below a pixel";

    const PictureProbe after = shot();
    EXPECT_TRUE(nearColor(at(after, knobX, knobY), kGroove, 3)) << "the knob has left";
    EXPECT_TRUE(nearColor(at(after, knobX + 46, knobY), kKnob, 3)) << "and stands at 50";
    // The grounds alternate, so an odd number of steps swaps light and dark at these points. After
    // an even number the picture would look unchanged here, which is why the script takes three
    // steps.
    EXPECT_TRUE(nearColor(at(after, entryX, entryY), kDark, 3)) << "the fourth entry in the first one's place";
    EXPECT_TRUE(nearColor(at(after, entryX, entryY + 28), kLight, 3)) << "the fifth below it";
    const Vel3D::FRect view = rectOf(L"DEMO_ScrollPanel_Panel");
    // The strip of 30 pixels above the view is a little taller than one entry, so it covers the
    // whole place where the entry just scrolled out would show its label.
    EXPECT_EQ(textPixels(after, Vel3D::FRect(view.left, view.top - 30, view.right, view.top), 0).first, 0)
        << "the label of the entry just above the view is clipped with it";
    EXPECT_TRUE(nearColor(at(after, trackX, trackTop), kTrack, 3)) << "the thumb has moved down";
    EXPECT_TRUE(nearColor(at(after, trackX, trackLow), kThumb, 3));
}

namespace {

// The demonstration screen switched by its menus (demo.mnu): the widgets
// panel and the options panel take turns in one place.
class GuiViewDemoMenus : public GuiViewDemo {
protected:
    // Opens the screen through the menu file alone; guiFiles stays empty because the menu file
    // names them. The notes must be empty too, which open() of the base fixture does not check.
    bool openMenus(std::string &error)
    {
        guiview::Options o;
        o.root = testsupport::sourceDir() / "gamedata";
        o.menuFile = L"data\\GUI\\Demo\\demo.mnu";
        o.fontFiles = {L"data\\GUI\\Demo\\demo.fnt"};
        o.png = m_png;
        std::string notes;
        const bool opened = viewer.open(o, error, notes);
        EXPECT_EQ(notes, "");
        return opened;
    }
    // The empty string stands for no active menu, so a comparison with a menu's name then fails
    // with a readable message instead of following a null pointer.
    static std::wstring activeMenu()
    {
        const Vel3D::GUIMenuN *menu = Vel3D::GUIMenuManagerN::getInstance().getActiveMenu();
        return menu ? menu->getName() : L"";
    }
    // The name of the goal the window was last given, such as AN or AUS. A missing window gives
    // "?", which matches neither name.
    static std::wstring standing(const wchar_t *name)
    {
        Vel3D::GUIWindow *w = Vel3D::GUISystem::getInstance().findWindow(name);
        return w ? w->getStateGoal().NAME : L"?";
    }
};

} // namespace

TEST_F(GuiViewDemoMenus, StartOpensTheOptionsEscapeComesBackAndTypingNamesThePlayer)
{
    std::string error;
    ASSERT_TRUE(openMenus(error)) << error;
    // A place of the panels that no child covers: the widgets panel is
    // blue, the options panel red over the dark background.
    const auto blue = [](std::uint32_t c) { return (c & 0xFF) > ((c >> 16) & 0xFF) + 0x10; };
    // The two tests exclude each other, and a grey pixel passes neither. They compare channels
    // instead of exact colours because the background has a share in what is seen.
    const auto red = [](std::uint32_t c) { return ((c >> 16) & 0xFF) > (c & 0xFF) + 0x10; };
    const int px = 460, py = 680;
    ASSERT_TRUE(viewer.runScriptText("wait 1\n", error)) << error;
    PictureProbe start = shot();
    EXPECT_TRUE(blue(start.at(px, py))) << std::hex << start.at(px, py);
    EXPECT_EQ(activeMenu(), L"DEMOMENU");

    // A click on the start button at fixed screen coordinates. The second of waiting lets the
    // panels finish changing places before the shot.
    ASSERT_TRUE(viewer.runScriptText("move 130 536\npress left\nwait 0.05\nrelease left\nwait 1\n", error)) << error;
    PictureProbe options = shot();
    EXPECT_TRUE(red(options.at(px, py))) << std::hex << options.at(px, py);
    EXPECT_EQ(activeMenu(), L"DEMOOPTIONENMENU");
    EXPECT_EQ(standing(L"DEMO_WIDGETS"), L"AUS");
    EXPECT_TRUE(testsupport::nearColor(options.at(300, 300), start.at(300, 300), 2)) << "the side panel stays";

    ASSERT_TRUE(viewer.runScriptText("key ESCAPE\nwait 1\n", error)) << error;
    PictureProbe back = shot();
    // The same point as in the first shot, so the widgets panel must be fully back and the options
    // panel entirely gone.
    EXPECT_TRUE(testsupport::nearColor(back.at(px, py), start.at(px, py), 2)) << std::hex << back.at(px, py);
    EXPECT_EQ(activeMenu(), L"DEMOMENU");
    EXPECT_EQ(standing(L"DEMO_OPTIONS"), L"AUS");

    auto *name = dynamic_cast<Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(L"DEMO_NameLabel"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(viewer.runScriptText("type Anna\nwait 0.1\n", error)) << error;
    EXPECT_EQ(name->getText(), L"Anna") << "the first key replaced the name";
    // Without <, | and > the text adds "Bob and a very long tail" to "Anna". Cut at 16 characters
    // this gives "AnnaBob and a ve", and Backspace takes the last letter. It also shows that later
    // typing appends, while the first key replaced the old name.
    ASSERT_TRUE(viewer.runScriptText("type <Bo|b> and a very long tail\nkey BACK\n", error)) << error;
    EXPECT_EQ(name->getText(), L"AnnaBob and a v") << "no markup characters, at most 16, then Backspace";
    const auto [inside, outside] = textPixels(shot(), rectOf(L"DEMO_NameLabel"), 0);
    EXPECT_GT(inside, 30);
}

TEST_F(GuiViewDemoMenus, BackWaitsForItsPressAndF2SlidesTheSidePanel)
{
    std::string error;
    ASSERT_TRUE(openMenus(error)) << error;
    // The second line clicks Back twice without any wait in between, so the second click arrives
    // while the first is still waiting to act. Only 0.1 s passes before the check, less than the
    // quarter second Back needs.
    ASSERT_TRUE(viewer.runScriptText("wait 1\nmove 130 536\npress left\nrelease left\nwait 1\n"
                                     "move 130 652\npress left\nrelease left\npress left\nrelease left\nwait 0.1\n",
                                     error))
        << error;
    EXPECT_EQ(activeMenu(), L"DEMOOPTIONENMENU") << "Back acts after a quarter second";
    // Now 0.6 s have passed since the clicks, well beyond the delay.
    ASSERT_TRUE(viewer.runScriptText("wait 0.5\n", error)) << error;
    EXPECT_EQ(activeMenu(), L"DEMOMENU");
    EXPECT_EQ(Vel3D::GUIMenuManagerN::getInstance().getHistoryIndex(), 0) << "the second click was dropped";

    // The same key is pressed twice: the first press sends the side panel out, the second brings
    // it back.
    for (const wchar_t *goal : {L"AUS", L"AN"}) {
        ASSERT_TRUE(viewer.runScriptText("key F2\nwait 1\n", error)) << error;
        EXPECT_EQ(standing(L"DEMO_PANEL"), goal);
    }

    EXPECT_FALSE(viewer.runScriptText("key NO_SUCH_KEY\n", error));
    EXPECT_NE(error.find("NO_SUCH_KEY"), std::string::npos) << error;
    // The three bytes are the UTF-8 form of a single character, U+2603.
    EXPECT_FALSE(viewer.runScriptText("type \xE2\x98\x83\n", error)) << "no key of a layout types a snowman";
}
