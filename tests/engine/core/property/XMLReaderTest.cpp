/*
 * Parses XML from text and files into XMLNode trees and compares their dumps with expected ones.
 * The tables go through expectReads; the file tests write into a temporary folder and read by
 * path. The last two tests use a store of outcomes that outlives single calls:
 * parseXMLNodeAndKeep, parseXMLNodeAhead and parseXMLFilesAhead fill it, and a later parseXMLNode
 * of the same path into an empty node takes the outcome out once. Both tests end with
 * dropKeptXMLFiles so that no outcome is left for whatever runs next.
 */
#include "engine/core/property/XMLNode.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLKeptFiles.h"

#include "XMLTestDump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vel3D;

namespace {

// One input and the dump it should give; both point to string literals, so nothing is owned.
struct ReadCase {
    const wchar_t *text;
    const wchar_t *tree; // null: reading fails
};

// Gives each case a fresh node, since the reader adds to a node that already has content. A failed
// read must also leave that node without name or content, not merely return false.
void expectReads(const ReadCase *begin, const ReadCase *end)
{
    for (const ReadCase *c = begin; c != end; ++c) {
        XMLNode node;
        const bool ok = parseXMLNode(node, c->text, XML_SOURCE_TEXT);
        if (!c->tree) {
            EXPECT_FALSE(ok) << "input: " << c->text;
            EXPECT_TRUE(node.isEmpty() && node.getName().empty()) << "input: " << c->text;
            continue;
        }
        EXPECT_TRUE(ok) << "input: " << c->text;
        EXPECT_EQ(dumpXML(node), c->tree) << "input: " << c->text;
    }
}

} // namespace

TEST(XMLReader, BuildsTheTreeFromTags)
{
    // A tag ends at the first '>', even inside quotes, so b="x>y" loses its attribute. In the case
    // with "|1|", the tag of A runs on to the '>' of <B>; "|1|" is lost and '2' belongs to A. Only
    // a blank ends a name, hence names holding a tab or a slash. An attribute's text runs from '='
    // to the second quotation mark after it, without a mark directly behind '=': b=1 c="2" gives b
    // the text 1 c="2.
    const ReadCase cases[] = {
        {LR"(<NAME a="1" b="2">"|p|" "|q|" <CHILD/> </NAME>)", L"NAME(a=1;b=2)['p','q']{CHILD}"},
        {LR"(<A b="1"/>)", L"A(b=1)"},
        {LR"(<A b="1" />)", L"A(b=1)"},
        {LR"(<A/>)", L"A"},
        {LR"(<A><B></A>)", L"A{B}"},
        {LR"(<A><B/><C x="1"/>"|v|"</A>)", L"A['v']{B,C(x=1)}"},
        {LR"(<A "|1|" <B> "|2|" </B> "|3|" x="no"></A>)", L"A['2','3']"},
        {LR"(<A><B><C></C></B></A> <D/>)", L"A{B{C}}"},
        {LR"(<A></X><><B/></A>)", L"A{B}"},
        {LR"(<A><B>)", L"A{B}"},
        {LR"(<A>	<B	/></A>)", L"A{B	}"},
        {LR"(<A><B x="1"/><B y="2"/></A>)", L"A{B(x=1),B(y=2)}"},
        {L"\xFEFF<A/>", L"A"},
        {LR"(<A	b="1">)", L"A	b=\"1\""},
        {LR"(<A b=1 c="2">)", LR"(A(b=1 c="2))"},
        {LR"(<A a = "1">)", LR"(A(a= "1))"},
        {LR"(<A b="1"c="2" d = "3" />)", LR"(A(b=1;c=2;d= "3))"},
        // Tabs and line breaks part attributes as blanks do.
        {L"<A b=\"1\"\tc=\"2\"\r\n\t\td=\"3\"\n  e=\"4\"\t/>", L"A(b=1;c=2;d=3;e=4)"},
        {LR"(<A b="x>y"/>)", L"A"},
        {LR"(<A/><B/>)", L"A"},
        {LR"(<A/ >)", L"A/"},
        {LR"(<A>"|/A|"</A>)", L"A['/A']"},
    };
    expectReads(std::begin(cases), std::end(cases));
}

