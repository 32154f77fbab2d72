/*
 * Checks splitWords against a table: every listed separator character splits by itself, runs yield
 * no empty words, and a tab stays inside a word unless it is listed.
 */
#include "engine/core/text/TextConvert.h"

#include <gtest/gtest.h>

TEST(TextConvert, SplitWordsSkipsRunsOfSeparators)
{
    struct Case {
        const wchar_t *text;
        const wchar_t *separators;
        std::vector<std::wstring> words;
    };
    const Case cases[] = {
        {L"", L" ", {}},
        {L"   ", L" ", {}},
        {L" a  bc ", L" ", {L"a", L"bc"}},
        {L"a\tb c", L" ", {L"a\tb", L"c"}},
        {L"a\tb c\t\t", L" \t", {L"a", L"b", L"c"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Vel3D::splitWords(c.text, c.separators), c.words) << testing::PrintToString(c.words.size());
}
