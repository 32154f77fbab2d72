// soundgen: synthesises the game's sound effects and music and the sound
// test fixtures, as WAV and MP3 files. Everything is computed from fixed
// seeds, nothing is read, so the bytes are the same on every build.
//
//   soundgen <folder>             the effects and the music, into <folder>
//                                 (data\Sounds)
//   soundgen --fixtures <folder>  the test fixtures, into <folder>/data/Sounds
//
// Effects are 16-bit PCM, mono at 22050 Hz except the win chime (stereo,
// 44100 Hz), each scaled to a peak of -6 dBFS so that a few of them at once
// do not clip. The four music loops (Music.h) are MP3 at 96 kbit/s, 44100
// Hz stereo, gapless (Mp3Writer.h), so that each joins its start exactly.
#include "Mp3Writer.h"
#include "Music.h"
#include "Noise.h"
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPeak = 0.5f; // -6 dBFS

using soundgen::Noise;

// A second-order filter (the audio cookbook's forms).
class Biquad {
public:
    enum Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, double rate, double frequency, double q)
    {
        const double w = 2.0 * kPi * frequency / rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
        case LowPass:
            b0 = b2 = (1.0 - cw) / 2.0;
            b1 = 1.0 - cw;
            break;
        case HighPass:
            b0 = b2 = (1.0 + cw) / 2.0;
            b1 = -(1.0 + cw);
            break;
        case BandPass:
            b0 = alpha;
            b2 = -alpha;
            break;
        }
        const double a0 = 1.0 + alpha;
        m_b0 = b0 / a0;
        m_b1 = b1 / a0;
        m_b2 = b2 / a0;
        m_a1 = -2.0 * cw / a0;
        m_a2 = (1.0 - alpha) / a0;
    }
    float operator()(float x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return static_cast<float>(y);
    }

private:
    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

struct Sound {
    unsigned channels = 1;
    unsigned rate = 22050;
    std::vector<float> samples; // interleaved

    Sound(unsigned c, unsigned r, double seconds)
        : channels(c), rate(r), samples(static_cast<std::size_t>(seconds * r) * c, 0.0f)
    {}
    std::size_t frames() const { return samples.size() / channels; }
    // Adds a mono signal f(t) from `start` seconds on, panned (0 left, 1 right).
    void add(double start, double length, const std::function<float(double)> &f, float pan = 0.5f)
    {
        const auto first = static_cast<std::size_t>(start * rate);
        const auto count = static_cast<std::size_t>(length * rate);
        const float left = std::cos(pan * static_cast<float>(kPi) / 2),
                    right = std::sin(pan * static_cast<float>(kPi) / 2);
        for (std::size_t i = 0; i < count && first + i < frames(); ++i) {
            const float v = f(static_cast<double>(i) / rate);
            if (channels == 1) {
                samples[first + i] += v;
            } else {
                samples[(first + i) * 2] += v * left;
                samples[(first + i) * 2 + 1] += v * right;
            }
        }
    }
    // Peak to -6 dBFS, with 5 ms fades at both ends against clicks.
    std::vector<std::int16_t> finish()
    {
        const std::size_t fade = rate / 200;
        for (std::size_t i = 0; i < fade && i < frames(); ++i)
            for (unsigned c = 0; c < channels; ++c) {
                const float g = static_cast<float>(i) / static_cast<float>(fade);
                samples[i * channels + c] *= std::min(1.0f, g * 4.0f);
                samples[(frames() - 1 - i) * channels + c] *= g;
            }
        float peak = 0.0f;
        for (float s : samples)
            peak = std::max(peak, std::fabs(s));
        if (peak > 0.0f)
            for (float &s : samples)
                s *= kPeak / peak;
        return soundgen::toPcm16(samples);
    }
};

float bell(double t, double frequency, double decay)
{
    const double env = std::exp(-t / decay) * std::min(1.0, t / 0.003);
    return static_cast<float>(env * (std::sin(2 * kPi * frequency * t) + 0.4 * std::sin(2 * kPi * 2 * frequency * t) +
                                     0.15 * std::sin(2 * kPi * 3.01 * frequency * t)));
}

