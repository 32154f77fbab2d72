/*
 * Fills two numbers into file name patterns and checks that exactly two plain integer conversions
 * are accepted, with the output replaced on success and left as it was on refusal.
 */
#include "engine/graphics/animations/NumberedFileName.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::narrow;

} // namespace

TEST(NumberedFileName, FillsTwoIntegerConversions)
{
    // The same bits print as -1 under %d and as 4294967295 under %u. The sign counts towards the
    // width, so -2 under %04d becomes -002. A width of 64 is still accepted, while the next test
    // refuses 65.
    const struct {
        std::wstring pattern;
        std::uint32_t first, second;
        std::wstring name;
    } cases[] = {
        {L"ang_%d_%d.png", 90, 1, L"ang_90_1.png"},
        {L"a%03d_%u", 5, 7, L"a005_7"},
        {L"%5i|%d", 42, 0xFFFFFFFFu, L"   42|-1"},
        {L"%u-%04d", 0xFFFFFFFFu, 0xFFFFFFFEu, L"4294967295--002"},
        {L"%%%d%%%d%%", 1, 2, L"%1%2%"},
        {L"%0d%00003d", 1, 2, L"1002"},
        {std::wstring(2000, L'a') + L"%d%d", 3, 4, std::wstring(2000, L'a') + L"34"},
        {L"%64d%d", 1, 2, std::wstring(63, L' ') + L"12"},
    };
    for (const auto &c : cases) {
        std::wstring out = L"untouched";
        EXPECT_TRUE(Vel3D::formatNumberedFileName(c.pattern, c.first, c.second, out)) << narrow(c.pattern);
        EXPECT_EQ(out, c.name) << narrow(c.pattern);
    }
}

TEST(NumberedFileName, RefusesEveryOtherPattern)
{
    // A doubled percent sign is literal text, so "%%d%%d" holds no conversion at all.
    for (const wchar_t *pattern : {L"", L"plain.png", L"%d.png", L"%d%d%d", L"%s_%d", L"%n%d", L"%d%n", L"%ld%d",
                                   L"%-3d%d", L"%+d%d", L"% d%d", L"%.2d%d", L"%*d%d", L"%x%d", L"%d%d%",
                                   L"%65d%d", L"%99999999999999999999d%d", L"%d%", L"%%d%%d"}) {
        std::wstring out = L"untouched";
        EXPECT_FALSE(Vel3D::formatNumberedFileName(pattern, 1, 2, out)) << narrow(pattern);
        EXPECT_EQ(out, L"untouched") << narrow(pattern);
    }
}
