/*
 * Feeds typed lines to TypedConsoleCommand and to the shared ConsoleCommandBus, and checks what is
 * parsed, run, answered and offered. A receiver registers its commands in its constructor, so
 * creating one as a local variable is enough to make them reachable through the bus, and its
 * destruction takes them away again. The bus is one instance for the whole process, so the
 * expected answers hold only while no other receiver is alive. Running a line leaves its answer in
 * the result field of that line.
 */
#include "engine/core/console/ConsoleCommand.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using Vel3D::ConsoleCommand;
using Vel3D::ConsoleCommandBus;
using Vel3D::TypedConsoleCommand;

// A receiver with E_Debug (1 parameter) and E_Exit (0 parameters) that records
// what it ran.
class DebugReceiver : public Vel3D::ConsoleCommandReceiver {
public:
    DebugReceiver()
    {
        registerCommand(new ConsoleCommand(L"E_Debug", 1, L"E_Debug 0/1; um Debugausgaben zu zeigen"));
        registerCommand(new ConsoleCommand(L"E_Exit", 0, L"E_Exit 1; um Anwendung zu beenden"));
    }
    void execute(ConsoleCommand &command, TypedConsoleCommand &line) override
    {
        // Records the registered spelling rather than the typed one, so a line "e_debug 1" shows
        // up as "E_Debug:1". A missing parameter reads as empty, which makes E_Exit appear as
        // "E_Exit:".
        ran.push_back(command.getName() + L":" + line.getString(0));
        // An empty result marks a command that ran, as opposed to the help text or
        // kCommandNotFound.
        line.result.clear();
    }
    void complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions) override
    {
        if (line.is(L"E_Debug"))
            suggestions = debugSuggestions;
    }
    std::vector<std::wstring> ran;
    std::vector<std::wstring> debugSuggestions;
};

class OtherReceiver : public Vel3D::ConsoleCommandReceiver {
public:
    OtherReceiver() { registerCommand(new ConsoleCommand(L"e_Other", 0, L"e_Other; anderes")); }
    void execute(ConsoleCommand &, TypedConsoleCommand &line) override { line.result = L"ok"; }
};

TEST(TypedConsoleCommand, SplitsAtBlanksOnly)
{
    struct Case {
        const wchar_t *text;
        const wchar_t *command;
        std::vector<std::wstring> parameters;
    };
    // Leading and repeated blanks vanish, but a tab is part of the word it stands in. A line of
    // blanks only is not split: the three blanks themselves become the command.
    const Case cases[] = {
        {L"E_Debug 1", L"E_Debug", {L"1"}},
        {L"   E_Debug    1   ", L"E_Debug", {L"1"}},
        {L"E_Debug\t1", L"E_Debug\t1", {}},
        {L"", L"", {}},
        {L"   ", L"   ", {}},
        {L"a b\tc  D", L"a", {L"b\tc", L"D"}},
    };
    for (const Case &c : cases) {
        TypedConsoleCommand line(c.text);
        EXPECT_EQ(line.command, c.command) << "'" << line.lowerLine.size() << "'";
        EXPECT_EQ(line.parameters, c.parameters);
        EXPECT_EQ(line.lowerCommand, Vel3D::toLowerAscii(c.command));
        EXPECT_EQ(line.cursor, -1);
    }
    // Lowering is limited to ASCII, so the umlaut keeps its capital form while B, C and X change.
    TypedConsoleCommand upper(L"\u00c4BC Xy");
    EXPECT_EQ(upper.lowerLine, L"\u00c4bc xy") << "only A to Z change";
    EXPECT_EQ(upper.lowerParameters, std::vector<std::wstring>{L"xy"});
}

TEST(TypedConsoleCommand, ParameterGettersReadMissingAsEmpty)
{
    // Parameters are counted from 0 after the command: 42 is 0, -7x is 3, 0x1F is 4, 99999999999
    // is 6 and -0x1 is 10.
    TypedConsoleCommand line(L"cmd 42 FF true -7x 0x1F 2.5e1 99999999999 1.5 abc 100000000 -0x1");
    struct IntCase {
        int index, expected;
    };
    // Reading stops at the first character that does not fit, so -7x gives -7 and abc gives 0. A
    // number too large for int is held at INT_MAX, and an index outside the list, such as 20 or
    // -1, reads as 0.
    const IntCase ints[] = {{0, 42}, {3, -7}, {6, INT_MAX}, {8, 0}, {9, 100000000}, {20, 0}, {-1, 0}, {2, 0}};
    for (const IntCase &c : ints)
        EXPECT_EQ(line.getInt(c.index), c.expected) << "getInt(" << c.index << ")";
    EXPECT_EQ(line.getHex(1), 255u);
    EXPECT_EQ(line.getHex(4), 31u);
    // As a hexadecimal number 100000000 is 2 to the power of 32, one more than 32 bits can hold,
    // so it is clamped to the largest value. The next check reaches the same value by another way,
    // by negating 1.
    EXPECT_EQ(line.getHex(9), 0xFFFFFFFFu) << "too large";
    EXPECT_EQ(line.getHex(10), 0xFFFFFFFFu) << "a sign negates";
    EXPECT_EQ(line.getHex(20), 0u);
    EXPECT_FALSE(line.getBool(2)) << "true reads as 0";
    EXPECT_TRUE(line.getBool(0));
    EXPECT_DOUBLE_EQ(line.getDouble(5), 25.0);
    EXPECT_FLOAT_EQ(line.getFloat(7), 1.5f);
    EXPECT_DOUBLE_EQ(line.getDouble(8), 0.0);
    EXPECT_EQ(line.getString(-1), L"");
    EXPECT_EQ(line.getString(1), L"FF");
    EXPECT_EQ(line.getLowerString(1), L"ff");
    EXPECT_TRUE(std::isinf(TypedConsoleCommand(L"c 1e999").getDouble(0)));
    // The trailing x ends the number after the exponent: -0.5 times 0.1 is -0.05.
    EXPECT_DOUBLE_EQ(TypedConsoleCommand(L"c -.5e-1x").getDouble(0), -0.05);
}

