/*
 * Runs tables of cases over property text: texts read as numbers, numbers written as text, values
 * split into lists and joined again. The node tests parse literal XML and compare trees through
 * dumpXML, whose one-line picture puts attributes in round brackets, values in square ones and
 * children in braces. The list tests depend on scope: the property takes its new text when the
 * list from splitList is destroyed, so the check of the written text has to stand after the inner
 * block.
 */
#include "engine/core/property/XMLNode.h"

#include "XMLTestDump.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vel3D;

TEST(XMLProperty, GettersConvertTheText)
{
    struct Case {
        const wchar_t *text;
        std::int32_t asInt;
        bool asBool;
        std::int32_t asLong;
        std::uint32_t asHex;
        double asDouble;
    };
    // The getters read as far as the text fits their form and give 0 when nothing fits.
    // "4294967295" parts getInt from getLong: the first stops at 2147483647, the second keeps the
    // low 32 bits, which read as -1. getHex takes "1e" as 0x1e but stops at the point of
    // "1.23457e+006", and it wraps "-5" to 0xFFFFFFFB. getDouble gives 0 for "0x10", where C's
    // wcstod would give 16. getBool goes by the whole number, so "true" is false.
    const Case cases[] = {
        {L"ff808080", 0, false, 0, 0xff808080u, 0.0},
        {L"-5", -5, true, -5, 0xFFFFFFFBu, -5.0},
        {L"0x10", 0, false, 0, 16u, 0.0},
        {L"1", 1, true, 1, 1u, 1.0},
        {L"2", 2, true, 2, 2u, 2.0},
        {L"-1", -1, true, -1, 0xFFFFFFFFu, -1.0},
        {L" 1", 1, true, 1, 1u, 1.0},
        {L"0", 0, false, 0, 0u, 0.0},
        {L"", 0, false, 0, 0u, 0.0},
        {L"true", 0, false, 0, 0u, 0.0},
        {L"yes", 0, false, 0, 0u, 0.0},
        {L"3.75", 3, true, 3, 3u, 3.75},
        {L"4294967295", 2147483647, true, -1, 0xFFFFFFFFu, 4294967295.0},
        {L"99999999999", 2147483647, true, -1, 0xFFFFFFFFu, 99999999999.0},
        {L"1.23457e+006", 1, true, 1, 0x1u, 1234570.0},
        {L"1e", 1, true, 1, 0x1eu, 1.0},
    };
    for (const Case &c : cases) {
        const XMLProperty p(c.text);
        EXPECT_EQ(p.getInt(), c.asInt) << "getInt of " << c.text;
        EXPECT_EQ(p.getBool(), c.asBool) << "getBool of " << c.text;
        EXPECT_EQ(p.getLong(), c.asLong) << "getLong of " << c.text;
        EXPECT_EQ(p.getHex(), c.asHex) << "getHex of " << c.text;
        EXPECT_DOUBLE_EQ(p.getDouble(), c.asDouble) << "getDouble of " << c.text;
        EXPECT_EQ(p.getFloat(), static_cast<float>(c.asDouble)) << "getFloat of " << c.text;
    }
    // 7*64 + 7*8 + 7 = 511; base 0 takes the base from the "0x" prefix; z is digit 35, so 35*36 +
    // 35 = 1295.
    EXPECT_EQ(XMLProperty(L"777").getLongInBase(8), 511u);
    EXPECT_EQ(XMLProperty(L"0x1F").getLongInBase(0), 31u);
    EXPECT_EQ(XMLProperty(L"zz").getLongInBase(36), 1295u);
}

