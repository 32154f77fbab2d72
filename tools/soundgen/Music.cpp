#include "Music.h"

#include "Noise.h"
#include "WavWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kRate = 44100;
// The loudest sample of a track (about -8 dBFS): music sits under the effects.
constexpr float kPeak = 0.4f;

using Rng = Noise;

// One period of a sine, read with linear interpolation: the partials of a
// track cost a table lookup each rather than a sine.
class Sine {
public:
    Sine()
    {
        for (std::size_t i = 0; i <= kSize; ++i)
            m_table[i] = static_cast<float>(std::sin(2.0 * kPi * static_cast<double>(i) / kSize));
    }
    // At a phase in periods (any value).
    float operator()(double phase) const
    {
        const double x = (phase - std::floor(phase)) * kSize;
        const auto i = static_cast<std::size_t>(x);
        const float f = static_cast<float>(x - static_cast<double>(i));
        return m_table[i] + (m_table[i + 1] - m_table[i]) * f;
    }

private:
    static constexpr std::size_t kSize = 4096;
    std::array<float, kSize + 1> m_table{};
};

const Sine &sine()
{
    static const Sine table;
    return table;
}

double hz(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

using Mono = std::vector<float>;

std::size_t framesOf(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

// A soft pad: four partials falling off, slow attack, long release.
Mono pad(double f, double seconds)
{
    Mono out(framesOf(seconds));
    const double attack = 0.6, release = 0.9;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min({1.0, t / attack, (seconds - t) / release});
        float v = 0.0f;
        for (int h = 1; h <= 4; ++h)
            v += sine()(f * h * t) / static_cast<float>(h * h);
        out[i] = static_cast<float>(env) * v;
    }
    return out;
}

// A plucked string (Karplus-Strong): a burst of noise circling a delay
// line one period long, smoothed a little on every pass.
Mono pluck(double f, double seconds, Rng &rng, float brightness)
{
    Mono out(framesOf(seconds));
    const auto period = std::max<std::size_t>(2, static_cast<std::size_t>(kRate / f + 0.5));
    Mono line(period);
    float last = 0.0f;
    for (float &s : line) {
        // Noise through a one-pole low pass: a softer attack.
        last += (rng.sample() - last) * brightness;
        s = last;
    }
    std::size_t at = 0;
    const float damping = 0.996f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t next = (at + 1) % period;
        const float v = line[at];
        line[at] = damping * 0.5f * (v + line[next]);
        at = next;
        const double t = static_cast<double>(i) / kRate;
        const double tail = std::min(1.0, (seconds - t) / 0.05);
        out[i] = v * static_cast<float>(tail);
    }
    return out;
}

// A struck bar: a few inharmonic partials decaying at their own rates.
Mono bell(double f, double seconds, double decay)
{
    Mono out(framesOf(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.004);
        out[i] = static_cast<float>(attack * (std::exp(-t / decay) * sine()(f * t) +
                                              0.35 * std::exp(-t / (decay * 0.5)) * sine()(2.76 * f * t) +
                                              0.15 * std::exp(-t / (decay * 0.3)) * sine()(5.4 * f * t)));
    }
    return out;
}

// A round bass note.
Mono bass(double f, double seconds)
{
    Mono out(framesOf(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min({1.0, t / 0.015, (seconds - t) / 0.08}) * (0.6 + 0.4 * std::exp(-t / 0.25));
        out[i] = static_cast<float>(env * (sine()(f * t) + 0.25 * sine()(2 * f * t) + 0.08 * sine()(3 * f * t)));
    }
    return out;
}

// A soft shaker: high noise with a quick swell and fall.
Mono shaker(Rng &rng, double seconds)
{
    Mono out(framesOf(seconds));
    float low = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float noise = rng.sample();
        low += (noise - low) * 0.25f;
        const double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.035);
        out[i] = static_cast<float>(env) * (noise - low);
    }
    return out;
}

