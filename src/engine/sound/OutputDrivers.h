// Which of OpenAL Soft's output drivers the sound system lets it try.
//
// Left to itself OpenAL Soft tries its drivers in its own order (JACK,
// PulseAudio, ALSA, ...) until one starts, and each try loads that driver's
// client library for good: JACK's with Berkeley DB, PulseAudio's with its
// codecs and D-Bus, some 6 MB of libraries in all on a machine where neither
// server runs. So, when the player chose nothing, the program leaves out the
// drivers that cannot play here: JACK when no JACK server runs, PulseAudio
// when no server can be reached or started. The others keep the library's
// own order, so ALSA (and PipeWire or PulseAudio behind it) plays as before.
//
// The player's choice is ALSOFT_DRIVERS, or a "drivers" key in the general
// block of any configuration file OpenAL Soft reads; either leaves the
// choice to the library untouched.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vel3DNew {

// What the choice looks at: the environment, whether a path exists and a
// text file's content. systemDriverProbe answers from the process itself.
struct DriverProbe {
    std::function<std::optional<std::string>(const char *name)> variable;
    std::function<bool(const std::string &path)> exists;
    std::function<std::optional<std::string>(const std::string &path)> read;
    // The program's folder (OpenAL Soft reads an alsoft.conf there too).
    std::string programFolder;
    unsigned userId = 0;
};

DriverProbe systemDriverProbe();

// The value for ALSOFT_DRIVERS: the drivers left out ("-jack,-pulse,"), or
// empty when the player chose or nothing is left out.
std::string defaultOutputDrivers(const DriverProbe &probe);

// Whether an OpenAL Soft configuration text sets the driver list: a
// "drivers" key before any block or in [general].
bool configSetsDrivers(std::string_view text);

} // namespace Vel3DNew
