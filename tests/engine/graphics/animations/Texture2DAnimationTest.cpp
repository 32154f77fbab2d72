/*
 * Runs animations built from XML text and checks the frames they show, the signals they emit, the
 * frame lists they cut or reorder, and what clones and saved states carry over. The nodes from
 * frames() differ in width, so play() can turn a run of updates into a string of frame numbers. A
 * SignalCounter has to be connected with watch() before the calls whose signals it should count.
 * Values drawn at random are foretold with nextRandomFloat(), which must run just before the node
 * is read. Tests of named animations load them into the shared TextureManager and look them up
 * there.
 */
#include "engine/graphics/AnimationFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/textures/Texture2D.h"

#include <string>

using namespace graphicstest;
using Vel3D::Texture2DAnimation;

namespace {

// Frame i gets the width i + 1 and the height 8, so the width tells which frame is shown and a
// width of 0 is left for the empty frame.
std::wstring frames(int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += L"<FRAME FRAME_SIZE=\"" + std::to_wstring(i + 1) + L" 8\"/>";
    return text;
}

// The frames shown, the initial one first ('-' for the empty frame), over
// `updates` steps of 1/60 s, with the updates that emitted outOfRange.
struct Played {
    // One character for each update plus the initial one, so 40 updates give 41 characters and
    // index n is the state after update n.
    std::string shown;
    std::vector<int> outOfRangeAt;
};

Played play(Texture2DAnimation &animation, int updates)
{
    SignalCounter counter;
    counter.watch(animation);
    Played result;
    const auto show = [&] {
        const Vel3D::AnimationFrame &frame = animation.getCurrentFrame();
        // Width 1 becomes '0' and width 10 becomes '9'; more than ten frames would run past the
        // digits.
        result.shown += frame.width == 0 ? '-' : static_cast<char>('0' + static_cast<int>(frame.width) - 1);
    };
    show();
    for (int i = 1; i <= updates; ++i) {
        const int before = counter.outOfRange;
        animation.update(1.0 / 60.0);
        if (counter.outOfRange != before)
            result.outOfRangeAt.push_back(i);
        show();
    }
    return result;
}

// Works on a copy of the shared generator, so the number is seen without being used up and the
// next draw elsewhere gets the same one. It has to be called right before the load or clone it
// foretells, with no draw in between. A quotient of 0.25 between 10 and 20 gives 12.5.
float nextRandomFloat(float low, float high)
{
    Vel3D::KissRandom copy = Vel3D::KissRandom::getInstance();
    const float u = static_cast<float>(copy.next()) / static_cast<float>(Vel3D::KissRandom::divisor);
    return low + u * (high - low);
}

} // namespace

using Texture2DAnimationTest = AnimationTest;

