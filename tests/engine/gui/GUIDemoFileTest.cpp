// The demonstration screen of the shipped data (data\GUI\Demo\demo.gui):
// it loads through the DEFAULT search order on a real device without a
// warning, builds the windows the GUI tests and tools rely on, and its
// pictures carry the colours tools/guiart draws.
#include "../graphics/GraphicsFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/core/GUIWindowDrawer.h"
#include "engine/gui/menus/GUIMenuLinkN.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUITooltip.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string>

using namespace Vel3D;

namespace {

using testsupport::narrow;

// The screen is laid out for 1024 x 768 (windows never grow past the display).
class GUIDemoFile : public graphicstest::OffscreenDevice {
protected:
    GUIDemoFile() : OffscreenDevice(1024, 768) {}
    // Loads the demo screen anew for each test. The working directory comes first because the data
    // paths are relative to gamedata, and the old archive manager and GUI system are dropped so
    // that nothing from an earlier test is found. A fatal failure here makes GoogleTest skip the
    // test body, while TearDown still runs.
    void SetUp() override
    {
        std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
        ArchiveManager::resetInstance();
        OffscreenDevice::SetUp();
        GUISystem::destroyInstance();
        // Switched off on purpose before the load: a test later expects it to be on, which then
        // shows that the demo file itself asked for it.
        GUISystem::setUseQualityStencil(false);
        // Must exist before the parse, so that warnings from reading the XML and from building the
        // windows are both collected. It ends with this function, hence the copy into the member
        // below.
        DataWarningLog log;
        XMLNode root;
        ASSERT_TRUE(parseXMLNode(root, L"data\\GUI\\Demo\\demo.gui", XML_SOURCE_FILE));
        GUISystem::getInstance().loadGuiFile(root);
        warnings = log.texts();
    }
    // Takes things down from user to resource: windows first, then animations, then textures, and
    // the device last. The stencil setting is static and would otherwise carry over from the
    // loaded file into the next test. The working directory is restored once the base class has
    // finished.
    void TearDown() override
    {
        GUISystem::destroyInstance();
        GUISystem::setUseQualityStencil(false);
        TextureManager::getInstance().releaseAnimations();
        TextureManager::getInstance().releaseAll();
        OffscreenDevice::TearDown();
        std::filesystem::current_path(m_previous);
        ArchiveManager::resetInstance();
    }
    // Finds a window by name and lets callers use the result without a null check. A missing name
    // records a failure and yields one shared window called NONE, so the test goes on and can
    // report further faults. Two missing names therefore compare equal, but each has already
    // failed the test.
    static GUIWindow &window(const std::wstring &name)
    {
        GUIWindow *found = GUISystem::getInstance().findWindow(name);
        if (!found)
            ADD_FAILURE() << "no window " << narrow(name);
        static GUIWindow none(L"NONE");
        return found ? *found : none;
    }
    // The colour at the middle of the texture's picture.
    static std::uint32_t middle(Texture2D *texture)
    {
        // Starts as transparent black, which is what the caller gets when the texture is null or
        // the read fails. The null check comes first in the condition below, so a missing texture
        // is a test failure and not a crash.
        D3DXCOLOR colour(0, 0, 0, 0);
        EXPECT_TRUE(texture && texture->readPixelAtUV(colour, D3DXVECTOR2(0.5f, 0.5f)));
        return static_cast<std::uint32_t>(colour);
    }

    // The texts of all data warnings raised while SetUp read and built the screen; empty after a
    // good load.
    std::vector<std::wstring> warnings;

private:
    // Taken when the fixture is constructed, which is before SetUp changes the directory; taken
    // any later it would name gamedata itself.
    std::filesystem::path m_previous = std::filesystem::current_path();
};

} // namespace

