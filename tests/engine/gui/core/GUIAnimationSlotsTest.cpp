// Animation slots of draw options: names looked up in the global animation
// list, a copy of its own in every record, and a window playing its live
// ones through blends, jumps and copies.
#include "engine/gui/GUIFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUIDrawOptions.h"

#include <set>
#include <string>

using namespace guitest;

namespace {

// Two animations of four frames at 10 frames per second in the global list:
// SPIN plays from the start, STILL waits.
class GUIAnimationTest : public GUITest {
protected:
    // The animation list belongs to the TextureManager singleton and not to the fixture, so it is
    // filled anew for each test once the base fixture is up.
    void SetUp() override
    {
        GUITest::SetUp();
        // Four frames at 10 per second last 0.4 seconds. The tests keep every position below 4, so
        // no expected value depends on what happens at the end of the sequence.
        const std::wstring frames = L"<FRAME FRAME_SIZE=\"1 1\"/><FRAME FRAME_SIZE=\"1 1\"/>"
                                    L"<FRAME FRAME_SIZE=\"1 1\"/><FRAME FRAME_SIZE=\"1 1\"/>";
        for (const wchar_t *head : {L"<ANIMATION_2D NAME=\"SPIN\" ANIMSPEED=\"10\" PLAY=\"1\">",
                                    L"<ANIMATION_2D NAME=\"STILL\" ANIMSPEED=\"10\">"}) {
            Texture2DAnimation *animation = createAnimation(parse(head + frames + L"</ANIMATION_2D>"));
            TextureManager::getInstance().addAnimation(animation);
            // Gives up the creator's reference. The list keeps its own, which is then the only one
            // left, and the tests count on a listed animation having a reference count of 1.
            animation->release();
        }
    }
    // Empties the list before the base fixture goes down. Entries left behind would still be there
    // when the next SetUp adds the same names again.
    void TearDown() override
    {
        TextureManager::getInstance().releaseAnimations();
        GUITest::TearDown();
    }
    // The pointer is borrowed: the lookup adds no reference, so callers must not release it.
    static Texture2DAnimation *listed(const wchar_t *name) { return TextureManager::getInstance().findAnimation(name); }
};

} // namespace

TEST_F(GUIAnimationTest, EverySlotAndEveryCopyPlaysAnAnimationOfItsOwn)
{
    GUIDrawOptions options;
    options.load(parse(L"<DRAWOPTIONS ANI_NORMAL=\"SPIN\" ANI_FOREGROUND=\"SPIN\" ANI_MARK=\"STILL\"/>"));
    Texture2DAnimation *normal = options.getAnimation(GUI_ANI_NORMAL);
    ASSERT_NE(normal, nullptr);
    EXPECT_NE(normal, listed(L"SPIN")) << "a copy, not the listed animation";
    EXPECT_NE(normal, options.getAnimation(GUI_ANI_FOREGROUND)) << "each slot its own copy";
    EXPECT_EQ(normal->getName(), L"SPIN");
    // The record is the sole owner of its copy, and making that copy left no extra reference on
    // the listed source.
    EXPECT_EQ(normal->getRefCount(), 1);
    EXPECT_EQ(listed(L"SPIN")->getRefCount(), 1);

    {
        DataWarningLog log;
        // Of the two names only MISSING fails, so exactly one warning is expected; SPIN in the
        // same node must still be applied.
        options.loadTextures(parse(L"<DRAWOPTIONS ANI_NORMAL=\"MISSING\" ANI_MARK=\"SPIN\"/>"));
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_NE(log.texts()[0].find(L"\"MISSING\""), std::wstring::npos);
    }
    EXPECT_EQ(options.getAnimation(GUI_ANI_NORMAL), normal) << "a name that is not found keeps the slot";
    EXPECT_EQ(options.getAnimation(GUI_ANI_MARK)->getName(), L"SPIN") << "a name that is found replaces it";

    GUIDrawOptions copied(options);
    GUIDrawOptions assigned;
    assigned = options;
    // A set drops equal pointers, so a size of 3 proves that no two records share an animation.
    // Sharing between any two would give 2 or less.
    const std::set<Texture2DAnimation *> normals{options.getAnimation(GUI_ANI_NORMAL),
                                                 copied.getAnimation(GUI_ANI_NORMAL),
                                                 assigned.getAnimation(GUI_ANI_NORMAL)};
    EXPECT_EQ(normals.size(), 3u) << "two copies give three animations";
    for (Texture2DAnimation *animation : normals)
        EXPECT_EQ(animation->getRefCount(), 1);

    // Positions count frames, with fractions: 0.25 seconds at 10 frames per second is 2.5.
    copied.getAnimation(GUI_ANI_NORMAL)->update(0.25);
    EXPECT_DOUBLE_EQ(copied.getAnimation(GUI_ANI_NORMAL)->getPosition(), 2.5);
    EXPECT_DOUBLE_EQ(options.getAnimation(GUI_ANI_NORMAL)->getPosition(), 0.0) << "copies play apart";
    EXPECT_DOUBLE_EQ(assigned.getAnimation(GUI_ANI_NORMAL)->getPosition(), 0.0);
}

