// The script of a gamedrive run, carried out one step per drawn frame from
// the engine's tick (see GameDrive.h for the words).
//
// Each line becomes steps when its turn comes, so what it looks up (a
// window's rectangle, a card's point) is the state of that frame. A step
// that sends input sends one batch of SDL events and lets a frame pass, so
// the window messages are dispatched and the input polled before the next.
// Every wait has a limit; a step that fails stops the script, names its
// line, and ends the main loop with exit code 1. After the last line (or
// quit) the window's close button is pressed; a window still open ten
// seconds later ends the loop as a failure.
//
// The runner borrows the engine and the game; both outlive it.
#pragma once

#include "InputScript.h"

#include "game/app/SolitaireGame2.h"
#include "signals/sigslot.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vel3D {
class GUIWindow;
class Vel3DEngine;
} // namespace Vel3D

namespace Solitaire {
class SolitaireManager;
}

namespace platform {
class FakeTickSource;
class ScriptedDisplay;
} // namespace platform

namespace gamedrive {

struct Options;

// The game as the driver runs it: each frame is worked out as the game
// works out a frame it may skip, without reaching a pixel, unless drawing
// is on; then every frame is drawn and presented. A run thus spends no time
// on pictures nobody looks at, and the pictures it takes are those the game
// draws. A run in real time renders as the program does: it draws what
// changed and sleeps while the screen stands; a picture asked for is drawn.
//
// While a recording runs (the record and report words) it times each frame:
// the main thread's processor time of its update and render (the
// rasteriser's own threads left out), the time between presents, the live
// particles, and the first frame of each screen (wall time from the update
// to the end of the render of the frame that first draws a menu made
// active, when its textures come back).
struct FrameTimes {
    bool on = false;
    std::vector<double> workMs;
    std::vector<double> presentGapsMs;
    std::optional<std::chrono::steady_clock::time_point> lastPresent;
    double pendingMs = 0.0;
    std::size_t fewestParticles = 0, mostParticles = 0;
    double longestFirstMs = 0.0;
    std::wstring longestFirstMenu;
    // When recording began: the wall clock, the process's and the main
    // thread's processor time (ms).
    std::chrono::steady_clock::time_point started;
    double startProcessMs = 0.0, startThreadMs = 0.0;
};

class DrivenGame : public Solitaire::SolitaireGame2 {
public:
    void setDrawing(bool on) { m_drawing = on; }
    void setAsTheProgram(bool on)
    {
        m_asTheProgram = on;
        setSkipUnchangedFrames(on);
    }
    void setFrameTimes(FrameTimes *times) { m_times = times; }
    void update() override;
    void render() override;
    // The last frame found the screen standing: its picture unchanged,
    // nothing moving and nothing due at once.
    bool isStanding();

private:
    void draw();

    bool m_drawing = false;
    bool m_unchanged = false;
    bool m_asTheProgram = false;
    FrameTimes *m_times = nullptr;
    std::wstring m_drawnMenu;
    std::chrono::steady_clock::time_point m_frameStart;
};

// The scripted desktop of that size, its work area all but a task bar.
void setDesktop(platform::ScriptedDisplay &display, int width, int height);

class ScriptRunner : public sigslot::has_slots<> {
public:
    // Relative file names of the script's lines are taken from `base`.
    ScriptRunner(Vel3D::Vel3DEngine &engine, DrivenGame &game, const Options &options,
                 std::vector<inputscript::Line> lines, std::filesystem::path base);
    ~ScriptRunner() override;
    // Whether every line is one the run can carry out (known words, their
    // values, the recorded games they name), before the program starts:
    // false with "line N: ..." for the first that is not. What the lines
    // find once the game runs (menus, windows, the table) is not checked.
    static bool checkLines(const Options &options, const std::vector<inputscript::Line> &lines,
                           const std::filesystem::path &base, std::string &error);
    ScriptRunner(const ScriptRunner &) = delete;
    ScriptRunner &operator=(const ScriptRunner &) = delete;

    // The run's stepped clock, which the clock word sets (none: the word
    // fails).
    void setClock(platform::FakeTickSource *clock) { m_clock = clock; }
    // The run's scripted desktop, which the desktop word changes (none: the
    // word fails).
    void setDisplay(platform::ScriptedDisplay *display) { m_display = display; }

