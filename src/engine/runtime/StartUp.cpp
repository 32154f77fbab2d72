/*
 * Runs the program from set-up of memory, logging and archives to the closing save. Settings are
 * layered in order, the file or else the defaults, then the forced values, and must be complete
 * before the window and engine init use them. Each hook may be left empty.
 */
#include "engine/runtime/StartUp.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLKeptFiles.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/runtime/UserGlobals.h"
#include "engine/runtime/Vel3DEngine.h"
#include "engine/runtime/VideoPlayer.h"
#include "platform/base/Memory.h"

namespace Vel3D {

void applyConfigDefaults(VelEngineParams &params)
{
    params.d3d.desiredMode.Width = 1024;
    params.d3d.desiredMode.Height = 768;
    params.d3d.desiredMode.RefreshRate = 75;
    params.d3d.presentParams.Windowed = false;
    params.textures.suspendOnLoad = true;
    params.textures.overrideAutoSuspend = true;
}

// Runs after the file or the defaults are in place, so these values win over both; fields not set
// here, such as useHardwareCursor, keep what they had.
void applyForcedSettings(VelEngineParams &params)
{
    DInputInitParams &input = params.input;
    input.bufferedKeyboard = true;
    input.bufferedMouse = true;
    input.mousePollInterval = 10;
    input.keyboardPollInterval = 10;
    input.keyRepeatDelay = 500;
    input.keyRepeatInterval = 100;
    input.useWinapi = true;
    input.scanDoubleClicks = true;
    D3DInitParams &d3d = params.d3d;
    d3d.autoDegrade = true;
    d3d.autoDegradeReapply = true;
    d3d.useLargerRes = false;
    d3d.useIncludeResList = true;
    d3d.includeRes = {{1024, 768}, {1280, 720}, {1680, 1050}, {1920, 1080}};
    params.textures.tickCount = 0;
}

std::wstring configPath() { return AppInfo::getInstance().getSavePath() + L"\\config.cfg"; }

int runProgram(const std::string &commandLine, const StartUpHooks &hooks)
{
    platform::keepLargeBlocksOutOfTheHeap();
    platform::keepFreedHeapUntilRest();
    VelLogger_buff &logger = VelLogger_buff::getInstance();
    logger.log(100, VelLogger_buff::Misc, std::wstring_view(), true);
    logger.setPriority(25, VelLogger_buff::AllMask);
    registerBaseArchive();
    logger.showConsole(false);
    if (hooks.beforeVideo)
        hooks.beforeVideo();

    Vel3DEngine &engine = Vel3DEngine::getInstance();
    // The game neither reads nor writes compiled effects.
    Effect::readCache = false;
    engine.parseCommandLine(commandLine);
    AppInfo &info = AppInfo::getInstance();
    info.setSavePathMode(1);
    info.createSaveDirectory();
    // The settings object has to be in place before loadConfig, since it reads the API_PARAMS node
    // of that file.
    if (hooks.createUserGlobals)
        engine.setUserGlobals(hooks.createUserGlobals());

    const std::wstring path = configPath();
    VelEngineParams &params = engine.getParams();
    if (!engine.loadConfig(path))
        applyConfigDefaults(params);
    applyForcedSettings(params);
    engine.getWindow().setUseHardwareCursor(params.input.useHardwareCursor);

    D3DInterface::getInstance().createWindow();
    engine.getStartUpLog().mark(L"window");

    std::uint32_t exitCode = static_cast<std::uint32_t>(-1);
    VideoPlayer intro(L"intro.wmv");
    // A true first from the intro skips init and the game, and a failed init skips the game;
    // either way exitCode stays -1 and the closing steps still run.
    if (!intro.play().first && engine.init()) {
        engine.getDirectInputInterface()->centreMouse();
        // Without a playGame hook the engine's own loop runs; its repeated init returns true at
        // once.
        exitCode = hooks.playGame ? hooks.playGame(engine) : engine.run();
    }

    // Does nothing if the first present already wrote the line; otherwise it writes the steps
    // marked so far.
    engine.getStartUpLog().finish();
    dropKeptXMLFiles();
    engine.saveConfig(path);
    return static_cast<int>(exitCode);
}

} // namespace Vel3D
