// Feeds arbitrary bytes to the MP3 decoder as a whole file, decoding to the
// end in pieces of a size the input chooses (a leading ID3v2 tag skipped
// first), once for sound and once silent (frame headers only, as for the
// silent output), then plays them on the loopback output as a stream wave (with a
// stall that drains its buffers, a pause and a stop) and through the music
// file player (open from a file, run, refills, pause, stop, run, close).
//   fuzz_mp3 corpus/ fuzz/regressions/fuzz_mp3
#include "engine/sound/MediaPlayer.h"
#include "engine/sound/Mp3Decoder.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/OALStreamWave.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace mp3fuzz {

struct Host : Vel3DNew::SoundHost {
    sigslot::signal1<const bool &> &activitySignal() override { return activity; }
    bool isActive() const override { return true; }
    double getRealTimeStep() const override { return step; }
    sigslot::signal1<const bool &> activity;
    double step = 1.0 / 60.0;
};

Host &host()
{
    static Host h;
    return h;
}

// The sound system on the loopback output, once for the whole run.
Vel3DNew::OALSound &loopback()
{
    Vel3DNew::OALSound::setHost(&host());
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    sound.useLoopbackOutput(true);
    sound.init(Vel3DNew::SoundInitParams());
    return sound;
}

const std::filesystem::path &inputFile()
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fuzz_mp3." + std::to_string(getpid()) + ".mp3");
    return file;
}

void decodeToTheEnd(const Vel3DNew::SharedRef<Vel3D::FileBuffer> &file, unsigned divisor, bool silent)
{
    Vel3DNew::Mp3Decoder decoder(file);
    decoder.setSilent(silent);
    Vel3DNew::Mp3Decoder::Pcm pcm;
    std::uint64_t frames = 0;
    while (decoder.decode(pcm, divisor)) {
        // Whole sample frames of the last frame's format, or a mix of formats.
        frames += pcm.frames;
        if (pcm.frames == 0 || pcm.bytes.empty())
            __builtin_trap();
        if (silent)
            for (std::uint8_t b : pcm.bytes)
                if (b != 0)
                    __builtin_trap();
    }
    if (!decoder.atEnd() || frames != decoder.getFramesDecoded())
        __builtin_trap();
}

void playAsStream(Vel3DNew::OALSound &sound, const Vel3DNew::SharedRef<Vel3D::FileBuffer> &file, bool silent)
{
    auto wave = Vel3DNew::SharedRef<Vel3DNew::OALStreamWave>::adopt(new Vel3DNew::OALStreamWave());
    if (!wave->open(file, silent))
        return;
    wave->setGain(0.5f);
    wave->play();
    for (int i = 0; i < 12 && !wave->isStopped(); ++i) {
        if (i == 3)
            host().step = 2.0;
        sound.update();
        wave->update();
        host().step = 1.0 / 60.0;
        if (i == 5)
            wave->setPaused(true, true);
        if (i == 7)
            wave->setPaused(false, true);
    }
    wave->stop();
    wave->update();
}

void playWithThePlayer(Vel3DNew::OALSound &sound, const std::uint8_t *data, std::size_t size)
{
    {
        std::ofstream out(inputFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    Solitaire::MediaPlayer player;
    if (player.open(inputFile().wstring()) != 0)
        return;
    player.setVolume(-600);
    player.run();
    for (int i = 0; i < 8; ++i) {
        sound.update();
        if (i == 2)
            player.pause();
        if (i == 3)
            player.stop();
        if (i == 4)
            player.run();
        player.isFinished();
    }
    player.close();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto file = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    file->bytes().assign(data, data + size);
    // Pieces from a few frames up to the half second of a stream buffer.
    const unsigned divisor = size == 0 ? 2u : 1u + data[size - 1] % 16u;
    decodeToTheEnd(file, divisor, false);
    decodeToTheEnd(file, divisor, true);

    Vel3DNew::OALSound &sound = loopback();
    playAsStream(sound, file, false);
    playAsStream(sound, file, true);
    playWithThePlayer(sound, data, size);
    return 0;
}

} // namespace mp3fuzz
