/*
 * Checks which display modes the Direct3D interface offers and which one it picks for a wish, on a
 * scripted display. The fixture puts the display, the window and the parameter record in place;
 * build() then makes a fresh interface whose createWindow() fills the mode list from them. Tests
 * change the display or the record first and build afterwards, since the list reflects the state
 * at that moment.
 */
#include "engine/graphics/DeviceSignals.h"
#include "engine/graphics/GraphicsFixture.h"

#include "engine/core/app/AppWindow.h"
#include "engine/graphics/device/D3DInterface.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"
#include "support/Displays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using platform::D3DFMT_A2R10G10B10;
using platform::D3DFMT_R5G6B5;
using platform::D3DFMT_X8R8G8B8;
using Vel3D::D3DDISPLAYMODE;

namespace {

std::string describe(const std::vector<D3DDISPLAYMODE> &modes)
{
    std::string text;
    for (const D3DDISPLAYMODE &m : modes)
        text += std::to_string(m.Width) + "x" + std::to_string(m.Height) + "/" + std::to_string(m.Format) + "@" +
                std::to_string(m.RefreshRate) + " ";
    return text;
}

// The device interface on the wide test desktop, with the settings the
// program's entry point forces on every start; no GL device is made.
class DisplayModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::makeWideDesktop(display);
        window = std::make_unique<Vel3D::AppWindow>();
        params = std::make_unique<Vel3D::D3DInitParams>(window.get());
        graphicstest::forceProgramDisplaySettings(*params);
        device = &Vel3D::D3DInterface::getInstance();
        device->setInitParams(params.get());
    }
    void TearDown() override
    {
        // The interface goes before the window it was given through the record, and the queue is
        // emptied last so that messages left by either do not reach the next test.
        Vel3D::D3DInterface::destroyInstance();
        window.reset();
        platform::clearMessageQueue();
    }
    // A fresh interface, its mode list built for the record as it is now.
    void build(bool windowed)
    {
        // The old pointer is dead after destroyInstance(), so device is fetched again. Windowed
        // has to be set before createWindow(), which builds the list. A failing ASSERT_TRUE in a
        // helper leaves only the helper; the calling test goes on.
        Vel3D::D3DInterface::destroyInstance();
        device = &Vel3D::D3DInterface::getInstance();
        device->setInitParams(params.get());
        params->presentParams.Windowed = windowed;
        ASSERT_TRUE(device->createWindow());
    }

    platform::ScriptedDisplay display;
    // Declared after display, so it is destroyed first and the script is still alive while it is
    // being uninstalled.
    platform::ScopedDisplay installed{display};
    std::unique_ptr<Vel3D::AppWindow> window;
    std::unique_ptr<Vel3D::D3DInitParams> params;
    Vel3D::D3DInterface *device = nullptr;
};

} // namespace

TEST_F(DisplayModes, OfferedAreTheIncludedSizesThatFitAtEveryRate)
{
    build(true);
    const std::vector<D3DDISPLAYMODE> expected = {
        {1024, 768, 60, D3DFMT_X8R8G8B8},  {1024, 768, 75, D3DFMT_X8R8G8B8},  {1280, 720, 60, D3DFMT_X8R8G8B8},
        {1280, 720, 75, D3DFMT_X8R8G8B8},  {1680, 1050, 60, D3DFMT_X8R8G8B8}, {1680, 1050, 75, D3DFMT_X8R8G8B8},
        {1920, 1080, 60, D3DFMT_X8R8G8B8}, {1920, 1080, 75, D3DFMT_X8R8G8B8},
    };
    EXPECT_EQ(device->getDisplayModes(), expected) << describe(device->getDisplayModes());
    // The list is ordered by size and then by rate, and the index counts from 0. A mode has to
    // match as a whole: the same size and rate in a 16 bit format is not found.
    EXPECT_EQ(device->findDisplayMode({1280, 720, 75, D3DFMT_X8R8G8B8}), 3);
    EXPECT_EQ(device->findDisplayMode({1280, 720, 75, D3DFMT_R5G6B5}), -1);
    EXPECT_EQ(Vel3D::D3DInterface::modeToString(expected[2], L" "), L"1280x720 32 bit 60 Hz");
    EXPECT_EQ(Vel3D::D3DInterface::modeToString({800, 600, 75, D3DFMT_R5G6B5}, L", "), L"800x600 16 bit, 75 Hz");
    // A rate the driver cannot tell is left out, separator and all.
    EXPECT_EQ(Vel3D::D3DInterface::modeToString({1024, 768, 0, D3DFMT_X8R8G8B8}, L" "), L"1024x768 32 bit");

    // The desktop's own size is offered though the list lacks it; a listed
    // size at least as wide and as high is not, one merely wider is.
    display.setDesktop(1280, 1024);
    // 1680 x 1050 exceeds 1280 x 1024 both ways and drops out. 1280 x 720 reaches the desktop's
    // width but not its height, so it stays.
    display.setModes({{1024, 768}, {1280, 720}, {1280, 1024}, {1680, 1050}}, {60}, {D3DFMT_X8R8G8B8});
    build(false);
    EXPECT_EQ(device->getDisplayModes(),
              (std::vector<D3DDISPLAYMODE>{{1024, 768, 60, D3DFMT_X8R8G8B8},
                                           {1280, 720, 60, D3DFMT_X8R8G8B8},
                                           {1280, 1024, 60, D3DFMT_X8R8G8B8}}))
        << describe(device->getDisplayModes());
}

