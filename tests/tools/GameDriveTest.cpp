// gamedrive: its command line, and the whole program run from scripts on
// the shipped data, off-screen.
#include "GameDrive.h"
#include "InputScript.h"

#include "platform/base/Image.h"
#include "support/BuildPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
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
          "--lang", "GER", "--loading-png", "l.png@0.55", "--real-time", "--desktop", "1920x1080", "--out", "pictures",
          "--on-change"},
         ""},
        {{}, "no --script"},
        {{"--script"}, "--script needs a value"},
        {{"--script", "s.txt", "--out"}, "--out needs a value"},
        {{"--script", "s.txt", "--fast"}, "unknown argument \"--fast\""},
        {{"--script", "s.txt", "--start", "KLONDIKE/Klondike_1"}, "--start wants CATEGORY/GAME/VARIANT"},
        {{"--script", "s.txt", "--start", "A//C"}, "--start wants CATEGORY/GAME/VARIANT"},
        {{"--script", "s.txt", "--start", "A/B/C/D"}, "--start wants CATEGORY/GAME/VARIANT"},
        {{"--script", "s.txt", "--game", "55"}, "--game needs --start"},
        {{"--script", "s.txt", "--start", "A/B/C", "--game", "x5"}, "--game wants a game number"},
        {{"--script", "s.txt", "--loading-png", "l.png"}, "--loading-png wants FILE@PROGRESS"},
        {{"--script", "s.txt", "--loading-png", "l.png@1.5"}, "--loading-png wants FILE@PROGRESS"},
        {{"--script", "s.txt", "--desktop", "1920x"}, "--desktop wants WIDTHxHEIGHT"},
        {{"--script", "s.txt", "--desktop", "0x768"}, "--desktop wants WIDTHxHEIGHT"},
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
    EXPECT_TRUE(options.realTime);
    EXPECT_TRUE(options.onChange);
    EXPECT_EQ(options.desktopWidth, 1920);
    EXPECT_EQ(options.desktopHeight, 1080);
    EXPECT_EQ(options.pictureFolder, fs::path("pictures"));
}

// One run of the program in a folder of its own: the script, the pictures,
// the user data and what it printed.
class DriveRun {
public:
    explicit DriveRun(const std::string &name)
        : m_folder(freshFolder("gamedrive_test_" + name)), m_root(testsupport::sourceDir() / "gamedata")
    {
        fs::create_directories(m_folder / "user");
    }
    // The run's working folder becomes a folder of its own whose entries
    // link to the shipped data: what the game writes there (screenshots,
    // its log) stays with the run.
    void linkRoot()
    {
        const fs::path shipped = m_root;
        m_root = m_folder / "root";
        fs::create_directories(m_root);
        for (const fs::directory_entry &entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "logs")
                fs::create_symlink(entry.path(), m_root / entry.path().filename());
    }
    ~DriveRun() { fs::remove_all(m_folder); }
    DriveRun(const DriveRun &) = delete;
    DriveRun &operator=(const DriveRun &) = delete;

