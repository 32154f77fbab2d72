// The GUI viewer: one or more GUI files on a device of their own, with no
// game around them, drawn to a PNG or shown live in a window.
//
// A Viewer opens the device at the size asked for (off-screen with
// SDL_VIDEODRIVER=offscreen or without a display), makes the data root the
// search folder, loads the effects and takes "Sprite" for the engine's own
// sprite batcher as the game does (the D3DX drawer when that effect cannot
// be had, or when asked for), reads the fonts ("data\font.fnt" when there
// is one, then the font files asked for) and the language texts
// ("data\texte.lng" when there is one), then the GUI files into the GUI
// system. With a menu file it reads the keyboard layouts
// ("tastaturlayout.lay") and then the menu file, which loads its own GUI
// files and starts its menus; the menus' links hear the clicks and keys,
// and each step updates their timers.
// GUI time moves only by step (fixed steps), so what a script shows does
// not depend on the machine. The mouse goes the game's way: synthetic SDL
// events through the platform's queue into the input interface, whose
// signals reach the GUI system's handlers (MouseBridge).
//
// Failures are reported as false with a message; nothing throws. One viewer
// at a time (the device, the input interface and the GUI system are
// process-wide); close() (or the destructor) lets go of all of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {
class LanguageManager;
}

namespace inputscript {
struct Stroke;
}

namespace guiview {

enum class DrawerKind { Own, D3DX };

struct Options {
    std::filesystem::path root = "gamedata";
    int width = 1024;
    int height = 768;
    std::vector<std::wstring> guiFiles;
    // A menu file, read after the GUI files, and the menu made active then.
    std::wstring menuFile;
    std::wstring startMenu;
    // The language made current after "data\texte.lng" (a node naming it
    // as DEF_LANGUAGE, read as the game switches); empty keeps the file's.
    std::wstring language;
    // Font files read after "data\font.fnt", in this order.
    std::vector<std::wstring> fontFiles;
    // Language files read after "data\texte.lng", in this order.
    std::vector<std::wstring> languageFiles;
    // WINDOW=GOAL pairs, set (with force) before the first step.
    std::vector<std::pair<std::wstring, std::wstring>> goals;
    // A tutorial file read after the GUI files, and the strip started then.
    std::wstring tutorialFile;
    std::wstring strip;
    int frames = 1;
    double dt = 1.0 / 60.0;
    std::filesystem::path script;
    DrawerKind drawer = DrawerKind::Own;
    std::filesystem::path png;
    // The sound system on "data\Sounds\sounds.snd" (silent without a sound
    // device), so that the menus' SOUND links are heard.
    bool sounds = false;
    // With a menu file: one PNG per menu into this folder (<menu>.png).
    std::filesystem::path allMenus;
    // With allMenus: also sizes.txt there, per menu the decoded size of
    // each picture its drawing used (PictureSizes.h).
    bool sizes = false;
    bool window = false;
    // Only load: the data warnings decide the exit code (1 when there were
    // any); no picture and no window are needed.
    bool check = false;
};

// The command line (without the program name); --gui and --fonts take
// every following word up to the next option. False with a message for
// anything it does not understand, when neither --gui nor --menus is given,
// for --menu or --all-menus without --menus, for --strip without
// --tutorial, for --lang without a name the language file knows (checked
// when opening), or when --png, --all-menus, --window and --check are all
// missing.
bool parseOptions(const std::vector<std::string> &args, Options &out, std::string &error);
// How to call it.
std::string usage();

class MouseBridge;

class Viewer {
public:
    Viewer();
    ~Viewer();
    Viewer(const Viewer &) = delete;
    Viewer &operator=(const Viewer &) = delete;

    // Device, effects, drawer, GUI files, goals, the tutorial file and its
    // strip; false with a message when the device cannot be had, a GUI or
    // tutorial file cannot be read or the strip does not exist. Notes
    // (such as a drawer fallback) go to `notes`.
    bool open(const Options &options, std::string &error, std::string &notes);
    void close();

    // One fixed GUI step of dt seconds: the input is polled, then the GUI,
    // the menus' timers and the tutorial overlay are updated.
    void step(double dt);
    // Clears the back buffer and draws the GUI.
    void drawFrame();
    // The whole back buffer as a PNG file.
    bool writePng(const std::filesystem::path &file, std::string &error);
    // Each menu of the menu file in turn made active and shown after
    // `steps` GUI steps, into <folder>/<menu>.png (and sizes.txt with
    // the options' sizes); false at the first that cannot be written.
    bool writeAllMenus(const std::filesystem::path &folder, int steps, std::string &error);
    // Runs a script (see runScriptText); the file's errors as for it.
    bool runScript(const std::filesystem::path &file, std::string &error);
    // The input scripts' shared words (tools/inputscript: move, press,
    // release, wheel, key, type, wait in steps of the options' dt, png),
    // "next" (the running tutorial strip's next page) and "probe WINDOW
    // [DX DY]" (a line of probeLines(): see probe). False at the first line
    // it cannot run, naming it.
    bool runScriptText(const std::string &text, std::string &error);

    // What a window shows now: its effective alpha and the colour of the
    // back buffer's pixel DX, DY from its top-left (its centre without
    // them), after drawing the frame. False with a message when there is
    // no such window, the point lies off the screen or the buffer cannot be
    // read.
    struct Probe {
        double alpha = 0.0;
        int x = 0, y = 0;
        std::uint32_t color = 0; // 0xAARRGGBB
    };
    bool probe(const std::wstring &window, const std::pair<int, int> *offset, Probe &out, std::string &error);
    // The script's probes so far, one line each:
    // "WINDOW alpha 0.500 pixel X Y AARRGGBB".
    const std::vector<std::string> &probeLines() const { return m_probeLines; }
    // Shows the GUI in the window with the real mouse until it is closed.
    int runLive();

    MouseBridge &mouse() { return *m_mouse; }
    // The language texts the labels show (the GUI's language manager while
    // the viewer is open).
    Vel3D::LanguageManager &languages();
    const Options &options() const { return m_options; }

private:
    // Sends the key strokes in order; false when one has no SDL key.
    bool pressStrokes(const std::vector<inputscript::Stroke> &strokes);

    struct State;
    std::unique_ptr<State> m_state;
    std::unique_ptr<MouseBridge> m_mouse;
    Options m_options;
    std::vector<std::string> m_probeLines;
};

// The program: parses, opens, runs the frames (and the script), writes the
// PNG or runs live; the exit code (0 on success). The script's probes go to
// stdout. Messages go to stderr, and
// so does every data warning of what was loaded ("file:line: element:
// what"); with --check a warning makes the exit code 1.
int run(const std::vector<std::string> &args);

} // namespace guiview
