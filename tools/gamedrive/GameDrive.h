// gamedrive: the whole program driven by a script, off-screen and
// deterministic, for the pictures a player would see.
//
// run() goes through the program's real start (runProgram with the game's
// settings and its own game part) in the data folder, with a fresh user data
// folder unless one is given, on the off-screen video driver unless the
// environment names another, and on the engine's silent output (no OpenAL
// device: the sounds play on the game's own clock and nothing is heard,
// which nothing could be in step with anyway). The engine's tick source
// is a fake clock that moves only inside the program's own waits (the splash
// pictures, the main loop's wait for the next frame), so frames come 1/60 s
// of game time apart and as fast as the machine draws them. The script runs
// from the engine's tick, one step per drawn frame, and sends everything as
// SDL events into the platform's queue, the road a player's input takes.
//
// Script lines: the input scripts' shared words (tools/inputscript: move,
// press, release, wheel, key, type, wait, png) and
//   wait-menu NAME [SECONDS]   until the menu is the active one (default 60)
//   wait-goal WINDOW GOAL [SECONDS]
//                              until the window heads for the goal
//                              (default 60)
//   wait-settled               until no card moves and no window blends
//   wait-standing [SECONDS]    until a frame finds the screen standing: its
//                              picture unchanged, nothing moving (the hint
//                              button filled, no fade of the music) and
//                              nothing due at once (default 60)
//   click WINDOW               to the centre of its screen rectangle, press,
//                              release
//   click-at X Y
//   rclick [WINDOW | X Y]      a right click (at the pointer without place)
//   dblclick [WINDOW | X Y]    two left clicks within the double-click time
//   focus off|on               the window losing or gaining the focus
//   next-tutorials             clicks "T_WEITER" while a tutorial shows
//                              that it pages on (not the story's picture)
//   clock TICKS                the program's clock jumps to TICKS ms and
//                              runs on from there (the game's timer takes
//                              the jump as no time passed): an unnumbered
//                              deal (a campaign level) takes the count of
//                              the moment it deals as its game number, a
//                              fixed number of ms after the jump for a
//                              given road of steps (expect-game tells)
//   expect-game NUMBER         the game number the table dealt
//   choose CATEGORY GAME VARIANT
//                              clicks the free-game screen's three lists'
//                              buttons of those catalogue entries, each
//                              list scrolled to show its button first
//   play FILE [FIRST [LAST]]   a recorded game's "play" lines (FIRST to LAST,
//                              from 1) as the mouse plays them: each card's
//                              or pile's point on the table through the
//                              table camera and the renderer to the window,
//                              a drag to its target, the table left to settle
//   expect-menu NAME
//   expect-goal WINDOW GOAL    the goal the window heads for
//   expect-text WINDOW TEXT    the label's text (the rest of the line)
//   memory                     the resident memory and the program's own
//                              counters (textures' processor copies,
//                              device textures, decoded sounds, linked
//                              effect programs) on stderr:
//                              "gamedrive: line N, T ms: memory (KiB):
//                              resident R, ...; by owner (KiB): heap H,
//                              ..." (T since the launch; the owners as
//                              tools/measure/MemoryOwners.h sums them)
//   cpu                        the processor time of the program so far
//                              and the frames presented on stderr:
//                              "gamedrive: line N, T ms: processor time
//                              (ms): P, frames presented F, drawn in place
//                              I, pixels in place X" (I of them drawn only
//                              where they changed, X pixels in all)
//   record                     starts timing the frames (see report)
//   report                     what the frames since record took, on
//                              stderr: the main thread's processor time of
//                              each frame's update and render, the time
//                              between presents (median, 95th percentile,
//                              most), presents per second, the other
//                              threads' processor time per present (the
//                              software renderer's rasteriser's), the
//                              fewest and most live particles,
//                              and the longest first frame of a screen
//                              (from its update to its render's end)
//   particles N                from the next frame on, the tip's ready
//                              effect (its reminder, the stronger one)
//                              starts at the tip button ("I_TIPP") N / 12
//                              times a second, evenly, which keeps about
//                              N particles or more alive (0: no more)
//   lose-textures              the device loses what it holds of the
//                              textures and is reset, as a lost device is:
//                              every picture is to come back
//   desktop WIDTH HEIGHT       the scripted desktop (--desktop) changes to
//                              that size and tells the windows, as when
//                              the player switches the monitor's mode
//   quit                       the window's close button
// With --desktop WxH the program runs on a scripted display of that size
// (its work area 40 pixels lower) offering 800 x 600, 1024 x 768,
// 1280 x 720, 1680 x 1050 and 1920 x 1080 at 60 Hz, in place of the
// off-screen display's one mode, so that the options can choose among them.
// Pictures named by a relative path (png, --loading-png) go to the folder of
// --out DIR, made when missing, or else to the current folder; the shipped
// scripts name theirs so, and each run given a folder of its own keeps its
// pictures apart from every other run's.
// A script that ends without quit closes the window after its last line.
// A failing line stops the run: "line N: ..." on stderr and exit code 1.
// A line that cannot be run at all (an unknown word, a wrong value, a
// recorded game that cannot be read) stops it so before the program starts.
//
// With --real-time the program runs as a player runs it: on the engine's
// own clock, on the display and sound device the environment gives (the
// X display of $DISPLAY), drawing as the game draws: only what changed,
// the loop sleeping while the screen stands. The same words work,
// each wait then lasting its time on the real clock (a frame counts as
// 1/60 s), except clock, which needs the stepped clock. Its runs are for
// measuring the program (tools/measure/measure.sh), not for pictures that
// must come out the same every time.
// With --on-change the stepped clock draws as the game draws (only what
// changed, in place where it can): the same frames every run, for counting
// what drawing them costs (instructions, the rasteriser's processor time).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gamedrive {

struct Options {
    std::filesystem::path root = "gamedata";
    std::filesystem::path script;
    // The user data folder ($XDG_DATA_HOME); empty: a fresh one.
    std::filesystem::path userFolder;
    // Where pictures named by a relative path go; empty: the current folder.
    std::filesystem::path pictureFolder;
    std::wstring language;
    // A loading frame as presented: the first whose bar shows at least
    // loadingProgress.
    std::filesystem::path loadingPng;
    float loadingProgress = 0.0f;
    std::wstring profile;
    // CATEGORY/GAME/VARIANT of the catalogue.
    std::wstring category, game, variant;
    std::wstring gameNumber;
    // The engine's own clock, the environment's display and sound device.
    bool realTime = false;
    // Drawing as the game draws (only what changed) on the stepped clock.
    bool onChange = false;
    // A scripted desktop's size (0: the display's own).
    int desktopWidth = 0, desktopHeight = 0;
};

// The command line (without the program name); false with a message for
// anything it does not understand or a missing --script.
bool parseOptions(const std::vector<std::string> &args, Options &out, std::string &error);
std::string usage();

// The program: the exit code (0 when the whole script ran).
int run(const Options &options);

} // namespace gamedrive
