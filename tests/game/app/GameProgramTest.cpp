// The whole program's start and end around the game, as the entry point
// runs them: "config.cfg" read, the game built on the game part's stack,
// the main loop, the game destroyed and "config.cfg" written, on the
// off-screen device and a fake clock.
#include "game/app/GameFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/core/property/XMLProperty.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/runtime/StartUp.h"
#include "game/app/GameHooks.h"
#include "game/presentation/VelGlobals.h"
#include "platform/window/AtomicFile.h"

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The settings object's SOLITAIRE element, written as "config.cfg" holds it.
std::wstring settingsSolitaireText()
{
    auto *settings = dynamic_cast<Solitaire::VelGlobals *>(Vel3D::Vel3DEngine::getInstance().getUserGlobals());
    std::wstring text;
    if (settings)
        settings->getSolitaireNode().writeText(text);
    return text;
}

// The bytes of the file's SOLITAIRE element, from its opening tag to the
// end of its closing one ("" when it has none).
std::string solitaireElementBytes(const std::string &file)
{
    std::string open, close;
    Vel3D::appendUtf16LE(open, L"<SOLITAIRE");
    Vel3D::appendUtf16LE(close, L"</SOLITAIRE>");
    const std::size_t start = file.find(open);
    const std::size_t end = start == std::string::npos ? start : file.find(close, start);
    return end == std::string::npos ? std::string() : file.substr(start, end + close.size() - start);
}

// The moments a file took its new name, with whether "profile.prf" was
// there then and what the settings' SOLITAIRE element held.
struct Rename {
    bool profilesWritten;
    std::wstring solitaire;
};
std::vector<Rename> renames;
std::filesystem::path watchedProfiles;

void onAtomicWrite(platform::AtomicWriteStep step)
{
    if (step == platform::AtomicWriteStep::Renamed)
        renames.push_back({std::filesystem::exists(watchedProfiles), settingsSolitaireText()});
}

