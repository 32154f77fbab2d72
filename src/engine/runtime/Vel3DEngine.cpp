#include "engine/runtime/Vel3DEngine.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/core/diagnostics/Measures.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/input/Inputmanager.h"
#include "engine/core/property/XMLKeptFiles.h"
#include "engine/core/spline/SplineManager.h"
#include "engine/graphics/animations/TermNode.h"
#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/cameras/CameraManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPassZBuffer.h"
#include "engine/runtime/UserGlobals.h"
#include "engine/scene/ObjektManager.h"
#include "engine/scene/SceneGraph.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/OALWave.h"
#include "platform/base/Image.h"
#include "platform/base/Memory.h"
#include "platform/base/TickSource.h"
#include "platform/gl/Direct3DTexture.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Vel3D {

namespace {

std::unique_ptr<Vel3DEngine> &engineSlot()
{
    static std::unique_ptr<Vel3DEngine> instance;
    return instance;
}

// A stall never causes catch-up: the accumulator loses one interval, and at
// least half of what it held.
double reduce(double accumulator, double interval)
{
    return std::max(0.0, std::min(accumulator - interval, accumulator * 0.5));
}

// What an accumulator may lack and still be due: sums of whole
// milliseconds never come this close to an interval of the rates' but by
// rounding (an accumulator set to be due a number of milliseconds on).
constexpr double kDueSlack = 1e-9;

bool stepIsDue(double accumulator, double interval) { return accumulator >= interval - kDueSlack; }

// Whole milliseconds until the accumulator is due, rounded up (so a wait
// never ends just before the step is due); 0 when it is.
double millisecondsUntil(double interval, double accumulator)
{
    return std::max(0.0, std::ceil((interval - kDueSlack - accumulator) * 1000.0));
}

// The longest wait of one pass: the loop still looks at the device and the
// time at least this often.
constexpr double kLongestWait = 100.0;

// The longest wait while the screen stands (the sound's own due time, its
// streams' refills and the ends of its sounds, ends it sooner).
constexpr double kLongestStandingWait = 1000.0;

// The device texture bytes freed while a screen stands that make a rest hand
// the heap back (a 512 x 512 picture).
constexpr std::int64_t kTexturesFreedWorthAHandBack = 1 << 20;

struct CommandSpec {
    const wchar_t *name;
    const wchar_t *help;
};

const CommandSpec kCommands[] = {
    {L"E_Exit", L"E_Exit 1; um Anwendung zu beenden"},
    {L"E_MaxConsoleHistory", L"E_MaxConsoleHistory anz; um Länge der Consolenhistory zu setzen"},
    {L"E_Debug", L"E_Debug 0/1; um Debugeinstellungen zu aktivieren"},
    {L"E_ShowOutputWindow", L"E_ShowOutputWindow 0/1; um Ausgabefenster zu zeigen/verstecken"},
    {L"E_SetErrorOutputPriority",
     L"E_SetErrorOutputPriority 0 - 100; zum Fehlermeldungen filtern 0- viele 100 wenige"},
    {L"E_SetWarningOutputPriority",
     L"E_SetWarningOutputPriority 0 - 100; zum Warnmeldungen filtern 0- viele 100 wenige"},
    {L"E_SetInfoOutputPriority", L"E_SetInfoOutputPriority 0 - 100; zum Infomeldungen filtern 0- viele 100 wenige"},
};

} // namespace

bool &instancingSwitch()
{
    static bool on = false;
    return on;
}

Vel3DEngine &Vel3DEngine::getInstance()
{
    std::unique_ptr<Vel3DEngine> &slot = engineSlot();
    if (!slot)
        slot.reset(new Vel3DEngine());
    return *slot;
}

void Vel3DEngine::destroyInstance() { engineSlot().reset(); }

