/*
 * Drives the in-game console by key codes and checks its visibility, typing, completion, editing
 * and history. ConsoleFixture opens a console on a German layout; type() looks up the key of each
 * character and sends it through press() to onConsoleKey, while the console's signals are written
 * to a log. Enter runs the current line over the shared command bus and puts a new empty line
 * behind it. The last test replaces the direct calls by a fake keyboard polled through the input
 * interface. The forced keyboard base outlives a test object, so it has to be taken back at the
 * end of each test that sets it.
 */
#include "../input/InputTestFixture.h"

#include "engine/core/console/InGameConsole.h"
#include "engine/core/input/TastaturLayout.h"
#include "engine/core/property/XMLNode.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/input/KeyboardLayout.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vel3D;
using namespace platform;

namespace {

using testsupport::narrow;

// The engine's seven commands, for completion.
class EngineLikeReceiver : public ConsoleCommandReceiver {
public:
    // The order of the names matters, because the completion test expects the offers in exactly
    // this order. Each command takes one parameter, so "E_Debug 1" runs.
    EngineLikeReceiver()
    {
        for (const wchar_t *name : {L"E_Exit", L"E_MaxConsoleHistory", L"E_Debug", L"E_ShowOutputWindow",
                                    L"E_SetErrorOutputPriority", L"E_SetWarningOutputPriority",
                                    L"E_SetInfoOutputPriority"})
            registerCommand(new ConsoleCommand(name, 1, std::wstring(name) + L" x; Test"));
    }
    void execute(ConsoleCommand &, TypedConsoleCommand &line) override { line.result = L"ok"; }
};

// The caller owns the returned layout and gives it up with release().
TastaturLayout *makeLayout()
{
    XMLNode node;
    // The SONDER entry makes the key at DIK_SLASH typable. The German base has the underscore
    // there, which type() needs for names such as E_Debug.
    parseXMLNode(node,
                 L"<TASTATUR_LAYOUT><KEY KEY_NAME=\"DIK_BACK\" KEY_TYPE=\"BACKSPACE\"/>"
                 L"<KEY KEY_NAME=\"DIK_DELETE\" KEY_TYPE=\"DEL\"/>"
                 L"<KEY KEY_NAME=\"DIK_SLASH\" KEY_TYPE=\"SONDER\"/></TASTATUR_LAYOUT>",
                 XML_SOURCE_TEXT);
    return new TastaturLayout(node);
}

class ConsoleFixture : public ::testing::Test, public sigslot::has_slots<> {
protected:
    // Leaves a visible console with one empty line and an empty log. The signals are connected
    // before the first trim and the toggle key, so whatever these two report has to be cleared at
    // the end.
    void SetUp() override
    {
        forceKeyboardBaseForTesting(true, KeyboardBase::German);
        layout = makeLayout();
        console = std::make_unique<InGameConsole>();
        console->setLayout(layout);
        console->setEnabled(true);
        console->consoleToggled.connect(this, &ConsoleFixture::onToggled);
        console->consoleLineAdded.connect(this, &ConsoleFixture::onAdded);
        console->consoleLineRemoved.connect(this, &ConsoleFixture::onRemoved);
        console->trimConsoleHistory(); // as the engine's construction leaves it
        press(InGameConsole::kToggleKey);
        log.clear();
    }
    // The console goes first, because it was handed the layout and must not outlive it.
    void TearDown() override
    {
        console.reset();
        layout->release();
        forceKeyboardBaseForTesting(false);
    }
    void onToggled(const bool &shown) { log.push_back(shown ? "shown" : "hidden"); }
    void onAdded(TypedConsoleCommand *, const int &) { log.push_back("added"); }
    // Names the removed line by its text, so a test can check which line was dropped and at what
    // point among the other signals.
    void onRemoved(TypedConsoleCommand *line) { log.push_back("removed " + narrow(line->line)); }