TEST_F(GUIDemoFile, LoadsWithoutAWarningIntoTheNamedTree)
{
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector. The same pattern is used for the logs in the tests below.
    EXPECT_TRUE(warnings.empty()) << narrow(warnings.front());

    // Each window with its parent ("" for a top-level window).
    const struct {
        const wchar_t *name, *parent;
    } tree[] = {
        {L"DEMO_BACKGROUND", L""},
        {L"DEMO_PANEL", L""},
        {L"DEMO_BUTTON", L"DEMO_PANEL"},
        {L"DEMO_DISABLED", L"DEMO_PANEL"},
        {L"DEMO_CROSSBLEND", L"DEMO_PANEL"},
        {L"DEMO_GLOW", L"DEMO_PANEL"},
        {L"DEMO_COLOR", L"DEMO_PANEL"},
        {L"DEMO_ROTATION", L"DEMO_PANEL"},
        {L"DEMO_MOVER", L"DEMO_PANEL"},
        {L"DEMO_CLIP", L""},
        {L"DEMO_CLIP_STRIPES", L"DEMO_CLIP"},
        {L"DEMO_CLIP_INNER", L"DEMO_CLIP"},
        {L"DEMO_CLIP_INNER_FILL", L"DEMO_CLIP_INNER"},
        {L"DEMO_FRAME", L""},
        {L"DEMO_FRAME_BADGE", L"DEMO_FRAME"},
        {L"DEMO_WIDGETS", L""},
        {L"DEMO_LabelLeft", L"DEMO_WIDGETS"},
        {L"DEMO_LabelBottom", L"DEMO_WIDGETS"},
        {L"DEMO_NameLabel", L"DEMO_WIDGETS"},
        {L"DEMO_StartButton", L"DEMO_WIDGETS"},
        {L"DEMO_StartButton_LABEL", L"DEMO_StartButton"},
        {L"DEMO_QuitButton", L"DEMO_WIDGETS"},
        {L"DEMO_Radio3", L"DEMO_WIDGETS"},
        {L"DEMO_Checkbox_BUTTON", L"DEMO_Checkbox"},
        {L"DEMO_BARS", L""},
        {L"DEMO_BarCut", L"DEMO_BARS"},
        {L"DEMO_BarGlow", L"DEMO_BARS"},
        {L"DEMO_SCROLLERS", L""},
        {L"DEMO_SliderH", L"DEMO_SCROLLERS"},
        {L"DEMO_SliderH_Thumb", L"DEMO_SliderH_Track"},
        {L"DEMO_SliderV", L"DEMO_SCROLLERS"},
        {L"DEMO_ScrollPanel", L"DEMO_SCROLLERS"},
        {L"DEMO_Entry20", L"DEMO_ScrollPanel_Panel"},
        {L"DEMO_TOOLTIP", L""},
        {L"DEMO_TOOLTIP_TEXT", L"DEMO_TOOLTIP"},
        {L"DEMO_TutWindow", L""},
        {L"DEMO_TutText", L"DEMO_TutWindow"},
    };
    // A window without a parent is treated as having the parent name "", so top-level and nested
    // windows pass through the same comparison. An entry that does not exist fails inside window()
    // and then shows up as NONE.
    for (const auto &entry : tree) {
        const GUIWindow &w = window(entry.name);
        const std::wstring parent = w.getParent() ? w.getParent()->getName() : L"";
        EXPECT_EQ(parent, entry.parent) << narrow(entry.name);
    }
    EXPECT_EQ(GUISystem::getInstance().getWindows().front(), &window(L"DEMO_BACKGROUND"))
        << "the background lies beneath everything";
    // SetUp set this to false just before loading, so true can only have come from the load.
    EXPECT_TRUE(GUISystem::useQualityStencil());

    ASSERT_NE(GUISystem::getInstance().findTemplate(L"DEMO_PANEL_T"), nullptr);
    // The rectangle runs from (40, 40) to (440, 340), so the panel is 400 wide and 300 high.
    EXPECT_EQ(window(L"DEMO_PANEL").getScreenRect(), FRect(40, 40, 440, 340)) << "the template gave the size";
    EXPECT_TRUE(window(L"DEMO_PANEL").getOptions().MOUSE_MOVE);
    for (const wchar_t *goal : {L"AN", L"AUS"})
        EXPECT_GT(window(L"DEMO_PANEL").getAnimationGoal(goal).UEBERSCHWING_PERC, 0.0f) << narrow(goal);

    // The drawer's address is cast because a pointer cast gives null for the wrong class, which
    // the check can report; a reference cast would throw.
    EXPECT_NE(dynamic_cast<GUIWindowDrawerColorCatmull *>(&window(L"DEMO_COLOR").getDrawer()), nullptr);
    EXPECT_NE(dynamic_cast<GUIWindowDrawerRotation *>(&window(L"DEMO_ROTATION").getDrawer()), nullptr);
    EXPECT_EQ(window(L"DEMO_MOVER").getMovers().size(), 1u);
    EXPECT_FALSE(window(L"DEMO_DISABLED").isEnabled());
    EXPECT_TRUE(window(L"DEMO_CROSSBLEND").getDrawOptions().CROSSBLEND);
    EXPECT_EQ(window(L"DEMO_FRAME").getDrawOptions().drawTypeX, 2) << "the frame repeats along x";
    // Clipping by shape needs both parts on each of the two nested windows: the option that
    // confines drawing to the client area and a texture that gives the shape.
    for (const wchar_t *clip : {L"DEMO_CLIP", L"DEMO_CLIP_INNER"}) {
        EXPECT_TRUE(window(clip).getOptions().DRAW_IN_CLIENT_ONLY) << narrow(clip);
        EXPECT_NE(window(clip).getDrawOptions().getShapeTexture(), nullptr) << narrow(clip);
    }
    const FRect circle = window(L"DEMO_CLIP").getScreenRect();
    const FRect stripes = window(L"DEMO_CLIP_STRIPES").getScreenRect();
    // The child has to reach strictly past the circle on the left and at the bottom; if it fitted
    // inside, the screen would not show any clipping on those sides.
    EXPECT_TRUE(stripes.left < circle.left && stripes.bottom > circle.bottom)
        << "the striped child is larger: " << testing::PrintToString(stripes) << " in " << testing::PrintToString(circle);

    // The pointer is null when the slot has no animation, so the fatal check stands before the
    // name and the frame count are read.
    Texture2DAnimation *glow = window(L"DEMO_GLOW").getDrawOptions().getAnimation(GUI_ANI_NORMAL);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getName(), L"DemoGlow");
    EXPECT_EQ(glow->getFrameCount(), 8u);
}

