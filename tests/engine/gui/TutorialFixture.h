// What the tutorial tests share: the widget fixture (fonts, GUI system,
// 1024 x 768 display) with a fresh tutorial manager, the GUI file and
// tutorial file of data/ read from there, and small lookups.
#pragma once

#include "GUIWidgetFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string>

namespace guitest {

class TutorialTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        TutorialManager::destroyInstance();
        loadFonts();
    }
    void TearDown() override
    {
        TutorialManager::destroyInstance();
        TextureManager::getInstance().releaseAnimations();
        WidgetTest::TearDown();
    }
    static TutorialManager &tutorials() { return TutorialManager::getInstance(); }

    // data/tutorial.gui and data/tutorial.tut, read as the game reads them.
    static void loadFixtureFiles()
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(testsupport::sourceDir() / "tests/engine/gui/data");
        XMLNode guiFile;
        const bool guiRead = parseXMLNode(guiFile, L"tutorial.gui");
        gui().loadGuiFile(guiFile);
        const bool tutorialRead = tutorials().loadFile(L"tutorial.tut");
        std::filesystem::current_path(previous);
        ASSERT_TRUE(guiRead);
        ASSERT_TRUE(tutorialRead);
    }

    static TutorialStrip &strip(const wchar_t *name)
    {
        TutorialStrip *found = tutorials().findStrip(name);
        EXPECT_NE(found, nullptr) << testing::PrintToString(std::wstring(name));
        return *found;
    }
    // The goal the window heads for (or stands at).
    static std::wstring headingFor(const wchar_t *window)
    {
        GUIAnimationsGoal goal;
        return find(window)->getCurrentGoal(goal).NAME;
    }
};

} // namespace guitest
