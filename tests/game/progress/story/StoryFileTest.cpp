/*
 * Checks how story XML becomes parts, elements, steps and records. The inline text goes through
 * the fixture's load(), which parses it under the name Story.str and hands it to the story
 * manager; the tests then read the manager's parts and templates back. A DataWarningLog placed
 * before the load collects what the reader complains about, so a test can check both the values
 * kept and the messages given. The manager is a shared instance that the fixture destroys after
 * each test, and the table-driven test replaces it between cases.
 */
#include "game/progress/story/StoryLimits.h"

#include "StoryFixture.h"

#include "engine/core/diagnostics/DataWarning.h"

using Solitaire::StoryPart;
using Solitaire::StoryPartPart;
using storytest::StoryFixture;

namespace {

using StoryFile = StoryFixture;

// Copies the names in list order, so that one comparison covers count, order and content.
std::vector<std::wstring> names(const std::vector<StoryPartPart *> &elements)
{
    std::vector<std::wstring> out;
    for (const StoryPartPart *e : elements)
        out.push_back(e->getName());
    return out;
}

TEST_F(StoryFile, ReadsPartsStepsAndRecordsWithTheirDefaults)
{
    // The log has to exist before load(), because the warnings are raised while the text is being
    // read.
    Vel3D::DataWarningLog log;
    load(LR"(<STORY>
<STORY_PART NAME="INTRO" SPEEDMULT="2" SKIP_PART="SKIP" UNLOCK_TMP="1" UNLOCK_POST="GOD0">
    <NEEDED_UNLOCKS> "|A|" "|B|" </NEEDED_UNLOCKS>
    <UNLOCK_POST> "|X|" "|Y|" </UNLOCK_POST>
    <UNLOCK_TMP_PRE> "|T|" </UNLOCK_TMP_PRE>
    <PART_PART NAME="SKIP"/>
    <SWITCH><SWITCH_PARM PART_PART_NAME="SKIP"/></SWITCH>
    <SWITCH SWITCH_AT="1" TIMER="2.5" PLAY_SOUND="Ding">
        <SWITCH_PARM PART_PART_NAME="SKIP" VISIBLE="0" USE_DRAW_RECT="1" SPEED="2" UEBERSCHWING_PERC="10"
                     UEBERSCHWING_TIME="0.5" START_MUSIK="1" STOP_STD_MUSIK="1"/>
    </SWITCH>
    <START_END_PARAM ON_END_MENU="KAMPAGNE" START_LEVEL="1" CHAPTER="1" LEVEL="0">
        <ACHIVEMENT ACHIVEMENT="STORY_SEEN" INC_ACHIVEMENT="1.5"/>
        <ACHIVEMENT ACHIVEMENT="NO_AMOUNT"/>
        <GEBAEUDE> "|HAUS|" </GEBAEUDE>
        <BLEND_GUI GUI_NAME="T_X" GOAL="AN"/>
    </START_END_PARAM>
</STORY_PART>
<STORY_PART/>
</STORY>)");
    // ASSERT rather than EXPECT, since the lines below index into the list.
    ASSERT_EQ(manager().getParts().size(), 2u);
    const StoryPart &part = *manager().getParts()[0];
    EXPECT_EQ(part.getName(), L"INTRO");
    EXPECT_EQ(part.speedMult, 2.0f);
    EXPECT_EQ(part.skipPart, L"SKIP");
    EXPECT_TRUE(part.unlockTmp);
    // The quoted |A| and |B| arrive as plain names, without quotes or bars, in file order.
    EXPECT_EQ(part.getNeededUnlocks(), (std::vector<std::wstring>{L"A", L"B"}));
    // The attribute's name comes first, then the child's values.
    EXPECT_EQ(part.unlockPost, (std::vector<std::wstring>{L"GOD0", L"X", L"Y"}));
    EXPECT_EQ(part.unlockTmpPre, (std::vector<std::wstring>{L"T"}));
    // No UNLOCK_PRE was given in either form, and the neighbouring UNLOCK_TMP_PRE must not leak
    // into it.
    EXPECT_TRUE(part.unlockPre.empty());

    ASSERT_EQ(part.getSwitches().size(), 2u);
    const Solitaire::StorySwitch &first = part.getSwitches()[0];
    // The first SWITCH has no attributes, so these are the defaults. With 2 a step waits for a
    // click and its timer does not advance it; 1 advances by timer and 3 by either.
    EXPECT_EQ(first.switchAt, 2);
    EXPECT_EQ(first.timer, 1.0f);
    ASSERT_EQ(first.params.size(), 1u);
    // A change without VISIBLE shows its elements and changes nothing else.
    EXPECT_TRUE(first.params[0].visible);
    // -1 stands for "leave as it is". It cannot be 0, because USE_DRAW_RECT counts the POSITION
    // entries from 0 and 0 would select the first one.
    EXPECT_EQ(first.params[0].useDrawRect, -1);
    EXPECT_EQ(first.params[0].useColor, -1);
    EXPECT_EQ(first.params[0].speed, 0.0f);
    const Solitaire::StorySwitch &second = part.getSwitches()[1];
    EXPECT_EQ(second.switchAt, 1);
    EXPECT_EQ(second.timer, 2.5f);
    EXPECT_EQ(second.playSound, L"Ding");
    const Solitaire::StorySwitchParam &change = second.params[0];
    EXPECT_FALSE(change.visible);
    EXPECT_EQ(change.useDrawRect, 1);
    EXPECT_EQ(change.overshootPercent, 10.0f);
    EXPECT_EQ(change.overshootTime, 0.5f);
    EXPECT_TRUE(change.startMusik);
    EXPECT_TRUE(change.stopStdMusik);
    // START_STD_MUSIK is missing from the text while the similar START_MUSIK and STOP_STD_MUSIK
    // are set, which shows that the flags are read separately.
    EXPECT_FALSE(change.startStdMusik);

    const Solitaire::StoryStartEndParam &actions = part.getStartEndParam();
    EXPECT_EQ(actions.onEndMenu, L"KAMPAGNE");
    EXPECT_TRUE(actions.startLevel);
    EXPECT_EQ(actions.chapter, 1);
    // An amount without INC_ACHIVEMENT is dropped, and said so.
    ASSERT_EQ(actions.achivements.size(), 1u);
    // The surviving record is the one with INC_ACHIVEMENT="1.5"; NO_AMOUNT is gone.
    EXPECT_EQ(actions.achivements[0].achivement, L"STORY_SEEN");
    EXPECT_EQ(actions.achivements[0].amount, 1.5f);
    EXPECT_EQ(actions.gebaeude, (std::vector<std::wstring>{L"HAUS"}));
    ASSERT_EQ(actions.guiBlends.size(), 1u);
    // BLEND_GUI was given no speed, and -1 marks that.
    EXPECT_EQ(actions.guiBlends[0].speed, -1.0f);
    // Exactly one warning for the whole text: leaving out a name, a step's attributes or a blend's
    // speed is allowed and stays silent.
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find(L"Story.str:14:"), std::wstring::npos) << log.texts()[0];
    EXPECT_NE(log.texts()[0].find(L"dropped"), std::wstring::npos);

