/*
 * Checks the scoring rules of a game style and the registry that holds style objects and card-set
 * groups. The style tests drive a combo with advanceMultiplier and resetMultiplier, then compare
 * both the getters and the order in which the signals arrive. Each of them works on its own style
 * object. The registry test uses the process-wide StyleManager, so it resets it before and after,
 * and it reads reference counts to show who holds an object.
 */
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

using namespace Solitaire;

namespace {

// Writes the signals as text into one list, so their order across different signals can be
// compared. Numbers are cut to a few characters: 1.300000 becomes "1.30", and a reset value is cut
// to "1.0".
struct Recorder : sigslot::has_slots<> {
    std::vector<std::string> events;
    void multiplier(float m) { events.push_back("multiplier " + std::to_string(m).substr(0, 4)); }
    void reset(float m) { events.push_back("reset " + std::to_string(m).substr(0, 3)); }
    void length(unsigned long n) { events.push_back("length " + std::to_string(n)); }
    void ended(unsigned long n) { events.push_back("ended " + std::to_string(n)); }
    void longest(unsigned long n) { events.push_back("max " + std::to_string(n)); }
    void step() { events.push_back("step"); }
    void changed(float from, float to)
    {
        events.push_back("changed " + std::to_string(from).substr(0, 4) + " " + std::to_string(to).substr(0, 4));
    }
};

} // namespace

TEST(GameStyle, DefaultsAndSoundNames)
{
    GameStyle style;
    EXPECT_FLOAT_EQ(style.undoPenalty, -100.0f);
    EXPECT_FLOAT_EQ(style.moveOnZiel, 100.0f);
    EXPECT_FLOAT_EQ(style.mischenPenalty, -500.0f);
    EXPECT_TRUE(style.autoMultiplier);
    struct Case {
        const wchar_t *key, *cue;
    };
    // A key that has a default cue gives a shorter name and keeps its number, as UNLOCKED3 gives
    // UNLOCK3. UNLOCKED5 has no such default, so the key itself comes back.
    const Case cases[] = {{L"MOVE", L"MOVE"}, {L"UNLOCKED", L"UNLOCK"}, {L"UNLOCKED3", L"UNLOCK3"},
                          {L"UNKEYED", L"UNKEY"}, {L"UNKEYED4", L"UNKEY4"}, {L"UNLOCKED5", L"UNLOCKED5"},
                          {L"KARTEN_FLY_START", L"KARTEN_FLY_START"}};
    for (const Case &c : cases)
        EXPECT_EQ(style.getSoundName(c.key), c.cue) << std::wstring(c.key).size();
    style.setSoundName(L"MOVE", L"CARD_SLIDE");
    EXPECT_EQ(style.getSoundName(L"MOVE"), L"CARD_SLIDE");
}

TEST(GameStyle, TheMultiplierFollowsTheSteps)
{
    GameStyle style;
    // The index is the number of steps taken. Each step adds 0.1 until 2.0 is reached at the
    // tenth, and two more entries show that it stays there.
    const float expected[] = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f, 2.0f, 2.0f};
    for (std::uint32_t steps = 0; steps < std::size(expected); ++steps) {
        // Read before the step is taken, so the first round checks a fresh style.
        EXPECT_FLOAT_EQ(style.getMultiplier(), expected[steps]) << "after " << steps << " steps";
        style.advanceMultiplier();
    }
    EXPECT_FLOAT_EQ(style.tippPenalty, -100.0f) << "a hint costs 100 points";
}