    // The exit code of gamedrive on the shipped data with the script;
    // `environment` (NAME=VALUE words) is set for the run alone.
    int operator()(const std::string &script, const std::string &options = "", const std::string &environment = "")
    {
        std::ofstream(m_folder / "script.txt") << script;
        const std::string command = "cd '" + m_folder.string() + "' && " + environment + " '" +
                                    testsupport::gamedriveProgram().string() +
                                    "' --root '" +
                                    m_root.string() +
                                    "' --user user --script script.txt " + options + " > output.txt 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const { return read(m_folder / "output.txt"); }
    fs::path file(const std::string &name) const { return m_folder / name; }
    // A new folder of this run's own under the temporary folder.
    static fs::path freshFolder(const std::string &prefix)
    {
        std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no folder " + pattern);
        return pattern;
    }
    static std::string read(const fs::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    fs::path m_folder;
    fs::path m_root;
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
    // The second run's pictures go to the folder of --out, made for it.
    DriveRun first("main1"), second("main2");
    ASSERT_EQ(first(kMainMenuScript, "--profile Anna --lang GER"), 0) << first.output();
    ASSERT_EQ(second(kMainMenuScript, "--profile Anna --lang GER --out pictures/second"), 0) << second.output();
    EXPECT_EQ(first.output().find("ERROR"), std::string::npos) << first.output();
    const std::string picture = DriveRun::read(first.file("main.png"));
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(picture == DriveRun::read(second.file("pictures/second/main.png"))) << "two runs give the same picture";
    EXPECT_FALSE(fs::exists(second.file("main.png"))) << "nothing in the current folder";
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

// Game 55 of Klondike (draw one) from its deal on the game screen, played
// with the mouse to its results, with pictures on the way.
std::string playedToResults(const std::string &win)
{
    return "wait-settled\n"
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
}

// A UTF-16LE file's text with its byte-order mark dropped; characters past
// ASCII read as '?'.
std::string utf16Text(const std::string &bytes)
{
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += bytes[i + 1] == 0 ? bytes[i] : '?';
    return text;
}

// The start menu left with a key, "Anna" typed at once on the new-profile
// screen (its first key brings the screen's tutorials, the name goes on
// under them), the tutorials closed and the name confirmed: the main menu.
std::string newPlayer()
{
    return "wait-menu STARTMENU\n"
           "wait-settled\n"
           "png start.png\n"
           "key SPACE\n"
           "wait-menu NEUESPROFIL 10\n"
           "wait 1\n"
           "type Anna\n"
           "wait 1\n"
           "expect-menu TUTORIALMENU\n"
           "expect-text NP_ProfilName_LABEL Anna\n"
           "next-tutorials\n"
           "wait-settled\n"
           "png newprofile.png\n"
           "expect-text NP_ProfilName_LABEL Anna\n"
           "click NP_OKButton\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu HAUPTMENU 10\n"
           "wait-settled\n";
}

// From the main menu: Klondike (draw one) chosen on the free-game screen
// with game number 55 typed, and started.
std::string freeGame55()
{
    return "click HM_FreeGame\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu FREIESSPIELMENU 10\n"
           "choose KLONDIKE KLONDIKE Klondike_1\n"
           "click FG_SEED\n"
           "type 55\n"
           "wait-settled\n"
           "png freegame.png\n"
           "expect-text FG_SEED 55\n"
           "click FG_StartButton\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu INGAMEMENU 10\n"
           "next-tutorials\n";
}

// A new player's first run, with no shortcut: the start menu left with a
// key, a name typed on the new-profile screen, the main menu, Klondike (draw
// one) chosen on the free-game screen with game number 55 (a recorded win)
// typed, the game played with the mouse to its results, with pictures on the
// way; every screen's tutorials closed with "next". Once in English, which
// also times its frames from the free-game screen on, once in German; then a
// second German start goes to the main menu.
TEST(GameDrive, ANewPlayersFirstRunFromTheStartMenuToTheResults)
{
    const std::string win = wins() + "/Klondike_1_55.txt";
    const std::string options = " --loading-png loading.png@0.55";
    DriveRun english("first_ENG"), german("first_GER");
    ASSERT_EQ(english(newPlayer() + "png main.png\nrecord\n" + freeGame55() + playedToResults(win) +
                          "report\nexpect-text A_FG_Points Points: 11835\nexpect-text A_FG_Mix Shuffled: 0\nquit\n",
                      "--lang ENG" + options),
              0)
        << english.output();
    ASSERT_EQ(german(newPlayer() + "png main.png\n" + freeGame55() + playedToResults(win) +
                         "expect-text A_FG_Points Punkte: 11835\nexpect-text A_FG_Mix Gemischt: 0\nquit\n",
                     "--lang GER" + options),
              0)
        << german.output();
    {
        // One line of the frames' times: every frame from the free-game
        // screen to the results, the screens' first frames among them.
        const std::string &out = english.output();
        const std::size_t at = out.find(" frames; update and render, the main thread's processor time (ms): median ");
        ASSERT_NE(at, std::string::npos) << out;
        const std::size_t lineStart = out.rfind(": ", at);
        EXPECT_GT(std::stol(out.substr(lineStart + 2, at - lineStart - 2)), 300) << out.substr(lineStart, 200);
        const std::size_t first = out.find("longest first frame of a screen (ms): ", at);
        ASSERT_NE(first, std::string::npos) << out.substr(at, 400);
        EXPECT_NE(out.find("(\"", first), std::string::npos) << "the screen is named";
    }

    for (const DriveRun *run : {&english, &german}) {
        SCOPED_TRACE(run == &english ? "ENG" : "GER");
        EXPECT_EQ(run->output().find("ERROR"), std::string::npos) << run->output();

        const Picture loading(run->file("loading.png")), start(run->file("start.png"));
        const Picture named(run->file("newprofile.png")), main(run->file("main.png"));
        const Picture chosen(run->file("freegame.png")), dealt(run->file("dealt.png"));
        const Picture twenty(run->file("twenty.png")), flying(run->file("flying.png"));
        const Picture results(run->file("results.png"));
        for (const Picture *p : {&loading, &start, &named, &main, &chosen, &dealt, &twenty, &flying, &results})
            ASSERT_EQ(p->image.width, 1024);
        // The loading bar filled to 55 % of its width (272 to 752).
        EXPECT_TRUE(gold(loading.at(280, 718)) && gold(loading.at(525, 718))) << std::hex << loading.at(525, 718);
        EXPECT_TRUE(dark(loading.at(548, 718)) && dark(loading.at(740, 718))) << std::hex << loading.at(548, 718);
        // The typed name: light letters in the dark field, the rest dark.
        int light = 0;
        for (int y = 346; y < 368; ++y)
            for (int x = 286; x < 336; ++x)
                light += cardFace(named.at(x, y)) ? 1 : 0;
        EXPECT_GT(light, 40) << "\"Anna\" in the name field";
        EXPECT_TRUE(dark(named.at(600, 356))) << "nothing more typed";
        // The chosen variant's preview: cards on felt.
        EXPECT_TRUE(felt(chosen.at(760, 280)));
        // Dealt: the ace of clubs on the fourth column, felt below the
        // columns; after twenty moves it lies on the first foundation and
        // the fourth column runs down from ten to four; after the last move
        // the cards fly off over the emptied columns.
        EXPECT_TRUE(cardFace(dealt.at(490, 320)) && cardFace(dealt.at(290, 230))) << "game 55's deal";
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

        // Anna with one won Klondike game and its highscore, in
        // "profile.prf".
        const std::string text = utf16Text(DriveRun::read(run->file("user/Solitaire/profile.prf")));
        EXPECT_NE(text.find("ACTIVE_PROFIL=\"Anna\""), std::string::npos) << text;
        EXPECT_NE(text.find("VAR_NAME=\"Klondike_1\""), std::string::npos) << text;
        EXPECT_NE(text.find("STARTED=\"1\" WON=\"1\""), std::string::npos) << text;
        EXPECT_NE(text.find("<HIGHSCORE NAME=\"Anna\" GAME_NAME=\"55\" SCORE=\"11835"), std::string::npos) << text;
        EXPECT_TRUE(fs::exists(run->file("user/Solitaire/config.cfg")));
    }

    // The same game in German: the same table, pixel for pixel but for the
    // court cards' letters (German deals the B, D, K cards): a few thousand
    // pixels of the table's 580 000.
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
        EXPECT_LT(differing, 12000) << name;
    }

    // The next start knows the player: from the start menu straight to the
    // main menu.
    ASSERT_EQ(german("wait-menu STARTMENU\nkey SPACE\nwait 1\nnext-tutorials\nwait-menu HAUPTMENU 10\n"
                     "expect-text HM_FreeGame Freies Spiel\nquit\n",
                     "--lang GER"),
              0)
        << german.output();
}

// The options' list scrolled down to its last rows, the scroll left to end.
const char *const kOptionsScrolledDown = "move 500 400\n"
                                         "wheel down\nwheel down\nwheel down\nwheel down\nwheel down\n"
                                         "wait 1\n";

// A screen of the main menu opened with its button, its tutorials closed.
std::string opened(const std::string &button, const std::string &menu)
{
    return "click " + button + "\nwait 1\nnext-tutorials\nwait-menu " + menu + " 10\nwait-settled\n";
}

// Back to the main menu with the screen's back button.
std::string back(const std::string &button)
{
    return "click " + button + "\nwait-menu HAUPTMENU 10\nwait-settled\n";
}

// A free game ended from its pause menu: back on the free-game screen.
std::string endedFromThePause()
{
    return "key ESCAPE\n"
           "wait-menu PAUSEMENU 10\n"
           "wait-settled\n"
           "click P_ENDE\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu FREIESSPIELMENU 10\n"
           "wait-settled\n";
}

// The display's part of the road, on a scripted 1920 x 1080 desktop where
// the first start shows 1024 x 768 full screen: 1280 x 720 windowed chosen
// (the resolution thumb dragged to the second of the four modes, the whole
// screen box unchecked) and kept; full screen at 1920 x 1080 chosen and
// left alone, so that it goes back by itself and the options show the mode
// in force; then the desktop shrinks to 1024 x 768, where the window no
// longer fits, and the game says it took a smaller mode.
const char *const kDisplayChanges = "click AufloesungSlider_INNEN\n"
                                    "press left\n"
                                    "move 437 191\n"
                                    "release left\n"
                                    "wait 0.5\n"
                                    "expect-text AufloesungSlider_LABEL 1280x720 32 bit 60 Hz\n"
                                    "click O_Fullscreen_BUTTON\n"
                                    "click O_Back\n"
                                    "wait-menu USE_SETTINGS_MENU 5\n"
                                    "wait 0.5\n"
                                    "png r_confirm.png\n"
                                    "click US_OK\n"
                                    "wait-menu HAUPTMENU 5\n"
                                    "wait-settled\n"
                                    "png r_main_720.png\n"
                                    "click HM_Options\n"
                                    "wait 1\n"
                                    "next-tutorials\n"
                                    "wait-menu OPTIONENMENU 10\n"
                                    "wait-settled\n"
                                    "click O_Fullscreen_BUTTON\n"
                                    "click AufloesungSlider_INNEN\n"
                                    "press left\n"
                                    "move 689 167\n"
                                    "release left\n"
                                    "wait 0.5\n"
                                    "expect-text AufloesungSlider_LABEL 1920x1080 32 bit 60 Hz\n"
                                    "click O_Back\n"
                                    "wait-menu USE_SETTINGS_MENU 5\n"
                                    "wait-menu OPTIONENMENU 12\n"
                                    "wait-settled\n"
                                    "png r_reverted.png\n"
                                    "expect-text AufloesungSlider_LABEL 1280x720 32 bit 60 Hz\n"
                                    "click O_Back\n"
                                    "wait-menu HAUPTMENU 5\n"
                                    "wait-settled\n"
                                    "desktop 1024 768\n"
                                    "wait-menu WARNINGMENU 5\n"
                                    "wait-settled\n"
                                    "png r_warning.png\n"
                                    "click WM_OK\n"
                                    "wait-menu HAUPTMENU 5\n"
                                    "wait-settled\n";

// The player's road through the main menu's screens after the first run:
// the display changes above, then the options (both volumes dragged, each
// cursor, the four-colour cards), the statistics, the achievements, the help
// paged to the credits and back, the other language chosen and the main
// menu seen in it, and the game left from the main menu.
std::string roadThroughTheScreens(const std::string &otherLanguage, const std::string &freeGame)
{
    return newPlayer() + opened("HM_Options", "OPTIONENMENU") + kDisplayChanges +
           opened("HM_Options", "OPTIONENMENU") +
           "click SoundSlider_INNEN\n"
           "press left\n"
           "move 520 323\n"
           "release left\n"
           "click MusicSlider_INNEN\n"
           "press left\n"
           "move 540 367\n"
           "release left\n"
           "click O_C1\n"
           "click O_Cursor2\n"
           "click O_C3\n"
           "click O_C0\n"
           "wait-settled\n"
           "png r_options.png\n" +
           kOptionsScrolledDown +
           "click O_CARDSETSET1_BUTTON\n"
           "wait 0.5\n"
           "png r_options_cards.png\n" +
           back("O_Back") +
           opened("HM_Statistics", "STATISTIKENMENU") + "png r_statistics.png\n" + back("ST_Back") +
           opened("HM_Achievements", "ACHIVEMENTS_MENU") + "png r_achievements.png\n" + back("ACH_Back") +
           // The help paged on to the credits and one page back.
           opened("HM_Help", "HILFEMENU") +
           "png r_help.png\n"
           "click H_NEXT\nclick H_NEXT\nclick H_NEXT\nclick H_NEXT\nclick H_NEXT\nclick H_NEXT\n"
           "wait-settled\n"
           "png r_help_credits.png\n"
           "click H_PREV\n"
           "wait-settled\n"
           "png r_help_back.png\n" +
           back("H_Back") +
           // The other language, and the main menu in it.
           opened("HM_Options", "OPTIONENMENU") + kOptionsScrolledDown + "click " + otherLanguage +
           "\n"
           "wait 0.5\n"
           "png r_options_other_language.png\n" +
           back("O_Back") + "png r_main_other_language.png\n" + "expect-text HM_FreeGame " + freeGame + "\n" +
           "click H_Exit\n"
           "wait 2\n"
           "quit\n";
}

// The player's road through play: the four-colour cards chosen, a game
// started, paused, started again and ended from the pause menu, game 55
// won in the four-colour look with the achievements it earns announced on
// the way, its results, another game's best games with the won one played
// again from its entry, the extras saving a wallpaper, a screenshot with
// F7, the campaign's map and first level, and the game left from the main
// menu.
std::string roadThroughPlay(const std::string &win)
{
    return newPlayer() + opened("HM_Options", "OPTIONENMENU") + kOptionsScrolledDown +
           "click O_CARDSETSET1_BUTTON\n"
           "wait 0.5\n" +
           back("O_Back") +
           // A game started, paused, started again and ended from the pause
           // menu: back on the free-game screen.
           freeGame55() +
           "wait-settled\n"
           "key ESCAPE\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu PAUSEMENU 10\n"
           "wait-settled\n"
           "png r_pause.png\n"
           "click P_NEUSTART\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu INGAMEMENU 10\n"
           "wait-settled\n" +
           endedFromThePause() +
           // Game 55 again, won in the four-colour look; a medal earned on
           // the way shows its pop-up.
           "click FG_SEED\n"
           "type 55\n"
           "click FG_StartButton\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu INGAMEMENU 10\n"
           "next-tutorials\n"
           "wait-settled\n" +
           "play " + win + " 1 20\n" + "wait-settled\n" + "png r_four_colours.png\n" + "play " + win + " 21 60\n" +
           "wait-goal SOLITAIRE_ACHIVEMENT AN 30\n"
           "png r_achievement.png\n" +
           "play " + win + " 61\n" +
           "wait 8\n"
           "next-tutorials\n"
           "wait-menu AUSWERTUNGMENU\n"
           "wait 8\n"
           "png r_results.png\n" +
           // On to the free-game screen; another game's statistics show the
           // best games, and the won one is played again from its entry.
           "click A_BACK\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu FREIESSPIELMENU 10\n"
           "wait-settled\n"
           "png r_free_game_after.png\n"
           "click FG_StartButton\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu INGAMEMENU 10\n"
           "next-tutorials\n"
           "wait-settled\n"
           "click I_Statistiken_TZ\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu STATISTIKENGAMEMENU 10\n"
           "wait-settled\n"
           "png r_highscores.png\n"
           "click-at 400 202\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu HIGHSCOREEDITMENU 10\n"
           "wait-settled\n"
           "png r_highscore.png\n"
           "click HSE_SPIELEN\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu INGAMEMENU 10\n"
           "next-tutorials\n"
           "wait-settled\n"
           "png r_replayed.png\n" +
           endedFromThePause() +
           "png r_free_game_left.png\n" +
           back("FG_Back") +
           // The extras: a wallpaper saved into the user data folder.
           opened("HM_Extras", "EXTRASMENU") +
           "click EX_WALLPAPER_2\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu EXTRASMENUW_SAVED 10\n"
           "wait-settled\n"
           "png r_wallpaper.png\n"
           "click EXW_OK\n"
           "wait-menu EXTRASMENU 10\n"
           "wait-settled\n" +
           back("EX_Back") +
           // A screenshot with F7.
           "key F7\n"
           "wait 1\n" +
           // The campaign's map: its tutorial's one page, the intro (which
           // runs behind it) skipped, the first level dealt and left, the map
           // again, and back.
           "click HM_Campaign\n"
           "wait 1\n"
           "click T_WEITER\n"
           "wait 1\n"
           "png r_intro.png\n"
           "click T_END_STORY_CLICK\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu INGAMEMENU 10\n"
           "next-tutorials\n"
           // The level's table never stands still (its gods' bars move).
           "wait 2\n"
           "png r_level.png\n"
           "key ESCAPE\n"
           "wait-menu PAUSEMENU 10\n"
           "wait 1\n"
           "click P_ENDE\n"
           "wait 1\n"
           "next-tutorials\n"
           "wait-menu LEVELAUSWAHLMENU 10\n"
           "wait-settled\n"
           "png r_map.png\n" +
           "click LA_CLOSE\n"
           "wait-menu HAUPTMENU 10\n"
           "wait-settled\n"
           // The game left from the main menu.
           "click H_Exit\n"
           "wait 2\n"
           "quit\n";
}

// The road in each language: the other language's check box and the main
// menu's first button in it, and the locale of a next start that says the
// other way than the language chosen.
struct RoadLanguage {
    const char *language, *otherBox, *other, *freeGame, *locale;
};

void PrintTo(const RoadLanguage &road, std::ostream *out) { *out << road.language; }

class PlayersRoad : public ::testing::TestWithParam<RoadLanguage> {};

INSTANTIATE_TEST_SUITE_P(InEachLanguage, PlayersRoad,
                         ::testing::Values(RoadLanguage{"GER", "O_LANGUAGE_ENG", "ENG", "Free game", "de_DE.UTF-8"},
                                           RoadLanguage{"ENG", "O_LANGUAGE_GER", "GER", "Freies Spiel", "en_US.UTF-8"}),
                         [](const ::testing::TestParamInfo<RoadLanguage> &info) { return info.param.language; });

TEST_P(PlayersRoad, ThroughTheDisplayTheOptionsAndTheMainMenusScreens)
{
    const RoadLanguage &c = GetParam();
    DriveRun run(std::string("road_screens_") + c.language);
    ASSERT_EQ(run(roadThroughTheScreens(c.otherBox, c.freeGame),
                  std::string("--desktop 1920x1080 --lang ") + c.language),
              0)
        << run.output();
    EXPECT_EQ(run.output().find("ERROR"), std::string::npos) << run.output();

    // Each picture at the size of the mode in force: the confirmation and
    // the reverted options in the kept 1280 x 720 window, the warning in
    // the smaller mode the shrunk desktop left.
    const struct {
        const char *file;
        int width, height;
    } sizes[] = {{"r_confirm.png", 1280, 720}, {"r_reverted.png", 1280, 720}, {"r_warning.png", 1024, 768}};
    for (const auto &size : sizes) {
        const Picture picture(run.file(size.file));
        EXPECT_EQ(picture.image.width, size.width) << size.file;
        EXPECT_EQ(picture.image.height, size.height) << size.file;
    }

    // The chosen language is kept for the next start, which speaks it
    // whatever the locale says.
    const std::string text = utf16Text(DriveRun::read(run.file("user/Solitaire/config.cfg")));
    EXPECT_NE(text.find(std::string("LANGUAGE=\"") + c.other + "\""), std::string::npos) << text;
    EXPECT_EQ(run("wait-menu STARTMENU\nkey SPACE\nwait 1\nnext-tutorials\nwait-menu HAUPTMENU 10\n"
                  "expect-text HM_FreeGame " +
                      std::string(c.freeGame) + "\nquit\n",
                  "", std::string("LC_ALL= LC_MESSAGES= LANG=") + c.locale),
              0)
        << run.output();
}

TEST_P(PlayersRoad, ThroughAWonGameTheExtrasAndTheCampaign)
{
    const RoadLanguage &c = GetParam();
    DriveRun run(std::string("road_play_") + c.language);
    run.linkRoot();
    ASSERT_EQ(run(roadThroughPlay(wins() + "/Klondike_1_55.txt"), std::string("--lang ") + c.language), 0)
        << run.output();
    EXPECT_EQ(run.output().find("ERROR"), std::string::npos) << run.output();

    // The four of clubs on the fourth column after twenty moves: green
    // pips in the four-colour look.
    const Picture four(run.file("r_four_colours.png"));
    ASSERT_EQ(four.image.width, 1024);
    int green = 0;
    for (int y = 410; y < 498; ++y)
        for (int x = 482; x < 542; ++x)
            green += felt(four.at(x, y)) ? 1 : 0;
    EXPECT_GT(green, 100) << "green clubs";
    EXPECT_TRUE(cardFace(four.at(511, 440))) << "the card itself";

    // The medal's picture on the pop-up, top right over the foundations,
    // where the cards showed before.
    const Picture medal(run.file("r_achievement.png"));
    ASSERT_EQ(medal.image.width, 1024);
    int metal = 0;
    for (int y = 80; y < 112; ++y)
        for (int x = 660; x < 692; ++x) {
            const std::uint32_t p = medal.at(x, y);
            metal += !felt(p) && !cardFace(p) && !dark(p) ? 1 : 0;
        }
    EXPECT_GT(metal, 200) << "the medal's picture";

    // Game 55 played again from its highscore: the same deal.
    const Picture replayed(run.file("r_replayed.png"));
    ASSERT_EQ(replayed.image.width, 1024);
    EXPECT_TRUE(cardFace(replayed.at(490, 320)) && felt(replayed.at(511, 440))) << "game 55's deal again";
    // The wallpaper in the user data folder, the folder named to the
    // shell; the screenshot in the working folder.
    const Picture wallpaper(run.file("user/Solitaire/EX_WALLPAPER_2.png"));
    EXPECT_GT(wallpaper.image.width, 0);
    EXPECT_NE(run.output().find("gamedrive: the shell would open"), std::string::npos) << run.output();
    const Picture screenshot(run.file("root/Screenshot_0.png"));
    EXPECT_EQ(screenshot.image.width, 1024);
}

// The shipped scripts name their pictures by relative paths: a run given a
// folder of its own (--out) keeps them there, never where another run's or
// another user's files lie.
TEST(GameDrive, TheShippedScriptsNameTheirPicturesInsideTheRunsFolder)
{
    int pictures = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(testsupport::sourceDir() / "tools/gamedrive")) {
        if (entry.path().extension() != ".txt")
            continue;
        for (const inputscript::Line &line : inputscript::readLines(DriveRun::read(entry.path()))) {
            if (line.word != "png")
                continue;
            ++pictures;
            const fs::path file = line.rest;
            EXPECT_TRUE(file.is_relative() && !file.lexically_normal().string().starts_with(".."))
                << entry.path().filename() << " line " << line.number << ": " << line.rest;
        }
    }
    EXPECT_GT(pictures, 0) << "the shipped scripts take pictures";
}

// The campaign's script as shipped, its pictures in the run's folder and its
// recorded game from the source tree.
std::string campaignScript()
{
    std::string script = DriveRun::read(testsupport::sourceDir() / "tools/gamedrive/campaign.txt");
    const auto replaceAll = [&script](const std::string &from, const std::string &to) {
        for (std::size_t at = script.find(from); at != std::string::npos; at = script.find(from, at + to.size()))
            script.replace(at, from.size(), to);
    };
    replaceAll("play tools/gamedrive/", "play " + (testsupport::sourceDir() / "tools/gamedrive").string() + "/");
    return script;
}

// A new player's campaign: the intro skipped, the first level dealt as the
// game of its recorded win (the clock word) and won to a gold medal, the
// second level's shop with the coins carried over, a joker bought, lying on
// its pile and played onto a card, and the map with the first level's medal. The script checks the menus, the game
// number, the coins and the goals; the pictures show what the player sees.
TEST(GameDrive, ANewPlayersCampaignFromTheMapToTheSecondLevelsShop)
{
    DriveRun run("campaign");
    const std::string script = campaignScript();
    ASSERT_NE(script.find("clock "), std::string::npos);
    ASSERT_EQ(run(script, "--lang ENG"), 0) << run.output();

    const Picture story(run.file("story.png")), results(run.file("results.png"));
    const Picture shop(run.file("shop.png")), map(run.file("map_after.png"));
    ASSERT_EQ(map.image.width, 1024);
    const auto rgb = [](std::uint32_t c) { return std::array<int, 3>{int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)}; };

