// The sound system on the loopback output with a 1/60 s step, inside the
// folder of the sound fixtures (written by tools/soundgen), with every
// rendered block kept for the test to read.
#pragma once

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"

#include "support/BuildPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace soundtest {

// One rendered block: interleaved stereo frames.
struct Block {
    std::vector<float> frames;

    std::size_t size() const { return frames.size() / 2; }
    float left(std::size_t i) const { return frames[2 * i]; }
    float right(std::size_t i) const { return frames[2 * i + 1]; }
    // The largest magnitude of a channel (0 left, 1 right) from frame `from`.
    float peak(int channel, std::size_t from = 0) const
    {
        float p = 0.0f;
        for (std::size_t i = from; i < size(); ++i)
            p = std::max(p, std::fabs(frames[2 * i + channel]));
        return p;
    }
    bool silent() const { return peak(0) == 0.0f && peak(1) == 0.0f; }
    // The first frame that is not silence, or size() when there is none.
    std::size_t firstSound() const
    {
        for (std::size_t i = 0; i < size(); ++i)
            if (left(i) != 0.0f || right(i) != 0.0f)
                return i;
        return size();
    }
};

// The seconds one update renders with the host's default step.
inline constexpr double kBlock = 1.0 / 60.0;

class FixedStepHost : public Vel3DNew::SoundHost {
public:
    sigslot::signal1<const bool &> &activitySignal() override { return activity; }
    bool isActive() const override { return active; }
    double getRealTimeStep() const override { return step; }

    sigslot::signal1<const bool &> activity;
    bool active = true;
    double step = kBlock;
};

// The fixture's WAV files sit below this folder as data\Sounds\*.wav.
inline std::filesystem::path fixtureDir()
{
    return testsupport::soundFixturesDir();
}

// A fixture file's bytes in a file buffer (empty when it cannot be read).
inline Vel3DNew::SharedRef<Vel3D::FileBuffer> fixtureFile(const std::string &name)
{
    auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    const std::string bytes = testsupport::readBytes(fixtureDir() / "data" / "Sounds" / name);
    buffer->bytes().assign(bytes.begin(), bytes.end());
    return buffer;
}

// The frequency of a tone: the rising zero crossings after a trough below
// -`floor` (so the near-silence around a tone adds none), counted between
// the first and the last one, over the time between them.
inline double toneFrequency(const std::vector<float> &samples, double rate, float floor = 0.05f)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    bool armed = false;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i] < -floor)
            armed = true;
        if (!armed || samples[i - 1] >= 0.0f || samples[i] < 0.0f)
            continue;
        armed = false;
        // Where the line between the two samples crosses 0.
        const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
        if (first < 0.0)
            first = at;
        else
            ++crossings;
        last = at;
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

// A wavebank of the fixtures: every fixture WAV as a wave of its name.
inline std::wstring fixtureWaves()
{
    std::wstring text;
    for (const wchar_t *name : {L"level", L"a", L"b", L"c", L"stereo", L"long"})
        text += std::wstring(L"<WAVE_ENTRY NAME=\"") + name + L"\" FILENAME=\"data\\Sounds\\" + name + L".wav\"/>";
    return text;
}

// The log's lines while it lives (through the console side on stderr).
class LogCapture {
public:
    LogCapture()
    {
        Vel3D::VelLogger_buff::getInstance().showConsole(true);
        testing::internal::CaptureStderr();
    }
    ~LogCapture()
    {
        if (!m_done)
            lines();
    }
    std::vector<std::string> lines()
    {
        m_done = true;
        const std::string text = testing::internal::GetCapturedStderr();
        Vel3D::VelLogger_buff::getInstance().showConsole(false);
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        if (start < text.size())
            out.push_back(text.substr(start));
        return out;
    }

private:
    bool m_done = false;
};

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(fixtureDir());
        Vel3D::ArchiveManager::resetInstance();
        Vel3D::resetRandomGenerators();
        Vel3DNew::OALSound::destroyInstance();
        Vel3DNew::OALSound::setHost(&host);
        sound().useLoopbackOutput(true);
        keepBlocks();
        ASSERT_TRUE(sound().init(Vel3DNew::SoundInitParams()));
        ASSERT_TRUE(sound().isLoopback());
    }

    void TearDown() override
    {
        Vel3DNew::OALSound::destroyInstance();
        Vel3DNew::OALSound::setHost(nullptr);
        std::filesystem::current_path(m_previous);
        Vel3D::ArchiveManager::resetInstance();
    }

    static Vel3DNew::OALSound &sound() { return Vel3DNew::OALSound::getInstance(); }
    // The sound system anew on the silent output (as without a sound device),
    // its blocks kept as the loopback output's are; its one warning line is
    // not shown.
    void useSilentOutput()
    {
        Vel3DNew::OALSound::destroyInstance();
        sound().simulateMissingOutput(true, false);
        keepBlocks();
        LogCapture quiet;
        ASSERT_TRUE(sound().init(Vel3DNew::SoundInitParams()));
        ASSERT_TRUE(sound().isSilent());
    }

    // Parses the definition text and loads it.
    bool load(const std::wstring &text)
    {
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT))
            return false;
        return sound().loadDefinition(root);
    }

    // One update; the block it rendered.
    const Block &update()
    {
        sound().update();
        return blocks.back();
    }

    Vel3DNew::OALWavebank &bank(const wchar_t *name)
    {
        Vel3DNew::OALWavebank *found = sound().getWavebank(name);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    FixedStepHost host;
    std::vector<Block> blocks;

private:
    void keepBlocks()
    {
        sound().setCaptureHook([this](const float *frames, std::size_t count) {
            blocks.push_back(Block{std::vector<float>(frames, frames + 2 * count)});
        });
    }

    std::filesystem::path m_previous;
};

// Counts the signals of a cue.
struct CueRecorder : sigslot::has_slots<> {
    explicit CueRecorder(Vel3DNew::ISoundCue &cue)
    {
        cue.signalStarted.connect(this, &CueRecorder::started);
        cue.signalStopped.connect(this, &CueRecorder::stopped);
        cue.signalPaused.connect(this, &CueRecorder::paused);
        cue.signalResumed.connect(this, &CueRecorder::resumed);
        cue.signalFinished.connect(this, &CueRecorder::finished);
    }
    void started(Vel3DNew::ISoundPlayAble &, Vel3DNew::ISoundPlayableType) { events += "started "; }
    void stopped(Vel3DNew::ISoundPlayAble &, Vel3DNew::ISoundPlayableType) { events += "stopped "; }
    void paused(Vel3DNew::ISoundPlayAble &, Vel3DNew::ISoundPlayableType) { events += "paused "; }
    void resumed(Vel3DNew::ISoundPlayAble &, Vel3DNew::ISoundPlayableType) { events += "resumed "; }
    void finished(Vel3DNew::ISoundCue &) { events += "finished "; }
    std::string events;
};

// The loopback output with gamedata's sounds.snd loaded (in gamedata/):
// the log lines of the load and the parsed definition.
class ShippedSoundTest : public LoopbackTest {
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
        LogCapture log;
        ASSERT_TRUE(Vel3D::parseXMLNode(definition, L"data\\Sounds\\sounds.snd"));
        ASSERT_TRUE(sound().loadDefinition(definition));
        warnings = log.lines();
    }
    std::vector<std::string> warnings;
    Vel3D::XMLNode definition;
};

using testsupport::narrow;

} // namespace soundtest
