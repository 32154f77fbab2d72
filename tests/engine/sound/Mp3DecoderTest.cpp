// The MP3 decoder alone, without OpenAL, on the MP3 fixtures soundgen
// encodes: pieces of whole frames, every frame of a file, the tones where
// they belong, the ID3v2 skip and damaged data.
#include "SoundFixture.h"

#include "engine/sound/Mp3Decoder.h"

#include <mad.h>

#include <algorithm>

using namespace soundtest;
using Vel3DNew::Mp3Decoder;

namespace {

// The frames of an MP3 file of layer III, counted by walking their headers
// (sizes from bit rate, sample rate and padding) from the first byte: how
// many a decoder must give.
int countFrames(const Vel3D::FileBuffer &file)
{
    static constexpr int kRates1[] = {44100, 48000, 32000}, kRates2[] = {22050, 24000, 16000};
    static constexpr int kKbps1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kKbps2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const std::uint8_t *p = file.getData();
    std::size_t at = 0;
    int frames = 0;
    while (at + 4 <= file.getSize()) {
        if (p[at] != 0xFF || (p[at + 1] & 0xE0) != 0xE0 || ((p[at + 1] >> 1) & 3) != 1)
            return -1;
        const bool mpeg1 = ((p[at + 1] >> 3) & 3) == 3;
        const int kbps = (mpeg1 ? kKbps1 : kKbps2)[p[at + 2] >> 4];
        const int rate = (mpeg1 ? kRates1 : kRates2)[(p[at + 2] >> 2) & 3];
        at += static_cast<std::size_t>((mpeg1 ? 144 : 72) * kbps * 1000 / rate + ((p[at + 2] >> 1) & 1));
        ++frames;
    }
    return at == file.getSize() ? frames : -1;
}

// The whole file decoded: one channel's samples as floats, and the pieces.
struct Decoded {
    std::vector<float> left, right;
    std::vector<Mp3Decoder::Pcm> pieces;
    std::uint64_t frames = 0;
    std::uint64_t errors = 0;
};

Decoded decodeAll(const Vel3DNew::SharedRef<Vel3D::FileBuffer> &file, bool silent = false)
{
    Decoded d;
    Mp3Decoder decoder(file);
    decoder.setSilent(silent);
    Mp3Decoder::Pcm pcm;
    while (decoder.decode(pcm)) {
        d.pieces.push_back(pcm);
        for (std::size_t i = 0; i + 1 < pcm.bytes.size(); i += 2 * pcm.channels)
            for (unsigned c = 0; c < pcm.channels; ++c) {
                const auto s = static_cast<std::int16_t>(pcm.bytes[i + 2 * c] | pcm.bytes[i + 2 * c + 1] << 8);
                (c == 0 ? d.left : d.right).push_back(s / 32768.0f);
            }
    }
    EXPECT_TRUE(decoder.atEnd());
    d.frames = decoder.getFramesDecoded();
    d.errors = decoder.getErrorsSkipped();
    return d;
}

} // namespace

TEST(Mp3Decoder, ConvertsLibmadSamplesRoundedAndClipped)
{
    struct Case {
        std::int32_t in;
        std::int16_t out;
    } cases[] = {{0, 0},
                 {4095, 0},
                 {4096, 1},
                 {-4097, -1},
                 {MAD_F_ONE, 32767},
                 {MAD_F_ONE * 3, 32767},
                 {INT32_MAX, 32767},
                 {-MAD_F_ONE, -32768},
                 {-MAD_F_ONE * 3, -32768},
                 {INT32_MIN, -32768},
                 {MAD_F_ONE / 2, 16384}};
    for (const Case &c : cases)
        EXPECT_EQ(Mp3Decoder::toSample(c.in), c.out) << c.in;
}

TEST(Mp3Decoder, FillsWholeFramesUntilJustOverHalfASecondOfTheLastFramesFormat)
{
    const Decoded mono = decodeAll(fixtureFile("mono440.mp3"));
    ASSERT_GE(mono.pieces.size(), 2u);
    const Mp3Decoder::Pcm &first = mono.pieces[0];
    EXPECT_EQ(first.channels, 1u);
    EXPECT_EQ(first.rate, 22050u);
    // 576 samples a frame at 22050 Hz.
    const std::size_t frameBytes = 576 * 2;
    EXPECT_EQ(first.bytes.size() % frameBytes, 0u);
    EXPECT_GT(first.bytes.size(), 22050u);
    EXPECT_LE(first.bytes.size() - frameBytes, 22050u) << "the frame that carries the count past the limit ends it";
    EXPECT_EQ(first.frames, first.bytes.size() / frameBytes);

    const Decoded stereo = decodeAll(fixtureFile("stereo.mp3"));
    const Mp3Decoder::Pcm &piece = stereo.pieces[0];
    EXPECT_EQ(piece.channels, 2u);
    EXPECT_EQ(piece.rate, 44100u);
    EXPECT_GT(piece.bytes.size(), 2u * 44100u);
    EXPECT_LE(piece.bytes.size() - 1152 * 4, 2u * 44100u);
}

