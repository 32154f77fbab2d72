// The WAV store on WAV images built in memory.
#include "engine/sound/Waves.h"

#include "WavWriter.h"
#include "platform/base/MappedFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using soundgen::Chunk;
using Vel3DNew::CWaves;

namespace {

// Each test builds RIFF images in memory, wraps them in a file buffer and loads them into a fresh
// CWaves store. loadFromBuffer answers with a result code and, when that is 0, an id, and the
// getters read size, format and samples back through that id. bufferOf copies the bytes, so its
// buffer owns them; only the last test loads from a mapped file, to compare the two kinds of
// ownership. The format getter is given a lookup in place of OpenAL, so no sound device is needed.
Vel3DNew::SharedRef<Vel3D::FileBuffer> bufferOf(const std::string &bytes)
{
    auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    buffer->bytes().assign(bytes.begin(), bytes.end());
    return buffer;
}

// The bytes are all alike because these cases check only how many of them the store keeps.
std::string samples(std::size_t bytes)
{
    return std::string(bytes, '\x11');
}

// Answers every OpenAL format name with a value and remembers the last one.
struct Lookup {
    std::string asked;
    int operator()(const char *name)
    {
        asked = name;
        // The value is never 0, which getFormat takes for an unknown format. AL_FORMAT_MONO16 has
        // 16 characters and so gives 0x1110.
        return 0x1100 + static_cast<int>(asked.size());
    }
};

} // namespace

