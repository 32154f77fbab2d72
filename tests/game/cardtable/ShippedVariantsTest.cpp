#include "CardTableFixture.h"
#include "TestText.h"

#include "game/cardtable/Anordnung.h"
#include "game/cardtable/GameDefinitionCheck.h"
#include "game/cardtable/Kartenstapel.h"
#include "game/cardtable/RuleCodes.h"

#include <iostream>
#include <map>

using namespace Solitaire;

namespace {

class ShippedVariants : public CardTableTest {
protected:
    void SetUp() override
    {
        CardTableTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
        Vel3D::ArchiveManager::resetInstance();
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        Vel3D::ArchiveManager::resetInstance();
        CardTableTest::TearDown();
    }

private:
    std::filesystem::path m_previous;
};

} // namespace

TEST_F(ShippedVariants, LoadCleanlyWithTheirPiles)
{
    // Per variant: piles by type as "type:piles/face-down+face-up", and the deck.
    struct Expected {
        const char *file;
        std::map<int, std::string> byType;
        int deck;
    };
    const Expected variants[] = {
        {"Klondike/Klondike_1.def", {{0, "1/24+0"}, {1, "1/0+0"}, {2, "4/0+0"}, {3, "7/21+7"}}, 52},
        {"Klondike/Klondike_3.def", {{0, "1/24+0"}, {1, "1/0+0"}, {2, "4/0+0"}, {3, "7/21+7"}}, 52},
        {"FreeCell/FreeCell.def", {{2, "4/0+0"}, {3, "8/0+52"}, {6, "4/0+0"}}, 52},
        {"Spider/Spider_1.def", {{0, "1/50+0"}, {2, "8/0+0"}, {3, "10/44+10"}}, 104},
        {"Spider/Spider_2.def", {{0, "1/50+0"}, {2, "8/0+0"}, {3, "10/44+10"}}, 104},
        {"Spider/Spider_4.def", {{0, "1/50+0"}, {2, "8/0+0"}, {3, "10/44+10"}}, 104},
        {"Yukon/Yukon.def", {{2, "4/0+0"}, {3, "7/21+31"}}, 52},
        {"Golf/Golf.def", {{0, "1/16+0"}, {3, "7/0+35"}, {5, "1/0+1"}}, 52},
        {"FortyThieves/FortyThieves.def", {{0, "1/64+0"}, {1, "1/0+0"}, {2, "8/0+0"}, {3, "10/0+40"}}, 104},
        {"Pyramide/Pyramide.def", {{0, "1/24+0"}, {1, "1/0+0"}, {3, "1/0+28"}, {5, "1/0+0"}}, 52},
    };
    for (const Expected &variant : variants) {
        std::wstring file = L"data\\Level\\";
        for (const char *c = variant.file; *c; ++c)
            file += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
        const std::vector<std::wstring> warnings = checkGameDefinitionFile(file);
        for (const std::wstring &warning : warnings)
            ADD_FAILURE() << variant.file << ": " << narrow(warning);

        std::map<int, std::pair<int, std::pair<int, int>>> byType;
        std::cout << variant.file << " (" << narrow(table().gameName) << ", " << table().cardCount << " cards)\n";
        for (const Kartenstapel *pile : table().getPiles()) {
            std::cout << "  " << narrow(pile->getName()) << " " << narrow(stapelTypToTextId(pile->pileType)) << " "
                      << pile->initHidden << " face down + " << pile->initVisible << " face up"
                      << (pile->isGoal ? " goal " + std::to_string(pile->isGoal) : std::string()) << "\n";
            auto &entry = byType[pile->pileType];
            ++entry.first;
            entry.second.first += pile->initHidden;
            entry.second.second += pile->initVisible;
            EXPECT_NE(pile->getRootSlot(), nullptr) << variant.file << " " << narrow(pile->getName());
        }
        std::map<int, std::string> summary;
        for (const auto &[type, entry] : byType)
            summary[type] = std::to_string(entry.first) + "/" + std::to_string(entry.second.first) + "+" +
                            std::to_string(entry.second.second);
        EXPECT_EQ(summary, variant.byType) << variant.file;
        EXPECT_EQ(table().cardCount, variant.deck) << variant.file;
    }
}

TEST_F(ShippedVariants, PyramidCardsLieUnderTwoCardsOfTheNextRow)
{
    ASSERT_TRUE(table().loadFile(L"data\\Level\\Pyramide\\Pyramide.def"));
    const Kartenstapel *pyramid = table().findPile(L"PYRAMIDE");
    ASSERT_NE(pyramid, nullptr);
    EXPECT_EQ(pyramid->getSlots().size(), 28u);
    EXPECT_EQ(pyramid->getRootSlot()->getName(), L"R1C1");
    EXPECT_EQ(pyramid->getRemainingRoom(), 28);
    const Kartenstapel::Anordnung *middle = pyramid->findAnordnung(L"R3C2");
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->previous.size(), 2u);
    EXPECT_EQ(middle->next.size(), 2u);
}

TEST(GameDefinitionCheck, ReportsWhatTheReaderPassesOver)
{
    Kartenmanager::resetInstance();
    Vel3D::XMLNode root;
    ASSERT_TRUE(Vel3D::parseXMLNode(root, LR"(<SPIEL ANZAHL_KARTEN="3" COLOUR="1">
        <STAPEL NAME="A" ACCEPT_KARTEN_WERT="KOENIG" INIT_KARTEN_SICHTBAR="2" VORLAGE="NONE">
            <ANORDNUNG NAME="S" MAX_CARDS="1" CENTER_MODE="LEFT"><NEXT> "|T|" </NEXT></ANORDNUNG>
            <ZIELSTAPEL> "|B|" "|GHOST|" </ZIELSTAPEL>
        </STAPEL>
        <STAPEL NAME="B" STAPELTYP="HAUFEN" MISCHEN_MODE="SICHTBAR FOO"/>
        <KARTEN_FILE FILE="missing.def"/>
        <EXTRA/>
    </SPIEL>)",
                                    Vel3D::XML_SOURCE_TEXT));
    const std::vector<std::wstring> warnings = checkGameDefinition(root);
    const std::vector<std::wstring> expected = {
        L"definition: unknown key COLOUR",
        L"definition: unknown element EXTRA",
        L"definition: STAPEL A: ACCEPT_KARTEN_WERT has no keyword KOENIG",
        L"definition: STAPEL A: ANORDNUNG S: CENTER_MODE has no keyword LEFT",
        L"definition: STAPEL B: STAPELTYP has no keyword HAUFEN",
        L"definition: STAPEL B: MISCHEN_MODE has no keyword FOO",
        L"definition: include missing.def cannot be read",
        L"definition: STAPEL A: VORLAGE names no template NONE",
        L"pile A: ZIELSTAPEL names no pile GHOST",
        L"pile A: target B does not name it in QUELLSTAPEL",
        L"pile A: takes cards but names no QUELLSTAPEL",
        L"pile A: NEXT names no slot T",
        L"pile A: is dealt 2 cards but holds 1",
        L"pile B: takes cards but names no QUELLSTAPEL",
        L"pile B: cards may be lifted but it names no ZIELSTAPEL",
        L"the deal asks for 2 cards, the deck has 3",
    };
    EXPECT_EQ(warnings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size() && i < warnings.size(); ++i)
        EXPECT_EQ(narrow(warnings[i]), narrow(expected[i])) << i;
    Kartenmanager::resetInstance();
}
