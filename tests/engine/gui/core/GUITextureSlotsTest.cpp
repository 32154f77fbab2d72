// Texture slots of draw options: names looked up in the device interface's
// texture manager, counted references through reads, copies, blends and a
// window's life, and texture nodes loaded on the way.
#include "engine/gui/GUIFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/FilePaths.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUIDrawOptions.h"
#include "engine/gui/core/GUIHiddenPictures.h"
#include "platform/base/Image.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

using namespace guitest;

namespace {

// Lists textures A, B and C in the device interface's manager before each test. Nothing else holds
// them at that point, so a count of 1 later means that no slot, goal or window kept a reference.
class GUITextureTest : public GUITest {
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        for (const wchar_t *name : {L"A", L"B", L"C"}) {
            auto *texture = new Texture2D();
            texture->setName(name);
            // The reference from new passes to the manager: the fixture never releases it, and the
            // counts settle at 1 once the slots are empty.
            ASSERT_TRUE(textures().add(texture, true));
        }
    }
    static TextureManager &textures() { return *D3DInterface::getInstance().getTextureManager(); }
    static Texture2D *texture(const wchar_t *name) { return textures().getTexture(name); }
    // Asking for a texture by name does not raise its count, so the helper can be called
    // repeatedly without disturbing the numbers. The name must be listed, as the result is used
    // without a null check.
    static int count(const wchar_t *name) { return texture(name)->getRefCount(); }
};

} // namespace

TEST_F(GUITextureTest, SlotsShareTheManagersTexturesAndCopiesCountTheirReferences)
{
    GUIDrawOptions options;
    // A fills two slots and B one, which gives 1 + 2 and 1 + 1 references.
    options.load(parse(L"<DRAWOPTIONS TEX_NORMAL=\"A\" TEX_MARK=\"A\" TEX_BACKGROUND=\"B\"/>"));
    EXPECT_EQ(options.getTexture(GUI_TEX_NORMAL), texture(L"A"));
    EXPECT_EQ(options.getTexture(GUI_TEX_BACKGROUND), texture(L"B"));
    EXPECT_EQ(count(L"A"), 3) << "the manager's and one per slot";
    EXPECT_EQ(count(L"B"), 2);

    {
        // Collects the warnings raised while it is in scope. Both names fail the lookup, "a"
        // because only the upper-case name is listed, so two texts are expected.
        DataWarningLog log;
        options.loadTextures(parse(L"<DRAWOPTIONS TEX_NORMAL=\"MISSING\" TEX_MARK=\"a\"/>"));
        ASSERT_EQ(log.texts().size(), 2u);
        EXPECT_NE(log.texts()[0].find(L"\"MISSING\""), std::wstring::npos);
    }
    EXPECT_EQ(options.getTexture(GUI_TEX_NORMAL), nullptr) << "a name that is not found empties its slot";
    EXPECT_EQ(options.getTexture(GUI_TEX_MARK), nullptr) << "names are compared exactly";
    EXPECT_EQ(options.getTexture(GUI_TEX_BACKGROUND), texture(L"B")) << "slots not named keep their texture";
    EXPECT_EQ(count(L"A"), 1);

    // B is still in the background slot from the first load, so options now holds each of the
    // three textures exactly once and each count is 2.
    options.loadTextures(parse(L"<DRAWOPTIONS TEX_SHAPE=\"A\" TEX_FOREGROUND=\"C\"/>"));
    {
        GUIDrawOptions copied(options);
        GUIDrawOptions assigned;
        // Gives the target a reference to C in a slot that is empty in options. If assignment
        // forgot to release it, the count of C would be 5 instead of 4.
        assigned.load(parse(L"<DRAWOPTIONS TEX_NORMAL=\"C\"/>"));
        assigned = options;
        EXPECT_EQ(count(L"A"), 2 + 2) << "two copies raise each texture's count by two";
        EXPECT_EQ(count(L"B"), 2 + 2);
        EXPECT_EQ(count(L"C"), 2 + 2) << "the slot the assignment overwrote gave its reference back";
        EXPECT_EQ(assigned.getTexture(GUI_TEX_NORMAL), nullptr);
        EXPECT_EQ(copied.getTexture(GUI_TEX_FOREGROUND), texture(L"C"));

        // After both moves only options and assigned hold textures, next to the manager: 1 + 1 + 1
        // = 3. The references assigned had before must be released by the move assignment for this
        // to come out.
        GUIDrawOptions moved(std::move(copied));
        assigned = std::move(moved);
        EXPECT_EQ(count(L"A"), 2 + 1) << "moving hands references over";
    }
    EXPECT_EQ(count(L"A"), 2);
    options.releaseAll();
    for (const wchar_t *name : {L"A", L"B", L"C"})
        EXPECT_EQ(count(name), 1) << testing::PrintToString(std::wstring(name));
}

