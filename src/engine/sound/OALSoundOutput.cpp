// The sound system's output: the default OpenAL device, or OpenAL Soft's
// loopback device rendered by update.
#include "engine/sound/OALSound.h"

#include "engine/sound/ALCalls.h"
#include "engine/sound/OutputDrivers.h"
#include "engine/sound/SilentOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <dlfcn.h>

namespace Vel3DNew {

namespace {

ALCdevice *asDevice(void *p)
{
    return static_cast<ALCdevice *>(p);
}
ALCcontext *asContext(void *p)
{
    return static_cast<ALCcontext *>(p);
}

// At most this much is rendered in one update (a stalled clock must not
// make one huge block).
constexpr double kMaxRenderSeconds = 10.0;
// Frames of the largest render block kept for the next update (0.1 s at
// 48000 Hz).
constexpr std::size_t kKeptBlockFrames = 4800;

// A context on the device, made current; on failure nothing stays open (the
// device is closed too).
ALCcontext *currentContext(ALCdevice *device, const ALCint *attributes)
{
    ALCcontext *context = alcCreateContext(device, attributes);
    if (context && alcMakeContextCurrent(context))
        return context;
    if (context)
        alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
}

// No effect slots are ever made, so a voice needs no auxiliary sends: each
// send costs every one of the context's 256 voices its own gains and
// filters (0.8 MB of the context's 8.4 MB on OpenAL Soft 1.19).
constexpr ALCint kNoSends[] = {ALC_MAX_AUXILIARY_SENDS, 0};

// Keeps the libraries behind the output device quiet while it opens: on a
// machine without a sound card OpenAL Soft and ALSA (which OpenAL Soft
// loads) would each write their failures to stderr, and the sound system
// says in one line of its own what that means. OpenAL Soft reads its log
// level once, when it is first used (the environment is set on the main
// thread, before an opening thread starts); ALSA's error handler is set on
// the library for as long as the device opens. Whoever set OpenAL Soft's log
// level hears both libraries as usual.
bool quietOpenAL()
{
    if (std::getenv("ALSOFT_LOGLEVEL"))
        return false;
    return setenv("ALSOFT_LOGLEVEL", "0", 0) == 0;
}

// Whether the opening set OpenAL Soft's driver list in the environment (for
// the process, as the environment is), to be unset when it is done.
bool g_setDrivers = false;

// Leaves out the drivers that cannot play here (OutputDrivers.h), unless the
// player chose; read by OpenAL Soft with the log level, once.
void chooseDrivers()
{
    if (g_setDrivers || std::getenv("ALSOFT_DRIVERS"))
        return;
    const std::string drivers = defaultOutputDrivers(systemDriverProbe());
    g_setDrivers = !drivers.empty() && setenv("ALSOFT_DRIVERS", drivers.c_str(), 0) == 0;
}

// Unsets what the opening set, once OpenAL Soft has read it.
void unsetOpeningEnvironment(bool &logLevel)
{
    if (logLevel)
        unsetenv("ALSOFT_LOGLEVEL");
    if (g_setDrivers)
        unsetenv("ALSOFT_DRIVERS");
    logLevel = g_setDrivers = false;
}

class QuietAlsa {
public:
    QuietAlsa()
    {
        m_alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (m_alsa)
            m_setHandler = reinterpret_cast<SetHandler>(dlsym(m_alsa, "snd_lib_error_set_handler"));
        if (m_setHandler)
            m_setHandler(&ignore);
    }
    ~QuietAlsa()
    {
        if (m_setHandler)
            m_setHandler(nullptr); // ALSA's own handler again
        if (m_alsa)
            dlclose(m_alsa);
    }
    QuietAlsa(const QuietAlsa &) = delete;
    QuietAlsa &operator=(const QuietAlsa &) = delete;

private:
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char *, int, const char *, int, const char *, ...) {}

    void *m_alsa = nullptr;
    SetHandler m_setHandler = nullptr;
};

// The default device with a current context; both null when none opened.
std::pair<void *, void *> openDefaultOutput(bool quiet)
{
    std::optional<QuietAlsa> quietAlsa;
    if (quiet)
        quietAlsa.emplace();
    ALCdevice *device = alcOpenDevice(nullptr);
    const ALCint attributes[] = {kNoSends[0], kNoSends[1], 0};
    ALCcontext *context = device ? currentContext(device, attributes) : nullptr;
    if (!context)
        return {nullptr, nullptr};
    return {device, context};
}

} // namespace

bool OALSound::openDefaultDevice()
{
    if (m_missingDefault && !m_opening.valid())
        return false;
    std::pair<void *, void *> opened;
    if (m_opening.valid()) {
        opened = m_opening.get();
    } else {
        m_setLogLevel = quietOpenAL();
        chooseDrivers();
        opened = openDefaultOutput(m_setLogLevel);
    }
    unsetOpeningEnvironment(m_setLogLevel);
    if (!opened.second)
        return false;
    m_device = opened.first;
    m_context = opened.second;
    m_loopback = false;
    return true;
}