TEST_F(DisplayModes, BestModeForAWish)
{
    struct Case {
        const char *what;
        bool windowed;
        std::uint32_t minRes;
        D3DDISPLAYMODE wish;
        D3DDISPLAYMODE best;
    };
    // A rate of 0 or 0xFFFFFFFF in the wish ends at 60 Hz, and a format that is not offered gives
    // way to one that is. In a window the work area is 1040 high, so 1920 x 1080 and also 1680 x
    // 1050 are out and 1280 x 720 is left. With a minimum of 5000 nothing qualifies, and the first
    // mode of the list is returned instead of none.
    const Case cases[] = {
        {"an offered mode", false, 0, {1024, 768, 75, D3DFMT_X8R8G8B8}, {1024, 768, 75, D3DFMT_X8R8G8B8}},
        {"the start without config.cfg", false, 0, {1024, 768, 75, 0}, {1024, 768, 75, D3DFMT_X8R8G8B8}},
        {"too large, full screen", false, 0, {3000, 2000, 0, 0}, {1920, 1080, 60, D3DFMT_X8R8G8B8}},
        {"too large, windowed in the work area", true, 0, {3000, 2000, 0, 0}, {1280, 720, 60, D3DFMT_X8R8G8B8}},
        {"limits exclude every mode", false, 5000, {3000, 2000, 0, 0}, {1024, 768, 60, D3DFMT_X8R8G8B8}},
        {"the lowest rate of a size", false, 0, {1680, 1050, 0xFFFFFFFFu, D3DFMT_R5G6B5},
         {1680, 1050, 60, D3DFMT_X8R8G8B8}},
    };
    for (const Case &c : cases) {
        // The record outlives each interface and a windowed build writes 1040 into maxResY, so the
        // limits are set anew for each case.
        params->minResX = params->minResY = c.minRes;
        params->maxResX = params->maxResY = 0xFFFFFFFFu;
        build(c.windowed);
        if (c.windowed) {
            EXPECT_EQ(params->maxResY, 1040u) << "the work area limits a window";
        }
        EXPECT_EQ(device->findBestDisplayMode(c.wish), c.best) << c.what;
    }
}

TEST_F(DisplayModes, FormatsAreSearchedUntilOneThatEndsTheSearch)
{
    struct Case {
        const char *what;
        std::vector<platform::D3DFORMAT> displayFormats;
        std::vector<platform::D3DFORMAT> searchFor; // empty: the default
        std::vector<platform::D3DFORMAT> skipAfter; // likewise
        std::vector<platform::D3DFORMAT> offered;
    };
    // Copied before the loop, which overwrites both lists in the record.
    const std::vector<platform::D3DFORMAT> defaultSearch = params->searchFor, defaultSkip = params->skipAfter;
    // Formats are looked for as searchFor names them, and a found one that is in skipAfter ends
    // the search. In the last case neither 16 bit nor 32 bit is in skipAfter, so finding one does
    // not stop the search for the other and both are offered.
    const Case cases[] = {
        {"32 bit ends the search", {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}, {}, {}, {D3DFMT_X8R8G8B8}},
        {"without 32 bit, 16 bit", {D3DFMT_R5G6B5}, {}, {}, {D3DFMT_R5G6B5}},
        {"10 bit goes on to 32 bit", {D3DFMT_A2R10G10B10, D3DFMT_X8R8G8B8}, {}, {}, {D3DFMT_A2R10G10B10, D3DFMT_X8R8G8B8}},
        {"SEARCH_FOR of only 16 bit", {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}, {D3DFMT_R5G6B5}, {}, {D3DFMT_R5G6B5}},
        {"nothing ends the search",
         {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5},
         {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8},
         {D3DFMT_A2R10G10B10},
         {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}},
    };
    for (const Case &c : cases) {
        display.setModes({{1024, 768}, {1920, 1080}}, {60}, c.displayFormats);
        params->searchFor = c.searchFor.empty() ? defaultSearch : c.searchFor;
        params->skipAfter = c.skipAfter.empty() ? defaultSkip : c.skipAfter;
        build(false);
        const std::vector<D3DDISPLAYMODE> &modes = device->getDisplayModes();
        // Two sizes at one rate give two modes for each offered format, so 4 when two formats are
        // offered. The check is fatal because the loop below indexes into the list.
        ASSERT_EQ(modes.size(), 2 * c.offered.size()) << c.what << ": " << describe(modes);
        // The first size's modes: every offered format, greater numbers first.
        std::vector<platform::D3DFORMAT> firstSize, expected = c.offered;
        for (std::size_t i = 0; i < c.offered.size(); ++i)
            firstSize.push_back(modes[i].Format);
        std::sort(expected.rbegin(), expected.rend());
        EXPECT_EQ(firstSize, expected) << c.what;
    }
}

TEST_F(DisplayModes, WithoutAnyModeTheDesktopSizeIsUsed)
{
    graphicstest::DeviceSignals signals(*device);
    EXPECT_FALSE(device->changeDisplayMode({1024, 768, 60, D3DFMT_X8R8G8B8}, 0, true, true))
        << "before the list exists there is nothing to choose";
    EXPECT_TRUE(signals.take().empty());
    EXPECT_FALSE(params->pendingConfirm);

    // With no modes reported, the desktop's size becomes the single entry, its rate 0 because none
    // is known, and even a wish for 800 x 600 in 16 bit ends there.
    display.setModes({});
    build(false);
    EXPECT_EQ(device->getDisplayModes(), (std::vector<D3DDISPLAYMODE>{{1920, 1080, 0, D3DFMT_X8R8G8B8}}));
    EXPECT_EQ(device->findBestDisplayMode({800, 600, 75, D3DFMT_R5G6B5}), (D3DDISPLAYMODE{1920, 1080, 0, D3DFMT_X8R8G8B8}));
}
