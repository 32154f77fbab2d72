/*
 * Forwards each source and buffer call either to OpenAL or to the silent output, depending on one
 * process-wide pointer that is tested anew on every call. Callers therefore use the same code with
 * or without a sound device. Since names belong to the output that made them, sources and buffers
 * should be deleted before the pointer is switched, or the delete reaches the wrong output.
 */
#include "engine/sound/ALCalls.h"

#include "engine/sound/SilentOutput.h"

namespace Vel3DNew::al {

namespace {

// Null means OpenAL. The pointer is not owned, so it must be reset through useSilentOutput before
// the output it names is destroyed.
SilentOutput *g_silent = nullptr;

} // namespace

void useSilentOutput(SilentOutput *output) { g_silent = output; }

SilentOutput *silentOutput() { return g_silent; }

// Asks the output in force now, so an error raised by a call must be read before the output is
// switched.
ALenum getError() { return g_silent ? g_silent->getError() : alGetError(); }

// The enumeration table needs no context.
ALenum getEnumValue(const ALchar *name) { return alGetEnumValue(name); }

void genSources(ALsizei count, ALuint *names)
{
    if (g_silent)
        g_silent->genSources(count, names);
    else
        alGenSources(count, names);
}

void deleteSources(ALsizei count, const ALuint *names)
{
    if (g_silent)
        g_silent->deleteSources(count, names);
    else
        alDeleteSources(count, names);
}

void genBuffers(ALsizei count, ALuint *names)
{
    if (g_silent)
        g_silent->genBuffers(count, names);
    else
        alGenBuffers(count, names);
}

void deleteBuffers(ALsizei count, const ALuint *names)
{
    if (g_silent)
        g_silent->deleteBuffers(count, names);
    else
        alDeleteBuffers(count, names);
}

void bufferData(ALuint buffer, ALenum format, const ALvoid *data, ALsizei size, ALsizei frequency)
{
    // The silent output is not given the sample pointer, only format, size and frequency. OpenAL
    // copies the samples during the call, so the caller may release its data afterwards in either
    // case.
    if (g_silent)
        g_silent->bufferData(buffer, format, size, frequency);
    else
        alBufferData(buffer, format, data, size, frequency);
}

void getBufferi(ALuint buffer, ALenum param, ALint *value)
{
    if (g_silent)
        g_silent->getBufferi(buffer, param, value);
    else
        alGetBufferi(buffer, param, value);
}

void sourcei(ALuint source, ALenum param, ALint value)
{
    if (g_silent)
        g_silent->sourcei(source, param, value);
    else
        alSourcei(source, param, value);
}

void sourcef(ALuint source, ALenum param, ALfloat value)
{
    if (g_silent)
        g_silent->sourcef(source, param, value);
    else
        alSourcef(source, param, value);
}

void source3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z)
{
    // The three values are dropped here; the silent output learns only which source and parameter
    // were addressed.
    if (g_silent)
        g_silent->source3f(source, param);
    else
        alSource3f(source, param, x, y, z);
}

void getSourcei(ALuint source, ALenum param, ALint *value)
{
    if (g_silent)
        g_silent->getSourcei(source, param, value);
    else
        alGetSourcei(source, param, value);
}

void getSourcef(ALuint source, ALenum param, ALfloat *value)
{
    if (g_silent)
        g_silent->getSourcef(source, param, value);
    else
        alGetSourcef(source, param, value);
}

void sourcePlay(ALuint source)
{
    if (g_silent)
        g_silent->play(source);
    else
        alSourcePlay(source);
}

void sourcePause(ALuint source)
{
    if (g_silent)
        g_silent->pause(source);
    else
        alSourcePause(source);
}

void sourceStop(ALuint source)
{
    if (g_silent)
        g_silent->stop(source);
    else
        alSourceStop(source);
}

void sourceQueueBuffers(ALuint source, ALsizei count, const ALuint *buffers)
{
    if (g_silent)
        g_silent->queueBuffers(source, count, buffers);
    else
        alSourceQueueBuffers(source, count, buffers);
}

void sourceUnqueueBuffers(ALuint source, ALsizei count, ALuint *buffers)
{
    // The names of the buffers taken off the queue are written to the caller's array, which needs
    // room for count entries. OpenAL releases only buffers it has finished playing and reports an
    // error when count exceeds them.
    if (g_silent)
        g_silent->unqueueBuffers(source, count, buffers);
    else
        alSourceUnqueueBuffers(source, count, buffers);
}

} // namespace Vel3DNew::al