    const auto sky = rgb(story.at(500, 150));
    EXPECT_TRUE(sky[2] > sky[0] + 40 && sky[2] > 60) << "the intro's night sky " << std::hex << story.at(500, 150);
    EXPECT_TRUE(gold(results.at(746, 190)) && gold(results.at(770, 172))) << "the gold medal on the results";
    const auto joker = rgb(shop.at(387, 375));
    EXPECT_TRUE(joker[0] > 150 && joker[1] < 80) << "the joker's star " << std::hex << shop.at(387, 375);
    EXPECT_TRUE(cardFace(shop.at(600, 330))) << "the offered wildcard's face";
    const Picture bought(run.file("joker.png")), played(run.file("joker_played.png"));
    const auto star = rgb(bought.at(840, 530));
    EXPECT_TRUE(star[0] > 150 && star[1] < 80) << "the bought joker on its pile " << std::hex << bought.at(840, 530);
    const auto empty = rgb(played.at(840, 530)), discard = rgb(played.at(852, 340));
    EXPECT_TRUE(empty[0] < 130 && !cardFace(played.at(820, 500))) << "played, its pile is empty " << std::hex
                                                                  << played.at(840, 530);
    EXPECT_TRUE(discard[0] > 150 && discard[1] < 80) << "the three of diamonds gone with it to the discard pile "
                                                     << std::hex << played.at(852, 340);

