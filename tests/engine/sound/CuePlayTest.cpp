// End to end on the real device path: cueplay plays two shipped cues half a
// second apart through OpenAL Soft's wave writer, and the written file shows
// both onsets that far apart.
#include "engine/sound/Waves.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

TEST(CuePlay, PlaysCuesAtTheirTimesOnTheOutputDevice)
{
    testsupport::TempDir dir;
    const std::filesystem::path output = std::filesystem::path(SOL_TEST_BINARY_DIR) / "cueplay-output.wav";
    std::filesystem::remove(output);
    const std::filesystem::path conf = dir.write(
        "alsoft.conf", "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 48000\n\n[wave]\nfile = " +
                           output.string() + "\n");
    const std::string command = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + conf.string() + "' '" SOL_CUEPLAY "' '" +
                                (testsupport::sourceDir() / "gamedata").string() +
                                "' MOVE@0 ERROR_MOVE@0.5 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    const std::string bytes = testsupport::readBytes(output);
    buffer->bytes().assign(bytes.begin(), bytes.end());
    Vel3DNew::CWaves store;
    int id = -1;
    ASSERT_EQ(store.loadFromBuffer(buffer, id), 0) << output;
    Vel3DNew::WaveFormatBlock format;
    store.getFormatBlock(id, format);
    EXPECT_EQ(format.formatTag, 0xFFFE) << "OpenAL Soft writes the extensible form";
    EXPECT_EQ(format.channelMask, 3u);
    ASSERT_EQ(format.channels, 2);
    ASSERT_EQ(format.samplesPerSecond, 48000u);

    std::uint32_t size = 0;
    const std::uint8_t *data = nullptr;
    store.getSize(id, size);
    store.getData(id, data);
    // An onset: a frame clearly above the dither after at least 0.2 s of it.
    const std::size_t frames = size / 4, quiet = 48000 / 5;
    std::vector<double> onsets;
    std::size_t lastLoud = 0;
    bool any = false;
    for (std::size_t f = 0; f < frames; ++f) {
        int level = 0;
        for (int c = 0; c < 2; ++c) {
            const std::uint8_t *s = data + 4 * f + 2 * c;
            level = std::max(level, std::abs(static_cast<int>(static_cast<std::int16_t>(s[0] | s[1] << 8))));
        }
        if (level < 300)
            continue;
        if (!any || f - lastLoud > quiet)
            onsets.push_back(static_cast<double>(f) / 48000.0);
        any = true;
        lastLoud = f;
    }
    ASSERT_EQ(onsets.size(), 2u);
    EXPECT_NEAR(onsets[1] - onsets[0], 0.5, 0.05);
}
