/*
 * Keeps OpenAL-style sources and buffers as plain records in two maps and moves their playback by
 * arithmetic. bufferData turns a byte size into a length in seconds; sourcei or queueBuffers puts
 * buffers on a source; play sets it going, and advance walks it through its queue until
 * advanceSource stops it. A source's place is the pair current and offset, which the queries and
 * unqueueBuffers read, so the two must change together. Each queue entry that names a buffer
 * counts in that buffer's users, and a buffer in use can be neither refilled nor deleted. Failures
 * return nothing: they leave a code in m_error for getError.
 */
#include "engine/sound/SilentOutput.h"

#include <AL/alext.h>

#include <algorithm>

namespace Vel3DNew {

namespace {

struct Format {
    ALenum format;
    ALint channels, bits; // bits 4: IMA4, 65 frames in 36 bytes a channel
};

// The formats bufferData accepts; one missing here is refused with AL_INVALID_ENUM. Channels and
// bits must be right, because the length of a buffer is worked out from them.
constexpr Format kFormats[] = {
    {AL_FORMAT_MONO8, 1, 8},          {AL_FORMAT_MONO16, 1, 16},          {AL_FORMAT_MONO_FLOAT32, 1, 32},
    {AL_FORMAT_STEREO8, 2, 8},        {AL_FORMAT_STEREO16, 2, 16},        {AL_FORMAT_STEREO_FLOAT32, 2, 32},
    {AL_FORMAT_MONO_IMA4, 1, 4},      {AL_FORMAT_STEREO_IMA4, 2, 4},      {AL_FORMAT_REAR8, 2, 8},
    {AL_FORMAT_REAR16, 2, 16},        {AL_FORMAT_REAR32, 2, 32},          {AL_FORMAT_QUAD8, 4, 8},
    {AL_FORMAT_QUAD16, 4, 16},        {AL_FORMAT_QUAD32, 4, 32},          {AL_FORMAT_51CHN8, 6, 8},
    {AL_FORMAT_51CHN16, 6, 16},       {AL_FORMAT_51CHN32, 6, 32},         {AL_FORMAT_61CHN8, 7, 8},
    {AL_FORMAT_61CHN16, 7, 16},       {AL_FORMAT_61CHN32, 7, 32},         {AL_FORMAT_71CHN8, 8, 8},
    {AL_FORMAT_71CHN16, 8, 16},       {AL_FORMAT_71CHN32, 8, 32},
};

constexpr ALint kImaBlockFrames = 65;
constexpr ALint kImaBlockBytes = 36;

} // namespace

// Reading clears the error, which lets setError record the next one. After an AL_INVALID_NAME and
// then an AL_INVALID_VALUE, the first call gives AL_INVALID_NAME and the second AL_NO_ERROR.
ALenum SilentOutput::getError()
{
    const ALenum error = m_error;
    m_error = AL_NO_ERROR;
    return error;
}

void SilentOutput::setError(ALenum error)
{
    // The first error stays until it is read.
    if (m_error == AL_NO_ERROR)
        m_error = error;
}

// A null result has already recorded AL_INVALID_NAME, so callers just return. The pointer goes
// into a std::map and stays good until that source itself is erased.
SilentOutput::Source *SilentOutput::findSource(ALuint name)
{
    auto it = m_sources.find(name);
    if (it != m_sources.end())
        return &it->second;
    setError(AL_INVALID_NAME);
    return nullptr;
}

SilentOutput::Buffer *SilentOutput::findBuffer(ALuint name)
{
    auto it = m_buffers.find(name);
    if (it != m_buffers.end())
        return &it->second;
    setError(AL_INVALID_NAME);
    return nullptr;
}

// Unlike findBuffer this records no error: a queue entry of 0 has no buffer and simply lasts no
// time.
double SilentOutput::secondsOf(ALuint buffer) const
{
    auto it = m_buffers.find(buffer);
    return it == m_buffers.end() ? 0.0 : it->second.seconds;
}

void SilentOutput::genSources(ALsizei count, ALuint *names)
{
    // The sign is tested first, since a negative count cast to size_t would become huge. With 250
    // sources live, 6 more are given and 7 are refused, with none made.
    if (count < 0 || m_sources.size() + static_cast<std::size_t>(count) > kMaxSources) {
        setError(AL_INVALID_VALUE);
        return;
    }
    for (ALsizei i = 0; i < count; ++i) {
        // Sources and buffers draw from one counter that starts at 1, which leaves 0 free to mean
        // no buffer.
        names[i] = m_nextName++;
        m_sources.emplace(names[i], Source());
    }
}

void SilentOutput::deleteSources(ALsizei count, const ALuint *names)
{
    if (count < 0) {
        setError(AL_INVALID_VALUE);
        return;
    }
    for (ALsizei i = 0; i < count; ++i)
        if (!m_sources.count(names[i])) {
            setError(AL_INVALID_NAME);
            return; // none goes
        }
    for (ALsizei i = 0; i < count; ++i) {
        auto it = m_sources.find(names[i]);
        if (it == m_sources.end())
            continue; // named twice
        // The queue is let go before the source is erased; otherwise its buffers would keep a user
        // that no longer exists and could not be deleted.
        clearQueue(it->second);
        m_sources.erase(it);
    }
}

void SilentOutput::genBuffers(ALsizei count, ALuint *names)
{
    if (count < 0) {
        setError(AL_INVALID_VALUE);
        return;
    }
    for (ALsizei i = 0; i < count; ++i) {
        names[i] = m_nextName++;
        m_buffers.emplace(names[i], Buffer());
    }
}

void SilentOutput::deleteBuffers(ALsizei count, const ALuint *names)
{
    if (count < 0) {
        setError(AL_INVALID_VALUE);
        return;
    }
    // The whole list is checked before anything is erased, so one bad name or one buffer in use
    // leaves all of them in place. Name 0 is allowed and skipped.
    for (ALsizei i = 0; i < count; ++i) {
        if (names[i] == 0)
            continue;
        auto it = m_buffers.find(names[i]);
        if (it == m_buffers.end()) {
            setError(AL_INVALID_NAME);
            return;
        }
        if (it->second.users > 0) {
            setError(AL_INVALID_OPERATION); // still on a source
            return;
        }
    }
    // Erasing by key does nothing for 0 or for a name listed twice.
    for (ALsizei i = 0; i < count; ++i)
        m_buffers.erase(names[i]);
}

void SilentOutput::bufferData(ALuint name, ALenum format, ALsizei size, ALsizei frequency)
{
    Buffer *buffer = findBuffer(name);
    if (!buffer)
        return;
    // The length of a buffer must not change under a source, whose place in its queue is measured
    // against it.
    if (buffer->users > 0) {
        setError(AL_INVALID_OPERATION);
        return;
    }
    const Format *found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                       [format](const Format &f) { return f.format == format; });
    if (found == std::end(kFormats)) {
        setError(AL_INVALID_ENUM);
        return;
    }
    if (size < 0 || frequency < 1) {
        setError(AL_INVALID_VALUE);
        return;
    }
    // Whole frames (whole blocks of IMA4) only, as OpenAL asks.
    const ALint unit = found->bits == 4 ? kImaBlockBytes * found->channels : found->channels * found->bits / 8;
    if (size % unit != 0) {
        setError(AL_INVALID_VALUE);
        return;
    }
    // Stereo 16-bit data has a unit of 4 bytes, so 176400 bytes are 44100 frames, one second at
    // 44100 Hz. Stereo IMA4 has a unit of 72 bytes, so 720 bytes are 10 blocks or 650 frames.
    const ALint frames = found->bits == 4 ? size / unit * kImaBlockFrames : size / unit;
    buffer->format = format;
    buffer->frequency = frequency;
    buffer->channels = found->channels;
    buffer->bits = found->bits;
    buffer->size = size;
    buffer->seconds = static_cast<double>(frames) / frequency;
}

