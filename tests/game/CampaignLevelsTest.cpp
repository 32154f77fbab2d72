// The campaign's levels as the shipped catalogue names them: each deals its
// star cards and finds them on the dealt table, its recorded win replays
// through the mouse under the campaign's game style and rates gold against
// the level's thresholds, a game given up after its first move earns no
// medal, and the recorded wins of a chapter's levels rate the chapter gold.
#include "cardtable/MouseFixture.h"
#include "cardtable/play/RecordedWins.h"

#include "engine/core/property/XMLNode.h"
#include "game/cardtable/model/Karte.h"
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

constexpr int kChapters = 4;
constexpr int kLevels = 6;

// What the card table tells at a game's end, and the longest combo.
struct GameRecord : sigslot::has_slots<> {
    void ended(const bool &isWon, const float &endScore, const float &endTime, const unsigned long &endStars,
               const unsigned long &endLeft, const float &endProgress)
    {
        ++ends;
        won = isWon;
        score = endScore;
        time = endTime;
        stars = static_cast<std::uint32_t>(endStars);
        cardsLeft = static_cast<std::uint32_t>(endLeft);
        progress = endProgress;
    }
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
        MouseTest::SetUp();
        // The campaign's scoring: its game style from the shipped styles.
        Vel3D::XMLNode styles;
        ASSERT_TRUE(Vel3D::parseXMLNode(styles, L"data\\Styles.sty"));
        const Vel3D::XMLNode *campaignStyle = nullptr;
        for (const Vel3D::XMLNode *child : styles.getChildren()) {
            const Vel3D::XMLAttribute *name = child->getAttribute(L"NAME");
            if (child->getName() == L"GAMESTYLE" && name && name->getValue() == L"KAMPAGNE")
                campaignStyle = child;
        }
        ASSERT_NE(campaignStyle, nullptr);
        auto *style = new GameStyle(*campaignStyle);
        StyleManager::getInstance().addGameStyle(style);
        StyleManager::getInstance().setGameStyle(style);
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
            m_chapters.push_back(game);
        }
        table().signalGameEnd.connect(&m_record, &GameRecord::ended);
        table().signalCombo.connect(&m_record, &GameRecord::combo);
    }

    void TearDown() override
    {
        SolitaireManager::destroyInstance();
        MouseTest::TearDown();
    }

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
        for (const RecordedWin &win : recordedWins())
            if (slashes(narrow(win.definition)) == slashes(narrow(definition)))
                return win;
        return RecordedWin{};
    }

    static std::vector<std::string> actionsOf(const RecordedWin &win)
    {
        std::vector<std::string> actions;
        std::istringstream in(readWinFile(win.script));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("play ", 0) == 0)
                actions.push_back(line + "\n");
        return actions;
    }

    void play(const std::string &action)
    {
        std::istringstream in(action);
        std::string output, error;
        ASSERT_TRUE(runTableScript(in, table(), *m_mouse, output, error)) << action << error;
    }

    int rate(const SolVariant &variant) const
    {
        Statistik game(L"STATS");
        game.maxCombo = m_record.longestCombo;
        return variant.rateResult(m_record.score, m_record.time, m_record.stars, m_record.cardsLeft, m_record.progress,
                                  &game);
    }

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
            ASSERT_GT(variant.starsInLevel, 0u);
            dealOnly(variant.file, L"1");
            std::uint32_t stars = 0;
            for (const Karte *card : table().getCards())
                if (card->isExtraCard()) {
                    ++stars;
                    EXPECT_EQ(card->getPile(), nullptr) << "a star card is found on the dealt table and leaves it";
                }
            EXPECT_EQ(stars, variant.starsInLevel);
            EXPECT_EQ(table().getStarsFound(), variant.starsInLevel);
        }
}

TEST_F(CampaignLevels, RecordedWinsRateGoldAndAGameGivenUpAtOnceEarnsNoMedal)
{
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        Profil::Kapitel record(chapter, kLevels);
        record.result = 1;
        for (int number = 0; number < kLevels; ++number) {
            const SolVariant &variant = level(chapter, number);
            SCOPED_TRACE(narrow(variant.file));
            const RecordedWin win = winOf(variant.file);
            const std::vector<std::string> actions = actionsOf(win);
            if (actions.empty()) {
                ADD_FAILURE() << "no recorded win";
                continue;
            }

            m_record = GameRecord{};
            dealOnly(variant.file, win.number);
            for (const std::string &action : actions)
                play(action);
            ASSERT_EQ(m_record.ends, 1) << win.script;
            EXPECT_TRUE(m_record.won) << win.script;
            EXPECT_EQ(rate(variant), 4) << win.script << ": " << m_record.text();
            record.levels[static_cast<std::size_t>(number)].result = 5;
            record.levels[static_cast<std::size_t>(number)].starsRunning = static_cast<std::int32_t>(m_record.stars);

            m_record = GameRecord{};
            dealOnly(variant.file, win.number);
            play(actions.front());
            table().endGame();
            ASSERT_EQ(m_record.ends, 1);
            EXPECT_EQ(rate(variant), 1) << "given up after a move: " << m_record.text();
        }
        EXPECT_EQ(m_chapters[chapter]->rateKapitel(record), 4) << "chapter " << chapter + 1;
    }
}
