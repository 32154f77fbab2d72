// cueplay: plays cues of a data folder's sound definition on the default
// output device, to hear the data as the game would play it.
//
//   cueplay <data folder> [CUE[@SECONDS] | VARIABLE=VALUE[@SECONDS]]...
//   e.g. cueplay gamedata MOVE@0 ERROR_MOVE@0.5
//        cueplay gamedata SoundVolume=100 MOVE@0 SoundVolume=25@0.5 MOVE@0.5
//
// Reads "data\Sounds\sounds.snd" below the folder and prints its global
// sound variables with their values. Then it starts each cue at its time (0
// when none is given) and sets each global variable at its time, at once,
// as the game does (a cue and a variable due together go in the order
// given); it updates the sound system 60 times a second until every cue
// has ended and every variable is set (at most --max seconds, 30 by
// default, for cues that repeat for ever). Prints when each cue starts and
// ends and each variable is set; a cue that starts at volume 0 because a
// global variable's value silences it through one of its mixers (the
// music's screen variables all start at 0) is named on stderr with that
// variable and how to set it. The times are those of the sound the output
// has rendered (OpenAL's device clock where the device keeps one), so a
// busy machine does not move the cues apart in what is heard. Exit code 1
// when the sound system or the definition cannot be opened or a cue or
// variable is unknown; --help prints the usage, after checking the other
// arguments.
#include "engine/core/app/PerfTimer.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/sound/OALSound.h"
#include "platform/base/TickSource.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

class ToolHost : public Vel3DNew::SoundHost {
public:
    explicit ToolHost(Vel3D::PerfTimer &timer) : m_timer(timer) {}
    sigslot::signal1<const bool &> &activitySignal() override { return m_activity; }
    bool isActive() const override { return true; }
    double getRealTimeStep() const override { return m_timer.getRealDelta(); }

private:
    Vel3D::PerfTimer &m_timer;
    sigslot::signal1<const bool &> m_activity;
};

struct Planned {
    std::wstring name;
    double at = 0.0;
    // A variable to set to `value` rather than a cue to start.
    bool variable = false;
    float value = 0.0f;
    Vel3DNew::SharedRef<Vel3DNew::ISoundPlayAble> cue;
    bool started = false;
    bool reported = false;
};

std::wstring widen(const std::string &text)
{
    return std::wstring(text.begin(), text.end());
}
std::string narrow(const std::wstring &text)
{
    return std::string(text.begin(), text.end());
}

const char kUsage[] = "usage: cueplay <data folder> [CUE[@SECONDS] | VARIABLE=VALUE[@SECONDS]]... [--max SECONDS]\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// The global variables whose values now make a volume control of one of
// the cue's mixers give 0, by name with their values.
std::vector<std::pair<std::wstring, float>> silencingVariables(const Vel3DNew::OALSound &sound,
                                                               const Vel3DNew::ISoundCue &cue)
{
    std::vector<std::pair<std::wstring, float>> found;
    for (const std::wstring &mixerName : cue.getPrefab().getMixerNames()) {
        const Vel3DNew::ISoundMixer *mixer = sound.getMixer(mixerName);
        if (!mixer)
            continue;
        for (const Vel3DNew::SoundMixerVariable &control : mixer->getControls()) {
            const Vel3DNew::IGlobalSoundVariable *variable = sound.getGlobalVariable(control.variable);
            if (control.control != Vel3DNew::VOLUME || !variable)
                continue;
            float volume = 1.0f, pitch = 0.0f;
            control.combine(variable->getValue(), volume, pitch);
            const bool named = std::any_of(found.begin(), found.end(),
                                           [&](const auto &entry) { return entry.first == control.variable; });
            if (volume == 0.0f && !named)
                found.emplace_back(control.variable, variable->getValue());
        }
    }
    return found;
}