Vel3DEngine::Vel3DEngine() : m_params(&m_window), m_frameClock(L"Frame")
{
    // The services, in this order; the game clock and the language manager
    // are members, built before the GUI system is fetched.
    m_device = &D3DInterface::getInstance();
    m_device->setInitParams(&m_params.d3d);
    windowMessage.connect(m_device, &D3DInterface::onWindowMessage);
    // A resumed texture steps the game clock past the time it took.
    setTextureTimer(&m_timer);
    m_input = &DirectInputInterface::getInstance();
    DirectInputInterface::setHost(this);
    m_inputManager = &Inputmanager::getInstance();
    update.connect(m_inputManager, &Inputmanager::onUpdate);
    m_sound = &Vel3DNew::OALSound::getInstance();
    Vel3DNew::OALSound::setHost(this);
    m_gui = &GUISystem::getInstance();
    registerGUIWidgets();
    m_fontInterface = &D3DXFontInterface::getInstance();
    m_objektManager = new ObjektManager();
    m_sceneGraph = new SceneGraph();
    m_renderManager = new RenderManager(-1, -1);
    // Its render targets (megabytes at the screen's size) wait for the first
    // scene it draws: the game itself draws none.
    m_renderManager->setTargetsOnFirstFrame(true);
    setCameraDepthPassSource([this]() -> CameraDepthPass * { return m_renderManager->getZBufferPass(); });
    m_splineManager = new SplineManager();
    m_appInfo = &AppInfo::getInstance();
    m_profiler = &MeasureManager::getInstance();
    m_cameraManager = &CameraManager::getInstance();
    setWindowMessageSink(this);
    setTermClock(&m_timer);

    m_active = true;
    DirectInputInterface::getInputState().keyState.consoleKey.connect(this, &Vel3DEngine::onConsoleKey);
    m_console.consoleToggled.connect(this, &Vel3DEngine::forwardConsoleToggled);
    m_console.consoleLineChanged.connect(this, &Vel3DEngine::forwardConsoleLineChanged);
    m_console.consoleLineRemoved.connect(this, &Vel3DEngine::forwardConsoleLineRemoved);
    m_console.consoleLineAdded.connect(this, &Vel3DEngine::forwardConsoleLineAdded);
    m_historyLength = 10;
    for (const CommandSpec &c : kCommands)
        registerCommand(new ConsoleCommand(c.name, 1, c.help));

    m_window.setTitle(m_appInfo->getProductName(), true);
}

Vel3DEngine::~Vel3DEngine()
{
    if (getTextureTimer() == &m_timer)
        setTextureTimer(nullptr);
    setWindowMessageSink(nullptr);
    DirectInputInterface::setHost(nullptr);
    if (getTermClock() == &m_timer)
        setTermClock(nullptr);
    setCameraDepthPassSource(nullptr);
    if (Vel3DNew::OALSound::getHost() == this)
        Vel3DNew::OALSound::setHost(nullptr);
    delete m_userGlobals;
    m_userGlobals = nullptr;
    delete m_objektManager;
    m_objektManager = nullptr;
    delete m_sceneGraph;
    m_sceneGraph = nullptr;
    delete m_renderManager;
    m_renderManager = nullptr;
    delete m_splineManager;
    m_splineManager = nullptr;
}

void Vel3DEngine::setUserGlobals(UserGlobals *globals)
{
    if (globals == m_userGlobals)
        return;
    delete m_userGlobals;
    m_userGlobals = globals;
}

bool Vel3DEngine::init()
{
    if (m_initialised)
        return true;
    VelLogger_buff &logger = VelLogger_buff::getInstance();
    if (m_showConsoleFirst)
        logger.showConsole(m_showConsole);

    bool ok = true;
    m_params.beforeInit(ok);
    if (m_userGlobals && ok)
        ok = m_userGlobals->beforeInit(m_params) && ok;

    m_params.textures.apply();

    // Every device step runs whatever the earlier ones gave.
    ok = m_device->init(&m_params.d3d) && ok;
    m_startUpLog.mark(L"device");
    ok = m_input->init(&m_params.input) && ok;
    m_startUpLog.mark(L"input");
    // OpenAL finds its driver on a thread of its own while the start goes
    // on to the first picture; the sound definition waits for it.
    if (!m_sound->openInBackground())
        ok = m_sound->init(m_params.sound) && ok;
    m_startUpLog.mark(L"sound");

    if (ok) {
        m_fontInterface->initFonts();
        m_startUpLog.mark(L"fonts");
        m_objektManager->createBoundingBoxBuffers();
        m_renderManager->setSceneGraph(m_sceneGraph);
    }
    if (m_userGlobals && ok)
        ok = m_userGlobals->afterInit(m_params) && ok;
    m_params.afterInit(ok);

    if (ok) {
        activeChanged.disconnect(this);
        activeChanged.connect(this, &Vel3DEngine::onActiveChanged);
        m_initialised = true;
    }
    if (!m_showConsoleFirst) {
        logger.showConsole(m_showConsole);
        m_window.show();
    }
    return ok;
}