    // The level markers along chapter 1's road: their rims.
    EXPECT_TRUE(gold(map.at(139, 249))) << "level 1 won gold " << std::hex << map.at(139, 249);
    const auto open = rgb(map.at(167, 290)), locked = rgb(map.at(196, 329));
    EXPECT_GT(open[1], open[0] + 20) << "level 2 open (green) " << std::hex << map.at(167, 290);
    EXPECT_LT(std::abs(locked[0] - locked[1]), 16) << "level 3 still locked (grey) " << std::hex << map.at(196, 329);
}

// In real time the program runs on the engine's own clock and draws as the
// game does; the stepped clock's word is refused. The memory word tells the
// resident memory and the program's counters, the cpu word the processor
// time so far.
TEST(GameDrive, RunsInRealTimeOnTheEnginesOwnClock)
{
    DriveRun run("realtime");
    EXPECT_EQ(run("wait-menu STARTMENU\nwait-standing\npng start.png\nmemory\ncpu\nclock 5000\n", "--real-time"), 1)
        << run.output();
    EXPECT_NE(run.output().find("line 6: this run has no stepped clock"), std::string::npos) << run.output();
    const std::size_t cpu = run.output().find("gamedrive: line 5, ");
    ASSERT_NE(cpu, std::string::npos) << run.output();
    const std::size_t used = run.output().find(" ms: processor time (ms): ", cpu);
    ASSERT_NE(used, std::string::npos) << run.output();
    EXPECT_GT(std::atol(run.output().c_str() + used + std::strlen(" ms: processor time (ms): ")), 0);
    EXPECT_NE(run.output().find(", drawn in place ", used), std::string::npos) << run.output();
    const std::string output = run.output();
    const std::size_t memory = output.find("gamedrive: line 4, ");
    const std::size_t resident = output.find(" ms: memory (KiB): resident ", memory);
    ASSERT_NE(resident, std::string::npos) << output;
    EXPECT_GT(std::atol(output.c_str() + resident + std::strlen(" ms: memory (KiB): resident ")), 0);
    EXPECT_NE(output.find("processor copies", resident), std::string::npos) << output;
    // The same memory by owner: the game's own allocations (anonymous
    // mappings even where an allocator keeps no heap) and the software
    // renderer's code hold most of it.
    const std::size_t owners = output.find("; by owner (KiB): heap ", resident);
    ASSERT_NE(owners, std::string::npos) << output;
    const std::size_t anonymous = output.find(", anonymous ", owners);
    const std::size_t driver = output.find(", Mesa and LLVM ", owners);
    ASSERT_NE(anonymous, std::string::npos) << output;
    ASSERT_NE(driver, std::string::npos) << output;
    EXPECT_GT(std::atol(output.c_str() + anonymous + std::strlen(", anonymous ")), 0) << output;
    EXPECT_GT(std::atol(output.c_str() + driver + std::strlen(", Mesa and LLVM ")), 0) << output;
    const Picture start(run.file("start.png"));
    ASSERT_EQ(start.image.width, 1024) << run.output();
    ASSERT_EQ(start.image.height, 768);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 768; y += 16)
        for (int x = 0; x < 1024; x += 16)
            colours.insert(start.at(x, y));
    EXPECT_GT(colours.size(), 50u) << "the start menu drawn, not a blank frame";
}

