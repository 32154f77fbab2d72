/*
 * Tests small independent helpers: decimal rounding, a 32-bit flag set, a grid line walker, a
 * suffix test and conversion between wide text and Windows-1252. The line walker reports its
 * points through a signal, so walkLine gathers them in a slot and returns them as a list to
 * compare; the other helpers are called directly.
 */
#include "engine/core/math/BresenhamLine.h"
#include "engine/core/object/FlagSet.h"
#include "engine/core/math/MathUtils.h"
#include "engine/core/text/TextConvert.h"
#include "engine/core/property/XMLNode.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(RoundToDecimals, HalvesGoAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // A negative count rounds left of the decimal point: 1250 with -2 is 12.5 hundreds, which goes
    // to 13 and gives 1300. Likewise -0.125 with 2 is -12.5 hundredths and gives -0.13.
    const Case cases[] = {
        {2.5, 0, 3.0}, {-2.5, 0, -3.0}, {1.2345, 2, 1.23}, {1250.0, -2, 1300.0},
        {-1250.0, -2, -1300.0}, {0.0, 3, 0.0}, {2.4999, 0, 2.0}, {-0.125, 2, -0.13},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Vel3D::roundToDecimals(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(FlagSet, LoadSetsThenClears)
{
    struct Case {
        const wchar_t *text;
        std::uint32_t before, after;
    };
    // SET is applied before UNSET, so flag 3, named in both, ends up clear and flag 0 remains.
    // Text that is no number counts as flag 0, which turns 0x4 into 0x5. Flag -1 lands on bit 31,
    // so unsetting 4 and -1 takes 0x80000011 down to 0x1.
    const Case cases[] = {
        {LR"(<FLAG><SET>"|0|" "|3|"</SET><UNSET>"|3|"</UNSET></FLAG>)", 0u, 1u},
        {LR"(<FLAG><SET>"|33|"</SET></FLAG>)", 0x10u, 0x12u},
        {LR"(<FLAG><UNSET>"|4|" "|-1|"</UNSET></FLAG>)", 0x80000011u, 0x1u},
        {LR"(<FLAG><SET>"|x|"</SET></FLAG>)", 0x4u, 0x5u},
        {LR"(<FLAG/>)", 0x7u, 0x7u},
    };
    for (const Case &c : cases) {
        Vel3D::XMLNode node;
        ASSERT_TRUE(Vel3D::parseXMLNode(node, c.text, Vel3D::XML_SOURCE_TEXT));
        Vel3D::FlagSet flags(c.before);
        flags.load(node);
        EXPECT_EQ(flags.bits(), c.after) << Vel3D::toNarrow(c.text);
    }
}

TEST(FlagSet, BitNumbersWrapAndMergeFollowsItsMode)
{
    Vel3D::FlagSet flags;
    flags.set(33, true);
    EXPECT_TRUE(flags.isSet(1));
    EXPECT_TRUE(flags.isSet(33));
    EXPECT_EQ(flags.bits(), 2u);
    flags.set(31, true);
    flags.set(-1, false); // -1 AND 31 is 31
    EXPECT_EQ(flags.bits(), 2u);

    Vel3D::FlagSet merged(0b1010);
    merged.merge(0b0101, true);
    EXPECT_EQ(merged.bits(), 0b1111u);
    // With false, merge is an AND with the mask: 1111 and 0110 leave 0110.
    merged.merge(0b0110, false);
    EXPECT_EQ(merged.bits(), 0b0110u) << "clearing keeps only the bits of the mask";
}

// Runs one walk and returns the points in the order the slot received them. A stopAfter of -1
// never equals the point count, so the walk goes to its end.
std::vector<std::pair<int, int>> walkLine(float x0, float y0, float x1, float y1, int stopAfter = -1)
{
    struct Collector : sigslot::has_slots<> {
        Vel3D::BresenhamLine *line = nullptr;
        std::vector<std::pair<int, int>> points;
        int stopAfter = -1;
        void onPoint(const int &x, const int &y)
        {
            points.emplace_back(x, y);
            if (static_cast<int>(points.size()) == stopAfter)
                line->stop();
        }
    } collector;
    Vel3D::BresenhamLine line(x0, y0, x1, y1);
    collector.line = &line;
    collector.stopAfter = stopAfter;
    line.connect(&collector, &Collector::onPoint);
    line.walk();
    return collector.points;
}

TEST(BresenhamLine, EmitsEveryGridPointFromStartToEnd)
{
    using Points = std::vector<std::pair<int, int>>;
    struct Case {
        const char *name;
        float x0, y0, x1, y1;
        Points expected;
    };
    // Points follow the direction of travel, also when the line runs backwards. Ends are cut to
    // whole numbers first: -0.9 and 0.9 become 0, 2.7 becomes 2 and 0.2 becomes 0.
    const Case cases[] = {
        {"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"single point", 2, 2, 2, 2, {{2, 2}}},
        {"steep backwards", 1, 3, 0, 0, {{1, 3}, {1, 2}, {0, 1}, {0, 0}}},
        {"truncates toward zero", -0.9f, 0.9f, 2.7f, 0.2f, {{0, 0}, {1, 0}, {2, 0}}},
        {"diagonal", 0, 0, -2, 2, {{0, 0}, {-1, 1}, {-2, 2}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(walkLine(c.x0, c.y0, c.x1, c.y1), c.expected) << c.name;
}

TEST(BresenhamLine, SlotCanStopTheWalk)
{
    // The slot calls stop while it handles the second point, so that point is kept and the other
    // nine of the eleven are not reported.
    const auto points = walkLine(0, 0, 10, 0, 2);
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
}

TEST(EndsWith, ComparesTheTail)
{
    struct Case {
        const wchar_t *text, *suffix;
        bool expected;
    };
    const Case cases[] = {
        {L"abc", L"bc", true}, {L"abc", L"cb", false}, {L"abc", L"abcd", false},
        {L"abc", L"", true},   {L"", L"", true},       {L"abc", L"BC", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Vel3D::endsWith(c.text, c.suffix), c.expected) << "'" << Vel3D::toNarrow(c.text) << "' / '"
                                                                << Vel3D::toNarrow(c.suffix) << "'";
}

TEST(TextConvert, Windows1252BothWays)
{
    struct Case {
        std::wstring wide;
        std::string narrow;
    };
    // The last row holds the five byte values that Windows-1252 leaves unassigned; they map to the
    // code points of the same number, so they survive the round trip.
    const Case cases[] = {
        {L"abc", "abc"},
        {L"K\u00d6NIG \u00e4\u00df", "K\xd6NIG \xe4\xdf"},
        {L"\u20ac \u201e\u201c \u2122 \u0178", "\x80 \x84\x93 \x99 \x9f"},
        {L"\u0081\u008d\u008f\u0090\u009d", "\x81\x8d\x8f\x90\x9d"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Vel3D::toNarrow(c.wide), c.narrow) << c.narrow;
        EXPECT_EQ(Vel3D::toWide(c.narrow), c.wide) << c.narrow;
    }
}

TEST(TextConvert, UnmappableBecomesBlankAndNulEnds)
{
    EXPECT_EQ(Vel3D::toNarrow(L"a\u0100b\u4e2dc"), "a b c");
    EXPECT_EQ(Vel3D::toNarrow(std::wstring(L"x\xD83D\xDE00y")), "x y") << "a surrogate pair is one character";
    // The explicit length of 5 puts the NUL inside the string; built from the pointer alone, the
    // string would already end after "ab".
    EXPECT_EQ(Vel3D::toNarrow(std::wstring(L"ab\0cd", 5)), "ab");
    EXPECT_EQ(Vel3D::toWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(Vel3D::toNarrow(L""), "");
}

} // namespace