    // Calls the key handler directly with the modifiers currently set in keys. There is no release
    // event, so one call is one keystroke.
    void press(unsigned char key) { console->onConsoleKey(keys, key); }
    // Presses the key of each character, holding Shift or AltGr as its
    // column asks.
    void type(const char *text)
    {
        for (const char *p = text; *p; ++p) {
            unsigned char key = 0;
            const wchar_t c = static_cast<wchar_t>(*p);
            // A failed assertion leaves only this helper, not the calling test, which then goes on
            // with a partly typed line.
            ASSERT_TRUE(layout->findKeyByChar(c, key)) << *p;
            // Shift is held only if the character is in column 1 and not also in column 0. A key
            // that gives the same character in both columns is therefore pressed plain.
            keys.keys[DIK_LSHIFT] = layout->getColumnChar(key, 1) == c && layout->getColumnChar(key, 0) != c ? 0x80 : 0;
            // AltGr is the last choice, taken for column 2 only when Shift has not been chosen
            // already.
            keys.keys[DIK_RMENU] = layout->getColumnChar(key, 2) == c && !keys.keys[DIK_LSHIFT] ? 0x80 : 0;
            press(key);
            // Both modifiers are let go after each character, or they would change the next key
            // pressed by the test.
            keys.keys[DIK_LSHIFT] = keys.keys[DIK_RMENU] = 0;
        }
    }
    std::wstring line() const { return console->getCurrentLine()->line; }
    int cursor() const { return console->getCurrentLine()->cursor; }

    KeyState keys;
    TastaturLayout *layout = nullptr;
    std::unique_ptr<InGameConsole> console;
    std::vector<std::string> log;
};

using InGameConsoleKeys = ConsoleFixture;
using InGameConsoleHistory = ConsoleFixture;

} // namespace

TEST(InGameConsole, WithoutTheOptionTheGraveKeyDoesNothing)
{
    InGameConsole console;
    KeyState keys;
    console.onConsoleKey(keys, InGameConsole::kToggleKey);
    EXPECT_FALSE(console.isVisible());
    EXPECT_TRUE(console.getLines().empty());
    int drawn = 0;
    // The drawer only counts its calls. The first draw comes while the console is hidden and must
    // not reach it, the second one after opening does.
    console.setDrawer([&drawn](const InGameConsole &) { ++drawn; });
    console.draw();
    console.setEnabled(true);
    console.onConsoleKey(keys, InGameConsole::kToggleKey);
    EXPECT_TRUE(console.isVisible());
    console.draw();
    EXPECT_EQ(drawn, 1) << "drawn only while shown";
    EXPECT_EQ(console.getLines().size(), 1u) << "the first trim makes the first line";
}

TEST_F(InGameConsoleKeys, TabCompletesToTheCommonPrefixOfTheOffers)
{
    EngineLikeReceiver engine;
    // All seven names begin with E_, so the single letter grows to that prefix and takes over its
    // registered spelling.
    type("e");
    press(DIK_TAB);
    EXPECT_EQ(line(), L"E_");
    EXPECT_EQ(cursor(), 2);
    // The completion text keeps all offers, one per line, in the order of registration.
    EXPECT_EQ(console->getCurrentLine()->completion,
              L"E_Exit\nE_MaxConsoleHistory\nE_Debug\nE_ShowOutputWindow\nE_SetErrorOutputPriority\n"
              L"E_SetWarningOutputPriority\nE_SetInfoOutputPriority");
    // The line is now "E_se", which fits the three names E_SetErrorOutputPriority,
    // E_SetWarningOutputPriority and E_SetInfoOutputPriority. They part at the letter after
    // "E_Set", so the completion ends there.
    type("se");
    press(DIK_TAB);
    EXPECT_EQ(line(), L"E_Set");
    // Backspace shortens "E_Set" to "E_Se" before xyz is added, which gives a beginning no command
    // has.
    press(DIK_BACK);
    type("xyz");
    press(DIK_TAB);
    EXPECT_EQ(line(), L"E_Sexyz") << "no offers: the text stays";
    EXPECT_EQ(console->getCurrentLine()->completion, L"");
}