// The dealt table keeps no processor copies of its pictures read from files;
// after the device lost its textures and was reset every picture comes back:
// the screen is the same but for the head-up bar's clock and the hint
// button's filling timer, which run on. The pointer rests in the middle of
// the table first: left where the tutorial's last button was, near the
// view's edge, it scrolls the view on.
TEST(GameDrive, EveryPictureOfTheTableComesBackAfterTheDeviceLostItsTextures)
{
    DriveRun run("lost");
    ASSERT_EQ(run("wait-settled\nnext-tutorials\nmove 512 440\nwait 1\nwait-settled\nmemory\npng before.png\n"
                  "lose-textures\nwait 0.5\n"
                  "wait-settled\npng after.png\nmemory\n",
                  "--profile Anna --start KLONDIKE/KLONDIKE/Klondike_1 --game 55"),
              0)
        << run.output();
    const Picture before(run.file("before.png")), after(run.file("after.png"));
    ASSERT_EQ(before.image.width, 1024);
    ASSERT_EQ(after.image.width, 1024);
    EXPECT_TRUE(cardFace(before.at(490, 320)) && felt(before.at(511, 440))) << "game 55's deal";
    const auto timed = [](int x, int y) { return y < 100 || (x < 200 && y >= 660 && y < 730); };
    // A card's edge between two pixels may round one level apart when its
    // picture is made again; a lost picture differs by far more.
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    int differing = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            differing += !timed(x, y) && !near(before.at(x, y), after.at(x, y)) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // The pictures' processor copies: the cards and the table's pictures keep
    // none (a few MiB with them).
    const std::string output = run.output();
    const std::size_t copies = output.find("their processor copies ");
    ASSERT_NE(copies, std::string::npos) << output;
    EXPECT_LT(std::atol(output.c_str() + copies + std::strlen("their processor copies ")), 2048) << output;
}