class Track {
public:
    Track(double bpm, int bars) : m_beat(60.0 / bpm), m_bars(bars), m_left(framesOf(bars * 4 * m_beat)),
                                  m_right(m_left.size())
    {}

    double beat() const { return m_beat; }
    double bar() const { return 4.0 * m_beat; }
    int bars() const { return m_bars; }

    // Adds a sound from `start` seconds on with a gain per side; what
    // reaches past the end sounds at the start, as it does when the loop
    // plays again.
    void add(double start, const Mono &sound, float left, float right)
    {
        const std::size_t n = m_left.size();
        for (std::size_t i = 0, at = framesOf(start) % n; i < sound.size(); ++i, at = at + 1 == n ? 0 : at + 1) {
            m_left[at] += sound[i] * left;
            m_right[at] += sound[i] * right;
        }
    }
    // Pan 0 is left, 1 right, at equal power.
    void addPanned(double start, const Mono &sound, float gain, double pan)
    {
        add(start, sound, gain * static_cast<float>(std::cos(pan * kPi / 2)),
            gain * static_cast<float>(std::sin(pan * kPi / 2)));
    }

    // A room: echoes crossing from side to side, each fed by the last. The
    // loop's end echoes into its start: two rounds, the second over echoes
    // that have settled.
    void echo(double delay, float feedback, float mix)
    {
        const std::size_t n = m_left.size(), d = framesOf(delay) % n;
        std::vector<float> l = m_left, r = m_right;
        for (std::size_t round = 0; round < 2; ++round)
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t from = i >= d ? i - d : i + n - d;
                l[i] = m_left[i] + feedback * r[from];
                r[i] = m_right[i] + feedback * l[from];
            }
        for (std::size_t i = 0; i < l.size(); ++i) {
            m_left[i] += mix * (l[i] - m_left[i]);
            m_right[i] += mix * (r[i] - m_right[i]);
        }
    }

    // Peak to kPeak, 16-bit interleaved.
    std::vector<std::int16_t> finish()
    {
        const std::size_t n = m_left.size();
        float peak = 0.0f;
        for (std::size_t i = 0; i < n; ++i)
            peak = std::max({peak, std::fabs(m_left[i]), std::fabs(m_right[i])});
        std::vector<float> interleaved(2 * n);
        const float scale = peak > 0.0f ? kPeak / peak : 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            interleaved[2 * i] = m_left[i] * scale;
            interleaved[2 * i + 1] = m_right[i] * scale;
        }
        return toPcm16(interleaved);
    }

private:
    double m_beat;
    int m_bars;
    std::vector<float> m_left;
    std::vector<float> m_right;
};

using Chord = std::vector<int>; // MIDI notes, root first

// Pads of the chords, a bar each, the left and right voices slightly apart.
void pads(Track &track, const std::vector<Chord> &chords, float gain)
{
    for (int b = 0; b < track.bars(); ++b)
        for (int note : chords[static_cast<std::size_t>(b)]) {
            const double f = hz(note + 12);
            const double start = b * track.bar(), length = track.bar() + 0.8;
            track.add(start, pad(f * 0.9975, length), gain, 0.0f);
            track.add(start, pad(f * 1.0025, length), 0.0f, gain);
        }
}

// The chord tones plucked one after the other, `steps` to a bar, in the
// order of `pattern` (indices into the chord's tones and their octave).
void arpeggio(Track &track, const std::vector<Chord> &chords, int steps, const std::vector<int> &pattern, int octave,
              float gain, double pan, Rng &rng)
{
    const double step = track.bar() / steps;
    for (int b = 0; b < track.bars(); ++b) {
        const Chord &chord = chords[static_cast<std::size_t>(b)];
        for (int s = 0; s < steps; ++s) {
            const int index = pattern[static_cast<std::size_t>(s) % pattern.size()];
            const int tones = static_cast<int>(chord.size());
            const int note = chord[static_cast<std::size_t>(index % tones)] + 12 * (octave + index / tones);
            const float accent = s % 4 == 0 ? 1.0f : 0.75f;
            track.addPanned(b * track.bar() + s * step, pluck(hz(note), 1.6, rng, 0.5f), gain * accent, pan);
        }
    }
}

