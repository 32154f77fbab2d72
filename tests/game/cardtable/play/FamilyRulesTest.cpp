// The rules of the shipped families, move by move: a few positions laid out
// by hand on a dealt table of each variant and whether the table lists a
// move there, so a definition that loads but plays other rules fails.
#include "../MouseFixture.h"

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Solitaire::Karte;
using Solitaire::Kartenstapel;

namespace {

struct RuleCase {
    const wchar_t *definition;
    // Piles laid out bottom to top, face up, "T1=9c 6h; T2=7d; T8=": the
    // piles named lose their dealt cards to `dump`; the cards named are
    // taken from wherever the deal put them.
    const char *setup;
    const wchar_t *dump;
    const char *action; // as the list of actions writes it
    bool listed;
};

const RuleCase kCases[] = {
    // FreeCell: down in alternate colours; Baker's Game and Eight Off in suit,
    // Eight Off only a king into a space.
    {L"data\\Level\\FreeCell\\FreeCell.def", "T1=Kc 7s; T2=6h", L"T7", "move 6h T2 -> T1 on 7s", true},
    {L"data\\Level\\FreeCell\\FreeCell.def", "T1=Kc 7s; T2=6s", L"T7", "move 6s T2 -> T1 on 7s", false},
    {L"data\\Level\\FreeCell\\BakersGame.def", "T1=Kc 7s; T2=6h", L"T7", "move 6h T2 -> T1 on 7s", false},
    {L"data\\Level\\FreeCell\\BakersGame.def", "T1=Kc 7s; T2=6s", L"T7", "move 6s T2 -> T1 on 7s", true},
    {L"data\\Level\\FreeCell\\EightOff.def", "T1=; T2=Qh", L"T7", "move Qh T2 -> T1", false},
    {L"data\\Level\\FreeCell\\EightOff.def", "T1=; T2=Kh", L"T7", "move Kh T2 -> T1", true},
    {L"data\\Level\\FreeCell\\FreeCell.def", "T1=; T2=Qh", L"T7", "move Qh T2 -> T1", true},
    // Klondike: kings into spaces; Westcliff any card.
    {L"data\\Level\\Klondike\\Klondike_1.def", "T1=; T2=Qh", L"T7", "move Qh T2 -> T1", false},
    {L"data\\Level\\Klondike\\Westcliff.def", "T1=; T2=Qh", L"T7", "move Qh T2 -> T1", true},
    {L"data\\Level\\Klondike\\Trigon.def", "T1=8s; T2=7h", L"T7", "move 7h T2 -> T1 on 8s", false},
    {L"data\\Level\\Klondike\\Trigon.def", "T1=8s; T2=7s", L"T7", "move 7s T2 -> T1 on 8s", true},
    // Yukon: any face-up card with what it carries, in alternate colours;
    // Russian Solitaire in suit; Alaska up or down in suit.
    {L"data\\Level\\Yukon\\Yukon.def", "T1=7s; T2=9c 6h 2d", L"T7", "move 6h+1 T2 -> T1 on 7s", true},
    {L"data\\Level\\Yukon\\Yukon.def", "T1=7d; T2=6h", L"T7", "move 6h T2 -> T1 on 7d", false},
    {L"data\\Level\\Yukon\\Russian.def", "T1=7d; T2=6h", L"T7", "move 6h T2 -> T1 on 7d", false},
    {L"data\\Level\\Yukon\\Russian.def", "T1=7h; T2=6h", L"T7", "move 6h T2 -> T1 on 7h", true},
    {L"data\\Level\\Yukon\\Alaska.def", "T1=7h; T2=8h", L"T7", "move 8h T2 -> T1 on 7h", true},
    {L"data\\Level\\Yukon\\Yukon.def", "T1=7h; T2=8s", L"T7", "move 8s T2 -> T1 on 7h", false},
    // Spider: any suit builds, runs move in suit; Scorpion builds in suit and
    // moves any face-up card with what it carries.
    {L"data\\Level\\Spider\\Spider_4.def", "T1=8s; T2=7h", L"T9", "move 7h T2 -> T1 on 8s", true},
    {L"data\\Level\\Spider\\Spider_4.def", "T1=8s; T2=7h 6h", L"T9", "move 7h+1 T2 -> T1 on 8s", true},
    {L"data\\Level\\Spider\\Spider_4.def", "T1=8s; T2=7h 6s", L"T9", "move 7h+1 T2 -> T1 on 8s", false},
    {L"data\\Level\\Spider\\Scorpion.def", "T1=8s; T2=9c 7s 2d", L"T7", "move 7s+1 T2 -> T1 on 8s", true},
    {L"data\\Level\\Spider\\Scorpion.def", "T1=8h; T2=7s", L"T7", "move 7s T2 -> T1 on 8h", false},
    // Forty Thieves: one card at a time in suit; Number Ten moves runs in
    // alternate colours.
    {L"data\\Level\\FortyThieves\\FortyThieves.def", "T1=8s; T2=9c 7s 6s", L"T9", "move 7s+1 T2 -> T1 on 8s", false},
    {L"data\\Level\\FortyThieves\\FortyThieves.def", "T1=8s; T2=9c 7s", L"T9", "move 7s T2 -> T1 on 8s", true},
    {L"data\\Level\\FortyThieves\\NumberTen.def", "T1=8h; T2=9c 7s 6d", L"T9", "move 7s+1 T2 -> T1 on 8h", true},
    // Castles: one card at a time regardless of suit; Fortress up or down in
    // suit.
    {L"data\\Level\\Castles\\BeleagueredCastle.def", "T1=9c 6h 5s; T2=7d", L"T7", "move 6h+1 T1 -> T2 on 7d", false},
    {L"data\\Level\\Castles\\BeleagueredCastle.def", "T1=9c 6h; T2=7d", L"T7", "move 6h T1 -> T2 on 7d", true},
    {L"data\\Level\\Castles\\Fortress.def", "T1=7h; T2=8h", L"T7", "move 8h T2 -> T1 on 7h", true},
    {L"data\\Level\\Castles\\Fortress.def", "T1=7h; T2=8d", L"T7", "move 8d T2 -> T1 on 7h", false},
    // Golf: a rank up or down; Putt Putt turns the corner, Golf does not.
    {L"data\\Level\\Golf\\Golf.def", "ABLAGE=5c; T1=6d", L"T7", "move 6d T1 -> ABLAGE on 5c", true},
    {L"data\\Level\\Golf\\Golf.def", "ABLAGE=Ac; T1=Kd", L"T7", "move Kd T1 -> ABLAGE on Ac", false},
    {L"data\\Level\\Golf\\PuttPutt.def", "ABLAGE=Ac; T1=Kd", L"T7", "move Kd T1 -> ABLAGE on Ac", true},
    // Fan: kings into spaces; Bisley's king piles build down from a king.
    {L"data\\Level\\Fans\\Fan.def", "T1=; T2=Qh", L"T9", "move Qh T2 -> T1", false},
    {L"data\\Level\\Fans\\Fan.def", "T1=; T2=Kh", L"T9", "move Kh T2 -> T1", true},
    {L"data\\Level\\Others\\Bisley.def", "K1=; T1=Kh", L"T9", "move Kh T1 -> K1", true},
    {L"data\\Level\\Others\\Bisley.def", "K1=Kh; T1=Qh", L"T9", "move Qh T1 -> K1 on Kh", true},
    {L"data\\Level\\Others\\Bisley.def", "K1=; T1=Qh", L"T9", "move Qh T1 -> K1", false},
};

class FamilyRules : public MouseTest {
protected:
    // Deals game 1 of the definition and lays the piles out as `setup` says;
    // false (with a failure) when a pile or a card is missing.
    void layOut(const wchar_t *definition, const std::string &setup, const wchar_t *dumpName)
    {
        dealOnly(definition, L"1");
        Kartenstapel *dump = table().findPile(dumpName);
        ASSERT_NE(dump, nullptr) << narrow(dumpName);
        std::set<const Karte *> placed;
        std::istringstream groups(setup);
        for (std::string group; std::getline(groups, group, ';');) {
            group.erase(0, group.find_first_not_of(' '));
            const std::size_t equals = group.find('=');
            ASSERT_NE(equals, std::string::npos) << group;
            const std::string name = group.substr(0, equals);
            Kartenstapel *target = table().findPile(std::wstring(name.begin(), name.end()));
            ASSERT_NE(target, nullptr) << name;
            for (Karte *card : target->getCards(true, true))
                if (!placed.count(card))
                    move(*card, *dump);
            std::istringstream cards(group.substr(equals + 1));
            for (std::string text; cards >> text;) {
                Karte *card = find(text, placed);
                ASSERT_NE(card, nullptr) << text;
                move(*card, *target);
                card->setFaceUpNow(true);
                placed.insert(card);
            }
        }
        for (Kartenstapel *pile : table().getPiles())
            pile->rebuildLinks();
    }

