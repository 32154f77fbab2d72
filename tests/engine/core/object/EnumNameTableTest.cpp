/*
 * Checks how the text of an enum declaration becomes lookup tables between names and numbers. The
 * tests go from whole declarations through prefix aliases and the helpers for a single item to the
 * finished tables that VEL3D_ENUM_NAMES provides for two sample enums. Those samples are real
 * enums, so the table's numbers can be compared with the compiler's.
 */
#include "engine/core/object/EnumNameTable.h"

#include <gtest/gtest.h>

using namespace Vel3D;

namespace {

VEL3D_ENUM_NAMES(TestCurve, NONE, LINEAR, LINEAR_PLUS, CATMULL, CATMULL_PLUS)
VEL3D_ENUM_NAMES(TestFlags, FLAG_A = 0x10, FLAG_B, FLAG_C = 3)

} // namespace

TEST(EnumNameTable, DeclarationsGiveBothMaps)
{
    struct Case {
        const char *declaration;
        EnumValueMap values;
        EnumNameMap names;
    };
    // The two maps treat repeats differently. In "A, B=0, C" both A and B have the value 0, but
    // the name map holds one name per number and the later B wins. In "A, A=5" the later value
    // wins for the name, while 0 and 5 both still lead to A. An empty item uses up a number, and
    // zz counts as 0, though 1x is read as 1.
    const Case cases[] = {
        {"A, B=10, C", {{L"A", 0}, {L"B", 10}, {L"C", 11}}, {{0, L"A"}, {10, L"B"}, {11, L"C"}}},
        {"A=0x10, B", {{L"A", 16}, {L"B", 17}}, {{16, L"A"}, {17, L"B"}}},
        {"A,,B", {{L"A", 0}, {L"", 1}, {L"B", 2}}, {{0, L"A"}, {1, L""}, {2, L"B"}}},
        {" A ,\n\tB\r\n, C", {{L"A", 0}, {L"B", 1}, {L"C", 2}}, {{0, L"A"}, {1, L"B"}, {2, L"C"}}},
        {"A=zz, B=1x, C=Xq", {{L"A", 0}, {L"B", 1}, {L"C", 0}}, {{0, L"C"}, {1, L"B"}}},
        {"A, B=0, C", {{L"A", 0}, {L"B", 0}, {L"C", 1}}, {{0, L"B"}, {1, L"C"}}},
        {"A, A=5", {{L"A", 5}}, {{0, L"A"}, {5, L"A"}}},
        {"A = -2 , B", {{L"A", -2}, {L"B", -1}}, {{-2, L"A"}, {-1, L"B"}}},
        {"", {{L"", 0}}, {{0, L""}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(makeEnumValueMap(c.declaration, ',', false), c.values) << "declaration: " << c.declaration;
        EXPECT_EQ(makeEnumNameMap(c.declaration, ','), c.names) << "declaration: " << c.declaration;
    }
    EXPECT_EQ(makeEnumValueMap("A;B", ';', false), (EnumValueMap{{L"A", 0}, {L"B", 1}}));
}

TEST(EnumNameTable, AliasesDropThePrefixWithoutReplacingNames)
{
    // KEY_B would give the alias B the value 1, but the declared B keeps its own 2. MODE_ has
    // nothing left after its prefix and gets no alias, and X_Y_Z loses only the part up to its
    // first underscore.
    const EnumValueMap values = makeEnumValueMap("KEY_A, KEY_B, B, MODE_, X_Y_Z", ',', true);
    const EnumValueMap expected = {{L"KEY_A", 0}, {L"A", 0}, {L"KEY_B", 1}, {L"B", 2},
                                   {L"MODE_", 3}, {L"X_Y_Z", 4}, {L"Y_Z", 4}};
    EXPECT_EQ(values, expected);
}

TEST(EnumNameTable, ItemHelpers)
{
    struct SplitCase {
        const wchar_t *item;
        int valueBefore;
        const wchar_t *name;
        int value;
    };
    // Without an equals sign the value passed in stays, as 7 does for A; an empty right side sets
    // it to 0. The first equals sign splits the item, so F=a=b is named F.
    const SplitCase splits[] = {
        {L"A", 7, L"A", 7},        {L" B = 12 ", 0, L"B", 12}, {L"C=0x1f", 0, L"C", 31},
        {L"D=0X10", 0, L"D", 16},  {L"E=", 3, L"E", 0},        {L"F=a=b", 0, L"F", 0},
    };
    for (const SplitCase &c : splits) {
        std::wstring item = c.item;
        int value = c.valueBefore;
        splitEnumAssignment(item, value);
        EXPECT_EQ(item, c.name) << "item: " << c.item;
        EXPECT_EQ(value, c.value) << "item: " << c.item;
    }

    struct PrefixCase {
        const wchar_t *item;
        const wchar_t *after;
        bool result;
    };
    // A false result does not mean that the item is untouched: END_ is emptied and still reports
    // false.
    const PrefixCase prefixes[] = {
        {L"KEY_A", L"A", true}, {L"PLAIN", L"PLAIN", false}, {L"END_", L"", false}, {L"A_ b ", L"b", true},
    };
    for (const PrefixCase &c : prefixes) {
        std::wstring item = c.item;
        EXPECT_EQ(stripEnumPrefix(item), c.result) << "item: " << c.item;
        EXPECT_EQ(item, c.after) << "item: " << c.item;
    }

    std::wstring padded = L"\t\r\n x y \n";
    trimEnumItem(padded);
    EXPECT_EQ(padded, L"x y");
}

TEST(EnumNameTable, LookupsFallBackToNumbers)
{
    const EnumNameTable &curves = TestCurveNames();
    EXPECT_EQ(&curves, &TestCurveNames()) << "built once";
    EXPECT_EQ(curves.valueOf(L"CATMULL"), CATMULL);
    EXPECT_EQ(curves.valueOf(L"3"), 3);
    // An unknown name gives 0, which is also the value of NONE, so hasName is needed to tell the
    // two apart.
    EXPECT_EQ(curves.valueOf(L"catmull"), 0) << "names are case-sensitive";
    EXPECT_TRUE(curves.hasName(L"LINEAR_PLUS"));
    EXPECT_FALSE(curves.hasName(L"2"));
    EXPECT_EQ(curves.nameOf(LINEAR_PLUS), L"LINEAR_PLUS");
    EXPECT_EQ(curves.nameOf(9), L"9");

    const EnumNameTable &flags = TestFlagsNames();
    EXPECT_EQ(flags.valueOf(L"FLAG_B"), FLAG_B);
    EXPECT_EQ(FLAG_B, 17);
    EXPECT_EQ(flags.nameOf(FLAG_C), L"FLAG_C");
}