TEST_F(GUIDemoFile, TheMenuFileLoadsItsScreenWithoutAWarning)
{
    // Looks at the screen as SetUp loaded it, from the GUI file alone, and so has to come before
    // the GUI system is destroyed.
    EXPECT_FALSE(window(L"DEMO_OPTIONS").getOptions().VISIBLE) << "without the menus the options panel stays hidden";
    // Throws away the windows made by SetUp, so that those found below were loaded by way of the
    // menu file. Menus and key layout start afresh for the same reason.
    GUISystem::destroyInstance();
    GUIMenuManagerN::destroyInstance();
    TastaturLayoutManager::destroyInstance();
    DataWarningLog log;
    // The layout is loaded ahead of the menus because the menu links name their keys by it. The
    // log is already open, so warnings from either file count.
    ASSERT_TRUE(TastaturLayoutManager::getInstance().loadFile(L"tastaturlayout.lay"));
    GUIMenuManagerN &menus = GUIMenuManagerN::getInstance();
    ASSERT_TRUE(menus.loadFile(L"data\\GUI\\Demo\\demo.mnu"));
    const std::vector<std::wstring> read = log.texts();
    EXPECT_TRUE(read.empty()) << narrow(read.front());

    ASSERT_NE(menus.getActiveMenu(), nullptr);
    EXPECT_EQ(menus.getActiveMenu()->getName(), L"DEMOMENU");
    // Each menu shows one window, which has both goals.
    for (const wchar_t *name : {L"DEMOMENU", L"DEMOOPTIONENMENU", L"DEMOOVERLAYMENU"}) {
        const GUIMenuN *menu = menus.findMenu(name);
        ASSERT_NE(menu, nullptr) << narrow(name);
        // Fatal, since the lines below index the first linked window.
        ASSERT_EQ(menu->getLinkedWindows().size(), 1u) << narrow(name);
        for (const wchar_t *goal : {L"AN", L"AUS"})
            EXPECT_TRUE(menu->getLinkedWindows()[0]->hasAnimationGoal(goal)) << narrow(name) << " " << narrow(goal);
        EXPECT_EQ(menu->collectLinks().size(), 2u) << narrow(name);
    }
    // Besides the one menu returned by getActiveMenu, the overlay menu is active at the same time,
    // while the options menu waits. Being active is thus not the same as being the active menu.
    EXPECT_FALSE(menus.findMenu(L"DEMOOPTIONENMENU")->isActive());
    EXPECT_TRUE(menus.findMenu(L"DEMOOVERLAYMENU")->isActive());
    // The key names are the layout's.
    for (const GUIMenuLinkN *link :
         {menus.findMenu(L"DEMOOPTIONENMENU")->findLink(L"DEMO_LINK_ESCAPE"), menus.findLink(L"DEMO_LINK_PANELTOGGLE")}) {
        // One link is looked up in its own menu and the other through the manager, so both
        // searches are covered. Either gives null for an unknown name.
        ASSERT_NE(link, nullptr);
        ASSERT_EQ(link->getKeyCombos().size(), 1u) << narrow(link->getName());
        // Each link ends up with one combination of one key and nothing in labelNames.
        EXPECT_EQ(link->getKeyCombos()[0].keys.size(), 1u) << narrow(link->getName());
        EXPECT_TRUE(link->getKeyCombos()[0].labelNames.empty()) << narrow(link->getName());
    }
    // Menus hold pointers to their windows, so they go here, before TearDown destroys the GUI
    // system.
    GUIMenuManagerN::destroyInstance();
    TastaturLayoutManager::destroyInstance();
}

