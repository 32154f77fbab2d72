/*
 * Checks how the engine takes its settings, from the command line and from the configuration file.
 * The fixture supplies an engine with small known values, such as a display width of 64, so a test
 * can tell a setting that was read from one that was left alone. Options must be parsed before the
 * engine is initialised. For files, the tests write bytes or call saveConfig, load the result and
 * look at both the engine's parameters and the user globals, which receive the API_PARAMS block.
 * Engine, logger, application info and search folders are shared state, so the order of steps
 * within a test matters.
 */
#include "EngineFixture.h"
#include "StandInGlobals.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/runtime/StartUp.h"
#include "engine/runtime/UserGlobals.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

using runtimetest::EngineTest;
using Vel3D::VelLogger_buff;

namespace {

// Keeps the order of the children, so one comparison checks names, number and order together.
std::vector<std::wstring> childNames(const Vel3D::XMLNode &node)
{
    std::vector<std::wstring> names;
    for (const Vel3D::XMLNode *child : node.getChildren())
        names.push_back(child->getName());
    return names;
}

// Puts the byte order mark FF FE before the text and two bytes, low one first, for each code unit:
// "<" becomes 3C 00.
std::string utf16File(const std::wstring &text)
{
    std::string bytes("\xFF\xFE", 2);
    Vel3D::appendUtf16LE(bytes, text);
    return bytes;
}

} // namespace

TEST_F(EngineTest, CommandLineOptions)
{
    struct Case {
        const char *line;
        int errorThreshold, infoThreshold;
        bool debug, showConsole, showConsoleFirst, showVideo;
        std::vector<std::wstring> searchFolders;
    };
    // A dash starts an option only at the start of a word, so "/home/a-b/x" stays one value.
    // Numbers are read up to the first other character: "x12" gives 0 and "3x" gives 3, which
    // turns DEBUG on. Option names mind case, and an option without a value changes nothing.
    const Case cases[] = {
        {"", 200, 200, false, false, false, true, {}},
        {"-LOG_ERROR 10 -SEARCHPATH extra", 10, 200, false, false, false, true, {L"extra"}},
        {"-DEBUG", 200, 200, false, false, false, true, {}},
        {"-DEBUG   1  ", 200, 200, true, false, false, true, {}},
        {"-debug 1", 200, 200, false, false, false, true, {}},
        {"-SEARCHPATH /home/a-b/x -LOG_MISC 7", 200, 7, false, false, false, true, {L"/home/a-b/x"}},
        {"-SEARCHPATH a -SEARCHPATH b", 200, 200, false, false, false, true, {L"a", L"b"}},
        {"junk -SHOW_CONSOLE 1 -SHOW_CONSOLE_FIRST 2 -SHOW_VIDEO 0", 200, 200, false, true, true, false, {}},
        {"-LOG_ERROR x12 -DEBUG 3x", 0, 200, true, false, false, true, {}},
        {"-DEBUG -5", 200, 200, false, false, false, true, {}}, // "-5" after a blank starts an option
        {"--LOG_ERROR 3", 3, 200, false, false, false, true, {}},
    };
    for (const Case &c : cases) {
        // The rows share one engine. Thresholds and flags are expected at their defaults again in
        // the next row, but folders would add up, as the row with two SEARCHPATH options shows, so
        // they are cleared here.
        Vel3D::clearSearchFolders();
        ASSERT_TRUE(engine->parseCommandLine(c.line)) << c.line;
        VelLogger_buff &log = VelLogger_buff::getInstance();
        EXPECT_EQ(log.getThreshold(VelLogger_buff::Error), c.errorThreshold) << c.line;
        // No option in the table touches this threshold; LOG_MISC moves Info and leaves Warning at
        // 200.
        EXPECT_EQ(log.getThreshold(VelLogger_buff::Warning), 200) << c.line;
        EXPECT_EQ(log.getThreshold(VelLogger_buff::Info), c.infoThreshold) << c.line;
        EXPECT_EQ(engine->isDebug(), c.debug) << c.line;
        EXPECT_EQ(engine->getShowConsole(), c.showConsole) << c.line;
        EXPECT_EQ(engine->getShowConsoleFirst(), c.showConsoleFirst) << c.line;
        EXPECT_EQ(engine->getParams().showVideo, c.showVideo) << c.line;
        EXPECT_EQ(Vel3D::getSearchFolders(), c.searchFolders) << c.line;
    }
}