TEST(GameStyle, ComboStepsAndResetsSignalInOrder)
{
    GameStyle style;
    // The combo counts from its first step, but the multiplier moves only from the third one on.
    style.minMultipliersForBonus = 3;
    Recorder r;
    style.signalMultiplier.connect(&r, &Recorder::multiplier);
    style.signalMultiplierReset.connect(&r, &Recorder::reset);
    style.signalComboLength.connect(&r, &Recorder::length);
    style.signalComboEnded.connect(&r, &Recorder::ended);
    style.signalMaxCombo.connect(&r, &Recorder::longest);
    style.signalComboStep.connect(&r, &Recorder::step);
    style.signalMultiplierChanged.connect(&r, &Recorder::changed);

    style.advanceMultiplier();
    style.advanceMultiplier();
    EXPECT_EQ(r.events, (std::vector<std::string>{"max 1", "step", "length 1", "max 2", "step", "length 2"}))
        << "below the minimum the multiplier stays 1";
    r.events.clear();
    // The early steps were not lost: the third gives 1 + 3 * 0.1, so the multiplier jumps from
    // 1.00 straight to 1.30.
    style.advanceMultiplier();
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"max 3", "step", "length 3", "multiplier 1.30", "changed 1.00 1.30"}));
    // Seven more make ten steps, which reaches 2.0. The eleventh changes no multiplier, so the two
    // multiplier signals are missing from its events.
    for (int i = 0; i < 7; ++i)
        style.advanceMultiplier();
    r.events.clear();
    style.advanceMultiplier();
    EXPECT_EQ(r.events, (std::vector<std::string>{"max 11", "step", "length 11"}))
        << "beyond the maximum the multiplier stays";
    r.events.clear();
    // The flag goes in as a variable, and false asks for the penalty alone.
    bool resetCombo = false;
    EXPECT_FLOAT_EQ(style.getUndoPenalty(resetCombo), -100.0f);
    EXPECT_TRUE(r.events.empty()) << "an undo that keeps the combo";
    style.resetMultiplier();
    // The end of the combo is announced last, after the multiplier is back at 1.
    EXPECT_EQ(r.events, (std::vector<std::string>{"reset 1.0", "changed 2.00 1.00", "ended 11"}));
    EXPECT_EQ(style.getComboLength(), 0u);
    EXPECT_EQ(style.getLongestCombo(), 11u);

    // One step is below the minimum of three, so the multiplier is still 1 while the combo length
    // is not 0.
    style.advanceMultiplier();
    r.events.clear();
    style.resetMultiplier();
    EXPECT_TRUE(r.events.empty()) << "a reset at 1 sends nothing";
    EXPECT_EQ(style.getComboLength(), 0u) << "but ends the combo";

    style.minMultipliersForBonus = 0;
    // With no minimum and a negative bonus one step gives 1 - 0.25 = 0.75, which shows that the
    // reset tests for "not 1" and not for "above 1".
    style.multiplierBonus = -0.25f;
    style.advanceMultiplier();
    r.events.clear();
    style.resetMultiplier();
    EXPECT_EQ(r.events, (std::vector<std::string>{"reset 1.0", "changed 0.75 1.00", "ended 1"}))
        << "a multiplier below 1 changes back too";

    style.advanceMultiplier();
    style.autoMultiplier = false;
    // The caller asks for a reset here, yet the style's own switch decides.
    resetCombo = true;
    style.getUndoPenalty(resetCombo);
    EXPECT_EQ(style.getStepCount(), 1u) << "without AUTO_MULTIPLIER a penalty keeps the combo";
    style.autoMultiplier = true;
    // Reading this penalty is not a plain getter: it also ends the combo.
    EXPECT_FLOAT_EQ(style.getWrongDblPenalty(), -50.0f);
    EXPECT_EQ(style.getStepCount(), 0u) << "the wrong double click resets with AUTO_MULTIPLIER";
}

TEST(StyleManager, CurrentObjectsAreHeldAndAnnounced)
{
    StyleManager::resetInstance();
    StyleManager &styles = StyleManager::getInstance();
    EXPECT_EQ(styles.getGameStyle(), nullptr);
    EXPECT_FLOAT_EQ(styles.getParticleSpawnMultiplier(), 1.0f);
    // A new style starts with one reference, the test's own, which is given back by release at the
    // end.
    GameStyle *a = new GameStyle(L"A");
    GameStyle *b = new GameStyle(L"B");
    styles.addGameStyle(a);
    styles.addGameStyle(b);
    struct Receiver : sigslot::has_slots<> {
        std::vector<GameStyle *> seen;
        void on(GameStyle *s) { seen.push_back(s); }
    } receiver;
    styles.signalGameStyle.connect(&receiver, &Receiver::on);
    styles.selectGameStyle(L"B");
    // The lower-case name matches nothing. It neither clears the current style nor sends the
    // signal again, so the receiver has seen B just once.
    styles.selectGameStyle(L"b");
    EXPECT_EQ(styles.getGameStyle(), b);
    EXPECT_EQ(receiver.seen, std::vector<GameStyle *>{b});
    EXPECT_EQ(b->getRefCount(), 3) << "creator, registry, current";
    styles.clear();
    EXPECT_EQ(b->getRefCount(), 1) << "the registry and the current slot let go";
    a->release();
    b->release();
    auto group = std::make_unique<KartensetSet>(L"GROUP");
    Kartenset *set = new Kartenset(L"S");
    // The group takes a reference of its own and then moves into the manager. The test keeps the
    // pointer and its first reference, so the count is 2.
    group->add(set);
    styles.addKartensetSet(std::move(group));
    styles.addKartensetSet(std::make_unique<KartensetSet>(L"OTHER"));
    EXPECT_EQ(set->getRefCount(), 2);
    EXPECT_EQ(styles.indexOfKartensetSet(L"OTHER"), 1);
    EXPECT_EQ(styles.indexOfKartensetSet(L"other"), -1) << "names compare exactly";
    ASSERT_NE(styles.findKartensetSet(L"GROUP"), nullptr);
    EXPECT_EQ(styles.findKartensetSet(L"GROUP")->getSets(), std::vector<Kartenset *>{set});
    EXPECT_EQ(styles.findKartensetSet(L"NONE"), nullptr);
    StyleManager::resetInstance();
    // The set outlives the manager through the test's reference, so it can still be asked for
    // names below.
    EXPECT_EQ(set->getRefCount(), 1) << "the group released its set";
    // Without a key in the file TIP_EMITTER gives a name with a different spelling, while
    // MOVED_EMITTER gives itself.
    EXPECT_EQ(set->getEmitterName(L"TIP_EMITTER"), L"TIPP_EMITTER");
    EXPECT_EQ(set->getEmitterName(L"MOVED_EMITTER"), L"MOVED_EMITTER");
    set->release();
}