TEST(CWaves, ReadsFormatsAndRefusesDamagedImages)
{
    // A valid 16-byte PCM header stretched with zeros to 50 bytes, so only the length of the chunk
    // can be the reason for refusing it.
    Chunk fmt50 = soundgen::pcmFormat(1, 22050, 16);
    fmt50.bytes.resize(50, '\0');
    Chunk odd{"LIST", "abc"};
    // An extensible header takes 40 bytes. Cut to 20 it ends before the channel mask and the
    // subformat, which must not be read from beyond the chunk.
    Chunk shortExtensible = soundgen::extensibleFormat(2, 44100, 16, 3);
    shortExtensible.bytes.resize(20);
    struct Case {
        const char *label;
        std::string image;
        int result;
        // Text for both outcomes, so one comparison serves every loaded case. "-16" stands for a
        // wave that loads although getFormat refuses it. Refused images leave it empty, as the
        // loop moves on before comparing.
        const char *format; // the OpenAL format name getFormat asks for, or the result of getFormat
        // The size after cutting to whole frames: 10 bytes of 16-bit stereo, at 4 bytes a frame,
        // leave 8.
        std::uint32_t dataSize;
    } cases[] = {
        {"16-bit stereo PCM", soundgen::riffImage({soundgen::pcmFormat(2, 44100, 16), Chunk{"data", samples(400)}}), 0,
         "AL_FORMAT_STEREO16", 400},
        {"24-bit PCM: loads, no OpenAL format",
         soundgen::riffImage({soundgen::pcmFormat(1, 48000, 24), Chunk{"data", samples(300)}}), 0, "-16", 300},
        {"extensible mono, front centre",
         soundgen::riffImage({soundgen::extensibleFormat(1, 22050, 16, 4), Chunk{"data", samples(100)}}), 0,
         "AL_FORMAT_MONO16", 100},
        {"extensible 5.1",
         soundgen::riffImage({soundgen::extensibleFormat(6, 48000, 16, 63), Chunk{"data", samples(120)}}), 0,
         "AL_FORMAT_51CHN16", 120},
        {"extensible stereo, odd mask",
         soundgen::riffImage({soundgen::extensibleFormat(2, 48000, 16, 5), Chunk{"data", samples(120)}}), 0, "-16",
         120},
        {"only a 50-byte fmt chunk", soundgen::riffImage({fmt50, Chunk{"data", samples(100)}}), -2, "", 0},
        {"a 20-byte extensible fmt chunk", soundgen::riffImage({shortExtensible, Chunk{"data", samples(100)}}), -2, "",
         0},
        {"an odd chunk and its pad byte",
         soundgen::riffImage({odd, soundgen::pcmFormat(1, 8000, 8), Chunk{"data", samples(7)}}), 0, "AL_FORMAT_MONO8",
         7},
        {"data past the end (a truncated file)",
         soundgen::riffImage({soundgen::pcmFormat(1, 8000, 16), Chunk{"data", samples(100), 1000}}), -2, "", 0},
        {"a chunk size of 0xFFFFFFF8", soundgen::riffImage({Chunk{"junk", "", 0xFFFFFFF8u}}), -2, "", 0},
        {"a broken chunk after format and data",
         soundgen::riffImage(
             {soundgen::pcmFormat(1, 8000, 16), Chunk{"data", samples(10)}, Chunk{"junk", "", 0xFFFFFFF8u}}),
         0, "AL_FORMAT_MONO16", 10},
        {"half a frame cut off", soundgen::riffImage({soundgen::pcmFormat(2, 8000, 16), Chunk{"data", samples(10)}}), 0,
         "AL_FORMAT_STEREO16", 8},
        {"case of the codes ignored",
         "riff" + soundgen::riffImage({soundgen::pcmFormat(1, 8000, 16), Chunk{"DATA", samples(4)}}).substr(4), 0,
         "AL_FORMAT_MONO16", 4},
        {"floating point", soundgen::riffImage({soundgen::pcmFormat(1, 8000, 32, 3), Chunk{"data", samples(16)}}), -2,
         "", 0},
        {"not RIFF", "RIFX" + std::string(40, '\0'), -2, "", 0},
        {"empty", "", -1, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CWaves store;
        int id = -1;
        ASSERT_EQ(store.loadFromBuffer(bufferOf(c.image), id), c.result);
        if (c.result != 0) {
            // A refused image must not use up a slot.
            EXPECT_EQ(store.count(), 0u);
            continue;
        }
        std::uint32_t size = 0;
        EXPECT_EQ(store.getSize(id, size), 0);
        EXPECT_EQ(size, c.dataSize);
        Lookup lookup;
        int format = 0;
        // Passed by reference, so that the name is recorded in this lookup. A copy would keep it
        // to itself and leave asked empty here.
        const int got = store.getFormat(id, std::ref(lookup), format);
        EXPECT_EQ(got == 0 ? lookup.asked : std::to_string(got), c.format);
    }
}

TEST(CWaves, KeepsAThousandAndTwentyFourWaves)
{
    // Three samples whose first, 1, is stored low byte first. The check of data[0] below relies on
    // that.
    const std::string image = soundgen::wav16(1, 22050, {1, 2, 3});
    CWaves store;
    int id = -1;
    for (int i = 0; i < CWaves::kMaxWaves; ++i) {
        ASSERT_EQ(store.loadFromBuffer(bufferOf(image), id), 0);
        // Slots are filled in ascending order from 0, so the ids double as slot numbers.
        ASSERT_EQ(id, i);
    }
    EXPECT_EQ(store.loadFromBuffer(bufferOf(image), id), CWaves::WR_OUT_OF_MEMORY) << "the 1025th";
    // With every other slot taken, the freed one in the middle is the only place the next wave can
    // go.
    EXPECT_EQ(store.deleteWave(7), 0);
    EXPECT_EQ(store.loadFromBuffer(bufferOf(image), id), 0);
    EXPECT_EQ(id, 7) << "the first free slot";

    std::uint32_t value = 0;
    const std::uint8_t *data = nullptr;
    int format = 0;
    // Ids run from 0 to 1023, so 1024 and -1 are the nearest ones outside on either side.
    EXPECT_EQ(store.getSize(1024, value), CWaves::WR_BAD_ID);
    EXPECT_EQ(store.getFrequency(-1, value), CWaves::WR_BAD_ID);
    EXPECT_EQ(store.getData(0, data), 0);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(store.getFormat(0, nullptr, format), CWaves::WR_BAD_ARGUMENT);
    // A lookup that answers 0 is told apart from having no lookup at all, which is a bad argument.
    EXPECT_EQ(store.getFormat(
                  0, [](const char *) { return 0; }, format),
              CWaves::WR_BAD_FORMAT)
        << "OpenAL knows no such format";
    EXPECT_EQ(store.loadFromBuffer({}, id), CWaves::WR_BAD_ARGUMENT);
}

TEST(CWaves, SamplesOfAMappedFileStayInTheMappingTheStoreKeeps)
{
    // An odd byte of a 16-bit frame is cut away either way.
    const std::string image =
        soundgen::riffImage({soundgen::pcmFormat(1, 22050, 16), Chunk{"data", "\x01\x02\x03\x04\x05"}});
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(image.data(), 1, image.size(), file), image.size());
    // The mapping reads the file itself, not the stdio buffer, so the bytes have to be written
    // through first.
    ASSERT_EQ(std::fflush(file), 0);
    auto mapped = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    mapped->setMapped(platform::MappedFile::map(fileno(file), 0, image.size()));
    // A mapping outlives the descriptor it was made from, so the file can be closed before the
    // store sees it.
    std::fclose(file);
    ASSERT_TRUE(mapped->isMapped());
    // Kept as a plain address, to compare against after the store has answered.
    const std::uint8_t *const mapping = mapped->getData();

    CWaves store;
    int fromMapping = -1, fromCopy = -1;
    ASSERT_EQ(store.loadFromBuffer(mapped, fromMapping), 0);
    auto owned = bufferOf(image);
    const std::uint8_t *const ownedBytes = owned->getData();
    ASSERT_EQ(store.loadFromBuffer(owned, fromCopy), 0);
    const std::uint8_t *data = nullptr;
    ASSERT_EQ(store.getData(fromMapping, data), 0);
    // Four bytes, not five: the fifth is half a 16-bit sample and is cut.
    EXPECT_TRUE(data >= mapping && data + 4 <= mapping + image.size()) << "read in place, not copied";
    ASSERT_EQ(store.getData(fromCopy, data), 0);
    // Compared while the owned buffer is still alive. After its release, a copy could lie at the
    // same address by chance.
    EXPECT_TRUE(data < ownedBytes || data >= ownedBytes + image.size()) << "owned bytes are copied";

    // The callers let go: the mapping stays as long as its wave.
    mapped.reset();
    owned.reset();
    for (const int id : {fromMapping, fromCopy}) {
        std::uint32_t size = 0;
        ASSERT_EQ(store.getSize(id, size), 0);
        ASSERT_EQ(store.getData(id, data), 0);
        // The string is built from pointer and size, so a fifth byte left in would fail the
        // comparison just as a wrong byte would.
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(data), size), "\x01\x02\x03\x04") << id;
    }
}
