// Whole games through the mouse: every shipped variant is played to a win
// from a recorded game (solcli --move-script: the actions by card and pile,
// carried out with presses, drags and releases at the points the table's
// pick finds), stepped back to the deal and forward again, and finished with
// the same score, its clicks, moved cards and time counted into the
// registered statistics; the same game wins on a layout moved by a few units; a
// quick save survives another deal.
#include "../MouseFixture.h"
#include "RecordedWins.h"

#include "engine/core/property/XMLNode.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/play/MovePlayer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using Solitaire::Karte;

namespace {

using Win = RecordedWin;

std::string readScript(const std::string &name) { return readWinFile(name); }

// The script up to its last action, and the last action (a "play" line, or
// the "wait" that starts each action in a script of points).
std::pair<std::string, std::string> splitLastAction(const std::string &script)
{
    std::size_t last = script.rfind("\nplay ");
    if (last == std::string::npos)
        last = script.rfind("\nwait ");
    if (last == std::string::npos)
        return {std::string(), script};
    return {script.substr(0, last + 1), script.substr(last + 1)};
}

struct GameEnds : sigslot::has_slots<> {
    void on(const bool &won, const float &, const float &, const unsigned long &, const unsigned long &, const float &)
    {
        ++count;
        lastWon = won;
    }
    int count = 0;
    bool lastWon = false;
};

} // namespace

class MousePlay : public MouseTest {
protected:
    void run(const std::string &script)
    {
        std::istringstream in(script);
        std::string output, error;
        ASSERT_TRUE(Solitaire::runTableScript(in, table(), *m_mouse, output, error)) << error;
    }

    std::string text() { return Solitaire::tableText(table()); }

    // Every card's place as drawing and picking see it: its target position
    // and the cards it lies on and under (by index in the table's list).
    std::string places()
    {
        const std::vector<Karte *> &cards = table().getCards();
        auto index = [&cards](const Karte *card) {
            return std::to_string(std::find(cards.begin(), cards.end(), card) - cards.begin());
        };
        std::string out;
        for (const Karte *card : cards) {
            const D3DXVECTOR2 at = card->getPosition(false);
            out += Solitaire::cardText(*card) + " @" + std::to_string(at.x) + "," + std::to_string(at.y) + " on";
            for (const Karte *below : card->getCardsBelow())
                out.append(" ").append(index(below));
            out += " under";
            for (const Karte *above : card->getCardsAbove())
                out.append(" ").append(index(above));
            out += "\n";
        }
        return out;
    }
};

class EveryVariant : public MousePlay, public ::testing::WithParamInterface<Win> {};

