// The settings object's steps around engine init.
#include "engine/runtime/EngineFixture.h"

#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"
#include "game/presentation/VelGlobals.h"
#include "support/TestSupport.h"

using runtimetest::EngineTest;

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
