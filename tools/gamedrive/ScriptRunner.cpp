/*
 * Plays an input script against the running card game and measures the frames this costs. A script
 * line becomes steps, closures in a queue, once the steps of the lines before it are done;
 * onTick() runs them from the front after a frame was rendered, and a step's result says whether
 * the next one follows at once, follows in the next frame, or the same one is tried again. Steps
 * may put further steps in front of the queue, which is how clicks and tutorial pages unfold.
 * Input goes out as window events, while waits and checks read the game's menus, windows and
 * table. DrivenGame chooses how a frame is drawn and fills the frame times that the runner owns,
 * and onPresent() adds the gaps between presents and takes the pictures.
 */
#include "ScriptRunner.h"

#include "GameDrive.h"
#include "MemoryOwners.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIAnimationsGoal.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/app/SolitaireGame2.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/progress/catalogue/SolEntry.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Image.h"
#include "platform/base/TickSource.h"
#include "platform/base/Utf.h"
#include "platform/gl/Direct3D.h"
#include "platform/input/DirectInput.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

namespace gamedrive {

using namespace Vel3D;

namespace {

// Script times are given in seconds but kept as frames: 1.5 s becomes 90 frames. On the stepped
// clock waiting() counts these frames, and in real time it turns them back into 1500 ms.
constexpr double kFrameRate = 60.0;
// How long waits for a menu or for the table to settle last at most.
constexpr double kDefaultLimit = 60.0;
// Frames between two actions of a recorded game once the table settled.
constexpr long kActionPauseFrames = 2;
// The game screen's tip button, whose ready effect the particles word starts.
constexpr const wchar_t *kTipButton = L"I_TIPP";
// Frames between the clicks on "T_WEITER".
constexpr long kTutorialPageFrames = 30;
// Bounds the chain in tutorialPage(), where each page queues the check for the next one. Without
// it, tutorials that keep showing would keep the run going for good.
constexpr int kMostTutorialPages = 100;
// How long the window may take to close.
constexpr long kCloseFrames = 600;

// Rounds to the nearest frame, so 0.01 s (0.6 frames) is one frame and 0.005 s (0.3 frames) is
// none.
long framesOf(double seconds) { return std::lround(seconds * kFrameRate); }

// Script text and messages are UTF-8 while the game's window and menu names are wide, so names
// pass through these two at the border.
std::wstring wide(const std::string &text) { return platform::utf8ToUtf16(text); }
std::string narrow(const std::wstring &text) { return platform::utf16ToUtf8(text); }

// Gives an empty name when no menu is active. A wait for "STARTMENU" to go therefore also ends
// while no menu is active at all.
std::wstring activeMenuName()
{
    const GUIMenuN *menu = GUIMenuManagerN::getInstance().getActiveMenu();
    return menu ? menu->getName() : std::wstring();
}

// The stream's default format keeps messages short: 60 prints as "60", where std::to_string would
// give "60.000000".
std::string secondsText(double seconds)
{
    std::ostringstream out;
    out << seconds;
    return out.str();
}

std::string inQuotes(const std::wstring &text) { return std::string("\"") + narrow(text) + "\""; }

// What follows the first word of the line's rest and one blank.
std::string afterFirstWord(const std::string &rest)
{
    // Leading blanks are skipped, but after the word exactly one blank is dropped. "NAME  two
    // words" gives " two words" with its second blank kept, and a rest that holds just one word
    // gives an empty text.
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::string();
    const std::size_t blank = rest.find(' ', start);
    return blank == std::string::npos ? std::string() : rest.substr(blank + 1);
}

// Whether a card still moves or turns; a card that left the piles and no
// longer shows (a collected star) is out of play.
bool moving(const Solitaire::Karte &card)
{
    if (!card.getPile() && card.getShownAlpha() <= 0.0f)
        return false;
    // A card is at rest within half a unit of its target on both axes and within 0.01 of its final
    // face value, 1 for face up and 0 for face down. One shown at 0.4 on its way up still moves.
    // The tolerances keep float remainders from holding a wait open.
    const D3DXVECTOR2 drawn = card.getPosition(true), target = card.getPosition(false);
    return std::fabs(drawn.x - target.x) > 0.5f || std::fabs(drawn.y - target.y) > 0.5f ||
           std::fabs(card.getShownFace() - (card.isFaceUp() ? 1.0f : 0.0f)) > 0.01f;
}

// A clock count: whole milliseconds that fit the 32-bit tick counter.
bool toTicks(const std::string &text, std::uint32_t &out)
{
    // from_chars takes no sign and no leading blank for an unsigned value, and the test against
    // the end refuses trailing text: "12ms" and an empty text fail, as does 4294967296, one above
    // the limit. The result is left untouched on failure.
    unsigned long long value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || value > 0xFFFFFFFFull)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

// The processor time so far (ms) of the process or the calling thread.
double cpuMs(clockid_t clock)
{
    timespec used{};
    clock_gettime(clock, &used);
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6;
}

// Counts the calling thread alone, so a difference of two readings means something only if both
// were taken on the same thread.
double threadMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }

// "median M, 95th P, most X" of the values, with two decimals.
std::string spreadOf(std::vector<double> values)
{
    // Leaves before back() and the clamp below, which both need at least one value. The list comes
    // as a copy, so sorting it keeps the caller's samples in recorded order.
    if (values.empty())
        return "none";
    std::sort(values.begin(), values.end());
    const auto at = [&values](double share) {
        // Nearest rank, counted from 1: of 10 values, the share 0.95 gives 9.5, rounded up to rank
        // 10, and 0.5 gives rank 5. An even count thus yields the lower of the two middle values,
        // not their mean. The clamp keeps the rank inside the list.
        const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
        return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
    };
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << "median " << at(0.5) << ", 95th " << at(0.95) << ", most " << values.back();
    return out.str();
}

// The process's resident memory (VmRSS) in KiB; -1 when unknown.
long residentKib()
{
    std::ifstream status("/proc/self/status");
    // Looks for the line by its label; strtol then starts behind the label's 6 characters, skips
    // the blanks and stops at the unit after the number.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

void setDesktop(platform::ScriptedDisplay &display, int width, int height)
{
    // A maximised window gets all but a task bar of 40 pixels.
    display.setDesktop(width, height);
    display.setWorkArea(width, height - 40);
}

// While a recording is on, adds the main thread's processor time of the update to pendingMs, which
// render() then counts towards its frame. Without a recording it is the plain game update.
void DrivenGame::update()
{
    if (!m_times || !m_times->on) {
        SolitaireGame2::update();
        return;
    }
    // Wall-clock start of the frame. render() measures from here when a new screen shows for the
    // first time, so that figure includes the update and any waiting, unlike the processor times.
    m_frameStart = std::chrono::steady_clock::now();
    const double before = threadMs();
    SolitaireGame2::update();
    // Added rather than assigned, so if several updates come before one render, the frame carries
    // the cost of them all.
    m_times->pendingMs += threadMs() - before;
}

// Draws the frame and, while recording, closes its sample: an update of 3 ms and a drawing of 2 ms
// are stored as one frame of 5 ms. The particle counts and the first-frame time of a new menu are
// taken here too.
void DrivenGame::render()
{
    if (!m_times || !m_times->on) {
        draw();
        return;
    }
    const double before = threadMs();
    draw();
    FrameTimes &t = *m_times;
    t.workMs.push_back(t.pendingMs + threadMs() - before);
    // Starts the next frame's sum at zero; otherwise each sample would contain the updates of the
    // frames before it.
    t.pendingMs = 0.0;
    const std::size_t live = Solitaire::PartikelManager::getInstance().getRunningCount();
    // The first sample of a recording sets the minimum outright, so the result does not depend on
    // the value the field starts with.
    t.fewestParticles = t.workMs.size() == 1 ? live : std::min(t.fewestParticles, live);
    t.mostParticles = std::max(t.mostParticles, live);
    const std::wstring menu = activeMenuName();
    // A changed menu name marks the first frame of a screen. The name is remembered only while
    // recording, so a recording's first frame counts as well if its menu differs from the last one
    // recorded.
    if (menu != m_drawnMenu) {
        m_drawnMenu = menu;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_frameStart).count();
        // Keeps the longest such frame and its menu; of two equal times the earlier one stays.
        if (ms > t.longestFirstMs) {
            t.longestFirstMs = ms;
            t.longestFirstMenu = menu;
        }
    }
}

// Draws in one of three ways. While a picture is awaited the frame is drawn outright; a run that
// behaves as the program uses the base class's render(); otherwise the drawing is wrapped in a
// frame digest, whose result isStanding() reads.
void DrivenGame::draw()
{
    platform::Direct3DDevice *d3d = device->getDevice();
    // Cleared before any branch, so a frame drawn without a digest, or not drawn for want of a
    // device, cannot pass for an unchanged one.
    m_unchanged = false;
    if (!d3d)
        return;
    if (m_drawing) {
        drawFrame(d3d);
        return;
    }
    if (m_asTheProgram) {
        SolitaireGame2::render();
        return;
    }
    // The digest must enclose the whole drawing: begun before drawFrame() and ended after it,
    // where its result says whether the frame came out unchanged.
    d3d->beginFrameDigest(true);
    drawFrame(d3d);
    m_unchanged = d3d->endFrameDigest();
}

bool DrivenGame::isStanding()
{
    // The program's own frame says so; a run on the stepped clock asks only
    // when a script waits for it.
    if (m_asTheProgram)
        return engine->getStandingFor() > 0.0;
    // Both must hold: the last digest found the frame unchanged, and the standing time has begun
    // to run. One frame that happens to look the same is not enough.
    return m_unchanged && standingSeconds() > 0.0;
}

ScriptRunner::ScriptRunner(Vel3DEngine &engine, DrivenGame &game, const Options &options,
                           std::vector<inputscript::Line> lines, std::filesystem::path base)
    : m_engine(&engine), m_game(&game), m_options(options), m_lines(std::move(lines)), m_base(std::move(base))
{
    // From here on the engine drives the runner through these two signals; nothing else calls for
    // the next step.
    engine.tick.connect(this, &ScriptRunner::onTick);
    engine.postRender.connect(this, &ScriptRunner::onRendered);
    // The game keeps the address of m_times and writes its samples there, so the game has to
    // outlive the runner, whose destructor takes the address back.
    game.setFrameTimes(&m_times);
}

// Makes a runner without engine and game, as checkLines() needs it. Its steps can be made but must
// not be run, since they reach for both.
ScriptRunner::ScriptRunner(const Options &options, std::filesystem::path base)
    : m_options(options), m_base(std::move(base))
{
}

ScriptRunner::~ScriptRunner()
{
    // Takes back the address of m_times before the member goes away, so that later frames do not
    // write into it. A runner that only checks lines has no game to tell.
    if (m_game)
        m_game->setFrameTimes(nullptr);
}

// Stops at the first line that cannot be turned into steps and reports it as "line N: ...". Faults
// that show only in play, such as a missing window, are left to the run.
bool ScriptRunner::checkLines(const Options &options, const std::vector<inputscript::Line> &lines,
                              const std::filesystem::path &base, std::string &error)
{
    // Each line's steps are made as the run makes them when the line comes,
    // and dropped: making them reads the line and the files it names, and
    // runs nothing.
    ScriptRunner checker(options, base);
    for (const inputscript::Line &line : lines) {
        std::string why;
        if (!checker.addLineSteps(line, why)) {
            error = "line " + std::to_string(line.number) + ": " + why;
            return false;
        }
        // Drops the line's steps unrun. This also keeps a long script with recorded games from
        // piling up steps that nobody needs.
        checker.m_steps.clear();
    }
    return true;
}

// Relative names count from the base folder, not from the process's current one, so a script finds
// its files wherever the tool is started.
std::filesystem::path ScriptRunner::resolve(const std::string &file) const
{
    const std::filesystem::path path(file);
    return path.is_absolute() ? path : m_base / path;
}

std::filesystem::path ScriptRunner::resolvePicture(const std::string &file) const
{
    const std::filesystem::path path(file);
    // An absolute name is kept as it is, and without a picture folder the name resolves like any
    // other file. With the folder "out", "a/b.png" becomes "out/a/b.png".
    if (path.is_absolute() || m_options.pictureFolder.empty())
        return resolve(file);
    return m_options.pictureFolder / path;
}

void ScriptRunner::fail(int line, const std::string &why)
{
    m_failed = true;
    m_stopped = true;
    m_error = line > 0 ? std::string("line ") + std::to_string(line) + ": " + why : why;
    // The steps still queued must not run after a failure. The failing step itself was moved out
    // of the queue before it ran, so its closure is not destroyed here.
    m_steps.clear();
    std::cerr << "gamedrive: " << m_error << "\n";
    m_engine->quit(1);
}

void ScriptRunner::add(int line, std::function<Result(std::string &)> run)
{
    m_steps.push_back({line, std::move(run)});
}

void ScriptRunner::addFront(std::vector<Step> steps)
{
    // Pushed from last to first, so the order is kept: for A and B in front of C, B goes in first
    // and then A, which gives A, B, C. The steps a step makes thus run before the rest of its line
    // and of the script.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        m_steps.push_front(std::move(*it));
}

// Works through the queue at most once per rendered frame: ticks that find m_renders unchanged do
// nothing, so the input a step sent gets a frame to take effect before the next step looks at the
// result. Within one such tick, steps that answer Next follow each other without a pause.
void ScriptRunner::onTick()
{
    // One step per drawn frame.
    if (m_stopped || m_renders == m_steppedAt)
        return;
    m_steppedAt = m_renders;
    // Comes before the steps, so the effects keep starting while a step waits for many frames.
    keepParticles();
    if (!m_started) {
        m_started = true;
        addStartSteps();
    }
    for (;;) {
        // The next line is read once the queue is empty. When takeNextLine() answers false, the
        // run is over or has failed.
        if (m_steps.empty() && !takeNextLine())
            return;
        // A line can come to no steps at all, such as a text to type that needs no key strokes;
        // the loop then goes on to the line after it.
        if (m_steps.empty())
            continue;
        // Taken out of the queue before it runs, because a step may change the queue itself:
        // addFront() puts steps before the remaining ones and closeWindow() empties it.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        std::string error;
        const Result result = step.run(error);
        if (m_stopped)
            return;
        switch (result) {
        case Result::Next: continue;
        case Result::NextFrame: return;
        // Puts the same closure back, not a fresh one, since the frames counted so far and the
        // start time of a wait live inside it. NextFrame, in contrast, is done with its step and
        // just ends the tick.
        case Result::Wait: m_steps.push_front(std::move(step)); return;
        case Result::Fail: fail(step.line, error); return;
        }
    }
}

// Turns one more script line into steps. Lines are read this late because some, such as keys,
// depend on the state of the running game. It answers false when there is nothing more to run, and
// a line that cannot be read ends the run with its number.
bool ScriptRunner::takeNextLine()
{
    if (m_nextLine >= m_lines.size()) {
        if (m_closing) {
            m_stopped = true;
            return false;
        }
        m_steps.push_back(closeWindow(0));
        return true;
    }
    const inputscript::Line &line = m_lines[m_nextLine++];
    std::string error;
    if (!addLineSteps(line, error)) {
        fail(line.number, error);
        return false;
    }
    return true;
}

// Queues what the start options ask for ahead of the first script line. The profile comes first,
// so that a game started by the options is played under it.
void ScriptRunner::addStartSteps()
{
    if (!m_game->isLoadingComplete()) {
        fail(0, "the game did not finish loading");
        return;
    }
    if (!m_options.profile.empty())
        add(0, [this](std::string &error) {
            Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
            // An existing profile is refused rather than taken over, so the run begins with a
            // fresh one and leaves the player's progress as it was.
            if (profiles.findProfil(m_options.profile)) {
                error = std::string("--profile: there is a profile ") + inQuotes(m_options.profile) + " already";
                return Result::Fail;
            }
            // As the new-profile screen makes one.
            auto *profile = new Solitaire::Profil(m_options.profile);
            profile->syncKampagne(m_game->getMap().chapterLevelWindows);
            profiles.addProfil(profile);
            profiles.setActiveProfil(profile);
            profiles.save();
            return Result::Next;
        });
    if (!m_options.variant.empty()) {
        // As a player comes to the free-game screen's start button: the
        // start menu left with a click, the tutorials of the screen it
        // leads to clicked away.
        m_steps.push_back(waitUntil(
            0, kDefaultLimit, [] { return activeMenuName() == L"STARTMENU"; },
            [] {
                return std::string("--start: the start menu did not open (the active menu is ") +
                       inQuotes(activeMenuName()) + ")";
            }));
        // One click in the middle of the screen leaves the start menu; for a screen of 1024 by 768
        // that is the point 512, 384. The size is read when the steps are queued.
        const D3DInterface &device = D3DInterface::getInstance();
        for (Step &step : clickAt(0, device.getScreenWidth() / 2, device.getScreenHeight() / 2, 0, 1))
            m_steps.push_back(std::move(step));
        m_steps.push_back(waitUntil(
            0, kDefaultLimit, [] { return activeMenuName() != L"STARTMENU"; },
            [] { return std::string("--start: the start menu did not close"); }));
        // Gives the screen behind the start menu half a second to bring up its tutorials. Looked
        // for at once, they might not show yet, and tutorialPage() would take that as nothing to
        // click away.
        m_steps.push_back(waitFrames(0, kTutorialPageFrames));
        m_steps.push_back(tutorialPage(0, 0));
        add(0, [this](std::string &error) {
            Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
            // Selects the catalogue entry first, because startGame() starts the selected game and
            // is told only the game number.
            if (!catalogue.select(m_options.category, m_options.game, m_options.variant)) {
                error = std::string("--start: the catalogue has no ") +
                        inQuotes(m_options.category + L"/" + m_options.game + L"/" + m_options.variant);
                return Result::Fail;
            }
            if (m_game->startGame(true, false, m_options.gameNumber, true, true) == 0) {
                error = "--start: the game did not start";
                return Result::Fail;
            }
            // The new game gets one frame before the script's first line runs.
            return Result::NextFrame;
        });
    }
}

// Changes a point of the picture into one of the window. A point left of or above the picture, a
// screen without size, or a window without a shown rectangle leaves the values as they came.
void ScriptRunner::toWindow(int &x, int &y) const
{
    // The picture fills the largest rectangle of its aspect in the window
    // (off-screen the window is the picture's size, unless a full-screen
    // picture is shown on a larger scripted desktop): the point goes to the
    // middle of the window pixels that show the picture's pixel.
    const D3DInterface &device = D3DInterface::getInstance();
    const long long width = device.getScreenWidth(), height = device.getScreenHeight();
    platform::RECT shown;
    if (width <= 0 || height <= 0 || x < 0 || y < 0 ||
        !platform::presentationRect(m_engine->getWindow().getHandle(), shown))
        return;
    // Takes the middle of the shown pixel. With a picture 800 wide shown from 100 to 1700, x = 10
    // gives 100 + 21 * 1600 / 1600 = 121, inside the window pixels 120 and 121 that show it. At
    // equal sizes the point stays the same: 21 * 800 / 1600 is 10 after the cut.
    x = shown.left + static_cast<int>((2 * x + 1) * (shown.right - shown.left) / (2 * width));
    y = shown.top + static_cast<int>((2 * y + 1) * (shown.bottom - shown.top) / (2 * height));
}

// Remembers the point in picture coordinates and sends it in window coordinates. Later presses
// convert the remembered point again, so they still hit the same picture pixel if the shown
// rectangle changed in between.
ScriptRunner::Step ScriptRunner::mouseMove(int line, int x, int y)
{
    return {line, [this, x, y](std::string &error) {
                m_pointerX = x;
                m_pointerY = y;
                int wx = x, wy = y;
                toWindow(wx, wy);
                if (!platform::pushMouseMotion(m_engine->getWindow().getHandle(), wx, wy)) {
                    error = "the mouse move could not be sent";
                    return Result::Fail;
                }
                return Result::NextFrame;
            }};
}

// Uses the pointer's place at the time the step runs, not when it was made, so it acts where the
// last move before it led. Press and release are separate steps, each with a frame of its own.
ScriptRunner::Step ScriptRunner::mouseButton(int line, int button, bool down, int clicks)
{
    return {line, [this, button, down, clicks](std::string &error) {
                int wx = m_pointerX, wy = m_pointerY;
                toWindow(wx, wy);
                if (!platform::pushMouseButton(m_engine->getWindow().getHandle(), button, down, wx, wy, clicks)) {
                    error = "the mouse button could not be sent";
                    return Result::Fail;
                }
                return Result::NextFrame;
            }};
}

std::vector<ScriptRunner::Step> ScriptRunner::clickAt(int line, int x, int y, int button, int clicks)
{
    // Lays out one move and then a press and a release per click, one frame each: a double click
    // is five steps, with the click counts 1, 1, 2, 2 on its buttons.
    std::vector<Step> steps{mouseMove(line, x, y)};
    // The second press of a double click comes as the system sends it.
    for (int i = 1; i <= clicks; ++i) {
        steps.push_back(mouseButton(line, button, true, i));
        steps.push_back(mouseButton(line, button, false, i));
    }
    return steps;
}

// Sends one half of a key stroke, down or up. The stroke carries a DirectInput key code, which has
// to be changed into an SDL scancode; a result of 0 means there is none and fails the step.
ScriptRunner::Step ScriptRunner::keyStroke(int line, const inputscript::Stroke &stroke)
{
    return {line, [this, stroke](std::string &error) {
                const int scancode = platform::sdlScancodeFromDik(stroke.code);
                if (scancode == 0 || !platform::pushKey(m_engine->getWindow().getHandle(), scancode, stroke.down)) {
                    error = std::string("no SDL key for the key code ") + std::to_string(stroke.code);
                    return Result::Fail;
                }
                return Result::NextFrame;
            }};
}

// Says whether a wait goes on; the caller keeps both counters for it. On the stepped clock it
// counts its own calls: for 3 frames it answers true three times and false on the fourth. In real
// time it compares the ticks since the first call, 90 frames being 1500 ms.
bool ScriptRunner::waiting(long frames, long &counted, std::optional<std::uint32_t> &started) const
{
    if (!m_options.realTime)
        return counted++ < frames;
    const std::uint32_t now = platform::getTickCount();
    // The time starts with the first call rather than when the step was made, as a step may stand
    // in the queue for long before its turn.
    if (!started)
        started = now;
    return static_cast<double>(platform::tickDelta(now, *started)) < static_cast<double>(frames) * 1000.0 / kFrameRate;
}

ScriptRunner::Step ScriptRunner::waitFrames(int line, long frames)
{
    // The counters are part of the closure, which is why it is mutable and why onTick() must put
    // back the very same step. A wait of 0 frames passes at once.
    return {line, [this, frames, counted = 0L, started = std::optional<std::uint32_t>()](std::string &) mutable {
                return waiting(frames, counted, started) ? Result::Wait : Result::Next;
            }};
}

// Waits for a condition with a limit. The reason is asked for only when the limit is reached, so
// the message tells the state at that moment and not the one at the start.
ScriptRunner::Step ScriptRunner::waitUntil(int line, double seconds, std::function<bool()> done,
                                           std::function<std::string()> why)
{
    return {line, [this, frames = framesOf(seconds), counted = 0L, started = std::optional<std::uint32_t>(),
                   done = std::move(done), why = std::move(why)](std::string &error) mutable {
                // Tested before the time, so a condition that comes true in the last frame still
                // counts, and a limit of 0 seconds means a single test instead of a certain
                // failure.
                if (done())
                    return Result::Next;
                if (waiting(frames, counted, started))
                    return Result::Wait;
                error = why();
                return Result::Fail;
            }};
}

// Asks the window to close and replaces all that is left in the queue, so script lines after a
// "quit" do not get their turn.
ScriptRunner::Step ScriptRunner::closeWindow(int line)
{
    return {line, [this, line](std::string &error) {
                m_closing = true;
                if (!platform::pushWindowClose(m_engine->getWindow().getHandle())) {
                    error = "the window could not be closed";
                    return Result::Fail;
                }
                // The loop ends with the window; a window that stays open
                // is a failure.
                m_steps.clear();
                // 600 frames are 10 seconds. If the engine's loop ends within them, the failing
                // step behind the wait is not reached; if it does not, that step reports the
                // window as still open.
                m_steps.push_back(waitFrames(line, kCloseFrames));
                m_steps.push_back({line, [](std::string &why) {
                                       why = "the window did not close";
                                       return Result::Fail;
                                   }});
                return Result::NextFrame;
            }};
}

// Handles one tutorial page and queues the check for the next, until no tutorial shows or the
// button on screen is not theirs. With no tutorial showing it passes at once, so a script may ask
// for it in any case.
ScriptRunner::Step ScriptRunner::tutorialPage(int line, int pagesSeen)
{
    return {line, [this, line, pagesSeen](std::string &why) {
                // The story's picture shows as a tutorial too; its part
                // is played on with the story's own windows.
                const Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
                const GUIWindow *next = GUISystem::getInstance().findWindow(L"T_WEITER");
                if (!tutorials.isShowing() || (next && !tutorials.pagesOnWith(*next)))
                    return Result::Next;
                // The count travels with the chain: the first check has 0, and the one after 100
                // clicked pages has 100 and fails if tutorials still show.
                if (pagesSeen >= kMostTutorialPages) {
                    why = std::string("the tutorials still show after ") + std::to_string(kMostTutorialPages) +
                          " pages";
                    return Result::Fail;
                }
                int x = 0, y = 0;
                // A tutorial that shows without its button ends here with the message that the
                // window is missing.
                if (!windowCentre("T_WEITER", x, y, why))
                    return Result::Fail;
                // Click, pause, then this same check with one page more. They go to the front, so
                // the rest of the script waits until the last page is gone.
                std::vector<Step> steps = clickAt(line, x, y, 0, 1);
                steps.push_back(waitFrames(line, kTutorialPageFrames));
                steps.push_back(tutorialPage(line, pagesSeen + 1));
                addFront(std::move(steps));
                return Result::Next;
            }};
}

// Gives the middle of a named window in picture coordinates, as mouseMove() takes them. Edges at
// 100 and 201 give 150.5, rounded to 151. Call it when a step runs, since windows come, go and
// move during play.
bool ScriptRunner::windowCentre(const std::string &name, int &x, int &y, std::string &error) const
{
    const GUIWindow *window = GUISystem::getInstance().findWindow(wide(name));
    if (!window) {
        error = "no window \"" + name + "\"";
        return false;
    }
    const FRect rect = window->getScreenRect();
    x = static_cast<int>(std::lround((rect.left + rect.right) * 0.5f));
    y = static_cast<int>(std::lround((rect.top + rect.bottom) * 0.5f));
    return true;
}

// Finds a list's button by the catalogue entry it stands for, scrolls it into view and gives its
// middle. Not const-like in effect: the list on screen is moved.
bool ScriptRunner::entryCentre(const Panel &panel, const std::wstring &entry, int &x, int &y, std::string &error)
{
    const Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    GUIWindow *button = nullptr;
    for (GUIWindow *candidate : (catalogue.*panel.buttons)()) {
        // The buttons carry their catalogue entry as user data, which the cast relies on; a button
        // without one is passed over. Of two entries with the same name the last is taken, as the
        // loop runs to the end.
        const auto *named = static_cast<const Solitaire::SolEntry *>(candidate->getUserData());
        if (named && named->getName() == entry)
            button = candidate;
    }
    if (!button) {
        error = std::string("the list ") + inQuotes(panel.name) + " shows no " + inQuotes(entry);
        return false;
    }
    // A player scrolls a list until the entry shows.
    auto *list = dynamic_cast<Vel3D::GUIScrollPanel *>(GUISystem::getInstance().findWindow(panel.name));
    if (list)
        list->scrollToWindow(button, FRect(0.0f, 0.0f, 1.0f, 1.0f));
    // Must be read after the scrolling, which changes where the button lies on the screen. A
    // window that is no scroll panel is used as it stands.
    const FRect rect = button->getScreenRect();
    x = static_cast<int>(std::lround((rect.left + rect.right) * 0.5f));
    y = static_cast<int>(std::lround((rect.top + rect.bottom) * 0.5f));
    return true;
}

// The table rests when no judgement is pending, no card moves or turns and no window is animating.
// unsettled() makes the same three tests for its message, so a change here belongs there too.
bool ScriptRunner::settled() const
{
    const Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    // Tested apart from the cards, because they may all lie still while the consequences of a move
    // are yet to come.
    if (table.getTimers().judgementPending)
        return false;
    for (const Solitaire::Karte *card : table.getCards())
        if (moving(*card))
            return false;
    for (const GUIWindow *window : GUISystem::getInstance().getWindows())
        if (window->isAnimating())
            return false;
    return true;
}

// Keeps about the asked number of particles alive by starting small effects at the tip button. It
// runs once per rendered frame and does nothing while the count is 0 or the button is missing.
void ScriptRunner::keepParticles()
{
    Solitaire::PartikelManager &effects = Solitaire::PartikelManager::getInstance();
    const GUIWindow *tip = GUISystem::getInstance().findWindow(kTipButton);
    if (m_keptParticles == 0 || !tip)
        return;
    // An effect lives a second and keeps a dozen particles or more alive
    // meanwhile: effects start evenly, a dozenth of the count a second, so
    // the count holds without waves of effects starting and ending at once.
    const std::uint32_t now = platform::tickSource().ticks();
    // For 120 particles the gap is 100 ms, for 50 it is 240 ms. Counts above 12000 would divide to
    // 0, which would keep the loop below from ever moving on, so the gap is at least 1 ms.
    const auto gapMs = static_cast<std::uint32_t>(std::max<std::size_t>(1, 12000 / m_keptParticles));
    // More than a second behind, as after a jump of the clock or while the button was missing, the
    // schedule starts anew instead of letting loose all the effects that were missed. The signed
    // difference stays right when the tick counter wraps.
    if (!m_nextEffectMs || static_cast<std::int32_t>(now - *m_nextEffectMs) > 1000)
        m_nextEffectMs = now;
    const FRect r = tip->getScreenRect();
    const D3DXVECTOR2 centre((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
    // Makes up for the time since the last call: 250 ms behind with a gap of 100 ms starts three
    // effects and leaves the next one due in 50 ms. The schedule advances by the gap and not to
    // the present time, so uneven frames do not change the rate.
    while (static_cast<std::int32_t>(now - *m_nextEffectMs) >= 0) {
        effects.spawnAlongPath(L"TIPP_READY_EMITTER_ERINNERN", centre, centre, 0.25f, 2);
        *m_nextEffectMs += gapMs;
    }
}

// Names what keeps settled() from being true, for the message of a wait that ran out. Each part
// begins with a blank and they are strung together, such as " the card 2/7 the window NAME".
std::string ScriptRunner::unsettled() const
{
    const Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    std::string what;
    if (table.getTimers().judgementPending)
        what += " a move's consequences";
    for (const Solitaire::Karte *card : table.getCards()) {
        if (moving(*card)) {
            what += " the card ";
            what += std::to_string(card->getFarbe());
            what += "/";
            what += std::to_string(card->getWert());
        }
    }
    for (const GUIWindow *window : GUISystem::getInstance().getWindows())
        if (window->isAnimating()) {
            what += " the window ";
            what += narrow(window->getName());
        }
    return what.empty() ? std::string(" all settled") : what;
}

// Turns one recorded action into mouse input. It returns a single step that looks the action up
// when it runs, because the cards it speaks of lie where the actions before it have put them.
std::vector<ScriptRunner::Step> ScriptRunner::playAction(int line, const std::string &action)
{
    std::vector<Step> steps;
    steps.push_back({line, [this, line, action](std::string &error) {
                         Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
                         Solitaire::MoveCandidate candidate;
                         if (!Solitaire::findAction(table, action, candidate)) {
                             error = "no such action on the table: " + action;
                             return Result::Fail;
                         }
                         const Solitaire::TableMouse finder(table, nullptr);
                         D3DXVECTOR2 from, to;
                         bool found = false;
                         // An action on an empty pile has no card to grab, so the point is sought
                         // on the pile itself; otherwise on the card. A missing pile or card
                         // leaves "found" false, and the step fails below.
                         if (candidate.isEmptyPileClick)
                             found = candidate.sourcePile && finder.pointOnPile(*candidate.sourcePile, from);
                         else
                             found = candidate.card && finder.pointOnCard(*candidate.card, from);
                         // Only a move needs a second point. The other actions are a press and a
                         // release in one place.
                         const bool drag = candidate.isMove && !candidate.isEmptyPileClick;
                         // The target is a card if the candidate names one, else the pile, as an
                         // empty pile has no card to aim at.
                         if (found && drag)
                             found = candidate.targetCard ? finder.pointOnCard(*candidate.targetCard, to)
                                                          : candidate.targetPile &&
                                                                finder.pointOnPile(*candidate.targetPile, to);
                         if (!found) {
                             error = "no point on the table for: " + action;
                             return Result::Fail;
                         }
                         // The table's points (its camera's screen) in the
                         // window, as the renderer shows them.
                         const Solitaire::SolitaireRenderer &renderer = m_game->getTableRenderer();
                         D3DXVECTOR2 windowFrom, windowTo;
                         renderer.virtualToWindow(windowFrom, from);
                         renderer.virtualToWindow(windowTo, to);
                         const int fx = static_cast<int>(std::lround(windowFrom.x));
                         const int fy = static_cast<int>(std::lround(windowFrom.y));
                         std::vector<Step> mouse{mouseMove(line, fx, fy), mouseButton(line, 0, true)};
                         if (drag) {
                             const int tx = static_cast<int>(std::lround(windowTo.x));
                             const int ty = static_cast<int>(std::lround(windowTo.y));
                             // A stop halfway gives the drag a frame under way before it reaches
                             // its target: from x = 100 to 301 it passes 200. A drag is thus five
                             // steps, a plain click three.
                             mouse.push_back(mouseMove(line, (fx + tx) / 2, (fy + ty) / 2));
                             mouse.push_back(mouseMove(line, tx, ty));
                         }
                         mouse.push_back(mouseButton(line, 0, false));
                         // Goes before the waits of the following actions, so the whole gesture
                         // ends before the next one is prepared.
                         addFront(std::move(mouse));
                         return Result::Next;
                     }});
    return steps;
}

// Reads one script line and queues its steps; a line it cannot read leaves its reason in error.
// checkLines() calls it on a runner without engine and game, so outside the steps' closures
// nothing may touch these two. What can be judged from the line alone is refused here, the rest
// when the step runs.
bool ScriptRunner::addLineSteps(const inputscript::Line &line, std::string &error)
{
    inputscript::Command command;
    if (!inputscript::parseShared(line, command, error))
        return false;
    const int n = line.number;
    const std::vector<std::string> &a = line.args;
    const std::string &w = line.word;
    // Builds the message with the line's text behind it and answers false, so that a branch can
    // report and leave in one statement.
    const auto wrong = [&](const std::string &wants) {
        error = wants + ": \"" + line.text + "\"";
        return false;
    };
    // Keys and characters are the game's keyboard layout's: a runner that
    // only checks the lines leaves them to the run.
    if (!m_engine && (command.word == inputscript::Word::Key || command.word == inputscript::Word::Type))
        return true;
    switch (command.word) {
    case inputscript::Word::Move: m_steps.push_back(mouseMove(n, command.x, command.y)); return true;
    case inputscript::Word::Press:
    case inputscript::Word::Release:
        m_steps.push_back(mouseButton(n, static_cast<int>(command.button), command.word == inputscript::Word::Press));
        return true;
    case inputscript::Word::Wheel:
        add(n, [this, steps = command.wheel](std::string &why) {
            if (!platform::pushMouseWheel(m_engine->getWindow().getHandle(), steps)) {
                why = "the wheel step could not be sent";
                return Result::Fail;
            }
            return Result::NextFrame;
        });
        return true;
    case inputscript::Word::Key: {
        const unsigned char code = inputscript::keyCode(command.text);
        if (code == 0)
            return wrong(std::string("no key \"") + narrow(command.text) + "\"");
        // Each stroke, down or up, is a step with its own frame, so the game can see a key held
        // before it is released.
        for (const inputscript::Stroke &stroke : inputscript::keyStrokes(code, 0))
            m_steps.push_back(keyStroke(n, stroke));
        return true;
    }
    case inputscript::Word::Type: {
        std::vector<inputscript::Stroke> strokes;
        std::string why;
        if (!inputscript::typeStrokes(command.text, strokes, why))
            return wrong(why);
        for (const inputscript::Stroke &stroke : strokes)
            m_steps.push_back(keyStroke(n, stroke));
        return true;
    }
    case inputscript::Word::Wait: m_steps.push_back(waitFrames(n, framesOf(command.seconds))); return true;
    case inputscript::Word::Png:
        // Works hand in hand with onPresent(). The first run leaves the file name in m_png as a
        // request and waits; onPresent() then sets either m_pngWritten or m_pngError, and the
        // step's next run picks up the outcome.
        add(n, [this, file = resolvePicture(command.file)](std::string &why) {
            if (m_png.empty()) {
                // Every frame is drawn and presented until the picture is
                // taken.
                m_png = file;
                m_pngWritten = false;
                m_pngError.clear();
                m_game->setDrawing(true);
                return Result::Wait;
            }
            // Neither outcome is there yet, so no frame was presented since the request.
            if (!m_pngWritten && m_pngError.empty())
                return Result::Wait;
            // An empty name means no request is open. It is cleared after success and failure
            // alike, so the next picture starts afresh and the game goes back to its usual way of
            // drawing.
            m_png.clear();
            m_game->setDrawing(false);
            if (!m_pngError.empty()) {
                why = m_pngError;
                return Result::Fail;
            }
            return Result::Next;
        });
        return true;
    case inputscript::Word::Other: break;
    }

    double seconds = kDefaultLimit;
    if (w == "wait-menu") {
        if (a.empty() || a.size() > 2 || (a.size() == 2 && !(inputscript::toDouble(a[1], seconds) && seconds >= 0.0)))
            return wrong("wait-menu wants a menu name and at most a number of seconds");
        const std::wstring name = wide(a[0]);
        m_steps.push_back(waitUntil(
            n, seconds, [name] { return activeMenuName() == name; },
            [name, seconds] {
                return std::string("the menu ") + inQuotes(name) + " did not open within " + secondsText(seconds) +
                       " s (the active menu is " + inQuotes(activeMenuName()) + ")";
            }));
    } else if (w == "wait-goal") {
        if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && !(inputscript::toDouble(a[2], seconds) && seconds >= 0.0)))
            return wrong("wait-goal wants a window, a goal and at most a number of seconds");
        const std::wstring window = wide(a[0]), goal = wide(a[1]);
        // Looks the window up anew on each test, so it may open while the wait is on. A missing
        // one gives a text that serves the final message as well.
        const auto heading = [window] {
            GUIWindow *found = GUISystem::getInstance().findWindow(window);
            GUIAnimationsGoal current;
            return found ? found->getCurrentGoal(current).getName() : std::wstring(L"(no such window)");
        };
        m_steps.push_back(waitUntil(
            n, seconds, [heading, goal] { return heading() == goal; },
            [heading, window, goal, seconds] {
                return "the window " + inQuotes(window) + " did not head for " + inQuotes(goal) + " within " +
                       secondsText(seconds) + " s (it heads for " + inQuotes(heading()) + ")";
            }));
    } else if (w == "wait-settled" && a.empty()) {
        // Takes no argument and has the fixed limit of a minute. As with the other words tested
        // together with a.empty(), a line with arguments falls through to the last branch and is
        // refused.
        m_steps.push_back(waitUntil(
            n, seconds, [this] { return settled(); },
            [this] {
                std::string why = "the table and the windows did not settle within a minute (";
                why += unsettled();
                why += ")";
                return why;
            }));
    } else if (w == "wait-standing") {
        if (a.size() > 1 || (a.size() == 1 && !(inputscript::toDouble(a[0], seconds) && seconds >= 0.0)))
            return wrong("wait-standing wants at most a number of seconds");
        m_steps.push_back(waitUntil(
            n, seconds, [this] { return m_game->isStanding(); },
            [seconds] { return "the screen did not stand within " + secondsText(seconds) + " s"; }));
    } else if (w == "expect-menu") {
        if (a.size() != 1)
            return wrong("expect-menu wants a menu name");
        // Looks once and does not wait. A script that expects a menu after an action has to wait
        // for it first.
        add(n, [name = wide(a[0])](std::string &why) {
            if (activeMenuName() == name)
                return Result::Next;
            why = std::string("the active menu is ") + inQuotes(activeMenuName()) + ", not " + inQuotes(name);
            return Result::Fail;
        });
    } else if (w == "expect-goal" || w == "expect-text") {
        // The text is taken from the raw rest of the line, since splitting into arguments would
        // lose its inner blanks. At least one word of text is needed, so an empty text cannot be
        // expected.
        const std::string text = afterFirstWord(line.rest);
        if (w == "expect-goal" ? a.size() != 2 : a.size() < 2)
            return wrong(w + " wants a window and " + (w == "expect-goal" ? "a goal" : "a text"));
        const bool goal = w == "expect-goal";
        add(n, [window = a[0], goal, want = wide(goal ? a[1] : text)](std::string &why) {
            GUIWindow *found = GUISystem::getInstance().findWindow(wide(window));
            if (!found) {
                why = "no window \"" + window + "\"";
                return Result::Fail;
            }
            std::wstring have;
            if (goal) {
                GUIAnimationsGoal current;
                have = found->getCurrentGoal(current).getName();
            } else if (const GUILabel *label = Solitaire::labelOf(found)) {
                have = label->getText();
            } else {
                why = "the window \"" + window + "\" shows no text";
                return Result::Fail;
            }
            if (have == want)
                return Result::Next;
            why = "the window \"" + window + "\" " + (goal ? "heads for " : "shows ") + inQuotes(have) + ", not " +
                  inQuotes(want);
            return Result::Fail;
        });
    } else if (w == "click" || ((w == "rclick" || w == "dblclick") && a.size() == 1)) {
        // Reached with a wrong count only by "click" itself; "rclick" and "dblclick" come here
        // with exactly one argument, a window name, and in other cases go to the next branch.
        if (a.size() != 1)
            return wrong("click wants a window name");
        // The window is looked up when the step runs, because a line before it may open or move
        // it.
        add(n, [this, n, window = a[0], button = w == "rclick" ? 1 : 0, clicks = w == "dblclick" ? 2 : 1](
                   std::string &why) {
            int x = 0, y = 0;
            if (!windowCentre(window, x, y, why))
                return Result::Fail;
            addFront(clickAt(n, x, y, button, clicks));
            return Result::Next;
        });
    } else if (w == "click-at" || w == "rclick" || w == "dblclick") {
        int x = 0, y = 0;
        // "rclick" and "dblclick" without arguments act where the pointer is; "click-at" has to
        // name its point.
        const bool here = a.empty() && w != "click-at";
        if (!here && !(a.size() == 2 && inputscript::toInt(a[0], x) && inputscript::toInt(a[1], y)))
            return wrong(w + " wants X Y");
        const int button = w == "rclick" ? 1 : 0, clicks = w == "dblclick" ? 2 : 1;
        if (here) {
            // The pointer's place is read inside the step. Read here, it would be known before the
            // moves that still wait in the queue.
            add(n, [this, n, button, clicks](std::string &) {
                addFront(clickAt(n, m_pointerX, m_pointerY, button, clicks));
                return Result::Next;
            });
        } else {
            for (Step &step : clickAt(n, x, y, button, clicks))
                m_steps.push_back(std::move(step));
        }
    } else if (w == "focus") {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off"))
            return wrong("focus wants on or off");
        add(n, [this, gained = a[0] == "on"](std::string &why) {
            if (!platform::pushWindowFocus(m_engine->getWindow().getHandle(), gained)) {
                why = "the focus change could not be sent";
                return Result::Fail;
            }
            return Result::NextFrame;
        });
    } else if (w == "memory" && a.empty()) {
        // Writes to the error stream, led by the line number and the milliseconds since launch, so
        // readings at several places in a script can be compared.
        add(n, [n](std::string &) {
            platform::TickSource &clock = platform::tickSource();
            std::cerr << "gamedrive: line " << n << ", " << platform::tickDelta(clock.ticks(), clock.launchTicks())
                      << " ms: memory (KiB): resident " << residentKib() << ", "
                      << narrow(Vel3DEngine::memoryCounters()) << "; by owner (KiB): "
                      << memoryowners::describe(memoryowners::ownersOf("self")) << "\n";
            return Result::Next;
        });
    } else if (w == "cpu" && a.empty()) {
        add(n, [n](std::string &) {
            platform::TickSource &clock = platform::tickSource();
            timespec used{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
            // Whole milliseconds for the entire process: 2 s and 3900000 ns print as 2003. The
            // device's counters follow only if there is a device.
            std::cerr << "gamedrive: line " << n << ", " << platform::tickDelta(clock.ticks(), clock.launchTicks())
                      << " ms: processor time (ms): " << used.tv_sec * 1000 + used.tv_nsec / 1000000;
            if (const platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice())
                std::cerr << ", frames presented " << device->presentCount() << ", drawn in place "
                          << device->presentsInPlace() << ", pixels in place " << device->pixelsDrawnInPlace();
            std::cerr << "\n";
            return Result::Next;
        });
    } else if (w == "record" && a.empty()) {
        add(n, [this](std::string &) {
            // Overwrites the values in place, which drops an earlier recording and keeps the
            // address that DrivenGame holds valid. The start readings below are what "report"
            // subtracts.
            m_times = FrameTimes();
            m_times.on = true;
            m_times.started = std::chrono::steady_clock::now();
            m_times.startProcessMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            m_times.startThreadMs = threadMs();
            return Result::Next;
        });
    } else if (w == "report" && a.empty()) {
        add(n, [this, n](std::string &why) {
            // "report" ends the recording it prints, so a second one without a new "record" fails
            // here.
            if (!m_times.on) {
                why = "report without record";
                return Result::Fail;
            }
            // The other threads are the driver's rasteriser's (and the
            // sound's, which cost next to nothing): their time per present
            // is what a frame's pixels cost.
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - m_times.started).count();
            // The process's time less the main thread's, both since the start: 900 ms less 300 ms
            // leaves 600 ms, which over 300 presents makes 2 ms each.
            const double others =
                cpuMs(CLOCK_PROCESS_CPUTIME_ID) - m_times.startProcessMs - (threadMs() - m_times.startThreadMs);
            // Three presents leave two gaps, hence the one added. Without a last present there was
            // none at all, and the divisions below are then replaced by 0.
            const std::size_t presents = m_times.lastPresent ? m_times.presentGapsMs.size() + 1 : 0;
            std::ostringstream rates;
            rates.setf(std::ios::fixed);
            rates.precision(2);
            rates << "presents per second " << (seconds > 0.0 ? static_cast<double>(presents) / seconds : 0.0)
                  << "; other threads' processor time per present (ms): "
                  << (presents > 0 ? others / static_cast<double>(presents) : 0.0);
            std::cerr << "gamedrive: line " << n << ": " << m_times.workMs.size()
                      << " frames; update and render, the main thread's processor time (ms): "
                      << spreadOf(m_times.workMs) << "; between presents (ms, " << presents
                      << " presents): " << spreadOf(m_times.presentGapsMs) << "; " << rates.str()
                      << "; live particles: fewest "
                      << m_times.fewestParticles << ", most " << m_times.mostParticles
                      << "; longest first frame of a screen (ms): " << m_times.longestFirstMs << " ("
                      << inQuotes(m_times.longestFirstMenu) << ")\n";
            m_times.on = false;
            return Result::Next;
        });
    } else if (w == "particles") {
        int count = 0;
        if (a.size() != 1 || !inputscript::toInt(a[0], count) || count < 0)
            return wrong("particles wants a count of live particles (0 or more)");
        add(n, [this, count](std::string &why) {
            // A count above 0 needs the tip button, where the effects start. A count of 0 ends
            // them and works without it.
            if (count > 0 && !GUISystem::getInstance().findWindow(kTipButton)) {
                why = "no tip button \"" + narrow(kTipButton) + "\" to start its effect at";
                return Result::Fail;
            }
            m_keptParticles = static_cast<std::size_t>(count);
            // Forgets the old schedule, so that keepParticles() starts counting from the time of
            // its next call.
            m_nextEffectMs.reset();
            return Result::Next;
        });
    } else if (w == "lose-textures" && a.empty()) {
        add(n, [](std::string &why) {
            platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
            if (!device) {
                why = "no device";
                return Result::Fail;
            }
            device->simulateLostTextures();
            return Result::NextFrame;
        });
    } else if (w == "next-tutorials" && a.empty()) {
        m_steps.push_back(tutorialPage(n, 0));
    } else if (w == "play") {
        int first = 1, last = 0;
        // The numbers count from 1 and include both ends. An explicit last number is at least 1,
        // so last = 0 can stand for one that was not given.
        if (a.empty() || a.size() > 3 || (a.size() > 1 && !(inputscript::toInt(a[1], first) && first >= 1)) ||
            (a.size() > 2 && !(inputscript::toInt(a[2], last) && last >= first)))
            return wrong("play wants a file and at most the first and last of its actions (from 1)");
        // Read while the line is being made into steps, so a missing file or a range beyond the
        // recording already shows when the lines are checked.
        std::ifstream in(resolve(a[0]));
        if (!in)
            return wrong("cannot read the recorded game \"" + resolve(a[0]).string() + "\"");
        std::vector<std::string> actions;
        for (std::string text; std::getline(in, text);) {
            // Recordings with Windows line ends keep a carriage return after getline(), which
            // would become part of the action and keep it from being found.
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            // Takes the text behind the 5 characters of "play " and passes over all other lines,
            // which do not count in the numbering either.
            if (text.rfind("play ", 0) == 0)
                actions.push_back(text.substr(5));
        }
        if (last == 0)
            last = static_cast<int>(actions.size());
        if (actions.empty() || last > static_cast<int>(actions.size()))
            return wrong(std::string("the recorded game has ") + std::to_string(actions.size()) + " actions");
        for (int i = first; i <= last; ++i) {
            // Each action waits until the one before it has come to rest, as cards in flight offer
            // no steady point to click. Nothing waits after the last action, so a check that
            // follows needs its own "wait-settled".
            m_steps.push_back(waitUntil(
                n, kDefaultLimit, [this] { return settled(); },
                [i] { return std::string("the table did not settle before action ") + std::to_string(i); }));
            m_steps.push_back(waitFrames(n, kActionPauseFrames));
            for (Step &step : playAction(n, actions[static_cast<std::size_t>(i - 1)]))
                m_steps.push_back(std::move(step));
        }
    } else if (w == "choose") {
        if (a.size() != 3)
            return wrong("choose wants a category, a game and a variant");
        // Each list is filled when the one before it was clicked, so each
        // button is looked for when its turn comes.
        const Panel panels[] = {{L"FG_KategoriePanel", &Solitaire::SolitaireManager::getCategorieButtons},
                                {L"FG_GamePanel", &Solitaire::SolitaireManager::getGameButtons},
                                {L"FG_VariantenPanel", &Solitaire::SolitaireManager::getVariantButtons}};
        // Queues one step for each of the three lists. Its click and a short pause go in front of
        // the next list's step, so that list has had time to fill before it is searched.
        for (std::size_t i = 0; i < 3; ++i)
            add(n, [this, n, panel = panels[i], entry = wide(a[i])](std::string &why) {
                int x = 0, y = 0;
                if (!entryCentre(panel, entry, x, y, why))
                    return Result::Fail;
                std::vector<Step> steps = clickAt(n, x, y, 0, 1);
                steps.push_back(waitFrames(n, kActionPauseFrames));
                addFront(std::move(steps));
                return Result::Next;
            });
    } else if (w == "clock") {
        std::uint32_t ticks = 0;
        if (a.size() != 1 || !toTicks(a[0], ticks))
            return wrong("clock wants a count of milliseconds (0 to 4294967295)");
        add(n, [this, ticks](std::string &why) {
            // Only a run on the stepped clock has one to set; in real time the word fails.
            if (!m_clock) {
                why = "this run has no stepped clock";
                return Result::Fail;
            }
            m_clock->set(ticks);
            // The jump is no time that passed: the game's timer takes it as
            // the start of its next step, as after a game's start.
            m_engine->getTimer().update();
            // The second call measures from the new count while the clock stands still, which
            // leaves a step without the jump in it.
            m_engine->getTimer().update();
            return Result::Next;
        });
    } else if (w == "desktop") {
        int width = 0, height = 0;
        if (a.size() != 2 || !inputscript::toInt(a[0], width) || !inputscript::toInt(a[1], height) || width <= 0 ||
            height <= 0)
            return wrong("desktop wants a width and a height");
        add(n, [this, width, height](std::string &why) {
            if (!m_display) {
                why = "this run has no scripted desktop (--desktop)";
                return Result::Fail;
            }
            // The new sizes must be in place before the change is announced, since the window asks
            // for them in answer. For 1920 by 1080 the work area becomes 1920 by 1040.
            setDesktop(*m_display, width, height);
            m_display->sendDisplayChange();
            return Result::NextFrame;
        });
    } else if (w == "expect-game") {
        if (a.size() != 1)
            return wrong("expect-game wants a game number");
        // Compared as text and not as a number, so "007" does not match "7".
        add(n, [want = wide(a[0])](std::string &why) {
            const std::wstring have = Solitaire::Kartenmanager::getInstance().getGameName();
            if (have == want)
                return Result::Next;
            why = std::string("the table dealt game ") + inQuotes(have) + ", not " + inQuotes(want);
            return Result::Fail;
        });
    } else if (w == "quit" && a.empty()) {
        m_steps.push_back(closeWindow(n));
    } else {
        return wrong("cannot run this line");
    }
    return true;
}

// To be called once for each presented frame. It notes the time since the last present while
// recording, and serves an open picture request.
void ScriptRunner::onPresent()
{
    if (m_times.on) {
        const auto now = std::chrono::steady_clock::now();
        // The first present of a recording has none before it and just sets the start of the next
        // gap.
        if (m_times.lastPresent)
            m_times.presentGapsMs.push_back(std::chrono::duration<double, std::milli>(now - *m_times.lastPresent).count());
        m_times.lastPresent = now;
    }
    // Goes on only while a request is open and has no outcome, so a picture is taken once even if
    // more frames are presented before its step runs again.
    if (m_png.empty() || m_pngWritten || !m_pngError.empty())
        return;
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    platform::Image image;
    // Failures are not reported here but left in m_pngError; the waiting step picks them up and
    // fails with its own line number.
    if (!device || !device->readBackBuffer(image))
        m_pngError = "the back buffer could not be read";
    else if (!platform::writePngFile(image, m_png))
        m_pngError = "cannot write \"" + m_png.string() + "\"";
    else
        m_pngWritten = true;
}

} // namespace gamedrive