// The program on a data folder of the test's own (with the shipped data
// behind it when asked), its user folder below the same temporary folder.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtimetest::destroyEngine();
        if (const char *old = std::getenv("XDG_DATA_HOME"))
            oldXdg = old;
        setenv("XDG_DATA_HOME", (dir.path() / "home").c_str(), 1);
        oldAppFolder = Vel3D::getAppFolder();
    }
    void TearDown() override
    {
        platform::setAtomicWriteProbe(nullptr, 0);
        gametest::forgetGameState();
        Vel3D::D3DXFontInterface::resetForTesting();
        Vel3D::EffectManager::destroyInstance();
        runtimetest::destroyEngine();
        Vel3D::setAppFolder(oldAppFolder);
        if (oldXdg)
            setenv("XDG_DATA_HOME", oldXdg->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    std::filesystem::path userFile(const char *name) const { return dir.path() / "home/Solitaire" / name; }

    // "config.cfg" in the program's own writing: a 1024 x 768 window, the
    // stored language when given, and the player's style choice when given.
    void writeConfig(const wchar_t *language, const Vel3D::XMLNode *solitaire = nullptr) const
    {
        Vel3D::XMLNode root(L"VelEngineParams");
        Vel3D::XMLNode *api = root.addChild(new Vel3D::XMLNode(L"API_PARAMS"));
        if (language)
            api->addAttribute(new Vel3D::XMLAttribute(L"LANGUAGE", language));
        if (solitaire)
            api->addChild(new Vel3D::XMLNode(*solitaire));
        Vel3D::XMLNode *d3d =
            root.addChild(new Vel3D::XMLNode(L"ENGINE_PARAMS"))->addChild(new Vel3D::XMLNode(L"D3DINITPARAMS"));
        Vel3D::XMLNode *mode = d3d->addChild(new Vel3D::XMLNode(L"DISP_MODE"));
        mode->addAttribute(new Vel3D::XMLAttribute(L"RES_X", 1024));
        mode->addAttribute(new Vel3D::XMLAttribute(L"RES_Y", 768));
        d3d->addChild(new Vel3D::XMLNode(L"PRESENTER_PARAMS"))->addAttribute(new Vel3D::XMLAttribute(L"FULLSCREEN", 0));
        std::string bytes("\xFF\xFE", 2);
        root.writeBinary(bytes);
        std::filesystem::remove_all(dir.path() / "home");
        dir.write("home/Solitaire/config.cfg", bytes);
    }

    // One run of the program: the game made as the entry point makes it;
    // `beforeGame` runs once the engine stands (the clock is the run's),
    // `afterLoop` once the main loop has returned, with the game still there.
    struct Run {
        int exitCode = 0;
        std::vector<float> steps;
        std::vector<std::uint32_t> presents; // the clock at each present
        std::uint32_t gameMade = 0;          // the clock when the constructor returned
    };
    Run run(const std::function<void(platform::FakeTickSource &)> &beforeGame = nullptr,
            const std::function<void(Solitaire::SolitaireGame2 &)> &afterLoop = nullptr, bool withShippedData = false)
    {
        gametest::forgetGameState();
        Vel3D::D3DXFontInterface::resetForTesting();
        Vel3D::EffectManager::destroyInstance();
        runtimetest::destroyEngine();
        Vel3D::setAppFolder(dir.path().wstring());
        Vel3D::addSearchFolder(dir.path().wstring());
        if (withShippedData)
            Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        platform::FakeTickSource clock{1000};
        platform::ScopedTickSource clockScope(clock);
        Run result;
        Vel3D::StartUpHooks hooks;
        hooks.createUserGlobals = Solitaire::createGameSettings;
        hooks.playGame = [&](Vel3D::Vel3DEngine &engine) {
            engine.getD3DInterface()->getDevice()->setPresentHook([&] {
                result.presents.push_back(clock.ticks());
                if (onPresent)
                    onPresent(result.presents.size());
            });
            // Should the game leave the engine running, a late quit ends
            // the loop with a code of its own instead of a hang.
            clock.at(600000, [] { platform::postQuitMessage(77); });
            if (beforeGame)
                beforeGame(clock);
            std::uint32_t code = 0;
            {
                Solitaire::SolitaireGame2 game;
                result.gameMade = clock.ticks();
                result.steps = game.getLoadingSteps();
                code = engine.run();
                if (afterLoop)
                    afterLoop(game);
            }
            engine.getD3DInterface()->getDevice()->setPresentHook(nullptr);
            return code;
        };
        result.exitCode = Vel3D::runProgram("", hooks);
        return result;
    }

    // Runs at each present of a run, with the count of presents so far.
    std::function<void(std::size_t)> onPresent;
    testsupport::TempDir dir;
    runtimetest::SmallDisplay smallDisplay;
    std::optional<std::string> oldXdg;
    std::wstring oldAppFolder;
};

// The player's style choice as "config.cfg" holds it, with an element
// inside it so that it has a closing tag.
Vel3D::XMLNode playersStyleChoice()
{
    Vel3D::XMLNode solitaire(L"SOLITAIRE");
    solitaire.addAttribute(new Vel3D::XMLAttribute(L"ACTUAL_STYLE", L"HOLZ"));
    solitaire.addAttribute(new Vel3D::XMLAttribute(L"ACTUAL_BACKGROUND", L"BLAU"));
    solitaire.addAttribute(new Vel3D::XMLAttribute(L"STYLE_PARAM", L"0.25"));
    solitaire.addChild(new Vel3D::XMLNode(L"KEPT"))->addAttribute(new Vel3D::XMLAttribute(L"VALUE", 3));
    return solitaire;
}

// A window closed before the load completes: the loop returns at once with
// -1, no "profile.prf" is written and "config.cfg" keeps the player's
// style choice byte for byte. Closed during the publisher's splash, the
// splash keeps its three seconds and the loading stops at its first step.
TEST_F(Program, AQuitBeforeTheWholeLoadKeepsThePlayersFiles)
{
    const Vel3D::XMLNode choice = playersStyleChoice();
    gametest::withLoadingScreen(dir);
    struct Case {
        const char *what;
        bool publisherSplash;
        int quitsAtStep; // quit messages waiting for the step after 0.15
        std::vector<float> steps;
    };
    const Case cases[] = {
        {"quit at step 0.4", false, 1, {0.1f, 0.15f, 0.4f}},
        {"two quits at step 0.4", false, 2, {0.1f, 0.15f, 0.4f}},
        {"quit during the publisher splash", true, 0, {0.1f}},
    };
    for (const Case &c : cases) {
        writeConfig(nullptr, &choice);
        const std::string before = solitaireElementBytes(testsupport::readBytes(userFile("config.cfg")));
        ASSERT_FALSE(before.empty());
        dir.write("data/textures/publisher.tex",
                  c.publisherSplash ? "<TEXTURES><TEXTUR2D NAME=\"PUBLISHER_SPLASH\">"
                                      "<FILE FILENAME=\"data\\GUI\\Demo\\back.png\"/></TEXTUR2D></TEXTURES>"
                                    : "<TEXTURES/>");
        std::uint32_t splashStart = 0;
        // Closed while the bar stands at 0.15, the window's quit comes with
        // the next step's messages.
        onPresent = [&c](std::size_t count) {
            for (int i = 0; count == 2 && i < c.quitsAtStep; ++i)
                platform::postQuitMessage(0);
        };
        const Run result = run([&](platform::FakeTickSource &clock) {
            splashStart = clock.ticks();
            if (c.publisherSplash)
                clock.at(1000, [] { platform::postQuitMessage(0); });
        });
        EXPECT_EQ(result.steps, c.steps) << c.what;
        EXPECT_EQ(result.exitCode, -1) << c.what;
        EXPECT_FALSE(std::filesystem::exists(userFile("profile.prf"))) << c.what;
        EXPECT_EQ(solitaireElementBytes(testsupport::readBytes(userFile("config.cfg"))), before) << c.what;
        if (c.publisherSplash) {
            // The splash's pictures go on after the quit, for three
            // seconds in all; then the first step draws its loading frame.
            ASSERT_GE(result.presents.size(), 2u) << c.what;
            EXPECT_GE(result.presents[result.presents.size() - 2] - splashStart, 2990u)
                << c.what << ": the splash is cut short";
            EXPECT_GE(result.gameMade - splashStart, 3000u) << c.what;
        }
    }
}

// After a whole load the game's end writes "profile.prf" first and only
// then puts the style manager's choice into the settings' SOLITAIRE
// element, which "config.cfg" then holds.
TEST_F(Program, AWholeLoadWritesTheProfilesBeforeTheStyleChoice)
{
    const Vel3D::XMLNode choice = playersStyleChoice();
    std::wstring chosen;
    choice.writeText(chosen);
    writeConfig(nullptr, &choice);
    renames.clear();
    watchedProfiles = userFile("profile.prf");
    const Run result = run(
        [](platform::FakeTickSource &clock) { clock.at(200, [] { platform::postQuitMessage(0); }); },
        [](Solitaire::SolitaireGame2 &) {
            platform::setAtomicWriteProbe(onAtomicWrite, std::numeric_limits<std::size_t>::max());
        });
    platform::setAtomicWriteProbe(nullptr, 0);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.steps.size(), 17u);
    ASSERT_GE(renames.size(), 2u) << "\"profile.prf\" and \"config.cfg\"";
    EXPECT_TRUE(renames.front().profilesWritten) << "the first file written is \"profile.prf\"";
    EXPECT_EQ(renames.front().solitaire, chosen)
        << "the style choice is not yet replaced when the profiles are written";
    const std::wstring written = renames.back().solitaire;
    EXPECT_NE(written, chosen) << "the style manager's choice replaces the element";
    Vel3D::XMLNode read;
    ASSERT_TRUE(Vel3D::parseXMLNode(read, userFile("config.cfg").wstring(), Vel3D::XML_SOURCE_FILE));
    const Vel3D::XMLNode *api = read.getChild(L"API_PARAMS");
    const Vel3D::XMLNode *solitaire = api ? api->getChild(L"SOLITAIRE") : nullptr;
    ASSERT_NE(solitaire, nullptr);
    std::wstring stored;
    solitaire->writeText(stored);
    EXPECT_EQ(stored, written) << "\"config.cfg\" holds the element as it was when written";
}

