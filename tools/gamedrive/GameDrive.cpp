/*
 * Turns a command line into one scripted run of the program and its exit code. parseOptions fills
 * an Options, then run settles the paths, checks the script and makes the folders before it enters
 * the data folder and hands runProgram its hooks. The playGame hook builds the game and lets a
 * ScriptRunner drive engine.run, while the device's present hook feeds first the loading capture
 * and then the runner. The hooks share run's local variables by reference, so the order in which
 * those are made, reset and unhooked matters.
 */
#include "GameDrive.h"

#include "InputScript.h"
#include "ScriptRunner.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/runtime/StartUp.h"
#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/OALSound.h"
#include "game/app/GameHooks.h"
#include "game/app/SolitaireGame2.h"
#include "game/presentation/VelGlobals.h"
#include "platform/base/Image.h"
#include "platform/base/TickSource.h"
#include "platform/base/Utf.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "platform/window/Shell.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace gamedrive {

namespace {

// A fresh folder under the system's temporary folder.
std::filesystem::path freshFolder()
{
    // mkdtemp writes the chosen name over the six X of this string, so it needs a writable buffer
    // of its own. The empty path returned on failure makes run() stop with exit code 1.
    std::string pattern = (std::filesystem::temp_directory_path() / "gamedrive-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// The loading frame the run is to keep, taken in the device's present hook
// while the game loads.
struct LoadingCapture {
    // An empty path means that no loading frame was asked for, and onPresent then does nothing.
    std::filesystem::path file;
    float progress = 0.0f;
    bool taken = false;
    // Set once when reading or writing the picture fails; it also stops further tries, so the
    // first message is the one reported.
    std::string error;

    // Called at each present, it keeps the first frame whose bar has come far enough and ignores
    // later ones.
    void onPresent()
    {
        if (file.empty() || taken || !error.empty())
            return;
        // A window that is not there yet, or is no progress bar, gives null here, and the next
        // present tries again.
        const auto *bar = dynamic_cast<const Vel3D::GUIProgressBar *>(
            Vel3D::GUISystem::getInstance().findWindow(L"LS_SplashProgress"));
        // The small margin lets a rounded bar value count: for 0.5 asked, a bar at 0.49995 passes,
        // one at 0.4998 does not.
        if (!bar || bar->getProgress() + 1e-4f < progress)
            return;
        platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
        platform::Image image;
        if (!device || !device->readBackBuffer(image))
            error = "the loading frame could not be read";
        else if (!platform::writePngFile(image, file))
            error = "cannot write \"" + file.string() + "\"";
        else
            taken = true;
    }
};

} // namespace

std::string usage()
{
    return "usage: gamedrive --script FILE [--root DIR] [--user DIR] [--lang NAME] [--loading-png FILE@PROGRESS]\n"
           "                 [--profile NAME] [--start CATEGORY/GAME/VARIANT [--game N]] [--real-time] [--on-change]\n"
           "                 [--desktop WxH] [--out DIR]\n";
}

// Options are stored as they are met, so a repeated one overwrites the earlier value, and out may
// be partly filled when this returns false.
bool parseOptions(const std::vector<std::string> &args, Options &out, std::string &error)
{
    // Remembers that --game was given, since --start may come after it; the two can be checked
    // together only after the loop.
    bool numbered = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--real-time") {
            out.realTime = true;
            continue;
        }
        if (a == "--on-change") {
            out.onChange = true;
            continue;
        }
        // What passes this test takes a value. The last else below handles whatever no branch
        // names, so an option added here without a branch of its own would be read as --start.
        if (a != "--script" && a != "--root" && a != "--user" && a != "--lang" && a != "--loading-png" &&
            a != "--profile" && a != "--start" && a != "--game" && a != "--desktop" && a != "--out") {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
        // An empty value counts as missing, so the branches below can rely on v holding at least
        // one character.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = a + " needs a value";
            return false;
        }
        const std::string &v = args[++i];
        if (a == "--script") {
            out.script = v;
        } else if (a == "--root") {
            out.root = v;
        } else if (a == "--user") {
            out.userFolder = v;
        } else if (a == "--out") {
            out.pictureFolder = v;
        } else if (a == "--lang") {
            out.language = platform::utf8ToUtf16(v);
        } else if (a == "--profile") {
            out.profile = platform::utf8ToUtf16(v);
        } else if (a == "--game") {
            int number = 0;
            // The number is parsed only to check it; the text itself is what gets stored.
            if (!inputscript::toInt(v, number) || number < 0) {
                error = "--game wants a game number, not \"" + v + "\"";
                return false;
            }
            out.gameNumber = platform::utf8ToUtf16(v);
            numbered = true;
        } else if (a == "--desktop") {
            // "1280x720" splits at index 4 into 1280 and 720. Both sizes must be above 0, because
            // a width of 0 means that no scripted desktop is wanted.
            const std::size_t x = v.find('x');
            if (x == std::string::npos || !inputscript::toInt(v.substr(0, x), out.desktopWidth) ||
                !inputscript::toInt(v.substr(x + 1), out.desktopHeight) || out.desktopWidth <= 0 ||
                out.desktopHeight <= 0) {
                error = "--desktop wants WIDTHxHEIGHT, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--loading-png") {
            const std::size_t at = v.rfind('@');
            double progress = 0.0;
            if (at == std::string::npos || at == 0 || !inputscript::toDouble(v.substr(at + 1), progress) ||
                progress < 0.0 || progress > 1.0) {
                error = "--loading-png wants FILE@PROGRESS (0 to 1), not \"" + v + "\"";
                return false;
            }
            out.loadingPng = v.substr(0, at);
            out.loadingProgress = static_cast<float>(progress);
        } else {
            const std::size_t first = v.find('/');
            // For "A/B/C" first is 1 and second is 3. Without any slash second becomes npos as
            // well, so the one test below covers both cases.
            const std::size_t second = first == std::string::npos ? first : v.find('/', first + 1);
            // Refuses fewer or more than two slashes and an empty part at the start, middle or
            // end, such as "/B/C", "A//C" or "A/B/".
            if (second == std::string::npos || first == 0 || second == first + 1 || second + 1 == v.size() ||
                v.find('/', second + 1) != std::string::npos) {
                error = "--start wants CATEGORY/GAME/VARIANT, not \"" + v + "\"";
                return false;
            }
            out.category = platform::utf8ToUtf16(v.substr(0, first));
            out.game = platform::utf8ToUtf16(v.substr(first + 1, second - first - 1));
            out.variant = platform::utf8ToUtf16(v.substr(second + 1));
        }
    }
    if (out.script.empty()) {
        error = "no --script";
        return false;
    }
    // The variant is empty only when --start was not given, since an empty part is refused above.
    if (numbered && out.variant.empty()) {
        error = "--game needs --start";
        return false;
    }
    return true;
}

int run(const Options &given)
{
    Options options = given;
    std::error_code ec;
    // Taken before the current folder changes to the data folder; relative paths are meant from
    // where the caller stands.
    const std::filesystem::path base = std::filesystem::current_path(ec);
    const auto absolute = [&base](std::filesystem::path &path) {
        if (!path.empty() && path.is_relative())
            path = base / path;
    };
    absolute(options.root);
    absolute(options.script);
    absolute(options.userFolder);
    absolute(options.pictureFolder);
    // The picture folder is absolute by now, so "load.png" with --out pics, started in /tmp,
    // becomes /tmp/pics/load.png. Without --out the next step puts it below the starting folder.
    if (!options.pictureFolder.empty() && !options.loadingPng.empty() && options.loadingPng.is_relative())
        options.loadingPng = options.pictureFolder / options.loadingPng;
    absolute(options.loadingPng);

    std::ifstream in(options.script);
    if (!in) {
        std::cerr << "gamedrive: cannot read the script \"" << options.script.string() << "\"\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<inputscript::Line> lines = inputscript::readLines(text.str());
    // A line the run could not carry out stops it before the program starts,
    // not when the line comes, minutes into the game.
    std::string lineError;
    if (!ScriptRunner::checkLines(options, lines, base, lineError)) {
        std::cerr << "gamedrive: " << lineError << "\n";
        return 1;
    }

    if (options.userFolder.empty())
        options.userFolder = freshFolder();
    // create_directories also returns false for a folder that already exists, as a fresh one does.
    // So false alone is no failure; an error code or a path that is no folder is.
    if (options.userFolder.empty() || !std::filesystem::create_directories(options.userFolder, ec)) {
        if (ec || !std::filesystem::is_directory(options.userFolder)) {
            std::cerr << "gamedrive: no user data folder could be made\n";
            return 1;
        }
    }
    if (!options.pictureFolder.empty()) {
        std::filesystem::create_directories(options.pictureFolder, ec);
        if (ec || !std::filesystem::is_directory(options.pictureFolder)) {
            std::cerr << "gamedrive: cannot make the picture folder \"" << options.pictureFolder.string() << "\"\n";
            return 1;
        }
    }
    // From here on a relative path would be looked up in the data folder, which is why the others
    // were made absolute first.
    std::filesystem::current_path(options.root, ec);
    if (ec) {
        std::cerr << "gamedrive: no data folder \"" << options.root.string() << "\"\n";
        return 1;
    }
    // Off-screen unless the environment asks for another video driver, and
    // silent as on a machine without a sound device: no OpenAL device and
    // no mixing thread beside the frames (in real time the environment's
    // own); the user data in the folder of this run.
    if (!options.realTime) {
        // The last argument 0 keeps a driver the environment already names, while the 1 for
        // XDG_DATA_HOME below replaces any value, so that this run's folder is used.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Vel3DNew::OALSound::getInstance().simulateMissingOutput(true, false);
    }
    setenv("XDG_DATA_HOME", options.userFolder.c_str(), 1);
    std::cerr << "gamedrive: user data in " << options.userFolder.string() << "\n";
    std::cerr << "gamedrive: pictures in " << (options.pictureFolder.empty() ? base : options.pictureFolder).string()
              << "\n";
    // A folder or page the game opens in the desktop's program is named,
    // not opened.
    platform::setShellOpener([](const std::string &target) {
        std::cerr << "gamedrive: the shell would open \"" << target << "\"\n";
        return true;
    });

    // The engine's time moves only inside the program's own waits, unless
    // the run is in real time.
    platform::FakeTickSource clock(1000);
    // Declared after the clock it points to, so it is destroyed first; left empty in real time,
    // when the engine keeps its own clock.
    std::optional<platform::ScopedTickSource> useClock;
    if (!options.realTime)
        useClock.emplace(clock);

    // The scripted desktop, when asked for, for the whole run.
    platform::ScriptedDisplay display;
    std::optional<platform::ScopedDisplay> useDisplay;
    if (options.desktopWidth > 0) {
        setDesktop(display, options.desktopWidth, options.desktopHeight);
        display.setModes({{800, 600}, {1024, 768}, {1280, 720}, {1680, 1050}, {1920, 1080}}, {60},
                         {platform::D3DFMT_X8R8G8B8});
        useDisplay.emplace(display);
    }

    LoadingCapture loading;
    loading.file = options.loadingPng;
    loading.progress = options.loadingProgress;
    std::unique_ptr<ScriptRunner> runner;
    bool failed = false;

    Vel3D::StartUpHooks hooks;
    hooks.createUserGlobals = Solitaire::createGameSettings;
    hooks.beforeVideo = Solitaire::decodeLoadingPicturesAhead;
    hooks.playGame = [&](Vel3D::Vel3DEngine &engine) -> std::uint32_t {
        // Installed before the game is built, so that frames presented during loading reach the
        // capture. The runner is still null then, hence the test in the hook.
        if (platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice())
            device->setPresentHook([&] {
                loading.onPresent();
                if (runner)
                    runner->onPresent();
            });
        if (!options.language.empty())
            if (auto *settings = dynamic_cast<Solitaire::VelGlobals *>(engine.getUserGlobals()))
                settings->setLanguage(options.language);
        std::uint32_t code = 0;
        {
            DrivenGame game;
            game.setAsTheProgram(options.realTime || options.onChange);
            engine.setFirstFrameAtOnce(options.realTime);
            // Checked once the game has been built: a picture still missing now fails the run
            // without entering the main loop.
            if (!options.loadingPng.empty() && !loading.taken) {
                std::cerr << "gamedrive: --loading-png: "
                          << (loading.error.empty() ? "no loading frame reached that progress" : loading.error)
                          << "\n";
                failed = true;
            } else if (!options.language.empty() &&
                       engine.getLanguageManager().getLanguageName() != options.language) {
                std::cerr << "gamedrive: --lang: the language texts have no language \""
                          << platform::utf16ToUtf8(options.language) << "\"\n";
                failed = true;
            } else {
                // Takes the checked lines by move, so this hook can serve one run only.
                runner = std::make_unique<ScriptRunner>(engine, game, options, std::move(lines), base);
                runner->setClock(options.realTime ? nullptr : &clock);
                runner->setDisplay(useDisplay ? &display : nullptr);
                code = engine.run();
                failed = runner->failed();
                std::cerr << "gamedrive: " << runner->frames() << " frames\n";
                // The runner was given the game by the block above, so it must go before the game
                // does at the end of that block. The present hook finds null from then on.
                runner.reset();
            }
        }
        // The hook refers to local variables of run(), so it is removed before they go out of
        // scope.
        if (platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice())
            device->setPresentHook(nullptr);
        return failed ? 1u : code;
    };
    // Errors and warnings of the log on stderr, where the caller sees them.
    const int code = Vel3D::runProgram("-SHOW_CONSOLE 1 -LOG_ERROR 0 -LOG_WARNING 0", hooks);
    // Back to the caller's folder, since run() changed it for the whole process.
    std::filesystem::current_path(base, ec);
    // A failed script gives 1 whatever code runProgram returned.
    if (failed)
        return 1;
    return code;
}

} // namespace gamedrive