TEST_F(EngineTest, AppPathTakesOnlyAPlainFolderName)
{
    Vel3D::AppInfo &info = Vel3D::AppInfo::getInstance();
    EXPECT_EQ(info.getSaveFolder(), L"Solitaire");
    // Dots alone, either kind of slash and an absolute path are refused, and the folder keeps its
    // earlier value. This holds the save folder directly below its base.
    for (const char *bad : {"-APPPATH ..", "-APPPATH .", "-APPPATH ../x", "-APPPATH a\\b", "-APPPATH /etc"}) {
        engine->parseCommandLine(bad);
        EXPECT_EQ(info.getSaveFolder(), L"Solitaire") << bad;
    }
    engine->parseCommandLine("-APPPATH Meins");
    EXPECT_EQ(info.getSaveFolder(), L"Meins");
    // Mode 0 puts the folder below the user's profile. A mode with no place behind it, like 7,
    // gives an empty path instead of falling back to another one.
    info.setSavePathMode(0);
    EXPECT_EQ(info.getSavePath(), platform::expandEnvironmentStrings(L"%USERPROFILE%") + L"\\Meins");
    info.setSavePathMode(7);
    EXPECT_EQ(info.getSavePath(), L"");
}

TEST_F(EngineTest, CommandLineIsRefusedAfterInitAndTitleApplies)
{
    ASSERT_TRUE(engine->getWindow().create());
    // The title takes the blank and the word after it, and it reaches a window that already
    // exists.
    EXPECT_TRUE(engine->parseCommandLine("-APPTITLE Mein Spiel"));
    EXPECT_EQ(engine->getWindow().getTitle(), L"Mein Spiel");
    initEngine();
    // After initialisation the whole line is refused: the call returns false and its option has no
    // effect.
    EXPECT_FALSE(engine->parseCommandLine("-DEBUG 1"));
    EXPECT_FALSE(engine->isDebug());
}

