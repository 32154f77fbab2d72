// Feeds arbitrary text to the sound system as its definition file, on the
// loopback output over a small data folder of its own (three WAVs, one
// stereo, and an MP3 of a second), then plays every prefab of every
// wavebank, evaluates every mixer's curves at chosen values (fixed extremes
// and the raw floats of the input's last 32 bytes), sets and fades every
// global variable over a few updates, stops, pauses and releases.
// Run with the keyword dictionary and without libFuzzer's entropic schedule,
// whose bookkeeping over this target's many features otherwise takes most of
// the time:
//   fuzz_sound_definition -entropic=0 -dict=fuzz/fuzz_sound_definition.dict corpus/
#include "engine/core/file/File.h"
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"
#include "support/BuildPaths.h"

#include "WavWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace sounddefinitionfuzz {

struct Host : Vel3DNew::SoundHost {
    sigslot::signal1<const bool &> &activitySignal() override { return activity; }
    bool isActive() const override { return true; }
    double getRealTimeStep() const override { return 1.0 / 60.0; }
    sigslot::signal1<const bool &> activity;
};

// The data folder: data\Sounds\a.wav, b.wav, s.wav, m.mp3 below a folder of
// the process's own, which becomes the working folder.
void enterDataFolder()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("fuzz_sound_definition." + std::to_string(getpid()));
    const std::filesystem::path sounds = root / "data" / "Sounds";
    soundgen::writeFile(sounds / "a.wav", soundgen::wav16(1, 48000, std::vector<std::int16_t>(300, 8000)));
    soundgen::writeFile(sounds / "b.wav", soundgen::wav16(1, 22050, std::vector<std::int16_t>(2000, -4000)));
    soundgen::writeFile(sounds / "s.wav", soundgen::wav16(2, 44100, std::vector<std::int16_t>(1000, 1000)));
    std::filesystem::copy_file(testsupport::soundFixturesDir() / "data" / "Sounds" / "mono440.mp3",
                               sounds / "m.mp3", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(root);
}

// Values for the curves and variables: extremes, and what the input's last
// bytes hold as floats.
std::vector<float> chosenValues(const std::uint8_t *data, std::size_t size)
{
    std::vector<float> values = {0.0f,
                                 50.0f,
                                 -1.0f,
                                 1e30f,
                                 -1e30f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    const std::size_t tail = std::min<std::size_t>(size, 32);
    for (std::size_t i = size - tail; i + 4 <= size; i += 4) {
        float v = 0.0f;
        std::memcpy(&v, data + i, sizeof v);
        values.push_back(v);
    }
    return values;
}

void exerciseCurves(const Vel3DNew::OALSound &sound, const std::vector<float> &values)
{
    float sink = 0.0f;
    for (const auto &[name, mixer] : sound.getMixers())
        for (const Vel3DNew::SoundMixerVariable &control : mixer->getControls()) {
            const Vel3DNew::Interpol &curve = control.curve;
            for (float v : values) {
                float out = 0.0f;
                if (curve.evaluate(v, out))
                    sink += out;
                sink += curve.getParameter(v);
            }
            for (int i : {-1000000, -4, -1, 0, 1, 64, 1000000})
                if (const Vel3DNew::InterpolPoint *p = curve.getPoint(i))
                    sink += p->DATA;
        }
    volatile float keep = sink;
    (void)keep;
}

void exerciseVariables(Vel3DNew::OALSound &sound, const std::vector<float> &values)
{
    const std::vector<Vel3DNew::SharedRef<Vel3DNew::IGlobalSoundVariable>> variables =
        sound.getGlobalVariables().getAllShared();
    std::size_t k = 0;
    auto next = [&] { return values[k++ % values.size()]; };
    for (const auto &v : variables)
        v->setValue(next());
    sound.update();
    for (const auto &v : variables) {
        const float target = next(), rate = next(), delay = next();
        v->fadeTo(target, rate, delay);
    }
    sound.update();
    sound.update();
    sound.setSoundVolume(next());
    sound.setMusicVolume(next());
    sound.onFocusChanged(false);
    sound.update();
    sound.onFocusChanged(true);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    enterDataFolder();
    static Host host;
    const std::wstring text =
        Vel3D::decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT))
        return 0;

    // One output for the whole run; each input loads into it afresh.
    Vel3DNew::OALSound::setHost(&host);
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    sound.useLoopbackOutput(true);
    if (!sound.init(Vel3DNew::SoundInitParams()) || !sound.loadDefinition(root))
        return 0;

    std::vector<Vel3DNew::ISoundCue *> cues;
    for (const auto &[bankName, bank] : sound.getWavebanks())
        for (const auto &[name, prefab] : bank->getPrefabs()) {
            if (cues.size() >= 64)
                break;
            if (Vel3DNew::ISoundCue *cue = bank->createCue(name, cues.size() % 3 != 2))
                cues.push_back(cue);
        }
    sound.createSound(L"a", 0.0f);
    sound.update();
    const std::vector<float> values = chosenValues(data, size);
    exerciseCurves(sound, values);
    exerciseVariables(sound, values);
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (i % 4 == 0)
            cues[i]->setPaused(true, false);
        if (i % 4 == 1)
            cues[i]->setPosition(D3DXVECTOR3(static_cast<float>(i), 0.0f, 1.0f));
        if (i % 4 == 2)
            cues[i]->setPaused(false, true);
    }
    sound.pauseAll();
    sound.update();
    sound.resumeAll();
    for (int i = 0; i < 3; ++i)
        sound.update();
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (i % 2 == 0)
            cues[i]->stop();
        cues[i]->release();
    }
    sound.update();
    sound.update();
    sound.unload();
    return 0;
}

} // namespace sounddefinitionfuzz
