// guiview's library and program on a small GUI file of the tests' own: a
// background, a circle-shaped clipping window with a red child, a frame.
#include "GuiView.h"
#include "MouseBridge.h"

#include "engine/gui/GUISystem.h"
#include "engine/gui/GUIWindow.h"
#include "platform/Image.h"
#include "support/PixelCompare.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::filesystem::path kRoot = testsupport::sourceDir() / "tests" / "engine" / "gui" / "data" / "guiview";
const std::wstring kGui = L"data\\GUI\\ViewTest\\view.gui";

// The fixture's colours: the background, the red child, the frame's
// corners, edges and fill.
constexpr std::uint32_t kBack = 0xFF203060u, kRed = 0xFFFF0000u, kCorner = 0xFFFFDC00u, kEdge = 0xFF00C800u,
                        kFill = 0xFF808080u;

struct PictureProbe {
    platform::Image image;
    bool load(const std::filesystem::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return !bytes.empty() && platform::decodeImage(bytes.data(), bytes.size(), image);
    }
    std::uint32_t at(int x, int y) const { return image.pixels[static_cast<std::size_t>(y * image.width + x)]; }
};

// What the fixture shows at 320 x 200, as the program and the library
// draw it.
void expectTheFixture(const PictureProbe &p)
{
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
    ASSERT_TRUE(guiview::parseOptions({"--root", "r", "--size", "320x200", "--gui", "a.gui", "b.gui", "--goal", "W=AN",
                                       "--frames", "3", "--dt", "0.5", "--drawer", "d3dx", "--png", "o.png"},
                                      o, error))
        << error;
    EXPECT_EQ(o.root, "r");
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.guiFiles, (std::vector<std::wstring>{L"a.gui", L"b.gui"}));
    ASSERT_EQ(o.goals.size(), 1u);
    EXPECT_EQ(o.goals[0].second, L"AN");
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(o.dt, 0.5);
    EXPECT_EQ(o.drawer, guiview::DrawerKind::D3DX);
    EXPECT_EQ(o.png, "o.png");
    const std::vector<std::vector<std::string>> refused = {
        {"--png", "o.png"},                            // no GUI file
        {"--gui", "a.gui"},                            // neither output
        {"--gui", "a.gui", "--png", "o", "--size", "0x3"},
        {"--gui", "a.gui", "--png", "o", "--drawer", "gdi"},
        {"--gui", "a.gui", "--png", "o", "--goal", "=X"},
        {"--gui", "a.gui", "--png", "o", "--frames"},
        {"--gui", "a.gui", "--png", "o", "--dt", "-1"},
        {"--gui", "a.gui", "--png", "o", "--bogus"},
    };
    for (const auto &args : refused) {
        guiview::Options any;
        EXPECT_FALSE(guiview::parseOptions(args, any, error)) << args.back();
    }
}

TEST(GuiView, ScriptedMouseClicksAWindowThroughTheEventQueue)
{
    guiview::Options o;
    o.root = kRoot;
    o.width = 320;
    o.height = 200;
    o.guiFiles = {kGui};
    o.png = "unused.png";
    // The effects come from the game's data, found from the working folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
    guiview::Viewer viewer;
    std::string error, notes;
    ASSERT_TRUE(viewer.open(o, error, notes)) << error;
    EXPECT_EQ(notes, "") << "the own batcher with \"Sprite\"";
    Vel3D::GUIWindow *red = Vel3D::GUISystem::getInstance().findWindow(L"VT_RED");
    ASSERT_NE(red, nullptr);
    struct Clicks : sigslot::has_slots<> {
        int count = 0;
        void onClick(Vel3D::GUIWindow &) { ++count; }
    } clicks;
    red->signalLeftClick.connect(&clicks, &Clicks::onClick);
    ASSERT_TRUE(viewer.runScriptText("# a click on the red child\nmove 90 90\npress left\nwait 0.5\nrelease left\n",
                                     error))
        << error;
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(Vel3D::GUISystem::getInstance().getHoverWindow(), red);
    ASSERT_TRUE(viewer.runScriptText("press left\nwait 2.5\nrelease left\n", error)) << error;
    EXPECT_EQ(clicks.count, 1) << "a release after 2.5 s is no click";

    const std::filesystem::path out = std::filesystem::temp_directory_path() / "guiview_library.png";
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

TEST(GuiView, ProgramWritesThePngOrSaysWhatIsMissing)
{
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "guiview_program.png";
    std::filesystem::remove(out);
    const std::string program = SOL_GUIVIEW;
    const std::string common = "cd '" + (testsupport::sourceDir() / "gamedata").string() + "' && '" + program +
                               "' --root '" + kRoot.string() + "' --size 320x200 ";
    ASSERT_EQ(std::system((common + "--gui 'data\\GUI\\ViewTest\\view.gui' --png '" + out.string() + "' 2>/dev/null").c_str()),
              0);
    PictureProbe probe;
    ASSERT_TRUE(probe.load(out));
    expectTheFixture(probe);
    std::filesystem::remove(out);

    EXPECT_NE(std::system((common + "--gui 'data\\GUI\\ViewTest\\none.gui' --png '" + out.string() + "' 2>/dev/null").c_str()),
              0);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_NE(std::system((common + "--root /nonexistent --gui x --png '" + out.string() + "' 2>/dev/null").c_str()), 0);
}

TEST(GuiView, ProgramDrawsTheDemonstrationScreenAsTheReadmeSays)
{
    // From the top folder with the default root, as a new user would.
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "guiview_demo.png";
    std::filesystem::remove(out);
    const std::string command = "cd '" + testsupport::sourceDir().string() + "' && '" + SOL_GUIVIEW +
                                "' --gui 'data\\GUI\\Demo\\demo.gui' --png '" + out.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PictureProbe p;
    ASSERT_TRUE(p.load(out));
    ASSERT_EQ(p.image.width, 1024);
    ASSERT_EQ(p.image.height, 768);
    using testsupport::nearColor;
    EXPECT_TRUE(nearColor(p.at(600, 100), 0xFFF0C020u, 2)) << "a stripe inside the circle";
    EXPECT_TRUE(nearColor(p.at(750, 250), 0xFFE03030u, 2)) << "the red fill where square and circle overlap";
    EXPECT_TRUE(nearColor(p.at(565, 65), p.at(540, 65), 2)) << "inside the clip's corner, outside the circle";
    EXPECT_TRUE(nearColor(p.at(540, 65), 0xFF174352u, 2)) << "the background gradient";
    EXPECT_TRUE(nearColor(p.at(20, 740), 0xFF090E13u, 2)) << "the background's dark end";
    EXPECT_TRUE(nearColor(p.at(720, 676), 0xFF2850C8u, 2)) << "the frame's bottom edge";
    EXPECT_TRUE(nearColor(p.at(918, 678), p.at(930, 678), 2)) << "outside the frame's rounded bottom-right corner";
    EXPECT_TRUE(nearColor(p.at(700, 500), 0xFFC8DCF5u, 2)) << "the frame's fill";
    std::filesystem::remove(out);
}