TEST_F(Texture2DAnimationTest, PlaysAtSixtyUpdatesASecond)
{
    // At speed 60 each update moves one frame, so the strings can be read step by step. With
    // FORWARD_BACKWARD the last frame shows at updates 3 and 4, and frame 0 is back at update 7.
    // From update 8 on ONCE stays at 0, the repeating form starts the path again, and both signal
    // at each update. Speed -60 without ONCE goes from 0 to the last frame and then down; with
    // ONCE it stays on frame 0.
    const struct {
        const wchar_t *attributes;
        int frames;
        int updates;
        const char *shown;
        std::vector<int> outOfRangeAt;
    } cases[] = {
        // 20 frames a second: frame 10 is reached after half a second, set
        // back to 9 and reached again every third update (the frames before
        // follow the rounding of the steps: only the end is checked).
        {L"PLAY_TYPE=\"ONCE\" ANIMSPEED=\"20\"", 10, 40, nullptr, {30, 33, 36, 39}},
        {L"PLAY_TYPE=\"ONCE FORWARD_BACKWARD\" ANIMSPEED=\"60\"", 4, 10, "01233210000", {8, 9, 10}},
        {L"PLAY_TYPE=\"FORWARD_BACKWARD\" ANIMSPEED=\"60\"", 4, 17, "012332100123321001", {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {L"ANIMSPEED=\"-60\"", 4, 6, "0321032", {1, 2, 3, 4, 5, 6}},
        {L"PLAY_TYPE=\"ONCE\" ANIMSPEED=\"-60\"", 4, 2, "000", {1, 2}},
        {L"PLAY_TYPE=\"WHATEVER ONCE\" ANIMSPEED=\"60\"", 2, 3, "0111", {2, 3}},
    };
    for (const auto &c : cases) {
        const std::wstring text =
            L"<ANIMATION_2D PLAY=\"1\" " + std::wstring(c.attributes) + L">" + frames(c.frames) + L"</ANIMATION_2D>";
        Animation animation(text);
        const Played result = play(*animation, c.updates);
        const std::string label(text.begin(), text.end());
        if (c.shown) {
            EXPECT_EQ(result.shown, c.shown) << label;
        } else {
            // Each update moves a third of a frame, so index 27 lies right at 9 and may round to
            // either side, while index 28 is at 9.33. Of the 41 characters, 13 are left from there
            // on.
            EXPECT_EQ(result.shown.substr(28), std::string(13, '9')) << label;
        }
        EXPECT_EQ(result.outOfRangeAt, c.outOfRangeAt) << label;
        // Reaching the end with ONCE does not end the playing, which is why the signal can keep
        // coming.
        EXPECT_TRUE(animation->isPlaying()) << label;
    }
}

TEST_F(Texture2DAnimationTest, PlayStopRewindAndSetFrame)
{
    Animation animation(L"<ANIMATION_2D PLAY_TYPE=\"ONCE\">" + frames(4) + L"</ANIMATION_2D>");
    SignalCounter counter;
    counter.watch(*animation);
    animation->update(1.0);
    EXPECT_EQ(animation->getPosition(), 0.0) << "nothing moves before play";
    animation->play();
    animation->play();
    EXPECT_EQ(counter.started, 1);
    // No ANIMSPEED is given, so the default applies: 2 frames in 0.1 s are 20 frames a second.
    animation->update(0.1);
    EXPECT_DOUBLE_EQ(animation->getPosition(), 2.0);
    animation->rewind();
    animation->rewind();
    EXPECT_EQ(counter.rewound, 1) << "only a move to 0 is told";
    animation->setFrame(4.0);
    EXPECT_EQ(counter.outOfRange, 0) << "exactly the frame count is in range";
    EXPECT_EQ(animation->getPosition(), 3.0) << "held to the last frame";
    // A negative position is held to the mirrored last frame: with 4 frames it ends at -3, not at
    // 0.
    animation->setFrame(-7.0);
    EXPECT_EQ(counter.outOfRange, 1);
    EXPECT_EQ(animation->getPosition(), -3.0);
    animation->stop();
    animation->stop();
    EXPECT_EQ(counter.stopped, 1);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getPosition(), 0.0);

    ASSERT_NE(animation->getFrame(3), nullptr);
    EXPECT_EQ(animation->getFrame(3)->width, 4.0f);
    EXPECT_EQ(animation->getFrame(4), nullptr);
    animation->setReverse(true);
    animation->setReverse(true);
    EXPECT_EQ(animation->getFrame(0)->width, 4.0f) << "reversed once";
    animation->setReverse(false);
    EXPECT_EQ(animation->getFrame(0)->width, 1.0f);
}

TEST_F(Texture2DAnimationTest, FramesCutFromTheSheet)
{
    Animation grid(L"<ANIMATION_2D>" + std::wstring(kSheetTextures) +
                   L"<FRAMES TEXTUR=\"SHEET\"><FRAME_PARAMS ANZ_FRAMES=\"6\" SPALTEN=\"4\"/></FRAMES></ANIMATION_2D>");
    ASSERT_EQ(grid->getFrameCount(), 6u);
    // Frame 5 in four columns is column 1 (5 % 4) and row 1 (5 / 4), so with cells of 64 its
    // corner is (64, 64).
    const Vel3D::AnimationFrame *five = grid->getFrame(5);
    EXPECT_EQ(five->getTextureRect().left, 64);
    EXPECT_EQ(five->getTextureRect().top, 64);
    EXPECT_EQ(five->getTextureRect().right, 128);
    EXPECT_EQ(five->getTextureRect().bottom, 128);
    EXPECT_EQ(five->width, 64.0f);
    ASSERT_NE(five->getTexture(), nullptr);
    EXPECT_EQ(five->getTexture()->getName(), L"SHEET");
    EXPECT_EQ(grid->getDesiredSize().x, 64.0f);
    EXPECT_EQ(grid->getDesiredSize().y, 64.0f);

    Animation cut(L"<ANIMATION_2D DESIRED_SIZE=\"100\">" + std::wstring(kSheetTextures) +
                  L"<FRAMES TEXTUR=\"SHEET\"><FRAME_PARAMS ANZ_FRAMES=\"8\" SPALTEN=\"4\" CUT_RAND=\"2\"/></FRAMES>"
                  L"</ANIMATION_2D>");
    ASSERT_EQ(cut->getFrameCount(), 8u);
    // Frame 6 is column 2 of row 1, with the corner (128, 64). CUT_RAND 2 takes 2 off each side,
    // which gives left 130, top 66 and a side of 64 - 4 = 60.
    const platform::RECT r = cut->getFrame(6)->getTextureRect();
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 66);
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.bottom - r.top, 60);
    EXPECT_EQ(cut->getDesiredSize().x, 100.0f) << "DESIRED_SIZE sets the width";
    EXPECT_EQ(cut->getDesiredSize().y, 60.0f);

    Animation whole(L"<ANIMATION_2D NAME=\"SHEET\">" + std::wstring(kSheetTextures) + L"<FRAMES/></ANIMATION_2D>");
    ASSERT_EQ(whole->getFrameCount(), 1u) << "FRAMES without TEXTUR take the texture named like the animation";
    EXPECT_EQ(whole->getFrame(0)->getTextureRect().right, 256);

    Vel3D::DataWarningLog log;
    Animation missing(L"<ANIMATION_2D><FRAMES TEXTUR=\"NOWHERE\"/><FRAME FRAME_SIZE=\"2\">"
                      L"<FRAME_PART TEXTUR=\"NOWHERE\" TEX_RECT=\"1 2 3\"/></FRAME></ANIMATION_2D>");
    ASSERT_EQ(missing->getFrameCount(), 1u) << "a FRAMES node whose texture is missing adds nothing";
    const Vel3D::AnimationFrame &frame = *missing->getFrame(0);
    ASSERT_EQ(frame.getParts().size(), 1u);
    EXPECT_EQ(frame.getParts()[0].getTexture(), nullptr) << "a part keeps its place without a texture";
    const platform::RECT tex = frame.getParts()[0].textureRect;
    EXPECT_EQ(tex.left, 1);
    EXPECT_EQ(tex.top, 2);
    EXPECT_EQ(tex.right, 3);
    EXPECT_EQ(tex.bottom, 3) << "a third TEX_RECT value is right and bottom";
    EXPECT_EQ(log.warnings().size(), 2u) << "each missing texture is named";
}

