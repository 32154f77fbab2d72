// solcli: deals a game number of a game definition and prints the table.
//
//   solcli [--root DIR] [--positions] [--moves] [--apply I[,J...]] [--greedy]
//          [--mouse] [--mouse-script] [--move-script] [--script FILE]
//          [--gui [--screen FILE] [--zoom Z] [--pan X,Y] [--rtt] [--pause]
//                 [--tutorial NAME] [--exttutorial NAME] [--language GER|ENG]]
//          DEFINITION GAME_NUMBER
//   solcli [--root DIR] --check [FILE...]
//   solcli [--root DIR] --find-win DEFINITION [--from N] [--to M]
//          [--budget NODES] [--stages WIDTH] [--out FILE]
//   solcli [--root DIR] --catalogue [--choose CATEGORY[/GAME[/VARIANT]]]
//          [--language GER|ENG] [--size WxH] --png FILE
//   solcli [--root DIR] --story [NAME] [--profile UNLOCK,...] [--script FILE]
//          [--step-pngs PREFIX] [--png FILE] [--size WxH]
//
// --story plays a part of the story "data\Story\Story.str" in the story
// picture of "data\GUI\Demo\story.gui": the part the story would start
// next for a profile holding the --profile unlock names, or the part NAME;
// the script's lines "click X,Y" (fractions of the picture), "wait SECONDS"
// and "png FILE" feed it, --step-pngs writes PREFIX_<step>.png for every
// step it enters, --png the screen after the script (see StoryScreen.h).
//
// --catalogue loads the catalogue "data\Level\Level.dat" onto the free-game
// screen of "data\GUI\Demo\freegame.gui", chooses the entries named by
// --choose as clicks on their buttons would (the first of each panel
// otherwise), draws the screen off-screen to the PNG and prints the choice,
// its preview file and its two counters; the warnings of the data go to
// stderr.
//
// --find-win looks for a won game of the definition from game number N (1)
// to M (N + 99): for each number the greedy mouse player first, then a
// depth-first search of at most NODES steps (200000) through the actions a
// player has, each carried out through the mouse and taken back with the
// table's undo (see game/cardtable/play/WinFinder.h); with --stages, a
// search that takes the stock in stages and keeps the WIDTH furthest tables
// at the end of each, within the same steps. It prints a line per
// game number tried (steps, seconds, the most cards the search got onto goal
// piles) and writes the first win, once it has
// replayed from the deal to a win, as "play" lines under a comment naming the
// definition, the game number and the command (to FILE, or to standard
// output); exit code 0 then, 1 when no number in the range was won, writing
// nothing. A search running for an hour on one number is stopped and counts
// as no win. The same definition, number and budget give the same game.
//
// --help anywhere prints this usage and exits 0, once the other arguments
// have been checked.
//
// --check loads "data\Styles.sty" and each file as the game does (every
// file below the data folder without FILE) and prints every warning their
// reading and checks report ("file:line: element: what"), one a line; exit
// code 1 when there is any, 0 when the styles file and every file are
// clean. See DataCheck.h for the kinds and how each is read.
//
// --apply carries out the listed moves in order (each index into the list
// of possible moves of the table as it then stands, carried out by the
// table's own press and drop as a mouse would, and settled) before the table
// is printed; --moves lists the possible moves after the deal (and after the
// applied moves); --greedy plays the heaviest untried action until the table
// is won or stuck and prints the outcome and the move count.
//
// --mouse plays the same game through the table's mouse input (presses,
// drags and releases at points where the table's own pick finds the cards;
// with --greedy too, only the mouse plays), runs the judgement and prints the
// outcome, the action counts, the game status and the score; --mouse-script
// prints the played script of points after that line and nothing else,
// --move-script the played actions as "play" lines, which replay whatever
// the layout (the lines before them are comments then).
//
// --script FILE (- for standard input) runs the table through its input, one
// command per line, after the deal:
//   press X Y, rpress X Y        left or right button down at table point X Y
//   dblclick X Y, rdblclick X Y  the input layer's double click
//   move X Y                     pointer movement (drags held cards)
//   release X Y, rrelease X Y    button up
//   wait MS                      the clock moves on
//   settle                       updates until the judgement has run
//   undo [N], redo [N]           N steps back or forward (1; "all" for every)
//   save FILE, load FILE         quick save of the running game
//   shuffle                      the game screen's shuffle
//   print                        the table, score and status
//   play ACTION                  the first possible action with this text
//                                (as --moves lists it) through the mouse,
//                                then updates until the judgement has run
//   png FILE                     a picture of the table now (as --png)
//   fly NAME                     the cards leave the table along the fly
//                                spline NAME of "data\FlySplines.fsp" (the
//                                style's win flight is WIN_ARC, its loss
//                                flight LOSE_DROP); from then on wait also
//                                runs the table in frames of 1/60 s
//   zoom Z, pan X,Y              the camera zoomed by Z about the view's
//                                centre or moved by X, Y pixels, at once
//   wheel X,Y,STEPS              wheel notches with the pointer at X,Y (the
//                                camera's screen pixels; the game zooms
//                                while the right button is held, which the
//                                line does), negative STEPS zoom out
//   drag-edge X,Y,SECONDS        a card held at X,Y near an edge of the
//                                view, which scrolls the table as in the
//                                game; wait lets the camera's moves finish
//   pause                        the pause dimmer (only with --gui)
// With --gui the script runs in the screen, once its camera is placed, and
// png draws the whole screen.
// With a script the output ends with one line giving the outcome as the
// table judges it ("won", "lost" or "open" after the moves that stand, with
// the score); the exit code does not depend on it.
// --png FILE draws the table (after the deal, the moves and the script) at
// --size WxH (1024x768) with the card set --cardset FILE (by default the
// file of the current card set of data\Styles.sty) through --drawer own (the engine's own
// batcher with the "Sprite" effect, as the game draws) or d3dx (the D3DX
// drawer), and writes it as PNG; without a display the device is made
// off-screen. The picture is the game's window of that size: the table
// camera shows the table in the part of it the game's table screen gives
// the table, with the cards at the size the game gives them there (a table
// too large for that view is shown whole, smaller). Relative picture names
// are taken from the folder solcli was started in.
//
// With a picture to draw, the table's effects run as in the game: the
// particle files "data\Level\Partikel.par" and "data\Partikel.par" are read,
// every effect the table names starts, and "wait" runs them on. --effect
// NAME@X,Y (again for more) starts that emitter at the point (table
// coordinates; screen coordinates for effects drawn over the table) before
// the last picture; --frames T1,T2,... makes that picture a strip of one
// picture per time (seconds, ascending) side by side, the effects run on in
// frames of 1/60 s between them.
//
// --gui draws the table with --png the way the game shows it: through the
// table renderer inside the windows of a GUI screen (--screen FILE, by
// default "data\GUI\Demo\table.gui": the background window
// "I_RenderWindow", the table window "I_DRAW" in its frame, the particle
// overlay "I_RenderWindowOverlay"), the whole table in the table window;
// --zoom Z zooms by the factor Z about the window's centre, --pan X,Y moves
// the view by X, Y pixels, --rtt draws the table into a texture of the
// window's size first and shows that, --pause puts the pause dimmer over
// the screen.
//
// --tutorial NAME shows the game's tutorial NAME (a pile tutorial of the
// variant's tutorial file, or a strip of the overlay) over the table in the
// --gui screen, as the game's help shows it; --exttutorial NAME starts the
// scripted tutorial NAME of "data\exttutorial.tut" as the variant's start
// does (see TutorialScreen.h); --language chooses the texts' language. A
// fresh player sees them. Without a script the picture is taken a second
// after; with one, the script acts as the player: presses on the table go
// through its mouse (a scripted tutorial allows only what its page names),
// "wait" runs the screen's frames too, and the lines
//   click WINDOW                 a click on the window, as the game takes it
//                                (first the scripted tutorial, which may
//                                refuse it by name: "click WINDOW: refused";
//                                a window it allows must be on the screen)
//   tutorial                     where the tutorials stand: "tutorial NAME
//                                page PAGE cards N piles M" (or "ended") and
//                                "strip NAME page N" or "no strip shown"
// print at once, ahead of what the table's lines print at the end.
//
// Blank lines and lines starting with '#' are skipped. The clock starts at
// 100000 ms and moves only by wait; the table's style changes at once.
//
// DEFINITION is read through the default search order after changing to DIR
// (so the definition's includes such as "data\Level\Vorlagen.def" resolve
// from the game data folder). The table's looks come from the styles file
// "data\Styles.sty" (without one, plain looks: one style without jitter, a
// card set of 100 x 140 units and the default scoring), then --settings FILE
// (a SOLITAIRE element of saved choices) over it; what either holds that is
// not understood is printed on stderr; --style NAME, --gamestyle NAME, --cardset-group NAME,
// --background NAME and --style-param P choose over both (an unknown name
// is an error). --png draws with the current group's card set (unless
// --cardset names one) over the current background. The camera is the
// game's on a 1024 x 768 screen (--size for another). Exit code 0, or 1
// when the definition cannot be read,
// the arguments are wrong, a move cannot be applied or a script line is not
// understood.
#include "CameraScript.h"
#include "CatalogueScreen.h"
#include "DataCheck.h"
#include "PlainLooks.h"
#include "TableEffects.h"
#include "TablePicture.h"
#include "StoryScreen.h"
#include "TableScreen.h"
#include "TutorialScreen.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "game/cardtable/definition/GameDefinitionCheck.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/play/TablePrinter.h"
#include "game/cardtable/play/WinFinder.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/base/TickSource.h"
#include "platform/base/Utf.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