void SilentOutput::getBufferi(ALuint name, ALenum param, ALint *value)
{
    const Buffer *buffer = findBuffer(name);
    if (!buffer)
        return;
    switch (param) {
    case AL_FREQUENCY:
        *value = buffer->frequency;
        return;
    case AL_CHANNELS:
        *value = buffer->channels;
        return;
    case AL_BITS:
        *value = buffer->bits;
        return;
    case AL_SIZE:
        *value = buffer->size;
        return;
    default:
        setError(AL_INVALID_ENUM);
    }
}

// Drops one user for each entry, matching the one added per entry, so a buffer queued twice is
// released twice. State and type are left to the caller.
void SilentOutput::clearQueue(Source &source)
{
    for (ALuint buffer : source.queue)
        if (auto it = m_buffers.find(buffer); it != m_buffers.end())
            --it->second.users;
    source.queue.clear();
    source.current = 0;
    source.offset = 0.0;
}

void SilentOutput::sourcei(ALuint name, ALenum param, ALint value)
{
    Source *source = findSource(name);
    if (!source)
        return;
    if (param != AL_BUFFER) {
        setError(AL_INVALID_ENUM);
        return;
    }
    if (source->state == AL_PLAYING || source->state == AL_PAUSED) {
        setError(AL_INVALID_OPERATION);
        return;
    }
    const auto bufferName = static_cast<ALuint>(value);
    Buffer *buffer = nullptr;
    // The new buffer is looked up before the old queue is cleared, so an unknown name leaves the
    // source as it was.
    if (bufferName != 0 && !(buffer = findBuffer(bufferName)))
        return;
    clearQueue(*source);
    source->state = AL_INITIAL;
    if (!buffer) {
        // Setting buffer 0 is what frees a static source to take a queue again, as queueBuffers
        // refuses the static type.
        source->type = AL_UNDETERMINED;
        return;
    }
    source->type = AL_STATIC;
    // A static source has exactly one entry, which getSourcei relies on when it reads the front of
    // the queue for AL_BUFFER.
    source->queue.push_back(bufferName);
    ++buffer->users;
}

