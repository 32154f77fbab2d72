/*
 * Plays story parts without drawing them. The manager's startNextPart() picks a part for a
 * profile, grants the unlocks due at the start and enters the first step; update() and onClick()
 * then carry it through its steps and return true when the part ends. The music signals and sound
 * cues met on the way land in the fixture's events list in the order they were sent, which is what
 * many checks compare. Tests clear that list when they want to see just what follows.
 */
#include "StoryFixture.h"

#include "engine/core/diagnostics/DataWarning.h"

using Solitaire::Profil;
using Solitaire::StoryPart;
using storytest::StoryFixture;

namespace {

using StoryPlayback = StoryFixture;

// A profile held the way the profile manager holds one.
struct HeldProfil {
    // The holder owns the profile it creates. Because the release sits in the destructor, it also
    // happens when a failed ASSERT leaves the test early.
    HeldProfil() : profil(new Profil(std::wstring(L"Tester"))) {}
    ~HeldProfil() { profil->release(); }
    Profil *operator->() const { return profil; }
    Profil &operator*() const { return *profil; }
    Profil *profil;
};

// Four parts, each for one rule of the search: INTRO needs nothing, EMPTY has no steps, AFTER_0
// records its own name as a temporary unlock, and AFTER_1 needs two names at once. EMPTY stands
// before AFTER_0 with the same need, so the search has to pass through it.
const wchar_t *const kCampaign = LR"(<STORY>
<STORY_PART NAME="INTRO" UNLOCK_PRE="PRE" UNLOCK_POST="GOD0">
    <UNLOCK_TMP_PRE> "|TMP_PRE|" </UNLOCK_TMP_PRE>
    <PART_PART NAME="E"/><SWITCH/>
    <START_END_PARAM START_LEVEL="1" CHAPTER="0" LEVEL="0"/>
</STORY_PART>
<STORY_PART NAME="EMPTY"><NEEDED_UNLOCKS> "|KAPITEL_0_FINISHED|" </NEEDED_UNLOCKS></STORY_PART>
<STORY_PART NAME="AFTER_0" UNLOCK_TMP="1">
    <NEEDED_UNLOCKS> "|KAPITEL_0_FINISHED|" </NEEDED_UNLOCKS>
    <PART_PART NAME="E"/><SWITCH/>
    <START_END_PARAM START_LEVEL="1" CHAPTER="1" LEVEL="0"/>
</STORY_PART>
<STORY_PART NAME="AFTER_1">
    <NEEDED_UNLOCKS> "|KAPITEL_0_FINISHED|" "|KAPITEL_1_FINISHED|" </NEEDED_UNLOCKS>
    <PART_PART NAME="E"/><SWITCH/>
</STORY_PART>
</STORY>)";

