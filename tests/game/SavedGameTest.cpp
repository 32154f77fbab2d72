// A game left halfway and the player's highscores, style choices and
// variant statistics go through "profile.prf": written, every manager built
// anew, read, and the game comes back as it was.
#include "progress/catalogue/PlayingFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "game/cardtable/input/TableInput.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/play/TablePrinter.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/HighscoreEintrag.h"
#include "platform/base/TickSource.h"
#include "support/PlainTableStyles.h"

#include <optional>

using namespace Solitaire;
using cataloguetest::PlayingTest;

namespace {

std::filesystem::path gamedata() { return testsupport::sourceDir() / "gamedata"; }

class SavedGameRoundTrip : public PlayingTest {
protected:
    void SetUp() override
    {
        PlayingTest::SetUp();
        std::filesystem::current_path(gamedata());
        Vel3D::ArchiveManager::resetInstance();
        platform::setTickSource(&m_clock);
        TableInput::lastTableInputTick = 0;
        tearDownManagers();
        buildManagers();
    }

    void TearDown() override
    {
        m_mouse.reset();
        platform::setTickSource(nullptr);
        PlayingTest::TearDown();
    }

    // The game's start: styles, the shipped catalogue, then the profiles.
    void buildManagers()
    {
        ASSERT_TRUE(testsupport::loadPlainTableStyles());
        Vel3D::XMLNode level;
        ASSERT_TRUE(Vel3D::parseXMLNode(level, L"data\\Level\\Level.dat"));
        manager().load(level);
        profiles().setFilePath((scratch.path() / "profile.prf").wstring());
        profiles().setLinks(&links);
        profiles().signalActiveChanged.connect(&activator, &profiletest::Activator::active);
        m_mouse.emplace(table(), &m_clock);
    }

    // Everything goes, as when the program ends.
    void tearDownManagers()
    {
        m_mouse.reset();
        ProfileManager::resetInstance();
        SolitaireManager::destroyInstance();
        Kartenmanager::resetInstance();
        StatistikManager::resetInstance();
        StyleManager::resetInstance();
    }

    void startKlondike(const wchar_t *number)
    {
        ASSERT_TRUE(manager().select(L"KLONDIKE", L"KLONDIKE", L"Klondike_1"));
        ASSERT_TRUE(manager().startVariant());
        table().startGame(&m_camera, number, true, {}, {}, 0.0f);
        m_mouse->advance(1000);
        m_mouse->settle();
    }

    // Plays up to `count` of the listed actions through the mouse.
    int play(int count)
    {
        int played = 0;
        for (int i = 0; i < count; ++i) {
            const std::vector<MoveCandidate> actions = listActions(table());
            if (actions.empty() || !m_mouse->play(actions.front()))
                break;
            m_mouse->advance(400);
            m_mouse->settle();
            ++played;
        }
        return played;
    }

    SolitaireCamera m_camera;
    platform::FakeTickSource m_clock{100000};
    std::optional<TableMouse> m_mouse;
};

} // namespace

TEST_F(SavedGameRoundTrip, AGameLeftHalfwayComesBackAfterTheProgramWasClosed)
{
    addPlayer(L"Anna");
    startKlondike(L"31337");
    ASSERT_GE(play(6), 4) << "the deal offers moves";
    ASSERT_EQ(table().getGameStatus(), 0);
    const std::string cards = tableText(table());
    const float plus = table().getScorePlus(), minus = table().getScoreMinus(), time = table().getTime();
    const std::uint32_t moved = manager().getVariantStatistik()->moved;
    ASSERT_GT(moved, 0u);
    ASSERT_TRUE(manager().saveQuickSave());
    ASSERT_TRUE(profiles().save());

    tearDownManagers();
    buildManagers();
    {
        Vel3D::DataWarningLog log;
        profiles().load();
        EXPECT_EQ(log.texts(), std::vector<std::wstring>{});
    }
    ASSERT_NE(profiles().getActiveProfil(), nullptr);
    startKlondike(L"1");
    ASSERT_NE(tableText(table()), cards) << "another deal before the restore";
    ASSERT_TRUE(manager().hasQuickSave());
    ASSERT_TRUE(manager().loadQuickSave());
    EXPECT_EQ(tableText(table()), cards);
    EXPECT_FLOAT_EQ(table().getScorePlus(), plus);
    EXPECT_FLOAT_EQ(table().getScoreMinus(), minus);
    EXPECT_NEAR(table().getTime(), time, 0.01f);
    EXPECT_EQ(table().getGameName(), L"31337");
    EXPECT_EQ(manager().getVariantStatistik()->moved, moved);

    // Finished after its save, the variant no longer offers the game.
    manager().endGame(true);
    EXPECT_FALSE(manager().hasQuickSave());
    ASSERT_TRUE(profiles().save());
    EXPECT_EQ(testsupport::readBytes(scratch.path() / "profile.prf").find(std::string("Q\0U\0I\0C\0K\0_\0S\0", 14)),
              std::string::npos);
}

