// The output the sound system runs on when there is no sound device: the
// sources and buffers of OpenAL's interface kept as bare timing, so every
// wave starts, pauses, runs dry and ends when it would have been heard, with
// no OpenAL context (its voices alone hold megabytes), no mixer and no sample
// kept.
//
// It answers the calls the sound system makes (ALCalls.h) as OpenAL Soft
// does: names, the first error since the last getError, the four source
// states, a static buffer or a queue of buffers of one format, buffers
// processed and unqueued, the offset in seconds and the pitch it plays at.
// A buffer is only its length: its data are never read. Time moves only by
// advance, which the sound system calls with the seconds its output
// renders. Gain, position and the listener are taken and forgotten.
#pragma once

#include <AL/al.h>

#include <cstddef>
#include <map>
#include <vector>

namespace Vel3DNew {

class SilentOutput {
public:
    // As many sources as OpenAL Soft gives a context by default.
    static constexpr std::size_t kMaxSources = 256;

    ALenum getError();
    void genSources(ALsizei count, ALuint *names);
    void deleteSources(ALsizei count, const ALuint *names);
    void genBuffers(ALsizei count, ALuint *names);
    void deleteBuffers(ALsizei count, const ALuint *names);
    void bufferData(ALuint buffer, ALenum format, ALsizei size, ALsizei frequency);
    void getBufferi(ALuint buffer, ALenum param, ALint *value);
    void sourcei(ALuint source, ALenum param, ALint value);
    void sourcef(ALuint source, ALenum param, ALfloat value);
    void source3f(ALuint source, ALenum param);
    void getSourcei(ALuint source, ALenum param, ALint *value);
    void getSourcef(ALuint source, ALenum param, ALfloat *value);
    void play(ALuint source);
    void pause(ALuint source);
    void stop(ALuint source);
    void queueBuffers(ALuint source, ALsizei count, const ALuint *buffers);
    void unqueueBuffers(ALuint source, ALsizei count, ALuint *buffers);

    // Every playing source plays `seconds` on (at its pitch).
    void advance(double seconds);

    std::size_t sourceCount() const { return m_sources.size(); }
    std::size_t bufferCount() const { return m_buffers.size(); }

private:
    struct Buffer {
        ALenum format = 0;
        ALint frequency = 0, channels = 1, bits = 16, size = 0;
        double seconds = 0.0;
        int users = 0; // sources that hold it
    };
    struct Source {
        ALenum state = AL_INITIAL;
        ALenum type = AL_UNDETERMINED;
        std::vector<ALuint> queue;
        // While playing or paused: the buffer of the queue it plays and how
        // far into it.
        std::size_t current = 0;
        double offset = 0.0;
        float pitch = 1.0f, gain = 1.0f;
    };

    void setError(ALenum error);
    Source *findSource(ALuint name);
    Buffer *findBuffer(ALuint name);
    ALint processed(const Source &source) const;
    double secondsOf(ALuint buffer) const;
    // The source's queue let go of (its buffers' users drop).
    void clearQueue(Source &source);
    // Plays the source `seconds` on; past its queue's end it stops.
    void advanceSource(Source &source, double seconds);

    std::map<ALuint, Source> m_sources;
    std::map<ALuint, Buffer> m_buffers;
    ALuint m_nextName = 1;
    ALenum m_error = AL_NO_ERROR;
};

} // namespace Vel3DNew
