/*
 * Checks how LanguageManager files texts by language and id, settles on a current language in
 * finishLoad(), and how Text joins and formats its lines. The manager tests feed texts in through
 * makeText() and addText(), call finishLoad(), and then read back by id. An id lookup goes to the
 * current language, so texts of another language are reached through getLanguage(). The Text tests
 * need no manager.
 */
#include "engine/core/LanguageManager.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {

using Vel3D::LanguageManager;
using Vel3D::Text;

std::unique_ptr<Text> makeText(const std::wstring &id, const std::wstring &lang, std::vector<std::wstring> lines,
                               const std::string &locale = {})
{
    auto text = std::make_unique<Text>(id, lang, locale);
    for (const auto &l : lines)
        text->addLine(l);
    return text;
}

// Keeps the names in the order they are signalled, so a repeated or extra languageChanged shows up
// as a longer list.
struct ChangeRecorder : sigslot::has_slots<> {
    std::vector<std::wstring> names;
    void onChanged(const std::wstring &name) { names.push_back(name); }
};

// An unloaded manager hands out a placeholder text instead of null. After a load a missing id
// gives null, while getString() is empty in both states.
TEST(LanguageManager, BeforeAnyLoadEveryIdGivesTheEmptyDefault)
{
    LanguageManager manager;
    Text *text = manager.getText(L"ANY");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getName(), L"Default_Error");
    EXPECT_EQ(text->getString(), L"");
    EXPECT_EQ(manager.getString(L"ANY"), L"");
    EXPECT_EQ(manager.getLanguageName(), L"");
}

TEST(LanguageManager, ChoosesTheCurrentLanguage)
{
    struct Case {
        const char *name;
        const wchar_t *defLanguage;
        const wchar_t *expected;
    };
    const Case cases[] = {
        {"no DEF_LANGUAGE: the earliest", nullptr, L"DE"},
        {"DEF_LANGUAGE names a language", L"EN", L"EN"},
        {"DEF_LANGUAGE without texts", L"FR", L"DE"},
    };
    for (const Case &c : cases) {
        LanguageManager manager;
        ChangeRecorder rec;
        // Connected before the texts go in, so the one expected name covers both addText() calls
        // and finishLoad() together.
        manager.languageChanged.connect(&rec, &ChangeRecorder::onChanged);
        manager.addText(makeText(L"HELLO", L"DE", {L"Hallo"}));
        manager.addText(makeText(L"HELLO", L"EN", {L"Hello"}));
        const std::wstring def = c.defLanguage ? c.defLanguage : L"";
        // A null pointer stands for a missing DEF_LANGUAGE. FR is given but has no texts, so the
        // choice falls back to DE as if nothing had been named.
        manager.finishLoad(c.defLanguage ? &def : nullptr);
        EXPECT_EQ(manager.getLanguageName(), c.expected) << c.name;
        EXPECT_EQ(rec.names, std::vector<std::wstring>{c.expected}) << c.name;
        EXPECT_EQ(manager.getString(L"HELLO"), std::wstring(c.expected) == L"DE" ? L"Hallo" : L"Hello") << c.name;
        EXPECT_EQ(manager.getText(L"MISSING"), nullptr) << c.name;
        EXPECT_EQ(manager.getString(L"hello"), L"") << c.name << ": ids are case-sensitive";
    }
}

// An id is unique within its language, not across languages: A is refused twice for DE but
// accepted for EN. The refusal of "third" also shows that finishLoad() keeps the texts loaded
// earlier.
TEST(LanguageManager, FirstTextOfAnIdWinsAcrossLoads)
{
    LanguageManager manager;
    EXPECT_TRUE(manager.addText(makeText(L"A", L"DE", {L"first"})));
    EXPECT_FALSE(manager.addText(makeText(L"A", L"DE", {L"second"})));
    manager.finishLoad(nullptr);
    EXPECT_FALSE(manager.addText(makeText(L"A", L"DE", {L"third"})));
    EXPECT_TRUE(manager.addText(makeText(L"A", L"EN", {L"english"})));
    const std::wstring en = L"EN";
    manager.finishLoad(&en);
    EXPECT_EQ(manager.getLanguage(L"DE")->getText(L"A")->getString(), L"first");
    EXPECT_EQ(manager.getString(L"A"), L"english");
    // A named language replaces the current one (DE to EN above), but null does not send the
    // choice back to DE.
    manager.finishLoad(nullptr);
    EXPECT_EQ(manager.getLanguageName(), L"EN") << "a current language stays current";
}

TEST(LanguageManager, TextJoinsItsValuesAndCharactersAreCollectedInOrder)
{
    LanguageManager manager;
    manager.addText(makeText(L"T", L"DE", {L"ab", L"c", L"ba"}));
    manager.addText(makeText(L"U", L"EN", {L"dca\u00e4"}));
    manager.finishLoad(nullptr);
    const Text *t = manager.getText(L"T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getString(), L"abcba");
    EXPECT_EQ(t->getLines().size(), 3u);
    EXPECT_EQ(manager.getCharacterSet(), (std::vector<wchar_t>{L'a', L'b', L'c', L'd', L'\u00e4'}));

    // The vector is extended, not cleared: x and b keep their places, a and c are appended, and b
    // is not added again.
    std::vector<wchar_t> set{L'x', L'b'};
    t->collectCharacters(set);
    EXPECT_EQ(set, (std::vector<wchar_t>{L'x', L'b', L'a', L'c'}));
}

TEST(Text, FormatsUnderItsOwnNumberLocale)
{
    struct Case {
        const char *locale;
        const wchar_t *expected;
    };
    const Case cases[] = {
        {Text::kCommaLocale, L"Zeit: 1,5 s (3)"},
        {"", L"Zeit: 1.5 s (3)"},
        {"German_Germany.1252", L"Zeit: 1,5 s (3)"},
        {"English_United States.1252", L"Zeit: 1.5 s (3)"},
        {"no such locale", L"Zeit: 1.5 s (3)"},
    };
    for (const Case &c : cases) {
        Text text(L"TIME", L"DE", c.locale);
        text.addLine(L"Zeit: %.1f s (%d)");
        // Old content shows that format() replaces the string instead of appending to it.
        std::wstring result = L"old";
        // The 2 is the number of variadic arguments that follow. The return value and result must
        // hold the same text.
        EXPECT_EQ(text.format(result, 2, 1.5, 3), c.expected) << c.locale;
        EXPECT_EQ(result, c.expected) << c.locale;
        // With a null locale, setlocale() just reports the current setting, so this check changes
        // nothing itself.
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "the process locale is never changed";
    }
}

TEST(Text, HostilePatternsFromTheFileStaySafe)
{
    Text text(L"BAD", L"DE", {});
    // The conversions do not match the single int passed, so the pattern must come out as written.
    // Handed straight to printf, %s would take the 5 for a pointer and %n would store through one.
    text.addLine(L"%s %n %d%d%d%d%d%d%d%d%d%d");
    std::wstring result;
    text.format(result, 1, 5);
    EXPECT_EQ(result, L"%s %n %d%d%d%d%d%d%d%d%d%d");
    std::wstring none;
    text.format(none, 0);
    EXPECT_EQ(none, L"%s %n %d%d%d%d%d%d%d%d%d%d");
}

} // namespace