bool OALSound::openInBackground()
{
    if (m_context || m_silent || m_opening.valid())
        return true;
    if (m_wantLoopback || m_missingDefault)
        return false;
    m_setLogLevel = quietOpenAL();
    chooseDrivers();
    try {
        m_opening = std::async(std::launch::async, openDefaultOutput, m_setLogLevel);
    } catch (const std::system_error &) {
        // No thread to be had: init opens it where the program stands.
        unsetOpeningEnvironment(m_setLogLevel);
        return false;
    }
    return true;
}

bool OALSound::awaitOutput()
{
    if (m_opening.valid())
        init(SoundInitParams());
    return m_context != nullptr || m_silent != nullptr;
}

bool OALSound::openSilentOutput()
{
    if (m_missingLoopback)
        return false;
    m_silent = std::make_unique<SilentOutput>();
    al::useSilentOutput(m_silent.get());
    m_loopbackRate = kSilentRate;
    m_pendingFrames = 0.0;
    m_heldStep = 0.0;
    m_renderedFrames = 0;
    return true;
}

bool OALSound::openLoopbackDevice(int rate)
{
    if (m_missingLoopback || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !isSupported || !render)
        return false;
    ALCdevice *device = openLoopback(nullptr);
    if (!device)
        return false;
    if (!isSupported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        rate = kLoopbackRate;
    if (!isSupported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return false;
    }
    // Float output keeps silence exactly 0; no limiter or HRTF colours what
    // the tests measure.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 kNoSends[0],
                                 kNoSends[1],
                                 0};
    ALCcontext *context = currentContext(device, attributes);
    if (!context)
        return false;
    m_device = device;
    m_context = context;
    m_loopback = true;
    m_loopbackRate = rate;
    m_renderSamples = reinterpret_cast<void *>(render);
    m_pendingFrames = 0.0;
    m_heldStep = 0.0;
    m_renderedFrames = 0;
    return true;
}

double OALSound::getOutputSeconds() const
{
    if (m_silent)
        return static_cast<double>(m_renderedFrames) / m_loopbackRate;
    if (!m_device)
        return -1.0;
    if (m_loopback)
        return m_loopbackRate > 0 ? static_cast<double>(m_renderedFrames) / m_loopbackRate : -1.0;
    ALCdevice *device = asDevice(m_device);
    if (!alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
        return -1.0;
    auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (!getInteger64)
        return -1.0;
    ALCint64SOFT nanoseconds = 0;
    getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return static_cast<double>(nanoseconds) * 1e-9;
}

void OALSound::closeOutput()
{
    // An opening still under way ends first; what it opened closes below.
    if (m_opening.valid())
        openDefaultDevice();
    if (m_context) {
        if (alcGetCurrentContext() == asContext(m_context))
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(asContext(m_context));
        m_context = nullptr;
    }
    if (m_device) {
        alcCloseDevice(asDevice(m_device));
        m_device = nullptr;
    }
    if (m_silent) {
        al::useSilentOutput(nullptr);
        m_silent.reset();
    }
    m_loopback = false;
    m_renderSamples = nullptr;
    m_listenerContext = nullptr; // a new context may come at the same address
}

bool OALSound::renderLoopback(double seconds)
{
    if ((!m_renderSamples && !m_silent) || !(seconds > 0.0))
        return false;
    m_pendingFrames += std::min(seconds, kMaxRenderSeconds) * m_loopbackRate;
    // The silent output renders a block once enough is due.
    if (isSilent() && m_pendingFrames < kSilentBlockSeconds * m_loopbackRate)
        return false;
    // A step of 1/60 s at 48000 Hz is 800 frames, not 799 and a rounding
    // error.
    const auto frames = static_cast<std::size_t>(m_pendingFrames + 1e-6);
    if (frames == 0)
        return false;
    m_pendingFrames = std::max(0.0, m_pendingFrames - static_cast<double>(frames));
    m_renderedFrames += frames;
    if (m_silent) {
        // What it played is silence; only a listener is handed it.
        m_silent->advance(static_cast<double>(frames) / m_loopbackRate);
        if (m_captureHook) {
            m_block.assign(frames * 2, 0.0f);
            m_captureHook(m_block.data(), frames);
        }
    } else {
        m_block.assign(frames * 2, 0.0f);
        auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(m_renderSamples);
        render(asDevice(m_device), m_block.data(), static_cast<ALCsizei>(frames));
        if (m_captureHook)
            m_captureHook(m_block.data(), frames);
    }
    // The block after a stall (the first update after the splash pictures
    // covers seconds) is not kept for the blocks of single frames.
    if (frames > kKeptBlockFrames)
        std::vector<float>().swap(m_block);
    return true;
}

} // namespace Vel3DNew