TEST_F(GUITextureTest, TheStatesTextureModesDecideAndWindowsGiveEveryReferenceBack)
{
    {
        // The inner scope ends the window before the counts are compared at the bottom, so
        // references left in its live options or in any goal would show up there.
        WindowPtr window = makeWindow(L"W");
        window->getDrawOptions().load(parse(L"<DRAWOPTIONS TEX_NORMAL=\"A\" TEX_BACKGROUND=\"A\"/>"));
        window->storeDefaultGoal();
        // START names no textures itself. It matters for the texture modes it brings, which decide
        // over the blend to G that starts from it.
        window->addAnimationGoal(
            goalFrom(L"<ANIMATION_GOAL NAME=\"START\" INTERPOLATE_TEXTURES=\"START_GOAL STATIC_GOAL\"/>"));
        window->addAnimationGoal(
            goalFrom(L"<ANIMATION_GOAL NAME=\"G\"><DRAWOPTIONS TEX_NORMAL=\"B\" TEX_BACKGROUND=\"C\"/></ANIMATION_GOAL>"));
        window->setAnimationGoal(L"G", 1.0, false);
        window->update(1.0);
        EXPECT_EQ(window->getDrawOptions().getTexture(GUI_TEX_NORMAL), texture(L"A"))
            << "the loaded state keeps its pictures (STATIC): the goal's do not show";

        window->jumpToGoal(L"START");
        window->setAnimationGoal(L"G", 1.0, true);
        // The steps 0.4 and then 0.2 put the blend at 0.4 and 0.6, one on each side of the middle
        // where the pictures change over.
        window->update(0.4);
        EXPECT_EQ(window->getDrawOptions().getTexture(GUI_TEX_NORMAL), texture(L"A")) << "the start's, first half";
        EXPECT_EQ(window->getDrawOptions().getTexture(GUI_TEX_BACKGROUND), texture(L"A")) << "the state's";
        window->update(0.2);
        EXPECT_EQ(window->getDrawOptions().getTexture(GUI_TEX_NORMAL), texture(L"B")) << "the goal's, second half";
        EXPECT_EQ(window->getDrawOptions().getTexture(GUI_TEX_BACKGROUND), texture(L"C"));
        window->update(1.0);
        EXPECT_FALSE(window->isAnimating());

        window->jumpToGoal(L"DEFAULT");
        EXPECT_EQ(window->getDrawOptions().getTexture(GUI_TEX_NORMAL), texture(L"B"))
            << "G's modes (STATIC) keep its pictures on the way back";
        // While the window lives, something besides the manager holds B, which gives the count of
        // 1 after the scope its meaning.
        EXPECT_GT(count(L"B"), 1);
    }
    for (const wchar_t *name : {L"A", L"B", L"C"})
        EXPECT_EQ(count(name), 1) << "only the manager holds " << testing::PrintToString(std::wstring(name));
}

