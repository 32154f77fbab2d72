/*
 * Turns interleaved 16-bit samples into one in-memory MP3 stream in a single pass. The encoder is
 * configured, fed all samples at once, flushed, and for a gapless stream asked for its finished
 * information frame, which is written over the stream's first bytes. Any failure gives an empty
 * string, and an encoder that was created is closed on every path.
 */
#include "Mp3Writer.h"

#include <lame/lame.h>

namespace soundgen {

std::string mp3(const Mp3Settings &settings, const std::vector<std::int16_t> &samples)
{
    lame_global_flags *lame = lame_init();
    if (!lame)
        return {};
    lame_set_num_channels(lame, static_cast<int>(settings.channels));
    lame_set_in_samplerate(lame, static_cast<int>(settings.rate));
    lame_set_out_samplerate(lame, static_cast<int>(settings.rate));
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, static_cast<int>(settings.kbps));
    lame_set_mode(lame, settings.channels == 1 ? MONO : settings.separateChannels ? STEREO : JOINT_STEREO);
    lame_set_quality(lame, 3);
    lame_set_bWriteVbrTag(lame, settings.gapless ? 1 : 0);
    lame_set_write_id3tag_automatic(lame, 0);
    std::string out;
    // Checks the settings together, so it has to follow all the setters and precede encoding.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    // Samples per channel: 88200 stereo values make 44100 frames. Channels must not be zero.
    const int frames = static_cast<int>(samples.size() / settings.channels);
    // The encoder's own bound: 1.25 x samples + 7200 bytes.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(frames) * 5 / 4 + 7200);
    std::vector<std::int16_t> pcm(samples);
    int written = 0;
    // The interleaved call reads two values a frame and would run past mono data, so mono passes
    // one buffer as both sides.
    if (settings.channels == 1)
        written = lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, buffer.data(),
                                     static_cast<int>(buffer.size()));
    else
        written = lame_encode_buffer_interleaved(lame, pcm.data(), frames, buffer.data(),
                                                 static_cast<int>(buffer.size()));
    if (written >= 0) {
        out.assign(reinterpret_cast<const char *>(buffer.data()), static_cast<std::size_t>(written));
        // The flush reuses the buffer, so the encoded bytes must already be in out.
        written = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
        if (written >= 0)
            out.append(reinterpret_cast<const char *>(buffer.data()), static_cast<std::size_t>(written));
    }
    if (written >= 0 && settings.gapless) {
        // The encoder left room for the information frame at the start;
        // only now, with every sample counted, is it complete.
        const std::size_t size = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
        if (size == 0 || size > out.size())
            written = -1;
        else
            out.replace(0, size, reinterpret_cast<const char *>(buffer.data()), size);
    }
    // A late failure leaves part of a stream in out; the caller gets all or nothing.
    if (written < 0)
        out.clear();
    lame_close(lame);
    return out;
}

} // namespace soundgen
