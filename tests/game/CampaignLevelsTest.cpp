// The campaign's levels as the shipped catalogue names them: each deals its
// star cards and finds them on the dealt table, its recorded win replays
// through the mouse under the campaign's game style and rates gold against
// the level's thresholds, a game given up after its first move earns no
// medal, and the recorded wins of a chapter's levels rate the chapter gold.
// The jokers and wildcards a player holds lie on a pile of their own, clear
// of the other piles; left there they do not stand in the way of a win, and
// a joker played out stays where it was put.
#include "cardtable/MouseFixture.h"
#include "cardtable/play/RecordedWins.h"

#include "engine/core/property/XMLNode.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "platform/base/Utf.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Solitaire;

namespace {

// Plays the campaign's levels on a real card table, driven by scripted mouse actions, and rates
// what comes out. SetUp puts the campaign's style and the level catalogue into their managers and
// connects the table's signals to one GameRecord. A test then deals a level, replays actions
// through play, and reads the record directly or through rate. The record gathers over a whole
// test, so it has to be cleared before a second deal in the same test. Chapters and levels are
// counted from 0 throughout.
constexpr int kChapters = 4;
// Also the size of a chapter's profile record and the divisor that splits a running level number
// into chapter and level.
constexpr int kLevels = 6;

// What the card table tells at a game's end, and the longest combo.
struct GameRecord : sigslot::has_slots<> {
    void ended(const bool &isWon, const float &endScore, const float &endTime, const unsigned long &endStars,
               const unsigned long &endLeft, const float &endProgress)
    {
        // Counted rather than flagged, so that a game ending twice is noticed as well as one that
        // never ends.
        ++ends;
        won = isWon;
        score = endScore;
        time = endTime;
        // The signal carries unsigned long, whose width differs between platforms. The record
        // keeps 32 bits.
        stars = static_cast<std::uint32_t>(endStars);
        cardsLeft = static_cast<std::uint32_t>(endLeft);
        progress = endProgress;
    }
    // The end signal does not tell the combo, so the longest is gathered here while the game runs.
    void combo(const unsigned long &length) { longestCombo = std::max(longestCombo, static_cast<std::uint32_t>(length)); }

    std::string text() const
    {
        std::ostringstream out;
        out << "score " << score << ", time " << time << " s, stars " << stars << ", cards left " << cardsLeft
            << ", progress " << progress << ", longest combo " << longestCombo;
        return out.str();
    }

    int ends = 0;
    bool won = false;
    float score = 0.0f, time = 0.0f, progress = 0.0f;
    std::uint32_t stars = 0, cardsLeft = 0, longestCombo = 0;
};

// Works on its own copy of the path. Applied to both sides of a comparison, it makes data\Level
// and data/Level equal.
std::string slashes(std::string path)
{
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}

class CampaignLevels : public MouseTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the table used below belongs to it.
        MouseTest::SetUp();
        // The campaign's scoring: its game style from the shipped styles.
        Vel3D::XMLNode styles;
        ASSERT_TRUE(Vel3D::parseXMLNode(styles, L"data\\Styles.sty"));
        const Vel3D::XMLNode *campaignStyle = nullptr;
        for (const Vel3D::XMLNode *child : styles.getChildren()) {
            // An element need not have a NAME, so the pointer is tested before its value is read.
            const Vel3D::XMLAttribute *name = child->getAttribute(L"NAME");
            if (child->getName() == L"GAMESTYLE" && name && name->getValue() == L"KAMPAGNE")
                campaignStyle = child;
        }
        ASSERT_NE(campaignStyle, nullptr);
        // Built while the parsed styles are still in scope, because campaignStyle points into that
        // tree.
        auto *style = new GameStyle(*campaignStyle);
        StyleManager::getInstance().addGameStyle(style);
        StyleManager::getInstance().setGameStyle(style);
        // Gives up this function's own reference, and only after the manager has been handed the
        // style.
        style->release();