// The start menu in the language the start chose: the environment's
// locale, or the language stored in "config.cfg" when the texts hold it.
// Each case is a whole run of the program, so each is a test of its own.
struct StartLanguageCase {
    const char *name;
    const char *lcAll, *lcMessages, *lang;
    const wchar_t *stored;
    bool german; // the start menu's hint in German
};

void PrintTo(const StartLanguageCase &c, std::ostream *out) { *out << c.name; }

class StartLanguage : public Program, public ::testing::WithParamInterface<StartLanguageCase> {};

INSTANTIATE_TEST_SUITE_P(
    Locales, StartLanguage,
    ::testing::Values(StartLanguageCase{"LcAllGerman", "de_DE.UTF-8", nullptr, nullptr, nullptr, true},
                      StartLanguageCase{"LcMessagesAlone", nullptr, "de_AT", nullptr, nullptr, true},
                      StartLanguageCase{"LangAlone", nullptr, nullptr, "de_CH.UTF-8", nullptr, true},
                      StartLanguageCase{"LangEnglish", nullptr, nullptr, "en_GB.UTF-8", nullptr, false},
                      StartLanguageCase{"LangC", nullptr, nullptr, "C", nullptr, false},
                      StartLanguageCase{"NoLocale", nullptr, nullptr, nullptr, nullptr, false},
                      StartLanguageCase{"LcAllEnglishOverLangGerman", "en_US.UTF-8", nullptr, "de_DE.UTF-8", nullptr,
                                        false},
                      StartLanguageCase{"StoredGermanOverEnglish", nullptr, nullptr, "en_US.UTF-8", L"GER", true},
                      StartLanguageCase{"StoredLanguageTheTextsLack", nullptr, nullptr, "de_DE.UTF-8", L"FRE", true}),
    [](const ::testing::TestParamInfo<StartLanguageCase> &info) { return std::string(info.param.name); });

