// End to end on the real device path: cueplay plays shipped cues through
// OpenAL Soft's wave writer, and the written file shows when and how loud
// they sounded.
#include "engine/core/property/XMLNode.h"
#include "engine/sound/Interpol.h"
#include "engine/sound/Waves.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// A stretch of sound: where it starts (seconds) and its largest sample.
struct Burst {
    double start = 0.0;
    int peak = 0;
};

// Runs cueplay on gamedata with the arguments under the wave output and
// returns the sound bursts of the written file: frames above `threshold`
// with less than 0.2 s between them.
std::vector<Burst> playAndListen(const std::string &arguments, const char *file, int threshold)
{
    testsupport::TempDir dir;
    const std::filesystem::path output = std::filesystem::path(SOL_TEST_BINARY_DIR) / file;
    std::filesystem::remove(output);
    const std::filesystem::path conf = dir.write(
        "alsoft.conf", "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 48000\n\n[wave]\nfile = " +
                           output.string() + "\n");
    const std::string command = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + conf.string() + "' '" SOL_CUEPLAY "' '" +
                                (testsupport::sourceDir() / "gamedata").string() + "' " + arguments + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;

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
    const std::size_t frames = size / 4, quiet = 48000 / 5;
    std::vector<Burst> bursts;
    std::size_t lastLoud = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        int level = 0;
        for (int c = 0; c < 2; ++c) {
            const std::uint8_t *s = data + 4 * f + 2 * c;
            level = std::max(level, std::abs(static_cast<int>(static_cast<std::int16_t>(s[0] | s[1] << 8))));
        }
        if (level < threshold)
            continue;
        if (bursts.empty() || f - lastLoud > quiet)
            bursts.push_back(Burst{static_cast<double>(f) / 48000.0, 0});
        bursts.back().peak = std::max(bursts.back().peak, level);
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

} // namespace

TEST(CuePlay, PlaysCuesAtTheirTimesOnTheOutputDevice)
{
    const std::vector<Burst> bursts =
        playAndListen("MOVE@0 ERROR_MOVE@0.5", "cueplay-output.wav", 300);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(bursts[1].start - bursts[0].start, 0.5, 0.05);
}

TEST(CuePlay, AVariableSetOnTheWayChangesTheLevel)
{
    // The runtime generator's first two draws both pick the third slide, so
    // both bursts are the same sound at two effects volumes.
    const std::vector<Burst> bursts = playAndListen("SoundVolume=100@0 MOVE@0 SoundVolume=25@0.5 MOVE@0.5",
                                                    "cueplay-volume.wav", 60);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(bursts[1].start - bursts[0].start, 0.5, 0.05);
    const double expected = shippedEffectsCurve(25.0f) / shippedEffectsCurve(100.0f);
    EXPECT_NEAR(static_cast<double>(bursts[1].peak) / bursts[0].peak, expected, expected * 0.02)
        << "peaks " << bursts[0].peak << " and " << bursts[1].peak;
}