TEST(ConsoleCommandReceiver, RunsRegisteredCommandsIgnoringCase)
{
    DebugReceiver receiver;
    struct Case {
        const wchar_t *text;
        std::vector<std::wstring> ran;
        const wchar_t *result;
    };
    // E_Debug needs one parameter; without it the command is not executed and its help text
    // becomes the result. With a tab in place of the blank the whole text is the command name,
    // which nobody has registered.
    const Case cases[] = {
        {L"e_debug 1", {L"E_Debug:1"}, L""},
        {L"  E_DEBUG   0 ", {L"E_Debug:0"}, L""},
        {L"E_Debug", {}, L"E_Debug 0/1; um Debugausgaben zu zeigen"},
        {L"E_Debug\t1", {}, Vel3D::kCommandNotFound},
        {L"E_Exit", {L"E_Exit:"}, L""},
        {L"nothing here", {}, Vel3D::kCommandNotFound},
    };
    for (const Case &c : cases) {
        // The receiver outlives the single case, so its record has to be emptied before each line.
        receiver.ran.clear();
        TypedConsoleCommand line(c.text);
        ConsoleCommandBus::getInstance().run(line);
        EXPECT_EQ(receiver.ran, c.ran) << Vel3D::toLowerAscii(c.text).size();
        EXPECT_EQ(line.result, c.result) << "line of " << line.line.size() << " characters";
    }
}

TEST(ConsoleCommandReceiver, FirstRegistrationOfANameWins)
{
    DebugReceiver receiver;
    // The name differs from the registered one only in case and counts as a duplicate. If the
    // second entry had replaced the first, the line below with its single parameter would fall
    // short of the 5 it asks for.
    EXPECT_FALSE(receiver.registerCommand(new ConsoleCommand(L"e_debug", 5, L"second")));
    TypedConsoleCommand line(L"E_Debug 1");
    ConsoleCommandBus::getInstance().run(line);
    EXPECT_EQ(receiver.ran, std::vector<std::wstring>{L"E_Debug:1"});
    EXPECT_EQ(receiver.findCommand(L"E_DEBUG")->getHelp(), L"E_Debug 0/1; um Debugausgaben zu zeigen");
}

TEST(ConsoleCommandReceiver, CommandSignalFiresBeforeExecuteAndBothReceiversRun)
{
    struct Listener : sigslot::has_slots<> {
        DebugReceiver *receiver = nullptr;
        // Starts at a value the receiver cannot reach here, so a signal that never fires fails the
        // check for 0.
        std::size_t ranBefore = 99;
        void onCommand(ConsoleCommand &, TypedConsoleCommand &) { ranBefore = receiver->ran.size(); }
    } listener;
    DebugReceiver first, second;
    listener.receiver = &first;
    // Only the command of the first receiver is connected; the second one has its own command
    // object under the same name.
    first.findCommand(L"E_Debug")->connect(&listener, &Listener::onCommand);
    TypedConsoleCommand line(L"E_Debug 1");
    ConsoleCommandBus::getInstance().execute(line);
    EXPECT_EQ(listener.ranBefore, 0u);
    EXPECT_EQ(first.ran.size(), 1u);
    EXPECT_EQ(second.ran.size(), 1u) << "a name registered twice runs in both receivers";
}

TEST(ConsoleCommandReceiver, DestroyedReceiverLeavesTheBus)
{
    TypedConsoleCommand line(L"e_other");
    {
        OtherReceiver other;
        ConsoleCommandBus::getInstance().run(line);
        EXPECT_EQ(line.result, L"ok");
    }
    // The same line is run again, so the "ok" of the first run must be overwritten once the
    // receiver is gone.
    ConsoleCommandBus::getInstance().run(line);
    EXPECT_EQ(line.result, Vel3D::kCommandNotFound);
}

TEST(ConsoleCommandBus, CompletionOffers)
{
    DebugReceiver debug;
    OtherReceiver other;
    struct Case {
        const wchar_t *text;
        std::vector<std::wstring> suggestions;
        std::vector<std::wstring> offers;
    };
    // Names are offered in the order of registration and matched ignoring case. A complete name
    // offers its suggestions as whole lines in the registered spelling, or nothing if there are
    // none. The typed parameter does not filter them: "e_debug 1" still offers "E_Debug 0". Once a
    // parameter follows, the name must be complete, so "e_de 1" offers nothing.
    const Case cases[] = {
        {L"e_", {}, {L"E_Debug", L"E_Exit", L"e_Other"}},
        {L"", {}, {L"E_Debug", L"E_Exit", L"e_Other"}},
        {L"E_D", {}, {L"E_Debug"}},
        {L"E_Debug", {}, {}},
        {L"e_debug", {L"0", L"1"}, {L"E_Debug 0", L"E_Debug 1"}},
        {L"e_debug 1", {L"0"}, {L"E_Debug 0"}},
        {L"e_de 1", {L"0"}, {}},
        {L"x", {}, {}},
    };
    for (const Case &c : cases) {
        debug.debugSuggestions = c.suggestions;
        std::vector<std::wstring> offers;
        ConsoleCommandBus::getInstance().complete(TypedConsoleCommand(c.text), offers);
        EXPECT_EQ(offers, c.offers) << "line of " << std::wstring(c.text).size() << " characters: "
                                    << testing::PrintToString(c.offers.size());
    }
}

} // namespace