TEST_F(EngineTest, WrittenConfigReadsBackWithBlockOrderAndForcedValues)
{
    testsupport::TempDir dir;
    const std::wstring path = (dir.path() / "config.cfg").wstring();
    auto *globals = new runtimetest::StandInGlobals();
    globals->block.addAttribute(new Vel3D::XMLAttribute(L"SOUNDVOLUME", 33));
    globals->block.addChild(new Vel3D::XMLNode(L"SOLITAIRE"))->addAttribute(new Vel3D::XMLAttribute(L"STYLE", L"Holz"));
    engine->setUserGlobals(globals);
    Vel3D::VelEngineParams &params = engine->getParams();
    Vel3D::applyConfigDefaults(params);
    // Set on purpose to values that must not survive. The forced settings come last, so the file
    // holds a poll rate of 10 instead of 55 and four sizes instead of the single 800 x 600.
    params.input.mousePollInterval = 55;
    params.d3d.includeRes = {{800, 600}};
    Vel3D::applyForcedSettings(params);
    ASSERT_TRUE(engine->saveConfig(path));
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "config.cfg") << "no temporary left behind";

    Vel3D::XMLNode root;
    // Parsed on its own first, so that order and text of the file are checked without help from
    // the engine's reader.
    ASSERT_TRUE(Vel3D::parseXMLNode(root, path, Vel3D::XML_SOURCE_FILE));
    EXPECT_EQ(root.getName(), L"VelEngineParams");
    EXPECT_EQ(childNames(root), (std::vector<std::wstring>{L"API_PARAMS", L"ENGINE_PARAMS"}));
    EXPECT_EQ(childNames(*root.getChild(L"API_PARAMS")), std::vector<std::wstring>{L"SOLITAIRE"});
    const Vel3D::XMLNode *engineParams = root.getChild(L"ENGINE_PARAMS");
    EXPECT_EQ(childNames(*engineParams), (std::vector<std::wstring>{L"D3DINITPARAMS", L"SOUNDINITPARAMS",
                                                                     L"DINPUTINITPARAMS", L"TEXINITPARAMS"}));
    const Vel3D::XMLNode *d3d = engineParams->getChild(L"D3DINITPARAMS");
    EXPECT_EQ(childNames(*d3d), (std::vector<std::wstring>{L"WINDOW", L"DISP_MODE", L"BACKBUFFER_FORMATS",
                                                            L"BACKBUFFER_SIZES", L"PRESENTER_PARAMS", L"MISC"}));
    EXPECT_EQ(engineParams->getChild(L"DINPUTINITPARAMS")->getAttribute(L"MAX_POLL_RATE_MOUSE")->getInt(), 10);
    const Vel3D::XMLNode *sizes = d3d->getChild(L"BACKBUFFER_SIZES");
    ASSERT_EQ(sizes->countChildren(L"INCLUDE_RES"), 4u);
    EXPECT_EQ(sizes->getChild(L"INCLUDE_RES", 2)->getAttribute(L"WIDTH")->getInt(), 1680);
    EXPECT_EQ(d3d->getChild(L"PRESENTER_PARAMS")->getAttribute(L"FULLSCREEN")->getInt(), 1);
    EXPECT_EQ(d3d->getChild(L"MISC")->getAttribute(L"AUTO_DEGRADE")->getValue(), L"1 1");
    // The file holds -1 for this limit; read back into the unsigned field it becomes 0xFFFFFFFF,
    // which is checked below.
    EXPECT_EQ(d3d->getChild(L"MISC")->getAttribute(L"MAX_RES_X")->getInt(), -1);

    // Read back into a fresh engine.
    runtimetest::destroyEngine();
    engine = &Vel3D::Vel3DEngine::getInstance();
    auto *again = new runtimetest::StandInGlobals();
    engine->setUserGlobals(again);
    {
        // Lives only for the load. An empty log proves that writer and reader agree on the names
        // of all keys written here.
        Vel3D::DataWarningLog log;
        ASSERT_TRUE(engine->loadConfig(path));
        EXPECT_TRUE(log.texts().empty()) << "every key written is one a reader knows";
    }
    Vel3D::VelEngineParams &read = engine->getParams();
    EXPECT_EQ(read.d3d.desiredMode.Width, 1024u);
    EXPECT_EQ(read.d3d.desiredMode.RefreshRate, 75u);
    EXPECT_FALSE(read.d3d.presentParams.Windowed);
    EXPECT_EQ(read.d3d.includeRes.size(), 4u);
    EXPECT_EQ(read.d3d.maxResX, 0xFFFFFFFFu);
    EXPECT_TRUE(read.d3d.autoDegrade);
    EXPECT_EQ(read.input.keyRepeatInterval, 100);
    EXPECT_TRUE(read.input.bufferedKeyboard);
    EXPECT_TRUE(read.textures.suspendOnLoad);
    EXPECT_EQ(read.textures.tickCount, 0);
    ASSERT_NE(again->block.getAttribute(L"SOUNDVOLUME"), nullptr);
    EXPECT_EQ(again->block.getAttribute(L"SOUNDVOLUME")->getInt(), 33);
    ASSERT_NE(again->block.getChild(L"SOLITAIRE"), nullptr);
    EXPECT_EQ(again->block.getChild(L"SOLITAIRE")->getAttribute(L"STYLE")->getValue(), L"Holz");
}

TEST_F(EngineTest, DamagedConfigKeepsEverything)
{
    testsupport::TempDir dir;
    // The last case drops "ms>" and ends in "</VelEnginePara". By then the 800 x 600 mode is
    // complete in the text, yet the width must stay 64, so nothing may be applied before the whole
    // file has been parsed.
    const std::wstring whole = L"<VelEngineParams><ENGINE_PARAMS><D3DINITPARAMS><DISP_MODE RES_X=\"800\" "
                               L"RES_Y=\"600\"/></D3DINITPARAMS></ENGINE_PARAMS></VelEngineParams>";
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"mark only", "\xFF\xFE"},
        {"garbage", "\x01\x02 nothing like a tag \xFF"},
        {"cut in the middle", utf16File(whole.substr(0, whole.size() / 2))},
        {"cut before the root's end", utf16File(whole.substr(0, whole.size() - 3))},
    };
    for (const Case &c : cases) {
        const std::filesystem::path file = dir.write(std::string(c.name) + ".cfg", c.bytes);
        EXPECT_FALSE(engine->loadConfig(file.wstring())) << c.name;
        EXPECT_EQ(engine->getParams().d3d.desiredMode.Width, 64u) << c.name << ": the fixture's mode stays";
    }
    EXPECT_FALSE(engine->loadConfig((dir.path() / "missing.cfg").wstring()));
    // The counterpart: the same text uncut, with a line end after it, loads. The failures above
    // therefore come from the damage and not from the content.
    const std::filesystem::path good = dir.write("good.cfg", utf16File(whole + L"\r\n"));
    EXPECT_TRUE(engine->loadConfig(good.wstring()));
    EXPECT_EQ(engine->getParams().d3d.desiredMode.Width, 800u);
}