TEST_F(GUIAnimationTest, AWindowsAnimationsPlayOnThroughBlendsAndCopies)
{
    // Declared outside the block so that it outlives the window, whose animations still signal it
    // while they are destroyed.
    Listener gone;
    {
        WindowPtr window = makeWindow(L"W");
        // All slots are filled because the connecting loop below dereferences each one without a
        // null check.
        window->getDrawOptions().load(parse(L"<DRAWOPTIONS ANI_NORMAL=\"SPIN\" ANI_MARK=\"SPIN\" "
                                            L"ANI_BACKGROUND=\"SPIN\" ANI_FOREGROUND=\"STILL\"/>"));
        window->storeDefaultGoal();
        window->addAnimationGoal(
            goalFrom(L"<ANIMATION_GOAL NAME=\"HALF\"><DRAWOPTIONS ALPHA=\"0.5\"/></ANIMATION_GOAL>"));
        const GUIDrawOptions &live = window->getDrawOptions();
        Texture2DAnimation *normal = live.getAnimation(GUI_ANI_NORMAL);
        for (int slot = 0; slot < GUI_ANI_COUNT; ++slot)
            live.getAnimation(static_cast<GUIAnimationSlot>(slot))
                ->signalDestroyed.connect(&gone, &Listener::onDestroyed);

        window->update(0.01);
        EXPECT_DOUBLE_EQ(normal->getPosition(), 0.1);
        EXPECT_DOUBLE_EQ(live.getAnimation(GUI_ANI_MARK)->getPosition(), 0.1);
        EXPECT_DOUBLE_EQ(live.getAnimation(GUI_ANI_BACKGROUND)->getPosition(), 0.1);
        EXPECT_DOUBLE_EQ(live.getAnimation(GUI_ANI_FOREGROUND)->getPosition(), 0.0) << "not playing";
        EXPECT_DOUBLE_EQ(listed(L"SPIN")->getPosition(), 0.0) << "the listed animation stays";

        window->setAnimationGoal(L"HALF", 1.0, false);
        window->update(0.02);
        // Each step of 0.02 seconds adds 0.2 frames to the 0.1 already played, which makes 0.5. A
        // restart or a fresh copy during the blend would show a smaller number.
        window->update(0.02);
        EXPECT_EQ(live.getAnimation(GUI_ANI_NORMAL), normal) << "the state's pictures are kept (STATIC)";
        EXPECT_DOUBLE_EQ(normal->getPosition(), 0.5) << "and play on through the blend steps";
        EXPECT_EQ(window->getStateGoal().drawOptions.getAnimation(GUI_ANI_NORMAL), normal);

        WindowPtr copy(window->clone());
        Texture2DAnimation *copied = copy->getDrawOptions().getAnimation(GUI_ANI_NORMAL);
        ASSERT_NE(copied, normal);
        copy->update(0.05);
        // The jump sits between two updates to show that it neither swaps nor rewinds the
        // animation: 0.5 taken over from the source, plus 0.5 before the jump and 0.5 after it, is
        // 1.5.
        copy->jumpToGoal(L"DEFAULT");
        copy->update(0.05);
        EXPECT_EQ(copy->getDrawOptions().getAnimation(GUI_ANI_NORMAL), copied);
        EXPECT_DOUBLE_EQ(copied->getPosition(), 1.5) << "a copy plays on from where its source stood";
        EXPECT_DOUBLE_EQ(normal->getPosition(), 0.5) << "without moving the source's";
    }
    // Checked after the block, when both windows are gone. A leaked animation would leave the
    // count short.
    EXPECT_EQ(gone.calls, GUI_ANI_COUNT) << "the window's animations go with it";
}

TEST_F(GUIAnimationTest, AWindowReadWithAnimationsPlaysItsStateGoalsOwnAndKeepsTheDefaultGoalsStill)
{
    WindowPtr window(new GUIWindow(parse(L"<WINDOW NAME=\"W\"><WINDOW_PARAMS><DRAWOPTIONS ANI_NORMAL=\"SPIN\"/>"
                                         L"</WINDOW_PARAMS></WINDOW>")));
    const GUIDrawOptions &live = window->getDrawOptions();
    Texture2DAnimation *normal = live.getAnimation(GUI_ANI_NORMAL);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(window->getStateGoal().drawOptions.getAnimation(GUI_ANI_NORMAL), normal);
    // The constructor alone has filled the default goal here; the test never calls
    // storeDefaultGoal.
    Texture2DAnimation *kept = window->getDefaultGoal().drawOptions.getAnimation(GUI_ANI_NORMAL);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, normal) << "the default goal keeps a copy of its own";
    window->update(0.1);
    EXPECT_DOUBLE_EQ(normal->getPosition(), 1.0);
    EXPECT_DOUBLE_EQ(kept->getPosition(), 0.0);
    // The default goal's copy still stands at 0.0 while the live one is at 1.0, so swapping it in
    // would fail both the pointer check and the position check.
    window->jumpToGoal(L"");
    EXPECT_EQ(live.getAnimation(GUI_ANI_NORMAL), normal) << "the state's pictures are kept (STATIC)";
    EXPECT_DOUBLE_EQ(live.getAnimation(GUI_ANI_NORMAL)->getPosition(), 1.0) << "and play on where they stood";
}