// In the first case </A> ends the outer A, so the tree is finished and <B/> is not read. In the
// second, </L> ends the L with n=1, which puts n=3 beside it under M. An end tag with no open
// element of its name, like </B> after <B/>, is skipped and C stays under A.
TEST(XMLReader, SelfClosingElementEndsBeforeAnEndTagOfItsName)
{
    // An end tag after a self-closing element of the same name belongs to
    // an element further out; taking it for the self-closing one left the
    // outer element open and hung the rest of the text under it.
    const ReadCase cases[] = {
        {LR"(<A><A/></A><B/>)", L"A{A}"},
        {LR"(<M><L n="1"><L n="2"/></L><L n="3"/></M>)", L"M{L(n=1){L(n=2)},L(n=3)}"},
        {LR"(<A><B><B/></B>"|v|"</A>)", L"A['v']{B{B}}"},
        {LR"(<A><B/></B><C/></A>)", L"A{B,C}"},
        {LR"(<A/></A>)", L"A"},
    };
    expectReads(std::begin(cases), std::end(cases));
}

TEST(XMLReader, ReadsValueItemsByTheBarRules)
{
    // After the opening bar, each run of bars comes out one shorter: x|y gives xy, x||y gives x|y,
    // x|||y gives x||y, and a|| at the end gives a|. A value ends only where a quotation mark
    // follows a bar, so the marks around hi are text. A value left open yields nothing, and a
    // quotation mark without a bar can swallow the tag behind it, as with <B/>.
    const ReadCase cases[] = {
        {LR"(<A>"|x|y|"</A>)", L"A['xy']"},
        {LR"(<A>"|x||y|"</A>)", L"A['x|y']"},
        {LR"(<A>"|x|||y|"</A>)", L"A['x||y']"},
        {LR"(<A>"||"</A>)", L"A['']"},
        {LR"(<A>"|say "hi"|"</A>)", L"A['say \"hi\"']"},
        {LR"(<A>"|a<b>c|"</A>)", L"A['a<b>c']"},
        {LR"(<A>"|a||"</A>)", L"A['a|']"},
        {LR"(<A>"x" "|v|"</A>)", L"A['v']"},
        {LR"(<A>"|unterminated</A>)", L"A"},
        {LR"(<A>"<B/></A>)", L"A"},
        {LR"(<A> "|1|" stray text | "|2|" </A>)", L"A['1','2']"},
    };
    expectReads(std::begin(cases), std::end(cases));
}

TEST(XMLReader, CutsDeclarationsAndComments)
{
    // Cutting works on the raw text, before values are known: a comment from inside one value into
    // the next joins them to 'ad'. It also repeats on its own result: taking <?xml?> out of
    // <?x<?xml?>ml ?> leaves <?xml ?>, which is cut in turn. Without an end, the rest of the text
    // goes. Only lower-case <?xml is cut; <?XML and <? are read as elements that stay open and
    // take in what follows.
    const ReadCase cases[] = {
        {LR"(<?xml version="1.0"?><A/>)", L"A"},
        {LR"(<?xml version="1.0"?><!-- note --><A><!--<B/>--><C/></A>)", L"A{C}"},
        {LR"(<A>"|a<!--b|" "|c-->d|"</A>)", L"A['ad']"},
        {LR"(<A><B/><!-- never closed <C/></A>)", L"A{B}"},
        {LR"(<A><B/><?xml never closed <C/></A>)", L"A{B}"},
        {LR"(<A><?x<?xml?>ml ?><B/></A>)", L"A{B}"},
        {LR"(<A><!<!---->-- x --><B/></A>)", L"A{B}"},
        {LR"(<?XML x?><A/>)", L"?XML{A}"},
        {LR"(<A><? pi ?><B/></A>)", L"A{?{B}}"},
    };
    expectReads(std::begin(cases), std::end(cases));
}