TEST(Mp3Decoder, DecodesEveryFrameOfAFileTheLastOneIncluded)
{
    for (const char *name : {"mono440.mp3", "stereo.mp3", "short.mp3", "half.mp3"}) {
        SCOPED_TRACE(name);
        const auto file = fixtureFile(name);
        const int frames = countFrames(*file);
        ASSERT_GT(frames, 0) << "the fixture is whole frames of layer III";
        const Decoded d = decodeAll(file);
        EXPECT_EQ(d.frames, static_cast<std::uint64_t>(frames));
        EXPECT_EQ(d.errors, 0u);
        const std::size_t perFrame = std::string(name) == "mono440.mp3" ? 576 : 1152;
        EXPECT_EQ(d.left.size(), perFrame * static_cast<std::size_t>(frames));
    }
}

TEST(Mp3Decoder, AnInformationFrameGivesExactlyTheSamplesThatWereEncoded)
{
    // Sines of whole periods from the first sample to the last (441 Hz
    // left, 882 Hz right, at half level): neither the encoder's delay nor its
    // padding nor the information frame itself comes out, and every sample
    // stands where it was, up to the coding's error. Played again from the
    // start, the file would join its end without a seam.
    struct Case {
        const char *file;
        double rate;
        std::size_t samples;
        bool stereo;
    } cases[] = {{"gapless.mp3", 44100.0, 26400, true}, {"gapless_mono22.mp3", 22050.0, 13200, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const auto file = fixtureFile(c.file);
        EXPECT_TRUE(Mp3Decoder(file).isGapless());
        const Decoded d = decodeAll(file);
        ASSERT_EQ(d.left.size(), c.samples);
        EXPECT_EQ(d.right.size(), c.stereo ? c.samples : 0u);
        float worst = 0.0f;
        std::size_t worstAt = 0;
        for (std::size_t i = 0; i < c.samples; ++i) {
            const double t = static_cast<double>(i) / c.rate;
            const auto sine = [&](double hz) { return static_cast<float>(0.5 * std::sin(2 * M_PI * hz * t)); };
            float error = std::fabs(d.left[i] - sine(441.0));
            if (c.stereo)
                error = std::max(error, std::fabs(d.right[i] - sine(882.0)));
            if (error > worst) {
                worst = error;
                worstAt = i;
            }
        }
        EXPECT_LT(worst, 0.06f) << "at sample " << worstAt;
        EXPECT_EQ(decodeAll(file, true).left.size(), c.samples) << "the silent decoder's pieces are as long";
    }

    // Without the information frame the same bytes give every frame whole:
    // the frame that held it as silence, the delay and the padding.
    const Vel3DNew::SharedRef<Vel3D::FileBuffer> plain = fixtureFile("gapless.mp3");
    auto &bytes = plain->bytes();
    const auto tag = std::search(bytes.begin(), bytes.end(), std::begin("Info"), std::end("Info") - 1);
    ASSERT_NE(tag, bytes.end());
    *tag = 'X';
    EXPECT_FALSE(Mp3Decoder(plain).isGapless());
    EXPECT_EQ(decodeAll(plain).left.size(), 25u * 1152u);
}

TEST(Mp3Decoder, ASilentDecoderGivesSilenceInTheSamePiecesAsTheSound)
{
    // What the silent output is fed: every piece as long, in the same format
    // and rate, as the decoded one, and all zero. The cut file too: its
    // twelfth frame's header is there, its body is not.
    for (const char *name :
         {"mono440.mp3", "stereo.mp3", "short.mp3", "half.mp3", "tagged.mp3", "cut.mp3", "gapless.mp3"}) {
        SCOPED_TRACE(name);
        const Decoded heard = decodeAll(fixtureFile(name));
        const Decoded silent = decodeAll(fixtureFile(name), true);
        ASSERT_EQ(silent.pieces.size(), heard.pieces.size());
        for (std::size_t i = 0; i < heard.pieces.size(); ++i) {
            const Mp3Decoder::Pcm &a = heard.pieces[i], &b = silent.pieces[i];
            EXPECT_EQ(b.bytes.size(), a.bytes.size()) << "piece " << i;
            EXPECT_EQ(b.channels, a.channels);
            EXPECT_EQ(b.rate, a.rate);
            EXPECT_EQ(b.frames, a.frames);
            EXPECT_TRUE(std::all_of(b.bytes.begin(), b.bytes.end(), [](std::uint8_t v) { return v == 0; }));
        }
        EXPECT_EQ(silent.frames, heard.frames);
        EXPECT_EQ(silent.errors, heard.errors);
    }
}

TEST(Mp3Decoder, TonesComeOutAtTheirPitchOnTheirSides)
{
    const Decoded mono = decodeAll(fixtureFile("mono440.mp3"));
    EXPECT_TRUE(mono.right.empty());
    EXPECT_NEAR(toneFrequency(mono.left, 22050.0), 440.0, 4.4);

    const Decoded stereo = decodeAll(fixtureFile("stereo.mp3"));
    ASSERT_EQ(stereo.left.size(), stereo.right.size());
    EXPECT_NEAR(toneFrequency(stereo.left, 44100.0), 330.0, 3.3) << "the low tone on the left";
    EXPECT_NEAR(toneFrequency(stereo.right, 44100.0), 880.0, 8.8) << "the high tone on the right";
}

TEST(Mp3Decoder, SkipsALeadingId3v2TagBySizeAndHoldsItsFileBuffer)
{
    struct Case {
        std::string bytes;
        std::size_t skipped;
    } cases[] = {
        {std::string("ID3\x03\x00\x00\x00\x00\x00\x1e", 10) + std::string(40, 'x'), 40},
        {std::string("ID3\x04\x00\x10\x00\x00\x00\x05", 10) + std::string(40, 'x'), 25}, // with a footer
        {std::string("ID3\x04\x00\x00\x00\x00\x01\x00", 10) + std::string(40, 'x'), 50}, // 138: held to the data
        {std::string("ID3\x04\x00\x00\x00\x00\x80\x00", 10) + std::string(40, 'x'), 0}, // not 7-bit: no tag
        {std::string("ID3\xff\x00\x00\x00\x00\x00\x00", 10), 0},
        {"ID3", 0},
        {std::string("\xff\xfb\x90\x00", 4), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Mp3Decoder::id3v2TagSize(reinterpret_cast<const std::uint8_t *>(c.bytes.data()), c.bytes.size()),
                  c.skipped)
            << c.bytes.size();

    // Behind the tag the sound is the untagged file's, to the sample; the
    // frame headers inside the tag are never seen.
    const Decoded plain = decodeAll(fixtureFile("mono440.mp3"));
    auto tagged = fixtureFile("tagged.mp3");
    Mp3Decoder decoder(tagged);
    EXPECT_EQ(decoder.getStart(), 40u);
    // The decoder's reference keeps the bytes (AddressSanitizer would see
    // them freed otherwise).
    tagged.reset();
    Mp3Decoder::Pcm pcm;
    std::vector<std::uint8_t> all;
    while (decoder.decode(pcm))
        all.insert(all.end(), pcm.bytes.begin(), pcm.bytes.end());
    EXPECT_EQ(decoder.getErrorsSkipped(), 0u);
    EXPECT_EQ(all.size(), plain.left.size() * 2);
    Decoded again;
    for (std::size_t i = 0; i + 1 < all.size(); i += 2)
        again.left.push_back(static_cast<std::int16_t>(all[i] | all[i + 1] << 8) / 32768.0f);
    EXPECT_EQ(again.left, plain.left);
}

TEST(Mp3Decoder, DamagedDataGivesItsDecodablePartOrNothing)
{
    struct Case {
        const char *file;
        std::uint64_t frames;
    } cases[] = {
        {"empty.mp3", 0},
        {"random.mp3", 0},
        {"tag_past_end.mp3", 0}, // the tag's size swallows the whole file
        {"wave.mp3", 0},         // a WAV of a constant level
        {"music.MP3", 0},
        {"cut.mp3", 11}, // cut in the middle of the twelfth frame
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const Decoded d = decodeAll(fixtureFile(c.file));
        EXPECT_EQ(d.frames, c.frames);
        EXPECT_EQ(Mp3Decoder::hasFrame(fixtureFile(c.file)), c.frames > 0);
    }
}