std::vector<std::int16_t> slide(std::uint32_t seed, double seconds, double centre, Sound &s)
{
    Noise noise(seed);
    Biquad band(Biquad::BandPass, s.rate, centre, 0.8), low(Biquad::LowPass, s.rate, centre * 2.5, 0.7);
    s.add(0.0, seconds, [&](double t) {
        const double x = t / seconds;
        const double env = std::pow(std::sin(kPi * std::pow(x, 0.7)), 0.8) * (1.0 - 0.5 * x);
        return static_cast<float>(env) * low(band(noise.sample()));
    });
    return s.finish();
}

std::vector<std::int16_t> click(Sound &s)
{
    Noise noise(0xC11C);
    Biquad high(Biquad::HighPass, s.rate, 2000, 0.7);
    s.add(0.0, 0.03, [&](double t) {
        return static_cast<float>(std::exp(-t / 0.002)) * high(noise.sample()) +
               static_cast<float>(std::exp(-t / 0.005) * std::sin(2 * kPi * 2500 * t));
    });
    return s.finish();
}

std::vector<std::int16_t> errorBuzz(Sound &s)
{
    Biquad low(Biquad::LowPass, s.rate, 1500, 0.7);
    auto buzz = [](double t) {
        double v = 0;
        for (int h = 1; h <= 6; ++h)
            v += (std::sin(2 * kPi * 110 * h * t) + std::sin(2 * kPi * 116.5 * h * t)) / h;
        return v;
    };
    for (double start : {0.0, 0.2}) {
        s.add(start, 0.15, [&](double t) {
            const double env = std::min(1.0, t / 0.005) * std::min(1.0, (0.15 - t) / 0.03);
            return static_cast<float>(env * buzz(t));
        });
    }
    for (float &v : s.samples)
        v = low(v);
    return s.finish();
}

std::vector<std::int16_t> chime(Sound &s, const std::vector<double> &notes, double spacing, double decay, bool pan)
{
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const float p = pan ? 0.3f + 0.4f * static_cast<float>(i) / static_cast<float>(notes.size() - 1) : 0.5f;
        s.add(
            i * spacing, static_cast<double>(s.frames()) / s.rate - i * spacing,
            [&, i](double t) { return bell(t, notes[i], decay); }, p);
    }
    return s.finish();
}

std::vector<std::int16_t> medal(Sound &s)
{
    s.add(0.0, 1.0,
          [](double t) { return bell(t, 1318.5, 0.3) * static_cast<float>(1.0 + 0.2 * std::sin(2 * kPi * 7 * t)); });
    s.add(0.08, 0.92, [](double t) { return bell(t, 1975.5, 0.35) * 0.8f; });
    return s.finish();
}

std::vector<std::int16_t> shuffle(Sound &s)
{
    Noise noise(0x5AFF1E);
    for (int k = 0; k < 14; ++k) {
        // The first tap at once: an effect that starts late sounds slow.
        const double jitter = (noise.unit() - 0.5) * 0.024;
        const double start = k == 0 ? 0.0 : k * 0.045 + jitter;
        const float level = 0.6f + 0.4f * noise.unit();
        auto band = std::make_shared<Biquad>(Biquad::BandPass, s.rate, 1500 + 1500 * noise.unit(), 1.2);
        s.add(start, 0.02, [&, band, level](double t) {
            return level * static_cast<float>(std::exp(-t / 0.004)) * (*band)(noise.sample());
        });
    }
    return s.finish();
}

std::vector<std::int16_t> ping(Sound &s)
{
    s.add(0.0, 0.6, [](double t) {
        return static_cast<float>(std::exp(-t / 0.18) * std::min(1.0, t / 0.002) *
                                  (std::sin(2 * kPi * 1760 * t) + 0.25 * std::sin(2 * kPi * 3520 * t)));
    });
    return s.finish();
}

float metal(double t, std::initializer_list<double> partials, double decay)
{
    double v = 0;
    for (double f : partials)
        v += std::sin(2 * kPi * f * t);
    return static_cast<float>(std::exp(-t / decay) * std::min(1.0, t / 0.0005) * v);
}