// The root in the bass at the given beats of every bar.
void bassLine(Track &track, const std::vector<Chord> &chords, const std::vector<double> &beats, double length,
              float gain)
{
    for (int b = 0; b < track.bars(); ++b) {
        const int root = chords[static_cast<std::size_t>(b)].front() - 12;
        for (double at : beats)
            track.addPanned(b * track.bar() + at * track.beat(), bass(hz(root), length * track.beat()), gain, 0.5);
    }
}

// A tune over the chords: on each onset of `rhythm` (in beats) a chord tone
// near the last one, ending on the root; the bars of `rests` stay silent.
void melody(Track &track, const std::vector<Chord> &chords, const std::vector<double> &rhythm, int low, int high,
            double decay, float gain, double pan, Rng &rng, const std::vector<int> &rests = {})
{
    int last = (low + high) / 2;
    for (int b = 0; b < track.bars(); ++b) {
        if (std::find(rests.begin(), rests.end(), b) != rests.end())
            continue;
        const Chord &chord = chords[static_cast<std::size_t>(b)];
        std::vector<int> candidates;
        for (int o = -2; o <= 3; ++o)
            for (int n : chord)
                if (n + 12 * o >= low && n + 12 * o <= high)
                    candidates.push_back(n + 12 * o);
        std::sort(candidates.begin(), candidates.end());
        for (std::size_t k = 0; k < rhythm.size(); ++k) {
            auto nearest = std::min_element(candidates.begin(), candidates.end(),
                                            [&](int a, int c) { return std::abs(a - last) < std::abs(c - last); });
            auto index = static_cast<int>(nearest - candidates.begin()) + rng.below(3) - 1;
            index = std::clamp(index, 0, static_cast<int>(candidates.size()) - 1);
            int note = candidates[static_cast<std::size_t>(index)];
            if (b == track.bars() - 1 && k == rhythm.size() - 1)
                note = *std::min_element(candidates.begin(), candidates.end(), [&](int a, int c) {
                    const bool ar = a % 12 == chord.front() % 12, cr = c % 12 == chord.front() % 12;
                    return ar != cr ? ar : std::abs(a - last) < std::abs(c - last);
                });
            last = note;
            const float accent = k == 0 ? 1.0f : 0.8f;
            track.addPanned(b * track.bar() + rhythm[k] * track.beat(), bell(hz(note), 2.0, decay), gain * accent, pan);
        }
    }
}

// MIDI note numbers of the chords (root position, a fifth or two above the
// bass).
constexpr int D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B3 = 59, C4 = 60, A3 = 57, Bb3 = 58;

} // namespace

std::vector<std::int16_t> menuMusic()
{
    // I - vi - IV - V, twice: D, Bm, G, A.
    const Chord D{D4, D4 + 4, D4 + 7}, Bm{B3, B3 + 3, B3 + 7}, G{G4 - 12, G4 - 8, G4 - 5}, A{A3, A3 + 4, A3 + 7};
    const std::vector<Chord> chords{D, Bm, G, A, D, Bm, G, A};
    Track track(76.0, static_cast<int>(chords.size()));
    Rng rng(0x3E4C);
    pads(track, chords, 0.30f);
    arpeggio(track, chords, 8, {0, 1, 2, 3, 2, 1, 2, 1}, 0, 0.35f, 0.7, rng);
    bassLine(track, chords, {0.0, 2.0}, 1.9, 0.35f);
    melody(track, chords, {0.0, 1.5, 2.0, 3.0}, D4 + 12, D4 + 26, 0.9, 0.22f, 0.35, rng, {0, 4});
    track.echo(0.42, 0.35f, 0.3f);
    return track.finish();
}

