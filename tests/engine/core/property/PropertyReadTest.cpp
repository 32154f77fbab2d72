#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Vel3D;

namespace {

using testsupport::narrow;

std::vector<std::wstring> parseWarnings(const std::wstring &text, const std::wstring &file = L"f.def")
{
    DataWarningLog log;
    XMLNode root;
    parseXMLText(root, text, file);
    return log.texts();
}

} // namespace

TEST(XMLReader, KeepsLinesParentsAndTheFileName)
{
    // A declaration and a comment of several lines are cut out before the
    // scan; lines still count from the file's own text.
    const std::wstring text = L"<?xml version=\"1.0\"\n?>\n<!-- one\ntwo\n-->\n<SPIEL NAME=\"G\"\n"
                              L"    A=\"1\">\n\t<STAPEL NAME=\"T1\"/>\n\t<STAPEL NAME=\"T2\">\n"
                              L"\t\t\"|x|\" <!-- \n --> \"|y|\"\n\t\t<WUNSCH/><WUNSCH/>\n\t</STAPEL>\n<LIST/></SPIEL>";
    XMLNode root;
    ASSERT_TRUE(parseXMLText(root, text, L"data\\a.def"));
    EXPECT_EQ(root.getLine(), 6);
    const XMLNode *second = root.getChild(L"STAPEL", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getLine(), 9);
    const XMLNode *wish = second->getChild(L"WUNSCH", 1);
    EXPECT_EQ(wish->getLine(), 12) << "the comment before it spans a line break";
    EXPECT_EQ(wish->getParent(), second);
    EXPECT_EQ(wish->getSourceName(), L"data\\a.def");
    EXPECT_EQ(wish->getPath(), L"SPIEL[G]/STAPEL[T2]/WUNSCH[2]");
    EXPECT_EQ(root.getChild(L"LIST")->getPath(), L"SPIEL[G]/LIST") << "an only child has no position";

    const XMLNode copy(*wish);
    EXPECT_EQ(copy.getSourceName(), L"data\\a.def") << "a copied subtree keeps its file";
    EXPECT_EQ(copy.getLine(), 12);
    EXPECT_EQ(copy.getPath(), L"WUNSCH");
    const DataPlace place = wish->getPlace(40);
    EXPECT_EQ(place.line, 40);
    EXPECT_EQ(place.file, L"data\\a.def");

    XMLNode text2;
    ASSERT_TRUE(parseXMLNode(text2, L"<A/>", XML_SOURCE_TEXT));
    EXPECT_EQ(text2.getSourceName(), L"");
    EXPECT_EQ(text2.getLine(), 1);
}