std::vector<std::int16_t> lock(Sound &s)
{
    Noise noise(0x10C4);
    s.add(0.0, 0.05, [&](double t) {
        return 0.6f * metal(t, {2200, 3700, 5100}, 0.008) +
               0.3f * noise.sample() * static_cast<float>(std::exp(-t / 0.002));
    });
    s.add(0.06, 0.12, [&](double t) {
        return metal(t, {1900, 3100, 4600}, 0.012) + 0.4f * noise.sample() * static_cast<float>(std::exp(-t / 0.003));
    });
    return s.finish();
}

std::vector<std::int16_t> key(Sound &s)
{
    const double starts[] = {0.0, 0.035, 0.08};
    const double pitches[] = {4200, 5300, 6300};
    for (int i = 0; i < 3; ++i)
        s.add(starts[i], 0.08, [&, i](double t) {
            return metal(t, {pitches[i], pitches[i] * 1.5}, 0.006) * (1.0f - 0.2f * i);
        });
    return s.finish();
}

bool write(const std::string &folder, const char *name, unsigned channels, unsigned rate,
           const std::vector<std::int16_t> &pcm)
{
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    if (!soundgen::writeFile(file, soundgen::wav16(static_cast<std::uint16_t>(channels), rate, pcm))) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

bool writeEffects(const std::string &folder)
{
    bool ok = true;
    auto mono = [](double seconds) { return Sound(1, 22050, seconds); };
    {
        Sound s = mono(0.14);
        ok &= write(folder, "slide_a.wav", 1, 22050, slide(0x51DE01, 0.14, 2600, s));
    }
    {
        Sound s = mono(0.17);
        ok &= write(folder, "slide_b.wav", 1, 22050, slide(0x51DE02, 0.17, 2000, s));
    }
    {
        Sound s = mono(0.11);
        ok &= write(folder, "slide_c.wav", 1, 22050, slide(0x51DE03, 0.11, 3300, s));
    }
    {
        Sound s = mono(0.04);
        ok &= write(folder, "click.wav", 1, 22050, click(s));
    }
    {
        Sound s = mono(0.37);
        ok &= write(folder, "error.wav", 1, 22050, errorBuzz(s));
    }
    {
        Sound s(2, 44100, 1.4);
        ok &= write(folder, "chime_up.wav", 2, 44100, chime(s, {523.25, 659.25, 783.99, 1046.5}, 0.11, 0.35, true));
    }
    {
        Sound s = mono(1.6);
        ok &= write(folder, "chime_down.wav", 1, 22050, chime(s, {783.99, 659.25, 523.25, 392.0}, 0.16, 0.45, false));
    }
    {
        Sound s = mono(1.0);
        ok &= write(folder, "medal.wav", 1, 22050, medal(s));
    }
    {
        Sound s = mono(0.75);
        ok &= write(folder, "shuffle.wav", 1, 22050, shuffle(s));
    }
    {
        Sound s = mono(0.6);
        ok &= write(folder, "ping.wav", 1, 22050, ping(s));
    }
    {
        Sound s = mono(0.2);
        ok &= write(folder, "lock.wav", 1, 22050, lock(s));
    }
    {
        Sound s = mono(0.18);
        ok &= write(folder, "key.wav", 1, 22050, key(s));
    }
    return ok;
}

// Constant levels at 48000 Hz: played on the 48000 Hz loopback output they
// come out unresampled, so every rendered sample can be compared.
std::vector<std::int16_t> constant(std::size_t frames, float level)
{
    return soundgen::toPcm16(std::vector<float>(frames, level));
}

bool writeMp3(const std::string &folder, const char *name, const soundgen::Mp3Settings &settings,
              const std::vector<std::int16_t> &pcm)
{
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    const std::string bytes = soundgen::mp3(settings, pcm);
    if (bytes.empty() || !soundgen::writeFile(file, bytes)) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

bool writeMusic(const std::string &folder)
{
    const soundgen::Mp3Settings music{2, 44100, 96, false, true};
    bool ok = writeMp3(folder, "music_menu.mp3", music, soundgen::menuMusic());
    ok &= writeMp3(folder, "music_selection.mp3", music, soundgen::selectionMusic());
    ok &= writeMp3(folder, "music_ingame.mp3", music, soundgen::ingameMusic());
    ok &= writeMp3(folder, "music_story.mp3", music, soundgen::storyMusic());
    return ok;
}

// A sine tone per side (the right one 0 Hz for mono), at half level, with
// 5 ms ramps at both ends.
std::vector<std::int16_t> tones(unsigned channels, unsigned rate, double seconds, double left, double right)
{
    const auto frames = static_cast<std::size_t>(seconds * rate);
    const std::size_t ramp = rate / 200;
    std::vector<float> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double g = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(frames - 1 - i) / ramp});
        samples.push_back(static_cast<float>(0.5 * g * std::sin(2 * kPi * left * t)));
        if (channels == 2)
            samples.push_back(static_cast<float>(0.5 * g * std::sin(2 * kPi * right * t)));
    }
    return soundgen::toPcm16(samples);
}