void SilentOutput::sourcef(ALuint name, ALenum param, ALfloat value)
{
    Source *source = findSource(name);
    if (!source)
        return;
    if (param != AL_GAIN && param != AL_PITCH) {
        setError(AL_INVALID_ENUM);
        return;
    }
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(value >= 0.0f)) {
        setError(AL_INVALID_VALUE);
        return;
    }
    (param == AL_GAIN ? source->gain : source->pitch) = value;
}

void SilentOutput::source3f(ALuint name, ALenum param)
{
    // The source is looked up first, so an unknown name gives AL_INVALID_NAME whatever the
    // parameter is.
    if (findSource(name) && param != AL_POSITION && param != AL_VELOCITY && param != AL_DIRECTION)
        setError(AL_INVALID_ENUM);
}

// How many buffers at the front of the queue may be unqueued. A stopped source has finished with
// its whole queue, even though its current is back at 0; a playing or paused one has finished
// those before current, so current 2 in a queue of 5 gives 2.
ALint SilentOutput::processed(const Source &source) const
{
    if (source.type != AL_STREAMING)
        return 0;
    switch (source.state) {
    case AL_INITIAL:
        return 0;
    case AL_STOPPED:
        return static_cast<ALint>(source.queue.size());
    default:
        return static_cast<ALint>(source.current);
    }
}

void SilentOutput::getSourcei(ALuint name, ALenum param, ALint *value)
{
    const Source *source = findSource(name);
    if (!source)
        return;
    switch (param) {
    case AL_SOURCE_STATE:
        *value = source->state;
        return;
    case AL_SOURCE_TYPE:
        *value = source->type;
        return;
    case AL_BUFFERS_QUEUED:
        *value = static_cast<ALint>(source->queue.size());
        return;
    case AL_BUFFERS_PROCESSED:
        *value = processed(*source);
        return;
    case AL_BUFFER:
        *value = source->type == AL_STATIC ? static_cast<ALint>(source->queue.front()) : 0;
        return;
    default:
        setError(AL_INVALID_ENUM);
    }
}

void SilentOutput::getSourcef(ALuint name, ALenum param, ALfloat *value)
{
    const Source *source = findSource(name);
    if (!source)
        return;
    switch (param) {
    case AL_GAIN:
        *value = source->gain;
        return;
    case AL_PITCH:
        *value = source->pitch;
        return;
    // The offset counts from the front of the queue as it is now: with buffers of 2 and 3 seconds,
    // current 1 and offset 0.5 it is 2.5. Unqueueing the first buffer brings it down to 0.5.
    case AL_SEC_OFFSET: {
        double seconds = 0.0;
        if (source->state == AL_PLAYING || source->state == AL_PAUSED) {
            for (std::size_t i = 0; i < source->current && i < source->queue.size(); ++i)
                seconds += secondsOf(source->queue[i]);
            seconds += source->offset;
        }
        *value = static_cast<ALfloat>(seconds);
        return;
    }
    default:
        setError(AL_INVALID_ENUM);
    }
}