TEST_F(EngineTest, ConfigWithOnlyApiParamsKeepsEngineDefaults)
{
    testsupport::TempDir dir;
    // The root's name does not matter. MOUSE_CURSOR stands on the root as 1 and on API_PARAMS as
    // 2, so the value shows which element was handed to the globals.
    const std::filesystem::path file = dir.write(
        "config.cfg", utf16File(L"<Egal MOUSE_CURSOR=\"1\"><API_PARAMS MOUSE_CURSOR=\"2\"><VOLUME MUSICVOLUME=\"12\"/>"
                                L"<SOLITAIRE ACTUAL_STYLE=\"Holz\"/></API_PARAMS></Egal>"));
    auto *globals = new runtimetest::StandInGlobals();
    engine->setUserGlobals(globals);
    ASSERT_TRUE(engine->loadConfig(file.wstring()));
    ASSERT_NE(globals->block.getAttribute(L"MOUSE_CURSOR"), nullptr);
    EXPECT_EQ(globals->block.getAttribute(L"MOUSE_CURSOR")->getInt(), 2) << "the block API_PARAMS, not the root";
    ASSERT_NE(globals->block.getChild(L"VOLUME"), nullptr);
    EXPECT_EQ(globals->block.getChild(L"VOLUME")->getAttribute(L"MUSICVOLUME")->getInt(), 12);
    ASSERT_NE(globals->block.getChild(L"SOLITAIRE"), nullptr);
    EXPECT_EQ(engine->getParams().d3d.desiredMode.Width, 64u) << "the engine part stays as it was";
    EXPECT_TRUE(engine->getParams().d3d.presentParams.Windowed);

    // Refuses any block. The same file loaded a moment ago, so the failure can only come from the
    // globals, and loadConfig has to pass it on.
    struct Refuse : Vel3D::UserGlobals {
        bool load(const Vel3D::XMLNode &) override { return false; }
    };
    engine->setUserGlobals(new Refuse());
    EXPECT_FALSE(engine->loadConfig(file.wstring())) << "a failing settings load fails the read";
}

TEST_F(EngineTest, SaveConfigReportsAFailedWrite)
{
    testsupport::TempDir dir;
    // A missing parent folder is not created; the save just fails.
    EXPECT_FALSE(engine->saveConfig((dir.path() / "missing" / "config.cfg").wstring()));
    // A folder in the file's place cannot be replaced.
    const std::filesystem::path kept = dir.write("config.cfg/old", "old");
    EXPECT_FALSE(engine->saveConfig((dir.path() / "config.cfg").wstring()));
    EXPECT_EQ(testsupport::readBytes(kept), "old") << "what was there stays whole";
}

TEST_F(EngineTest, ConfigKeysNoReaderKnowsAreReported)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.write(
        "config.cfg", utf16File(L"<VelEngineParams>\r\n<API_PARAMS/>\r\n<ENGINE_PARAMS>\r\n<D3DINITPARAMS>\r\n"
                                L"<DISP_MODE RES_X=\"800\" RES_Y=\"600\" DEPTH=\"32\"/>\r\n<BACKBUFFER_SIZES>"
                                L"<INCLUDE_RES WIDTH=\"800\" HEIGHT=\"600\"/></BACKBUFFER_SIZES>\r\n<EXTRA/>\r\n"
                                L"</D3DINITPARAMS>\r\n</ENGINE_PARAMS>\r\n</VelEngineParams>\r\n"));
    Vel3D::DataWarningLog log;
    // Unknown keys are warnings, not errors: the load succeeds and the log gets one entry for
    // each, in file order.
    ASSERT_TRUE(engine->loadConfig(file.wstring()));
    ASSERT_EQ(log.texts().size(), 2u);
    EXPECT_NE(log.texts()[0].find(L"config.cfg:5"), std::wstring::npos) << log.texts()[0];
    EXPECT_NE(log.texts()[0].find(L"unknown attribute DEPTH"), std::wstring::npos) << log.texts()[0];
    EXPECT_NE(log.texts()[1].find(L"config.cfg:7"), std::wstring::npos) << log.texts()[1];
    EXPECT_NE(log.texts()[1].find(L"unknown element EXTRA"), std::wstring::npos) << log.texts()[1];
    EXPECT_EQ(engine->getParams().d3d.desiredMode.Width, 800u) << "the rest is read as before";
}
