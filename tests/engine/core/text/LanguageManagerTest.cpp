/*
 * Checks how LanguageManager stores texts by language and id, picks the current language, and how
 * Text joins and formats its values. Texts come in either one by one through addText followed by
 * finishLoad, which settles the language and emits languageChanged, or from a parsed XML node
 * through load. Lookups by id then go to the current language, while getLanguage reaches a
 * particular one. Loads add up: stored texts stay, and a duplicate id within a language is
 * dropped.
 */
#include "engine/core/text/LanguageManager.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {

using Vel3D::LanguageManager;
using Vel3D::Text;

// Adds a text as a loader does: create, hand over, release the creator's
// reference (which deletes a dropped text).
bool addText(LanguageManager &manager, const std::wstring &id, const std::wstring &lang,
             std::vector<std::wstring> lines)
{
    Text *text = new Text(id, lang, std::string());
    for (const auto &l : lines)
        text->addLine(l);
    // The answer is kept in a variable because the text may be gone after the release.
    const bool stored = manager.addText(text);
    text->release();
    return stored;
}

// Keeps each name received, so comparing the whole vector checks the number of emissions as well
// as the language.
struct ChangeRecorder : sigslot::has_slots<> {
    std::vector<std::wstring> names;
    void onChanged(const std::wstring &name) { names.push_back(name); }
};

TEST(LanguageManager, BeforeAnyLoadEveryIdGivesTheEmptyDefault)
{
    LanguageManager manager;
    // Before any load a lookup gives a placeholder and never null here, unlike an unknown id after
    // finishLoad, which gives null.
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
    // A null defLanguage stands for a load without DEF_LANGUAGE. FR has no texts, so the choice
    // falls back to DE, the language added first.
    const Case cases[] = {
        {"no DEF_LANGUAGE: the earliest", nullptr, L"DE"},
        {"DEF_LANGUAGE names a language", L"EN", L"EN"},
        {"DEF_LANGUAGE without texts", L"FR", L"DE"},
    };
    for (const Case &c : cases) {
        LanguageManager manager;
        ChangeRecorder rec;
        manager.languageChanged.connect(&rec, &ChangeRecorder::onChanged);
        addText(manager, L"HELLO", L"DE", {L"Hallo"});
        addText(manager, L"HELLO", L"EN", {L"Hello"});
        const std::wstring def = c.defLanguage ? c.defLanguage : L"";
        // A pointer is passed so that "not given" differs from an empty name.
        manager.finishLoad(c.defLanguage ? &def : nullptr);
        EXPECT_EQ(manager.getLanguageName(), c.expected) << c.name;
        EXPECT_EQ(rec.names, std::vector<std::wstring>{c.expected}) << c.name;
        EXPECT_EQ(manager.getString(L"HELLO"), std::wstring(c.expected) == L"DE" ? L"Hallo" : L"Hello") << c.name;
        // getText reports an unknown id with null, getString with an empty string.
        EXPECT_EQ(manager.getText(L"MISSING"), nullptr) << c.name;
        EXPECT_EQ(manager.getString(L"hello"), L"") << c.name << ": ids are case-sensitive";
    }
}

TEST(LanguageManager, FirstTextOfAnIdWinsAcrossLoads)
{
    LanguageManager manager;
    EXPECT_TRUE(addText(manager, L"A", L"DE", {L"first"}));
    // The refused text is dropped whole; neither its lines nor those of "third" replace or extend
    // the first.
    EXPECT_FALSE(addText(manager, L"A", L"DE", {L"second"}));
    manager.finishLoad(nullptr);
    EXPECT_FALSE(addText(manager, L"A", L"DE", {L"third"}));
    // Ids need to be unique only within a language, so A can be added again for EN.
    EXPECT_TRUE(addText(manager, L"A", L"EN", {L"english"}));
    const std::wstring en = L"EN";
    manager.finishLoad(&en);
    EXPECT_EQ(manager.getLanguage(L"DE")->getText(L"A")->getString(), L"first");
    EXPECT_EQ(manager.getString(L"A"), L"english");
    // Without a requested language the current one is kept, although DE was added earlier.
    manager.finishLoad(nullptr);
    EXPECT_EQ(manager.getLanguageName(), L"EN") << "a current language stays current";
}

