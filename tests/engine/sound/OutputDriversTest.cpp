// Which output drivers OpenAL Soft may try: the choice from the environment
// and the configuration files, and the real library trying only those.
#include "engine/sound/OutputDrivers.h"

#include "support/BuildPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

// A machine in a table: its environment, the paths that exist and the
// files' texts.
struct Machine {
    std::map<std::string, std::string> variables;
    std::set<std::string> paths;
    std::map<std::string, std::string> files;
};

Vel3DNew::DriverProbe probeOf(const Machine &machine)
{
    Vel3DNew::DriverProbe probe;
    probe.variable = [&machine](const char *name) -> std::optional<std::string> {
        auto found = machine.variables.find(name);
        return found == machine.variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    probe.exists = [&machine](const std::string &path) {
        return machine.paths.count(path) > 0 || machine.files.count(path) > 0;
    };
    probe.read = [&machine](const std::string &path) -> std::optional<std::string> {
        auto found = machine.files.find(path);
        return found == machine.files.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    probe.programFolder = "/opt/game";
    probe.userId = 1000;
    return probe;
}

// The system's configuration as OpenAL Soft's package installs it: every
// key commented out, empty blocks for each driver.
const std::string kShippedConfig = "[general]\n#drivers =\n#channels =\n[pulse]\n#spawn-server = true\n[jack]\n";

} // namespace

TEST(OutputDrivers, LeavesOutTheDriversThatCannotPlayUnlessThePlayerChose)
{
    const std::map<std::string, std::string> home = {{"HOME", "/home/anna"}};
    auto with = [&home](std::map<std::string, std::string> more) {
        more.insert(home.begin(), home.end());
        return more;
    };
    struct Case {
        const char *name;
        Machine machine;
        const char *drivers;
    } cases[] = {
        {"no server, no daemon", {home, {}, {{"/etc/openal/alsoft.conf", kShippedConfig}}}, "-jack,-pulse,"},
        {"no home at all", {{}, {}, {}}, "-jack,-pulse,"},
        // The player's choice, in the environment or any file the library reads.
        {"ALSOFT_DRIVERS", {with({{"ALSOFT_DRIVERS", "jack"}}), {}, {}}, ""},
        {"ALSOFT_DRIVERS empty", {with({{"ALSOFT_DRIVERS", ""}}), {}, {}}, ""},
        {"the system's file", {home, {}, {{"/etc/openal/alsoft.conf", "[general]\ndrivers = oss\n"}}}, ""},
        {"the desktop's folders", {with({{"XDG_CONFIG_DIRS", "/etc/a:/etc/b"}}), {}, {{"/etc/b/alsoft.conf",
                                                                                     "drivers=jack\n"}}}, ""},
        {"~/.alsoftrc before any block", {home, {}, {{"/home/anna/.alsoftrc", "drivers = pulse,\n"}}}, ""},
        {"~/.config/alsoft.conf", {home, {}, {{"/home/anna/.config/alsoft.conf", "[general]\n drivers = alsa\n"}}}, ""},
        {"XDG_CONFIG_HOME", {with({{"XDG_CONFIG_HOME", "/cfg"}}), {}, {{"/cfg/alsoft.conf", "[general]\ndrivers=\n"}}},
         ""},
        {"the program's folder", {home, {}, {{"/opt/game/alsoft.conf", "[general]\ndrivers = jack\n"}}}, ""},
        {"ALSOFT_CONF", {with({{"ALSOFT_CONF", "/tmp/al.conf"}}), {}, {{"/tmp/al.conf", "drivers = wave\n"}}}, ""},
        // Keys that do not choose.
        {"commented out", {home, {}, {{"/home/anna/.alsoftrc", "# drivers = jack\n"}}}, "-jack,-pulse,"},
        {"in a driver's block", {home, {}, {{"/home/anna/.alsoftrc", "[jack]\ndrivers = jack\n"}}}, "-jack,-pulse,"},
        {"a longer key", {home, {}, {{"/home/anna/.alsoftrc", "[general]\ndrivers2 = jack\n"}}}, "-jack,-pulse,"},
        // PulseAudio (or PipeWire's) when a server can be reached or started.
        {"the user's socket", {with({{"XDG_RUNTIME_DIR", "/run/user/1000"}}), {"/run/user/1000/pulse/native"}, {}},
         "-jack,"},
        {"a socket of PULSE_RUNTIME_PATH", {with({{"PULSE_RUNTIME_PATH", "/p"}}), {"/p/native"}, {}}, "-jack,"},
        {"the system server's socket", {home, {"/run/pulse/native"}, {}}, "-jack,"},
        {"PULSE_SERVER", {with({{"PULSE_SERVER", "tcp:box"}}), {}, {}}, "-jack,"},
        {"a daemon to start", {home, {"/usr/bin/pulseaudio"}, {}}, "-jack,"},
        {"a server in the client's file", {home, {}, {{"/etc/pulse/client.conf", "default-server = tcp:box\n"}}},
         "-jack,"},
        {"the user's client file", {home, {}, {{"/home/anna/.config/pulse/client.conf", "default-server=box\n"}}},
         "-jack,"},
        {"a commented server", {home, {}, {{"/etc/pulse/client.conf", "; default-server =\n# default-server = x\n"}}},
         "-jack,-pulse,"},
        {"a runtime folder without a server", {with({{"XDG_RUNTIME_DIR", "/run/user/1000"}}), {"/run/user/1000"}, {}},
         "-jack,-pulse,"},
        // JACK when a server of this user's runs.
        {"JACK 2's socket", {home, {"/dev/shm/jack_default_1000_0"}, {}}, "-pulse,"},
        {"another user's JACK", {home, {"/dev/shm/jack_default_1001_0"}, {}}, "-jack,-pulse,"},
        {"a named JACK server", {with({{"JACK_DEFAULT_SERVER", "studio"}}), {"/dev/shm/jack_studio_1000_0"}, {}},
         "-pulse,"},
        {"JACK 1's folder", {home, {"/dev/shm/jack-1000/default"}, {}}, "-pulse,"},
        {"both servers", {with({{"PULSE_SERVER", "x"}}), {"/dev/shm/jack_default_1000_0"}, {}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Vel3DNew::defaultOutputDrivers(probeOf(c.machine)), c.drivers);
    }
}

TEST(OutputDrivers, OpenALSoftTriesOnlyTheDriversLeftIn)
{
    // cueplay opens the default device as the program does, with OpenAL
    // Soft's trace on (the player's log level is left alone): every driver
    // it tries says "backend "NAME"". The machine is one of folders of the
    // test's own: no server socket, no configuration, PulseAudio's client
    // never starting a daemon.
    testsupport::TempDir dir;
    const std::filesystem::path client = dir.write("client.conf", "autospawn = no\n");
    const std::string machine = "env -u ALSOFT_DRIVERS -u ALSOFT_CONF -u PULSE_SERVER -u PULSE_RUNTIME_PATH -u "
                                "JACK_DEFAULT_SERVER -u JACK_PROMISCUOUS_SERVER HOME='" +
                                dir.path().string() + "' XDG_CONFIG_HOME='" + (dir.path() / "config").string() +
                                "' XDG_CONFIG_DIRS='" + (dir.path() / "xdg").string() + "' XDG_RUNTIME_DIR='" +
                                (dir.path() / "run").string() + "' PULSE_CLIENTCONFIG='" + client.string() +
                                "' ALSOFT_LOGLEVEL=3 ";
    // Where the machine itself may run or start a PulseAudio server, the
    // library is asked to try it.
    const bool systemPulse = std::filesystem::exists("/run/pulse/native") ||
                             std::filesystem::exists("/var/run/pulse/native") ||
                             std::filesystem::exists("/usr/bin/pulseaudio");
    struct Case {
        const char *name;
        std::string environment, userConfig, runFile;
        bool jack, pulse;
    } cases[] = {
        {"nothing chosen, no server", "", "", "", false, systemPulse},
        {"a PulseAudio socket", "", "", "pulse/native", false, true},
        {"the player's ALSOFT_DRIVERS", "ALSOFT_DRIVERS=jack,pulse ", "", "", true, true},
        {"the player's configuration", "", "[general]\ndrivers = jack,pulse\n", "", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path() / "config");
        std::filesystem::remove_all(dir.path() / "run");
        std::filesystem::create_directories(dir.path() / "run");
        if (!c.userConfig.empty())
            dir.write("config/alsoft.conf", c.userConfig);
        if (!c.runFile.empty())
            dir.write("run/" + c.runFile, "");
        const std::filesystem::path err = dir.path() / "stderr.txt";
        const std::string command = machine + c.environment + "'" + testsupport::cueplayProgram().string() + "' '" +
                                    (testsupport::sourceDir() / "gamedata").string() +
                                    "' MOVE --max 0.1 > /dev/null 2> '" + err.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const std::string text = testsupport::readBytes(err);
        ASSERT_NE(text.find("alc_initconfig"), std::string::npos) << "no trace of the library:\n" << text;
        EXPECT_EQ(text.find("backend \"jack\"") != std::string::npos, c.jack) << text;
        EXPECT_EQ(text.find("backend \"pulse\"") != std::string::npos, c.pulse) << text;
    }
}