    // A part without NAME is named by its object id; without records it
    // has every default.
    const StoryPart &bare = *manager().getParts()[1];
    // The id is handed out at run time, so the expected name is built from the object and not
    // written as a constant.
    EXPECT_EQ(bare.getName(), std::to_wstring(bare.getID()));
    EXPECT_EQ(bare.speedMult, 1.0f);
    EXPECT_FALSE(bare.getStartEndParam().startLevel);
    // -1 means not started yet; startNextPart() brings a part with steps to 0.
    EXPECT_EQ(bare.currentSwitch, -1);
}

// RELATIV_TO is looked up by name among the elements of the same part. A reference that cannot be
// used leaves the parent null, which places the element in the story window, and costs one
// warning.
TEST_F(StoryFile, ResolvesRelativToWithinItsPartAndBreaksCycles)
{
    struct Case {
        const wchar_t *elements;
        std::vector<const wchar_t *> parents; // per element, "" for the story window
        // Counted per element that loses its parent. In the last case A, B and C form the ring and
        // give 3, while D hangs off B, keeps it and adds none.
        std::size_t warnings;
    };
    const Case cases[] = {
        {LR"(<PART_PART NAME="A"/><PART_PART NAME="B" RELATIV_TO="A"/><PART_PART NAME="C" RELATIV_TO="B"/>)",
         {L"", L"A", L"B"}, 0},
        // The first element of that name is the parent.
        {LR"(<PART_PART NAME="A"/><PART_PART NAME="B" RELATIV_TO="A"/><PART_PART NAME="A"/>)", {L"", L"A", L""}, 0},
        // A name of another part (OTHER below) is unknown here.
        {LR"(<PART_PART NAME="A" RELATIV_TO="OTHER"/>)", {L""}, 1},
        // Cycles, itself included: every element on one is in the window;
        // those hanging off a cycle keep their parent.
        {LR"(<PART_PART NAME="A" RELATIV_TO="A"/>)", {L""}, 1},
        {LR"(<PART_PART NAME="A" RELATIV_TO="C"/><PART_PART NAME="B" RELATIV_TO="A"/>
             <PART_PART NAME="C" RELATIV_TO="B"/><PART_PART NAME="D" RELATIV_TO="B"/>)",
         {L"", L"", L"", L"B"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.elements);
        // Each case gets an empty manager, so that index 1 below can only be this case's part P.
        restart();
        Vel3D::DataWarningLog log;
        // FIRST comes before P and owns OTHER. The name therefore exists in the file when the
        // third case asks for it, and the lookup must still fail because it belongs to a different
        // part.
        load(std::wstring(L"<STORY><STORY_PART NAME=\"FIRST\"><PART_PART NAME=\"OTHER\"/></STORY_PART>\n"
                          L"<STORY_PART NAME=\"P\">") +
             c.elements + L"</STORY_PART></STORY>");
        const StoryPart &part = *manager().getParts()[1];
        ASSERT_EQ(part.getElements().size(), c.parents.size());
        for (std::size_t i = 0; i < c.parents.size(); ++i) {
            const StoryPartPart *parent = part.getElements()[i]->parent;
            // A null parent is compared as the empty string, matching the "" entries of the table.
            EXPECT_EQ(parent ? parent->getName() : L"", c.parents[i]) << "element " << i;
        }
        // A parent is always an element of the same part.
        if (c.parents.size() > 1 && *c.parents[1]) {
            // Compares pointers, because names cannot tell two elements called A apart. In the
            // second case elements 0 and 2 are both A, and B must hang on element 0, the one
            // findPartPart() returns. The size test in the condition keeps one-element cases from
            // reading parents[1].
            EXPECT_EQ(part.getElements()[1]->parent, part.findPartPart(c.parents[1]));
        }
        EXPECT_EQ(log.warnings().size(), c.warnings);
    }
}

