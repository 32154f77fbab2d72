/*
 * Parses short formulas into trees of term nodes and checks their values, their tokens, the random
 * numbers they draw and the clock variables they read. Each built node takes one draw from the
 * shared generator, so tests that look at random values reset it first and compare with a fresh
 * generator stepped by hand. Clock variables are looked up at evaluation, through a clock set for
 * the whole process, so a tree can be parsed before the clock is set. The last test uses very deep
 * trees to show that no step depends on the depth of the call stack.
 */
#include "engine/graphics/animations/TermNode.h"

#include "engine/core/app/PerfTimer.h"
#include "engine/core/math/Random.h"
#include "platform/base/TickSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Vel3D::parseTerm;
using Vel3D::TermNode;

namespace {

struct TermCase {
    const wchar_t *text;
    double value;
};

// Draws of the engine's generator after a reset, as unit values.
double unitDraw(int index)
{
    // A fresh generator starts in the state that a reset restores, so index 0 is the first value
    // drawn after a reset.
    Vel3D::KissRandom generator;
    std::uint32_t raw = 0;
    for (int i = 0; i <= index; ++i)
        raw = generator.next();
    return raw / Vel3D::KissRandom::divisor;
}

std::wstring repeat(const std::wstring &piece, int times)
{
    std::wstring text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(TermNode, ValuesFollowTheFirstOperatorRule)
{
    // The first operator splits the term and all that follows is its right side, with no
    // precedence: 2 * 3 + 4 is 2 * (3 + 4) = 14, and 10 - 4 - 3 is 10 - (4 - 3) = 9. A leading
    // function ends the term at its bracket, so sin[ 0 ] + 1 is 0 and sin[ cos[ 0 ] - 1 ] is
    // sin(1). Text that cannot be read as a value counts as 0, which is why "1 +" gives 1.
    const TermCase cases[] = {
        {L"2 * 3 + 4", 14},      {L"(2 * 3) + 4", 10},   {L"10 - 4 - 3", 9},      {L"8 / 2 / 2", 8},
        {L"-5", -5},             {L"", 0},               {L"time", 0},            {L"1 + sin[ 0 ]", 1},
        {L"sin[ 0 ] + 1", 0},    {L"3 MIN 2", 2},        {L"3 MOD 2", 1},         {L"-7 MOD 2", -1},
        {L"2MIN3", 2},           {L"2 MAX 7", 7},        {L"7 MIN 7", 7},         {L"3 4", 0},
        {L"((5))", 5},           {L"((2) * (3))", 6},    {L"cos[0]*3", 1},        {L"1+2", 3},
        {L"2 * (3 + 4) - 1", 12}, {L"( 1 + 2", 0},        {L"1 + 2 )", 1},         {L"1 +", 1},
        {L"1.5e1 * 2", 30},      {L"  7  ", 7},          {L"seven", 0},           {L"acos[ 1 ]", 0},
        {L"sin[ 1 - cos[ 0 ] ]", 0}, {L"sin[ cos[ 0 ] - 1 ]", std::sin(1.0)}, {L"sin[ 1 , 0 ]", 0}, {L"asin[ 0 ] + 1", 0},   {L"1\t+\t2", 3},
    };
    for (const TermCase &c : cases) {
        Vel3D::resetRandomGenerators();
        EXPECT_DOUBLE_EQ(parseTerm(c.text)->evaluate(), c.value) << std::string(c.text, c.text + wcslen(c.text));
    }
}

TEST(TermNode, TokensSplitAtOperatorCharactersAndBlanksOnly)
{
    // Word operators are not split here, so 2MIN3 stays one token although it evaluates to 2. A
    // function name keeps its opening bracket, and a tab between characters does not separate
    // them.
    EXPECT_EQ(Vel3D::splitTermTokens(L"sin[x]+2MIN3,(a-b)/c*d"),
              (std::vector<std::wstring>{L"sin[", L"x", L"]", L"+", L"2MIN3", L",", L"(", L"a", L"-", L"b", L")",
                                         L"/", L"c", L"*", L"d"}));
    EXPECT_EQ(Vel3D::splitTermTokens(L"  1\t2  [ "), (std::vector<std::wstring>{L"1\t2", L"["}));
    EXPECT_TRUE(Vel3D::splitTermTokens(L"    ").empty());
}

TEST(TermNode, RandomValuesAreDrawnOncePerBuiltNodeInBuildingOrder)
{
    // Nodes built, draws taken: one per node, and one per right argument
    // that a later "," replaces.
    const struct {
        const wchar_t *text;
        std::size_t nodes;
        int draws;
    } cases[] = {
        {L"2 * 3 + 4", 5, 5},    {L"", 1, 1},     {L"(((1)))", 1, 1}, {L"rand[ 5 , 10 ]", 3, 3},
        {L"sin[ ]", 2, 2},       {L"3 4", 1, 1},  {L"rand[ 1 , 2 , 3 ]", 3, 4},
    };
    for (const auto &c : cases) {
        const std::string label(c.text, c.text + wcslen(c.text));
        Vel3D::resetRandomGenerators();
        const std::unique_ptr<TermNode> term = parseTerm(c.text);
        EXPECT_EQ(term->countNodes(), c.nodes) << label;
        // The shared generator's next value must match that of a fresh one after the expected
        // number of draws, so both a missing and an extra draw would show.
        EXPECT_EQ(Vel3D::KissRandom::getInstance().next(), [&] {
            Vel3D::KissRandom fresh;
            for (int i = 0; i < c.draws; ++i)
                fresh.next();
            return fresh.next();
        }()) << label;
    }

    // The node first, then its left subtree, then its right one.
    Vel3D::resetRandomGenerators();
    const std::unique_ptr<TermNode> sum = parseTerm(L"1 + 2 * 3");
    EXPECT_DOUBLE_EQ(sum->getRandomValue(), unitDraw(0));
    EXPECT_DOUBLE_EQ(sum->getLeft()->getRandomValue(), unitDraw(1));
    EXPECT_DOUBLE_EQ(sum->getRight()->getRandomValue(), unitDraw(2));
    EXPECT_DOUBLE_EQ(sum->getRight()->getLeft()->getRandomValue(), unitDraw(3));
    // A function builds its right argument before its left one.
    Vel3D::resetRandomGenerators();
    const std::unique_ptr<TermNode> call = parseTerm(L"rand[ 5 , 10 ]");
    EXPECT_DOUBLE_EQ(call->getRight()->getRandomValue(), unitDraw(1));
    EXPECT_DOUBLE_EQ(call->getLeft()->getRandomValue(), unitDraw(2));
}

TEST(TermNode, RandKeepsItsPointOnEveryEvaluationAndInCopies)
{
    Vel3D::resetRandomGenerators();
    const std::unique_ptr<TermNode> term = parseTerm(L"rand[ 5 , 10 ]");
    const double first = term->evaluate();
    // The value is the lower bound plus the span times the call node's own unit value, which is
    // the first draw because that node is built before its arguments.
    EXPECT_DOUBLE_EQ(first, 5 + 5 * unitDraw(0));
    EXPECT_GE(first, 5.0);
    EXPECT_LE(first, 10.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(term->evaluate(), first);
    // Copying must take over the stored random values; drawing again would give the copy another
    // result.
    const TermNode copy(*term);
    EXPECT_EQ(copy.evaluate(), first);
    EXPECT_EQ(copy.getLeft()->getRandomValue(), term->getLeft()->getRandomValue());

    Vel3D::resetRandomGenerators();
    EXPECT_DOUBLE_EQ(parseTerm(L"rand[ 10 ]")->evaluate(), 10 * unitDraw(0)) << "one argument scales it";
}

TEST(TermNode, VariablesReadTheGameAndTheRealClock)
{
    platform::FakeTickSource ticks(1000);
    platform::ScopedTickSource scope(ticks);
    // Constructed after the fake tick source is installed, so the timer starts from the fake
    // reading of 1000.
    Vel3D::PerfTimer clock;
    const std::unique_ptr<TermNode> game = parseTerm(L"TIME * 2");
    const std::unique_ptr<TermNode> real = parseTerm(L"TIME_UP * 2");
    const std::unique_ptr<TermNode> steps = parseTerm(L"D_TIME + D_TIME_UP * 10");

    Vel3D::setTermClock(nullptr);
    ticks.advance(500);
    clock.update();
    EXPECT_EQ(game->evaluate(), 0.0) << "no clock: the variables are 0";

    Vel3D::setTermClock(&clock);
    EXPECT_DOUBLE_EQ(game->evaluate(), 1.0);
    EXPECT_DOUBLE_EQ(real->evaluate(), 1.0);
    // The step of 500 ms is 0.5 s on both clocks, which gives 0.5 + 0.5 * 10.
    EXPECT_DOUBLE_EQ(steps->evaluate(), 0.5 + 5.0);

    clock.setPaused(3, true);
    ticks.advance(250);
    clock.update();
    EXPECT_DOUBLE_EQ(game->evaluate(), 1.0) << "the game clock stands still while paused";
    EXPECT_DOUBLE_EQ(real->evaluate(), 1.5);
    // While paused the game step is 0, but the real step of 0.25 s still counts ten times.
    EXPECT_DOUBLE_EQ(steps->evaluate(), 0.0 + 2.5);

    clock.setPaused(3, false);
    ticks.advance(250);
    clock.update();
    // The game clock has run 0.5 s before and 0.25 s after the pause, the real one 1 s in all;
    // both terms double that.
    EXPECT_DOUBLE_EQ(game->evaluate(), 1.5);
    EXPECT_DOUBLE_EQ(real->evaluate(), 2.0);
    // The timer is local to this test, so the process-wide pointer must be cleared before it goes
    // out of scope.
    Vel3D::setTermClock(nullptr);
}

TEST(TermNode, HugeTermsBuildCopyEvaluateAndGoWithoutDeepRecursion)
{
    // One call per level would need 100000 nested stack frames. The sixth case alternates between
    // 1 and 0 with each level and ends at 1 because n is even; in the last, both bounds are 1 at
    // each level, so the random value has no effect.
    const int n = 100000;
    const struct {
        std::wstring text;
        double value;
    } cases[] = {
        {L"1" + repeat(L" + 1", n), n + 1.0},
        {repeat(L"(", n) + L"1" + repeat(L")", n), 1.0},
        {repeat(L"(", n) + L"1", 0.0},
        {repeat(L"sin[ ", n) + L"0" + repeat(L" ]", n), 0.0},
        {repeat(L"(", n) + L"1" + repeat(L") + 1", n), n + 1.0},
        {repeat(L"1 - (", n) + L"1" + repeat(L")", n), 1.0},
        {repeat(L"rand[ 1 , ", n) + L"1" + repeat(L" ]", n), 1.0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::unique_ptr<TermNode> term = parseTerm(cases[i].text);
        EXPECT_DOUBLE_EQ(term->evaluate(), cases[i].value) << "case " << i;
        // The copy and the original are both destroyed at the end of each pass, so destruction is
        // tested at full depth as well.
        const TermNode copy(*term);
        EXPECT_DOUBLE_EQ(copy.evaluate(), cases[i].value) << "copy of case " << i;
    }
}