TEST(XMLProperty, SettersAndConstructorsWriteTheEngineForms)
{
    struct Case {
        const char *what;
        XMLProperty property;
        const wchar_t *expected;
    };
    // The hexadecimal form has a setter of its own, so these two are filled before the table
    // copies them.
    XMLProperty hex;
    hex.setHex(0xff00ff00u);
    XMLProperty zeroHex;
    zeroHex.setHex(0);
    // Plain floating-point values carry six significant digits and an exponent of at least three
    // digits: 1234567.0 becomes 1.23457e+006. With a digit count the point stays even when no
    // fraction follows, as in "2." and "5.e-002". Hexadecimal text has neither prefix nor padding.
    const Case cases[] = {
        {"int", XMLProperty(-42), L"-42"},
        {"unsigned", XMLProperty(4000000000u), L"4000000000"},
        {"true", XMLProperty(true), L"1"},
        {"false", XMLProperty(false), L"0"},
        {"float", XMLProperty(0.5f), L"0.5"},
        {"float two", XMLProperty(2.0f), L"2"},
        {"float small", XMLProperty(0.0001f), L"0.0001"},
        {"double large", XMLProperty(1234567.0), L"1.23457e+006"},
        {"digits whole", XMLProperty(2.0f, 6), L"2."},
        {"digits fraction", XMLProperty(2.25f, 6), L"2.25"},
        {"digits small", XMLProperty(0.05f, 6), L"5.e-002"},
        {"text", XMLProperty(L"t"), L"t"},
        {"null text", XMLProperty(static_cast<const wchar_t *>(nullptr)), L""},
        {"hex", hex, L"ff00ff00"},
        {"hex zero", zeroHex, L"0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.property.getValue(), c.expected) << c.what;

    // A pointer also converts to bool in C++, so A="x" instead of A="1" shows that the literal was
    // taken as text.
    const XMLAttribute fromText(L"A", L"x");
    const XMLAttribute fromBool(L"B", true);
    const XMLAttribute fromDouble(L"C", 0.25);
    const XMLAttribute named(L"D");
    EXPECT_EQ(fromText.toString(), L"A=\"x\"");
    EXPECT_EQ(fromBool.toString(), L"B=\"1\"");
    EXPECT_EQ(fromDouble.toString(), L"C=\"0.25\"");
    EXPECT_EQ(named.toString(), L"D=\"\"");

    // Two bytes go out for each character, low byte first: the five characters A="x" make ten
    // bytes, with no terminator. The length 10 is needed because the expected bytes contain NULs,
    // at which a plain literal would end.
    std::string bytes;
    fromText.writeBinary(bytes);
    EXPECT_EQ(bytes, std::string("A\0=\0\"\0x\0\"\0", 10));
}

TEST(XMLPropertyList, SplitsSkippingEmptyPiecesAndWritesBack)
{
    struct Case {
        const wchar_t *value;
        wchar_t separator;
        std::vector<std::wstring> pieces;
        const wchar_t *writtenBack;
    };
    // Pieces between neighbouring separators are dropped and do not come back: "a,b,,c" is written
    // as "a,b,c", and a value of blanks alone ends up empty.
    const Case cases[] = {
        {L"500  200 ", L' ', {L"500", L"200"}, L"500 200"},
        {L"1  2 3 ", L' ', {L"1", L"2", L"3"}, L"1 2 3"},
        {L"", L' ', {}, L""},
        {L"   ", L' ', {}, L""},
        {L"a,b,,c", L',', {L"a", L"b", L"c"}, L"a,b,c"},
        {L"single", L' ', {L"single"}, L"single"},
    };
    for (const Case &c : cases) {
        XMLProperty property(c.value);
        {
            // This block bounds the life of the list; its end triggers the writing back that is
            // checked below it.
            auto list = property.splitList(c.separator);
            ASSERT_EQ(list->size(), c.pieces.size()) << "value: " << c.value;
            for (unsigned i = 0; i < c.pieces.size(); ++i)
                EXPECT_EQ(list->get(i)->getValue(), c.pieces[i]) << "value: " << c.value;
            EXPECT_EQ(list->get(static_cast<unsigned>(c.pieces.size())), nullptr);
            EXPECT_EQ(property.getValue(), c.value) << "unchanged while the list lives";
        }
        EXPECT_EQ(property.getValue(), c.writtenBack) << "value: " << c.value;
    }
}

TEST(XMLPropertyList, InsertBuildsAValueOfSeveralParts)
{
    XMLProperty property;
    {
        auto list = property.splitList(L' ');
        // Index 99 lies past the end and appends, 0 puts "1" in front, and the overload with the
        // index first sets "2" between them. The null pointer adds no piece, so the size stays 3.
        // The new objects are handed over and not deleted here.
        list->insert(new XMLProperty(L"3"), 99);
        list->insert(new XMLProperty(L"1"), 0);
        list->insert(1, new XMLProperty(L"2"));
        list->insert(nullptr, 0);
        ASSERT_EQ(list->size(), 3u);
    }
    EXPECT_EQ(property.getValue(), L"1 2 3");
}

TEST(XMLNode, LooksUpChildrenAttributesAndValues)
{
    XMLNode node;
    ASSERT_TRUE(parseXMLNode(node, LR"(<R a="1" a="2" b=""><X i="0"/><Y/><X i="1"/>"|v0|" "|v1|"</R>)", XML_SOURCE_TEXT));

    EXPECT_EQ(node.getAttribute(L"a")->getValue(), L"1") << "the first of two";
    EXPECT_EQ(node.getAttribute(L"b")->getValue(), L"");
    EXPECT_EQ(node.getAttribute(L"A"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(node.getValue(1)->getValue(), L"v1");
    EXPECT_EQ(node.getValue(2), nullptr);
    EXPECT_EQ(node.countValues(), 2u);

    struct ChildCase {
        const wchar_t *name;
        int index;
        const wchar_t *expected; // dump, or null
    };
    // A negative index counts as 0. An empty name matches every child, so its index runs over X,
    // Y, X and number 2 is the second X; with a name, the index counts only children of that name.
    const ChildCase children[] = {
        {L"X", -1, L"X(i=0)"}, {L"X", 0, L"X(i=0)"}, {L"X", 1, L"X(i=1)"}, {L"X", 2, nullptr},
        {L"", 2, L"X(i=1)"},   {L"", -5, L"X(i=0)"}, {L"", 3, nullptr},    {L"x", 0, nullptr},
    };
    for (const ChildCase &c : children) {
        const XMLNode *child = node.getChild(c.name, c.index);
        // Dumping first turns a missing child into the text "null", so both outcomes go through
        // one comparison.
        const std::wstring found = child ? dumpXML(*child) : L"null";
        EXPECT_EQ(found, c.expected ? c.expected : L"null") << c.name << " #" << c.index;
    }
    EXPECT_EQ(node.countChildren(L"X"), 2u);
    EXPECT_EQ(node.countChildren(L""), 3u);
    EXPECT_EQ(node.countChildren(L"Z"), 0u);
}

TEST(XMLNode, CopiesDeeplyAndClears)
{
    XMLNode original;
    ASSERT_TRUE(parseXMLNode(original, LR"(<R a="1"><C k="2">"|v|"<D/></C>"|w|"</R>)", XML_SOURCE_TEXT));
    const std::wstring picture = dumpXML(original);

    XMLNode copy(original);
    EXPECT_EQ(dumpXML(copy), picture);
    copy.getChild(L"C")->getAttribute(L"k")->setValue(L"changed");
    EXPECT_EQ(dumpXML(original), picture) << "the copy shares nothing";

    // The old name and value must both be gone after the assignment, or the dump would differ from
    // the original's.
    XMLNode assigned(L"OLD");
    assigned.addValue(new XMLProperty(L"old"));
    assigned = original;
    EXPECT_EQ(dumpXML(assigned), picture);
    // An assignment that cleared its target before copying would lose the tree here.
    const XMLNode &self = assigned;
    assigned = self;
    EXPECT_EQ(dumpXML(assigned), picture) << "assigning a node to itself";

    EXPECT_FALSE(assigned.isEmpty());
    assigned.clear();
    EXPECT_TRUE(assigned.isEmpty());
    // Checked apart from isEmpty, which ignores the name.
    EXPECT_EQ(assigned.getName(), L"");
    EXPECT_TRUE(XMLNode(L"named").isEmpty()) << "the name does not count";
}
