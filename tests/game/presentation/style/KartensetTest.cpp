// Card sets read from card-set files: the keys (the pictures are the
// presentation's, tests/game/presentation/table/CardPicturesTest.cpp).
#include "game/presentation/style/Kartenset.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "game/presentation/style/StyleManager.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <limits>
#include <string>

namespace kartensettest {

using namespace Solitaire;

namespace {

// Parses an element from text. A parse error fails the calling test, but a node is returned all
// the same.
Vel3D::XMLNode node(const std::wstring &text)
{
    Vel3D::XMLNode n;
    EXPECT_TRUE(Vel3D::parseXMLNode(n, text, Vel3D::XML_SOURCE_TEXT));
    return n;
}

} // namespace

TEST(KartensetTest, KeysOfTheFile)
{
    // The size in use lies at SCALE_PARAM (0.5 unless the player chose).
    struct Case {
        const wchar_t *attributes;
        D3DXVECTOR2 smallest, largest, inUse;
    };
    // One or two values fix the size, so smallest and largest agree. A third value fills both axes
    // of the largest, and a fourth gives it its own height. For "60 90 120" the size in use is 60
    // + 0.5 * 60 = 90 by 90 + 0.5 * 30 = 105. Without the key the size is 88 by 128.
    const Case cases[] = {
        {L"DEFAULT_SIZE=\"70\"", {70, 70}, {70, 70}, {70, 70}},
        {L"DEFAULT_SIZE=\"60 90\"", {60, 90}, {60, 90}, {60, 90}},
        {L"DEFAULT_SIZE=\"60 90 120\"", {60, 90}, {120, 120}, {90, 105}},
        {L"DEFAULT_SIZE=\"60 90 120 150\"", {60, 90}, {120, 150}, {90, 120}},
        {L"", {88, 128}, {88, 128}, {88, 128}},
    };
    for (const Case &c : cases) {
        Kartenset set(node(L"<KARTENSET NAME=\"S\" " + std::wstring(c.attributes) + L"/>"));
        const std::string label(c.attributes, c.attributes + std::wcslen(c.attributes));
        EXPECT_EQ(set.minCardSize, c.smallest) << label;
        EXPECT_EQ(set.maxCardSize, c.largest) << label;
        EXPECT_EQ(set.cardSize, c.inUse) << label;
    }

    Kartenset set(node(L"<KARTENSET NAME=\"Mine\" VERSCHIEBUNG_MULT=\"1.5\" COLOR_MARK=\"80FF0000\" "
                       L"TIP_EMITTER=\"SPARKS\" USE_TEXTURE_CHECK=\"2\"><KARTENSET_SETS>\"|Classic|\" \"|Plain|\" "
                       L"\"|Odd|\"</KARTENSET_SETS></KARTENSET>"));
    EXPECT_EQ(set.getName(), L"Mine");
    // One value serves both axes.
    EXPECT_EQ(set.offsetMultiplier, D3DXVECTOR2(1.5f, 1.5f));
    EXPECT_FLOAT_EQ(set.markColor.r, 1.0f);
    EXPECT_FLOAT_EQ(set.markColor.g, 0.0f);
    // The alpha stands first in the text, so 80 is 128 of 255.
    EXPECT_NEAR(set.markColor.a, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(set.tipColor1.g, 1.0f) << "default cyan";
    EXPECT_FLOAT_EQ(set.tipColor1.r, 0.0f) << "default cyan";
    EXPECT_EQ(set.getEmitterName(L"TIP_EMITTER"), L"SPARKS");
    EXPECT_EQ(set.getEmitterName(L"MOVED_EMITTER"), L"MOVED_EMITTER");
    // The key is a number, and 2 counts as set just as 1 would.
    EXPECT_TRUE(set.useTextureCheck);
    // The names are taken in pairs, so three of them give one entry. The check stops the test if
    // there is none, because the entry is indexed next.
    ASSERT_EQ(set.groupEntries.size(), 1u) << "a trailing odd value is ignored";
    EXPECT_EQ(set.groupEntries[0].first, L"Classic");
    EXPECT_EQ(set.groupEntries[0].second, L"Plain");
}

TEST(KartensetTest, SizeInUseFollowsThePlayersScale)
{
    struct Case {
        float scale, range, factor;
        D3DXVECTOR2 inUse;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // For the first row, a quarter of the way from 60 by 90 to 120 by 150 is 75 by 105, and the
    // factor 2 makes it 150 by 210. The second row lands on the largest size although the range is
    // 0.5.
    const Case cases[] = {
        {0.25f, 1.0f, 2.0f, {150, 210}},
        {1.0f, 0.5f, 1.0f, {120, 150}}, // the range is the style manager's to apply
        {0.5f, 1.0f, nan, {88, 128}},   // no NaN reaches a card: the first size stays
    };
    for (const Case &c : cases) {
        StyleManager::resetInstance();
        // The scale and the factor must be set before the set is built, because the size in use is
        // worked out while the element is read.
        StyleManager::getInstance().setScaleParam(c.scale);
        StyleManager::setScaleRange(c.range);
        StyleManager::setCardSizeFactor(c.factor);
        Kartenset set(node(L"<KARTENSET NAME=\"S\" DEFAULT_SIZE=\"60 90 120 150\"/>"));
        EXPECT_EQ(set.cardSize, c.inUse) << c.scale << " " << c.range << " " << c.factor;
    }
    // Keeps the last row's scale from reaching a later test that expects 0.5.
    StyleManager::resetInstance();
}

TEST(KartensetTest, AMisspeltKeyIsNamedOnce)
{
    Vel3D::DataWarningLog log;
    Kartenset set(node(L"<KARTENSET NAME=\"S\" TIP_COLOUR1=\"FF00FF00\"><KARTENSET_SETS>\"|A|\" \"|x|\"</KARTENSET_SETS>"
                       L"<TEXTUR2D NAME=\"MARK\"/></KARTENSET>"));
    // Exactly one warning: the TEXTUR2D child and the list of names are accepted, although this
    // test does nothing with them.
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].what.find(L"TIP_COLOUR1"), std::wstring::npos);
    // The path gives the element with its NAME in brackets, which tells several sets in one file
    // apart.
    EXPECT_EQ(log.warnings()[0].place.path, L"KARTENSET[S]");
}

} // namespace kartensettest