TEST_F(Texture2DAnimationTest, FramesHoldTheirTextures)
{
    struct Watch : sigslot::has_slots<> {
        void gone(Vel3D::NamedObject *) { destroyed = true; }
        bool destroyed = false;
    } watch;
    // Made with new so that the test can end the original, and with it its hold on the private
    // manager, while the clone lives on.
    Animation *animation = new Animation(L"<ANIMATION_2D>" + std::wstring(kSheetTextures) +
                                         L"<FRAMES TEXTUR=\"SHEET\"><FRAME_PARAMS ANZ_FRAMES=\"8\" SPALTEN=\"4\"/>"
                                         L"</FRAMES></ANIMATION_2D>");
    Vel3D::Texture2D *sheet = (*animation)->getFrame(0)->getTexture();
    ASSERT_NE(sheet, nullptr);
    sheet->signalDestroyed.connect(&watch, &decltype(watch)::gone);
    Texture2DAnimation *copy = (*animation)->clone();
    delete animation;
    EXPECT_FALSE(watch.destroyed) << "the clone's frames still hold the sheet, the private manager is gone";
    EXPECT_EQ(copy->getFrame(7)->getTexture(), sheet);
    copy->release();
    EXPECT_TRUE(watch.destroyed) << "the last frame lets it go";
}

