// The table of every variant that tools/variants/make_variants.py writes
// beside the definitions (variants.tsv): each variant deals the piles, types
// and counts the table states, its recorded win (when the table names one)
// is the one for it, and its deal lies inside the game's table view at
// 1024 x 768 and at 1280 x 1024 with the room its piles may grow into.
#include "../MouseFixture.h"
#include "RecordedWins.h"

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Solitaire::Karte;

namespace {

struct Variant {
    std::string file;        // data\Level\...\X.def
    std::string piles;       // "NAME type down up" a line, in the table's order
    std::string winScript;   // the recorded win's file name, empty without one
};

void PrintTo(const Variant &variant, std::ostream *out) { *out << variant.file; }

std::vector<std::string> splitTabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    return fields;
}

std::string slashes(std::string path)
{
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// The variants of the table, each with the recorded win the table names.
std::vector<Variant> shippedVariants()
{
    const std::filesystem::path play = testsupport::sourceDir() / "tests/game/cardtable/play";
    std::vector<Variant> variants;
    std::ifstream in(play / "variants.tsv", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> fields = splitTabs(line);
        if (fields[0] == "V" && fields.size() == 12) {
            Variant variant;
            variant.file = fields[4];
            if (fields[11] != "-")
                variant.winScript = fields[11];
            variants.push_back(variant);
        } else if (fields[0] == "P" && fields.size() == 5 && !variants.empty()) {
            variants.back().piles += fields[1] + " " + fields[2] + " " + fields[3] + " " + fields[4] + "\n";
        }
    }
    return variants;
}

// The recorded win of that name (an empty one when there is none).
RecordedWin winNamed(const std::string &script)
{
    for (const RecordedWin &win : recordedWins())
        if (win.script == script)
            return win;
    return RecordedWin{};
}

std::wstring wide(const std::string &text) { return std::wstring(text.begin(), text.end()); }

class VariantTable : public MouseTest {
protected:
    // The piles of the dealt table as the variants table lists them.
    std::string dealtPiles()
    {
        std::string out;
        for (const Solitaire::Kartenstapel *pile : table().getPiles()) {
            const std::vector<Karte *> down = pile->getCards(true, false);
            const std::vector<Karte *> up = pile->getCards(false, true);
            out += narrow(pile->getName()) + " " + std::to_string(pile->pileType) + " " + std::to_string(down.size()) +
                   " " + std::to_string(up.size()) + "\n";
        }
        return out;
    }
};

class EveryShippedVariant : public VariantTable, public ::testing::WithParamInterface<Variant> {};

} // namespace

TEST_F(VariantTable, ListsVariantsWithTheirPiles)
{
    const std::vector<Variant> variants = shippedVariants();
    EXPECT_GE(variants.size(), 10u);
    for (const Variant &variant : variants)
        EXPECT_FALSE(variant.piles.empty()) << variant.file;
}

TEST_P(EveryShippedVariant, DealsThePilesTheTableStatesInsideTheGameView)
{
    // Dealt in the game's table view of either window, the table lies inside
    // it with the room its piles may grow into (every table of the recorded
    // win's play is checked by its replay).
    const Variant &variant = GetParam();
    for (const wchar_t *number : {L"1", L"65535"}) {
        for (const GameScreen &screen : kGameScreens) {
            SCOPED_TRACE("game " + narrow(number) + " at " + std::to_string(screen.width) + " x " +
                         std::to_string(screen.height));
            Solitaire::fitTableCamera(m_camera, screen.width, screen.height);
            dealOnly(wide(variant.file), number);
            EXPECT_EQ(dealtPiles(), variant.piles);
            m_mouse->settle();
            EXPECT_EQ(cardsOutsideTheView(), "");
            EXPECT_EQ(boundsBeyondTheView(), "");
        }
    }
}

TEST_P(EveryShippedVariant, RecordedWinIsTheOneTheTableNames)
{
    const Variant &variant = GetParam();
    if (variant.winScript.empty())
        GTEST_SKIP() << "no recorded win yet; solcli --find-win finds one";
    const RecordedWin win = winNamed(variant.winScript);
    ASSERT_FALSE(win.definition.empty()) << variant.winScript << " is missing or names no definition";
    EXPECT_EQ(slashes(narrow(win.definition)), slashes(variant.file)) << variant.winScript;
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryShippedVariant, ::testing::ValuesIn(shippedVariants()),
                         [](const ::testing::TestParamInfo<Variant> &info) {
                             std::string name = slashes(info.param.file);
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.find('.'));
                         });