        Vel3D::XMLNode level;
        ASSERT_TRUE(Vel3D::parseXMLNode(level, L"data\\Level\\Level.dat"));
        SolitaireManager::getInstance().load(level);
        const SolCategorie *campaign = SolitaireManager::getInstance().findCategorie(L"KAMPAGNE");
        ASSERT_NE(campaign, nullptr);
        for (int chapter = 0; chapter < kChapters; ++chapter) {
            std::wstring name = L"KAPITEL_";
            name += std::to_wstring(chapter);
            const SolSolitaire *game = campaign->findSolitaire(name);
            ASSERT_NE(game, nullptr) << chapter;
            // Pushed in ascending order, so the index in m_chapters is the chapter's number.
            m_chapters.push_back(game);
        }
        table().signalGameEnd.connect(&m_record, &GameRecord::ended);
        table().signalCombo.connect(&m_record, &GameRecord::combo);
    }

    void TearDown() override
    {
        // The chapters kept in m_chapters belong to the catalogue and must not be used after this.
        // The next test loads a catalogue of its own.
        SolitaireManager::destroyInstance();
        MouseTest::TearDown();
    }

    // level(2, 5) is LEVEL_5 of KAPITEL_2. The reference points into the catalogue and holds until
    // TearDown destroys it.
    const SolVariant &level(int chapter, int number)
    {
        std::wstring name = L"LEVEL_";
        name += std::to_wstring(number);
        const SolVariant *variant = m_chapters[chapter]->findVariant(name);
        EXPECT_NE(variant, nullptr) << chapter << " " << number;
        return *variant;
    }

    // The recorded win of a definition (an empty one when there is none).
    static RecordedWin winOf(const std::wstring &definition)
    {
        // The first entry whose path matches is taken. Both paths are normalised, as the list of
        // wins and the catalogue may write their separators differently.
        for (const RecordedWin &win : recordedWins())
            if (slashes(narrow(win.definition)) == slashes(narrow(definition)))
                return win;
        return RecordedWin{};
    }

    // Keeps the lines that begin with "play " and drops the rest of the script. Each gets back the
    // newline that getline removed, so it is a complete script by itself. That lets a test stop
    // after the first action or hold back the last one.
    static std::vector<std::string> actionsOf(const RecordedWin &win)
    {
        std::vector<std::string> actions;
        std::istringstream in(readWinFile(win.script));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("play ", 0) == 0)
                actions.push_back(line + "\n");
        return actions;
    }

    // Runs one action as a script of its own. A failed assertion returns from this helper only,
    // not from the test, so the callers check the number of ended games after their replay.
    void play(const std::string &action)
    {
        std::istringstream in(action);
        std::string output, error;
        ASSERT_TRUE(runTableScript(in, table(), *m_mouse, output, error)) << action << error;
    }

    // Rates the last recorded game against the level's thresholds. The combo travels in a
    // Statistik because it is not among the plain arguments. The tests below take 4 for gold and 1
    // for no medal.
    int rate(const SolVariant &variant) const
    {
        Statistik game(L"STATS");
        game.maxCombo = m_record.longestCombo;
        return variant.rateResult(m_record.score, m_record.time, m_record.stars, m_record.cardsLeft, m_record.progress,
                                  &game);
    }

    // A deal of the level with a wildcard (seven of hearts) and a joker in
    // the player's stock, as a level started after the shop.
    void dealWithStock(const std::wstring &definition, const std::wstring &number)
    {
        // Clears the previous game, as one test deals many levels on the same table.
        table().reset();
        ASSERT_TRUE(table().loadFile(definition)) << narrow(definition);
        // The first list holds the wildcards, the second the jokers. Ranks count from 0, so 6 is
        // the seven.
        table().startGame(&m_camera, number, true, {{FARBE_HERZ, 6}}, {{FARBE_HERZ, 0}}, 0.0f);
        // Lets the deal play out before a test looks at the piles or sends the mouse.
        m_mouse->advance(1000);
        m_mouse->settle();
    }

    // The first joker among the table's cards, or null when there is none. A deal with stock
    // brings one, whichever pile it lies on at the time.
    Karte *jokerOnTable()
    {
        for (Karte *card : table().getCards())
            if (card->isJoker())
                return card;
        return nullptr;
    }

    // Not owned: these point into the catalogue.
    std::vector<const SolSolitaire *> m_chapters;
    GameRecord m_record;
};

} // namespace

TEST_F(CampaignLevels, EachDealsAndFindsItsStarCards)
{
    for (int chapter = 0; chapter < kChapters; ++chapter)
        for (int number = 0; number < kLevels; ++number) {
            const SolVariant &variant = level(chapter, number);
            SCOPED_TRACE(narrow(variant.file));
            EXPECT_NE(variant.file.find(L"\\Kampagne\\"), std::wstring::npos) << "a definition of its own";
            // Without this a level that names no stars would pass the count below with 0 equal to
            // 0.
            ASSERT_GT(variant.starsInLevel, 0u);
            dealOnly(variant.file, L"1");
            std::uint32_t stars = 0;
            for (const Karte *card : table().getCards())
                if (card->isExtraCard()) {
                    ++stars;
                    EXPECT_EQ(card->getPile(), nullptr) << "a star card is found on the dealt table and leaves it";
                }
            EXPECT_EQ(stars, variant.starsInLevel);
            // The table's own count has to agree with the cards counted here, so a star cannot
            // leave its pile without being credited.
            EXPECT_EQ(table().getStarsFound(), variant.starsInLevel);
        }
}

