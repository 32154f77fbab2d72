// Deals of the shipped variants: pinned golden deals and determinism.
#include "../CardTableFixture.h"
#include "../GamedataDir.h"

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TablePrinter.h"
#include "game/presentation/style/SolitaireCamera.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace Solitaire;

namespace {

// Deals shipped variants and hands back the table as text. The deal stays in the shared
// Kartenmanager after dealOf returns, so a test can inspect or play it until the next dealOf call
// replaces it.
class ShippedVariants : public CardTableTest {
protected:
    // With a camera the table runs its per-frame update, which play needs.
    std::string dealOf(const std::wstring &definition, const std::wstring &number,
                       SolitaireCamera *camera = nullptr)
    {
        Kartenmanager::resetInstance();
        if (!table().loadFile(definition))
            return "unreadable";
        table().startGame(camera, number, true, {}, {}, 0.0f);
        return tableText(table());
    }

    GamedataDir m_gamedata;
    // Kept in the fixture so that it outlives dealOf: the table is still played after the deal
    // that was given this camera.
    SolitaireCamera m_camera;
};

// The game definitions of the shipped variants (not the shared templates),
// relative to the gamedata folder, from any working folder.
std::vector<std::filesystem::path> variants()
{
    const std::filesystem::path gamedata = testsupport::sourceDir() / "gamedata";
    std::vector<std::filesystem::path> found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(gamedata / "data/Level"))
        if (entry.path().extension() == ".def" && entry.path().filename() != "Vorlagen.def")
            found.push_back(entry.path().lexically_relative(gamedata));
    // Directory iteration has no fixed order; sorting gives the tests the same sequence on each
    // run.
    std::sort(found.begin(), found.end());
    return found;
}

std::string readText(const std::filesystem::path &path)
{
    // Binary mode keeps line endings as stored, since the deals are compared character for
    // character. A file that cannot be opened gives an empty string, which the golden test rejects
    // before comparing.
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
        const std::string expected = readText(testsupport::sourceDir() / "tests/game/cardtable/play/deals" / c.fixture);
        ASSERT_FALSE(expected.empty()) << c.fixture;
        EXPECT_EQ(dealOf(c.definition, c.number), expected) << c.fixture;
    }
}

TEST_F(ShippedVariants, EveryVariantDealsEveryCardTheSameWayTwice)
{
    const std::vector<std::filesystem::path> definitions = variants();
    for (const std::filesystem::path &path : definitions) {
        const std::wstring file = path.wstring();
        const std::string first = dealOf(file, L"12345");
        // Checked first because two failed loads would both return "unreadable" and pass the
        // comparison below.
        ASSERT_NE(first, "unreadable") << path;
        // This has to come before the second dealOf, which resets the table these cards belong to.
        for (const Karte *card : table().getCards())
            EXPECT_TRUE(card->getPile() || card->isExtraCard())
                << path << ": every card lies on a pile (star cards are found at once)";
        EXPECT_EQ(dealOf(file, L"12345"), first) << path;
    }
    // Without this, an empty list would skip the loop and the test would pass.
    EXPECT_FALSE(definitions.empty());
}

// Game 1 of each variant, played greedily from the deal, twice; the move
// cap keeps the long Spider and Yukon games short. One test per family
// folder, so the families run side by side.
namespace {
class GreedyFamily : public ShippedVariants, public ::testing::WithParamInterface<std::filesystem::path> {};

std::vector<std::filesystem::path> families()
{
    std::vector<std::filesystem::path> found;
    // Each folder is kept once, in the order first met: data/Level/Klondike/Klondike_1.def gives
    // data/Level/Klondike. The test below compares parent_path the same way to pick out a family's
    // variants.
    for (const std::filesystem::path &path : variants())
        if (std::find(found.begin(), found.end(), path.parent_path()) == found.end())
            found.push_back(path.parent_path());
    return found;
}

std::string familyTestName(const ::testing::TestParamInfo<std::filesystem::path> &info)
{
    std::string name = info.param.filename().string();
    // GoogleTest wants parameter names made of letters, digits and underscores, so other
    // characters are replaced. The cast is needed because std::isalnum is undefined for negative
    // char values.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
} // namespace

TEST_P(GreedyFamily, EveryVariantEndsTheSameWayTwice)
{
    constexpr std::int32_t kMaxMoves = 80;
    std::size_t played = 0;
    for (const std::filesystem::path &path : variants()) {
        if (path.parent_path() != GetParam())
            continue;
        ++played;
        const std::wstring file = path.wstring();
        std::string outcome[2];
        for (std::string &text : outcome) {
            // Both rounds need a fresh deal, as playing the first one changes the table.
            ASSERT_NE(dealOf(file, L"1", &m_camera), "unreadable") << path;
            const GreedyResult result = playGreedy(table(), kMaxMoves);
            // A win is named before the cap is looked at. Move count and final table join the
            // text, so two rounds agree only when result, length and card positions all match.
            text = std::string(result.won ? "won" : result.capped ? "capped" : "stuck") + " after " +
                   std::to_string(result.moves) + "\n" + tableText(table());
            for (const Karte *card : table().getCards())
                EXPECT_TRUE(card->getPile() || card->isExtraCard())
                    << path << ": every card lies on a pile (star cards are found at once)";
        }
        EXPECT_EQ(outcome[0], outcome[1]) << path;
        std::printf("%s: %s\n", path.string().c_str(), outcome[0].substr(0, outcome[0].find('\n')).c_str());
    }
    EXPECT_GT(played, 0u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, GreedyFamily, ::testing::ValuesIn(families()), familyTestName);

TEST_F(ShippedVariants, GreedyPlayerWinsYukonGame85)
{
    EXPECT_FALSE(variants().empty());

    // One game played from the deal to a win.
    ASSERT_NE(dealOf(L"data\\Level\\Yukon\\Yukon.def", L"85", &m_camera), "unreadable");
    // No cap is passed, so the default of playGreedy has to leave room for the whole game. The 85
    // expected below is a move count that happens to equal the game number.
    const GreedyResult yukon = playGreedy(table());
    EXPECT_TRUE(yukon.won);
    EXPECT_EQ(yukon.moves, 85) << "face-down cards turn up by themselves after each move";
    EXPECT_TRUE(isTableWon(table()));
}