int Vel3DEngine::quit(const std::uint32_t &code)
{
    m_exitCode = code;
    m_runState = m_runState != 0 ? 0 : -1;
    return m_runState;
}

bool Vel3DEngine::startLoop()
{
    if (!init() || m_runState < 0)
        return false;
    m_runState = 1;
    m_exitCode = 0;
    m_frameClock.elapsed();
    m_renderMeasure = m_profiler->getChild(L"RenderLoop", true);
    m_updateMeasure = m_profiler->getChild(L"UpdateLoop", true);
    m_renderMeasure->setOwnFrame(true);
    m_updateMeasure->setOwnFrame(true);
    m_tickAccumulator = m_updateAccumulator = m_renderAccumulator = 0.0;
    m_standingFor = 0.0;
    m_stood = false;
    m_frameStood = false;
    const platform::Direct3DDevice *device = m_device ? m_device->getDevice() : nullptr;
    m_loopStartPresents = device ? static_cast<long>(device->presentCount()) : -1;
    m_startReleaseDue = false;
    if (m_firstFrameAtOnce && m_loopStartPresents > 0) {
        // The picture on the screen is older than a frame: the first pass
        // draws the next one at once.
        m_tickAccumulator = m_tickInterval;
        m_updateAccumulator = m_updateInterval;
        m_renderAccumulator = m_renderInterval;
    }
    return true;
}

void Vel3DEngine::runPass()
{
    platform::MSG msg;
    if (platform::peekMessage(msg, false)) {
        if (m_stood)
            catchUpAfterStanding();
        if (!platform::getMessage(msg)) {
            m_exitCode = static_cast<std::uint32_t>(msg.wParam);
            m_runState = 0;
        }
        platform::translateMessage(msg);
        platform::dispatchMessage(msg);
        // What the message changed is drawn with the next frame.
        m_standingFor = 0.0;
        m_frameStood = false;
        return;
    }
    if (!m_device->isDeviceReady())
        return;

    const double dt = m_frameClock.elapsed();
    m_tickAccumulator += dt;
    m_updateAccumulator += dt;
    m_renderAccumulator += dt;
    const bool afterRest = m_stood || m_frameStood;
    if (m_stood) {
        // After a standing sleep one frame takes the whole time (the game's
        // clocks run on the timer's real step), not a burst of catching up.
        m_stood = false;
        m_tickAccumulator = std::min(m_tickAccumulator, m_tickInterval);
        m_updateAccumulator = std::min(m_updateAccumulator, m_updateInterval);
        m_renderAccumulator = std::min(m_renderAccumulator, m_renderInterval);
    }

    if (stepIsDue(m_tickAccumulator, m_tickInterval)) {
        m_tickAccumulator = reduce(m_tickAccumulator, m_tickInterval);
        tick();
        if (stepIsDue(m_updateAccumulator, m_updateInterval)) {
            runUpdate();
            m_updateAccumulator = reduce(m_updateAccumulator, m_updateInterval);
        }
        if (stepIsDue(m_renderAccumulator, m_renderInterval)) {
            preRender();
            m_renderMeasure->begin();
            m_standingFor = 0.0;
            m_frameStood = false;
            m_frameAfterRest = afterRest;
            m_nextFrameIn = -1.0;
            render();
            m_frameAfterRest = false;
            m_renderAccumulator = reduce(m_renderAccumulator, m_renderInterval);
            if (m_nextFrameIn >= 0.0)
                bringNextFrameForward(m_nextFrameIn);
            m_renderMeasure->end();
            m_renderMeasure->frameEnd(2);
            postRender();
            noteFirstPresent();
            releaseAfterFirstFrame();
        }
        m_profiler->frameEnd(2);
    }

    // A due tick runs on the next pass at once. Otherwise nothing happens
    // before the next update or render (each comes with a tick, so not
    // before the next tick either): wait for the earlier of the two, or
    // until a window message or input arrives, which ends the wait at once.
    // The time this pass took (a present may wait for the rasteriser)
    // counts toward the next step: the loop wakes when it is due, not a
    // whole wait after the frame ended.
    if (stepIsDue(m_tickAccumulator, m_tickInterval))
        return;
    const double spent = m_frameClock.peek();
    const double step = std::min(millisecondsUntil(m_updateInterval, m_updateAccumulator + spent),
                                 millisecondsUntil(m_renderInterval, m_renderAccumulator + spent));
    double ms =
        std::min(std::max(millisecondsUntil(m_tickInterval, m_tickAccumulator + spent), step), kLongestWait);
    // A standing screen sleeps until its next thing is due, or the sound's.
    const double standing = standingWait(m_standingFor);
    if (standing > ms) {
        ms = standing;
        m_stood = true;
    }
    if (m_startReleaseDue)
        releaseAfterStart();
    else if (m_stood)
        releaseAtRest();
    if (ms > 0)
        platform::waitMessage(static_cast<std::uint32_t>(ms));
}