TEST_F(StoryPlayback, StartNextPartChoosesTheFirstPartTheProfileHasNotReachedAndMayStart)
{
    load(kCampaign);
    // Without a profile there is nothing to choose by, and no part is started.
    EXPECT_EQ(manager().startNextPart(nullptr), nullptr);

    struct Case {
        std::vector<const wchar_t *> permanent, temporary;
        const wchar_t *expected; // null: no part
        // The complete lists after the call, in the order of granting. INTRO's GOD0 appears in
        // none of them, because UNLOCK_POST is not granted at the start.
        std::vector<const wchar_t *> permanentAfter, temporaryAfter;
    };
    const Case cases[] = {
        // A fresh profile sees the intro and is granted its name and the pre
        // unlocks; the next part waits for its chapter.
        {{}, {}, L"INTRO", {L"INTRO", L"PRE"}, {L"TMP_PRE"}},
        {{L"INTRO"}, {}, nullptr, {L"INTRO"}, {}},
        // A part without steps ends at once and counts as reached; the
        // search goes on, and UNLOCK_TMP makes the part's own name
        // temporary.
        {{L"INTRO", L"KAPITEL_0_FINISHED"}, {}, L"AFTER_0", {L"INTRO", L"KAPITEL_0_FINISHED", L"EMPTY"}, {L"AFTER_0"}},
        // A temporary unlock counts as reached as well; all needed names
        // must be held.
        {{L"INTRO", L"KAPITEL_0_FINISHED"}, {L"EMPTY", L"AFTER_0"}, nullptr, {L"INTRO", L"KAPITEL_0_FINISHED"},
         {L"EMPTY", L"AFTER_0"}},
        {{L"INTRO", L"KAPITEL_0_FINISHED", L"EMPTY"}, {L"AFTER_0", L"KAPITEL_1_FINISHED"}, L"AFTER_1",
         {L"INTRO", L"KAPITEL_0_FINISHED", L"EMPTY", L"AFTER_1"}, {L"AFTER_0", L"KAPITEL_1_FINISHED"}},
    };
    // One manager serves all cases without a restart: the choice depends on what the fresh profile
    // holds, not on which parts were started before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : L"(none)");
        HeldProfil profile;
        for (const wchar_t *name : c.permanent)
            profile->addUnlock(name, false);
        for (const wchar_t *name : c.temporary)
            profile->addUnlock(name, true);
        events.clear();
        StoryPart *part = manager().startNextPart(profile.profil);
        EXPECT_EQ(part ? part->getName() : L"(none)", c.expected ? c.expected : L"(none)");
        EXPECT_EQ(profile->getUnlocks(), std::vector<std::wstring>(c.permanentAfter.begin(), c.permanentAfter.end()));
        EXPECT_EQ(profile->getTemporaryUnlocks(),
                  std::vector<std::wstring>(c.temporaryAfter.begin(), c.temporaryAfter.end()));
        if (part) {
            // A part that is returned has already been started and stands in its first step.
            EXPECT_EQ(part->currentSwitch, 0);
            EXPECT_FALSE(part->getStartEndParam().startNextLevel);
        }
    }
    // The chapter to start after the part travels with it.
    HeldProfil profile;
    // With these two unlocks the search passes INTRO, runs through EMPTY and starts AFTER_0, whose
    // CHAPTER is 1. The events checked at the end come from EMPTY alone: the list was last cleared
    // in the final case of the loop, and AFTER_1 and AFTER_0 have no music of their own.
    profile->addUnlock(L"INTRO", false);
    profile->addUnlock(L"KAPITEL_0_FINISHED", false);
    EXPECT_EQ(manager().startNextPart(profile.profil)->getStartEndParam().chapter, 1);
    // The step-less part's end was heard.
    EXPECT_EQ(events, (std::vector<std::wstring>{L"music stopped", L"standard resumed"}));
}