TEST_F(SavedGameRoundTrip, EveryPlayersDataIsWrittenBackAsItWasRead)
{
    // Bea plays with her own look, ends a game and leaves the next one
    // halfway; Anna starts a campaign level, whose game style replaces the
    // player's.
    addPlayer(L"Bea");
    startKlondike(L"7");
    play(3);
    table().setScore(333.0f, -33.0f);
    manager().addHighscore();
    manager().endGame(false);
    startKlondike(L"8");
    play(3);
    manager().saveQuickSave();
    addPlayer(L"Anna");
    profiles().setActiveProfil(profiles().findProfil(L"Anna"));
    ASSERT_TRUE(manager().select(L"KAMPAGNE", L"KAPITEL_0", L"LEVEL_0"));
    ASSERT_TRUE(manager().startVariant());
    table().setScore(50.0f, 0.0f);
    manager().addHighscore();
    manager().endGame(true);
    ASSERT_TRUE(manager().getSavedStyleChoices().gameStyle.saved);
    ASSERT_TRUE(profiles().save());
    const std::string first = testsupport::readBytes(scratch.path() / "profile.prf");

    // The program ended during the level: its settings hold the level's
    // game style.
    tearDownManagers();
    buildManagers();
    auto *campaignStyle = new GameStyle(L"KAMPAGNE");
    styles().addGameStyle(campaignStyle);
    campaignStyle->release();
    styles().selectGameStyle(L"KAMPAGNE");
    profiles().load();
    // The tests' styles file has no game style: the manager's default is it.
    EXPECT_EQ(styles().getGameStyle()->getName(), L"DEFAULT") << "the player's game style comes back at start";
    const SolVariant *klondike =
        manager().findCategorie(L"KLONDIKE")->findSolitaire(L"KLONDIKE")->findVariant(L"Klondike_1");
    EXPECT_EQ(klondike->getHighscores().size(), 1u);
    EXPECT_EQ(klondike->getStatistik(), nullptr) << "Bea's statistic stays with Bea while Anna plays";
    ASSERT_TRUE(profiles().save());
    EXPECT_EQ(testsupport::readBytes(scratch.path() / "profile.prf"), first);

    profiles().setActiveProfil(profiles().findProfil(L"Bea"));
    ASSERT_NE(klondike->getStatistik(), nullptr);
    EXPECT_EQ(klondike->getStatistik()->ended, 1u);
    EXPECT_FALSE(klondike->savedGame.isEmpty());
}

TEST_F(SavedGameRoundTrip, ASavedGameSurvivesDamageElsewhereInTheFile)
{
    addPlayer(L"Anna");
    startKlondike(L"4242");
    play(4);
    const std::string cards = tableText(table());
    ASSERT_TRUE(manager().saveQuickSave());
    addPlayer(L"Bea");
    ASSERT_TRUE(profiles().save());
    const std::string whole = testsupport::readBytes(scratch.path() / "profile.prf");

    // Cut inside Bea's entry, after Anna's; and, apart, a broken entry of
    // Anna's beside her saved game.
    const auto wide = [](const std::string &text) {
        std::string bytes;
        for (char c : text)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    const std::size_t bea = whole.find(wide("<PROFIL NAME=\"Bea\""));
    ASSERT_NE(bea, std::string::npos);
    std::string broken = whole;
    const std::size_t anna = broken.find(wide("<VARIANT_DATA "));
    ASSERT_NE(anna, std::string::npos);
    broken.insert(anna, wide("<VARIANT_DATA CAT_NAME=\"KLONDIKE\" GAME_NAME=\"?\"><QUICK_SAVE><KARTE ID=\"x\"/>"
                             "</QUICK_SAVE></VARIANT_DATA><STATISTIK WON=\"z\"/>"));
    for (const std::string &damaged : {whole.substr(0, bea + 40), broken}) {
        tearDownManagers();
        buildManagers();
        std::ofstream(scratch.path() / "profile.prf", std::ios::binary | std::ios::trunc) << damaged;
        {
            Vel3D::DataWarningLog log;
            profiles().load();
            EXPECT_FALSE(log.empty()) << "the damage is reported";
        }
        ASSERT_NE(profiles().findProfil(L"Anna"), nullptr);
        profiles().setActiveProfil(profiles().findProfil(L"Anna"));
        startKlondike(L"1");
        ASSERT_TRUE(manager().loadQuickSave());
        EXPECT_EQ(tableText(table()), cards);
    }
}