TEST(XMLReader, FailsWithoutAnElementAndLeavesTheNode)
{
    // A value in front of the first element makes the whole read fail, although <A/> follows it.
    const ReadCase cases[] = {
        {L"", nullptr},
        {LR"(<?xml version="1.0"?><!-- only a comment -->)", nullptr},
        {LR"("|v|" <A/>)", nullptr},
        {L"just text", nullptr},
        {L"<A", nullptr},
        {L"\xFEFF", nullptr},
    };
    expectReads(std::begin(cases), std::end(cases));

    // A node with content must come through a failed read unchanged too. The last two calls pass
    // well-formed text, so it is the source kind alone that is refused.
    XMLNode kept(L"KEEP");
    kept.addValue(new XMLProperty(L"v"));
    EXPECT_FALSE(parseXMLNode(kept, L"no element", XML_SOURCE_TEXT));
    EXPECT_EQ(dumpXML(kept), L"KEEP['v']");
    EXPECT_FALSE(parseXMLNode(kept, L"<A/>", XML_SOURCE_OPEN_FILE));
    EXPECT_FALSE(parseXMLNode(kept, L"<A/>", 3));
    EXPECT_EQ(dumpXML(kept), L"KEEP['v']");
}

TEST(XMLReader, AppendsToANodeThatIsNotEmpty)
{
    XMLNode node(L"OLD");
    node.addAttribute(new XMLAttribute(L"k", L"1"));
    ASSERT_TRUE(parseXMLNode(node, LR"(<NEW k="2">"|v|"</NEW>)", XML_SOURCE_TEXT));
    // The name is replaced, while attributes are added behind the old ones. Both k remain, and
    // getAttribute finds the first, here the old 1.
    EXPECT_EQ(dumpXML(node), L"NEW(k=1;k=2)['v']");
}

TEST(XMLReader, ReadsFilesInBothEncodings)
{
    testsupport::TempDir dir;
    // The bytes FF FE mark UTF-16 with the low byte first; the loop writes in that order, so
    // 0x20AC becomes AC 20.
    std::string utf16("\xFF\xFE", 2);
    for (const wchar_t c : std::wstring(L"<A>\"|\x00e4\x20ac|\"</A>"))
        utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    utf16 += 'x'; // an odd last byte is ignored
    dir.write("sub/wide.xml", utf16);
    // Without that mark one byte is one character: E4 reads as U+00E4.
    dir.write("narrow.xml", "<A>\"|\xE4|\"</A>");
    dir.write("empty.xml", "");

    const std::wstring base(dir.path().wstring());
    XMLNode wide;
    // This path uses backslashes and the next one a slash; both forms have to open.
    ASSERT_TRUE(parseXMLNode(wide, base + L"\\sub\\wide.xml", XML_SOURCE_FILE));
    EXPECT_EQ(dumpXML(wide), L"A['\x00e4\x20ac']");

    XMLNode narrow;
    ASSERT_TRUE(parseXMLNode(narrow, base + L"/narrow.xml", XML_SOURCE_FILE));
    EXPECT_EQ(dumpXML(narrow), L"A['\x00e4']");

    XMLNode none;
    EXPECT_FALSE(parseXMLNode(none, base + L"/missing.xml", XML_SOURCE_FILE));
    EXPECT_FALSE(parseXMLNode(none, base + L"/empty.xml", XML_SOURCE_FILE));
    EXPECT_FALSE(parseXMLNode(none, base, XML_SOURCE_FILE)) << "a folder is no file";
    EXPECT_TRUE(none.isEmpty());
}

