#include "engine/core/property/PackedXMLNode.h"

#include "XMLTestDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Vel3D;

namespace {

// Every node's line, every attribute's line and each node's path, in
// pre-order: what a copy keeps beside what dumpXML shows.
std::wstring dumpPlaces(const XMLNode &root)
{
    std::wstring out;
    std::function<void(const XMLNode &)> walk = [&](const XMLNode &node) {
        out += node.getPath() + L"@" + std::to_wstring(node.getLine());
        for (const XMLAttribute *attribute : node.getAttributes())
            out += L" " + attribute->getName() + L"@" + std::to_wstring(attribute->getLine());
        out += L"\n";
        for (const XMLNode *child : node.getChildren())
            walk(*child);
    };
    walk(root);
    return out;
}

void expectSameTree(const XMLNode &unpacked, const XMLNode &original, const std::wstring &what)
{
    EXPECT_EQ(dumpXML(unpacked), dumpXML(original)) << what;
    EXPECT_EQ(dumpPlaces(unpacked), dumpPlaces(original)) << what;
    EXPECT_EQ(unpacked.getSourceName(), original.getSourceName()) << what;
    EXPECT_EQ(unpacked.getParent(), nullptr) << what;
    for (const XMLNode *child : unpacked.getChildren())
        EXPECT_EQ(child->getParent(), &unpacked) << what;
}

} // namespace

TEST(PackedXMLNode, UnpacksTheTreeACopyWouldGive)
{
    // Siblings before and after nested children (the walk's order), an
    // attribute on a later line of its tag, values beside children, empty
    // names and values, and code units at each width of the packing.
    const std::wstring text = L"<TEXTURES>\n"
                              L"\t<TEXTUR2D NAME=\"KREUZ_ASS\"\n\t\tCAN_SUPEND=\"0\">\n"
                              L"\t\t<FILE FILENAME=\"data\\K\u00f6nig\\\u4e00\u20ac.png\"/>\n"
                              L"\t\t<TEX_PART NAME=\"a\" L=\"0\" W=\"\">\"|x|\" \"||\""
                              L"<TEX_RECT/><Q><R/></Q></TEX_PART>\n"
                              L"\t\t<FILE_INFO MipLevels=\"0\"/>\n"
                              L"\t</TEXTUR2D>\n"
                              L"\t<TEXTUR2D NAME=\"\"/>\n"
                              L"\t\"|last|\"\n"
                              L"</TEXTURES>\n";
    XMLNode root;
    ASSERT_TRUE(parseXMLText(root, text, L"data\\Kartensets\\S\u00e4tze.kst"));
    ASSERT_EQ(root.countChildren(L"TEXTUR2D"), 2u);

    const PackedXMLNode packedRoot(root);
    expectSameTree(packedRoot.unpack(), root, L"the whole file");

    // A subtree, as a texture keeps its own node: a root of its own that
    // still names the file it was read from.
    const XMLNode &texture = *root.getChild(L"TEXTUR2D");
    const PackedXMLNode packedTexture(texture);
    const XMLNode copy(texture);
    expectSameTree(packedTexture.unpack(), copy, L"a subtree");
    EXPECT_EQ(packedTexture.unpack().getPlace().file, L"data\\Kartensets\\S\u00e4tze.kst");

    // Code units outside Unicode's planes, a lone surrogate and the
    // highest pattern come back as they were.
    XMLNode odd(std::wstring{wchar_t(0xD800), L'N', static_cast<wchar_t>(0x7FFFFFFF), wchar_t(0x10FFFF)});
    odd.addAttribute(new XMLAttribute(std::wstring(1, wchar_t(0x3FFF)), std::wstring(1, wchar_t(0x4000))));
    odd.addValue(new XMLProperty(std::wstring(1, static_cast<wchar_t>(-1))));
    odd.setLine(0x10000);
    expectSameTree(PackedXMLNode(odd).unpack(), odd, L"odd code units");

    // An ASCII letter takes one byte: a card's node packs into fewer bytes
    // than its written text has letters.
    XMLNode card;
    ASSERT_TRUE(parseXMLNode(card,
                             L"<TEXTUR2D NAME=\"KREUZ_ASS\">"
                             L"<FILE FILENAME=\"data\\Kartensets\\Standard\\KREUZ_ASS.png\"/>"
                             L"<FILE_INFO MipLevels=\"0\"/></TEXTUR2D>",
                             XML_SOURCE_TEXT));
    std::wstring written;
    card.writeText(written);
    EXPECT_LT(PackedXMLNode(card).size(), written.size());
}

TEST(PackedXMLNode, NothingPackedUnpacksAnEmptyNodeAndPackingAgainReplaces)
{
    PackedXMLNode packed;
    EXPECT_TRUE(packed.empty());
    const XMLNode nothing = packed.unpack();
    EXPECT_TRUE(nothing.isEmpty());
    EXPECT_TRUE(nothing.getName().empty());

    XMLNode first(L"FIRST");
    first.addChild(new XMLNode(L"CHILD"));
    packed.pack(first);
    packed.pack(XMLNode(L"SECOND"));
    EXPECT_EQ(dumpXML(packed.unpack()), L"SECOND");

    // A copy keeps its own bytes.
    const PackedXMLNode copy = packed;
    packed.clear();
    EXPECT_TRUE(packed.empty());
    EXPECT_EQ(dumpXML(copy.unpack()), L"SECOND");
}