void Vel3DEngine::releaseAfterStart()
{
    // What the start freed (pictures, decode buffers, files read ahead,
    // the shader compiler's temporaries) goes back to the system in the
    // loop's first wait once the start menu takes input: neither the first
    // picture nor the menu waits for it. The driver's compiler data goes
    // with it: the start's programs are built.
    m_startReleaseDue = false;
    platform::Direct3DDevice *device = m_device ? m_device->getDevice() : nullptr;
    if (device)
        device->releaseShaderCompiler();
    platform::releaseFreeMemory();
    // A rest right after has nothing new to give.
    m_presentsAtRelease = device ? static_cast<long>(device->presentCount() - device->presentsInPlace()) : 0;
    m_deviceTexturesAtRelease = platform::textureMemory().deviceTextures;
}

void Vel3DEngine::bringNextFrameForward(double seconds)
{
    // At least one tick of the millisecond clock, so a word of 0 does not
    // run frames that find the same time.
    const double lead = std::max(seconds, 0.001);
    m_tickAccumulator = std::max(m_tickAccumulator, m_tickInterval - lead);
    m_updateAccumulator = std::max(m_updateAccumulator, m_updateInterval - lead);
    m_renderAccumulator = std::max(m_renderAccumulator, m_renderInterval - lead);
}

double Vel3DEngine::standingWait(double standingFor) const
{
    if (!(standingFor > 0.0))
        return 0.0;
    const double sound = m_sound ? m_sound->secondsUntilUpdateDue() : kLongestStandingWait;
    // Whole milliseconds: the screen's thing is not drawn before it is due,
    // the sound is not served after.
    return std::min({std::ceil(standingFor * 1000.0), std::floor(sound * 1000.0), kLongestStandingWait});
}