// The particles word keeps the live particles it asks for with the tip's
// ready effect; the count falls off once it asks for none.
TEST(GameDrive, KeepsTheLiveParticlesItIsAskedFor)
{
    DriveRun run("particles");
    ASSERT_EQ(run("wait-settled\nnext-tutorials\nparticles 200\nwait 1.5\nrecord\nwait 1\nreport\n"
                  "particles 0\nwait 3\nrecord\nwait 0.2\nreport\n",
                  "--profile Anna --start KLONDIKE/KLONDIKE/Klondike_1 --game 55"),
              0)
        << run.output();
    const std::string output = run.output();
    const auto liveAfter = [&](std::size_t from, long &fewest, long &most) {
        const std::size_t at = output.find("live particles: fewest ", from);
        if (at == std::string::npos)
            return std::string::npos;
        const char *text = output.c_str() + at + std::strlen("live particles: fewest ");
        char *end = nullptr;
        fewest = std::strtol(text, &end, 10);
        most = std::strtol(end + std::strlen(", most "), nullptr, 10);
        return at + 1;
    };
    long fewest = 0, most = 0;
    const std::size_t first = liveAfter(0, fewest, most);
    ASSERT_NE(first, std::string::npos) << output;
    EXPECT_GE(fewest, 180) << output;
    EXPECT_GE(most, 200);
    ASSERT_NE(liveAfter(first, fewest, most), std::string::npos) << output;
    EXPECT_LT(most, 50) << "no more started";
}