TEST_F(Texture2DAnimationTest, OrderRebuildsTheList)
{
    // The first item lists frames 0 to 3, the second runs from 3 down to 1 twice. Together they
    // give 4 + 6 = 10 frames, and frame 4, which neither item names, drops out of the list.
    Animation ordered(L"<ANIMATION_2D>" + frames(5) + L"<ORDER> \"|0 - 3|\" \"|2 x 3 - 1|\" </ORDER></ANIMATION_2D>");
    std::string widths;
    for (unsigned i = 0; i < ordered->getFrameCount(); ++i)
        widths += static_cast<char>('0' + static_cast<int>(ordered->getFrame(i)->width) - 1);
    EXPECT_EQ(widths, "0123321321");

    Animation sheet(L"<ANIMATION_2D>" + std::wstring(kSheetTextures) +
                    L"<FRAMES TEXTUR=\"SHEET\"><FRAME_PARAMS ANZ_FRAMES=\"8\" SPALTEN=\"4\">"
                    L"<ORDER> \"|7|\" \"|0|\" </ORDER></FRAME_PARAMS></FRAMES></ANIMATION_2D>");
    ASSERT_EQ(sheet->getFrameCount(), 2u) << "an ORDER of FRAME_PARAMS picks from that node's frames";
    EXPECT_EQ(sheet->getFrame(0)->getTextureRect().left, 192);
    EXPECT_EQ(sheet->getFrame(1)->getTextureRect().left, 0);
}

TEST_F(Texture2DAnimationTest, StartFrameBeyondTheListShowsTheEmptyFrame)
{
    Animation animation(L"<ANIMATION_2D PLAY_TYPE=\"ONCE\" PLAY=\"1\" START_FRAME=\"7\">" + frames(5) +
                        L"</ANIMATION_2D>");
    EXPECT_EQ(animation->getPosition(), 5.0) << "at most the frame count";
    EXPECT_TRUE(animation->getCurrentFrame().getParts().empty());
    EXPECT_EQ(animation->getCurrentFrame().width, 0.0f);
    // No time passes, yet the end rule is applied: position 5 is one past the last index, and the
    // update brings it back to frame 4.
    animation->update(0.0);
    EXPECT_EQ(animation->getCurrentFrame().width, 5.0f) << "an update rests it on the last frame";

    // Drawn ahead of the load, because reading START_FRAME "1 3" takes the next number from the
    // same generator.
    const float expected = nextRandomFloat(1.0f, 3.0f);
    Animation between(L"<ANIMATION_2D START_FRAME=\"1 3\">" + frames(5) + L"</ANIMATION_2D>");
    EXPECT_FLOAT_EQ(static_cast<float>(between->getPosition()), expected);
}

