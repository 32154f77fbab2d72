// Deals of the shipped variants: pinned golden deals and determinism.
#include "CardTableFixture.h"
#include "GamedataDir.h"

#include "game/cardtable/Karte.h"
#include "game/cardtable/Kartenstapel.h"
#include "game/cardtable/TablePrinter.h"

#include <fstream>
#include <sstream>

using namespace Solitaire;

namespace {

// Both tests hand the definition path and the game number to dealOf and compare the printed tables
// as text, so a difference anywhere in the layout fails with both versions shown.
class ShippedVariants : public CardTableTest {
protected:
    std::string dealOf(const std::wstring &definition, const std::wstring &number)
    {
        // The reset drops the table of the deal before, so two calls with the same arguments start
        // from the same state and must give the same text.
        Kartenmanager::resetInstance();
        if (!table().loadFile(definition))
            return "unreadable";
        table().startGame(nullptr, number, true, {}, {}, 0.0f);
        return tableText(table());
    }

    GamedataDir m_gamedata;
};

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(ShippedVariants, GoldenDealsStayTheSame)
{
    const struct {
        const wchar_t *definition, *number;
        const char *fixture;
    } cases[] = {
        {L"data\\Level\\Klondike\\Klondike_1.def", L"1", "Klondike_1_1.txt"},
        {L"data\\Level\\Klondike\\Klondike_1.def", L"65535", "Klondike_1_65535.txt"},
        {L"data\\Level\\Spider\\Spider_1.def", L"1", "Spider_1_1.txt"},
        {L"data\\Level\\Spider\\Spider_1.def", L"65535", "Spider_1_65535.txt"},
    };
    for (const auto &c : cases) {
        const std::string expected = readText(testsupport::sourceDir() / "tests/game/cardtable/deals" / c.fixture);
        // readText gives an empty text for a file it cannot open, so a missing fixture stops here
        // under its own name.
        ASSERT_FALSE(expected.empty()) << c.fixture;
        EXPECT_EQ(dealOf(c.definition, c.number), expected) << c.fixture;
    }
}

TEST_F(ShippedVariants, EveryVariantDealsEveryCardTheSameWayTwice)
{
    int variants = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator("data/Level")) {
        if (entry.path().extension() != ".def" || entry.path().filename() == "Vorlagen.def")
            continue;
        ++variants;
        const std::wstring file = entry.path().wstring();
        const std::string first = dealOf(file, L"12345");
        ASSERT_NE(first, "unreadable") << entry.path();
        // The cards are looked at between the two deals because the next dealOf resets the manager
        // that owns this table.
        for (const Karte *card : table().getCards())
            EXPECT_NE(card->getPile(), nullptr) << entry.path() << ": every card lies on a pile";
        EXPECT_EQ(dealOf(file, L"12345"), first) << entry.path();
    }
    // Without this count a folder with no definitions would pass, as the loop would check nothing.
    EXPECT_GT(variants, 0);
}
