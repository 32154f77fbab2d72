// Whole games through the mouse: every shipped variant is played to a win
// from a recorded game (solcli --move-script: the actions by card and pile,
// carried out with presses, drags and releases at the points the table's
// pick finds), stepped back to the deal and forward again, and finished with
// the same score, its clicks, moved cards and time counted into the
// registered statistics; every table on the way lies inside the game's table
// view of a 4:3 and of a 5:4 window; the same game wins on a layout moved by
// a few units; a quick save survives another deal.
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
#include <span>
#include <sstream>
#include <vector>

using Solitaire::Karte;

namespace {

using Win = RecordedWin;

std::string readScript(const std::string &name) { return readWinFile(name); }

// A script cut into its actions: each "play" line, or in a script of points
// the lines from one "wait" (which starts every action) to the next. What
// comes before the first action is left out.
std::vector<std::string> splitActions(const std::string &script)
{
    std::vector<std::string> actions;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("play ", 0) == 0 || line.rfind("wait ", 0) == 0)
            actions.emplace_back();
        if (!actions.empty())
            actions.back() += line + "\n";
    }
    return actions;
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

    // Runs the actions one at a time; after each, every card must lie inside
    // the camera's view. The first action after which some do not, with
    // those cards (empty when every table fits).
    std::string playInsideTheView(std::span<const std::string> actions, std::size_t firstNumber = 1)
    {
        for (std::size_t i = 0; i < actions.size(); ++i) {
            run(actions[i]);
            if (::testing::Test::HasFatalFailure())
                return "action " + std::to_string(firstNumber + i) + " failed";
            const std::string outside = cardsOutsideTheView();
            if (!outside.empty()) {
                std::string action = "after action " + std::to_string(firstNumber + i);
                if (actions[i].rfind("play ", 0) == 0)
                    action += ", " + actions[i].substr(0, actions[i].find('\n'));
                return action + ":" + outside;
            }
        }
        return "";
    }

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
        const std::vector<std::string> actions = splitActions(script);
        ASSERT_GE(actions.size(), 2u);
        const std::span<const std::string> beforeLast(actions.data(), actions.size() - 1);

        // Straight through, in the game's table view of a 4:3 window: the
        // last action wins; the game ends once; every table from the deal on
        // lies inside the view.
        Solitaire::fitTableCamera(m_camera, kGameScreens[0].width, kGameScreens[0].height);
        dealOnly(win.definition, win.number);
        GameEnds straight;
        table().signalGameEnd.connect(&straight, &GameEnds::on);
        m_mouse->log.clear();
        EXPECT_EQ(cardsOutsideTheView(), "") << "dealt at 1024 x 768";
        EXPECT_EQ(playInsideTheView(beforeLast), "") << "at 1024 x 768";
        EXPECT_EQ(table().getGameStatus(), 0);
        EXPECT_EQ(playInsideTheView({&actions.back(), 1}, actions.size()), "") << "at 1024 x 768";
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
        // The same presses, drags and releases again, at the points found
        // (the table's own coordinates).
        const std::vector<std::string> points = splitActions(m_mouse->log);
        ASSERT_EQ(points.size(), actions.size());
        const std::span<const std::string> pointsBeforeLast(points.data(), points.size() - 1);

        // Again up to the last action, in the view of a 5:4 window, every
        // table inside it; back to the deal step by step and forward again;
        // the last action then wins with the same score.
        Solitaire::fitTableCamera(m_camera, kGameScreens[1].width, kGameScreens[1].height);
        dealOnly(win.definition, win.number);
        GameEnds replayed;
        table().signalGameEnd.connect(&replayed, &GameEnds::on);
        const std::string dealt = text();
        const std::string dealtPlaces = places();
        EXPECT_EQ(cardsOutsideTheView(), "") << "dealt at 1280 x 1024";
        EXPECT_EQ(playInsideTheView(pointsBeforeLast), "") << "at 1280 x 1024";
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
        EXPECT_EQ(playInsideTheView({&points.back(), 1}, points.size()), "") << "at 1280 x 1024";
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

// A scratch copy of the shipped draw-one Klondike and the templates it
// reads, in a data folder below `root`; the copy's path.
std::filesystem::path copyKlondike(const std::filesystem::path &root)
{
    const std::filesystem::path level = root / "data" / "Level";
    std::filesystem::create_directories(level / "Klondike");
    const std::filesystem::path shipped = testsupport::sourceDir() / "gamedata" / "data" / "Level";
    std::filesystem::copy_file(shipped / "Vorlagen.def", level / "Vorlagen.def");
    std::filesystem::copy_file(shipped / "Klondike" / "Klondike_1.def", level / "Klondike" / "Klondike_1.def");
    return level / "Klondike" / "Klondike_1.def";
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
    const std::filesystem::path klondike = copyKlondike(scratch.path());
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

TEST_F(MousePlay, ATableOutsideTheGameViewIsFoundAtTheDealOrAtTheActionThatTookItOut)
{
    const std::wstring definition = L"data\\Level\\Klondike\\Klondike_1.def";
    const std::vector<std::string> actions = splitActions(readScript("Klondike_1_55.txt"));
    const struct {
        const char *change;
        std::vector<std::pair<std::string, std::string>> edits; // each in 7 places, or 1 for a position
        bool dealtFits;
        const char *firstOut; // what leaves the view first, after the action named
    } cases[] = {
        // The last foundation six card heights down: the deal already
        // overflows the view, so the table is shown cut.
        {"a foundation moved down", {{"POSITION_REL=\"7.8702 0\"", "POSITION_REL=\"7.8702 6\""}}, false, ""},
        // The columns fan their face-up cards twice as far and never
        // squeeze: the deal fits with the room it reserves, and the first run
        // of four moved onto a column reaches below the view.
        {"columns fanned far, unsqueezed",
         {{" MAX_ANZ_FILL_KARTEN=\"8\"", ""}, {"DELTA_VISIBLE=\"0 1.2649\"", "DELTA_VISIBLE=\"0 2.5\""}},
         true,
         "after action 8, play move 8s+3 T5 -> T4 on 9h: 5h at "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        testsupport::TempDir scratch;
        const std::filesystem::path klondike = copyKlondike(scratch.path());
        for (const auto &[from, to] : c.edits)
            EXPECT_EQ(replaceInDataFile(klondike, from, to), from.rfind("POSITION", 0) == 0 ? 1 : 7) << from;
        GamedataDir inScratch(scratch.path());
        for (const GameScreen &screen : kGameScreens) {
            SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
            Solitaire::fitTableCamera(m_camera, screen.width, screen.height);
            dealOnly(definition, L"55");
            EXPECT_EQ(cardsOutsideTheView().empty(), c.dealtFits) << cardsOutsideTheView();
            EXPECT_EQ(boundsBeyondTheView().empty(), c.dealtFits) << boundsBeyondTheView();
            if (!c.dealtFits)
                continue;
            const std::string outside = playInsideTheView(actions);
            EXPECT_EQ(outside.substr(0, outside.find(" at ") + 4), c.firstOut) << outside;
        }
    }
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