TEST_F(InGameConsoleKeys, EnterRunsTheLineAndStartsANewOne)
{
    EngineLikeReceiver engine;
    press(DIK_RETURN);
    EXPECT_EQ(console->getLines().size(), 1u) << "an empty line is not run";
    EXPECT_TRUE(log.empty());
    type("e");
    press(DIK_RSHIFT); // no character of its own
    keys.keys[DIK_LSHIFT] = 0x80;
    press(DIK_Y);
    keys.keys[DIK_LSHIFT] = 0;
    EXPECT_EQ(line(), L"eZ") << "the German layout types z on the y key";
    press(DIK_NUMPADENTER);
    ASSERT_EQ(console->getLines().size(), 2u);
    EXPECT_EQ(console->getLines()[0]->result, kCommandNotFound);
    // A line that has been run has no cursor any more, shown by -1, while the new line below
    // starts with its cursor at 0.
    EXPECT_EQ(console->getLines()[0]->cursor, -1);
    EXPECT_EQ(line(), L"");
    EXPECT_EQ(cursor(), 0);
    type("E_Debug 1"); // the layout makes the key of _ typable
    press(DIK_RETURN);
    EXPECT_EQ(console->getLines()[1]->result, L"ok");
    // The layout has to know a key for the full stop, or type() would fail. The key is pressed,
    // but adds nothing to the line.
    type("E.");
    EXPECT_EQ(console->getLines()[2]->line, L"E") << "punctuation is not typed into the console";
}

TEST_F(InGameConsoleKeys, EditingWithCursorCtrlAndInsert)
{
    struct Case {
        const char *text;
        int left;
        bool ctrl;
        unsigned char key;
        const wchar_t *expected;
        int cursorAfter;
    } cases[] = {
        {"abc def", 0, true, DIK_BACK, L"abc", 3},
        {"abc  def  ", 0, true, DIK_BACK, L"abc  def", 8}, // only the blanks after the word
        {"abc def", 7, true, DIK_DELETE, L"def", 0},
        {"abc def", 4, false, DIK_BACK, L"ab def", 2},
        {"abc def", 4, false, DIK_DELETE, L"abcdef", 3},
        {"abc", 9, false, DIK_BACK, L"abc", 0},
    };
    for (const Case &c : cases) {
        // All cases share the one current line. The cursor is put back together with the text,
        // since its old position could lie beyond the end of the empty line.
        console->getCurrentLine()->parse(L"");
        console->getCurrentLine()->cursor = 0;
        type(c.text);
        for (int i = 0; i < c.left; ++i)
            press(DIK_LEFT);
        // Ctrl is pressed only after typing and moving, so it affects nothing but the key under
        // test.
        keys.keys[DIK_RCONTROL] = c.ctrl ? 0x80 : 0;
        press(c.key);
        keys.keys[DIK_RCONTROL] = 0;
        EXPECT_EQ(line(), c.expected) << c.text << " key " << int(c.key);
        EXPECT_EQ(cursor(), c.cursorAfter) << c.text;
    }
    // The last case left "abc" in the line. The text goes in after the a, and the cursor moves
    // behind it, from 1 to 3.
    console->getCurrentLine()->cursor = 1;
    console->insertConsoleText(L"XY");
    EXPECT_EQ(line(), L"aXYbc");
    EXPECT_EQ(cursor(), 3);
    // Three steps right from 3 would lead to 6, but the line has 5 characters and the cursor stops
    // at its end.
    press(DIK_RIGHT);
    press(DIK_RIGHT);
    press(DIK_RIGHT);
    EXPECT_EQ(cursor(), 5);
    type("!");
    EXPECT_EQ(line(), L"aXYbc") << "punctuation is not typed into the console";
    type(" ");
    EXPECT_EQ(line(), L"aXYbc ");
}

