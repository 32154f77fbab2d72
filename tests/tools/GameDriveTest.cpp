// gamedrive: its command line, and the whole program run from scripts on
// the shipped data, off-screen.
#include "GameDrive.h"

#include "platform/base/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

TEST(GameDrive, CommandLine)
{
    struct Case {
        std::vector<std::string> args;
        const char *error; // empty: accepted
    };
    const Case cases[] = {
        {{"--script", "s.txt", "--profile", "Anna", "--start", "KLONDIKE/KLONDIKE/Klondike_1", "--game", "55",
          "--lang", "GER", "--loading-png", "l.png@0.55"},
         ""},
        {{}, "no --script"},
        {{"--script"}, "--script needs a value"},
        {{"--script", "s.txt", "--fast"}, "unknown argument \"--fast\""},
        {{"--script", "s.txt", "--start", "KLONDIKE/Klondike_1"}, "--start wants CATEGORY/GAME/VARIANT"},
        {{"--script", "s.txt", "--start", "A//C"}, "--start wants CATEGORY/GAME/VARIANT"},
        {{"--script", "s.txt", "--start", "A/B/C/D"}, "--start wants CATEGORY/GAME/VARIANT"},
        {{"--script", "s.txt", "--game", "55"}, "--game needs --start"},
        {{"--script", "s.txt", "--start", "A/B/C", "--game", "x5"}, "--game wants a game number"},
        {{"--script", "s.txt", "--loading-png", "l.png"}, "--loading-png wants FILE@PROGRESS"},
        {{"--script", "s.txt", "--loading-png", "l.png@1.5"}, "--loading-png wants FILE@PROGRESS"},
    };
    for (const Case &c : cases) {
        gamedrive::Options options;
        std::string error;
        const bool ok = gamedrive::parseOptions(c.args, options, error);
        std::string line;
        for (const std::string &a : c.args)
            line += a + " ";
        EXPECT_EQ(ok, *c.error == 0) << line << ": " << error;
        if (*c.error) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << line << ": " << error;
        }
    }
    gamedrive::Options options;
    std::string error;
    ASSERT_TRUE(gamedrive::parseOptions(cases[0].args, options, error));
    EXPECT_EQ(options.category, L"KLONDIKE");
    EXPECT_EQ(options.game, L"KLONDIKE");
    EXPECT_EQ(options.variant, L"Klondike_1");
    EXPECT_EQ(options.gameNumber, L"55");
    EXPECT_EQ(options.loadingPng, fs::path("l.png"));
    EXPECT_FLOAT_EQ(options.loadingProgress, 0.55f);
}

// One run of the program in a folder of its own: the script, the pictures,
// the user data and what it printed.
class DriveRun {
public:
    explicit DriveRun(const std::string &name)
        : m_folder(fs::temp_directory_path() / ("gamedrive_test_" + name + "_" + std::to_string(::getpid())))
    {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "user");
    }
    ~DriveRun() { fs::remove_all(m_folder); }
    DriveRun(const DriveRun &) = delete;
    DriveRun &operator=(const DriveRun &) = delete;

    // The exit code of gamedrive on the shipped data with the script.
    int operator()(const std::string &script, const std::string &options = "")
    {
        std::ofstream(m_folder / "script.txt") << script;
        const std::string command = "cd '" + m_folder.string() + "' && '" + SOL_GAMEDRIVE + "' --root '" +
                                    (testsupport::sourceDir() / "gamedata").string() +
                                    "' --user user --script script.txt " + options + " > output.txt 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const { return read(m_folder / "output.txt"); }
    fs::path file(const std::string &name) const { return m_folder / name; }
    static std::string read(const fs::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    fs::path m_folder;
};

struct Picture {
    platform::Image image;
    explicit Picture(const fs::path &file)
    {
        const std::string bytes = DriveRun::read(file);
        if (!bytes.empty())
            platform::decodeImage(bytes.data(), bytes.size(), image);
    }
    std::uint32_t at(int x, int y) const
    {
        return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(x)];
    }
};

bool felt(std::uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return g > r + 30 && g > b + 30;
}

bool cardFace(std::uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r > 220 && g > 220 && b > 200;
}