TEST(LanguageManager, TextJoinsItsValuesAndCharactersAreCollectedInOrder)
{
    LanguageManager manager;
    addText(manager, L"T", L"DE", {L"ab", L"c", L"ba"});
    addText(manager, L"U", L"EN", {L"dca\u00e4"});
    manager.finishLoad(nullptr);
    const Text *t = manager.getText(L"T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getString(), L"abcba");
    EXPECT_EQ(t->getLines().size(), 3u);
    EXPECT_EQ(manager.getCharacterSet(), (std::vector<wchar_t>{L'a', L'b', L'c', L'd', L'\u00e4'}));

    // Collecting appends to what is already there: b is present and skipped, a and c are added
    // behind it.
    std::vector<wchar_t> set{L'x', L'b'};
    t->collectCharacters(set);
    EXPECT_EQ(set, (std::vector<wchar_t>{L'x', L'b', L'a', L'c'}));
}

TEST(Text, KeepsItsValuesApartInsideItsOneString)
{
    struct Case {
        std::vector<std::wstring> values;
        std::wstring string;
    };
    // The joined string alone cannot tell no value from one empty value, nor show empty values at
    // the ends, so the division into values must be remembered separately.
    const Case cases[] = {
        {{}, L""},
        {{L""}, L""},
        {{L"one value"}, L"one value"},
        {{L"", L"b", L""}, L"b"},
        {{L"ab", L"c", L"ba"}, L"abcba"},
        {{L"Hallo ", L"%s"}, L"Hallo %s"},
    };
    for (const Case &c : cases) {
        Text text(L"T", L"DE", std::string());
        for (const std::wstring &value : c.values)
            text.addLine(value);
        EXPECT_EQ(text.getString(), c.string);
        EXPECT_EQ(text.getLines(), c.values) << "made of " << c.values.size() << " values";
    }
}

TEST(LanguageManager, FindsEachOfManyTextsByAnIdMadeAnew)
{
    // Ids longer than a short string's own room, each built and dropped
    // while the table grows; every lookup uses a new string too.
    LanguageManager manager;
    const auto id = [](int i) { return L"A_TEXT_ID_OF_SOME_LENGTH_" + std::to_wstring(i); };
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(addText(manager, id(i), L"EN", {std::to_wstring(i)}));
    // The duplicate is tried after the table has grown, so ids added early must still be found.
    EXPECT_FALSE(addText(manager, id(7), L"EN", {L"again"})) << "an id taken already";
    manager.finishLoad(nullptr);
    for (int i = 0; i < 500; ++i) {
        const Text *text = manager.getText(id(i));
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(text->getName(), id(i));
        EXPECT_EQ(text->getString(), std::to_wstring(i));
    }
    // One past the last id: it shares a long prefix with stored ids but must not match them.
    EXPECT_EQ(manager.getText(L"A_TEXT_ID_OF_SOME_LENGTH_500"), nullptr);
}

TEST(Text, FormatsUnderItsOwnNumberLocale)
{
    struct Case {
        const char *locale;
        const wchar_t *expected;
    };
    // The comma comes from the text's own locale. Windows names such as German_Germany.1252 are
    // expected to work on any platform, while an empty or unknown name gives the decimal point.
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
        // The old content must be replaced, not appended to.
        std::wstring result = L"old";
        // The number before the values is their count, 2 here; variadic arguments carry no count
        // of their own.
        EXPECT_EQ(text.format(result, 2, 1.5, 3), c.expected) << c.locale;
        EXPECT_EQ(result, c.expected) << c.locale;
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "the process locale is never changed";
    }
}

TEST(Text, HostilePatternsFromTheFileStaySafe)
{
    Text text(L"BAD", L"DE", {});
    // The pattern asks for far more than the one value given, and in printf %n stores through a
    // pointer argument. Such a pattern must come back as plain text, unformatted, with one
    // argument or none.
    text.addLine(L"%s %n %d%d%d%d%d%d%d%d%d%d");
    std::wstring result;
    text.format(result, 1, 5);
    EXPECT_EQ(result, L"%s %n %d%d%d%d%d%d%d%d%d%d");
    std::wstring none;
    text.format(none, 0);
    EXPECT_EQ(none, L"%s %n %d%d%d%d%d%d%d%d%d%d");
}

} // namespace

#include "engine/core/property/XMLNode.h"
#include "support/TestSupport.h"