TEST_F(GUITextureTest, ATextureNodeIsLoadedBeforeTheSlotsNameItsTextures)
{
    testsupport::TempDir dir;
    platform::Image picture;
    picture.width = 300;
    picture.height = 2;
    // One value per pixel, 300 x 2 = 600. The unusual width is what proves at the end that the
    // texture came from this file.
    picture.pixels.assign(600, 0xFF204060u);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(platform::encodePng(picture, png));
    dir.write("wide.png", std::string(png.begin(), png.end()));
    // The node names only "wide.png", so the temporary folder has to be searched for it.
    addSearchFolder(dir.path().wstring());

    GUIDrawOptions options;
    // The slot attribute names WIDE, which is listed nowhere until the nested node has been read.
    // The second entry reuses the listed name A to show that the existing texture is kept.
    options.load(parse(L"<DRAWOPTIONS TEX_NORMAL=\"WIDE\" TEX_PRESS=\"A\"><TEXTURE_2D_NODE>"
                       L"<TEXTUR2D NAME=\"WIDE\"><FILE FILENAME=\"wide.png\"/></TEXTUR2D>"
                       L"<TEXTUR2D NAME=\"A\"><FILE FILENAME=\"wide.png\"/></TEXTUR2D>"
                       L"</TEXTURE_2D_NODE></DRAWOPTIONS>"));
    // Done before the assertions, since a failing ASSERT leaves the test at once and the folder
    // would stay in the search list.
    clearSearchFolders();
    ASSERT_NE(options.getTexture(GUI_TEX_NORMAL), nullptr);
    EXPECT_EQ(options.getTexture(GUI_TEX_NORMAL), texture(L"WIDE")) << "listed by the device interface's manager";
    EXPECT_EQ(options.getTexture(GUI_TEX_PRESS), texture(L"A")) << "a name already listed is not loaded again";
    EXPECT_EQ(options.getTexture(GUI_TEX_NORMAL)->getWidth(), 300u);
}

TEST_F(GUITextureTest, AScreenThatHasGoneSuspendsThePicturesNoShownWindowHolds)
{
    // A screen's pictures that suspend themselves when unused go with the
    // screen, unless a shown window holds them; a window shown under a
    // hidden parent is not shown.
    auto *d = new Texture2D();
    d->setName(L"D");
    ASSERT_TRUE(textures().add(d, true));
    // C is left out on purpose: it hangs on the hidden screen like the others but must not be
    // suspended.
    for (const wchar_t *name : {L"A", L"B", L"D"})
        texture(name)->setAutoSuspend(true, 0xFFFFFFFFu);
    WindowPtr screen = makeWindow(L"SCREEN");
    screen->getDrawOptions().load(parse(L"<DRAWOPTIONS TEX_NORMAL=\"A\" TEX_MARK=\"A\"/>"));
    WindowPtr part = makeWindow(L"PART");
    part->getDrawOptions().load(parse(L"<DRAWOPTIONS TEX_BACKGROUND=\"B\" TEX_SHAPE=\"C\" TEX_FOREGROUND=\"D\"/>"));
    screen->addChild(part.get(), false, true);
    WindowPtr next = makeWindow(L"NEXT");
    next->getDrawOptions().load(parse(L"<DRAWOPTIONS TEX_NORMAL=\"B\"/>"));
    WindowPtr closed = makeWindow(L"CLOSED");
    closed->getOptions().VISIBLE = false;
    WindowPtr inside = makeWindow(L"INSIDE");
    inside->getDrawOptions().load(parse(L"<DRAWOPTIONS TEX_NORMAL=\"D\"/>"));
    next->addChild(closed.get(), false, true);
    closed->addChild(inside.get(), false, true);
    // Only top-level windows are listed. INSIDE is reached through NEXT and CLOSED, and since
    // CLOSED is hidden, its hold on D does not count.
    const std::vector<GUIWindow *> roots{screen.get(), next.get()};

    EXPECT_EQ(suspendHiddenPictures(*screen, roots), 0u) << "a screen still shown keeps its pictures";
    screen->getOptions().VISIBLE = false;
    // The two are A and D. A sits in two slots of the screen but counts once, B is also shown by
    // NEXT, and C has no automatic suspension.
    EXPECT_EQ(suspendHiddenPictures(*screen, roots), 2u);
    EXPECT_TRUE(texture(L"A")->isSuspended()) << "held by the screen and its own state slot";
    EXPECT_FALSE(texture(L"B")->isSuspended()) << "the next screen shows it";
    EXPECT_FALSE(texture(L"C")->isSuspended()) << "waits for no suspension when unused";
    EXPECT_TRUE(texture(L"D")->isSuspended()) << "held only under a hidden parent";
    EXPECT_EQ(suspendHiddenPictures(*screen, roots), 0u) << "suspended once";
    for (const wchar_t *name : {L"A", L"B", L"D"})
        texture(name)->setAutoSuspend(false, 0xFFFFFFFFu);
}