TEST_P(EveryVariant, WinsAndReplaysAfterUndoingToTheDeal)
{
    {
        const Win &win = GetParam();
        ASSERT_FALSE(win.definition.empty()) << win.script << ": the first line names no definition and game";
        const std::string script = readScript(win.script);
        ASSERT_FALSE(script.empty());
        const auto [beforeLast, last] = splitLastAction(script);

        // Straight through: the last action wins; the game ends once.
        dealOnly(win.definition, win.number);
        GameEnds straight;
        table().signalGameEnd.connect(&straight, &GameEnds::on);
        m_mouse->log.clear();
        run(beforeLast);
        EXPECT_EQ(table().getGameStatus(), 0);
        run(last);
        m_mouse->settle();
        EXPECT_TRUE(Solitaire::isTableWon(table()));
        EXPECT_EQ(table().getGameStatus(), 1);
        EXPECT_EQ(straight.count, 1);
        EXPECT_TRUE(straight.lastWon);
        // The registered game statistic heard the play, and the player's
        // overall one the same counts.
        EXPECT_GT(m_statistic.clicks, 0u);
        EXPECT_GT(m_statistic.moved, 0u);
        EXPECT_GT(m_statistic.time, 0.0f);
        const Solitaire::Statistik &player = *Solitaire::StatistikManager::getInstance().getDefault();
        EXPECT_EQ(player.clicks, m_statistic.clicks);
        EXPECT_EQ(player.moved, m_statistic.moved);
        EXPECT_EQ(player.time, m_statistic.time);
        const float score = table().getScore();
        const std::string end = text();
        EXPECT_EQ(table().undo(-1, true, false), 0) << "no undo after a win";
        // The same presses, drags and releases again, at the points found.
        const auto [pointsBeforeLast, pointsOfLast] = splitLastAction(m_mouse->log);

        // Again up to the last action, back to the deal step by step and
        // forward again; the last action then wins with the same score.
        dealOnly(win.definition, win.number);
        GameEnds replayed;
        table().signalGameEnd.connect(&replayed, &GameEnds::on);
        const std::string dealt = text();
        const std::string dealtPlaces = places();
        run(pointsBeforeLast);
        const std::string beforeWinPlaces = places();
        const std::string beforeWin = text();
        const std::int32_t steps = table().getHistoryIndex();
        ASSERT_GT(steps, 1);
        EXPECT_EQ(table().undo(-1, true, false), -1);
        EXPECT_EQ(table().undo(-536870912, true, false), 1 - steps);
        EXPECT_EQ(text(), dealt);
        EXPECT_EQ(places(), dealtPlaces);
        EXPECT_EQ(table().undo(1, true, false), 1);
        EXPECT_EQ(table().undo(536870911, true, false), steps - 1);
        EXPECT_EQ(text(), beforeWin);
        EXPECT_EQ(places(), beforeWinPlaces);
        run(pointsOfLast);
        m_mouse->settle();
        EXPECT_EQ(text(), end);
        EXPECT_EQ(table().getGameStatus(), 1);
        EXPECT_EQ(replayed.count, 1);
        EXPECT_FLOAT_EQ(table().getScore(), score);
        for (Karte *card : table().getCards())
            EXPECT_EQ(slotsHolding(card), card->isExtraCard() && !card->getPile() ? 0 : 1)
                << Solitaire::cardText(*card) << " (a star card found has left the table)";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryVariant, ::testing::ValuesIn(recordedWins()),
                         [](const ::testing::TestParamInfo<Win> &info) {
                             std::string name = info.param.script;
                             return name.substr(0, name.find('.'));
                         });

namespace {

// Replaces every `from` in a UTF-16LE data file by `to` (both ASCII); the
// number of places.
int replaceInDataFile(const std::filesystem::path &file, const std::string &from, const std::string &to)
{
    auto wide = [](const std::string &text) {
        std::string bytes(text.size() * 2, '\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            bytes[2 * i] = text[i];
        return bytes;
    };
    const std::string wideFrom = wide(from), wideTo = wide(to);
    std::string bytes = testsupport::readBytes(file);
    int count = 0;
    for (std::size_t at = 0; (at = bytes.find(wideFrom, at)) != std::string::npos; at += wideTo.size(), ++count)
        bytes.replace(at, wideFrom.size(), wideTo);
    std::ofstream(file, std::ios::binary) << bytes;
    return count;
}

} // namespace

TEST_F(MousePlay, RecordedWinReplaysOnALayoutMovedByAFewUnits)
{
    const std::wstring definition = L"data\\Level\\Klondike\\Klondike_1.def";
    const std::string script = readScript("Klondike_1_55.txt");
    dealOnly(definition, L"55");
    const std::string shippedPlaces = places();
    run(script);
    ASSERT_EQ(table().getGameStatus(), 1);
    const std::string end = text();

    // A scratch copy of the variant: the tableau row lower, its columns fanned
    // wider, the waste further right.
    testsupport::TempDir scratch;
    const std::filesystem::path level = scratch.path() / "data" / "Level";
    std::filesystem::create_directories(level / "Klondike");
    const std::filesystem::path shipped = testsupport::sourceDir() / "gamedata" / "data" / "Level";
    std::filesystem::copy_file(shipped / "Vorlagen.def", level / "Vorlagen.def");
    std::filesystem::copy_file(shipped / "Klondike" / "Klondike_1.def", level / "Klondike" / "Klondike_1.def");
    const std::filesystem::path klondike = level / "Klondike" / "Klondike_1.def";
    EXPECT_EQ(replaceInDataFile(klondike, "DELTA_VISIBLE=\"0 1.2649\"", "DELTA_VISIBLE=\"0 1.45\""), 7);
    EXPECT_EQ(replaceInDataFile(klondike, "DELTA_INVISIBLE=\"0 0.4216\"", "DELTA_INVISIBLE=\"0 0.3\""), 7);
    EXPECT_EQ(replaceInDataFile(klondike, " 1.3468\"", " 1.5\""), 7);
    EXPECT_EQ(replaceInDataFile(klondike, "\"1.3117 0\"", "\"1.4 0\""), 1);

    GamedataDir inScratch(scratch.path());
    dealOnly(definition, L"55");
    ASSERT_NE(places(), shippedPlaces) << "the cards lie elsewhere";
    run(script);
    m_mouse->settle();
    EXPECT_TRUE(Solitaire::isTableWon(table()));
    EXPECT_EQ(table().getGameStatus(), 1);
    EXPECT_EQ(text(), end);
}

TEST_F(MousePlay, PlayLinesTakeOnlyWhatTheTableListsNow)
{
    dealOnly(L"data\\Level\\Klondike\\Klondike_1.def", L"55");
    run("play move Ac T4 -> F1\n");
    EXPECT_EQ(pile(L"F1").countCards(), 1u);
    const std::string after = text();
    const struct {
        const char *script, *error;
    } cases[] = {
        {"play move Ac T4 -> F1\n", "line 1: no such action: move Ac T4 -> F1"},
        {"print\nplay move 5h T1 -> T9 on 6s\n", "line 2: no such action: move 5h T1 -> T9 on 6s"},
        {"play move 5h NOWHERE -> T3 on 6s\n", "line 1: no such action: move 5h NOWHERE -> T3 on 6s"},
        {"play reveal [7c]\n", "line 1: no such action: reveal [7c]"},
        {"play\n", "line 1: no such action: "},
    };
    for (const auto &c : cases) {
        std::istringstream in(c.script);
        std::string output, error;
        EXPECT_FALSE(Solitaire::runTableScript(in, table(), *m_mouse, output, error)) << c.script;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text(), after) << c.script;
    }
}

TEST_F(MousePlay, PlaysAnActionHandedStraightFromTheTablesList)
{
    dealOnly(L"data\\Level\\Klondike\\Klondike_1.def", L"55");
    const std::string before = text();
    table().findCandidateMoves();
    const std::vector<Solitaire::MoveCandidate> &listed = table().getCandidates();
    // The stock's card: pressing it deals and lists the moves again,
    // replacing the entry handed in.
    const auto press = std::find_if(listed.begin(), listed.end(), [](const Solitaire::MoveCandidate &c) {
        return !c.isMove && !c.isEmptyPileClick && c.card && !c.card->isFaceUp();
    });
    ASSERT_NE(press, listed.end());
    EXPECT_TRUE(m_mouse->play(*press));
    m_mouse->settle();
    EXPECT_NE(text(), before);
}

TEST_F(MousePlay, QuickSaveSurvivesAnotherDeal)
{
    const std::string script = readScript("Klondike_1_55.txt");
    // The first forty actions of the recorded game.
    std::size_t cut = 0;
    for (int action = 0; action <= 40; ++action)
        cut = script.find("\nplay ", cut + 1);
    ASSERT_NE(cut, std::string::npos);
    dealOnly(L"data\\Level\\Klondike\\Klondike_1.def", L"55");
    run(script.substr(0, cut + 1));
    Karte *locked = table().getCards()[3];
    locked->setLockNow({0.5f, 0.0f, 0.0f, 0.25f});
    table().getCards()[7]->setKeyNow({1.0f, 0.0f, 0.0f, 1.0f}); // keeps the lock in play
    const std::string saved = text();
    const float scorePlus = table().getScorePlus(), scoreMinus = table().getScoreMinus(), time = table().getTime();
    std::vector<bool> faces;
    for (const Karte *card : table().getCards())
        faces.push_back(card->isFaceUp());
    Vel3D::XMLNode save(L"QUICK_SAVE");
    table().saveQuickSave(save);
    std::wstring written;
    ASSERT_TRUE(save.writeText(written));

    dealOnly(L"data\\Level\\Klondike\\Klondike_1.def", L"7");
    ASSERT_NE(text(), saved);
    Vel3D::XMLNode read;
    ASSERT_TRUE(Vel3D::parseXMLNode(read, written, Vel3D::XML_SOURCE_TEXT));
    table().loadQuickSave(read);

    EXPECT_EQ(text(), saved);
    for (std::size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(table().getCards()[i]->isFaceUp(), faces[i]) << i;
    EXPECT_EQ(table().getCards()[3]->getLock(), D3DXVECTOR4(0.5f, 0.0f, 0.0f, 0.25f));
    EXPECT_EQ(table().getCards()[7]->getKey(), D3DXVECTOR4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(table().getScorePlus(), scorePlus);
    EXPECT_FLOAT_EQ(table().getScoreMinus(), scoreMinus);
    EXPECT_FLOAT_EQ(table().getTime(), time);
    EXPECT_EQ(table().getGameName(), L"55");
    for (Karte *card : table().getCards())
        EXPECT_EQ(slotsHolding(card), 1);
    EXPECT_EQ(table().undo(-1, false, false), 0) << "the loaded table starts a fresh history";
    EXPECT_EQ(text(), saved);
    // And play goes on from there through the mouse.
    table().findCandidateMoves();
    const std::vector<Solitaire::MoveCandidate> choices = table().getCandidates();
    const bool played = std::any_of(choices.begin(), choices.end(), [&](const Solitaire::MoveCandidate &c) {
        return m_mouse->play(c) && text() != saved;
    });
    EXPECT_TRUE(played);
}

TEST_F(MousePlay, MovePlayerPlaysARecordedGameAsTheMouseDoes)
{
    // A stock dealing to its waste and taken back, a stock dealing to every
    // column, and pairs within a pile: after every action the table and the
    // score are the same whichever way the action was carried out.
    const Win games[] = {
        {L"data\\Level\\Klondike\\Klondike_1.def", L"55", "Klondike_1_55.txt"},
        {L"data\\Level\\Spider\\Spider_1.def", L"393", "Spider_1_393.txt"},
        {L"data\\Level\\Pyramide\\Pyramide.def", L"114", "Pyramide_114.txt"},
    };
    for (const Win &game : games) {
        std::vector<std::string> actions;
        std::istringstream lines(readScript(game.script));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("play ", 0) == 0)
                actions.push_back(line.substr(5));
        ASSERT_GT(actions.size(), 10u) << game.script;

        dealOnly(game.definition, game.number);
        std::vector<std::pair<std::string, float>> byMouse;
        for (const std::string &action : actions) {
            run("play " + action + "\n");
            byMouse.emplace_back(text(), table().getScore());
        }
        ASSERT_EQ(table().getGameStatus(), 1) << game.script;

        dealOnly(game.definition, game.number);
        for (std::size_t i = 0; i < actions.size(); ++i) {
            Solitaire::MoveCandidate action;
            ASSERT_TRUE(Solitaire::findAction(table(), actions[i], action)) << game.script << ": " << actions[i];
            ASSERT_TRUE(Solitaire::applyCandidate(table(), action)) << game.script << ": " << actions[i];
            ASSERT_EQ(text(), byMouse[i].first) << game.script << " after " << actions[i];
            ASSERT_FLOAT_EQ(table().getScore(), byMouse[i].second) << game.script << " after " << actions[i];
        }
        EXPECT_EQ(table().getGameStatus(), 1) << game.script;
    }
}
