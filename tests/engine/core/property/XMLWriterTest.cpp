/*
 * Writes node trees built in memory or read from fixtures and checks both the exact text and that
 * it parses back to the same tree. Text cases go through written() and back through parseXMLNode,
 * file cases through saveXMLNode and a comparison of UTF-16LE bytes with the mark in front. Layout
 * is checked against literals, while dumpXML compares content regardless of layout. Where the
 * writer has to change content, a DataWarningLog that is alive during the write collects the
 * reports.
 */
#include "engine/core/property/XMLNode.h"

#include "XMLTestDump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vel3D;

namespace {

std::string utf16WithMark(const std::wstring &text)
{
    std::string bytes("\xFF\xFE", 2);
    appendUtf16LE(bytes, text);
    return bytes;
}

std::wstring written(const XMLNode &node)
{
    std::wstring out;
    node.writeText(out);
    return out;
}

} // namespace

TEST(XMLWriter, SavesTheExampleByteForByte)
{
    XMLNode root(L"N");
    root.addValue(new XMLProperty(L"v"));
    root.addChild(new XMLNode(L"C1"));
    // addChild returns the node just added, so the attribute lands on C2 and not on the root.
    root.addChild(new XMLNode(L"C2"))->addAttribute(new XMLAttribute(L"k", 2));

    testsupport::TempDir dir;
    const std::filesystem::path file = dir.path() / "example.xml";
    ASSERT_TRUE(saveXMLNode(root, file.wstring()));
    const std::string bytes = testsupport::readBytes(file);
    // A value beside children gets its own line at the depth of its node's tag, here without a
    // tab, while children go one tab deeper. C1 has no content and becomes a tag pair around a
    // space; C2 has only attributes and closes itself.
    EXPECT_EQ(bytes, utf16WithMark(L"<N>\n\"|v|\"\n\t<C1> </C1>\n\t<C2 k=\"2\"/>\n</N>"));
    // The length 4 must be given: the literal holds a zero byte, at which construction from a
    // plain C string would stop after three bytes. 3C 00 is the opening angle bracket in UTF-16LE.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE\x3C\x00", 4));

    // Both failures come back as false. The folder "missing" was never created and the writer does
    // not create it; an empty path names no file.
    EXPECT_FALSE(saveXMLNode(root, (dir.path() / "missing" / "x.xml").wstring()));
    EXPECT_FALSE(saveXMLNode(root, L""));
}

TEST(XMLWriter, LaysOutEachKindOfNode)
{
    struct Case {
        const char *what;
        XMLNode node;
        const wchar_t *expected;
    };
    // The nodes start bare and are filled below by index, so a row put in between shifts the
    // indexes used there. Row 1 stays bare on purpose: it is the empty case.
    Case cases[] = {
        {"attributes only", XMLNode(L"N"), L"<N a=\"1\" b=\"x y\"/>"},
        {"empty", XMLNode(L"N"), L"<N> </N>"},
        {"values only", XMLNode(L"N"), L"<N> \"|x|\" \"|y|\" </N>"},
        {"attributes and a value", XMLNode(L"N"), L"<N a=\"1\"> \"|x|\" </N>"},
        {"nested children", XMLNode(L"N"), L"<N>\n\t<A>\n\t\"|x|\"\n\t\t<B c=\"\"/>\n\t</A>\n</N>"},
    };
    cases[0].node.addAttribute(new XMLAttribute(L"a", L"1"));
    cases[0].node.addAttribute(new XMLAttribute(L"b", L"x y"));
    cases[2].node.addValue(new XMLProperty(L"x"));
    cases[2].node.addValue(new XMLProperty(L"y"));
    // A number given as attribute value is written as decimal text, so 1u gives the same a="1" as
    // the string in row 0.
    cases[3].node.addAttribute(new XMLAttribute(L"a", 1u));
    cases[3].node.addValue(new XMLProperty(L"x"));
    XMLNode *a = cases[4].node.addChild(new XMLNode(L"A"));
    a->addValue(new XMLProperty(L"x"));
    a->addChild(new XMLNode(L"B"))->addAttribute(new XMLAttribute(L"c", L""));

    for (Case &c : cases) {
        EXPECT_EQ(written(c.node), c.expected) << c.what;
        XMLNode back;
        ASSERT_TRUE(parseXMLNode(back, written(c.node), XML_SOURCE_TEXT)) << c.what;
        EXPECT_EQ(dumpXML(back), dumpXML(c.node)) << c.what;
    }
}

