/*
 * Checks the conversions between UTF-16, UTF-8 and Windows-1252 against tables of paired literals.
 * Well-formed text is converted in both directions, while damaged text goes one way, since a
 * replacement character no longer tells which bytes it came from.
 */
#include "platform/base/Utf.h"

#include <gtest/gtest.h>

using platform::utf16ToUtf8;
using platform::utf16ToWindows1252;
using platform::utf8ToUtf16;
using platform::windows1252ToUtf16;

TEST(Utf, Utf16AndUtf8RoundTrip)
{
    struct Case {
        const char *label;
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {"ascii", L"data\\a.txt", "data\\a.txt"},
        {"latin", L"Gr\u00FCn", "Gr\xC3\xBCn"},
        {"three bytes", L"\u20AC", "\xE2\x82\xAC"},
        {"surrogate pair", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
        {"empty", L"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(utf16ToUtf8(c.wide), c.utf8) << c.label;
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.wide) << c.label;
    }
}

TEST(Utf, BrokenInputBecomesReplacement)
{
    const std::wstring fffd(1, wchar_t(0xFFFD));
    struct Case {
        const char *label;
        std::string utf8;
        std::wstring wide;
    };
    // The number of replacement characters matters: C0 AF gives two, but E0 80 AF, ED A0 80 and F4
    // 90 80 80 give one for the whole sequence. The byte that interrupts a sequence is kept, so E2
    // 41 becomes U+FFFD and then A.
    const Case cases[] = {
        {"lone continuation", "a\x80" "b", L"a" + fffd + L"b"},
        {"truncated at end", "a\xE2\x82", L"a" + fffd},
        {"overlong slash", "\xC0\xAF", fffd + fffd},
        {"overlong three bytes", "\xE0\x80\xAF", fffd},
        {"encoded surrogate", "\xED\xA0\x80", fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd},
        {"interrupted sequence", "\xE2" "A", fffd + L"A"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.wide) << c.label;

    EXPECT_EQ(utf16ToUtf8(std::wstring{wchar_t(0xD800), L'x'}), "\xEF\xBF\xBDx") << "lone high surrogate";
    EXPECT_EQ(utf16ToUtf8(std::wstring{wchar_t(0xDC00)}), "\xEF\xBF\xBD") << "lone low surrogate";
    EXPECT_EQ(utf16ToUtf8(std::wstring{wchar_t(0xD800)}), "\xEF\xBF\xBD") << "high surrogate at end";
}

TEST(Utf, Windows1252BothWays)
{
    struct Case {
        const char *label;
        std::string bytes;
        std::wstring wide;
    };
    const Case cases[] = {
        {"ascii", "menus.mnu", L"menus.mnu"},
        {"latin-1 range", "\xE4\xFC\xDF", L"\u00E4\u00FC\u00DF"},
        {"euro and quotes", "\x80\x93\x9F", L"\u20AC\u201C\u0178"},
        {"undefined bytes keep their number", "\x81\x9D", L"\u0081\u009D"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(windows1252ToUtf16(c.bytes), c.wide) << c.label;
        EXPECT_EQ(utf16ToWindows1252(c.wide), c.bytes) << c.label;
    }
    EXPECT_EQ(utf16ToWindows1252(L"a\u4E2Db"), "a b") << "unmappable becomes a blank";
    // U+0100 has no byte in the code page, so the second argument takes the place of the default
    // blank.
    EXPECT_EQ(utf16ToWindows1252(L"\u0100", '?'), "?");
}