// SWITCH_AT 1 listens to the timer, 2 to clicks and 3 to whichever comes first. The timer has to
// be exceeded, not just reached: at normal speed four updates of 0.5 s make 2.0 and the step
// stays, and the fifth makes 2.5 and moves on.
TEST_F(StoryPlayback, StepsAdvanceByTimerAndClickAsTheirFlagsSay)
{
    struct Case {
        const wchar_t *name;
        const wchar_t *switchAt;
        float speedMult;
        std::vector<char> inputs; // 'u': update 0.5 s, 'c': click on nothing
        // The step index expected after each input, so both lists have the same length.
        std::vector<int> stepAfter;
    };
    const Case cases[] = {
        // Part time runs at SPEEDMULT: 1, 2, 3 s; 2 is not beyond TIMER 2.
        {L"timer", L"1", 2.0f, {'u', 'u', 'u'}, {0, 0, 1}},
        {L"timer ignores clicks", L"1", 1.0f, {'c', 'u', 'u', 'u', 'u', 'u'}, {0, 0, 0, 0, 0, 1}},
        {L"click", L"2", 1.0f, {'u', 'u', 'u', 'u', 'u', 'c'}, {0, 0, 0, 0, 0, 1}},
        {L"either by click", L"3", 1.0f, {'u', 'c'}, {0, 1}},
        {L"either by timer", L"3", 4.0f, {'u', 'u'}, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // SPEEDMULT scales the time the part sees: at 4 the first update of 0.5 s counts as 2 s
        // and the second brings it to 4 s, past the timer.
        StoryPart &part = loadPart(std::wstring(L"SPEEDMULT=\"").append(std::to_wstring(c.speedMult)).append(L"\""),
                                   std::wstring(L"<PART_PART NAME=\"E\"/><SWITCH SWITCH_AT=\"") + c.switchAt +
                                       L"\" TIMER=\"2\"/><SWITCH/><SWITCH/>");
        HeldProfil profile;
        // The only part in the file needs no unlock, so a fresh profile gets exactly this one.
        ASSERT_EQ(manager().startNextPart(profile.profil), &part);
        std::vector<int> steps;
        for (char input : c.inputs) {
            const bool ended = input == 'u' ? part.update(0.5f) : part.onClick(0.99f, 0.99f);
            // Two plain steps follow the one under test, so a single advance can never end the
            // part.
            EXPECT_FALSE(ended);
            steps.push_back(part.currentSwitch);
        }
        EXPECT_EQ(steps, c.stepAfter);
    }
}

TEST_F(StoryPlayback, TheLastStepEndsThePartWithItsEndSignals)
{
    StoryPart &part = loadPart(L"", L"<PART_PART NAME=\"E\" MUSIK=\"M\"/><SWITCH PLAY_SOUND=\"Ding\">"
                                    L"<SWITCH_PARM PART_PART_NAME=\"E\" START_MUSIK=\"1\"/></SWITCH>");
    HeldProfil profile;
    ASSERT_EQ(manager().startNextPart(profile.profil), &part);
    // Entering a step sends the music of its changes before the step's own cue.
    EXPECT_EQ(events, (std::vector<std::wstring>{L"music M", L"cue Ding"}));
    events.clear();
    // The step has the default SWITCH_AT and waits for a click; as it is the only one, the click
    // ends the part.
    EXPECT_TRUE(part.onClick(0.5f, 0.5f));
    EXPECT_EQ(events, (std::vector<std::wstring>{L"music stopped", L"standard resumed"}));
    // Nothing is left to advance; the step index stays at the end.
    EXPECT_FALSE(part.update(10.0f));
    EXPECT_FALSE(part.onClick(0.5f, 0.5f));
    // One step, so the index past the end is 1. The end is reported once: later calls return
    // false, and the caller has to act on the first true.
    EXPECT_EQ(part.currentSwitch, 1);
}

TEST_F(StoryPlayback, AStepChangesEveryElementOfTheNameAndEmitsItsMusicPerElement)
{
    // Two elements share the name A, with B between them. The first step names an element that
    // does not exist, and the second changes both A's.
    StoryPart &part = loadPart(L"", LR"(
        <PART_PART NAME="A" MUSIK="one" VISIBLE="0"><POSITION L="0" R="0.1"/><POSITION L="0.5" R="0.6"/></PART_PART>
        <PART_PART NAME="B"/>
        <PART_PART NAME="A" MUSIK="two" VISIBLE="0"><POSITION L="0.2" R="0.3"/><POSITION L="0.7" R="0.8"/></PART_PART>
        <SWITCH><SWITCH_PARM PART_PART_NAME="NOBODY" START_MUSIK="1"/></SWITCH>
        <SWITCH>
            <SWITCH_PARM PART_PART_NAME="A" USE_DRAW_RECT="1" STOP_MUSIK="1" STOP_STD_MUSIK="1" START_MUSIK="1"
                         START_STD_MUSIK="1"/>
        </SWITCH>
        <SWITCH/>)");
    HeldProfil profile;
    ASSERT_EQ(manager().startNextPart(profile.profil), &part);
    // A change naming no element emits nothing.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(part.onClick(0.0f, 0.0f));
    // The four signals come as one block per element, first for "one" and then for "two". Within a
    // block the stops come before the starts, so the new music is not silenced by the same change.
    EXPECT_EQ(events, (std::vector<std::wstring>{L"music stopped", L"standard paused", L"music one",
                                                 L"standard resumed", L"music stopped", L"standard paused",
                                                 L"music two", L"standard resumed"}));
    const auto &elements = part.getElements();
    // Both started with VISIBLE="0"; a change that does not mention VISIBLE shows them.
    EXPECT_TRUE(elements[0]->visible);
    EXPECT_TRUE(elements[2]->visible);
    // USE_DRAW_RECT="1" selects the second POSITION of each element, 0.5 for the first A and 0.7
    // for the other. The change gives no SPEED, so the new place holds at once, even in a later
    // step.
    EXPECT_EQ(elements[0]->getRect().x, 0.5f);
    EXPECT_EQ(elements[2]->getRect().x, 0.7f);
    // B is not named by the change and stays where it was.
    EXPECT_EQ(elements[1]->getRect().x, 0.0f);
}

TEST_F(StoryPlayback, TheFirstStepIsImmediateAndLaterStepsAnimate)
{
    StoryPart &part = loadPart(L"", LR"(
        <PART_PART NAME="E"><POSITION L="0" R="0"/><POSITION L="1" R="1"/><POSITION L="0" R="0"/></PART_PART>
        <SWITCH><SWITCH_PARM PART_PART_NAME="E" USE_DRAW_RECT="1" SPEED="2"/></SWITCH>
        <SWITCH><SWITCH_PARM PART_PART_NAME="E" USE_DRAW_RECT="2" SPEED="2"/></SWITCH>
        <SWITCH/>)");
    HeldProfil profile;
    ASSERT_EQ(manager().startNextPart(profile.profil), &part);
    const Solitaire::StoryPartPart *e = part.getElements()[0];
    // The first step asks for SPEED="2" as well, but there is nothing to move from yet, so the
    // element is at its target straight away.
    EXPECT_EQ(e->getRect().x, 1.0f);
    part.onClick(0.0f, 0.0f);
    // Entering the second step sets the target; the element does not move until time passes in
    // update().
    EXPECT_EQ(e->getRect().x, 1.0f);
    part.update(0.25f);
    // The way leads from 1 to 0 at speed 2: 0.25 s covers 0.25 * 2 = half of it, and the next 0.25
    // s the rest.
    EXPECT_FLOAT_EQ(e->getRect().x, 0.5f);
    part.update(0.25f);
    EXPECT_FLOAT_EQ(e->getRect().x, 0.0f);
}

TEST_F(StoryPlayback, AClickOnAVisibleSkipElementEndsThePartInAnyStep)
{
    // The first step listens to a timer of 100 s, so a click cannot advance it, and a true from
    // onClick() can only come from the SKIP element. The % is replaced by the case's VISIBLE
    // value.
    const wchar_t *const content = LR"(
        <PART_PART NAME="SKIP"><POSITION L="0.8" T="0.8" R="1" B="1"/></PART_PART>
        <PART_PART NAME="COVER"><POSITION L="0" T="0" R="1" B="1"/></PART_PART>
        <SWITCH SWITCH_AT="1" TIMER="100"><SWITCH_PARM PART_PART_NAME="SKIP" VISIBLE="%"/></SWITCH>
        <SWITCH/>)";
    struct Case {
        const wchar_t *visible;
        float x, y;
        bool ends;
    };
    const Case cases[] = {
        {L"1", 0.9f, 0.9f, true},   // covered by a later element: still found
        {L"1", 0.8f, 1.0f, true},   // the edges count
        {L"1", 0.5f, 0.5f, false},  // elsewhere: a timer step ignores the click
        {L"0", 0.9f, 0.9f, false},  // hidden
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " visible " << c.visible);
        restart();
        std::wstring text = content;
        text.replace(text.find(L'%'), 1, c.visible);
        StoryPart &part = loadPart(L"SKIP_PART=\"SKIP\"", text);
        HeldProfil profile;
        ASSERT_EQ(manager().startNextPart(profile.profil), &part);
        events.clear();
        EXPECT_EQ(part.onClick(c.x, c.y), c.ends);
        // Skipping leaves the step index where it was, unlike the normal end, which moves it past
        // the last step.
        EXPECT_EQ(part.currentSwitch, 0);
        // A skipped part sends two signals, as many as a normal end, and an ignored click sends
        // none.
        EXPECT_EQ(events.size(), c.ends ? 2u : 0u);
    }
}