// With --on-change the stepped clock draws as the game draws: a table with
// live particles is presented drawn in place, the same frames and the same
// pixels in every run (so what drawing them costs can be counted); without
// it the stepped clock presents nothing while the script only waits.
TEST(GameDrive, OnTheSteppedClockDrawsAsTheGameDrawsTheSameFramesEveryRun)
{
    struct Counts {
        long presents = -1, inPlace = -1, pixels = -1;
    };
    // The counts the cpu word of the given line tells.
    const auto countsOf = [](const std::string &output, int line) {
        Counts c;
        const std::size_t at = output.find("gamedrive: line " + std::to_string(line) + ", ");
        if (at == std::string::npos)
            return c;
        const auto after = [&](const char *label) {
            const std::size_t found = output.find(label, at);
            return found == std::string::npos ? -1L : std::atol(output.c_str() + found + std::strlen(label));
        };
        c.presents = after(", frames presented ");
        c.inPlace = after(", drawn in place ");
        c.pixels = after(", pixels in place ");
        return c;
    };
    const std::string script =
        "wait-settled\nnext-tutorials\nparticles 100\nwait 1\ncpu\nrecord\nwait 0.5\nreport\ncpu\n";
    const std::string options = "--profile Anna --start KLONDIKE/KLONDIKE/Klondike_1 --game 55";
    std::vector<Counts> drawn;
    for (int round = 0; round < 2; ++round) {
        DriveRun run("onchange");
        ASSERT_EQ(run(script, options + " --on-change"), 0) << run.output();
        const Counts before = countsOf(run.output(), 5), after = countsOf(run.output(), 9);
        ASSERT_GE(before.pixels, 0) << run.output();
        ASSERT_GE(after.pixels, 0) << run.output();
        drawn.push_back({after.presents - before.presents, after.inPlace - before.inPlace,
                         after.pixels - before.pixels});
        EXPECT_GE(drawn.back().presents, 20) << "half a second of particles, presented" << run.output();
        EXPECT_GT(drawn.back().inPlace, 0) << run.output();
        EXPECT_LT(drawn.back().pixels, drawn.back().inPlace * 1024L * 768L) << "only where they changed";
        EXPECT_NE(run.output().find("presents per second "), std::string::npos) << run.output();
        EXPECT_NE(run.output().find("other threads' processor time per present (ms): "), std::string::npos);
    }
    EXPECT_EQ(drawn[0].presents, drawn[1].presents);
    EXPECT_EQ(drawn[0].inPlace, drawn[1].inPlace);
    EXPECT_EQ(drawn[0].pixels, drawn[1].pixels);
    DriveRun run("stepped");
    ASSERT_EQ(run(script, options), 0) << run.output();
    EXPECT_EQ(countsOf(run.output(), 9).presents, countsOf(run.output(), 5).presents) << run.output();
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
        {"clock soon\n", "line 1: clock wants a count of milliseconds"},
        {"clock 4294967296\n", "line 1: clock wants a count of milliseconds"},
        {"particles -1\n", "line 1: particles wants a count of live particles"},
        {"wait-menu STARTMENU\nexpect-game 55\n", "line 2: the table dealt game \"\", not \"55\""},
        {"desktop 1280 720\n", "line 1: this run has no scripted desktop (--desktop)"},
        {"wait-menu STARTMENU\nwait-goal SM_StartScreen NOSUCHGOAL 0.5\n",
         "line 2: the window \"SM_StartScreen\" did not head for \"NOSUCHGOAL\" within 0.5 s"},
    };
    DriveRun run("fail");
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_NE(run.output().find(c.message), std::string::npos) << c.script << "\n" << run.output();
    }
    // A line that cannot be run at all stops the run before the program
    // starts: nothing before it ran, not even a picture of the start menu,
    // and a recorded game that cannot be read counts so.
    const Case early[] = {
        {"wait-menu STARTMENU\npng start.png\nwait 60\nwait-menu HAUPTMENU fast\n",
         "line 4: wait-menu wants a menu name and at most a number of seconds"},
        {"wait-menu STARTMENU\npng start.png\nplay no_such_game.txt\n", "line 3: cannot read the recorded game"},
    };
    for (const Case &c : early) {
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_NE(run.output().find(c.message), std::string::npos) << c.script << "\n" << run.output();
        EXPECT_FALSE(fs::exists(run.file("start.png"))) << c.script << "\n" << run.output();
    }
}

} // namespace