TEST_F(InGameConsoleHistory, ElevenCommandsDropTheOldestLine)
{
    // Nine commands and the empty line being edited make ten lines, which is still within the
    // limit.
    for (int i = 0; i < 9; ++i) {
        std::string command = "c";
        command += std::to_string(i);
        type(command.c_str());
        press(DIK_RETURN);
    }
    EXPECT_EQ(console->getLines().size(), 10u);
    log.clear();
    type("c9");
    press(DIK_RETURN);
    // The new line is added first and the oldest removed afterwards, so listeners see eleven lines
    // announced for a moment.
    EXPECT_EQ(log, (std::vector<std::string>{"added", "removed c0"}));
    EXPECT_EQ(console->getLines().size(), 10u);
    EXPECT_EQ(console->getLines().front()->line, L"c1");
    // A length below 2 is raised to 2, which leaves the last command, c9, and the empty current
    // line.
    console->setHistoryLength(0);
    EXPECT_EQ(console->getHistoryLength(), 2);
    EXPECT_EQ(console->getLines().size(), 2u);
    EXPECT_EQ(console->getLines().front()->line, L"c9");
}

TEST_F(InGameConsoleHistory, CursorKeysBrowseAndStopAtTheEnds)
{
    type("a1");
    press(DIK_RETURN);
    type("b2");
    press(DIK_RETURN);
    // Position 0 is the line being edited, 1 is b2 and 2 is a1. Four steps up therefore end at 2,
    // and two steps down lead back to the empty line.
    press(DIK_UP);
    EXPECT_EQ(line(), L"b2");
    EXPECT_EQ(cursor(), 2);
    press(DIK_UP);
    press(DIK_UP);
    press(DIK_UP);
    EXPECT_EQ(line(), L"a1") << "beyond the oldest stays there";
    EXPECT_EQ(console->getHistoryPosition(), 2);
    press(DIK_DOWN);
    press(DIK_DOWN);
    EXPECT_EQ(line(), L"");
    press(DIK_DOWN);
    EXPECT_EQ(console->getHistoryPosition(), 0);
    press(InGameConsole::kToggleKey);
    EXPECT_FALSE(console->isVisible());
    // The keys are still sent to the console; hidden, it ignores them.
    type("zz");
    EXPECT_EQ(line(), L"") << "hidden: keys do nothing";
}

// The engine's wiring: keys reach the console through consoleKey while the
// game's key signals stay silent.
TEST_F(InputFixture, ConsoleSwallowsTheGamesKeys)
{
    forceKeyboardBaseForTesting(true, KeyboardBase::German);
    TastaturLayout *layout = makeLayout();
    DirectInputInterface &input = start();
    InGameConsole console;
    console.setEnabled(true);
    console.setLayout(layout);
    console.trimConsoleHistory();
    state().keyState.consoleKey.connect(&console, &InGameConsole::onConsoleKey);
    // This tells the input whether the console is shown, and the input then holds back the game's
    // own key signals. Without the connection the Y key below would also be logged as pressed,
    // typed or released.
    console.consoleToggled.connect(&input, &DirectInputInterface::onConsoleShown);

    // Key events carry their own times, all earlier than the poll that picks them up.
    fake->keyboard->key(DIK_GRAVE, true, 1000);
    fake->keyboard->key(DIK_GRAVE, false, 1001);
    pollAt(1010);
    EXPECT_TRUE(console.isVisible());
    // Opening the console has left its own entries, which must not mix with those of the Y key.
    log.clear();
    fake->keyboard->key(DIK_Y, true, 1011);
    fake->keyboard->key(DIK_Y, false, 1012);
    pollAt(1020);
    // 21 is the decimal key code of DIK_Y. The code names the position of the key, and only the
    // layout turns it into z.
    EXPECT_EQ(log, (Log{"console 21"})) << "no pressed, typed or released while shown";
    EXPECT_EQ(console.getCurrentLine()->line, L"z");
    fake->keyboard->key(DIK_GRAVE, true, 1021);
    fake->keyboard->key(DIK_GRAVE, false, 1022);
    pollAt(1030);
    EXPECT_FALSE(console.isVisible());
    EXPECT_FALSE(input.isConsoleShown());
    layout->release();
    forceKeyboardBaseForTesting(false);
}
