// The engine object: the root of the program.
//
// There is one, built on first use by getInstance and destroyed at process
// exit after everything created later (tests destroy it with
// destroyInstance). Its constructor fetches the process-wide services in a
// fixed order and creates the object manager, scene graph and render
// manager, which it owns; it owns the parameter block, the game clock and
// the application window by value, and the user globals handed to it.
//
// init initialises the device, the sound device and the rest in a fixed
// order and reports failure only through its result. run is the
// fixed-interval main loop: window messages first, then the device test,
// then the tick, update and render steps on three accumulators that never
// catch up lost time, then a sleep until the next step (at most 100 ms).
// The frame signals are emitted synchronously on the one thread. Nothing
// throws; the exit code of run is unsigned (-1 reads 4294967295).
#pragma once

#include "engine/core/app/AppWindow.h"
#include "engine/core/app/PerfTimer.h"
#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/console/InGameConsole.h"
#include "engine/core/diagnostics/MeasureTime.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/textures/TextureClock.h"
#include "engine/runtime/StartUpLog.h"
#include "engine/runtime/VelEngineParams.h"
#include "engine/sound/SoundHost.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>

namespace Vel3DNew {
class OALSound;
}

namespace Vel3D {

class AppInfo;
class CameraManager;
class D3DInterface;
class D3DXFontInterface;
class GUISystem;
class Inputmanager;
class MeasureManager;
class Measures;
class ObjektManager;
class RenderManager;
class SceneGraph;
class SplineManager;
class UserGlobals;

class Vel3DEngine : public ConsoleCommandReceiver,
                    public WindowMessageSink,
                    public InputHost,
                    public Vel3DNew::SoundHost {
public:
    static Vel3DEngine &getInstance();
    // For tests: destroys the engine (the next getInstance builds a new one).
    static void destroyInstance();
    ~Vel3DEngine() override;

    sigslot::signal1<const std::uint32_t &> exited;
    VelEngineParams &getParams() { return m_params; }
    sigslot::signal0<> update;
    sigslot::signal0<> preUpdate;
    sigslot::signal0<> postUpdate;
    sigslot::signal0<> render;
    sigslot::signal0<> preRender;
    sigslot::signal0<> postRender;
    sigslot::signal0<> tick;
    sigslot::signal4<HWND &, UINT &, WPARAM &, LPARAM &> windowMessage;
    sigslot::signal1<const bool &> activeChanged;
    sigslot::signal1<const bool &> consoleToggled;
    sigslot::signal1<TypedConsoleCommand *> consoleLineChanged;
    sigslot::signal1<TypedConsoleCommand *> consoleLineRemoved;
    sigslot::signal2<TypedConsoleCommand *, const int &> consoleLineAdded;
    // Emitted by the game's update about once a second (the process-wide
    // signal of engine/graphics/textures/TextureClock.h, on which textures check
    // their automatic suspension).
    sigslot::signal0<> &maintenance = textureMaintenanceSignal();

    // Initialises the devices once; a second call after success returns true.
    bool init();
    // The main loop; calls init first. -1 when init fails or quit was asked
    // before the loop started.
    std::uint32_t run();
    // Stores the exit code; stops a running loop (state 0), or before/after
    // the loop marks the next run to return -1. Returns the new run state.
    int quit(const std::uint32_t &code);
    bool isRunning() const { return m_runState > 0; }
    int getRunState() const { return m_runState; }

    // The main loop in its parts, for run and for tests that drive passes:
    // startLoop (false: run returns -1), one pass, and the end (exited).
    bool startLoop();
    void runPass();
    std::uint32_t finishLoop();
    void getAccumulators(double &tick, double &update, double &render) const;
    // The loop started next runs its first tick, update and render on its
    // first pass instead of a frame interval later, when a picture was
    // presented before it: a program whose loading screen stood until the
    // loop starts owes the screen its first frame at once. Off by default
    // (the accumulators start at 0).
    void setFirstFrameAtOnce(bool atOnce) { m_firstFrameAtOnce = atOnce; }

    void setUpdateRate(const double &hertz) { m_updateInterval = 1.0 / hertz; }
    void setRenderRate(const double &hertz) { m_renderInterval = 1.0 / hertz; }
    double getUpdateInterval() const { return m_updateInterval; }
    double getRenderInterval() const { return m_renderInterval; }
    double getTickInterval() const { return m_tickInterval; }
    // The frame found the screen standing: nothing on it moves and nothing
    // is due by itself for that many seconds (0: something moves). The loop
    // then sleeps until then, at most a second and no longer than until the
    // sound's next update is due (a stream's refill, the end of a sound:
    // standingWait), unless input or a window message comes first; the next
    // frame after the sleep gets the whole time slept in one step. A
    // dispatched message or the next render takes the word back, so only a
    // frame that stood, or one that drew what a sleep waited for
    // (isFrameAfterRest), may say it.
    // Input that ends the sleep is handled after an update of the time
    // slept, so what it starts begins with a frame's step.
    void setStandingFor(double seconds) { m_standingFor = seconds; }
    double getStandingFor() const { return m_standingFor; }
    // The frame drew nothing new although something moves: what moves
    // changes next in that many seconds from the frame's update (a game
    // that steps its table at a fixed rate of its own, counted from another
    // start than the loop's frames). The next update and render come then,
    // at least a millisecond on, when that is sooner than their interval; a
    // longer time changes nothing. The next render takes the word back.
    void setNextFrameIn(double seconds) { m_nextFrameIn = seconds; }
    // The frame being rendered ends a standing sleep that ran its time, or
    // follows a frame that found its picture unchanged (frameStood): no
    // input or window message came since, so what changed is what the
    // screen said was due. Such a frame that leaves nothing moving stands
    // from there on: the frame after it would find the picture it drew.
    bool isFrameAfterRest() const { return m_frameAfterRest; }
    // A loop run by hand (a test's) says it around the frame it renders.
    void setFrameAfterRest(bool afterRest) { m_frameAfterRest = afterRest; }
    // The frame being rendered found its picture unchanged and drew nothing
    // (whether or not anything is due before the next frame). The loop
    // clears it before each render and at each window message.
    void setFrameStood(bool stood) { m_frameStood = stood; }
    bool hasFrameStood() const { return m_frameStood; }
    // Whole milliseconds the loop sleeps after a frame that stood that many
    // seconds (0 for one that did not stand).
    double standingWait(double standingFor) const;

    bool isActive() const override { return m_active; }
    void onActiveChanged(const bool &active) { m_active = active; }
    bool isConsoleVisible() const override { return m_consoleVisible; }
    bool isInGameConsoleEnabled() const { return m_inGameConsoleEnabled; }
    bool isDebug() const { return m_debug; }
    int getHistoryLength() const { return m_historyLength; }
    bool isInitialised() const { return m_initialised; }
    bool getShowConsole() const { return m_showConsole; }
    bool getShowConsoleFirst() const { return m_showConsoleFirst; }

    // Takes ownership (a previous one is deleted).
    void setUserGlobals(UserGlobals *globals);
    UserGlobals *getUserGlobals() const { return m_userGlobals; }

    D3DInterface *getD3DInterface() const { return m_device; }
    DirectInputInterface *getDirectInputInterface() const { return m_input; }
    Inputmanager *getInputManager() const { return m_inputManager; }
    // The in-game console whose lines and signals the engine's are.
    InGameConsole &getConsole() { return m_console; }

    // The in-game console (ENABLE_INGAME_CONSOLE): slot on the keyboard
    // state's console key, and the operations on its lines.
    void onConsoleKey(KeyState &keys, const unsigned char &key);
    void addConsoleLine(const int &position) { m_console.addConsoleLine(position); }
    void trimConsoleHistory();
    void insertConsoleText(const std::wstring &text) { m_console.insertConsoleText(text); }
    Vel3DNew::OALSound *getSound() const { return m_sound; }
    GUISystem *getGUISystem() const { return m_gui; }
    D3DXFontInterface *getFontInterface() const { return m_fontInterface; }
    ObjektManager *getObjektManager() const { return m_objektManager; }
    SceneGraph *getSceneGraph() const { return m_sceneGraph; }
    RenderManager *getRenderManager() const { return m_renderManager; }
    SplineManager *getSplineManager() const { return m_splineManager; }
    LanguageManager &getLanguageManager() { return m_languageManager; }
    AppInfo *getAppInfo() const { return m_appInfo; }
    PerfTimer &getTimer() { return m_timer; }
    AppWindow &getWindow() { return m_window; }
    // The times of the start steps (the window, the devices, the splash
    // picture, the first present).
    StartUpLog &getStartUpLog() { return m_startUpLog; }
    // The program's own memory counters in KiB, as one line: the textures'
    // processor copies, the device textures and the decoded sounds, and the
    // number of linked effect programs. Written to the log once the start
    // menu takes input.
    static std::wstring memoryCounters();

    // Command line, configuration file (EngineConfig.cpp). Besides the
    // options of the form -KEY VALUE, -VERBOSE (or SOL_VERBOSE=1 in the
    // environment) writes the start-up line to stderr too.
    bool parseCommandLine(const std::string &commandLine);
    bool loadConfig(const std::wstring &path);
    bool saveConfig(const std::wstring &path);

    // Shows the pictures of a folder full screen (SplashImages.cpp).
    void showSplashImages(const std::wstring &folder, const std::uint32_t &total, const std::uint32_t &fadeIn,
                          const std::uint32_t &fadeOut);

    // The engine's console commands (E_*).
    void execute(ConsoleCommand &command, TypedConsoleCommand &line) override;

    // From the window procedure.
    void onWindowMessage(HWND &hwnd, UINT &message, WPARAM &wParam, LPARAM &lParam) override;
    void onWindowActivity(const bool &active) override;

    // What the input interface asks of the engine and the device.
    void getScreenSize(std::uint32_t &width, std::uint32_t &height) const override;
    void connectInput(DirectInputInterface &input) override;

    // What the sound system asks of the engine.
    sigslot::signal1<const bool &> &activitySignal() override { return activeChanged; }
    double getRealTimeStep() const override { return m_timer.getRealDelta(); }

private:
    Vel3DEngine();
    void forwardConsoleToggled(const bool &shown);
    // The update of the time a standing sleep lasted, before the input that
    // ended it is handled.
    void catchUpAfterStanding();
    // One update: the timer, the sound, a display mode change, the update
    // signal, between the pre- and post-update signals.
    void runUpdate();
    // The accumulators brought on so the next tick, update and render are
    // due that many seconds after this pass's start (setNextFrameIn).
    void bringNextFrameForward(double seconds);
    // Notes the first present of the device in the start-up log.
    void noteFirstPresent();
    // Once the loop's first frame is presented the program takes input:
    // what the start read or decoded ahead and nothing took is dropped, and
    // the loop's next wait hands the start's freed memory back.
    void releaseAfterFirstFrame();
    void releaseAfterStart();
    // The loop goes to a standing sleep: what the frames presented since the
    // last rest freed goes back to the system.
    void releaseAtRest();
    void forwardConsoleLineChanged(TypedConsoleCommand *line) { consoleLineChanged.emit(line); }
    void forwardConsoleLineRemoved(TypedConsoleCommand *line) { consoleLineRemoved.emit(line); }
    void forwardConsoleLineAdded(TypedConsoleCommand *line, const int &position)
    {
        consoleLineAdded.emit(line, position);
    }

    VelEngineParams m_params;
    bool m_debug = false;
    bool m_consoleVisible = false;
    bool m_inGameConsoleEnabled = false;
    D3DInterface *m_device = nullptr;
    DirectInputInterface *m_input = nullptr;
    Inputmanager *m_inputManager = nullptr;
    InGameConsole m_console;
    Vel3DNew::OALSound *m_sound = nullptr;
    PerfTimer m_timer;
    LanguageManager m_languageManager;
    GUISystem *m_gui = nullptr;
    D3DXFontInterface *m_fontInterface = nullptr;
    ObjektManager *m_objektManager = nullptr;
    SceneGraph *m_sceneGraph = nullptr;
    RenderManager *m_renderManager = nullptr;
    SplineManager *m_splineManager = nullptr;
    AppInfo *m_appInfo = nullptr;
    MeasureManager *m_profiler = nullptr;
    CameraManager *m_cameraManager = nullptr;
    AppWindow m_window;
    StartUpLog m_startUpLog;
    UserGlobals *m_userGlobals = nullptr;
    std::uint32_t m_exitCode = 0;
    int m_runState = 0;
    bool m_initialised = false;
    double m_updateInterval = 1.0 / 600.0;
    double m_renderInterval = 0.025;
    double m_tickInterval = 1.0 / 600.0;
    bool m_showConsole = false;
    bool m_showConsoleFirst = false;
    int m_historyLength = 10;
    bool m_active = true;

    // Main-loop state.
    MeasureTime m_frameClock;
    Measures *m_renderMeasure = nullptr;
    Measures *m_updateMeasure = nullptr;
    double m_tickAccumulator = 0.0;
    double m_updateAccumulator = 0.0;
    double m_renderAccumulator = 0.0;
    double m_standingFor = 0.0;
    // setNextFrameIn's word of the frame rendering; below 0: none.
    double m_nextFrameIn = -1.0;
    // The last wait was a standing one: the frame it ends takes the time in
    // one step.
    bool m_stood = false;
    // Set while that frame renders.
    bool m_frameAfterRest = false;
    // The last frame rendered found its picture unchanged, and no window
    // message came since.
    bool m_frameStood = false;
    // The device's presents when the loop started; -1 once the memory
    // after the loop's first frame went back.
    long m_loopStartPresents = -1;
    bool m_firstFrameAtOnce = false;
    // The start menu takes input and the start's freed memory has not gone
    // back yet: the loop's next wait hands it back.
    bool m_startReleaseDue = false;
    // The device's whole presents (not drawn in place) and its textures'
    // bytes when memory last went back at a rest; the pixels it had drawn in
    // place at the last rest.
    long m_presentsAtRelease = -1;
    std::uint64_t m_pixelsInPlaceAtRelease = 0;
    std::int64_t m_deviceTexturesAtRelease = -1;
};

// The process-wide instancing switch (command-line option INSTANCING); read
// by nothing.
bool &instancingSwitch();

} // namespace Vel3D