int usage(std::FILE *to = stderr)
{
    std::fputs("usage: solcli [--root DIR] [--positions] [--moves] [--apply I[,J...]] [--greedy] [--mouse] "
               "[--mouse-script] [--move-script] [--script FILE] [--png FILE] [--size WxH] [--cardset FILE] "
               "[--effect NAME@X,Y] [--frames T1,T2,...] "
               "[--drawer own|d3dx] [--settings FILE] [--style NAME] [--gamestyle NAME] [--cardset-group NAME] "
               "[--background NAME] [--style-param P] "
               "[--gui [--screen FILE] [--zoom Z] [--pan X,Y] [--rtt] [--pause] [--tutorial NAME] "
               "[--exttutorial NAME] [--language GER|ENG]] "
               "DEFINITION GAME_NUMBER\n"
               "       solcli [--root DIR] --check [FILE...]\n"
               "       solcli [--root DIR] --find-win DEFINITION [--from N] [--to M] [--budget NODES] [--stages WIDTH]\n"
               "              [--out FILE]\n"
               "       solcli [--root DIR] --catalogue [--choose CATEGORY[/GAME[/VARIANT]]] [--language GER|ENG] "
               "[--size WxH] --png FILE\n"
               "       solcli [--root DIR] --story [NAME] [--profile UNLOCK,...] [--script FILE] "
               "[--step-pngs PREFIX] [--png FILE] [--size WxH]\n"
               "       (--help anywhere: this, once the other arguments have been checked)\n",
               to);
    return to == stderr ? 1 : 0;
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// "3,0,12" -> {3, 0, 12}; false for anything but whole numbers from 0 to
// 999999 between single commas.
bool parseIndices(const std::string &text, std::vector<int> &indices)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        std::int32_t value = 0;
        if (!Vel3D::readInt(std::string_view(text).substr(start, end - start), value).exact() || value < 0 ||
            value > 999999)
            return false;
        indices.push_back(value);
        start = end + 1;
    }
    return true;
}