TEST_F(Texture2DAnimationTest, TheFirstDefinitionOfANameStays)
{
    Vel3D::TextureManager &manager = Vel3D::TextureManager::getInstance();
    // A repeat within one call and a repeat in a later call must both leave the first DUP with
    // speed 5. The count of 3 is one DUP and the two nameless nodes.
    manager.loadResources(nodeOf(L"<RES><ANIMATION_2D NAME=\"DUP\" ANIMSPEED=\"5\"/>"
                                 L"<ANIMATION_2D NAME=\"DUP\" ANIMSPEED=\"9\"/><ANIMATION_2D/><ANIMATION_2D/></RES>"));
    manager.loadResources(nodeOf(L"<RES><ANIMATION_2D NAME=\"DUP\" ANIMSPEED=\"7\"/></RES>"));
    ASSERT_NE(manager.findAnimation(L"DUP"), nullptr);
    EXPECT_EQ(manager.findAnimation(L"DUP")->getSpeed(), 5.0f);
    EXPECT_EQ(manager.findAnimation(L"dup"), nullptr) << "names are compared exactly";
    EXPECT_EQ(manager.getAnimationCount(), 3u) << "animations without NAME are all kept";
}

TEST_F(Texture2DAnimationTest, ClonesCopyOrReadTheirNodeAgain)
{
    // The speed has to be the first number drawn when the node is read, ahead of the rand[ in the
    // term; otherwise the foretold value would not match.
    const float first = nextRandomFloat(10.0f, 20.0f);
    Animation reloading(L"<ANIMATION_2D RELOAD_ON_CLONE=\"1\" ANIMSPEED=\"10 20\" PLAY=\"1\""
                        L" ANIMSPEED_TERM=\"rand[ 1 , 2 ]\">" + std::wstring(kSheetTextures) +
                        L"<FRAMES TEXTUR=\"SHEET\"/></ANIMATION_2D>");
    EXPECT_FLOAT_EQ(reloading->getSpeed(), first);
    SignalCounter counter;
    counter.watch(*reloading);
    // Foretold anew, since loading the original has used up numbers in the meantime.
    const float second = nextRandomFloat(10.0f, 20.0f);
    Animation clone(reloading->clone());
    EXPECT_FLOAT_EQ(clone->getSpeed(), second) << "a clone that reads its node again draws its own speed";
    EXPECT_NE(clone->getSpeed(), reloading->getSpeed());
    EXPECT_NE(clone->getSpeedTerm()->evaluate(), reloading->getSpeedTerm()->evaluate()) << "and its own rand[";
    EXPECT_EQ(clone->getFrameCount(), 1u) << "its textures come from the private manager it shares";
    EXPECT_TRUE(clone->isPlaying());
    EXPECT_EQ(counter.started, 0) << "a clone has receivers of its own";

    Animation plain(L"<ANIMATION_2D ANIMSPEED=\"10 20\" ANIMSPEED_TERM=\"rand[ 1 , 2 ]\">" + frames(3) +
                    L"</ANIMATION_2D>");
    // Playing for 0.01 s at a speed between 10 and 20 moves the position to between 0.1 and 0.2, a
    // state that a freshly read node would not have, so the checks below show that it was copied.
    plain->play();
    plain->update(0.01);
    Animation copy(plain->clone());
    EXPECT_EQ(copy->getSpeed(), plain->getSpeed()) << "without RELOAD_ON_CLONE the speed is kept";
    EXPECT_EQ(copy->getSpeedTerm()->evaluate(), plain->getSpeedTerm()->evaluate());
    EXPECT_EQ(copy->getPosition(), plain->getPosition());
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_EQ(copy->getFrameCount(), 3u);
}