void Vel3DEngine::releaseAtRest()
{
    // What the frames since the last rest freed (a screen's loading, a deal,
    // a closed pop-up) goes back to the system. A rest after frames that
    // found nothing to draw, or drew only a small change in its place (the
    // play time's second), has nothing new to give: handing the heap's top
    // back then only makes the next frame fault the same pages in again,
    // and each trim stops every thread to flush its address translations.
    // Frames drawn in place count by what they drew: a game's table changes
    // in places alone (a deal, cards flying, a page closing), and such a
    // run of frames works in a whole frame's memory. A run that drew a
    // screen's worth of pixels in place between two rests is worth a hand
    // back; shorter runs (the play time's turn, a sparkle, a button filling
    // step by step) are forgotten at their rest, not added up.
    // Textures suspended while the screen stands (their clock ran out) have
    // freed their storage, from the heap when it came from there: a screen's
    // picture is worth a hand back, a few small ones are not.
    const platform::Direct3DDevice *device = m_device ? m_device->getDevice() : nullptr;
    const long presents = device ? static_cast<long>(device->presentCount() - device->presentsInPlace()) : 0;
    const std::uint64_t inPlace = device ? device->pixelsDrawnInPlace() : 0;
    const std::uint64_t screen =
        device ? static_cast<std::uint64_t>(device->backBufferWidth()) *
                     static_cast<std::uint64_t>(device->backBufferHeight())
               : 0;
    const std::int64_t deviceTextures = platform::textureMemory().deviceTextures;
    m_deviceTexturesAtRelease = std::max(m_deviceTexturesAtRelease, deviceTextures);
    const bool drewAScreen = screen > 0 && inPlace - m_pixelsInPlaceAtRelease >= screen;
    m_pixelsInPlaceAtRelease = inPlace;
    if (presents == m_presentsAtRelease && !drewAScreen &&
        m_deviceTexturesAtRelease - deviceTextures < kTexturesFreedWorthAHandBack)
        return;
    m_presentsAtRelease = presents;
    m_deviceTexturesAtRelease = deviceTextures;
    platform::releaseFreeMemory();
}

void Vel3DEngine::catchUpAfterStanding()
{
    // Input ended a standing sleep: the screen at rest takes the time slept
    // first, so that what the input starts begins with a frame's step, as
    // it would had the loop not slept, and not with the whole sleep.
    m_stood = false;
    if (!m_device->isDeviceReady())
        return;
    m_frameClock.elapsed();
    tick();
    runUpdate();
    m_tickAccumulator = m_updateAccumulator = m_renderAccumulator = 0.0;
}

void Vel3DEngine::runUpdate()
{
    preUpdate();
    m_updateMeasure->begin();
    m_timer.update();
    m_sound->update();
    m_device->updateModeChange();
    update();
    m_updateMeasure->end();
    m_updateMeasure->frameEnd(2);
    postUpdate();
}

void Vel3DEngine::noteFirstPresent()
{
    if (m_startUpLog.isWritten())
        return;
    const platform::Direct3DDevice *device = m_device->getDevice();
    if (device && device->presentCount() > 0)
        m_startUpLog.notePresent();
}

void Vel3DEngine::releaseAfterFirstFrame()
{
    if (m_loopStartPresents < 0)
        return;
    const platform::Direct3DDevice *device = m_device->getDevice();
    if (!device || static_cast<long>(device->presentCount()) <= m_loopStartPresents)
        return;
    m_loopStartPresents = -1;
    // Pictures of the start decoded ahead, and files read ahead, that
    // nothing took.
    platform::dropImagesDecodedAhead();
    dropKeptXMLFiles();
    m_startReleaseDue = true;
    // The loop's first picture is presented and its input was polled on the
    // tick before it: the program takes input.
    m_startUpLog.noteReady();
    VelLogger_buff &logger = VelLogger_buff::getInstance();
    const std::wstring line = L"memory at the start menu (KiB): " + memoryCounters() + L"\n";
    if (m_startUpLog.isTold())
        logger.logAndTell(200, VelLogger_buff::Info, line);
    else
        logger.log(200, VelLogger_buff::Info, line);
}

std::wstring Vel3DEngine::memoryCounters()
{
    const platform::TextureMemory textures = platform::textureMemory();
    const auto kib = [](std::int64_t bytes) { return std::to_wstring((bytes + 512) / 1024); };
    std::wstring line = L"textures ";
    line += std::to_wstring(textures.textures);
    line += L", their processor copies ";
    line += kib(textures.processorCopies);
    line += L", device textures ";
    line += kib(textures.deviceTextures);
    line += L", decoded sounds ";
    line += kib(Vel3DNew::decodedSoundBytes());
    // Not bytes: the driver's share of a program is its own (about half a
    // megabyte each on a software renderer).
    const platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    line += L", linked effect programs ";
    line += std::to_wstring(device ? device->effectProgramCount() : 0);
    return line;
}

