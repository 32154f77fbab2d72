/*
 * Runs the whole program start through runProgram() and checks its result, the settings it used
 * and the config.cfg it wrote. The fixture supplies a scripted display, points XDG_DATA_HOME at a
 * temporary folder and replaces the game with a hook that records what it sees and returns 7. That
 * 7 coming back from runProgram() shows that the game was reached; a failed start gives -1
 * instead. Each test begins without an engine, and the written file is read back through
 * attribute().
 */
#include "EngineFixture.h"
#include "StandInGlobals.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/runtime/StartUp.h"
#include "support/Displays.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The user data folder below a temporary folder, for one test.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::makeWideDesktop(display);
        runtimetest::destroyEngine();
        // Copied into a string, because the setenv() below may invalidate the pointer getenv()
        // returned.
        if (const char *old = std::getenv("XDG_DATA_HOME"))
            oldXdg = old;
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        hooks.createUserGlobals = [] { return new runtimetest::StandInGlobals(); };
        hooks.playGame = [this](Vel3D::Vel3DEngine &engine) {
            ++played;
            windowed = engine.getParams().d3d.presentParams.Windowed;
            readsEffectCache = Vel3D::Effect::readCache;
            return 7u;
        };
    }
    void TearDown() override
    {
        runtimetest::destroyEngine();
        // This flag is static and a program run leaves it false, so it is put back for the tests
        // that follow in the same process.
        Vel3D::Effect::readCache = true;
        if (oldXdg.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    }
    std::filesystem::path config(const char *folder = "Solitaire") const { return dir.path() / folder / "config.cfg"; }
    // Walks from the root through ENGINE_PARAMS to the block and, if child is given, one level
    // deeper; a null child reads the attribute from the block itself. A node or attribute that is
    // not found gives -12345, a value no test expects, so a missing entry cannot pass for a real
    // 0.
    int attribute(const wchar_t *block, const wchar_t *child, const wchar_t *key, const char *folder = "Solitaire")
    {
        Vel3D::XMLNode root;
        EXPECT_TRUE(Vel3D::parseXMLNode(root, config(folder).wstring(), Vel3D::XML_SOURCE_FILE));
        const Vel3D::XMLNode *node = root.getChild(L"ENGINE_PARAMS");
        node = node ? node->getChild(block) : nullptr;
        if (node && child)
            node = node->getChild(child);
        const Vel3D::XMLAttribute *a = node ? node->getAttribute(key) : nullptr;
        return a ? a->getInt() : -12345;
    }
    void writeConfig(const std::wstring &text)
    {
        // The file starts with the UTF-16 little-endian byte order mark, and the text follows in
        // the same encoding.
        std::string bytes("\xFF\xFE", 2);
        Vel3D::appendUtf16LE(bytes, text);
        // fopen() creates the file but not its folder, and the program has not run yet to make it.
        std::filesystem::create_directories(config().parent_path());
        std::FILE *f = std::fopen(config().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    platform::ScriptedDisplay display;
    // Declared after display, which it refers to, so it is also destroyed first.
    platform::ScopedDisplay installedDisplay{display};
    testsupport::TempDir dir;
    std::string oldXdg;
    Vel3D::StartUpHooks hooks;
    int played = 0;
    bool windowed = false;
    // Starts as true, so a false in a test can only come from the hook.
    bool readsEffectCache = true;
};

} // namespace

TEST_F(StartUp, FirstStartUsesDefaultsAndWritesTheConfig)
{
    EXPECT_EQ(Vel3D::runProgram("", hooks), 7);
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(windowed) << "without config.cfg the display is full screen";
    EXPECT_FALSE(readsEffectCache) << "the game reads no compiled effects";
    ASSERT_TRUE(std::filesystem::exists(config())) << "the save folder and its parents were created";
    EXPECT_EQ(attribute(L"D3DINITPARAMS", L"DISP_MODE", L"RES_X"), 1024);
    EXPECT_EQ(attribute(L"D3DINITPARAMS", L"DISP_MODE", L"REFRESH_RATE"), 75);
    // The forced settings offer the desktop's size and the listed sizes below it.
    std::vector<std::string> offered;
    for (const Vel3D::D3DDISPLAYMODE &m : Vel3D::D3DInterface::getInstance().getDisplayModes())
        offered.push_back(std::to_string(m.Width) + "x" + std::to_string(m.Height) + "@" + std::to_string(m.RefreshRate));
    EXPECT_EQ(offered, (std::vector<std::string>{"1024x768@60", "1024x768@75", "1280x720@60", "1280x720@75",
                                                 "1680x1050@60", "1680x1050@75", "1920x1080@60", "1920x1080@75"}));
    EXPECT_EQ(attribute(L"DINPUTINITPARAMS", nullptr, L"MAX_POLL_RATE_MOUSE"), 10);
    EXPECT_EQ(attribute(L"TEXINITPARAMS", nullptr, L"SUSPEND_ON_TEX_LOAD"), 1);
}

TEST_F(StartUp, ConfigIsReadAndForcedValuesWin)
{
    // The file mixes both kinds of setting. The mouse poll rate 33 must come back as 10 and
    // USE_LARGER_RES 1 as 0, while SWAP_MOUSE keeps its 1. FULLSCREEN 0 is the inverse of the
    // Windowed flag the hook reads.
    writeConfig(L"<VelEngineParams><ENGINE_PARAMS><D3DINITPARAMS><DISP_MODE RES_X=\"1280\" RES_Y=\"720\"/>"
                L"<PRESENTER_PARAMS FULLSCREEN=\"0\"/><BACKBUFFER_SIZES USE_LARGER_RES=\"1\">"
                L"<INCLUDE_RES WIDTH=\"1\" HEIGHT=\"2\"/></BACKBUFFER_SIZES></D3DINITPARAMS>"
                L"<DINPUTINITPARAMS MAX_POLL_RATE_MOUSE=\"33\" SWAP_MOUSE=\"1\"/></ENGINE_PARAMS>"
                L"</VelEngineParams>");
    EXPECT_EQ(Vel3D::runProgram("", hooks), 7);
    EXPECT_TRUE(windowed);
    EXPECT_EQ(attribute(L"D3DINITPARAMS", L"DISP_MODE", L"RES_X"), 1280) << "an offered mode of the file is used";
    EXPECT_EQ(attribute(L"D3DINITPARAMS", L"BACKBUFFER_SIZES", L"USE_LARGER_RES"), 0);
    EXPECT_EQ(attribute(L"DINPUTINITPARAMS", nullptr, L"MAX_POLL_RATE_MOUSE"), 10);
    EXPECT_EQ(attribute(L"DINPUTINITPARAMS", nullptr, L"SWAP_MOUSE"), 1) << "not forced: kept";
}

TEST_F(StartUp, WithoutSoundCardTheGameStartsSilent)
{
    // Only the first flag is set, so the silent output can still open; the next test sets both,
    // and then the start fails.
    Vel3DNew::OALSound::getInstance().simulateMissingOutput(true, false);
    EXPECT_EQ(Vel3D::runProgram("", hooks), 7);
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(Vel3DNew::OALSound::getInstance().isSilent()) << "the silent output stands in";
}

TEST_F(StartUp, FailedStartEndsWithMinusOneAndStillWritesTheConfig)
{
    Vel3DNew::OALSound::getInstance().simulateMissingOutput(true, true);
    // The name after -APPPATH replaces "Solitaire" as the folder below the data folder, so the
    // config must appear there and not in the default place.
    EXPECT_EQ(Vel3D::runProgram("-APPPATH Anders", hooks), -1);
    EXPECT_EQ(played, 0);
    EXPECT_TRUE(std::filesystem::exists(config("Anders")));
    EXPECT_FALSE(std::filesystem::exists(config()));
}