TEST_F(CampaignLevels, RecordedWinsRateGoldAndAGameGivenUpAtOnceEarnsNoMedal)
{
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        // Filled level by level in the inner loop and rated once all six are in.
        Profil::Kapitel record(chapter, kLevels);
        record.result = 1;
        for (int number = 0; number < kLevels; ++number) {
            const SolVariant &variant = level(chapter, number);
            SCOPED_TRACE(narrow(variant.file));
            const RecordedWin win = winOf(variant.file);
            const std::vector<std::string> actions = actionsOf(win);
            if (actions.empty()) {
                // Reported without leaving the test, so one missing script does not hide the
                // results of the other levels.
                ADD_FAILURE() << "no recorded win";
                continue;
            }

            // The previous level's game is still in the record. Its combo would survive as well,
            // since only a longer one replaces it.
            m_record = GameRecord{};
            // The moves fit only the deal they were recorded on, so the win brings its deal number
            // along.
            dealOnly(variant.file, win.number);
            for (const std::string &action : actions)
                play(action);
            ASSERT_EQ(m_record.ends, 1) << win.script;
            EXPECT_TRUE(m_record.won) << win.script;
            EXPECT_EQ(rate(variant), 4) << win.script << ": " << m_record.text();
            // The chapter rating below reads this record and not the table, so each win has to be
            // entered here.
            record.levels[static_cast<std::size_t>(number)].result = 5;
            record.levels[static_cast<std::size_t>(number)].starsRunning = static_cast<std::int32_t>(m_record.stars);

            // Cleared again for the second game of the same level; otherwise ends would reach 2
            // and the combo of the win would count for the game given up.
            m_record = GameRecord{};
            dealOnly(variant.file, win.number);
            // One action is enough for a started game, and actions is known not to be empty here.
            play(actions.front());
            // Ends the game from outside, which has to send the same end signal as a win does.
            table().endGame();
            ASSERT_EQ(m_record.ends, 1);
            EXPECT_EQ(rate(variant), 1) << "given up after a move: " << m_record.text();
        }
        EXPECT_EQ(m_chapters[chapter]->rateKapitel(record), 4) << "chapter " << chapter + 1;
    }
}

