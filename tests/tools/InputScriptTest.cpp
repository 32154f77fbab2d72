// The input scripts' shared words, as guiview and gamedrive both read them.
#include "InputScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using inputscript::Word;

TEST(InputScript, LinesKeepTheirNumbersAndSkipBlanksAndComments)
{
    const auto lines = inputscript::readLines("# a comment\n\nmove 1 2\r\n   type  Anna Lena \nwait 0.5");
    // An ASSERT, because the indexing below would run past the end of a shorter result.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].text, "move 1 2") << "the closing \\r is dropped";
    EXPECT_EQ(lines[1].number, 4);
    EXPECT_EQ(lines[1].word, "type");
    EXPECT_EQ(lines[1].rest, " Anna Lena ") << "what follows the word and one blank, as written";
    EXPECT_EQ(lines[2].args, std::vector<std::string>{"0.5"});
}

TEST(InputScript, SharedWordsAreReadOrRefusedWithTheirLine)
{
    struct Case {
        const char *line;
        bool ok;
        // Compared only when ok is true; in a refused row it merely shows which word is meant.
        Word word;
    };
    // The wait rows pin both ends of the range: 0 and 3600 are accepted, -1 and 3601 refused. A
    // word outside the shared set, like "click", is no error: it parses as Word::Other.
    const Case cases[] = {
        {"move 10 -3", true, Word::Move},
        {"move 10", false, Word::Move},
        {"move 1.5 2", false, Word::Move},
        {"press right", true, Word::Press},
        {"release middle", true, Word::Release},
        {"press thumb", false, Word::Press},
        {"wheel up", true, Word::Wheel},
        {"wheel left", false, Word::Wheel},
        {"key ESCAPE", true, Word::Key},
        {"key A B", false, Word::Key},
        {"type a b", true, Word::Type},
        {"type", false, Word::Type},
        {"wait 0", true, Word::Wait},
        {"wait 3600", true, Word::Wait},
        {"wait -1", false, Word::Wait},
        {"wait 3601", false, Word::Wait},
        {"wait soon", false, Word::Wait},
        {"png out.png", true, Word::Png},
        {"png", false, Word::Png},
        {"click HM_FreeGame", true, Word::Other},
    };
    for (const Case &c : cases) {
        const std::string script = std::string("\n") + c.line + "\n";
        const auto lines = inputscript::readLines(script);
        ASSERT_EQ(lines.size(), 1u) << c.line;
        inputscript::Command command;
        std::string error;
        EXPECT_EQ(inputscript::parseShared(lines[0], command, error), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(command.word, c.word) << c.line;
        } else {
            // rfind with start position 0 can match only at the very beginning, which makes this a
            // "starts with" test.
            EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.line << ": " << error;
        }
    }
}

TEST(InputScript, ValuesOfTheSharedWords)
{
    // One command serves all the parses, so each check reads only the field that the parse just
    // before it sets.
    inputscript::Command command;
    std::string error;
    ASSERT_TRUE(inputscript::parseShared(inputscript::readLines("move 10 -3")[0], command, error));
    EXPECT_EQ(command.x, 10);
    EXPECT_EQ(command.y, -3);
    ASSERT_TRUE(inputscript::parseShared(inputscript::readLines("press right")[0], command, error));
    EXPECT_EQ(command.button, Vel3D::VMB_RIGHT);
    ASSERT_TRUE(inputscript::parseShared(inputscript::readLines("wheel down")[0], command, error));
    EXPECT_EQ(command.wheel, -1);
    ASSERT_TRUE(inputscript::parseShared(inputscript::readLines("type Jörg <1>")[0], command, error));
    // The escape spells the one wide character that the letter in the script must become.
    EXPECT_EQ(command.text, L"J\u00f6rg <1>");
    ASSERT_TRUE(inputscript::parseShared(inputscript::readLines("wait 0.25")[0], command, error));
    EXPECT_DOUBLE_EQ(command.seconds, 0.25);
}

TEST(InputScript, AKeyAndItsModifierGoDownAndUpAroundIt)
{
    const auto plain = inputscript::keyStrokes(30, 0);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_TRUE(plain[0].code == 30 && plain[0].down && plain[1].code == 30 && !plain[1].down);
    const auto shifted = inputscript::keyStrokes(30, 1);
    ASSERT_EQ(shifted.size(), 4u);
    EXPECT_TRUE(shifted[0].down && shifted[3].code == shifted[0].code && !shifted[3].down)
        << "Shift goes down first and up last";
    EXPECT_EQ(inputscript::keyCode(L"ESCAPE"), 1) << "the DirectInput name without DIK_";
    // 0 is the answer for an unknown name, so it can't serve as a key's code.
    EXPECT_EQ(inputscript::keyCode(L"NO_SUCH_KEY"), 0);
    // Typing needs a layout that says which keys give which letters.
    std::vector<inputscript::Stroke> strokes;
    std::string error;
    EXPECT_FALSE(inputscript::typeStrokes(L"a", strokes, error));
    EXPECT_NE(error.find("no keyboard layout"), std::string::npos) << error;
}

} // namespace