TEST_F(StoryFile, ReportsWhatItDoesNotUnderstandOnceWithFileLineAndElement)
{
    Vel3D::DataWarningLog log;
    load(L"<STORY>\n<STORY_PART NAME=\"P\" SPEEDMUL=\"2\">\n<PART_PART NAME=\"E\" VISIBEL=\"0\">\n"
         L"<POSITION L=\"0.1\" WIDTH=\"3\"/>\n</PART_PART>\n<SWITCH TIMER=\"x\"/>\n<SWITCHES/>\n</STORY_PART>\n"
         L"<VORLAGE/>\n</STORY>");
    EXPECT_EQ(log.texts(), (std::vector<std::wstring>{
                               L"Story.str:9: STORY/VORLAGE: unknown element VORLAGE",
                               L"Story.str:2: STORY/STORY_PART[P]: unknown attribute SPEEDMUL",
                               L"Story.str:7: STORY/STORY_PART[P]/SWITCHES: unknown element SWITCHES",
                               L"Story.str:6: STORY/STORY_PART[P]/SWITCH: TIMER: \"x\" is no number; read as 0",
                               L"Story.str:3: STORY/STORY_PART[P]/PART_PART[E]: unknown attribute VISIBEL",
                               L"Story.str:4: STORY/STORY_PART[P]/PART_PART[E]/POSITION: unknown attribute WIDTH",
                           }));
    // The part and its element are still read with what was understood.
    ASSERT_EQ(manager().getParts().size(), 1u);
    // VISIBEL="0" is not taken for VISIBLE, so the element keeps its default and stays visible.
    EXPECT_TRUE(manager().getParts()[0]->getElements()[0]->visible);
}