// Calls the three unlock stages directly on a part that was never started, so the part's own name
// P is not among the results.
TEST_F(StoryPlayback, UnlockStepsGrantTheirListsInOrder)
{
    StoryPart &part = loadPart(LR"(UNLOCK_PRE="A" UNLOCK_POST="C" UNLOCK_TMP_POST="D" UNLOCK_POST_POST="E"
                                   UNLOCK_TMP_POST_POST="F")",
                               LR"(<UNLOCK_PRE> "|B|" </UNLOCK_PRE><UNLOCK_POST> "|C2|" </UNLOCK_POST><SWITCH/>)");
    HeldProfil profile;
    part.applyPreUnlocks(*profile);
    part.applyPostUnlocks(*profile);
    // Within a stage the attribute's name is granted before the child's list, and the stages add
    // to the profile in the order they are called.
    EXPECT_EQ(profile->getUnlocks(), (std::vector<std::wstring>{L"A", L"B", L"C", L"C2"}));
    EXPECT_EQ(profile->getTemporaryUnlocks(), (std::vector<std::wstring>{L"D"}));
    // The last stage is a separate call. E and F are absent until it is made, and then go behind
    // what is already held.
    part.applyPostPostUnlocks(*profile);
    EXPECT_EQ(profile->getUnlocks(), (std::vector<std::wstring>{L"A", L"B", L"C", L"C2", L"E"}));
    EXPECT_EQ(profile->getTemporaryUnlocks(), (std::vector<std::wstring>{L"D", L"F"}));
}

} // namespace