    bool listed(const std::string &action)
    {
        Solitaire::MoveCandidate found;
        return Solitaire::findAction(table(), action, found);
    }

    bool play(const std::string &action)
    {
        Solitaire::MoveCandidate found;
        return Solitaire::findAction(table(), action, found) && Solitaire::applyCandidate(table(), found);
    }

    std::string pileText(const wchar_t *name)
    {
        std::string out;
        for (const Karte *card : pile(name).getCards(true, true))
            out += Solitaire::cardText(*card) + " ";
        return out;
    }

private:
    Karte *find(const std::string &text, const std::set<const Karte *> &placed)
    {
        for (Karte *card : table().getCards()) {
            std::string name = Solitaire::cardText(*card);
            if (!name.empty() && name.front() == '[')
                name = name.substr(1, name.size() - 2);
            if (name == text && !placed.count(card))
                return card;
        }
        return nullptr;
    }

    // Takes the card off its pile with its links to the cards it lay on and
    // under cut, so only the links the piles rebuild at the end remain.
    static void move(Karte &card, Kartenstapel &to)
    {
        card.unlinkAll();
        if (Kartenstapel *from = card.getPile())
            from->removeCard(&card);
        to.addCard(&card);
    }
};

} // namespace

TEST_F(FamilyRules, CasesListOrRefuseTheirMoves)
{
    for (const RuleCase &c : kCases) {
        SCOPED_TRACE(narrow(c.definition) + ": " + c.setup + " | " + c.action);
        layOut(c.definition, c.setup, c.dump);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(listed(c.action), c.listed);
    }
}

