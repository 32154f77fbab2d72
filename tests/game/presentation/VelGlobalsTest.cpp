#include "game/presentation/VelGlobals.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/runtime/EngineFixture.h"
#include "engine/runtime/VelEngineParams.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using runtimetest::EngineTest;
using Solitaire::VelGlobals;

namespace {

Vel3D::XMLNode parsed(const std::wstring &text)
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLNode(node, text, Vel3D::XML_SOURCE_TEXT));
    return node;
}

} // namespace

TEST(VelGlobals, ReadsItsBlockAndKeepsDefaultsForWhatIsMissing)
{
    VelGlobals globals;
    ASSERT_TRUE(globals.load(parsed(L"<API_PARAMS MOUSE_CURSOR=\"2\"><VOLUME MUSICVOLUME=\"12\"/>"
                                    L"<SOLITAIRE ACTUAL_STYLE=\"Holz\"/></API_PARAMS>")));
    EXPECT_EQ(globals.getMouseCursor(), 2);
    EXPECT_FLOAT_EQ(globals.getMusicVolume(), 12.0f);
    EXPECT_FLOAT_EQ(globals.getSoundVolume(), 75.0f) << "missing: the default";
    ASSERT_NE(globals.getSolitaireNode().getAttribute(L"ACTUAL_STYLE"), nullptr);
    EXPECT_EQ(globals.getSolitaireNode().getAttribute(L"ACTUAL_STYLE")->getValue(), L"Holz");

    VelGlobals empty;
    ASSERT_TRUE(empty.load(parsed(L"<API_PARAMS/>")));
    EXPECT_EQ(empty.getMouseCursor(), 3);
    EXPECT_EQ(empty.getLanguage(), L"") << "no choice: the locale decides";
    EXPECT_FLOAT_EQ(empty.getMusicVolume(), 50.0f);
    EXPECT_EQ(empty.getSolitaireNode().getName(), L"SOLITAIRE");
    EXPECT_TRUE(empty.getSolitaireNode().isEmpty());
}

TEST(VelGlobals, WrittenBlockReadsBackThroughText)
{
    VelGlobals globals;
    globals.setSoundVolume(33.0f);
    globals.setMusicVolume(12.5f);
    globals.setMouseCursor(1);
    // A language the texts may not hold is kept as the player stored it.
    globals.setLanguage(L"FRE");
    globals.getSolitaireNode().addAttribute(new Vel3D::XMLAttribute(L"ACTUAL_STYLE", L"Holz"));
    Vel3D::XMLNode block(L"API_PARAMS");
    ASSERT_TRUE(globals.save(block));
    std::wstring text;
    ASSERT_TRUE(block.writeText(text));

    VelGlobals again;
    ASSERT_TRUE(again.load(parsed(text)));
    EXPECT_FLOAT_EQ(again.getSoundVolume(), 33.0f);
    EXPECT_FLOAT_EQ(again.getMusicVolume(), 12.5f);
    EXPECT_EQ(again.getMouseCursor(), 1);
    EXPECT_EQ(again.getLanguage(), L"FRE");
    ASSERT_NE(again.getSolitaireNode().getAttribute(L"ACTUAL_STYLE"), nullptr);
    EXPECT_EQ(again.getSolitaireNode().getAttribute(L"ACTUAL_STYLE")->getValue(), L"Holz");
}

TEST(VelGlobals, VolumesStayWithinZeroToHundredAndSoundIsNotThreeD)
{
    const float cases[][2] = {{-5.0f, 0.0f}, {0.0f, 0.0f}, {42.0f, 42.0f}, {100.0f, 100.0f}, {250.0f, 100.0f}};
    VelGlobals globals;
    for (const auto &c : cases) {
        globals.setMusicVolume(c[0]);
        globals.setSoundVolume(c[0]);
        EXPECT_FLOAT_EQ(globals.getMusicVolume(), c[1]) << c[0];
        EXPECT_FLOAT_EQ(globals.getSoundVolume(), c[1]) << c[0];
    }
    Vel3D::VelEngineParams params(nullptr);
    ASSERT_TRUE(params.sound.INIT_3D);
    EXPECT_TRUE(globals.beforeInit(params));
    EXPECT_FALSE(params.sound.INIT_3D);
}

TEST_F(EngineTest, AfterInitFindsTheFrameTextureOfTheGameData)
{
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    auto *globals = new Solitaire::VelGlobals();
    engine->setUserGlobals(globals);
    initEngine();
    Vel3D::Texture2D *rects = Vel3D::D3DInterface::getInstance().getTextureManager()->getTexture(L"RECTS");
    ASSERT_NE(rects, nullptr);
    EXPECT_EQ(globals->getFrameTexture(), rects);
    EXPECT_EQ(rects->getWidth(), 90u);
    EXPECT_EQ(rects->getHeight(), 90u);
    const platform::RECT centre = globals->getFrameCells()[4];
    const platform::RECT bottomRight = globals->getFrameCells()[8];
    EXPECT_EQ(centre.left, 30);
    EXPECT_EQ(centre.bottom, 60);
    EXPECT_EQ(bottomRight.right, 90);
    EXPECT_EQ(bottomRight.top, 60);
}

TEST_F(EngineTest, AfterInitWithoutTheFrameFileStillSucceeds)
{
    auto *globals = new Solitaire::VelGlobals();
    engine->setUserGlobals(globals);
    initEngine(); // the working folder holds no "Data\Menu\rects.tex"
    EXPECT_EQ(globals->getFrameTexture(), nullptr);
}
