// End to end on the real device path: cueplay plays shipped cues, and the
// program its menu music, through OpenAL Soft's wave writer, and the written
// file shows when and how loud they sounded; and what the program says on
// stderr as it starts.
#include "engine/core/property/XMLNode.h"
#include "engine/sound/Interpol.h"
#include "engine/sound/Waves.h"

#include "support/BuildPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A stretch of sound: where it starts (seconds) and its largest sample.
struct Burst {
    double start = 0.0;
    int peak = 0;
};

// A working folder for the program: gamedata's files, and one small splash
// picture in "branding\". Loading the full-size picture under the sanitizers
// on a busy machine can stall the start for longer than the music's two
// buffers hold; the dropout a stall costs is a behaviour of its own (see the
// stream tests), not what the program's test listens for.
void makeProgramFolder(const std::filesystem::path &folder)
{
    const std::filesystem::path gamedata = testsupport::sourceDir() / "gamedata";
    for (const char *entry : {"data", "musik", "quarn.gob", "tastaturlayout.lay"})
        std::filesystem::create_symlink(gamedata / entry, folder / entry);
    std::filesystem::create_directory(folder / "branding");
    std::filesystem::copy_file(gamedata / "data" / "Menu" / "rects.png", folder / "branding" / "splash.png");
}

// Runs the command (cueplay on gamedata with the arguments, or the program
// in a folder of gamedata's files) under the wave output; the level of every
// frame of the written file (the larger side's magnitude). What the command
// printed goes to `printed` when given.
std::vector<int> playAndRecord(const std::string &arguments, const char *file, bool program = false,
                               std::string *printed = nullptr)
{
    testsupport::TempDir dir;
    const std::filesystem::path output = testsupport::testBinaryDir() / file;
    std::filesystem::remove(output);
    const std::filesystem::path conf = dir.write(
        "alsoft.conf", "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 48000\n\n[wave]\nfile = " +
                           output.string() + "\n");
    const std::string gamedata = (testsupport::sourceDir() / "gamedata").string();
    const std::string wave = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + conf.string() + "' ";
    const std::filesystem::path work = dir.path() / "work";
    if (program) {
        std::filesystem::create_directory(work);
        makeProgramFolder(work);
    }
    const std::string command =
        (program ? "cd '" + work.string() + "' && " + wave + "SDL_VIDEODRIVER=offscreen XDG_DATA_HOME='" +
                       dir.path().string() + "' '" + testsupport::solitaireProgram().string() + "'"
                 : wave + "'" + testsupport::cueplayProgram().string() + "' '" + gamedata + "' " + arguments) +
        " > '" + (dir.path() / "printed.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    if (printed)
        *printed = testsupport::readBytes(dir.path() / "printed.txt");

    auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    const std::string bytes = testsupport::readBytes(output);
    buffer->bytes().assign(bytes.begin(), bytes.end());
    Vel3DNew::CWaves store;
    int id = -1;
    EXPECT_EQ(store.loadFromBuffer(buffer, id), 0) << output;
    if (id < 0)
        return {};
    Vel3DNew::WaveFormatBlock format;
    store.getFormatBlock(id, format);
    EXPECT_EQ(format.formatTag, 0xFFFE) << "OpenAL Soft writes the extensible form";
    EXPECT_EQ(format.channelMask, 3u);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSecond, 48000u);

    std::uint32_t size = 0;
    const std::uint8_t *data = nullptr;
    store.getSize(id, size);
    store.getData(id, data);
    std::vector<int> levels(size / 4);
    for (std::size_t f = 0; f < levels.size(); ++f)
        for (int c = 0; c < 2; ++c) {
            const std::uint8_t *s = data + 4 * f + 2 * c;
            levels[f] = std::max(levels[f], std::abs(static_cast<int>(static_cast<std::int16_t>(s[0] | s[1] << 8))));
        }
    return levels;
}

// The sound bursts of cueplay's output: frames at or above `threshold`
// with less than 0.2 s between them. `starts` gets the times on the
// output's clock at which cueplay says it started its cues, in order.
std::vector<Burst> playAndListen(const std::string &arguments, const char *file, int threshold,
                                 std::vector<double> &starts)
{
    std::string printed;
    const std::vector<int> levels = playAndRecord(arguments, file, false, &printed);
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 7 && line.compare(line.size() - 7, 7, " starts") == 0)
            starts.push_back(std::stod(line));
    const std::size_t quiet = 48000 / 5;
    std::vector<Burst> bursts;
    std::size_t lastLoud = 0;
    for (std::size_t f = 0; f < levels.size(); ++f) {
        if (levels[f] < threshold)
            continue;
        if (bursts.empty() || f - lastLoud > quiet)
            bursts.push_back(Burst{static_cast<double>(f) / 48000.0, 0});
        bursts.back().peak = std::max(bursts.back().peak, levels[f]);
        lastLoud = f;
    }
    return bursts;
}