TEST_F(Texture2DAnimationTest, StateRoundTripsWithoutAStartedSignal)
{
    Animation source(L"<ANIMATION_2D PLAY_TYPE=\"ONCE FORWARD_BACKWARD\" ANIMSPEED=\"7.5\" PLAY=\"1\">" + frames(4) +
                     L"</ANIMATION_2D>");
    source->setFrame(2.5);
    Vel3D::XMLNode state(L"STATE");
    source->saveState(state);
    // The four are the values checked at the end: playing, speed, play flags and position.
    EXPECT_EQ(state.countAttributes(), 4u);

    Animation target(L"<ANIMATION_2D>" + frames(4) + L"</ANIMATION_2D>");
    SignalCounter counter;
    counter.watch(*target);
    target->loadState(nodeOf(L"<X/>"));
    EXPECT_FALSE(target->isPlaying()) << "missing keys change nothing";
    target->loadState(state);
    EXPECT_TRUE(target->isPlaying());
    EXPECT_EQ(counter.started, 0);
    EXPECT_EQ(target->getSpeed(), 7.5f);
    EXPECT_EQ(target->getPlayFlags(), Vel3D::ANIM_ONCE | Vel3D::ANIM_FORWARD_BACKWARD);
    EXPECT_EQ(target->getPosition(), 2.5);
}

TEST_F(Texture2DAnimationTest, TheShippedAnimationsLoadWithoutAWarning)
{
    // The log has to exist before the resources are loaded, or their warnings would be missed. The
    // path below is relative, so the current folder must be the one that holds data.
    Vel3D::DataWarningLog log;
    Vel3D::XMLNode resources;
    ASSERT_TRUE(Vel3D::parseXMLNode(resources, L"data\\textures\\animations.ani"));
    Vel3D::TextureManager &manager = Vel3D::TextureManager::getInstance();
    manager.loadResources(resources);
    EXPECT_TRUE(log.empty()) << std::string(log.texts().empty() ? "" : "warning");
    for (const auto &text : log.texts())
        ADD_FAILURE() << std::string(text.begin(), text.end());
    const struct {
        const wchar_t *name;
        unsigned frames;
        std::uint32_t flags;
    } expected[] = {
        {L"SHEET_LOOP", 8, 0},
        {L"SHEET_THERE_AND_BACK", 4, Vel3D::ANIM_ONCE | Vel3D::ANIM_FORWARD_BACKWARD},
        {L"SHEET_SWINGING", 8, 0},
        {L"SHEET_HALVES", 2, 0},
        {L"ARROW_360", 2, 0},
    };
    for (const auto &e : expected) {
        const Texture2DAnimation *animation = manager.findAnimation(e.name);
        ASSERT_NE(animation, nullptr) << std::string(e.name, e.name + wcslen(e.name));
        EXPECT_EQ(animation->getFrameCount(), e.frames) << std::string(e.name, e.name + wcslen(e.name));
        EXPECT_EQ(animation->getPlayFlags(), e.flags);
        EXPECT_TRUE(animation->isPlaying());
    }
    const Texture2DAnimation *ordered = manager.findAnimation(L"SHEET_ORDERED");
    ASSERT_NE(ordered, nullptr);
    EXPECT_GE(ordered->getFrameCount(), 4u + 8u + 1u);
    EXPECT_NE(manager.findAnimation(L"SHEET_SWINGING")->getSpeedTerm(), nullptr);
}

TEST_F(Texture2DAnimationTest, DamagedNodesAreReportedAndHeld)
{
    Vel3D::DataWarningLog log;
    // ONCE is kept although the word after it is unknown, and the damaged speed becomes 0 instead
    // of the default of 20.
    Animation odd(L"<ANIMATION_2D ANIMSPEED=\"fast\" COLOUR=\"red\" PLAY_TYPE=\"ONCE LOOP\"><FRAMEZ/>" + frames(2) +
                  L"</ANIMATION_2D>");
    EXPECT_EQ(odd->getSpeed(), 0.0f) << "a speed with no number reads as 0";
    EXPECT_EQ(odd->getPlayFlags(), Vel3D::ANIM_ONCE);
    EXPECT_EQ(log.warnings().size(), 4u) << "the speed, the attribute, the word and the element";

    Animation many(L"<ANIMATION_2D><FRAME/><ORDER> \"|2000000000 x 0|\" </ORDER></ANIMATION_2D>");
    EXPECT_EQ(many->getFrameCount(), Vel3D::kMaxAnimationFrames) << "an ORDER repeat is held to the limit";
}