TEST(XMLWriter, ValuesWithBarsAndMarkupSurviveAWriteAndRead)
{
    // A value ends at a bar followed by a quotation mark, and a bar inside it is written twice.
    // Bars at the start, at the end, alone and in pairs are the places where a reader could
    // mistake one for the other.
    const wchar_t *values[] = {
        L"a|b", L"|", L"||", L"a||b", L"|a", L"a|", L"x|y|z", L"", L"plain", L"say \"hi\"", L"\"", L"\"|",
        L"<!-- not a comment -->", L"<?xml not a declaration ?>", L"<B/>", L"a|<!--b", L"| |", L"tab\tand\nline",
    };
    XMLNode node(L"N");
    for (const wchar_t *v : values)
        node.addValue(new XMLProperty(v));
    // Shows that no value ran past its end: a missed end would swallow this element as text.
    node.addChild(new XMLNode(L"AFTER"));

    XMLNode back;
    ASSERT_TRUE(parseXMLNode(back, written(node), XML_SOURCE_TEXT));
    // Asserted before the loop, which dereferences each value without a null check.
    ASSERT_EQ(back.countValues(), std::size(values));
    for (unsigned i = 0; i < std::size(values); ++i)
        EXPECT_EQ(back.getValue(i)->getValue(), values[i]) << "value: " << values[i];
    EXPECT_NE(back.getChild(L"AFTER"), nullptr);

    // Values without bars or markup are written exactly as held.
    EXPECT_EQ(XMLProperty(L"plain \"text\"").toString(), L"\"|plain \"text\"|\"");
    EXPECT_EQ(XMLProperty(L"a|b").toString(), L"\"|a||b|\"");
}

TEST(XMLWriter, ADeepTreeIsWrittenInATextThatGrowsWithItsDepth)
{
    const std::size_t depth = 2000;
    XMLNode root(L"N");
    XMLNode *node = &root;
    // Counts from 1 because the root is already the first level; node ends up at the innermost
    // one.
    for (std::size_t i = 1; i < depth; ++i)
        node = node->addChild(new XMLNode(L"N"));
    node->addValue(new XMLProperty(L"deep"));

    const std::wstring out = written(root);
    // With one tab per level, the opening and closing lines of 2000 nodes would hold about 2 *
    // 2000 * 1000 = 4,000,000 tabs. The bound of 200,000 can therefore hold only if the
    // indentation stops growing with depth.
    EXPECT_LT(out.size(), depth * 100);
    XMLNode back;
    ASSERT_TRUE(parseXMLNode(back, out, XML_SOURCE_TEXT));
    EXPECT_EQ(written(back), out);
    std::size_t levels = 1;
    // The walk starts at 1 for the root and adds one per step, so an unbroken chain gives exactly
    // depth. It leaves node at the innermost level, whose value is checked next.
    for (node = &back; node->countChildren() == 1; node = node->getChild(L"", 0))
        ++levels;
    EXPECT_EQ(levels, depth);
    ASSERT_NE(node->getValue(0), nullptr);
    EXPECT_EQ(node->getValue(0)->getValue(), L"deep");
}

TEST(XMLWriter, ABarBeforeAQuoteCannotBreakTheFile)
{
    // A bar directly followed by a quotation mark has no written form; the
    // writer leaves such bars out rather than let the text become elements.
    XMLNode node(L"N");
    // The first bar stands before a quotation mark and is dropped; the second stands before x and
    // is kept. The following value shows that the boundary between the two is still found.
    node.addValue(new XMLProperty(L"a|\"<B>\"|x"));
    node.addValue(new XMLProperty(L"next"));
    XMLNode back;
    ASSERT_TRUE(parseXMLNode(back, written(node), XML_SOURCE_TEXT));
    EXPECT_EQ(dumpXML(back), L"N['a\"<B>\"|x','next']");
}

// What a name or an attribute value cannot carry is left out or replaced
// with a stand-in; the text then reads back as written, so writing it again
// gives the same text, and only the first write reports.
TEST(XMLWriter, WhatTheFormatCannotCarryIsReplacedAndReported)
{
    struct Case {
        const wchar_t *name;
        const wchar_t *attribute;
        // Used only together with attribute, so it may be null just in rows where attribute is
        // null too.
        const wchar_t *value;
        const wchar_t *item; // a value item, or null
        const wchar_t *expected;
    };
    // In names, each character that cannot stand there becomes one underscore, so two tabs give
    // __; an empty name becomes a single one. In attribute values, quotation marks turn into
    // apostrophes and angle brackets into parentheses. Value items keep both and lose only a bar
    // before a quotation mark.
    const Case cases[] = {
        {L"PLAYER", L"NAME", L"Bob \"the\" <Builder>", nullptr, L"<PLAYER NAME=\"Bob 'the' (Builder)\"/>"},
        {L"A\tB", L"k", L"1", nullptr, L"<A_B k=\"1\"/>"},
        {L"\t\t", nullptr, nullptr, L"v", L"<__> \"|v|\" </__>"},
        {L"", L"k", L"1", nullptr, L"<_ k=\"1\"/>"},
        {L"/X", nullptr, nullptr, nullptr, L"<_X> </_X>"},
        {L"X/", nullptr, nullptr, L"v", L"<X_> \"|v|\" </X_>"},
        {L"!--X", nullptr, nullptr, nullptr, L"<_--X> </_--X>"},
        {L"?xml", L"k", L"1", nullptr, L"<_xml k=\"1\"/>"},
        {L"A B", L"a b=c\"", L"x", nullptr, L"<A_B a_b_c_=\"x\"/>"},
        {L"N", nullptr, nullptr, L"cut|\"<B>", L"<N> \"|cut\"<B>|\" </N>"},
    };
    for (const Case &c : cases) {
        const std::string what = testing::PrintToString(std::wstring(c.expected));
        XMLNode root(L"R");
        XMLNode *node = root.addChild(new XMLNode(c.name));
        if (c.attribute)
            node->addAttribute(new XMLAttribute(c.attribute, c.value));
        if (c.item)
            node->addValue(new XMLProperty(c.item));

        std::wstring first;
        {
            // This log covers the first write alone and is gone before the next one is created.
            // One warning is expected even in the row where both the element name and the
            // attribute name are changed.
            DataWarningLog log;
            root.writeText(first);
            EXPECT_EQ(log.warnings().size(), 1u) << what;
        }
        // The node sits under R, hence the line break and the single tab before it.
        EXPECT_EQ(first, L"<R>\n\t" + std::wstring(c.expected) + L"\n</R>") << what;

        XMLNode back;
        ASSERT_TRUE(parseXMLNode(back, first, XML_SOURCE_TEXT)) << what;
        ASSERT_EQ(back.countChildren(), 1u) << what;
        // Created after the parse, so it hears only the second write. The replacements are
        // themselves legal, which leaves nothing to report.
        DataWarningLog log;
        std::wstring second;
        back.writeText(second);
        EXPECT_EQ(second, first) << what;
        EXPECT_TRUE(log.empty()) << what;
    }

    // A saved file names itself in the report.
    testsupport::TempDir dir;
    XMLNode profile(L"PROFIL");
    profile.addAttribute(new XMLAttribute(L"NAME", L"\"quoted\""));
    DataWarningLog log;
    ASSERT_TRUE(saveXMLNode(profile, (dir.path() / "profile.prf").wstring()));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(log.warnings()[0].place.file, (dir.path() / "profile.prf").wstring());
    EXPECT_NE(log.warnings()[0].what.find(L"attribute \"NAME\""), std::wstring::npos);
}