// The shipped effects curve's output at an effects volume.
float shippedEffectsCurve(float soundVolume)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
    Vel3D::XMLNode root;
    EXPECT_TRUE(Vel3D::parseXMLNode(root, L"data\\Sounds\\sounds.snd"));
    std::filesystem::current_path(previous);
    for (const Vel3D::XMLNode *mixer : root.getChildren())
        for (const Vel3D::XMLNode *control : mixer->getChildren())
            if (mixer->getName() == L"MIXER" && control->getAttribute(L"VARIABLE") &&
                control->getAttribute(L"VARIABLE")->getValue() == L"SoundVolume") {
                Vel3DNew::Interpol curve;
                curve.load(*control);
                float gain = -1.0f;
                curve.evaluate(soundVolume, gain);
                return gain;
            }
    ADD_FAILURE() << "no mixer reads SoundVolume";
    return -1.0f;
}

// Two cues planned at 0 and 0.5 s: cueplay started each at its time or
// after it, never before, and each is heard where cueplay says it started
// it. The output plays in real time: a busy machine wakes the tool late and
// moves both cues' starts, which it reports on the output's clock; a second
// late is more than any machine keeps it waiting.
void expectHeardWhereStarted(const std::vector<Burst> &bursts, const std::vector<double> &starts)
{
    ASSERT_EQ(bursts.size(), 2u);
    ASSERT_EQ(starts.size(), 2u);
    const double planned[] = {0.0, 0.5};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_GE(starts[i], planned[i]) << "cue " << i;
        EXPECT_LT(starts[i], planned[i] + 1.0) << "cue " << i;
    }
    EXPECT_NEAR(bursts[1].start - bursts[0].start, starts[1] - starts[0], 0.05)
        << "started at " << starts[0] << " and " << starts[1] << " s";
}

} // namespace

TEST(CuePlay, PlaysCuesAtTheirTimesOnTheOutputDevice)
{
    std::vector<double> starts;
    const std::vector<Burst> bursts = playAndListen("MOVE@0 ERROR_MOVE@0.5", "cueplay-output.wav", 300, starts);
    expectHeardWhereStarted(bursts, starts);
}

TEST(CuePlay, AVariableSetOnTheWayChangesTheLevel)
{
    // The runtime generator's first two draws both pick the third slide, so
    // both bursts are the same sound at two effects volumes.
    std::vector<double> starts;
    const std::vector<Burst> bursts = playAndListen("SoundVolume=100@0 MOVE@0 SoundVolume=25@0.5 MOVE@0.5",
                                                    "cueplay-volume.wav", 60, starts);
    expectHeardWhereStarted(bursts, starts);
    ASSERT_EQ(bursts.size(), 2u);
    const double expected = shippedEffectsCurve(25.0f) / shippedEffectsCurve(100.0f);
    EXPECT_NEAR(static_cast<double>(bursts[1].peak) / bursts[0].peak, expected, expected * 0.02)
        << "peaks " << bursts[0].peak << " and " << bursts[1].peak;
}

// From the first frame heard, `seconds` of sound without a gap of more than
// 20 ms (frames below -66 dB), and loud somewhere.
void expectHeardWithoutAGap(const std::vector<int> &levels, double seconds)
{
    const auto onset = std::find_if(levels.begin(), levels.end(), [](int level) { return level >= 16; });
    ASSERT_NE(onset, levels.end()) << "the music is heard";
    const std::size_t first = static_cast<std::size_t>(onset - levels.begin());
    const auto frames = static_cast<std::size_t>(seconds * 48000);
    ASSERT_GE(levels.size(), first + frames) << "long enough";
    std::size_t gap = 0, longest = 0, longestEnd = first;
    for (std::size_t f = first; f < first + frames; ++f) {
        gap = levels[f] < 16 ? gap + 1 : 0;
        if (gap > longest) {
            longest = gap;
            longestEnd = f;
        }
    }
    EXPECT_LE(longest, 48000u / 50) << "no gap of more than 20 ms; the longest ends "
                                    << static_cast<double>(longestEnd - first) / 48000 << " s after the onset at "
                                    << static_cast<double>(first) / 48000 << " s";
    EXPECT_GT(*std::max_element(onset, onset + static_cast<std::ptrdiff_t>(frames)), 1000);
}

TEST(CuePlay, TheMenuMusicStreamsWithoutAGap)
{
    // As the program starts it: the menu's variable and the standard
    // music's at 100.
    expectHeardWithoutAGap(
        playAndRecord("MenuMusikVolume=100 STDMusikVolume=100 MENU --max 4", "cueplay-music.wav"), 3.0);
}

TEST(ProgramSound, PlaysTheMenuMusicAtTheStartMenu)
{
    // Off screen the program loads, fades the menu music in over a second
    // of frames and ends; the music streams on without a gap.
    expectHeardWithoutAGap(playAndRecord("", "program-music.wav", true), 0.8);
}