void SilentOutput::play(ALuint name)
{
    Source *source = findSource(name);
    if (!source)
        return;
    if (source->queue.empty()) {
        // Nothing to play: it ends at once.
        source->state = AL_STOPPED;
        return;
    }
    if (source->state != AL_PAUSED) {
        // From the start of the queue, also when it was playing.
        source->current = 0;
        source->offset = 0.0;
    }
    // The state is set before advanceSource runs, because that call may already stop the source
    // when nothing in the queue has a length.
    source->state = AL_PLAYING;
    // Buffers without a sound play through at once.
    advanceSource(*source, 0.0);
}

void SilentOutput::pause(ALuint name)
{
    Source *source = findSource(name);
    if (source && source->state == AL_PLAYING)
        source->state = AL_PAUSED;
}

// The queue stays, so a streaming source then reports all its buffers as processed. A source that
// never played stays AL_INITIAL.
void SilentOutput::stop(ALuint name)
{
    Source *source = findSource(name);
    if (!source || source->state == AL_INITIAL)
        return;
    source->state = AL_STOPPED;
    source->current = 0;
    source->offset = 0.0;
}

void SilentOutput::queueBuffers(ALuint name, ALsizei count, const ALuint *buffers)
{
    Source *source = findSource(name);
    if (!source)
        return;
    if (count < 0) {
        setError(AL_INVALID_VALUE);
        return;
    }
    if (source->type == AL_STATIC) {
        setError(AL_INVALID_OPERATION);
        return;
    }
    // One format a queue: the first queued buffer's.
    const Buffer *first = source->queue.empty() ? nullptr : findBuffer(source->queue.front());
    // A first pass checks names and formats only, so a refused call queues nothing. Entries of 0
    // fit any format.
    for (ALsizei i = 0; i < count; ++i) {
        if (buffers[i] == 0)
            continue;
        const Buffer *buffer = findBuffer(buffers[i]);
        if (!buffer)
            return;
        if (!first)
            first = buffer;
        else if (buffer->format != first->format || buffer->frequency != first->frequency) {
            setError(AL_INVALID_OPERATION);
            return;
        }
    }
    source->type = AL_STREAMING;
    for (ALsizei i = 0; i < count; ++i) {
        source->queue.push_back(buffers[i]);
        if (auto it = m_buffers.find(buffers[i]); it != m_buffers.end())
            ++it->second.users;
    }
}

void SilentOutput::unqueueBuffers(ALuint name, ALsizei count, ALuint *buffers)
{
    Source *source = findSource(name);
    if (!source || count == 0)
        return;
    // The limit from processed keeps the loop from emptying the queue too far and the subtraction
    // from current below zero.
    if (count < 0 || source->type != AL_STREAMING || count > processed(*source)) {
        setError(AL_INVALID_VALUE);
        return;
    }
    for (ALsizei i = 0; i < count; ++i) {
        buffers[i] = source->queue.front();
        if (auto it = m_buffers.find(buffers[i]); it != m_buffers.end())
            --it->second.users;
        source->queue.erase(source->queue.begin());
    }
    // Current is an index, so it moves down with the entries taken from the front: at current 3,
    // unqueueing 2 leaves 1, the same buffer. In a stopped source it is 0 already.
    if (source->state == AL_PLAYING || source->state == AL_PAUSED)
        source->current -= static_cast<std::size_t>(count);
}

// Spends the time, scaled by pitch, buffer by buffer. With pitch 2, 1.5 seconds give 3.0 to spend;
// from offset 0.5 in the first of two 2-second buffers, 1.5 finishes it and 1.5 becomes the offset
// in the second.
void SilentOutput::advanceSource(Source &source, double seconds)
{
    double left = seconds * source.pitch;
    while (source.current < source.queue.size()) {
        const double rest = secondsOf(source.queue[source.current]) - source.offset;
        // Strictly less, so a buffer whose end is reached exactly counts as finished, and one of
        // no length is passed even with no time left.
        if (left < rest) {
            source.offset += left;
            return;
        }
        left -= rest;
        ++source.current;
        source.offset = 0.0;
    }
    // Played to the end of its queue.
    source.state = AL_STOPPED;
    // The finished queue is kept for unqueueBuffers, and a later play starts again from its front.
    source.current = 0;
    source.offset = 0.0;
}

void SilentOutput::advance(double seconds)
{
    // Zero, negative and NaN times leave every source where it is.
    if (!(seconds > 0.0))
        return;
    for (auto &[name, source] : m_sources)
        if (source.state == AL_PLAYING)
            advanceSource(source, seconds);
}

} // namespace Vel3DNew