TEST(XMLWriter, FixtureFilesRoundTripByteForByte)
{
    const std::filesystem::path folder = testsupport::sourceDir() / "tests/engine/core/property/data/xml";
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        const std::string name = entry.path().filename().string();
        XMLNode first;
        ASSERT_TRUE(parseXMLNode(first, entry.path().wstring(), XML_SOURCE_FILE)) << name;
        // writeBinary appends to the string it gets, so the mark has to be put in first for the
        // result to equal a saved file.
        std::string once("\xFF\xFE", 2);
        first.writeBinary(once);

        testsupport::TempDir dir;
        const std::filesystem::path saved = dir.path() / "saved";
        ASSERT_TRUE(saveXMLNode(first, saved.wstring())) << name;
        EXPECT_EQ(testsupport::readBytes(saved), once) << name;

        XMLNode second;
        ASSERT_TRUE(parseXMLNode(second, saved.wstring(), XML_SOURCE_FILE)) << name;
        std::string twice("\xFF\xFE", 2);
        second.writeBinary(twice);
        EXPECT_EQ(twice, once) << name;
        EXPECT_EQ(dumpXML(second), dumpXML(first)) << name;

        // Files saved by the writer come back exactly as they were.
        const std::string original = testsupport::readBytes(entry.path());
        // A fixture without this mark cannot equal the output, which begins with it. For such a
        // file the write, read and write again above is the whole check.
        if (original.starts_with("\xFF\xFE")) {
            EXPECT_EQ(once, original) << name;
        }
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GE(files, 3u);
}

TEST(XMLWriter, FixtureFilesReadAsExpected)
{
    const std::filesystem::path folder = testsupport::sourceDir() / "tests/engine/core/property/data/xml";
    XMLNode menus;
    ASSERT_TRUE(parseXMLNode(menus, (folder / "menus.mnu").wstring(), XML_SOURCE_FILE));
    // The literal is split before the last e because a hex escape takes every hex digit that
    // follows: \x00dfe would be one character. The two spaces in '1 2  3' must survive reading.
    EXPECT_EQ(dumpXML(menus), L"MENUS{MENU(NAME=HAUPTMENU;GUI=data\\GUI\\main.gui){LINK(FROM=FG_StartButton;TO=SPIELMENU),"
                              L"EVENT(NAME=P_NEUSTART)['restart','1 2  3']},MENU(NAME=INGAMEMENU),TEXT['Gr\x00fc\x00df" L"e']}");

    XMLNode profile;
    ASSERT_TRUE(parseXMLNode(profile, (folder / "profile.prf").wstring(), XML_SOURCE_FILE));
    const XMLNode *note = profile.getChild(L"PROFIL")->getChild(L"NOTE");
    ASSERT_NE(note, nullptr);
    const std::wstring expected[] = {L"Stapel|Karte", L"|f\x00fchrend", L"am Ende", L"|", L"<!-- kein Kommentar -->"};
    ASSERT_EQ(note->countValues(), std::size(expected));
    for (unsigned i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(note->getValue(i)->getValue(), expected[i]) << i;
    // The index counts from zero among children of that name, so 1 is the second PROFIL.
    EXPECT_EQ(profile.getChild(L"PROFIL", 1)->getAttribute(L"NAME")->getValue(), L"Anna");
}