bool enterRoot(const std::string &root)
{
    if (root.empty())
        return true;
    std::error_code error;
    std::filesystem::current_path(root, error);
    if (error)
        std::fprintf(stderr, "solcli: cannot enter %s\n", root.c_str());
    return !error;
}

// The player's choices over the styles file.
struct StyleChoices {
    std::string settingsFile, style, gameStyle, cardsetGroup, background, styleParam;
};

template <class T> bool hasNamed(const std::vector<T *> &list, const std::wstring &name)
{
    return std::any_of(list.begin(), list.end(), [&](const T *entry) { return entry->getName() == name; });
}

// Prints the data warnings collected so far on stderr.
void printWarnings(const Vel3D::DataWarningLog &log)
{
    for (const std::wstring &warning : log.texts())
        std::fprintf(stderr, "%s\n", platform::utf16ToUtf8(warning).c_str());
}

// Loads "data\Styles.sty" and the choices, printing what the files hold that
// is not understood on stderr. Without a readable styles file the table
// takes plain looks (and says so). False (with a message) when the settings
// cannot be read or a chosen name does not exist.
bool loadStyles(const StyleChoices &choices)
{
    Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
    {
        Vel3D::DataWarningLog log;
        Vel3D::XMLNode root;
        if (Vel3D::parseXMLNode(root, L"data\\Styles.sty")) {
            styles.load(root);
        } else {
            std::fprintf(stderr, "solcli: cannot read data\\Styles.sty; the table takes plain looks\n");
            solcli::loadPlainLooks();
        }
        printWarnings(log);
    }
    if (!choices.settingsFile.empty()) {
        Vel3D::DataWarningLog settingsLog;
        Vel3D::XMLNode settings;
        if (!Vel3D::parseXMLNode(settings, platform::utf8ToUtf16(choices.settingsFile))) {
            std::fprintf(stderr, "solcli: cannot read %s\n", choices.settingsFile.c_str());
            return false;
        }
        const Vel3D::XMLNode *element = settings.getName() == L"SOLITAIRE" ? &settings : settings.getChild(L"SOLITAIRE");
        if (!element) {
            std::fprintf(stderr, "solcli: %s has no SOLITAIRE element\n", choices.settingsFile.c_str());
            return false;
        }
        styles.load(*element);
        printWarnings(settingsLog);
    }
    const auto unknown = [](const char *what, const std::string &name) {
        std::fprintf(stderr, "solcli: no %s named %s in data\\Styles.sty\n", what, name.c_str());
        return false;
    };
    if (!choices.style.empty()) {
        if (!hasNamed(styles.getStyles(), platform::utf8ToUtf16(choices.style)))
            return unknown("style", choices.style);
        styles.selectStyle(platform::utf8ToUtf16(choices.style));
    }
    if (!choices.gameStyle.empty()) {
        if (!hasNamed(styles.getGameStyles(), platform::utf8ToUtf16(choices.gameStyle)))
            return unknown("game style", choices.gameStyle);
        styles.selectGameStyle(platform::utf8ToUtf16(choices.gameStyle));
    }
    if (!choices.cardsetGroup.empty()) {
        if (!styles.findKartensetSet(platform::utf8ToUtf16(choices.cardsetGroup)))
            return unknown("card-set group", choices.cardsetGroup);
        styles.selectKartensetSet(platform::utf8ToUtf16(choices.cardsetGroup));
    }
    if (!choices.background.empty()) {
        if (!hasNamed(styles.getBackgrounds(), platform::utf8ToUtf16(choices.background)))
            return unknown("background", choices.background);
        styles.selectBackground(platform::utf8ToUtf16(choices.background));
    }
    if (!choices.styleParam.empty()) {
        double value = 0.0;
        if (!Vel3D::readDouble(std::string_view(choices.styleParam), value).exact() || !std::isfinite(value)) {
            std::fprintf(stderr, "solcli: --style-param %s is no number\n", choices.styleParam.c_str());
            return false;
        }
        styles.setStyleParam(static_cast<float>(value));
    } else if (!choices.style.empty()) {
        // A style chosen here takes the player's parameter too.
        styles.setStyleParam(Solitaire::StyleManager::getStyleParam());
    }
    return true;
}