namespace {

// The comparisons are strict, so rectangles that merely touch do not overlap: one from 0 to 10 and
// one from 10 to 20 fail at 10 < 10. The vertical test expects top to be the smaller value.
bool overlap(const TableBounds &a, const TableBounds &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string boundsText(const TableBounds &b)
{
    std::ostringstream out;
    out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
    return out.str();
}

} // namespace

TEST_F(CampaignLevels, EachLaysTheBoughtCardsOnAPileOfTheirOwnClearOfTheOthers)
{
    for (int chapter = 0; chapter < kChapters; ++chapter)
        for (int number = 0; number < kLevels; ++number) {
            const SolVariant &variant = level(chapter, number);
            SCOPED_TRACE(narrow(variant.file));
            dealWithStock(variant.file, L"1");
            Kartenstapel *home = table().findJokerPile();
            ASSERT_NE(home, nullptr);
            // The same pile object, not merely two piles at the same place.
            EXPECT_EQ(table().findWildcardPile(), home) << "one pile holds both";
            // One wildcard and one joker, as dealWithStock hands them out.
            ASSERT_EQ(home->countCards(), 2u);
            for (Karte *card : home->getCards(true, true))
                EXPECT_TRUE(card->isFaceUp() && (card->isJoker() || card->isWildcard()));

            // The cards' rectangles are gathered along with the pile's, so a card that reaches
            // beyond its pile is caught too.
            std::vector<TableBounds> own{home->getBounds()};
            for (Karte *card : home->getCards(true, true))
                own.push_back(card->getBounds());
            for (Kartenstapel *other : table().getPiles()) {
                // The pile would overlap itself.
                if (other == home)
                    continue;
                std::vector<TableBounds> theirs{other->getBounds()};
                for (Karte *card : other->getCards(true, true))
                    theirs.push_back(card->getBounds());
                // Every rectangle is held against every other: the joker pile's three against a
                // pile with five cards make 3 times 6, or 18 comparisons.
                for (const TableBounds &mine : own)
                    for (const TableBounds &that : theirs)
                        EXPECT_FALSE(overlap(mine, that)) << narrow(other->getName()) << " " << boundsText(that)
                                                          << " under the joker pile " << boundsText(mine);
            }
        }
}

// A level at a time: a replay takes a while under the sanitizers (the
// two-deck Spider level most).
class CampaignLevel : public CampaignLevels, public ::testing::WithParamInterface<int> {};

TEST_P(CampaignLevel, RecordedWinStillWinsWithTheBoughtCardsLeftOnTheirPile)
{
    // The parameter runs through all levels in one row: 13 is 13 / 6 = 2 and 13 % 6 = 1, the
    // second level of the third chapter.
    const SolVariant &variant = level(GetParam() / kLevels, GetParam() % kLevels);
    SCOPED_TRACE(narrow(variant.file));
    const RecordedWin win = winOf(variant.file);
    const std::vector<std::string> actions = actionsOf(win);
    ASSERT_FALSE(actions.empty());
    // The same deal number as the recording, now with two cards more. The replay works only if
    // those cards neither change the deal nor cover a pile the moves need.
    dealWithStock(variant.file, win.number);
    for (const std::string &action : actions)
        play(action);
    // No clearing is needed before this, as each parameter gets a fixture of its own and plays one
    // game.
    ASSERT_EQ(m_record.ends, 1) << win.script;
    EXPECT_TRUE(m_record.won) << win.script << ": " << m_record.text();
    EXPECT_EQ(rate(variant), 4) << m_record.text();
    // Still on their pile, so still the player's.
    EXPECT_EQ(table().getWildcards(), (std::vector<CardPair>{{FARBE_HERZ, 6}}));
    // A joker that was played would be missing from this list, as the next test shows.
    EXPECT_EQ(table().getJokers(), (std::vector<CardPair>{{FARBE_HERZ, 0}}));
}

// The end of the range is excluded, so 4 times 6 gives the parameters 0 to 23.
INSTANTIATE_TEST_SUITE_P(EveryLevel, CampaignLevel, ::testing::Range(0, kChapters * kLevels));

TEST_F(CampaignLevels, AJokerDraggedIntoPlayStaysThereAndTheLevelIsStillWon)
{
    // The first level's recorded win ends with the last king turned up from
    // the stock and laid on its queen; before that, the joker goes to an
    // empty column and from there onto a finished foundation.
    const SolVariant &variant = level(0, 0);
    const RecordedWin win = winOf(variant.file);
    std::vector<std::string> actions = actionsOf(win);
    // One action is held back for the end and at least one has to come before it.
    ASSERT_GE(actions.size(), 2u);
    // The drags below rely on the table as it stands just before this move. If the script is
    // recorded anew with another ending, the test stops here and not at a puzzling later step.
    ASSERT_EQ(actions.back(), "play move Ks WASTE -> F4 on Qs\n");
    dealWithStock(variant.file, win.number);
    // Looked up once and kept, so that the same card can be followed from pile to pile.
    Karte *joker = jokerOnTable();
    ASSERT_NE(joker, nullptr);
    // Everything but the last action, which would win the game and leave nothing to drag on.
    for (std::size_t i = 0; i + 1 < actions.size(); ++i)
        play(actions[i]);
    ASSERT_EQ(m_record.ends, 0);

    D3DXVECTOR2 column(0, 0);
    // The column is empty by now, so there is no card to aim at and the point is taken from the
    // pile itself.
    ASSERT_TRUE(m_mouse->pointOnPile(pile(L"T3"), column));
    m_mouse->drag(on(joker), column);
    // Enough time for a card flying back to arrive, so the check below sees where the joker comes
    // to rest and not a moment on the way.
    m_mouse->advance(3000);
    m_mouse->settle();
    ASSERT_EQ(joker->getPile(), &pile(L"T3")) << "played out, the joker does not fly home";

    Karte *king = top(L"F1");
    ASSERT_NE(king, nullptr);
    // Dropped on the top card, as the foundation is full.
    m_mouse->drag(on(joker), on(king));
    m_mouse->advance(3000);
    m_mouse->settle();
    ASSERT_EQ(joker->getPile(), &pile(L"F1")) << "a foundation takes a joker on its king";

    // The recorded move has to work unchanged with the joker lying on another foundation.
    play(actions.back());
    ASSERT_EQ(m_record.ends, 1);
    EXPECT_TRUE(m_record.won) << m_record.text();
    // The joker on the foundation must not count as a card left over.
    EXPECT_EQ(m_record.cardsLeft, 0u);
    EXPECT_TRUE(table().getJokers().empty()) << "a joker played is spent";
}