bool gold(std::uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r > 180 && g > 120 && b < 110;
}

bool dark(std::uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r < 90 && g < 90 && b < 110;
}

std::string wins() { return (testsupport::sourceDir() / "tests/game/cardtable/play/wins").string(); }

// From the start menu (left with a key) to the main menu of a new player,
// in German, with a picture; twice, since a run is to be the same every time.
const char *const kMainMenuScript = "wait-menu STARTMENU\n"
                                    "key SPACE\n"
                                    "wait 1\n"
                                    "next-tutorials\n"
                                    "wait-menu HAUPTMENU 10\n"
                                    "wait-settled\n"
                                    "expect-text HM_FreeGame Freies Spiel\n"
                                    "png main.png\n"
                                    "focus off\n"
                                    "wait 0.5\n"
                                    "png paused.png\n"
                                    "focus on\n"
                                    "quit\n";

TEST(GameDrive, RunsFromTheStartMenuToTheMainMenuTheSameWayTwice)
{
    DriveRun first("main1"), second("main2");
    ASSERT_EQ(first(kMainMenuScript, "--profile Anna --lang GER"), 0) << first.output();
    ASSERT_EQ(second(kMainMenuScript, "--profile Anna --lang GER"), 0) << second.output();
    EXPECT_EQ(first.output().find("ERROR"), std::string::npos) << first.output();
    const std::string picture = DriveRun::read(first.file("main.png"));
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(picture == DriveRun::read(second.file("main.png"))) << "two runs give the same picture";
    const Picture main(first.file("main.png"));
    ASSERT_EQ(main.image.width, 1024);
    ASSERT_EQ(main.image.height, 768);
    // Without the focus the game pauses under its dimmer.
    const Picture paused(first.file("paused.png"));
    ASSERT_EQ(paused.image.width, 1024);
    const auto brightness = [](std::uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
    EXPECT_LT(brightness(paused.at(385, 205)) * 2, brightness(main.at(385, 205))) << "the first button, dimmed";
    // The profile was made, active and written.
    const std::string profiles = DriveRun::read(first.file("user/Solitaire/profile.prf"));
    EXPECT_NE(profiles.find("A\0n\0n\0a\0", 0, 8), std::string::npos) << "Anna in profile.prf (UTF-16)";
}

// Klondike, draw one, game 55 (a recorded win) for a new player, through
// the mouse as a player plays it, to its results; once in English, once in
// German.
TEST(GameDrive, PlaysARecordedKlondikeToItsResults)
{
    const std::string win = wins() + "/Klondike_1_55.txt";
    const std::string script = "wait 1\n"
                               "next-tutorials\n"
                               "wait-menu INGAMEMENU\n"
                               "next-tutorials\n"
                               // Off the bar the tutorial's next button lay over.
                               "move 512 400\n"
                               "wait-settled\n"
                               "png dealt.png\n"
                               "play " + win + " 1 20\n"
                               "wait-settled\n"
                               "png twenty.png\n"
                               "play " + win + " 21\n"
                               "wait 0.5\n"
                               "png flying.png\n"
                               "wait 8\n"
                               "next-tutorials\n"
                               "wait-menu AUSWERTUNGMENU\n"
                               "wait 8\n"
                               "png results.png\n"
                               "expect-goal A_AUSWERTUNG_RESULT GOLD\n";
    const std::string start = "--profile Anna --start KLONDIKE/KLONDIKE/Klondike_1 --game 55 ";
    DriveRun english("klondike_eng"), german("klondike_ger");
    ASSERT_EQ(english(script + "expect-text A_FG_Points Points: 11835\nexpect-text A_FG_Mix Shuffled: 0\n",
                      start + "--lang ENG --loading-png loading.png@0.55"),
              0)
        << english.output();
    ASSERT_EQ(german(script + "expect-text A_FG_Points Punkte: 11835\nexpect-text A_FG_Mix Gemischt: 0\n",
                     start + "--lang GER"),
              0)
        << german.output();
    EXPECT_EQ(english.output().find("ERROR"), std::string::npos) << english.output();
    EXPECT_EQ(german.output().find("ERROR"), std::string::npos) << german.output();

    // The loading bar filled to 55 % of its width (272 to 752).
    const Picture loading(english.file("loading.png"));
    ASSERT_EQ(loading.image.width, 1024);
    EXPECT_TRUE(gold(loading.at(280, 718)) && gold(loading.at(525, 718))) << std::hex << loading.at(525, 718);
    EXPECT_TRUE(dark(loading.at(548, 718)) && dark(loading.at(740, 718))) << std::hex << loading.at(548, 718);

    // Dealt: the ace of clubs on the fourth column, felt below the columns;
    // after twenty moves it lies on the first foundation and the fourth
    // column runs down from ten to four; after the last move the cards fly
    // off over the emptied columns.
    const Picture dealt(english.file("dealt.png")), twenty(english.file("twenty.png"));
    const Picture flying(english.file("flying.png")), results(english.file("results.png"));
    for (const Picture *p : {&dealt, &twenty, &flying, &results})
        ASSERT_EQ(p->image.width, 1024);
    EXPECT_TRUE(cardFace(dealt.at(511, 290)) && cardFace(dealt.at(290, 230)));
    EXPECT_TRUE(felt(dealt.at(511, 440)) && felt(dealt.at(900, 400)));
    EXPECT_FALSE(cardFace(dealt.at(540, 100))) << "the first foundation is empty";
    EXPECT_TRUE(cardFace(twenty.at(540, 100))) << "the ace of clubs on its foundation";
    EXPECT_TRUE(cardFace(twenty.at(511, 440))) << "the fourth column grew";
    int flyingFaces = 0;
    for (int y = 300; y < 620; y += 4)
        for (int x = 40; x < 980; x += 4)
            flyingFaces += cardFace(flying.at(x, y)) ? 1 : 0;
    EXPECT_GT(flyingFaces, 200) << "cards below the columns, on their way off";
    EXPECT_FALSE(felt(results.at(512, 400))) << "the results panel over the table";

    // The same game in German: the same table, pixel for pixel.
    for (const char *name : {"dealt.png", "twenty.png", "flying.png"}) {
        const Picture a(english.file(name)), b(german.file(name));
        ASSERT_EQ(a.image.pixels.size(), b.image.pixels.size()) << name;
        int differing = 0;
        for (int y = 50; y < 620; ++y)
            for (int x = 0; x < 1024; ++x) {
                // The achievement pop-up (top right) and the help button's
                // hint above the bottom bar speak the player's language.
                const bool popup = (x >= 640 && y < 132) || (x < 640 && y >= 540);
                differing += !popup && a.at(x, y) != b.at(x, y) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0) << name;
    }

    // Anna with one won Klondike game and its highscore, in "profile.prf".
    std::string profiles = DriveRun::read(english.file("user/Solitaire/profile.prf"));
    std::string text;
    for (std::size_t i = 2; i + 1 < profiles.size(); i += 2)
        text += profiles[i + 1] == 0 ? profiles[i] : '?';
    EXPECT_NE(text.find("ACTIVE_PROFIL=\"Anna\""), std::string::npos) << text;
    EXPECT_NE(text.find("VAR_NAME=\"Klondike_1\""), std::string::npos) << text;
    EXPECT_NE(text.find("STARTED=\"1\" WON=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("<HIGHSCORE NAME=\"Anna\" GAME_NAME=\"55\" SCORE=\"11835"), std::string::npos) << text;
}

TEST(GameDrive, AFailingLineStopsTheRunWithItsNumber)
{
    struct Case {
        const char *script;
        const char *message;
    };
    const Case cases[] = {
        {"wait-menu STARTMENU\nwait 0.1\nexpect-menu HAUPTMENU\nwait 30\n",
         "line 3: the active menu is \"STARTMENU\", not \"HAUPTMENU\""},
        {"# the menus\nwait-menu NOSUCHMENU 0.5\n", "line 2: the menu \"NOSUCHMENU\" did not open within 0.5 s"},
        {"wait-menu STARTMENU\nclick NoSuchWindow\n", "line 2: no window \"NoSuchWindow\""},
        {"fly away\n", "line 1: cannot run this line"},
    };
    DriveRun run("fail");
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_NE(run.output().find(c.message), std::string::npos) << c.script << "\n" << run.output();
    }
}

} // namespace
