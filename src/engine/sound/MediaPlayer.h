// The music file player: plays one MP3 file, such as those the game finds
// with "musik\*.mp3", apart from the wavebanks and their mixers.
//
// The player has four states: 0 closed, 1 stopped, 2 paused, 3 running. A
// new player is closed. open reads the whole file through the DEFAULT
// search order (a loose file, absolute or relative, or an archive member),
// skips a leading ID3v2 tag and needs at least one MP3 frame that decodes;
// it then decodes the file (Mp3Decoder.h) into a short queue of OpenAL
// buffers on a source of its own, which the sound system's update refills
// while the player is open. run plays from where the sound was (after open:
// the beginning; after pause or stop: where it stood); only open starts
// over. A source that ran dry while the file still has sound plays on at the
// next refill.
//
// Every operation gives a 32-bit result code: 0 for success; an operation
// called in a state it does not accept gives its code (run 0x80000000,
// pause 0x80000001, stop 0x80000003, setVolume 0x80000004) and changes
// nothing. A failed open leaves the player closed: 0x800700CE for a path of
// 260 characters or more, 0x80070002 for a file that is not found or cannot
// be read, 0x80004005 for a file without an MP3 frame or a sound system
// without output. The volume is in hundredths of a decibel, held to -10000
// (silence) .. 0 (full, the default): the source's gain is 10^(v / 2000).
// isFinished is true only while running, once the decoder has reached the
// end of the file and the queue has played out.
//
// One thread, like the rest of the sound system. The sound system closes an
// open player before its output goes; close, and the destructor, release
// the file and the OpenAL objects.
#pragma once

#include "engine/core/file/File.h"
#include "engine/sound/Mp3Decoder.h"
#include "engine/sound/SharedRef.h"
#include "engine/sound/SilentPieces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vel3DNew {
class OALSound;
}

namespace Solitaire {

class MediaPlayer {
public:
    enum State { CLOSED = 0, STOPPED = 1, PAUSED = 2, RUNNING = 3 };

    static constexpr std::int32_t S_OK = 0;
    static constexpr std::int32_t E_RUN_STATE = static_cast<std::int32_t>(0x80000000u);
    static constexpr std::int32_t E_PAUSE_STATE = static_cast<std::int32_t>(0x80000001u);
    static constexpr std::int32_t E_STOP_STATE = static_cast<std::int32_t>(0x80000003u);
    static constexpr std::int32_t E_VOLUME_STATE = static_cast<std::int32_t>(0x80000004u);
    static constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005u);
    static constexpr std::int32_t E_FILE_NOT_FOUND = static_cast<std::int32_t>(0x80070002u);
    static constexpr std::int32_t E_PATH_TOO_LONG = static_cast<std::int32_t>(0x800700CEu);
    // Paths are wide texts of at most this many characters.
    static constexpr std::size_t kMaxPath = 259;
    static constexpr long kSilence = -10000;

    MediaPlayer() = default;
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer &) = delete;
    MediaPlayer &operator=(const MediaPlayer &) = delete;

    std::int32_t open(const std::wstring &path);
    std::int32_t run();
    std::int32_t pause();
    std::int32_t stop();
    std::int32_t setVolume(long volume);
    bool isFinished();
    std::int32_t close();

    int getState() const { return m_state; }
    const std::wstring &getName() const { return m_name; }
    long getVolume() const { return m_volume; }
    // The OpenAL source (0 while closed).
    unsigned getSource() const { return m_hasSource ? m_source : 0; }
    // The buffers made for the queue (all of them while it is open).
    std::vector<unsigned> getBuffers() const
    {
        return std::vector<unsigned>(m_buffers.begin(), m_buffers.begin() + static_cast<std::ptrdiff_t>(m_madeBuffers));
    }
    const Vel3DNew::Mp3Decoder *getDecoder() const { return m_decoder.get(); }

    // The sound system's update: takes the played buffers off the queue
    // and refills them.
    void update();

private:
    static constexpr std::size_t kBuffers = 4;
    // Each buffer holds just over a quarter of a second.
    static constexpr unsigned kShareOfSecond = 4;

    void deleteOutput();
    void fill();
    void applyVolume();

    Vel3DNew::OALSound *m_sound = nullptr;
    std::unique_ptr<Vel3DNew::Mp3Decoder> m_decoder;
    Vel3DNew::Mp3Decoder::Pcm m_pcm;
    Vel3DNew::SilentPieces m_silence;
    std::wstring m_name;
    int m_state = CLOSED;
    long m_volume = 0;
    unsigned m_source = 0;
    bool m_hasSource = false;
    std::array<unsigned, kBuffers> m_buffers{};
    std::size_t m_madeBuffers = 0;
    // Buffers off the queue, ready to be filled.
    std::vector<unsigned> m_free;
    int m_queued = 0;
};

} // namespace Solitaire