TEST_F(GUIDemoFile, WidgetsTakeTheirTemplateGroupsAndTooltips)
{
    ASSERT_NE(GUISystem::getInstance().findTemplate(L"DEMO_BUTTON_T"), nullptr);
    // The template reaches a button made before it (VORLAGE_PRE) and after
    // it (VORLAGE_POST): size, pictures, blend times and the label's styles.
    for (const wchar_t *name : {L"DEMO_StartButton", L"DEMO_QuitButton"}) {
        SCOPED_TRACE(narrow(name));
        // Gives null when the window was built as another kind, and also for the NONE window, so a
        // missing button stops the test here.
        auto *button = dynamic_cast<GUIButton *>(&window(name));
        ASSERT_NE(button, nullptr);
        const FRect rect = button->getScreenRect();
        // Both buttons must have the template's 160 x 40 pixels, whichever side of their own
        // settings the template was applied on.
        EXPECT_EQ(rect.right - rect.left, 160.0f);
        EXPECT_EQ(rect.bottom - rect.top, 40.0f);
        EXPECT_EQ(button->getDrawOptions().ACTIVE_BLEND, 0.2);
        EXPECT_EQ(button->getDrawOptions().INACTIVE_BLEND, 0.4);
        EXPECT_NE(button->getDrawOptions().getTexture(GUI_TEX_MARK), nullptr);
        EXPECT_EQ(button->getLabel()->getStyleName(GUI_STYLE_MARK), L"DemoMark");
        EXPECT_NE(button->findTooltip(L"TIP"), nullptr);
    }
    // A reference cast throws on the wrong type; the fatal check in the loop above has already
    // made sure that this window is a button.
    EXPECT_EQ(dynamic_cast<GUIButton &>(window(L"DEMO_StartButton")).getLabel()->getText(), L"Start");

    // The radio group: each names the other two; the first starts checked.
    for (const wchar_t *name : {L"DEMO_Radio1", L"DEMO_Radio2", L"DEMO_Radio3"}) {
        auto *radio = dynamic_cast<GUICheckboxButton *>(&window(name));
        ASSERT_NE(radio, nullptr) << narrow(name);
        // A button is not a member of its own group: with three radio buttons each holds two.
        EXPECT_EQ(radio->getGroup().size(), 2u) << narrow(name);
        // The name is turned into a wstring so that the text is compared and not the address of
        // the literal. Exactly DEMO_Radio1 must be checked, the other two not.
        EXPECT_EQ(radio->isChecked(), std::wstring(name) == L"DEMO_Radio1") << narrow(name);
    }
    auto *checkbox = dynamic_cast<GUICheckbox *>(&window(L"DEMO_Checkbox"));
    ASSERT_NE(checkbox, nullptr);
    const FRect box = checkbox->getButton()->getScreenRect();
    EXPECT_EQ(box.right - box.left, 32.0f) << "a box of 32 pixels";
    EXPECT_EQ(checkbox->getLabel()->getText(), L"Show hints");

    auto *tooltip = dynamic_cast<GUITooltip *>(&window(L"DEMO_TOOLTIP"));
    ASSERT_NE(tooltip, nullptr);
    // Compares addresses: the tooltip must have adopted the very window from the file as its
    // label, not made another one.
    EXPECT_EQ(tooltip->getLabel(), &window(L"DEMO_TOOLTIP_TEXT"));
    for (const wchar_t *goal : {L"AN", L"AUS"})
        EXPECT_TRUE(tooltip->hasAnimationGoal(goal)) << narrow(goal);
    EXPECT_FALSE(tooltip->isShown());
    // The text fills the tooltip but for its margins of 6 and 3 pixels (a
    // label sized by the margins alone would have no room for its text).
    const FRect outer = tooltip->getScreenRect(), inner = window(L"DEMO_TOOLTIP_TEXT").getScreenRect();
    // Left and right margins of 6 and top and bottom margins of 3 leave the label 12 pixels
    // narrower and 6 pixels lower than the tooltip.
    EXPECT_EQ(inner.left - outer.left, 6.0f);
    EXPECT_EQ(inner.top - outer.top, 3.0f);
    EXPECT_EQ(outer.right - inner.right, 6.0f);
    EXPECT_EQ(outer.bottom - inner.bottom, 3.0f);
}