// The reader takes resources first, then templates, then parts, wherever they stand in the file.
// Here the part stands first and the animation file last, yet the part finds its template and the
// complaint about the animation file heads the log.
TEST_F(StoryFile, ReadsResourcesTemplatesAndPartsInItsOwnOrder)
{
    Vel3D::DataWarningLog log;
    // Parts before the templates they use, a second VORLAGEN ignored.
    load(LR"(<STORY>
<STORY_PART NAME="P"><PART_PART NAME="E" VORLAGE="T2"/></STORY_PART>
<VORLAGEN>
    <PART_PART NAME="T1" TEXT_ID="ONE"/>
    <PART_PART NAME="T2" VORLAGE="T1" MUSIK="M"/>
    <PART_PART NAME="T3" VORLAGE="T4"/>
    <PART_PART NAME="T4"/>
</VORLAGEN>
<VORLAGEN><PART_PART NAME="T5"/></VORLAGEN>
<ANIMATIONEN_FILE FILE="no\such\file.ani"/>
</STORY>)");
    // T5 is missing because it stands in the second VORLAGEN block.
    EXPECT_EQ(names(manager().getTemplates()), (std::vector<std::wstring>{L"T1", L"T2", L"T3", L"T4"}));
    const StoryPartPart &e = *manager().getParts()[0]->getElements()[0];
    // Inherited through two templates: T1 sets the text id, T2 takes it over from T1 and adds the
    // music, and E takes both from T2.
    EXPECT_EQ(e.textId, L"ONE");
    EXPECT_EQ(e.musik, L"M");
    // A template can only name one before it.
    EXPECT_TRUE(manager().findTemplate(L"T3")->musik.empty());
    const std::vector<std::wstring> texts = log.texts();
    // The missing animation file, the second VORLAGEN and the forward reference from T3 to T4 give
    // one warning each. E's use of T2 gives none.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find(L"file.ani\" cannot be read"), std::wstring::npos) << texts[0];
    EXPECT_NE(texts[1].find(L"only the first VORLAGEN"), std::wstring::npos) << texts[1];
    EXPECT_NE(texts[2].find(L"VORLAGE \"T4\" names no template"), std::wstring::npos) << texts[2];
}

TEST_F(StoryFile, CapsWhatADamagedFileCounts)
{
    std::wstring steps;
    // The <= writes one entry more than the limit, the smallest excess that must be cut. The loop
    // for the positions does the same.
    for (std::size_t i = 0; i <= Solitaire::kMaxStorySteps; ++i)
        steps += L"<SWITCH/>";
    std::wstring positions;
    for (std::size_t i = 0; i <= Solitaire::kMaxStoryEntries; ++i)
        positions += L"<POSITION/>";
    Vel3D::DataWarningLog log;
    StoryPart &part = loadPart(L"", steps + L"<PART_PART NAME=\"E\">" + positions + L"</PART_PART>");
    // Reading stops at the limit but keeps everything up to it, so the part stays usable.
    EXPECT_EQ(part.getSwitches().size(), Solitaire::kMaxStorySteps);
    EXPECT_EQ(part.getElements()[0]->getPositions().size(), Solitaire::kMaxStoryEntries);
    // One warning for the steps and one for the positions; the two lists are capped independently.
    EXPECT_EQ(log.warnings().size(), 2u);
}

TEST_F(StoryFile, AMissingFileIsNamedAndGivesNoParts)
{
    Vel3D::DataWarningLog log;
    // A file that cannot be read is reported by the return value and by a warning that names it,
    // and the manager is left without parts.
    EXPECT_FALSE(manager().loadFile(L"no\\such\\Story.str"));
    EXPECT_TRUE(manager().getParts().empty());
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find(L"Story.str"), std::wstring::npos);
}

} // namespace
