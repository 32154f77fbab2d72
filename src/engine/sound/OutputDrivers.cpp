/*
 * Decides which output drivers to leave out by looking for signs of a player's own choice and of
 * running sound servers. The environment and file system are reached through a DriverProbe, so the
 * decision can run on made-up answers as well as on the real process. A choice found in the
 * environment or a configuration file ends the matter with an empty result. Otherwise JACK and
 * PulseAudio are tested separately, and each one without a server adds its exclusion. Nothing here
 * connects to a server or sets a variable.
 */
#include "engine/sound/OutputDrivers.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace Vel3DNew {

namespace {

// The carriage return is among the trimmed characters, so files with Windows line ends give the
// same keys. A blank line becomes an empty view.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Calls `key` with each "key = value" line's key and the block it stands in
// ("" before any). Lines starting with one of `comments` are skipped.
template <typename Key>
void forEachKey(std::string_view text, std::string_view comments, Key key)
{
    std::string_view block;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack a newline; the rest then becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || comments.find(line.front()) != std::string_view::npos)
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // For "[general]" the bracket closes at index 8, so 7 characters from index 1 give
            // "general". Without a closing bracket the rest of the line is the name.
            block = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
            continue;
        }
        // The first equals sign ends the key, so "drivers = pulse,alsa" reports "drivers". The
        // value is not passed on, and a line without the sign is ignored.
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            key(block, trimmed(line.substr(0, equals)));
    }
}

// A variable that is set but empty counts as unset here, unlike in the callers that test
// probe.variable directly.
std::string variableOr(const DriverProbe &probe, const char *name, const std::string &fallback)
{
    const std::optional<std::string> value = probe.variable(name);
    return value && !value->empty() ? *value : fallback;
}

// The configuration files OpenAL Soft reads, in its order.
std::vector<std::string> openALConfigs(const DriverProbe &probe)
{
    const std::string home = variableOr(probe, "HOME", "");
    std::vector<std::string> files = {"/etc/openal/alsoft.conf"};
    std::istringstream dirs(variableOr(probe, "XDG_CONFIG_DIRS", "/etc/xdg"));
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty())
            files.push_back(dir + "/alsoft.conf");
    if (!home.empty())
        files.push_back(home + "/.alsoftrc");
    // With HOME "/home/u" and no XDG_CONFIG_HOME this is "/home/u/.config". With neither it stays
    // empty and adds no file, rather than a path starting at the root.
    const std::string config = variableOr(probe, "XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config");
    if (!config.empty())
        files.push_back(config + "/alsoft.conf");
    if (!probe.programFolder.empty())
        files.push_back(probe.programFolder + "/alsoft.conf");
    if (std::optional<std::string> own = probe.variable("ALSOFT_CONF"); own && !own->empty())
        files.push_back(*own);
    return files;
}

// A file that cannot be read is passed over. One file with the key is enough, so the order of the
// list does not affect the answer.
bool anyConfigSetsDrivers(const DriverProbe &probe)
{
    for (const std::string &file : openALConfigs(probe))
        if (std::optional<std::string> text = probe.read(file); text && configSetsDrivers(*text))
            return true;
    return false;
}

// A JACK server of the user's: its request socket in /dev/shm (JACK 2, and
// JACK 1's folder).
bool jackServerRuns(const DriverProbe &probe)
{
    if (probe.variable("JACK_PROMISCUOUS_SERVER"))
        return true; // a server shared between users: its socket is not ours to guess
    // For user 1000 and no server name set, the paths tested are "/dev/shm/jack_default_1000_0"
    // and "/dev/shm/jack-1000/default".
    const std::string server = variableOr(probe, "JACK_DEFAULT_SERVER", "default");
    const std::string user = std::to_string(probe.userId);
    return probe.exists("/dev/shm/jack_" + server + "_" + user + "_0") ||
           probe.exists("/dev/shm/jack-" + user + "/" + server);
}

// The block does not matter here, and ";" starts a comment as well as "#". Once found, the key
// stays found whatever lines follow.
bool clientConfigNamesServer(std::string_view text)
{
    bool named = false;
    forEachKey(text, ";#", [&](std::string_view, std::string_view key) { named = named || key == "default-server"; });
    return named;
}

// A PulseAudio server (PipeWire's included) the client library could reach:
// one named by the environment or the client configuration, a socket where
// a server of the user's or the system's listens, or a daemon the library
// may start.
bool pulseServerReachable(const DriverProbe &probe)
{
    // Being set is enough, even to an empty value; the server it names is not tested.
    if (probe.variable("PULSE_SERVER"))
        return true;
    // The system server's socket, the user's, and the daemon autospawn runs.
    std::vector<std::string> places = {"/run/pulse/native", "/var/run/pulse/native", "/usr/bin/pulseaudio"};
    if (std::optional<std::string> runtime = probe.variable("PULSE_RUNTIME_PATH"); runtime && !runtime->empty())
        places.push_back(*runtime + "/native");
    if (std::optional<std::string> runtime = probe.variable("XDG_RUNTIME_DIR"); runtime && !runtime->empty())
        places.push_back(*runtime + "/pulse/native");
    // The paths are tested for existence alone. The client configurations are read only when none
    // of them exists.
    for (const std::string &path : places)
        if (probe.exists(path))
            return true;
    const std::string home = variableOr(probe, "HOME", "");
    std::vector<std::string> configs = {"/etc/pulse/client.conf"};
    const std::string config = variableOr(probe, "XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config");
    if (!config.empty())
        configs.push_back(config + "/pulse/client.conf");
    if (std::optional<std::string> own = probe.variable("PULSE_CLIENTCONFIG"); own && !own->empty())
        configs.push_back(*own);
    for (const std::string &file : configs)
        if (std::optional<std::string> text = probe.read(file); text && clientConfigNamesServer(*text))
            return true;
    return false;
}

} // namespace

// The same key in another block, such as "drivers" under "[pulse]", does not count.
bool configSetsDrivers(std::string_view text)
{
    bool sets = false;
    forEachKey(text, "#", [&](std::string_view block, std::string_view key) {
        sets = sets || ((block.empty() || block == "general") && key == "drivers");
    });
    return sets;
}

std::string defaultOutputDrivers(const DriverProbe &probe)
{
    // Setting ALSOFT_DRIVERS to an empty value also counts as a choice. It is tested first, so the
    // configuration files are then not read.
    if (probe.variable("ALSOFT_DRIVERS") || anyConfigSetsDrivers(probe))
        return {};
    // Each piece brings its own comma, so either can stand alone: with only a PulseAudio server
    // the result is "-jack,". The trailing comma lets OpenAL Soft go on to the drivers not named.
    std::string left;
    if (!jackServerRuns(probe))
        left += "-jack,";
    if (!pulseServerReachable(probe))
        left += "-pulse,";
    return left;
}

DriverProbe systemDriverProbe()
{
    DriverProbe probe;
    probe.variable = [](const char *name) -> std::optional<std::string> {
        const char *value = std::getenv(name);
        // The value is copied into a string, so it does not depend on the environment's storage
        // after the call.
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    probe.exists = [](const std::string &path) {
        // With the error code the call does not throw; a path that cannot be examined counts as
        // missing.
        std::error_code ec;
        return std::filesystem::exists(path, ec);
    };
    probe.read = [](const std::string &path) -> std::optional<std::string> {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return std::move(text).str();
    };
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read the folder stays empty, and openALConfigs then leaves out the
    // file beside the program.
    if (!ec)
        probe.programFolder = program.parent_path().string();
    probe.userId = static_cast<unsigned>(getuid());
    return probe;
}

} // namespace Vel3DNew
