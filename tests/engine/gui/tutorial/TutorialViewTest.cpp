// guiview with the demonstration tutorial over the demonstration screen:
// the options, the script's "next", and the picture a new user gets from
// the README's command line.
#include "GuiView.h"

#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "platform/base/Image.h"
#include "support/BuildPaths.h"
#include "support/PixelCompare.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Picture {
    platform::Image image;
    bool load(const std::filesystem::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return !bytes.empty() && platform::decodeImage(bytes.data(), bytes.size(), image);
    }
    std::uint32_t at(int x, int y) const { return image.pixels[static_cast<std::size_t>(y * image.width + x)]; }
    bool white(float x, float y) const
    {
        const std::uint32_t c = at(static_cast<int>(x), static_cast<int>(y));
        return ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0;
    }
};

// Runs guiview from the repository's top folder; false when it fails.
bool runGuiview(const std::string &arguments, const std::filesystem::path &png)
{
    std::filesystem::remove(png);
    const std::string command = "cd '" + testsupport::sourceDir().string() + "' && '" +
                                testsupport::guiviewProgram().string() +
                                "' --gui 'data\\GUI\\Demo\\demo.gui' --fonts 'data\\GUI\\Demo\\demo.fnt' " +
                                arguments + " --png '" + png.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Each channel of `c` is that of `plain` times `share`, within a step or two.
bool darkenedFrom(std::uint32_t c, std::uint32_t plain, float share)
{
    for (int shift : {0, 8, 16}) {
        const float expected = static_cast<float>((plain >> shift) & 0xFF) * share;
        if (std::fabs(static_cast<float>((c >> shift) & 0xFF) - expected) > 3.0f)
            return false;
    }
    return true;
}

} // namespace

TEST(TutorialView, OptionsNameTheTutorialAndItsStrip)
{
    guiview::Options o;
    std::string error;
    ASSERT_TRUE(guiview::parseOptions({"--gui", "a.gui", "--tutorial", "t.tut", "--strip", "S", "--png", "o.png"}, o,
                                      error))
        << error;
    EXPECT_EQ(o.tutorialFile, L"t.tut");
    EXPECT_EQ(o.strip, L"S");
    guiview::Options refused;
    EXPECT_FALSE(guiview::parseOptions({"--gui", "a.gui", "--strip", "S", "--png", "o.png"}, refused, error));
    EXPECT_NE(error.find("--tutorial"), std::string::npos);
}

TEST(TutorialView, ScriptLinesPageThroughTheRunningStrip)
{
    const testsupport::TempDir scratch;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
    guiview::Options o;
    o.root = testsupport::sourceDir() / "gamedata";
    o.guiFiles = {L"data\\GUI\\Demo\\demo.gui"};
    o.tutorialFile = L"data\\GUI\\Demo\\demo.tut";
    o.strip = L"DEMO_Intro";
    o.png = scratch.path() / "guiview_tutorial_script.png";
    guiview::Viewer viewer;
    std::string error, notes;
    ASSERT_TRUE(viewer.open(o, error, notes)) << error;
    Vel3D::TutorialStrip *strip = Vel3D::TutorialManager::getInstance().getActiveStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getCurrentIndex(), 0u);
    EXPECT_TRUE(viewer.runScriptText("wait 1\nnext\n", error)) << error;
    EXPECT_EQ(strip->getCurrentIndex(), 1u);
    EXPECT_TRUE(viewer.runScriptText("wait 4.1\n", error)) << error;
    EXPECT_EQ(strip->getCurrentIndex(), 2u) << "the second page moves on after four seconds of steps";
    EXPECT_TRUE(viewer.runScriptText("next\n", error)) << error;
    EXPECT_TRUE(strip->isFinished());
    EXPECT_FALSE(viewer.runScriptText("next now\n", error));
    viewer.close();

    o.strip = L"DEMO_None";
    EXPECT_FALSE(viewer.open(o, error, notes));
    EXPECT_NE(error.find("DEMO_None"), std::string::npos);
    viewer.close();
    std::filesystem::current_path(before);
}