TEST_F(FamilyRules, BakersGameWithAlternateColoursFailsTheTable)
{
    // A copy of Baker's Game whose columns build in alternate colours: the
    // cases of Baker's Game no longer all hold.
    testsupport::TempDir scratch;
    const std::filesystem::path level = scratch.path() / "data" / "Level";
    std::filesystem::create_directories(level / "FreeCell");
    const std::filesystem::path shipped = testsupport::sourceDir() / "gamedata" / "data" / "Level";
    std::filesystem::copy_file(shipped / "Vorlagen.def", level / "Vorlagen.def");
    std::string bytes = testsupport::readBytes(shipped / "FreeCell" / "BakersGame.def");
    auto wide = [](const std::string &text) {
        std::string out;
        for (char c : text)
            out += std::string{c, '\0'};
        return out;
    };
    int replaced = 0;
    for (const char *key : {"ACCEPT_KARTEN_FARBE=\"VORHERIGE\"", "MOVE_STAPEL_FARBE=\"VORHERIGE\""}) {
        const std::string from = wide(key);
        const std::string to = wide(std::string(key).replace(std::string(key).find("VORHERIGE"), 9, "ALLE_WECHSEL"));
        for (std::size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size(), ++replaced)
            bytes.replace(at, from.size(), to);
    }
    ASSERT_GT(replaced, 0);
    std::ofstream(level / "FreeCell" / "BakersGame.def", std::ios::binary) << bytes;

    GamedataDir inScratch(scratch.path());
    int failing = 0;
    for (const RuleCase &c : kCases) {
        if (std::wstring(c.definition).find(L"BakersGame") == std::wstring::npos)
            continue;
        layOut(c.definition, c.setup, c.dump);
        if (HasFatalFailure())
            return;
        failing += listed(c.action) != c.listed;
    }
    EXPECT_GT(failing, 0);
}

TEST_F(FamilyRules, FreeCellMovesARunOfFreeCellsPlusOneAndReachesLongerMovesStepByStep)
{
    // One free cell (three hold cards) and one empty column: the run of four
    // from the nine down is refused as one move; two cards into the empty
    // column, two onto the ten, the two back on top reach the same table.
    layOut(L"data\\Level\\FreeCell\\FreeCell.def", "C1=2c; C2=3c; C3=4c; T8=; T1=Kd 9s 8h 7c 6d; T2=Ks Th", L"T7");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(listed("move 9s+3 T1 -> T2 on Th"));
    EXPECT_FALSE(listed("move 8h+2 T1 -> T8"));
    EXPECT_TRUE(play("move 7c+1 T1 -> T8"));
    EXPECT_TRUE(play("move 9s+1 T1 -> T2 on Th"));
    EXPECT_TRUE(play("move 7c+1 T8 -> T2 on 8h"));
    EXPECT_EQ(pileText(L"T2"), "Ks Th 9s 8h 7c 6d ");
    EXPECT_EQ(pileText(L"T1"), "Kd ");
    EXPECT_EQ(pileText(L"T8"), "");
}