std::uint32_t Vel3DEngine::finishLoop()
{
    exited(m_exitCode);
    return m_exitCode;
}

std::uint32_t Vel3DEngine::run()
{
    if (!startLoop())
        return static_cast<std::uint32_t>(-1);
    while (m_runState > 0)
        runPass();
    return finishLoop();
}

void Vel3DEngine::getAccumulators(double &tickAcc, double &updateAcc, double &renderAcc) const
{
    tickAcc = m_tickAccumulator;
    updateAcc = m_updateAccumulator;
    renderAcc = m_renderAccumulator;
}

void Vel3DEngine::onWindowMessage(HWND &hwnd, UINT &message, WPARAM &wParam, LPARAM &lParam)
{
    if (m_runState > 0)
        windowMessage(hwnd, message, wParam, lParam);
}

void Vel3DEngine::onWindowActivity(const bool &active) { activeChanged(active); }

void Vel3DEngine::getScreenSize(std::uint32_t &width, std::uint32_t &height) const
{
    width = static_cast<std::uint32_t>(m_device->getScreenWidth());
    height = static_cast<std::uint32_t>(m_device->getScreenHeight());
}

void Vel3DEngine::connectInput(DirectInputInterface &input)
{
    // A repeated init connects once.
    windowMessage.disconnect(&input);
    consoleToggled.disconnect(&input);
    m_device->deviceLost.disconnect(&input);
    m_device->deviceReset.disconnect(&input);
    windowMessage.connect(&input, &DirectInputInterface::onWindowMessage);
    consoleToggled.connect(&input, &DirectInputInterface::onConsoleShown);
    m_device->deviceLost.connect(&input, &DirectInputInterface::onDeviceLost);
    m_device->deviceReset.connect(&input, &DirectInputInterface::onDeviceReset);
}

void Vel3DEngine::trimConsoleHistory()
{
    // Never below 2 once applied.
    m_console.setHistoryLength(m_historyLength);
    m_historyLength = m_console.getHistoryLength();
}

void Vel3DEngine::onConsoleKey(KeyState &keys, const unsigned char &key)
{
    m_console.setEnabled(m_inGameConsoleEnabled);
    m_console.onConsoleKey(keys, key);
}

void Vel3DEngine::forwardConsoleToggled(const bool &shown)
{
    m_consoleVisible = shown;
    consoleToggled.emit(shown);
}

void Vel3DEngine::execute(ConsoleCommand &command, TypedConsoleCommand &line)
{
    if (line.getParameterCount() < 1) {
        line.result = command.getHelp();
        return;
    }
    VelLogger_buff &logger = VelLogger_buff::getInstance();
    if (command.is(L"E_Exit")) {
        if (line.getBool(0))
            quit(0);
        else
            line.result = L" still running!";
        return;
    }
    line.result.clear();
    if (command.is(L"E_MaxConsoleHistory")) {
        m_historyLength = line.getInt(0);
        trimConsoleHistory();
    } else if (command.is(L"E_Debug")) {
        m_debug = line.getBool(0);
    } else if (command.is(L"E_ShowOutputWindow")) {
        const bool show = line.getBool(0);
        logger.showConsole(show);
        if (show)
            m_window.show();
    } else if (command.is(L"E_SetErrorOutputPriority")) {
        logger.setPriority(line.getInt(0), VelLogger_buff::ErrorMask);
    } else if (command.is(L"E_SetWarningOutputPriority")) {
        logger.setPriority(line.getInt(0), VelLogger_buff::WarningMask);
    } else if (command.is(L"E_SetInfoOutputPriority")) {
        logger.setPriority(line.getInt(0), VelLogger_buff::InfoMask);
    }
}

} // namespace Vel3D