TEST(TutorialView, TheDemoStripDarkensAllButTheStartButtonAndPointsAtIt)
{
    const testsupport::TempDir scratch;
    const std::filesystem::path plainPng = scratch.path() / "guiview_tutorial_plain.png";
    const std::filesystem::path tutorialPng = scratch.path() / "guiview_tutorial.png";
    ASSERT_TRUE(runGuiview("--frames 60", plainPng));
    ASSERT_TRUE(runGuiview("--tutorial 'data\\GUI\\Demo\\demo.tut' --strip DEMO_Intro --frames 60", tutorialPng));
    Picture plain, shown;
    ASSERT_TRUE(plain.load(plainPng));
    ASSERT_TRUE(shown.load(tutorialPng));
    ASSERT_EQ(shown.image.width, 1024);

    // Black at alpha byte 191 over the screen leaves 64/255 of each colour.
    const float kept = 1.0f - 191.0f / 255.0f;
    for (const auto &[x, y] : {std::pair{700, 500}, {960, 250}, {900, 720}})
        EXPECT_TRUE(darkenedFrom(shown.at(x, y), plain.at(x, y), kept))
            << x << ", " << y << ": " << std::hex << shown.at(x, y) << " from " << plain.at(x, y);
    EXPECT_TRUE(testsupport::nearColor(shown.at(62, 536), plain.at(62, 536), 3)) << "the start button stays bright";

    // The arrow runs from the page frame's middle, (512, 100) at the top,
    // to the start button's middle, (130, 536): white along that line and
    // nowhere 40 pixels to either side of it.
    const float sx = 512, sy = 100, ex = 130, ey = 536;
    const float length = std::hypot(ex - sx, ey - sy);
    const float nx = -(ey - sy) / length, ny = (ex - sx) / length;
    int onLine = 0, beside = 0;
    for (int i = 0; i <= 400; ++i) {
        const float t = static_cast<float>(i) / 400.0f;
        const float x = sx + (ex - sx) * t, y = sy + (ey - sy) * t;
        if (y < 200)
            continue; // the page frame and the band beside it
        onLine += shown.white(x, y);
        beside += shown.white(x + 40 * nx, y + 40 * ny) + shown.white(x - 40 * nx, y - 40 * ny);
    }
    EXPECT_GE(onLine, 20) << "the arrow's middle lies on the line";
    EXPECT_EQ(beside, 0);
    std::filesystem::remove(plainPng);
    std::filesystem::remove(tutorialPng);
}

TEST(TutorialView, AListPointedAtIsDrawnWholeOverTheDarkening)
{
    const testsupport::TempDir scratch;
    // The third page points at the list, a window that clips its entries.
    // Drawn again over the darkening, every entry shows as on the plain
    // screen, the first one included.
    const std::filesystem::path plainPng = scratch.path() / "guiview_tutorial_list_plain.png";
    const std::filesystem::path listPng = scratch.path() / "guiview_tutorial_list.png";
    const std::filesystem::path script = scratch.path() / "guiview_tutorial_list.script";
    std::ofstream(script) << "next\nwait 1\nnext\nwait 1\n";
    ASSERT_TRUE(runGuiview("--frames 60", plainPng));
    ASSERT_TRUE(runGuiview("--tutorial 'data\\GUI\\Demo\\demo.tut' --strip DEMO_Intro --frames 60 --script '" +
                               script.string() + "'",
                           listPng));
    Picture plain, shown;
    ASSERT_TRUE(plain.load(plainPng));
    ASSERT_TRUE(shown.load(listPng));
    // The right end of the first, second and fourth entries' grounds.
    for (const auto &[x, y] : {std::pair{850, 426}, {850, 454}, {850, 510}})
        EXPECT_TRUE(testsupport::nearColor(shown.at(x, y), plain.at(x, y), 3))
            << x << ", " << y << ": " << std::hex << shown.at(x, y) << " from " << plain.at(x, y);
    EXPECT_FALSE(testsupport::nearColor(shown.at(700, 720), plain.at(700, 720), 3)) << "the rest is darkened";
    std::filesystem::remove(plainPng);
    std::filesystem::remove(listPng);
    std::filesystem::remove(script);
}
