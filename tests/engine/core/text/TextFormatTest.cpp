/*
 * Checks formatText, a printf-like formatter that takes its arguments as a typed list, and
 * decimalPointOfLocale, which picks a decimal point from a locale name. Most tests pass tables to
 * runCases; others measure the length of very long output or compare with snprintf. A conversion
 * that cannot be carried out is expected to appear in the result as its own pattern text, so a
 * wrong pattern shows up in the output instead of failing.
 */
#include "engine/core/text/TextFormat.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Vel3D::FormatArg;
using Vel3D::formatText;

using testsupport::narrow;

struct Case {
    const wchar_t *pattern;
    std::vector<FormatArg> args;
    const wchar_t *expected;
};

void runCases(const std::vector<Case> &cases, wchar_t point = L'.')
{
    for (const Case &c : cases)
        EXPECT_EQ(formatText(c.pattern, c.args, point), c.expected) << "pattern '" << narrow(c.pattern) << "'";
}

TEST(FormatText, Conversions)
{
    const std::wstring owned = L"world";
    // Length prefixes cut the value to their size: 70000 as %hd is 70000-65536 = 4464, and 300 as
    // %hhu is 44. Zero with precision 0 prints no digits, and a zero character prints nothing. %s
    // accepts narrow and wide text alike. A negative * width means left alignment, so -3 pads "1"
    // on the right to three places.
    runCases({
        {L"Hallo %s!", {owned}, L"Hallo world!"},
        {L"%d Karten, %i Punkte", {52, -7}, L"52 Karten, -7 Punkte"},
        {L"[%5d|%-5d|%05d|%+d|% d]", {42, 42, -42, 42, 42}, L"[   42|42   |-0042|+42| 42]"},
        {L"%u %x %X %o %#x %#o", {3000000000u, 255, 255, 8, 255, 8}, L"3000000000 ff FF 10 0xff 010"},
        {L"%.3d|%.0d|%3.1d", {7, 0, 0}, L"007||  0"},
        {L"%d %u", {-1LL, -1}, L"-1 4294967295"},
        {L"%lld %I64d %hd %hhu", {-5000000000LL, 5000000000LL, 70000, 300}, L"-5000000000 5000000000 4464 44"},
        {L"%.2f|%8.3f|%-8.1f|%+.0f|%#.0f", {3.14159, 2.5, 1.25, 2.5, 3.0}, L"3.14|   2.500|1.2     |+2|3."},
        {L"%f", {1}, L"1.000000"},
        {L"%e|%.2E", {12345.678, 0.000123}, L"1.234568e+004|1.23E-004"},
        {L"%g|%g|%g|%g|%#g", {100000.0, 1000000.0, 0.0001, 0.5, 1.5}, L"100000|1e+006|0.0001|0.5|1.50000"},
        {L"%G|%.3g", {1e-5, 3.14159}, L"1E-005|3.14"},
        {L"%f|%F|%5.1f", {INFINITY, -INFINITY, NAN}, L"inf|-INF|  nan"},
        {L"%c%c%C", {L'A', 0x20AC, 'z'}, L"A\u20acz"},
        {L"[%c]", {0}, L"[]"},
        {L"%s|%S|%.3s|%6s|%-6s|", {"K\xf6nig", L"Pik", L"abcdef", L"ab", L"ab"}, L"K\u00f6nig|Pik|abc|    ab|ab    |"},
        {L"%ls %hs %ws", {L"a", "b", L"c"}, L"a b c"},
        {L"%s", {static_cast<const wchar_t *>(nullptr)}, L"(null)"},
        {L"%*d|%-*d|%.*f", {4, 7, 3, 7, 2, 1.0}, L"   7|7  |1.00"},
        {L"%*d", {-3, 1}, L"1  "},
        {L"100%% %d%%", {5}, L"100% 5%"},
        {L"%d", {2.9}, L"2"},
        {L"%.1f", {true}, L"1.0"},
        {L"%a", {1.0}, L"0x1p+0"},
    });
}

TEST(FormatText, DecimalCommaOnlyWhereAsked)
{
    // Only points produced by a conversion change; the literal point in "%d.%d" stays as written.
    runCases({{L"%.1f", {1.5}, L"1,5"}, {L"%g %e", {0.25, 2.0}, L"0,25 2,000000e+000"}, {L"%d.%d", {1, 5}, L"1.5"}},
             L',');
    runCases({{L"%.1f", {1.5}, L"1.5"}});
}