TEST_F(GUIDemoFile, PicturesCarryTheirColours)
{
    using testsupport::nearColor;
    // The button colours tools/guiart draws: normal, mark, press, press mark, disabled.
    const GUIDrawOptions &button = window(L"DEMO_BUTTON").getDrawOptions();
    // Each slot has a colour of its own, so a picture put into the wrong slot is noticed. The
    // values are ARGB, all fully opaque.
    const struct {
        GUITextureSlot slot;
        platform::D3DCOLOR colour;
    } states[] = {{GUI_TEX_NORMAL, 0xFF3060C0u},
                  {GUI_TEX_MARK, 0xFF40B0F0u},
                  {GUI_TEX_PRESS, 0xFF209040u},
                  {GUI_TEX_PRESS_MARK, 0xFF70E080u},
                  {GUI_TEX_DISABLE, 0xFF808080u}};
    for (const auto &state : states)
        EXPECT_TRUE(nearColor(middle(button.getTexture(state.slot)), state.colour, 1)) << "slot " << state.slot;

    // The frame sheet is cut into nine 32 x 32 pieces; the corner's middle
    // lies inside the ring's inside, the edge's outer row on the blue ring.
    TextureManager &textures = *device->getTextureManager();
    for (const wchar_t *piece : {L"DEMO_FRAME_TL", L"DEMO_FRAME_T", L"DEMO_FRAME_TR", L"DEMO_FRAME_L",
                                 L"DEMO_FRAME_FILL", L"DEMO_FRAME_R", L"DEMO_FRAME_BL", L"DEMO_FRAME_B",
                                 L"DEMO_FRAME_BR"}) {
        // Looked up by name in the device's manager, because the pieces are textures in their own
        // right and not tied to one window. The fatal null check protects the size calls.
        Texture2D *texture = textures.getTexture(piece);
        ASSERT_NE(texture, nullptr) << narrow(piece);
        EXPECT_EQ(texture->getWidth(), 32u);
        EXPECT_EQ(texture->getHeight(), 32u);
    }
    EXPECT_TRUE(nearColor(middle(textures.getTexture(L"DEMO_FRAME_FILL")), 0xFFC8DCF5u, 1));
    D3DXCOLOR edge;
    // Texel n of a 32-texel side has its middle at (n + 0.5) / 32, so 3.5 / 32 reads row 3,
    // counted from 0. The middle of the piece would miss the ring.
    ASSERT_TRUE(textures.getTexture(L"DEMO_FRAME_T")->readPixelAtUV(edge, D3DXVECTOR2(0.5f, 3.5f / 32)));
    EXPECT_TRUE(nearColor(static_cast<std::uint32_t>(edge), 0xFF2850C8u, 1));

    D3DXCOLOR corner;
    // Half a texel in from both edges is the middle of the very first texel of a 64 x 64 picture,
    // the corner farthest from the circle.
    ASSERT_TRUE(textures.getTexture(L"DEMO_CIRCLE")->readPixelAtUV(corner, D3DXVECTOR2(0.5f / 64, 0.5f / 64)));
    EXPECT_EQ(corner.a, 0.0f) << "the circle lies on a transparent ground";
    EXPECT_TRUE(nearColor(middle(textures.getTexture(L"DEMO_CIRCLE")), 0xFFFFFFFFu, 0));
    EXPECT_TRUE(nearColor(middle(textures.getTexture(L"Co_White")), 0xFFFFFFFFu, 0));
}

