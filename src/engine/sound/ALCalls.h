// The OpenAL calls of the sound system, sent to OpenAL's current context or,
// while the silent output stands in for a missing sound device, to that
// output (SilentOutput.h), which answers as OpenAL would without holding a
// context, a voice or a sample.
//
// Every source and buffer call of the sound system goes through here; the
// output is chosen by OALSound when it opens or closes and holds until the
// next change. Names made on one output mean nothing to the other.
#pragma once

#include <AL/al.h>

namespace Vel3DNew {

class SilentOutput;

namespace al {

// The output the calls reach from now on (not owned; null: OpenAL).
void useSilentOutput(SilentOutput *output);
SilentOutput *silentOutput();

ALenum getError();
ALenum getEnumValue(const ALchar *name);
void genSources(ALsizei count, ALuint *names);
void deleteSources(ALsizei count, const ALuint *names);
void genBuffers(ALsizei count, ALuint *names);
void deleteBuffers(ALsizei count, const ALuint *names);
// On the silent output only the length of the data counts; nothing is kept.
void bufferData(ALuint buffer, ALenum format, const ALvoid *data, ALsizei size, ALsizei frequency);
void getBufferi(ALuint buffer, ALenum param, ALint *value);
void sourcei(ALuint source, ALenum param, ALint value);
void sourcef(ALuint source, ALenum param, ALfloat value);
void source3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z);
void getSourcei(ALuint source, ALenum param, ALint *value);
void getSourcef(ALuint source, ALenum param, ALfloat *value);
void sourcePlay(ALuint source);
void sourcePause(ALuint source);
void sourceStop(ALuint source);
void sourceQueueBuffers(ALuint source, ALsizei count, const ALuint *buffers);
void sourceUnqueueBuffers(ALuint source, ALsizei count, ALuint *buffers);

} // namespace al
} // namespace Vel3DNew
