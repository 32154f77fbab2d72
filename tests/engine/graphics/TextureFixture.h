// Texture tests: the two picture fixtures, texture nodes written inline, and
// process-wide texture settings put back around every test.
//
// The fixtures are found as "data\\rgba100x60.png" and "data\\alpha4x4.png"
// (the test's folder is a search folder), as a data file names them.
// data/rgba100x60.png: pixel (x, y) is red 40 + 2x, green 4y, blue
// (x + y) & 255, alpha 0 in the columns x < 5 and 255 elsewhere.
// data/alpha4x4.png: white with the alphas of kFixtureAlphas, row by row.
#pragma once

#include "engine/core/file/ArchiveManager.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureClock.h"
#include "engine/graphics/textures/TextureManager.h"
#include "platform/base/DdsImage.h"
#include "platform/base/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace texturetest {

// Limits that let every picture load at its own size and format.
inline const Vel3D::TextureSizeLimits kNoLimits(0, 0xFFFFFFFFu, true, true);

inline constexpr int kFixtureAlphas[16] = {0, 50, 127, 128, 129, 200, 255, 0, 255, 128, 1, 254, 0, 0, 128, 255};

// The colour of the 100 x 60 fixture at (x, y) as A8R8G8B8.
inline std::uint32_t fixtureColor(unsigned x, unsigned y)
{
    const std::uint32_t a = x < 5 ? 0u : 255u;
    return (a << 24) | ((40 + 2 * x) << 16) | ((4 * y) << 8) | ((x + y) & 0xFF);
}

inline const wchar_t *const kRgba = L"data\\rgba100x60.png";
inline const wchar_t *const kAlphas = L"data\\alpha4x4.png";

// A picture of one colour written as PNG below the folder (which the caller
// makes a search folder); gives the name to write in a node.
inline std::wstring writePicture(const testsupport::TempDir &dir, const std::string &name, int width, int height,
                                 std::uint32_t argb)
{
    platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(platform::encodePng(image, bytes));
    dir.write(name, std::string(bytes.begin(), bytes.end()));
    return std::wstring(name.begin(), name.end());
}

// A DDS file below the folder; gives the name to write in a node.
inline std::wstring writeDds(const testsupport::TempDir &dir, const std::string &name, const platform::DdsImage &image)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(platform::writeDds(image, bytes));
    dir.write(name, std::string(bytes.begin(), bytes.end()));
    return std::wstring(name.begin(), name.end());
}

// Level 0 of w x h (x depth) A8R8G8B8 pixels, all of one colour.
inline std::vector<std::uint8_t> solidLevel(std::uint32_t argb, std::size_t pixels)
{
    std::vector<std::uint8_t> bytes(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<std::uint8_t>(argb >> (8 * b));
    return bytes;
}

// A property node parsed from text (its root element).
inline Vel3D::XMLNode node(const std::wstring &text)
{
    Vel3D::XMLNode n;
    EXPECT_TRUE(Vel3D::parseXMLNode(n, text, Vel3D::XML_SOURCE_TEXT)) << "node text";
    return n;
}

// A TEXTUR2D node over a file, with extra attributes and children.
inline std::wstring texture2D(const std::wstring &name, const std::wstring &file, const std::wstring &attributes = L"",
                              const std::wstring &children = L"")
{
    return L"<TEXTUR2D NAME=\"" + name + L"\" " + attributes + L"><FILE FILENAME=\"" + file + L"\"/>" + children +
           L"</TEXTUR2D>";
}

// Texture settings and clock back to their start values around each test,
// the clock at a fixed reading.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vel3D::TextureSettings::reset();
        Vel3D::TextureSettings::get().textureClock = kClock;
        Vel3D::clearSearchFolders();
        Vel3D::addSearchFolder((testsupport::sourceDir() / "tests" / "engine" / "graphics").wstring());
    }
    void TearDown() override
    {
        Vel3D::TextureSettings::reset();
        Vel3D::TextureQuality::get() = Vel3D::TextureQuality();
        Vel3D::clearSearchFolders();
        Vel3D::ArchiveManager::resetInstance();
    }
    static void advanceClock(std::uint32_t ms) { Vel3D::TextureSettings::get().textureClock += ms; }
    static void maintenance() { Vel3D::textureMaintenanceSignal()(); }

    static constexpr std::uint32_t kClock = 100000;
};

} // namespace texturetest