namespace {

using Vel3D::parseXMLNode;
using Vel3D::XMLNode;

TEST(LanguageManagerLoad, ReadsTextNodes)
{
    XMLNode node;
    // The values stand between quote and bar marks, so the raw literal spares escaping. One GREET
    // node holds two values, a second DE GREET repeats a taken id, and one node has no name.
    ASSERT_TRUE(parseXMLNode(node, LR"(<TEXTE DEF_LANGUAGE="EN">
        <TEXT NAME="GREET" LANG="DE">"|Hallo |" "|%s|"</TEXT>
        <TEXT NAME="GREET" LANG="DE">"|zweiter|"</TEXT>
        <TEXT NAME="GREET" LANG="EN">"|Hello %s|"</TEXT>
        <TEXT NAME="TIME" LANG="EN" USE_COMMA="1" SET_LOCALE="C">"|%.1f|"</TEXT>
        <TEXT NAME="PLAIN" LANG="EN" SET_LOCALE="German_Germany.1252">"|%.2f|"</TEXT>
        <TEXT LANG="EN">"|no name|"</TEXT>
        <OTHER NAME="X" LANG="EN">"|ignored|"</OTHER>
    </TEXTE>)",
                             Vel3D::XML_SOURCE_TEXT));
    LanguageManager manager;
    ChangeRecorder rec;
    manager.languageChanged.connect(&rec, &ChangeRecorder::onChanged);
    manager.load(node);
    // One signal for the whole load, naming EN although a DE text comes first in the node.
    EXPECT_EQ(rec.names, std::vector<std::wstring>{L"EN"});
    EXPECT_EQ(manager.getLanguageCount(), 2u);
    const Text *de = manager.getLanguage(L"DE")->getText(L"GREET");
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->getString(), L"Hallo %s");
    // The two quoted pieces of one node stay separate values and are joined only by getString.
    EXPECT_EQ(de->getLines(), (std::vector<std::wstring>{L"Hallo ", L"%s"}));
    std::wstring out;
    EXPECT_EQ(manager.getText(L"GREET")->format(out, 1, L"Welt"), L"Hello Welt");
    EXPECT_EQ(manager.getText(L"TIME")->getLocale(), Text::kCommaLocale) << "USE_COMMA wins over SET_LOCALE";
    EXPECT_EQ(manager.getText(L"TIME")->format(out, 1, 1.5), L"1,5");
    // A German locale name alone, without USE_COMMA, also brings the comma.
    EXPECT_EQ(manager.getText(L"PLAIN")->format(out, 1, 2.0), L"2,00");
    EXPECT_EQ(manager.getText(L"X"), nullptr) << "only TEXT children are read";
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    const auto &texts = manager.getLanguage(L"EN")->getTexts();
    // GREET, TIME, PLAIN and the nameless text, in the order of the node, so the nameless one is
    // last.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.back()->getString(), L"no name");
    EXPECT_EQ(texts.back()->getName(), std::to_wstring(texts.back()->getID())) << "named by its identifier";
}

TEST(LanguageManagerLoad, LaterFilesAddAndMayChangeTheLanguage)
{
    LanguageManager manager;
    XMLNode first, second, empty;
    ASSERT_TRUE(parseXMLNode(first, LR"(<T><TEXT NAME="A" LANG="DE">"|a|"</TEXT></T>)", Vel3D::XML_SOURCE_TEXT));
    ASSERT_TRUE(parseXMLNode(second,
                             LR"(<T DEF_LANGUAGE="EN"><TEXT NAME="A" LANG="DE">"|x|"</TEXT><TEXT NAME="B" LANG="EN">"|b|"</TEXT></T>)",
                             Vel3D::XML_SOURCE_TEXT));
    manager.load(first);
    EXPECT_EQ(manager.getLanguageName(), L"DE");
    // The node was never parsed into, which is also the state a failed parse is expected to leave.
    manager.load(empty);
    EXPECT_EQ(manager.getLanguageName(), L"DE") << "an empty node (missing file) changes nothing";
    manager.load(second);
    EXPECT_EQ(manager.getLanguageName(), L"EN");
    EXPECT_EQ(manager.getLanguage(L"DE")->getText(L"A")->getString(), L"a");
    // The x of the refused duplicate is missing: only stored texts contribute characters.
    EXPECT_EQ(manager.getCharacterSet(), (std::vector<wchar_t>{L'a', L'b'}));
}

TEST(LanguageManagerLoad, MissingFileKeepsTheDefaults)
{
    testsupport::TempDir dir;
    XMLNode node;
    // The temporary directory is new and empty, so the parse fails, and the node is still handed
    // to load afterwards.
    EXPECT_FALSE(parseXMLNode(node, (dir.path() / "data" / "texte.lng").wstring(), Vel3D::XML_SOURCE_FILE));
    LanguageManager manager;
    manager.load(node);
    // Loading an empty node does not count as a first load: an unknown id still gives the
    // placeholder and not null.
    EXPECT_EQ(manager.getText(L"ANY")->getName(), L"Default_Error");
}

} // namespace