std::vector<std::int16_t> selectionMusic()
{
    // F, C, Dm, Bb, F, C, Bb, C, F, F.
    const Chord F{F4, F4 + 4, F4 + 7}, C{C4, C4 + 4, C4 + 7}, Dm{D4, D4 + 3, D4 + 7}, Bb{Bb3, Bb3 + 4, Bb3 + 7};
    const std::vector<Chord> chords{F, C, Dm, Bb, F, C, Bb, C, F, F};
    Track track(104.0, static_cast<int>(chords.size()));
    Rng rng(0xA05A);
    pads(track, chords, 0.22f);
    arpeggio(track, chords, 8, {0, 2, 1, 3, 0, 2, 1, 3}, 0, 0.35f, 0.65, rng);
    bassLine(track, chords, {0.0, 1.5, 2.0, 3.0}, 0.9, 0.30f);
    melody(track, chords, {0.0, 0.5, 1.0, 2.0, 2.5, 3.5}, F4 + 12, F4 + 24, 0.35, 0.20f, 0.4, rng, {0, 9});
    track.echo(0.29, 0.3f, 0.25f);
    return track.finish();
}

std::vector<std::int16_t> ingameMusic()
{
    // Am, F, C, G, Am, F, G, E, Am, Am.
    const Chord Am{A3, A3 + 3, A3 + 7}, F{F4 - 12, F4 - 8, F4 - 5}, C{C4, C4 + 4, C4 + 7}, G{G4 - 12, G4 - 8, G4 - 5},
        E{E4 - 12, E4 - 8, E4 - 5};
    const std::vector<Chord> chords{Am, F, C, G, Am, F, G, E, Am, Am};
    Track track(88.0, static_cast<int>(chords.size()));
    Rng rng(0x16A3);
    pads(track, chords, 0.26f);
    arpeggio(track, chords, 8, {0, 1, 2, 1, 3, 1, 2, 1}, 0, 0.30f, 0.6, rng);
    bassLine(track, chords, {0.0, 2.5}, 1.4, 0.32f);
    for (int b = 0; b < track.bars(); ++b)
        for (int s = 0; s < 4; ++s)
            track.addPanned(b * track.bar() + (s + 0.5) * track.beat(), shaker(rng, 0.2), 0.06f, 0.25);
    melody(track, chords, {0.0, 1.0, 2.5}, A4, A4 + 12, 0.6, 0.16f, 0.45, rng, {0, 1, 8, 9});
    track.echo(0.34, 0.3f, 0.3f);
    return track.finish();
}

std::vector<std::int16_t> storyMusic()
{
    // A tale being told: Em, C, G, D, Em, Am, B, Em; slow pads, a harp-like
    // arpeggio of six to a bar, a long bass note and a sparse tune.
    const Chord Em{E4 - 12, E4 - 9, E4 - 5}, C{C4, C4 + 4, C4 + 7}, G{G4 - 12, G4 - 8, G4 - 5}, D{D4, D4 + 4, D4 + 7},
        Am{A3, A3 + 3, A3 + 7}, B{B3, B3 + 4, B3 + 7};
    const std::vector<Chord> chords{Em, C, G, D, Em, Am, B, Em};
    Track track(72.0, static_cast<int>(chords.size()));
    Rng rng(0x5707);
    pads(track, chords, 0.34f);
    arpeggio(track, chords, 6, {0, 1, 2, 3, 2, 1}, 0, 0.28f, 0.3, rng);
    bassLine(track, chords, {0.0}, 3.6, 0.30f);
    melody(track, chords, {0.0, 2.0, 3.0}, E4 + 12, E4 + 24, 1.2, 0.20f, 0.6, rng, {0, 4});
    track.echo(0.5, 0.4f, 0.35f);
    return track.finish();
}

} // namespace soundgen