namespace {

// What the program writes to stderr in a run to its end (off screen: its
// picture, then it ends by itself) from a folder of gamedata's files, with
// the environment's additions, the command in front of it (a script that
// execs it) and its arguments.
std::vector<std::string> programStderr(const std::string &environment, const std::string &before = "",
                                       const std::string &arguments = "")
{
    testsupport::TempDir dir;
    const std::filesystem::path work = dir.path() / "work";
    std::filesystem::create_directory(work);
    makeProgramFolder(work);
    const std::filesystem::path err = dir.path() / "stderr.txt";
    const std::string command = "cd '" + work.string() + "' && " + environment +
                                " SDL_VIDEODRIVER=offscreen XDG_DATA_HOME='" + dir.path().string() + "' " + before +
                                " '" + testsupport::solitaireProgram().string() + "' " + arguments +
                                " > /dev/null 2> '" + err.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> lines;
    std::istringstream text(testsupport::readBytes(err));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::size_t countLines(const std::vector<std::string> &lines, const std::string &part)
{
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string &l) { return l.find(part) != std::string::npos; }));
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &l : lines)
        text += "  " + l + "\n";
    return text;
}

} // namespace

TEST(ProgramSound, StartsWithoutASoundCardWithOneLineOfItsOwn)
{
    // OpenAL Soft's ALSA driver on an ALSA whose default device is a card
    // that is not there, as on a machine without one: both libraries would
    // say so at length. The program says it once; only whoever set OpenAL
    // Soft's own log level hears the libraries.
    testsupport::TempDir dir;
    const std::filesystem::path conf = dir.write("asound.conf", "pcm.!default { type hw card nosuchcard }\n");
    const std::string alsa = "ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH='" + conf.string() + "'";
    struct Case {
        const char *name;
        std::string environment;
        bool libraryLines;
    } cases[] = {{"as a player starts it", alsa, false}, {"with the log level set", alsa + " ALSOFT_LOGLEVEL=1", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = programStderr(c.environment);
        EXPECT_EQ(countLines(lines, "Sound: no sound output device; the game runs silent"), 1u) << joined(lines);
        EXPECT_EQ(countLines(lines, "ALSA lib") > 0, c.libraryLines) << joined(lines);
        EXPECT_EQ(countLines(lines, "AL lib:") > 0, c.libraryLines) << joined(lines);
        EXPECT_EQ(countLines(lines, "start-up"), 0u) << "the start-up line only when asked\n" << joined(lines);
    }
}

TEST(ProgramSound, ItsStartUpLineCountsFromItsOwnStartAndGoesToStderrWhenAsked)
{
    // Started by a script that waits twenty seconds and then execs it (as
    // run.sh execs it after its checks): the times count from the program's
    // own start, not from the script's, so its first step is done before the
    // script's wait would have passed. Under the sanitizers on a loaded
    // machine the window alone took over five seconds: the wait is four
    // times that.
    testsupport::TempDir dir;
    const std::filesystem::path script = dir.write("late.sh", "sleep 20\nexec \"$@\"\n");
    struct Case {
        const char *name;
        std::string environment, before, arguments;
    } cases[] = {{"SOL_VERBOSE, through a script", "ALSOFT_DRIVERS=null SOL_VERBOSE=1", "sh '" + script.string() + "'",
                  ""},
                 {"-VERBOSE on the command line", "ALSOFT_DRIVERS=null", "", "-VERBOSE"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = programStderr(c.environment, c.before, c.arguments);
        ASSERT_EQ(countLines(lines, "start-up (ms since launch): window "), 1u) << joined(lines);
        const std::string &line = *std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
            return l.find("start-up (ms since launch): window ") != std::string::npos;
        });
        const long window = std::stol(line.substr(line.find("window ") + 7));
        EXPECT_LT(window, 20000) << line;
        EXPECT_NE(line.find("first present"), std::string::npos) << line;
    }
}

TEST(CuePlay, SaysWhichVariableSilencesACue)
{
    // The music's screen variables start at 0: the menu music alone is not
    // heard, and cueplay says why and how to hear it. Set first, or set
    // later in the plan, it says nothing.
    struct Case {
        const char *arguments;
        bool hint;
    } cases[] = {{"MENU", true},
                 {"MenuMusikVolume=100 STDMusikVolume=100 MENU", false},
                 {"MENU MenuMusikVolume=100@0.05 STDMusikVolume=100@0.05", false},
                 {"MOVE", false}};
    testsupport::TempDir dir;
    const std::filesystem::path err = dir.path() / "stderr.txt";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command = "ALSOFT_DRIVERS=null '" + testsupport::cueplayProgram().string() + "' '" +
                                    (testsupport::sourceDir() / "gamedata").string() + "' " + c.arguments +
                                    " --max 0.1 > /dev/null 2> '" + err.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const std::string text = testsupport::readBytes(err);
        const bool hint = text.find("MENU plays at volume 0") != std::string::npos;
        EXPECT_EQ(hint, c.hint) << text;
        if (c.hint) {
            EXPECT_NE(text.find("MenuMusikVolume (0)"), std::string::npos) << text;
            EXPECT_NE(text.find("MenuMusikVolume=100 STDMusikVolume=100 MENU"), std::string::npos) << text;
        }
    }
}
