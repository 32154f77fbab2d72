// The sound system behind one interface, over OpenAL.
//
// OALSound::getInstance builds the process-wide sound system on first use
// (the engine's constructor is the first caller); it never fails. init opens
// the default output device and a context; the wavebanks, cues, mixers and
// streams that play through it join with the sound data. Until then update
// has nothing to do and getDefaultWavebank answers null, so callers play
// nothing. Failures are false results.
#pragma once

namespace Vel3D {
class XMLNode;
}

namespace Vel3DNew {

class OALWavebank;

// The sound settings: the node SOUNDINITPARAMS of "config.cfg".
struct SoundInitParams {
    bool INIT_3D = true;

    // INIT_3D when present; always true.
    bool load(const Vel3D::XMLNode &node);
    bool save(Vel3D::XMLNode &node) const;
};

class ISound {
public:
    virtual ~ISound() = default;
    // Opens the sound device; true when device and context exist afterwards.
    virtual bool init(const SoundInitParams &settings) = 0;
    // Once per update step of the main loop (listener, fades, streams).
    virtual void update() = 0;
};

class OALSound : public ISound {
public:
    static OALSound &getInstance();
    // For tests: closes the device and builds a fresh instance on next use.
    static void destroyInstance();
    ~OALSound() override;
    OALSound(const OALSound &) = delete;
    OALSound &operator=(const OALSound &) = delete;

    bool init(const SoundInitParams &settings) override;
    void update() override {}
    bool hasContext() const { return m_context != nullptr; }
    OALWavebank *getDefaultWavebank() const { return nullptr; }

    // For tests: make the next init fail as a missing sound device would.
    void simulateMissingDevice(bool missing) { m_simulateMissing = missing; }

private:
    OALSound() = default;
    void *m_device = nullptr;
    void *m_context = nullptr;
    bool m_simulateMissing = false;
};

} // namespace Vel3DNew