TEST(XMLReader, ReportsTagsAndValuesItCannotClose)
{
    struct Case {
        const wchar_t *text;
        std::vector<std::wstring> warnings;
    };
    const Case cases[] = {
        {L"<A>\n<B x=\"1\"/>\n</A>", {}},
        {L"<A>\n<B x=\"a<b\"/>\n</A>", {}}, // '<' inside quotes is text
        {L"<A>\n<B x=\"1\"\n<C/>\n</A>",
         {L"f.def:2: A: the tag \"<B\" has no '>': the tag on line 3 is read as part of it"}},
        {L"<A>\n<B NAME=\"n\">\n</B\n</A>",
         {L"f.def:3: A/B[n]: the tag \"</B\" has no '>': the tag on line 4 is read as part of it"}},
        {L"<A>\n<B/>\n</A", {L"f.def:3: A: the tag \"</A\" has no '>' before the end of the text"}},
        {L"<A>\n\"|open </A>", {L"f.def:2: A: a value is not closed: '|' is missing before the end of the text"}},
        {L"<A>\n<B> \"|1|\" \r\n\t</B>\n</A>", {}},
        {L"<A>\n<B> |1 2| </B>\n</A>",
         {L"f.def:2: A/B: the text \"|1 2|\" is ignored: values are written \"|...|\" in quotation marks"}},
        {L"<A>\n</A>\ntrailing", {}}, // the tree is finished: the rest is not read
        {L"<A>\n<A/>\n</A>", {}},
        {L"<A>\n<B/>\n</B>\n</A>", {L"f.def:3: A: the end tag \"</B>\" ends no open element and is skipped"}},
        // An end tag left out is named once, at its element's start tag,
        // whatever end tags further out are skipped for it.
        {L"<A>\n<B>\n<C>\n</B>\n</A>",
         {L"f.def:3: A/B/C: the element <C> is not closed: the end tag \"</B>\" on line 4 comes first and is "
          L"skipped"}},
        {L"<A>\n<B>\n<C>\n</C>\n</A>\n",
         {L"f.def:2: A/B: the element <B> is not closed: the end tag \"</A>\" on line 5 comes first and is "
          L"skipped"}},
        // A closing quotation mark left out: the text reads on as it always
        // did, and the place is named.
        {L"<A>\n<B x=\"1 y=\"2\"/>\n</A>",
         {L"f.def:2: A: the tag \"<B\" has an attribute value without its closing quotation mark"}},
        {L"<A>\n<B x=\"1/>\n<C/>\n</A>",
         {L"f.def:2: A: the tag \"<B\" has an attribute value without its closing quotation mark"}},
        // In a tag of several lines, at the line of the value left open.
        {L"<A>\n<B x=\"1\"\n y=\"2\n z=\"3\"/>\n</A>",
         {L"f.def:3: A: the tag \"<B\" has an attribute value without its closing quotation mark"}},
        {L"<A>\n<B x=\"1\"\n y=\"2/>\n</A>",
         {L"f.def:3: A: the tag \"<B\" has an attribute value without its closing quotation mark"}},
        {L"<A>\n<B> \"|1|\" \"|2| </B>\n<C> \"|3|\" </C>\n</A>",
         {L"f.def:2: A/B: the value \"|2|\" has no closing quotation mark: what follows up to line 3 is read "
          L"as part of it"}},
        {L"<A>\n<B> \"|1|\n</B></A>",
         {L"f.def:2: A/B: the value \"|1|\" has no closing quotation mark: it runs on to the end of the text"}},
        {L"<A>\n<B> \"|1|", {L"f.def:2: A/B: a value is not closed: its quotation mark is missing at the end of "
                             L"the text"}},
        {L"<A>\n<B> \"|a|b|\" \"|a||b|\" \"|x|\"</B>\n</A>", {}}, // bars inside values, as they were
        // Comments and declarations without their end, and elements left
        // open.
        {L"<A>\n<!-- a\n<B/>\n</A>", {L"f.def:2: the comment \"<!--\" has no \"-->\": the rest of the text is not read"}},
        {L"<A>\n<B>\n<!-- one\n</B>\n<!-- two -->\n<C/>\n</A>",
         {L"f.def:3: the comment \"<!--\" holds another \"<!--\" on line 5: its \"-->\" is missing, and what "
          L"stands up to line 5 is not read"}},
        {L"<?xml version=\"1.0\"\n<A/>", {L"f.def:1: the declaration \"<?xml\" has no \"?>\": the rest of the text is "
                                          L"not read"}},
        {L"<A>\n<B>\n<C/>\n", {L"f.def:2: A/B: the element <B> is not closed before the end of the text (nor is "
                               L"the element around it)"}},
        {L"<A>\n<B/>\n", {L"f.def:1: A: the element <A> is not closed before the end of the text"}},
        // Only a blank ends an element's name: a tab or a line break after
        // it is said once, in start tags (an end tag is said as stray).
        {L"<A>\n<B\tx=\"1\"/>\n</A>", {L"f.def:2: A: the tag \"<B\" has a tab or line break after its name: "
                                         L"only a blank ends an element's name, so the element is read under "
                                         L"another name"}},
        {L"<A>\n<B\n x=\"1\">\n</B>\n</A>",
         {L"f.def:2: A: the tag \"<B\" has a tab or line break after its name: only a blank ends an element's "
          L"name, so the element is read under another name"}},
        {L"<A>\n<B x=\"1\"\ty=\"2\"/>\n</A\t>\n",
         {L"f.def:3: A: the end tag \"</A\t>\" ends no open element and is skipped",
          L"f.def:1: A: the element <A> is not closed before the end of the text"}},
        // A tag or a value that runs on is the one fault named: the end
        // tags it swallowed leave others stray and elements open.
        {L"<A>\n<B>\n<C x=\"1\"\n</B>\n<D/>\n</A>",
         {L"f.def:3: A/B: the tag \"<C\" has no '>': the tag on line 4 is read as part of it"}},
        // A fault after a misread one is still named when it stands on its
        // own.
        {L"<A>\n<B> \"|1| </B>\n<C/>\n\"|2|\"\n|3| </A>",
         {L"f.def:2: A/B: the value \"|1|\" has no closing quotation mark: what follows up to line 4 is read as "
          L"part of it",
          L"f.def:5: A/B: the text \"|3|\" is ignored: values are written \"|...|\" in quotation marks"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseWarnings(c.text), c.warnings) << narrow(c.text);

    // A text that is no property file at all says so a few times, then stops.
    std::wstring garbage = L"<A>";
    for (int i = 0; i < 30; ++i)
        garbage += L"\n<B <C/>";
    const std::vector<std::wstring> many = parseWarnings(garbage);
    ASSERT_EQ(many.size(), 11u);
    EXPECT_TRUE(many.back().starts_with(L"f.def:12: ")) << narrow(many.back());
    EXPECT_TRUE(many.back().ends_with(L": further faults of the text are not listed")) << narrow(many.back());
}

TEST(PropertyRead, GettersReadAsThePropertiesDoAndReportTheRest)
{
    // Each case: the attribute's text, what the getter stores (or keeps, when
    // it takes nothing) and the warning it gives, if any.
    enum Kind { Int, Bool, Float, Unsigned, Hex };
    struct Case {
        Kind kind;
        const wchar_t *text;
        double stored;
        const wchar_t *warning; // empty: none
    };
    const Case cases[] = {
        {Int, L" 42 ", 42, L""},
        {Int, L"5x2", 5, L"K: \"5x2\" is not a whole number; read as 5"},
        {Int, L"abc", 0, L"K: \"abc\" is no number; read as 0"},
        {Int, L"", 0, L"K: \"\" is no number; read as 0"},
        {Int, L"99999999999", 2147483647, L"K: \"99999999999\" does not fit 32 bits; read as 2147483647"},
        {Bool, L"1", 1, L""},
        {Bool, L"true", 0, L"K: \"true\" is no number; read as 0"},
        {Float, L"1.5", 1.5, L""},
        {Float, L"1.5f", 1.5, L"K: \"1.5f\" has other text after the number; read as 1.5"},
        {Float, L"1e999", -7, L"K: \"1e999\" is out of range; not read"},
        {Unsigned, L"-1", 4294967295.0, L""},
        {Unsigned, L"12 ms", 12, L"K: \"12 ms\" is not a whole number; read as 12"},
        {Hex, L"0xff00ff00", 0xff00ff00u, L""},
        {Hex, L"ff8g", 0xff8, L"K: \"ff8g\" is not a hexadecimal number; read as ff8"},
    };
    for (const Case &c : cases) {
        XMLNode root;
        ASSERT_TRUE(parseXMLText(root, L"<R>\n<E K=\"" + std::wstring(c.text) + L"\"/></R>", L"v.cfg"));
        const XMLNode &e = *root.getChild(L"E");
        DataWarningLog log;
        double stored = -7;
        if (c.kind == Int) {
            std::int32_t v = -7;
            EXPECT_TRUE(readInt(e, L"K", v));
            stored = v;
        } else if (c.kind == Bool) {
            bool v = true;
            EXPECT_TRUE(readBool(e, L"K", v));
            stored = v;
        } else if (c.kind == Float) {
            float v = -7;
            EXPECT_EQ(readFloat(e, L"K", v), c.stored != -7) << narrow(c.text);
            stored = v;
        } else {
            std::uint32_t v = 7;
            EXPECT_TRUE(c.kind == Hex ? readHex(e, L"K", v) : readUnsigned(e, L"K", v));
            stored = v;
        }
        EXPECT_DOUBLE_EQ(stored, c.stored) << narrow(c.text);
        const std::vector<std::wstring> expected =
            *c.warning ? std::vector<std::wstring>{L"v.cfg:2: R/E: " + std::wstring(c.warning)} : std::vector<std::wstring>{};
        EXPECT_EQ(log.texts(), expected) << narrow(c.text);
    }

    // Absent keys keep the value and stay silent; lists read every piece.
    XMLNode root;
    ASSERT_TRUE(parseXMLText(root, L"<R L=\"1 x 3\" F=\"0.5 1e999\"/>", L"v.cfg"));
    DataWarningLog log;
    std::int32_t kept = 9;
    EXPECT_FALSE(readInt(root, L"MISSING", kept));
    EXPECT_EQ(kept, 9);
    std::vector<std::int32_t> ints;
    EXPECT_TRUE(readInts(root, L"L", ints));
    EXPECT_EQ(ints, (std::vector<std::int32_t>{1, 0, 3}));
    std::vector<float> floats;
    EXPECT_TRUE(readFloats(root, L"F", floats));
    EXPECT_EQ(floats, (std::vector<float>{0.5f, 0.0f})) << "a piece that is not finite reads as 0";
    EXPECT_EQ(log.texts(), (std::vector<std::wstring>{L"v.cfg:1: R: L: \"x\" is no number; read as 0",
                                                      L"v.cfg:1: R: F: \"1e999\" is out of range; not read"}));

    // Runs of spaces before, between and after the pieces make no pieces.
    XMLNode spaced;
    ASSERT_TRUE(parseXMLText(spaced, L"<R F=\"  2   -1.5  \" E=\"\" S=\"   \"/>", L"w.cfg"));
    const struct {
        const wchar_t *key;
        std::vector<float> values;
    } lists[] = {{L"F", {2.0f, -1.5f}}, {L"E", {}}, {L"S", {}}};
    for (const auto &list : lists) {
        floats = {7.0f};
        EXPECT_TRUE(readFloats(spaced, list.key, floats));
        EXPECT_EQ(floats, list.values) << narrow(list.key);
    }
    EXPECT_EQ(log.texts().size(), 2u) << "no warning for the spaces";
}

TEST(PropertyRead, CheckNamesReportsWhatAFixedSetDoesNotHold)
{
    XMLNode root;
    ASSERT_TRUE(parseXMLText(root, L"<R A=\"1\" TYPO=\"2\">\n<KNOWN/>\n<STRAY/>\n</R>", L"x.lay"));
    DataWarningLog log;
    checkNames(root, {L"A"}, {L"KNOWN"});
    EXPECT_EQ(log.texts(), (std::vector<std::wstring>{L"x.lay:1: R: unknown attribute TYPO",
                                                      L"x.lay:3: R/STRAY: unknown element STRAY"}));
}

TEST(PropertyRead, AKeyOnALineThatContinuesATagIsReportedOnItsOwnLine)
{
    // The tag goes on over four lines; a blank before a line break does not
    // move a key to the line before.
    const std::wstring text = L"<R A=\"1\"\n\tTYPO=\"2\" \n\n   N=\"x\" H=\"g\"\r\n"
                              L"\t\tF=\"1e999\" L=\"1 y\">\n<KNOWN/></R>";
    XMLNode root;
    ASSERT_TRUE(parseXMLText(root, text, L"x.sty"));
    EXPECT_EQ(root.getAttribute(L"A")->getLine(), 1);
    DataWarningLog log;
    checkNames(root, {L"A", L"N", L"H", L"F", L"L"}, {L"KNOWN"});
    std::int32_t n = 0;
    std::uint32_t h = 0;
    float f = 0.0f;
    std::vector<std::int32_t> list;
    readInt(root, L"N", n);
    readHex(root, L"H", h);
    readFloat(root, L"F", f);
    readInts(root, L"L", list);
    EXPECT_EQ(log.texts(), (std::vector<std::wstring>{L"x.sty:2: R: unknown attribute TYPO",
                                                      L"x.sty:4: R: N: \"x\" is no number; read as 0",
                                                      L"x.sty:4: R: H: \"g\" is not a hexadecimal number; read as 0",
                                                      L"x.sty:5: R: F: \"1e999\" is out of range; not read",
                                                      L"x.sty:5: R: L: \"y\" is no number; read as 0"}));
}

TEST(DataWarning, ControlCharactersOfTheDataAreShownAsEscapesOnOneLine)
{
    // A NUL or a line break read out of a damaged file would cut the warning
    // short or split it in a log or a tool's output.
    const std::wstring damaged{L"a\0b\nc\rd\x01" L"e\x7F" L"f\tg", 13};
    EXPECT_EQ((DataWarning{{L"a.def", 3, L"P"}, L"the name \"" + damaged + L"\" is unknown"}).toString(),
              L"a.def:3: P: the name \"a\\0b\\nc\\rd\\x01e\\x7ff\tg\" is unknown");
}

TEST(DataWarning, GoesToTheLoggerAndToEveryOpenLog)
{
    EXPECT_EQ((DataWarning{{L"a.def", 3, L"SPIEL/STAPEL[T1]"}, L"what"}).toString(), L"a.def:3: SPIEL/STAPEL[T1]: what");
    EXPECT_EQ((DataWarning{{L"a.gob", 0, L""}, L"what"}).toString(), L"a.gob: what");
    EXPECT_EQ((DataWarning{{L"", 2, L"R"}, L"what"}).toString(), L"(text):2: R: what");

    VelLogger_buff &logger = VelLogger_buff::getInstance();
    logger.reset();
    logger.showConsole(true);
    testing::internal::CaptureStderr();
    DataWarningLog outer;
    {
        DataWarningLog inner;
        reportDataWarning({L"a.def", 3, L"P"}, L"first");
        EXPECT_EQ(inner.texts(), std::vector<std::wstring>{L"a.def:3: P: first"});
    }
    logger.setPriority(kDataWarningPriority + 1, VelLogger_buff::WarningMask);
    reportDataWarning({L"a.def", 4, L"P"}, L"second");
    const std::string err = testing::internal::GetCapturedStderr();
    logger.reset();
    EXPECT_NE(err.find("a.def:3: P: first\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("second"), std::string::npos) << "the warning threshold filters data warnings";
    EXPECT_EQ(outer.warnings().size(), 2u) << "logs collect whatever the logger shows";
}