// 441 Hz (and 882 Hz on the right) at half level, without ramps.
std::vector<std::int16_t> sines(unsigned channels, unsigned rate, std::size_t frames)
{
    std::vector<float> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        samples.push_back(static_cast<float>(0.5 * std::sin(2 * kPi * 441.0 * t)));
        if (channels == 2)
            samples.push_back(static_cast<float>(0.5 * std::sin(2 * kPi * 882.0 * t)));
    }
    return soundgen::toPcm16(samples);
}

// Music-like sound for measuring the decoder: a chord with a slow swell.
std::vector<std::int16_t> chord(unsigned channels, unsigned rate, double seconds)
{
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double swell = 0.6 + 0.4 * std::sin(2 * kPi * 0.25 * t);
        for (unsigned c = 0; c < channels; ++c) {
            const double detune = c == 0 ? 1.0 : 1.003;
            double v = 0;
            for (double f : {220.0, 277.18, 329.63, 440.0, 880.0})
                v += std::sin(2 * kPi * f * detune * t) / 5.0;
            samples.push_back(static_cast<float>(0.6 * swell * v));
        }
    }
    return soundgen::toPcm16(samples);
}

bool writeMp3Fixtures(const std::string &folder)
{
    const soundgen::Mp3Settings mono22{1, 22050, 64, false};
    const soundgen::Mp3Settings stereo44{2, 44100, 128, true};
    bool ok = writeMp3(folder, "mono440.mp3", mono22, tones(1, 22050, 1.0, 440.0, 0.0));
    // The left side low, the right side high.
    ok &= writeMp3(folder, "stereo.mp3", stereo44, tones(2, 44100, 2.0, 330.0, 880.0));
    ok &= writeMp3(folder, "short.mp3", stereo44, tones(2, 44100, 0.3, 550.0, 550.0));
    ok &= writeMp3(folder, "half.mp3", stereo44, tones(2, 44100, 0.5, 440.0, 440.0));
    // A name that would mean something to a formatter or a URL.
    ok &= writeMp3(folder, "half%s%n%25.mp3", stereo44, tones(2, 44100, 0.5, 440.0, 440.0));
    // Gapless (with the information frame): sines of whole periods, left
    // 441 Hz and right 882 Hz at half level, from the first sample to the
    // last, so that the file played again joins without a seam; in MPEG-1
    // and in MPEG-2 (frames of 576 samples), neither a whole number of
    // frames long.
    ok &= writeMp3(folder, "gapless.mp3", soundgen::Mp3Settings{2, 44100, 128, true, true}, sines(2, 44100, 26400));
    ok &= writeMp3(folder, "gapless_mono22.mp3", soundgen::Mp3Settings{1, 22050, 64, false, true},
                   sines(1, 22050, 13200));
    // For the benchmarks.
    ok &= writeMp3(folder, "bench_stereo128.mp3", stereo44, chord(2, 44100, 10.0));
    ok &= writeMp3(folder, "bench_mono22.mp3", soundgen::Mp3Settings{1, 22050, 48, false}, chord(1, 22050, 10.0));

    // Damaged and foreign data.
    const std::string mono = soundgen::mp3(mono22, tones(1, 22050, 1.0, 440.0, 0.0));
    const std::string stereo = soundgen::mp3(stereo44, tones(2, 44100, 2.0, 330.0, 880.0));
    auto raw = [&](const char *name, const std::string &bytes) {
        ok &= !mono.empty() && soundgen::writeFile(std::filesystem::path(folder) / name, bytes);
    };
    // An ID3v2 tag of 30 bytes whose body holds what looks like frame
    // headers, then the mono tone: a decoder that does not skip the tag
    // finds false frames in it.
    std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x00\x1e", 10);
    for (int i = 0; i < 10; ++i)
        tag += "\xff\xfb\x90";
    raw("tagged.mp3", tag + mono);
    // A tag that claims 2 MB, in front of the mono tone.
    raw("tag_past_end.mp3", std::string("ID3\x04\x00\x00\x01\x00\x00\x00", 10) + mono);
    raw("empty.mp3", "");
    // The stereo tone cut in the middle of its twelfth frame (417 or 418
    // bytes a frame at 128 kbit/s).
    raw("cut.mp3", stereo.substr(0, 11 * 418 + 200));
    Noise noise(0xBAD5EED);
    std::string random(4096, '\0');
    for (char &c : random)
        c = static_cast<char>(noise.next() >> 24);
    raw("random.mp3", random);
    // A WAV of a constant level (no byte pair that starts a frame).
    raw("wave.mp3", soundgen::wav16(1, 48000, constant(4800, 0.5f)));
    return ok;
}