    void onTick();
    void onRendered() { ++m_renders; }
    // From the device's present hook, while the frame can still be read:
    // a picture the script asked for is written.
    void onPresent();

    bool failed() const { return m_failed; }
    long frames() const { return m_renders; }
    const std::string &error() const { return m_error; }

private:
    enum class Result {
        Next,      // done; the next step runs in this frame
        NextFrame, // done; the next step runs in the next frame
        Wait,      // not done; again in the next frame
        Fail,
    };
    struct Step {
        int line = 0;
        std::function<Result(std::string &error)> run;
    };

    // A runner that only makes the lines' steps (checkLines).
    ScriptRunner(const Options &options, std::filesystem::path base);
    void fail(int line, const std::string &why);
    // The next line's steps; false after the last line.
    bool takeNextLine();
    bool addLineSteps(const inputscript::Line &line, std::string &error);
    void addStartSteps();
    // Appends (or, with front, puts before what waits) the steps.
    void add(int line, std::function<Result(std::string &)> run);
    void addFront(std::vector<Step> steps);

    // A point of the picture (the back buffer) in the window's pixels.
    void toWindow(int &x, int &y) const;
    // Step builders.
    Step mouseMove(int line, int x, int y);
    Step mouseButton(int line, int button, bool down, int clicks = 1);
    std::vector<Step> clickAt(int line, int x, int y, int button, int clicks);
    // A list of the free-game screen: its panel and the catalogue's buttons
    // in it.
    struct Panel {
        const wchar_t *name;
        const std::vector<Vel3D::GUIWindow *> &(Solitaire::SolitaireManager::*buttons)() const;
    };
    // The centre of the list's button for the catalogue entry of that name,
    // scrolled into view.
    static bool entryCentre(const Panel &panel, const std::wstring &entry, int &x, int &y, std::string &error);
    Step keyStroke(int line, const inputscript::Stroke &stroke);
    // Waits of frames of 1/60 s: frames drawn on the stepped clock, their
    // time on the real clock in a run in real time.
    Step waitFrames(int line, long frames);
    Step waitUntil(int line, double seconds, std::function<bool()> done, std::function<std::string()> why);
    // Whether the wait that began at the first call (started holds its
    // start) has not yet lasted `frames`; each call in a run on the stepped
    // clock counts one frame.
    bool waiting(long frames, long &counted, std::optional<std::uint32_t> &started) const;
    Step closeWindow(int line);
    // While a tutorial shows: a click on "T_WEITER", a pause, and again.
    Step tutorialPage(int line, int pagesSeen);
    std::vector<Step> playAction(int line, const std::string &action);

    // Window centre; false with a message when there is no such window.
    bool windowCentre(const std::string &name, int &x, int &y, std::string &error) const;
    bool settled() const;
    // Starts the tip's ready effect at the tip button as often as the
    // particles word's count needs.
    void keepParticles();
    // What keeps the table or the windows from settling, for a failure.
    std::string unsettled() const;
    std::filesystem::path resolve(const std::string &file) const;
    // A picture's file: a relative name in the run's picture folder.
    std::filesystem::path resolvePicture(const std::string &file) const;

    // Null in a runner that only checks the lines.
    Vel3D::Vel3DEngine *m_engine = nullptr;
    DrivenGame *m_game = nullptr;
    const Options &m_options;
    std::vector<inputscript::Line> m_lines;
    std::size_t m_nextLine = 0;
    std::filesystem::path m_base;
    std::deque<Step> m_steps;
    bool m_started = false;
    bool m_closing = false;
    bool m_stopped = false;
    bool m_failed = false;
    std::string m_error;
    platform::FakeTickSource *m_clock = nullptr;
    platform::ScriptedDisplay *m_display = nullptr;
    long m_renders = 0;
    long m_steppedAt = -1;
    FrameTimes m_times;
    // The live particles the particles word keeps (0: none).
    std::size_t m_keptParticles = 0;
    std::optional<std::uint32_t> m_nextEffectMs; // when the next effect is due
    int m_pointerX = 0;
    int m_pointerY = 0;
    // The picture the script waits for (empty when none) and whether it was
    // written.
    std::filesystem::path m_png;
    bool m_pngWritten = false;
    std::string m_pngError;
};

} // namespace gamedrive