TEST(XMLReader, DeepNestingNeedsNoStack)
{
    // One call frame per level would be likely to exhaust the stack at this depth. The text has no
    // end tags, so the reader also has to finish 100000 elements still open at its end.
    const std::size_t depth = 100000;
    std::wstring text;
    for (std::size_t i = 0; i < depth; ++i)
        text += L"<N>";
    text += L"\"|deep|\"";
    XMLNode root;
    ASSERT_TRUE(parseXMLNode(root, text, XML_SOURCE_TEXT));
    const XMLNode *node = &root;
    // Starts at 1 for the root; the walk stops at the innermost element, which has a value but no
    // child.
    std::size_t levels = 1;
    while (node->countChildren() == 1) {
        node = node->getChild(L"", 0);
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    ASSERT_NE(node->getValue(0), nullptr);
    EXPECT_EQ(node->getValue(0)->getValue(), L"deep");

    // Copies and destruction walk the tree without recursion as well.
    XMLNode copy(root);
    // Assigning over an equally deep copy also makes it release a full tree.
    copy = root;
    EXPECT_EQ(copy.countChildren(), 1u);
}

TEST(XMLReader, AFileReadAheadIsTakenOnceAndReportedOnce)
{
    testsupport::TempDir dir;
    // The <C without '>' gives exactly one warning and no element, which lets the log's size show
    // how often the file was reported.
    dir.write("damaged.xml", "<A><B X=\"1\"/><C");
    dir.write("list.xml", "<L><F/></L>");
    const std::wstring damaged = dir.path().wstring() + L"\\damaged.xml";
    const std::wstring list = dir.path().wstring() + L"\\list.xml";
    const std::wstring missing = dir.path().wstring() + L"\\later.xml";
    DataWarningLog log;

    XMLNode ahead;
    ASSERT_TRUE(parseXMLNodeAndKeep(ahead, damaged));
    ASSERT_EQ(log.warnings().size(), 1u) << "the tag without its end";
    // The failure is an outcome as well and is kept under this path, even though the file appears
    // later.
    EXPECT_FALSE(parseXMLNodeAndKeep(ahead, missing));
    ASSERT_TRUE(parseXMLNodeAndKeep(ahead, list));
    // What the files hold now is read only once the kept outcome is taken.
    dir.write("damaged.xml", "<Z/>");
    dir.write("later.xml", "<Y/>");
    dir.write("list.xml", "<M/>");

    XMLNode filled(L"N");
    filled.addChild(new XMLNode(L"O"));
    // Reading from disk here must not use up the kept outcome, which the next read still takes.
    ASSERT_TRUE(parseXMLNode(filled, damaged)) << "a node with content reads the file";
    EXPECT_EQ(dumpXML(filled), L"Z{O}");
    XMLNode taken;
    ASSERT_TRUE(parseXMLNode(taken, damaged));
    EXPECT_EQ(dumpXML(taken), L"A{B(X=1)}");
    EXPECT_EQ(taken.getSourceName(), damaged);
    EXPECT_EQ(log.warnings().size(), 1u) << "reported when it was read, not again";
    XMLNode again;
    ASSERT_TRUE(parseXMLNode(again, damaged));
    EXPECT_EQ(dumpXML(again), L"Z");

    XMLNode none;
    EXPECT_FALSE(parseXMLNode(none, missing)) << "a file that gave nothing gives nothing once more";
    // The kept failure went to the call before, so this one finds the file written in the
    // meantime.
    EXPECT_TRUE(parseXMLNode(none, missing));

    // The outcome for the list was never taken; without this call the next read would give L
    // instead of M.
    dropKeptXMLFiles();
    XMLNode fresh;
    ASSERT_TRUE(parseXMLNode(fresh, list));
    EXPECT_EQ(dumpXML(fresh), L"M");

    // A file kept again (a second start in one process) is read again.
    XMLNode first, second, latest;
    // Keeps M; the second call replaces it with K. The final read gives K, which is neither the
    // first outcome kept nor the J now on disk.
    ASSERT_TRUE(parseXMLNodeAndKeep(first, list));
    dir.write("list.xml", "<K/>");
    ASSERT_TRUE(parseXMLNodeAndKeep(second, list));
    dir.write("list.xml", "<J/>");
    ASSERT_TRUE(parseXMLNode(latest, list));
    EXPECT_EQ(dumpXML(latest), L"K");
    dropKeptXMLFiles();
}

TEST(XMLReader, FilesParsedAheadGiveTheirTreesAndWarningsWhereTheyAreRead)
{
    testsupport::TempDir dir;
    const std::string damagedText = "<A><B X=\"1\"/><C";
    dir.write("damaged.xml", damagedText);
    dir.write("list.xml", "<L><F/><G><H V=\"2\"/></G></L>");
    dir.write("menu.xml", "<M><N/><O");
    const std::wstring damaged = dir.path().wstring() + L"\\damaged.xml";
    const std::wstring list = dir.path().wstring() + L"\\list.xml";
    const std::wstring menu = dir.path().wstring() + L"\\menu.xml";
    const std::wstring missing = dir.path().wstring() + L"\\later.xml";

    // What a parse of the same text there says.
    std::vector<std::wstring> direct;
    {
        // This log closes with the block, before the test's main log opens, so the reference
        // warning is not counted there. The parse gets the same file name because warnings begin
        // with it.
        DataWarningLog log;
        XMLNode node;
        ASSERT_TRUE(parseXMLText(node, std::wstring(damagedText.begin(), damagedText.end()), damaged));
        direct = log.texts();
        ASSERT_EQ(direct.size(), 1u) << "the tag without its end";
    }

    DataWarningLog log;
    XMLNode looked;
    ASSERT_TRUE(parseXMLNodeAhead(looked, menu)) << "parsed here for the caller to look at";
    EXPECT_EQ(dumpXML(looked), L"M{N}");
    // The damaged file is named twice but must give one outcome: after it is taken, the next read
    // has to reach the disk and find Z.
    parseXMLFilesAhead({damaged, missing, list, damaged});
    EXPECT_TRUE(log.empty()) << "nothing is said before a file is read";
    // The texts were read at once: what the files hold now is not what the
    // readers get, except for the file that could not be read then.
    dir.write("damaged.xml", "<Z/>");
    dir.write("later.xml", "<Y/>");
    dir.write("list.xml", "<K/>");
    dir.write("menu.xml", "<P/>");

    // The marker fixes the order: had the kept warning been reported earlier, it would stand
    // before the marker in the log.
    reportDataWarning(DataPlace{L"before", 0, {}}, L"marker");
    XMLNode filled(L"N");
    filled.addChild(new XMLNode(L"O"));
    ASSERT_TRUE(parseXMLNode(filled, damaged)) << "a node with content reads the file";
    EXPECT_EQ(dumpXML(filled), L"Z{O}");
    XMLNode taken;
    ASSERT_TRUE(parseXMLNode(taken, damaged));
    EXPECT_EQ(dumpXML(taken), L"A{B(X=1)}");
    EXPECT_EQ(taken.getSourceName(), damaged);
    const std::vector<std::wstring> said = log.texts();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], L"before: marker");
    EXPECT_EQ(said[1], direct[0]) << "said where it is read, as a parse there says it";
    XMLNode again;
    ASSERT_TRUE(parseXMLNode(again, damaged));
    EXPECT_EQ(dumpXML(again), L"Z") << "taken once";

    XMLNode later;
    // Unlike after parseXMLNodeAndKeep, a file that could not be read ahead leaves no kept
    // failure, so this first read already succeeds.
    ASSERT_TRUE(parseXMLNode(later, missing));
    EXPECT_EQ(dumpXML(later), L"Y");

    XMLNode tree;
    ASSERT_TRUE(parseXMLNode(tree, menu));
    EXPECT_EQ(dumpXML(tree), L"M{N}");
    // One marker, one warning from the damaged file and one from the menu make three; the reads
    // from disk add none.
    EXPECT_EQ(log.warnings().size(), 3u) << "the menu's unclosed tag, said when it is read";

    // The untaken list waits for its parse and is let go.
    dropKeptXMLFiles();
    XMLNode fresh;
    ASSERT_TRUE(parseXMLNode(fresh, list));
    EXPECT_EQ(dumpXML(fresh), L"K");

    dir.write("list.xml", "<L><F/><G><H V=\"2\"/></G></L>");
    parseXMLFilesAhead({list});
    // Reads into an empty node that already has a parent. The parent links of the kept tree must
    // lead to this slot, or getPath would not climb through L to R.
    XMLNode root(L"R");
    XMLNode *slot = root.addChild(new XMLNode());
    ASSERT_TRUE(parseXMLNode(*slot, list));
    EXPECT_EQ(dumpXML(root), L"R{L{F,G{H(V=2)}}}");
    const XMLNode *g = slot->getChild(L"G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getParent(), slot) << "the tree hangs from the node it was read into";
    EXPECT_EQ(g->getChild(L"H")->getPath(), L"R/L/G/H");
    dropKeptXMLFiles();
}