bool writeFixtures(const std::string &root)
{
    using soundgen::Chunk;
    const std::string folder = (std::filesystem::path(root) / "data" / "Sounds").string();
    bool ok = true;
    // 4400 frames: five and a half blocks of 1/60 s.
    ok &= write(folder, "level.wav", 1, 48000, constant(4400, 0.5f));
    ok &= write(folder, "a.wav", 1, 48000, constant(400, 0.5f));
    ok &= write(folder, "b.wav", 1, 48000, constant(400, 0.25f));
    ok &= write(folder, "c.wav", 1, 48000, constant(400, 0.125f));
    // A second and a half: long enough to hear a one-second fade.
    ok &= write(folder, "long.wav", 1, 48000, constant(72000, 0.5f));
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 4410; ++i) {
        stereo.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * kPi * 441 * i / 44100.0)));
        stereo.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * kPi * 882 * i / 44100.0)));
    }
    ok &= write(folder, "stereo.wav", 2, 44100, stereo);

    auto raw = [&](const char *name, const std::string &bytes) {
        ok &= soundgen::writeFile(std::filesystem::path(folder) / name, bytes);
    };
    // The data chunk promises 8000 bytes; 1000 follow.
    const std::string samples = soundgen::pcm16(constant(500, 0.5f));
    raw("truncated.wav", soundgen::riffImage({soundgen::pcmFormat(1, 48000, 16), Chunk{"data", samples, 8000}}));
    Chunk fmt50 = soundgen::pcmFormat(1, 48000, 16);
    fmt50.bytes.resize(50, '\0');
    raw("fmt50.wav", soundgen::riffImage({fmt50, Chunk{"data", samples}}));
    raw("pcm24.wav",
        soundgen::riffImage({soundgen::pcmFormat(1, 48000, 24), Chunk{"data", std::string(3000, '\x10')}}));
    raw("float.wav",
        soundgen::riffImage({soundgen::pcmFormat(1, 48000, 32, 3), Chunk{"data", std::string(4000, '\0')}}));
    // Names that put a file into the stream map.
    raw("music.MP3", "ID3 not really an MP3");
    raw("odd.mp3.wav", soundgen::wav16(1, 48000, constant(400, 0.5f)));
    return ok && writeMp3Fixtures(folder);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--fixtures") != 0)
        return writeEffects(argv[1]) && writeMusic(argv[1]) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "--fixtures") == 0)
        return writeFixtures(argv[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: soundgen <folder> | soundgen --fixtures <folder>\n");
    return 2;
}