TEST(FormatText, HostilePatternsNeverReadPastTheArguments)
{
    // An argument of the wrong type is used up by its conversion, so in "%s|%d" the 7 still
    // reaches %d. Unsupported letters such as %n or %k use none, which leaves the 5 for the %d
    // that follows. A text given for a * width is used up too.
    runCases({
        {L"%s", {5}, L"%s"},
        {L"%s|%d", {5, 7}, L"%s|7"},
        {L"%d", {L"text"}, L"%d"},
        {L"a%nb%d", {5}, L"a%nb5"},
        {L"%d%d%d%d%d%d%d%d%d%d", {1}, L"1%d%d%d%d%d%d%d%d%d"},
        {L"%s %s %s", {}, L"%s %s %s"},
        {L"%p", {5}, L"%p"},
        {L"%c", {L"x"}, L"%c"},
        {L"%*d %d", {L"x", 5}, L"%*d 5"},
        {L"%.*f", {}, L"%.*f"},
        {L"ends with %", {}, L"ends with %"},
        {L"ends with %-08.3l", {1}, L"ends with %-08.3l"},
        {L"%k %d", {1}, L"%k 1"},
        {L"%y", {}, L"%y"},
    });
}

TEST(FormatText, HugeFieldsAreHeldAndLongOutputIsNeverCut)
{
    const std::wstring wide = formatText(L"%999999999999d", {1});
    EXPECT_EQ(wide.size(), static_cast<std::size_t>(Vel3D::kMaxFormatField));
    // The precision is held at the limit, and the two extra characters are the leading "1" and the
    // point.
    EXPECT_EQ(formatText(L"%.99999f", {1.0}).size(), static_cast<std::size_t>(Vel3D::kMaxFormatField) + 2);
    const std::wstring longText(3000, L'x');
    EXPECT_EQ(formatText(L"%s%s", {longText, longText}).size(), 6000u) << "no fixed buffer";
    std::wstring manyConversions;
    for (int i = 0; i < 20000; ++i)
        manyConversions += L"%d";
    // Two conversions print one digit each; the other 19998 find no argument and stay as two
    // characters each.
    EXPECT_EQ(formatText(manyConversions, {1, 2}).size(), 2 + 2u * 19998);
}

TEST(FormatText, MatchesTheRuntimeForPlainNumbers)
{
    const char *patterns[] = {"%d", "%5d", "%-7d", "%+d", "% 05d", "%.4d", "%x", "%#X", "%o", "%u", "%12.3f",
                              "%-+9.2f", "%.0f", "%f", "%010.4f", "%g", "%.3g", "%#.4g", "%G"};
    const double values[] = {0.0, 1.0, -1.0, 42.0, -1234.5678, 0.125, 99999.5, 123456789.0};
    for (const char *p : patterns) {
        const std::string pattern(p);
        // Decides which type is passed below. snprintf reads its variadic arguments by the
        // pattern, so an integer conversion must get an int, and -1234.5678 is compared as -1234.
        const bool integer = pattern.find_first_of("dxXou") != std::string::npos;
        for (const double v : values) {
            char expected[128];
            if (integer)
                std::snprintf(expected, sizeof expected, p, static_cast<int>(v));
            else
                std::snprintf(expected, sizeof expected, p, v);
            if (!integer && std::string(expected).find_first_of("eE") != std::string::npos)
                continue; // exponents are written with three digits here
            const std::wstring wpattern(pattern.begin(), pattern.end());
            const std::wstring got = integer ? formatText(wpattern, {static_cast<int>(v)}) : formatText(wpattern, {v});
            EXPECT_EQ(narrow(got), expected) << p << " with " << v;
        }
    }
}

TEST(DecimalPointOfLocale, CommaLanguages)
{
    struct LocaleCase {
        const char *name;
        wchar_t point;
    };
    // The language decides in long, short and tagged names alike, but the country can override it:
    // Swiss German uses a point. Empty, unknown or code-page-only names fall back to the point.
    const LocaleCase cases[] = {
        {"French_Canada.1252", L','}, {"German", L','},     {"de-DE", L','},
        {"fr_FR.UTF-8", L','},        {"deu", L','},        {"German_Switzerland.1252", L'.'},
        {"English_United States.1252", L'.'}, {"C", L'.'}, {"", L'.'},
        {"ja_JP", L'.'},              {"nonsense", L'.'},   {".1252", L'.'},
    };
    for (const LocaleCase &c : cases)
        EXPECT_EQ(Vel3D::decimalPointOfLocale(c.name), c.point) << c.name;
}

} // namespace