TEST_P(StartLanguage, TheStartMenuSpeaksIt)
{
    const StartLanguageCase &c = GetParam();
    const gametest::ScopedLocale locale(c.lcAll, c.lcMessages, c.lang);
    writeConfig(c.stored);
    // The start menu needs neither the card sets nor the catalogue nor the
    // story, the costliest files of the start: empty ones stand before them.
    dir.write("data/Styles.sty", "<STYLES/>");
    dir.write("data/Level/Level.dat", "<LEVEL/>");
    dir.write("data/Story/Story.str", "<STORY/>");
    std::wstring menu, hint;
    const Run result = run([](platform::FakeTickSource &clock) { clock.at(300, [] { platform::postQuitMessage(0); }); },
                           [&](Solitaire::SolitaireGame2 &) {
                               const Vel3D::GUIMenuN *active = Vel3D::GUIMenuManagerN::getInstance().getActiveMenu();
                               menu = active ? active->getName() : L"(none)";
                               auto *label = dynamic_cast<Vel3D::GUILabel *>(
                                   Vel3D::GUISystem::getInstance().findWindow(L"SM_Hint"));
                               hint = label ? label->getText() : L"(no hint)";
                           },
                           true);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(menu, L"STARTMENU");
    EXPECT_EQ(hint, c.german ? L"Klicken oder eine Taste dr\u00fccken" : L"Click or press a key");
    // A stored choice stays as it was read, also one the texts lack; none
    // is stored when the locale chose.
    const std::string config = testsupport::readBytes(userFile("config.cfg"));
    std::string stored;
    Vel3D::appendUtf16LE(stored, c.stored ? std::wstring(L"LANGUAGE=\"") + c.stored + L"\"" : L"LANGUAGE=");
    EXPECT_EQ(config.find(stored) != std::string::npos, c.stored != nullptr);
}

} // namespace