TEST_F(GUIDemoFile, TheDemoTutorialPointsFromItsFrameAtTheDemoControls)
{
    DataWarningLog log;
    // Drops any manager left by an earlier test, so the strip found below comes from this load.
    TutorialManager::destroyInstance();
    ASSERT_TRUE(TutorialManager::getInstance().loadFile(L"data\\GUI\\Demo\\demo.tut"));
    EXPECT_TRUE(log.empty()) << narrow(log.texts().front());
    const TutorialStrip *intro = TutorialManager::getInstance().findStrip(L"DEMO_Intro");
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->getPages().size(), 3u);
    for (const TutorialPage *page : intro->getPages()) {
        const TutorialPageSettings &s = page->settings();
        // Compares the windows and not the names; a page with an unknown window name fails inside
        // window().
        EXPECT_EQ(&window(s.windowName), &window(L"DEMO_TutWindow"));
        // On this 1024-pixel display a share of 0.01 is about 10 pixels.
        EXPECT_EQ(s.arrowSize, 0.01f) << "a share of the screen's width";
        for (const wchar_t *goal : {L"AN", L"AUS", L"OBEN", L"UNTEN"})
            EXPECT_TRUE(window(s.windowName).hasAnimationGoal(goal)) << narrow(goal);
        ASSERT_EQ(page->getTutPoints().size(), 1u);
        // A point is a pair: first is where the arrow starts, here the tutorial's own window, and
        // second is the goal it points at.
        EXPECT_EQ(page->getTutPoints()[0].first->windowName, L"DEMO_TutWindow");
        EXPECT_TRUE(page->getTutPoints()[0].second->hasOffset) << "the goal template's OFFSET lets the game set it";
    }
    // The slider and the scroll panel of the later pages may not be on this
    // screen yet; the start button is.
    EXPECT_EQ(intro->getPages()[0]->getTutPoints()[0].second->windowName, L"DEMO_StartButton");
    // The call itself is the check: window() records a failure if the button is missing.
    window(L"DEMO_StartButton");
    // The three pages differ on purpose: the first sets wobble, the second a time of 4.0, the
    // third placement mode 2. Each is read back once.
    EXPECT_TRUE(intro->getPages()[0]->settings().wobble);
    EXPECT_EQ(intro->getPages()[1]->settings().timeShown, 4.0);
    EXPECT_EQ(intro->getPages()[2]->settings().placementMode, 2);
    // The strip and its pages belong to the manager, so intro must not be used after this line.
    TutorialManager::destroyInstance();
}