int checkDefinitions(const std::string &root, const std::vector<std::string> &files)
{
    if (!enterRoot(root))
        return 1;
    std::vector<std::wstring> names;
    for (const std::string &file : files)
        names.push_back(platform::utf8ToUtf16(file));
    if (names.empty())
        names = solcli::listDataFiles();
    const solcli::DataCheckResult result = solcli::checkDataFiles(names);
    if (result.plainLooks)
        std::fprintf(stderr, "solcli: cannot read data\\Styles.sty; the table takes plain looks\n");
    for (const std::wstring &warning : result.warnings)
        std::printf("%s\n", platform::utf16ToUtf8(warning).c_str());
    Solitaire::Kartenmanager::resetInstance();
    Solitaire::StyleManager::resetInstance();
    return result.warnings.empty() ? 0 : 1;
}

// The one-hour guard of a single game number's search.
constexpr double kRunawaySeconds = 3600.0;

int findWins(const std::string &root, const std::vector<std::string> &args)
{
    std::string definition, outFile;
    std::int32_t from = 1, to = -1;
    Solitaire::WinSearchLimits limits;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        std::int32_t value = 0;
        const bool hasValue = i + 1 < args.size() && Vel3D::readInt(args[i + 1], value).exact() && value >= 0;
        if (arg == "--from" && hasValue)
            from = value, ++i;
        else if (arg == "--to" && hasValue)
            to = value, ++i;
        else if (arg == "--budget" && hasValue)
            limits.nodeBudget = value, ++i;
        else if (arg == "--stages" && hasValue && value > 0)
            limits.stageBeam = static_cast<std::size_t>(value), ++i;
        else if (arg == "--out" && i + 1 < args.size())
            outFile = std::filesystem::absolute(args[++i]).string();
        else if (definition.empty() && arg.rfind("--", 0) != 0)
            definition = arg;
        else
            return usage();
    }
    if (definition.empty())
        return usage();
    if (to < 0)
        to = from + 99;
    if (!enterRoot(root))
        return 1;
    platform::FakeTickSource clock(100000);
    platform::ScopedTickSource useClock(clock);
    if (!loadStyles({}))
        return 1;
    Solitaire::SolitaireCamera camera;
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    Solitaire::TableMouse mouse(table, &clock);
    const std::wstring file = platform::utf8ToUtf16(definition);
    int status = 1;
    for (std::int32_t number = from; number <= to && status != 0; ++number) {
        const std::wstring numberText = platform::utf8ToUtf16(std::to_string(number));
        bool readable = true;
        const auto deal = [&] {
            table.reset();
            Solitaire::fitTableCamera(camera, 1024, 768);
            readable = table.loadFile(file);
            table.startGame(&camera, numberText, true, {}, {}, 0.0f);
            Solitaire::showWholeTable(camera, table);
        };
        const auto start = std::chrono::steady_clock::now();
        const auto seconds = [&start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        const Solitaire::WinSearchResult found =
            Solitaire::findWin(table, mouse, deal, limits, [&seconds] { return seconds() > kRunawaySeconds; });
        if (!readable) {
            std::fprintf(stderr, "solcli: cannot read %s\n", definition.c_str());
            break;
        }
        const double took = seconds();
        std::string length;
        if (found.won)
            length.append(", ").append(std::to_string(found.actions.size())).append(" actions (")
                .append(std::to_string(found.foundActions)).append(" as found)");
        std::printf("game %d: %s, %lld steps in %.1f s (%.0f steps/s, at most %d cards on goal piles)%s%s\n",
                    number,
                    found.won ? (found.byGreedy ? "won by the greedy player" : "won by the search")
                              : found.stopped ? "stopped after an hour" : "no win",
                    static_cast<long long>(found.nodes), took, took > 0.0 ? static_cast<double>(found.nodes) / took : 0.0,
                    found.mostOnGoals, length.c_str(), found.failure.empty() ? "" : ("; " + found.failure).c_str());
        std::fflush(stdout);
        if (!found.won)
            continue;
        std::string text = "# " + definition + " game " + std::to_string(number) + ": a win found by solcli --find-win " +
                           definition + " --from " + std::to_string(number) + " --budget " +
                           std::to_string(limits.nodeBudget) +
                           (limits.stageBeam > 0 ? " --stages " + std::to_string(limits.stageBeam) : std::string()) +
                           "\n" + Solitaire::playLines(found.actions);
        if (outFile.empty()) {
            std::fputs(text.c_str(), stdout);
        } else {
            std::ofstream out(outFile, std::ios::binary);
            out << text;
            if (!out) {
                std::fprintf(stderr, "solcli: cannot write %s\n", outFile.c_str());
                break;
            }
        }
        status = 0;
    }
    if (status != 0)
        std::printf("no win from game %d to %d\n", from, to);
    Solitaire::Kartenmanager::resetInstance();
    Solitaire::StyleManager::resetInstance();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    std::string root, definition, gameNumber;
    std::string scriptFile, pngFile, cardSetFile;
    StyleChoices choices;
    int pngWidth = 1024, pngHeight = 768;
    solcli::Drawer drawer = solcli::Drawer::Own;
    bool positions = false, moves = false, greedy = false, mousePlay = false, mouseScript = false;
    bool moveScript = false, catalogue = false, gui = false, story = false;
    solcli::TableScreen screen;
    solcli::StoryScreen storyScreen;
    std::string choice, language, pileTutorial, scriptedTutorial;
    std::vector<int> applyList;
    std::vector<std::string> effectList;
    std::vector<float> frameTimes;
    int plain = 0;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help")
            help = true;
        else if (arg == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (arg == "--check") {
            const std::vector<std::string> files(argv + i + 1, argv + argc);
            if (help || std::find(files.begin(), files.end(), "--help") != files.end())
                return usage(stdout);
            return checkDefinitions(root, files);
        } else if (arg == "--find-win") {
            const std::vector<std::string> args(argv + i + 1, argv + argc);
            if (help || std::find(args.begin(), args.end(), "--help") != args.end())
                return usage(stdout);
            return findWins(root, args);
        }
        else if (arg == "--catalogue")
            catalogue = true;
        else if (arg == "--story") {
            story = true;
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
                storyScreen.partName = platform::utf8ToUtf16(argv[++i]);
        } else if (arg == "--profile" && i + 1 < argc) {
            std::istringstream names(argv[++i]);
            for (std::string name; std::getline(names, name, ',');)
                if (!name.empty())
                    storyScreen.unlocks.push_back(platform::utf8ToUtf16(name));
        } else if (arg == "--step-pngs" && i + 1 < argc)
            storyScreen.stepPrefix = argv[++i];
        else if (arg == "--gui")
            gui = true;
        else if (arg == "--screen" && i + 1 < argc)
            screen.guiFile = platform::utf8ToUtf16(argv[++i]);
        else if (arg == "--rtt")
            screen.renderToTexture = true;
        else if (arg == "--pause")
            screen.pause = true;
        else if (arg == "--zoom" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%f", &screen.zoom) != 1 || !(screen.zoom > 0.01f) || !(screen.zoom < 100.0f))
                return usage();
        } else if (arg == "--pan" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%f,%f", &screen.pan.x, &screen.pan.y) != 2 || !std::isfinite(screen.pan.x) ||
                !std::isfinite(screen.pan.y))
                return usage();
        }
        else if (arg == "--tutorial" && i + 1 < argc)
            pileTutorial = argv[++i];
        else if (arg == "--exttutorial" && i + 1 < argc)
            scriptedTutorial = argv[++i];
        else if (arg == "--choose" && i + 1 < argc)
            choice = argv[++i];
        else if (arg == "--language" && i + 1 < argc)
            language = argv[++i];
        else if (arg == "--positions")
            positions = true;
        else if (arg == "--moves")
            moves = true;
        else if (arg == "--greedy")
            greedy = true;
        else if (arg == "--mouse")
            mousePlay = true;

        else if (arg == "--mouse-script")
            mousePlay = mouseScript = true;
        else if (arg == "--move-script")
            mousePlay = moveScript = true;
        else if (arg == "--script" && i + 1 < argc)
            scriptFile = argv[++i];
        else if (arg == "--png" && i + 1 < argc)
            pngFile = argv[++i];
        else if (arg == "--effect" && i + 1 < argc)
            effectList.push_back(argv[++i]);
        else if (arg == "--frames" && i + 1 < argc) {
            std::string list = argv[++i];
            std::replace(list.begin(), list.end(), ',', ' ');
            std::istringstream times(list);
            for (float t = 0.0f; times >> t;)
                frameTimes.push_back(t);
            if (!times.eof() || frameTimes.empty() || frameTimes.size() > 32 ||
                !std::is_sorted(frameTimes.begin(), frameTimes.end()) || frameTimes.front() < 0.0f ||
                frameTimes.back() > 600.0f)
                return usage();
        }
        else if (arg == "--drawer" && i + 1 < argc) {
            const std::string name = argv[++i];
            if (name == "own")
                drawer = solcli::Drawer::Own;
            else if (name == "d3dx")
                drawer = solcli::Drawer::D3DX;
            else
                return usage();
        }
        else if (arg == "--cardset" && i + 1 < argc)
            cardSetFile = argv[++i];
        else if (arg == "--settings" && i + 1 < argc)
            choices.settingsFile = argv[++i];
        else if (arg == "--style" && i + 1 < argc)
            choices.style = argv[++i];
        else if (arg == "--gamestyle" && i + 1 < argc)
            choices.gameStyle = argv[++i];
        else if (arg == "--cardset-group" && i + 1 < argc)
            choices.cardsetGroup = argv[++i];
        else if (arg == "--background" && i + 1 < argc)
            choices.background = argv[++i];
        else if (arg == "--style-param" && i + 1 < argc)
            choices.styleParam = argv[++i];
        else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &pngWidth, &pngHeight) != 2 || pngWidth < 16 || pngHeight < 16 ||
                pngWidth > 4096 || pngHeight > 4096)
                return usage();
        }
        else if (arg == "--apply" && i + 1 < argc) {
            if (!parseIndices(argv[++i], applyList))
                return usage();
        }
        else if (plain == 0 && ++plain)
            definition = arg;
        else if (plain == 1 && ++plain)
            gameNumber = arg;
        else
            return usage();
    }
    if (help)
        return usage(stdout);
    if (story) {
        if (plain != 0 || catalogue || gui)
            return usage();
        storyScreen.scriptFile = scriptFile;
        storyScreen.png = pngFile;
        storyScreen.width = pngWidth;
        storyScreen.height = pngHeight;
        storyScreen.baseFolder = std::filesystem::current_path();
        if (!enterRoot(root))
            return 1;
        std::string error;
        if (!solcli::playStoryScreen(storyScreen, error)) {
            std::fprintf(stderr, "solcli: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (catalogue) {
        if (plain != 0 || pngFile.empty())
            return usage();
        solcli::CatalogueScreen screen{choice, language, std::filesystem::absolute(pngFile).string(), pngWidth,
                                       pngHeight};
        return enterRoot(root) ? solcli::showCatalogue(screen) : 1;
    }
    const bool tutorial = !pileTutorial.empty() || !scriptedTutorial.empty();
    if (plain != 2 || !choice.empty() || (!language.empty() && !tutorial) || (gui && pngFile.empty()) ||
        (tutorial && !gui))
        return usage();
    if (!scriptFile.empty() && scriptFile != "-")
        scriptFile = std::filesystem::absolute(scriptFile).string(); // before --root changes the folder
    if (!pngFile.empty())
        pngFile = std::filesystem::absolute(pngFile).string();
    if (!choices.settingsFile.empty())
        choices.settingsFile = std::filesystem::absolute(choices.settingsFile).string();
    const std::filesystem::path startFolder = std::filesystem::current_path();
    if (!enterRoot(root))
        return 1;
    platform::FakeTickSource clock(100000);
    platform::ScopedTickSource useClock(clock);
    if (!loadStyles(choices))
        return 1;
    {
        Vel3D::XMLNode flights;
        if (Vel3D::parseXMLNode(flights, L"data\\FlySplines.fsp"))
            Solitaire::FlySpline::loadList(flights);
    }
    Solitaire::SolitaireCamera camera;
    Solitaire::fitTableCamera(camera, pngWidth, pngHeight);
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    table.reset();
    if (!table.loadFile(platform::utf8ToUtf16(definition))) {
        std::fprintf(stderr, "solcli: cannot read %s\n", definition.c_str());
        return 1;
    }
    table.startGame(&camera, platform::utf8ToUtf16(gameNumber), true, {}, {}, 0.0f);
    Solitaire::showWholeTable(camera, table);
    Solitaire::TableMouse mouse(table, &clock);
    // The effects run wherever a picture may show them.
    std::unique_ptr<solcli::TableEffects> effects;
    if (!pngFile.empty() || !scriptFile.empty() || !effectList.empty())
        effects = std::make_unique<solcli::TableEffects>(table);
    // One device for every picture of the run, made for the first.
    std::unique_ptr<solcli::TablePainter> painter;
    const auto paint = [&](const std::string &file, std::string &error) {
        if (!painter) {
            painter = std::make_unique<solcli::TablePainter>();
            std::wstring setFile = platform::utf8ToUtf16(cardSetFile);
            if (setFile.empty() && Solitaire::StyleManager::getInstance().getKartenset())
                setFile = Solitaire::StyleManager::getInstance().getKartenset()->fileName;
            if (setFile.empty())
                setFile = L"data\\Kartensets\\Standard.kst";
            if (!painter->open(pngWidth, pngHeight, drawer, setFile, error)) {
                painter.reset();
                return false;
            }
        }
        if (file.empty())
            return false; // the device only
        const std::filesystem::path asGiven(file);
        const std::filesystem::path target = asGiven.is_absolute() ? asGiven : startFolder / asGiven;
        return painter->write(table, &camera, target.string(), error);
    };
    Solitaire::TableScriptHooks hooks;
    hooks.png = paint;
    std::unique_ptr<solcli::CameraScript> cameraScript;
    if (!scriptFile.empty()) {
        cameraScript = std::make_unique<solcli::CameraScript>(camera, gui);
        hooks.other = [&](const std::string &line, std::string &error) {
            const bool ran = cameraScript->run(line, error);
            screen.pause = screen.pause || cameraScript->pauseAsked();
            return ran;
        };
    }
    hooks.elapsed = [&](float seconds) {
        if (effects)
            effects->advance(seconds);
        if (cameraScript)
            cameraScript->advance(seconds);
    };
    // The script forms start with comments only, so what they print replays.
    const char *comment = mouseScript || moveScript ? "# " : "";
    std::printf("%s%s game %s seed %u cards %zu\n", comment, platform::utf16ToUtf8(table.getKeys().gameName).c_str(),
                platform::utf16ToUtf8(table.getGameName()).c_str(), table.getDeal().seed, table.getCards().size());
    int status = 0;
    for (std::size_t step = 0; step < applyList.size(); ++step) {
        table.findCandidateMoves();
        const auto index = static_cast<std::size_t>(applyList[step]);
        const bool inList = index < table.getCandidates().size();
        const std::string text = inList ? Solitaire::candidateText(table.getCandidates()[index]) : "no such move";
        if (!inList || !Solitaire::applyCandidate(table, table.getCandidates()[index])) {
            std::fprintf(stderr, "solcli: move %d (%s) cannot be applied\n", applyList[step], text.c_str());
            status = 1;
            break;
        }
        std::printf("applied %d: %s\n", applyList[step], text.c_str());
    }
    // False with the message printed when the script cannot be read or
    // stops at a line.
    const auto runScript = [&](const Solitaire::TableScriptHooks &with) {
        std::ifstream file;
        if (scriptFile != "-")
            file.open(scriptFile);
        std::istream &in = scriptFile == "-" ? std::cin : file;
        if (!in) {
            std::fprintf(stderr, "solcli: cannot read %s\n", scriptFile.c_str());
            return false;
        }
        std::string output, error;
        const bool ran = Solitaire::runTableScript(in, table, mouse, output, error, &with);
        std::fputs(output.c_str(), stdout);
        if (!ran)
            std::fprintf(stderr, "solcli: %s\n", error.c_str());
        return ran;
    };
    // Inside the GUI screen the script runs once the screen's camera is placed.
    const bool scriptInScreen = gui && !pngFile.empty() && frameTimes.empty();
    if (status == 0 && !scriptFile.empty() && !scriptInScreen && !runScript(hooks))
        status = 1;
    if (mousePlay) {
        const Solitaire::MousePlayResult result = Solitaire::playThroughMouse(table, mouse);
        mouse.settle();
        std::printf("%s%s after %d actions, status %d, score %s\n", comment, result.won ? "won" : "stuck",
                    result.actions, table.getGameStatus(), number(table.getScore()).c_str());
        if (mouseScript || moveScript) {
            std::fputs((moveScript ? result.moves : result.script).c_str(), stdout);
            effects.reset();
            painter.reset();
            Solitaire::Kartenmanager::resetInstance();
            Solitaire::StyleManager::resetInstance();
            return status;
        }
    }
    if (greedy && !mousePlay) {
        const Solitaire::GreedyResult result = Solitaire::playGreedy(table);
        std::printf("%s after %d moves\n", result.won ? "won" : result.capped ? "capped" : "stuck", result.moves);
    }
    if (!positions) {
        std::fputs(Solitaire::tableText(table).c_str(), stdout);
    } else {
        for (const Solitaire::Kartenstapel *pile : table.getPiles()) {
            std::printf("%s at %s %s:", platform::utf16ToUtf8(pile->getName()).c_str(),
                        number(pile->position.x).c_str(), number(pile->position.y).c_str());
            for (const Solitaire::Karte *card : pile->getCards(true, true)) {
                const D3DXVECTOR2 at = card->getPosition(false);
                std::printf(" %s@%s,%s", Solitaire::cardText(*card).c_str(), number(at.x).c_str(),
                            number(at.y).c_str());
            }
            std::printf("\n");
        }
    }
    for (const std::string &request : effectList) {
        std::string error;
        if (!effects->start(request, error)) {
            std::fprintf(stderr, "solcli: %s\n", error.c_str());
            status = 1;
        }
    }
    if (!pngFile.empty() && !frameTimes.empty()) {
        std::string error;
        if (!paint("", error) && !error.empty()) {
            std::fprintf(stderr, "solcli: %s\n", error.c_str());
            status = 1;
        } else if (!painter->writeFrames(table, &camera, pngFile, frameTimes,
                                         [&](float seconds) { effects->advance(seconds); }, error)) {
            std::fprintf(stderr, "solcli: %s\n", error.c_str());
            status = 1;
        }
    } else if (!pngFile.empty() && gui) {
        painter.reset(); // the screen opens a device of its own
        screen.png = pngFile;
        screen.width = pngWidth;
        screen.height = pngHeight;
        screen.cardSetFile = platform::utf8ToUtf16(cardSetFile);
        if (screen.cardSetFile.empty() && Solitaire::StyleManager::getInstance().getKartenset())
            screen.cardSetFile = Solitaire::StyleManager::getInstance().getKartenset()->fileName;
        if (screen.cardSetFile.empty())
            screen.cardSetFile = L"data\\Kartensets\\Standard.kst";
        std::unique_ptr<solcli::TutorialScreen> tutorials;
        if (!pileTutorial.empty() || !scriptedTutorial.empty()) {
            tutorials = std::make_unique<solcli::TutorialScreen>(table, camera, platform::utf8ToUtf16(pileTutorial),
                                                                 platform::utf8ToUtf16(scriptedTutorial),
                                                                 platform::utf8ToUtf16(definition));
            tutorials->setUp(screen);
            screen.language = platform::utf8ToUtf16(language);
            // Without a script the tutorial shows as it does after a second.
            screen.drive = [](const solcli::TableScreen::Snapshot &, const solcli::TableScreen::Step &step,
                              std::string &) {
                step(1.0);
                return true;
            };
        }
        if (status == 0 && !scriptFile.empty())
            screen.drive = [&](const solcli::TableScreen::Snapshot &snapshot, const solcli::TableScreen::Step &step,
                               std::string &error) {
                Solitaire::TableScriptHooks inScreen = hooks;
                inScreen.png = [&](const std::string &file, std::string &why) {
                    const std::filesystem::path asGiven(file);
                    return snapshot((asGiven.is_absolute() ? asGiven : startFolder / asGiven).string(), why);
                };
                if (tutorials) {
                    // The screen's time runs with the table's, and the
                    // tutorials' words print as they run.
                    inScreen.elapsed = [&](float seconds) {
                        hooks.elapsed(seconds);
                        step(seconds);
                    };
                    inScreen.other = [&](const std::string &line, std::string &why) {
                        std::string said, word, more;
                        std::istringstream words(line);
                        if (words >> word && word == "tutorial" && !(words >> more)) {
                            std::fputs(tutorials->stateText().c_str(), stdout);
                            return true;
                        }
                        if (tutorials->runLine(line, said, why)) {
                            std::fputs(said.c_str(), stdout);
                            return why.empty();
                        }
                        return hooks.other(line, why);
                    };
                }
                if (runScript(inScreen))
                    return true;
                status = 1;
                error = "the script stopped";
                return false;
            };
        std::string error;
        if (!solcli::showTableScreen(table, camera, screen, error)) {
            std::fprintf(stderr, "solcli: %s\n", error.c_str());
            status = 1;
        }
    } else if (!pngFile.empty()) {
        std::string error;
        if (!paint(pngFile, error)) {
            std::fprintf(stderr, "solcli: %s\n", error.c_str());
            status = 1;
        }
    }
    if (moves) {
        table.findCandidateMoves();
        std::printf("moves %zu\n%s", table.getCandidates().size(), Solitaire::candidatesText(table).c_str());
    }
    if (!scriptFile.empty()) {
        const char *outcome = table.getGameStatus() > 0 ? "won" : table.getGameStatus() < 0 ? "lost" : "open";
        std::printf("%s after %d moves, score %s\n", outcome, table.getHistoryIndex(), number(table.getScore()).c_str());
    }
    effects.reset();
    painter.reset();
    Solitaire::Kartenmanager::resetInstance();
    Solitaire::StyleManager::resetInstance();
    Solitaire::FlySpline::resetList();
    return status;
}
