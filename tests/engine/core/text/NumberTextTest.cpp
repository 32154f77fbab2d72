/*
 * Table-driven checks of the conversions between numbers and text, in both directions. The first
 * test covers writing, the next three the readers that return just a value, and the last the
 * readers that store the value through a reference and return a NumberRead describing the text.
 * The tests share no state, so they can run in any order. Failure messages for table rows name the
 * input, so a broken row can be found without a debugger.
 */
#include "engine/core/text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>

using namespace Vel3D;

TEST(NumberText, WritesTheEngineNumberForms)
{
    struct Case {
        double value;
        const wchar_t *expected;
    };
    // Without a digit count, six significant digits are kept, trailing zeros are dropped and
    // exponents have at least three digits. 0.0001 is still written plainly but 0.00001 is not.
    // 999999.5 rounds up to seven digits before the point, which no longer fit in six, so it
    // becomes 1e+006.
    const Case general[] = {
        {0.5, L"0.5"},           {2.0, L"2"},          {0.0001, L"0.0001"}, {1234567.0, L"1.23457e+006"},
        {0.0, L"0"},             {-1.5, L"-1.5"},      {123456.0, L"123456"}, {0.00001, L"1e-005"},
        {1e100, L"1e+100"},      {-2.5e-7, L"-2.5e-007"}, {1.0 / 3.0, L"0.333333"}, {999999.5, L"1e+006"},
    };
    for (const Case &c : general)
        EXPECT_EQ(doubleToText(c.value), c.expected) << "general " << c.value;

    struct DigitsCase {
        double value;
        int digits;
        const wchar_t *expected;
    };
    // With a digit count the decimal point stays even when nothing follows it, as in "2.", and
    // 0.05 already takes the exponent form. Rounding can carry, so 99.96 at three digits gives
    // "100.". A count of 0 still writes one digit: 12.5 becomes "1.e+001".
    const DigitsCase fixedDigits[] = {
        {2.0, 6, L"2."},          {2.25, 6, L"2.25"},      {0.05, 6, L"5.e-002"},   {0.5, 6, L"0.5"},
        {123456.0, 6, L"123456."}, {1234567.0, 6, L"1.23457e+006"}, {-3.5, 3, L"-3.5"}, {0.0, 6, L"0."},
        {1.0 / 3.0, 3, L"0.333"}, {99.96, 3, L"100."},     {1e-10, 2, L"1.e-010"},  {12.5, 0, L"1.e+001"},
    };
    for (const DigitsCase &c : fixedDigits)
        EXPECT_EQ(doubleToText(c.value, c.digits), c.expected) << c.value << " with " << c.digits << " digits";

    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(intToText(-2147483647 - 1), L"-2147483648");
    EXPECT_EQ(unsignedToText(4294967295u), L"4294967295");
    // Hex text is lower case with no prefix and no leading zeros, yet zero itself keeps one digit.
    EXPECT_EQ(hexToText(0xff00ff00u), L"ff00ff00");
    EXPECT_EQ(hexToText(0), L"0");
    EXPECT_EQ(hexToText(0x0000abcdu), L"abcd");
}