// Says on stderr why a cue that starts silent is not heard, unless the plan
// sets those variables later.
void explainSilence(const Vel3DNew::OALSound &sound, const Vel3DNew::ISoundCue &cue, const std::wstring &name,
                    const std::vector<std::wstring> &setLater)
{
    if (cue.getGain() > 0.0f)
        return;
    std::string variables, settings;
    for (const auto &[variable, value] : silencingVariables(sound, cue)) {
        if (std::find(setLater.begin(), setLater.end(), variable) != setLater.end())
            return;
        char text[64];
        std::snprintf(text, sizeof text, " (%g)", static_cast<double>(value));
        if (!variables.empty())
            variables += ", ";
        variables += narrow(variable);
        variables += text;
        settings += narrow(variable);
        settings += "=100 ";
    }
    if (variables.empty())
        return;
    std::fprintf(stderr,
                 "cueplay: %s plays at volume 0: its mixers silence it at %s; give %s a value first, for "
                 "example: cueplay <data folder> %s%s\n",
                 narrow(name).c_str(), variables.c_str(), variables.find(',') == std::string::npos ? "it" : "them",
                 settings.c_str(), narrow(name).c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 3)
        return usage();
    std::vector<Planned> plan;
    double maxSeconds = 30.0;
    bool help = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--max" && i + 1 < argc) {
            maxSeconds = Vel3D::textToDouble(std::string_view(argv[++i]));
            continue;
        }
        if (arg == "--help") {
            help = true;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return usage();
        const std::size_t at = arg.rfind('@');
        Planned p;
        std::string name = arg.substr(0, at);
        if (const std::size_t eq = name.find('='); eq != std::string::npos) {
            p.variable = true;
            p.value = static_cast<float>(Vel3D::textToDouble(std::string_view(name).substr(eq + 1)));
            name.resize(eq);
        }
        p.name = widen(name);
        if (at != std::string::npos)
            p.at = std::max(0.0, Vel3D::textToDouble(std::string_view(arg).substr(at + 1)));
        if (p.name.empty())
            return usage();
        plan.push_back(p);
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::error_code ec;
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "cueplay: cannot enter %s\n", argv[1]);
        return 1;
    }
    Vel3D::VelLogger_buff::getInstance().showConsole(true);

    Vel3D::PerfTimer timer;
    ToolHost host(timer);
    Vel3DNew::OALSound::setHost(&host);
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    int result = 0;
    bool ready = true;
    Vel3D::XMLNode root;
    if (!sound.init(Vel3DNew::SoundInitParams())) {
        std::fprintf(stderr, "cueplay: no sound output\n");
        ready = false;
    } else if (!Vel3D::parseXMLNode(root, L"data\\Sounds\\sounds.snd") || !sound.loadDefinition(root)) {
        std::fprintf(stderr, "cueplay: cannot read data\\Sounds\\sounds.snd\n");
        ready = false;
    }
    if (!ready)
        result = 1;
    else
        for (const Vel3DNew::IGlobalSoundVariable *v : sound.getGlobalVariables().getAll())
            std::printf("%s = %g\n", narrow(v->getName()).c_str(), static_cast<double>(v->getValue()));

    // The plan runs on the time of the sound the output has rendered, so a
    // busy machine that wakes late still starts each cue at its place in
    // the output; the wall clock only where the output keeps no time.
    timer.update();
    const double start = timer.getRealTime();
    const double outputStart = ready ? sound.getOutputSeconds() : -1.0;
    const std::uint32_t startTicks = platform::getTickCount();
    const auto elapsed = [&] {
        timer.update();
        return outputStart >= 0.0 ? sound.getOutputSeconds() - outputStart : timer.getRealTime() - start;
    };
    for (long pass = 1; ready; ++pass) {
        const double now = elapsed();
        bool busy = false;
        for (Planned &p : plan) {
            if (!p.started && now >= p.at && p.variable) {
                p.started = true;
                if (Vel3DNew::IGlobalSoundVariable *v = sound.getGlobalVariable(p.name)) {
                    v->setValue(p.value);
                    std::printf("%7.3f s  %s = %g\n", now, narrow(p.name).c_str(), static_cast<double>(p.value));
                } else {
                    std::printf("%7.3f s  %s: no such variable\n", now, narrow(p.name).c_str());
                    result = 1;
                }
            }
            if (!p.started && now >= p.at) {
                p.started = true;
                p.cue = sound.createCue(p.name, 0.0f);
                if (p.cue) {
                    // Where the output stood once the cue's sound was playing:
                    // loading its sound first can take a while on a busy machine.
                    std::printf("%7.3f s  %s starts\n", elapsed(), narrow(p.name).c_str());
                    std::fflush(stdout);
                    std::vector<std::wstring> setLater;
                    for (const Planned &q : plan)
                        if (q.variable && !q.started)
                            setLater.push_back(q.name);
                    if (const auto *cue = dynamic_cast<const Vel3DNew::ISoundCue *>(p.cue.get()))
                        explainSilence(sound, *cue, p.name, setLater);
                } else {
                    std::printf("%7.3f s  %s: no such cue\n", now, narrow(p.name).c_str());
                    result = 1;
                }
            }
            if (p.cue && p.cue->isStopped() && !p.reported) {
                p.reported = true;
                std::printf("%7.3f s  %s ended\n", now, narrow(p.name).c_str());
            }
            busy = busy || !p.started || (p.cue && !p.cue->isStopped());
        }
        sound.update();
        if (!busy || now > maxSeconds)
            break;
        // 60 updates a second, on a fixed schedule.
        const std::int64_t due = pass * 1000 / 60;
        const std::int64_t wait = due - platform::tickDelta(platform::getTickCount(), startTicks);
        if (wait > 0)
            platform::sleepMs(static_cast<std::uint32_t>(wait));
    }
    // Let the device play out what it has mixed.
    if (sound.hasContext())
        platform::sleepMs(300);
    for (Planned &p : plan)
        p.cue.reset();
    Vel3DNew::OALSound::destroyInstance();
    Vel3DNew::OALSound::setHost(nullptr);
    return result;
}