TEST(NumberText, ReadsIntegersLikeTheCLibrary)
{
    struct Case {
        const wchar_t *text;
        std::int32_t expected;
    };
    // A sign must touch its digit, so "- 5" reads as 0. Reading stops at the first character that
    // is not a decimal digit, which makes "0x10" 0, and values out of range stop at the nearer
    // limit.
    const Case cases[] = {
        {L"42", 42},      {L"  -17xyz", -17}, {L"+8", 8},     {L"", 0},       {L"abc", 0},
        {L"\t\n 5", 5},   {L"- 5", 0},        {L"2147483647", 2147483647},    {L"2147483648", 2147483647},
        {L"-2147483648", -2147483647 - 1},    {L"-99999999999999999999", -2147483647 - 1},
        {L"12.9", 12},    {L"ff808080", 0},   {L"0x10", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textToInt(std::wstring_view(c.text)), c.expected) << "text: " << c.text;
    EXPECT_EQ(textToInt(std::string_view(" -3")), -3);
}

TEST(NumberText, ReadsUnsignedInAnyRadix)
{
    struct Case {
        const wchar_t *text;
        int radix;
        std::uint32_t expected;
    };
    // A minus sign wraps modulo 2^32, so "-5" is 4294967291, but a magnitude that is too large
    // gives the maximum whatever its sign. Radix 0 picks the base from the prefix: "017" is 1*8+7
    // = 15. Radixes 1 and 37 are outside 2 to 36 and give 0.
    const Case cases[] = {
        {L"-5", 10, 0xFFFFFFFBu},       {L"4294967295", 10, 0xFFFFFFFFu}, {L"4294967296", 10, 0xFFFFFFFFu},
        {L"-4294967296", 10, 0xFFFFFFFFu}, {L"ff808080", 16, 0xff808080u}, {L"FF808080", 16, 0xff808080u},
        {L"0x10", 16, 16u},             {L"0X1f", 16, 31u},             {L"0x", 16, 0u},
        {L"0xg", 16, 0u},               {L"101", 2, 5u},                {L"z", 36, 35u},
        {L"0x1A", 0, 26u},              {L"017", 0, 15u},               {L"17", 0, 17u},
        {L"12", 1, 0u},                 {L"12", 37, 0u},                {L"  +7q", 10, 7u},
        {L"0x10", 10, 0u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textToUnsigned(std::wstring_view(c.text), c.radix), c.expected)
            << "radix " << c.radix << " text: " << c.text;
}

TEST(NumberText, ReadsDecimalsWithAPointInEveryLocale)
{
    struct Case {
        const wchar_t *text;
        double expected;
    };
    // An exponent mark without digits is left unread, so "2e+" is 2. A comma ends the number, and
    // words such as "inf" or hex forms are not taken as values.
    const Case cases[] = {
        {L"1.5", 1.5},     {L" -0.25", -0.25}, {L"+3", 3.0},     {L".5", 0.5},    {L"5.", 5.0},
        {L"1e3", 1000.0},  {L"1E-2", 0.01},    {L"2e", 2.0},     {L"2e+", 2.0},   {L"1,5", 1.0},
        {L".", 0.0},       {L"", 0.0},         {L"inf", 0.0},    {L"nan", 0.0},   {L"0x10", 0.0},
        {L"1.23457e+006", 1234570.0},          {L"1e-400", 0.0}, {L"-0.0001e-400", 0.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(textToDouble(std::wstring_view(c.text)), c.expected) << "text: " << c.text;
    EXPECT_TRUE(std::isinf(textToDouble(std::wstring_view(L"1e400"))));
    EXPECT_LT(textToDouble(std::wstring_view(L"-123e999")), 0.0);
    EXPECT_DOUBLE_EQ(textToDouble(std::string_view("2.5x")), 2.5);
}

// The numbers every caller reads (console parameters, command-line options,
// seeds, quick-save ids, move lists, data values): what each read takes and
// how the text held it, so strict readers refuse what leading readers take.
TEST(NumberText, ReadSaysHowTheTextHeldTheNumber)
{
    using Fit = NumberRead::Fit;
    enum Kind { Int, Unsigned, Hex, Double };
    struct Case {
        const wchar_t *text;
        Kind kind;
        // A double holds every 32-bit integer exactly, so one column serves signed, unsigned and
        // decimal rows.
        double expected;
        Fit fit;
        bool clamped;
    };
    // White space on either side still counts as Whole, while other text after the number makes it
    // Leading. Clamping is reported separately: "99999999999" is Whole and clamped. A wrapped
    // unsigned "-1" is not clamped, but a decimal that underflows to 0 is.
    const Case cases[] = {
        {L"42", Int, 42, Fit::Whole, false},
        {L" 12 \t", Int, 12, Fit::Whole, false},
        {L"-7x", Int, -7, Fit::Leading, false},
        {L"5x2", Int, 5, Fit::Leading, false},
        {L"12 34", Int, 12, Fit::Leading, false},
        {L"1.5", Int, 1, Fit::Leading, false},
        {L"x12", Int, 0, Fit::None, false},
        {L"true", Int, 0, Fit::None, false},
        {L"", Int, 0, Fit::None, false},
        {L"-", Int, 0, Fit::None, false},
        {L"99999999999", Int, 2147483647, Fit::Whole, true},
        {L"-2147483648", Int, -2147483648.0, Fit::Whole, false},
        {L"-2147483649", Int, -2147483648.0, Fit::Whole, true},
        {L"4294967295", Unsigned, 4294967295.0, Fit::Whole, false},
        {L"4294967296", Unsigned, 4294967295.0, Fit::Whole, true},
        {L"-1", Unsigned, 4294967295.0, Fit::Whole, false},
        {L"  +42", Unsigned, 42, Fit::Whole, false},
        {L"123abc", Unsigned, 123, Fit::Leading, false},
        {L"abc", Unsigned, 0, Fit::None, false},
        {L"FF", Hex, 255, Fit::Whole, false},
        {L"0x1F", Hex, 31, Fit::Whole, false},
        {L"-0x1", Hex, 4294967295.0, Fit::Whole, false},
        {L"99999999999", Hex, 4294967295.0, Fit::Whole, true},
        {L"ff80zz", Hex, 0xff80, Fit::Leading, false},
        {L"2.5e1", Double, 25, Fit::Whole, false},
        {L"-.5e-1x", Double, -0.05, Fit::Leading, false},
        {L"2e", Double, 2, Fit::Leading, false},
        {L"1.25 0", Double, 1.25, Fit::Leading, false},
        {L"1,5", Double, 1, Fit::Leading, false},
        {L".", Double, 0, Fit::None, false},
        {L"1e-400", Double, 0, Fit::Whole, true},
    };
    for (const Case &c : cases) {
        double value = 0;
        NumberRead read;
        if (c.kind == Int) {
            // Starts at 1 so that rows expecting 0 prove the reader stored the 0 itself.
            std::int32_t v = 1;
            read = readInt(std::wstring_view(c.text), v);
            value = v;
        } else if (c.kind == Double) {
            read = readDouble(std::wstring_view(c.text), value);
        } else {
            std::uint32_t v = 1;
            read = readUnsigned(std::wstring_view(c.text), v, c.kind == Hex ? 16 : 10);
            value = v;
        }
        // The message stream is narrow, so the text is copied character by character, which works
        // because the table holds only ASCII.
        const std::string text(c.text, c.text + std::wcslen(c.text));
        EXPECT_DOUBLE_EQ(value, c.expected) << "'" << text << "'";
        EXPECT_EQ(read.fit, c.fit) << "'" << text << "'";
        EXPECT_EQ(read.clamped, c.clamped) << "'" << text << "'";
        EXPECT_EQ(read.exact(), c.fit == Fit::Whole && !c.clamped) << "'" << text << "'";
    }
    double huge = 0;
    const NumberRead tooLarge = readDouble(std::string_view("1e999"), huge);
    EXPECT_TRUE(std::isinf(huge));
    EXPECT_TRUE(tooLarge.clamped);
}
