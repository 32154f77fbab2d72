#include "engine/sound/OALSound.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/MediaPlayer.h"
#include "engine/sound/SilentOutput.h"
#include "engine/sound/SoundLog.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace Vel3DNew {

namespace {

std::unique_ptr<OALSound> &oalSoundSlot()
{
    static std::unique_ptr<OALSound> instance;
    return instance;
}

SoundHost *&hostSlot()
{
    static SoundHost *host = nullptr;
    return host;
}

} // namespace

ISound::ISound() = default;

ISound::~ISound()
{
    signalShutdown();
    m_mixers.clear();
    m_cueVariables.clear();
    m_globalVariables.clear();
}

void ISound::onVariableChanged(const std::wstring &) {}

ISoundMixer *ISound::getMixer(const std::wstring &name) const
{
    auto it = m_mixers.find(name);
    return it == m_mixers.end() ? nullptr : it->second.get();
}

WaveListEntryRef ISound::createWaveListEntry(const Vel3D::XMLNode &node)
{
    auto entry = std::make_shared<ISoundCueWaveListToPlayEntry>();
    entry->load(node);
    return entry;
}

void ISound::setListener(const Sound3DAttributes &attributes)
{
    m_listener = attributes;
}

SharedRef<ISoundPlayAble> ISound::createSound(const std::wstring &name, float start)
{
    if (SharedRef<ISoundPlayAble> cue = createCue(name, start))
        return cue;
    return createWave(name, start);
}

void ISound::setMasterVolume(float volume, bool absolute)
{
    if (absolute) {
        setSoundVolume(volume);
        setMusicVolume(volume);
        return;
    }
    const float delta = volume - (m_musicVolume + m_soundVolume) * 0.5f;
    setMusicVolume(m_musicVolume + delta);
    setSoundVolume(m_soundVolume + delta);
}

float ISound::getMasterVolume(int kind) const
{
    if (kind == 1)
        return std::min(m_soundVolume, m_musicVolume);
    if (kind == 2)
        return std::max(m_soundVolume, m_musicVolume);
    return (m_musicVolume + m_soundVolume) * 0.5f;
}

OALSound &OALSound::getInstance()
{
    std::unique_ptr<OALSound> &slot = oalSoundSlot();
    if (!slot)
        slot.reset(new OALSound());
    return *slot;
}

void OALSound::destroyInstance()
{
    oalSoundSlot().reset();
}

void OALSound::setHost(SoundHost *host)
{
    hostSlot() = host;
}

SoundHost *OALSound::getHost()
{
    return hostSlot();
}

OALSound::OALSound() : ISound()
{
    setName(L"OALSound");
}

OALSound::~OALSound()
{
    unload();
    const std::vector<Solitaire::MediaPlayer *> players = m_players;
    for (Solitaire::MediaPlayer *player : players)
        player->close();
    closeOutput();
}

void OALSound::attachPlayer(Solitaire::MediaPlayer &player)
{
    if (std::find(m_players.begin(), m_players.end(), &player) == m_players.end())
        m_players.push_back(&player);
}

void OALSound::detachPlayer(Solitaire::MediaPlayer &player)
{
    m_players.erase(std::remove(m_players.begin(), m_players.end(), &player), m_players.end());
}

bool OALSound::init(const SoundInitParams &)
{
    if (m_context || m_silent)
        return true;
    bool opened = false;
    // A device an opening thread made is kept whatever was asked since.
    if (!m_wantLoopback || m_opening.valid()) {
        opened = openDefaultDevice();
        if (!opened && openSilentOutput()) {
            tellSoundWarning(L"no sound output device; the game runs silent");
            opened = true;
        }
    } else {
        opened = openLoopbackDevice(kLoopbackRate);
    }
    if (!opened)
        return false;
    if (SoundHost *host = getHost()) {
        host->activitySignal().disconnect(this);
        host->activitySignal().connect(this, &OALSound::onFocusChanged);
    }
    return true;
}

namespace {

// The waves the cue entries of the definition name: each WAVE of a
// CUE_ENTRY must name a wavebank of the file and a wave declared in it, or
// the cue plays nothing at that place. Read from the text, so that a wave
// whose file is missing (reported at its entry) does not count twice.
void checkCueWaves(const Vel3D::XMLNode &root)
{
    std::map<std::wstring, std::set<std::wstring>> banks;
    for (const Vel3D::XMLNode *bank : root.getChildren()) {
        std::wstring bankName;
        if (bank->getName() != L"WAVE_BANK" || !Vel3D::readText(*bank, L"NAME", bankName))
            continue;
        std::set<std::wstring> &waves = banks[bankName];
        for (const Vel3D::XMLNode *entry : bank->getChildren())
            if (std::wstring wave; (entry->getName() == L"WAVE_ENTRY" || entry->getName() == L"STREAM_WAVE_ENTRY") &&
                                   Vel3D::readText(*entry, L"NAME", wave))
                waves.insert(wave);
    }
    for (const Vel3D::XMLNode *bank : root.getChildren()) {
        if (bank->getName() != L"WAVE_BANK")
            continue;
        for (const Vel3D::XMLNode *cue : bank->getChildren()) {
            if (cue->getName() != L"CUE_ENTRY")
                continue;
            std::wstring cueName;
            Vel3D::readText(*cue, L"NAME", cueName);
            for (const Vel3D::XMLNode *group : cue->getChildren()) {
                if (group->getName() != L"WAVES_TO_PLAY")
                    continue;
                for (const Vel3D::XMLNode *entry : group->getChildren()) {
                    if (entry->getName() != L"WAVE")
                        continue;
                    std::wstring wave, bankName;
                    Vel3D::readText(*entry, L"WAVE", wave);
                    Vel3D::readText(*entry, L"WAVEBANK", bankName);
                    const auto found = banks.find(bankName);
                    if (bankName.empty())
                        Vel3D::warnAt(*entry, L"no WAVEBANK: the cue plays nothing here");
                    else if (found == banks.end())
                        Vel3D::warnAt(*entry, L"WAVEBANK \"" + bankName + L"\" is no wavebank of the file: the cue "
                                                                            L"plays nothing here");
                    else if (found->second.count(wave))
                        continue;
                    else if (wave == cueName)
                        Vel3D::warnAt(*entry, L"WAVE \"" + wave + L"\" names the cue itself, which is no wave: the cue "
                                                                  L"plays nothing here");
                    else
                        Vel3D::warnAt(*entry, L"WAVE \"" + wave + L"\" is no wave of wavebank \"" + bankName +
                                                  L"\": the cue plays nothing here");
                }
            }
        }
    }
}

} // namespace

bool OALSound::loadDefinition(const Vel3D::XMLNode &root)
{
    if (!awaitOutput())
        return false;
    Vel3D::checkNames(root, {L"DEFAULT_WAVEBANK", L"FOCUS_VARIABLE", L"SOUND_VOLUME_VARIABLE", L"MUSIC_VOLUME_VARIABLE"},
                      {L"MIXER", L"WAVE_BANK", L"GLOBAL_VARIABLE"});
    // Mixers first: prefabs register with the mixers they name while they
    // are read.
    loadMixers(root);
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != L"WAVE_BANK")
            continue;
        auto bank = SharedRef<OALWavebank>::adopt(new OALWavebank(*this));
        bank->load(*child);
        const std::wstring name = bank->getName();
        if (m_wavebanks.count(name)) {
            Vel3D::warnAt(*child, L"a WAVE_BANK of this name is declared already; this one is discarded");
            continue; // the first wavebank of a name stays
        }
        m_wavebanks[name] = bank;
        if (!m_defaultWavebank)
            m_defaultWavebank = bank;
    }
    std::wstring text;
    if (Vel3D::readText(root, L"DEFAULT_WAVEBANK", text)) {
        if (OALWavebank *bank = getWavebank(text))
            m_defaultWavebank = SharedRef<OALWavebank>(bank);
        else
            Vel3D::warnAt(root, L"DEFAULT_WAVEBANK: no wavebank " + text);
    }
    checkCueWaves(root);
    loadGlobalVariables(root);
    Vel3D::readText(root, L"FOCUS_VARIABLE", m_focusVariable);
    Vel3D::readText(root, L"SOUND_VOLUME_VARIABLE", m_soundVolumeVariable);
    Vel3D::readText(root, L"MUSIC_VOLUME_VARIABLE", m_musicVolumeVariable);
    setSoundVolume(getSoundVolume());
    setMusicVolume(getMusicVolume());
    SoundHost *host = getHost();
    onFocusChanged(host ? host->isActive() : true);
    return true;
}

void OALSound::unload()
{
    m_defaultWavebank.reset();
    // A wavebank going stops its waves; a cue of one moves on to its next
    // wave and looks up that wave's bank. The banks leave the list before
    // they go, so it finds none and ends, instead of searching a list in
    // the middle of being emptied.
    std::map<std::wstring, SharedRef<OALWavebank>> banks;
    banks.swap(m_wavebanks);
    banks.clear();
    m_mixers.clear();
    m_globalVariables.clear();
    m_focusVariable = L"SOUND_FOCUS";
    m_soundVolumeVariable = L"SOUND_VOLUME";
    m_musicVolumeVariable = L"MUSIC_VOLUME";
}

void OALSound::update()
{
    awaitOutput();
    SoundHost *host = getHost();
    double step = host ? host->getRealTimeStep() : 0.0;
    const bool rendered = (m_loopback || m_silent) && renderLoopback(step);
    // The silent output's sources move only while one of its blocks renders:
    // until the next block nothing of theirs changes, and the rest of the
    // update (fades, the ends of waves, refills) waits for it, with the time
    // since.
    if (isSilent()) {
        m_heldStep += step;
        if (!rendered)
            return;
        step = m_heldStep;
        m_heldStep = 0.0;
    }
    if (m_context) {
        const D3DXVECTOR3 position = toOpenAL(m_alListener.position), velocity = toOpenAL(m_alListener.velocity);
        const D3DXVECTOR3 at = toOpenAL(m_alListener.at), up = toOpenAL(m_alListener.up);
        const std::array<float, 12> listener = {position.x, position.y, position.z, velocity.x, velocity.y, velocity.z,
                                                at.x,       at.y,       at.z,       up.x,       up.y,       up.z};
        if (listener != m_sentListener || m_listenerContext != m_context) {
            alListener3f(AL_POSITION, position.x, position.y, position.z);
            alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
            alListenerfv(AL_ORIENTATION, listener.data() + 6);
            alGetError();
            m_sentListener = listener;
            m_listenerContext = m_context;
        }
    }
    updateVariables(static_cast<float>(step));
    {
        // A copy: a wavebank's update may run slots that reach back here.
        PassCopy<SharedRef<OALWavebank>>::Pass banks(m_bankPass);
        for (const auto &[name, bank] : m_wavebanks)
            banks.items().push_back(bank);
        for (const SharedRef<OALWavebank> &bank : banks.items())
            bank->update(static_cast<float>(step));
    }
    const std::vector<Solitaire::MediaPlayer *> players = m_players;
    for (Solitaire::MediaPlayer *player : players)
        player->update();
}

double OALSound::secondsUntilUpdateDue() const
{
    // A variable whose fade or hold is under way moves with every update.
    // A jump was heard at once; applying it once more can wait.
    const auto moving = [](const IGlobalSoundVariable &v) {
        const auto &t = v.getTimeline();
        if (!t.running || t.speed == 0.0f)
            return false;
        return t.speed > 0.0f ? t.position < t.total : t.position > 0.0f;
    };
    if (m_opening.valid() || m_globalVariables.anyOf(moving))
        return 0.0;
    double due = std::numeric_limits<double>::infinity();
    for (const auto &[name, bank] : m_wavebanks)
        due = std::min(due, bank->secondsUntilDue());
    // A file player's buffers hold a quarter of a second each.
    for (const Solitaire::MediaPlayer *player : m_players)
        if (player->getState() == Solitaire::MediaPlayer::RUNNING)
            due = std::min(due, 0.25);
    // The silent output has played nothing of the time since its last block,
    // and its update does nothing before the next block is due.
    if (m_silent && m_loopbackRate > 0) {
        const double pending = m_pendingFrames / m_loopbackRate;
        due = std::max(due, kSilentBlockSeconds) - pending;
    }
    return std::max(due, 0.0);
}

WaveListEntryRef OALSound::createWaveListEntry(const Vel3D::XMLNode &node)
{
    auto entry = std::make_shared<OALSoundCueWaveListToPlayEntry>();
    entry->load(node);
    return entry;
}

void OALSound::setListener(const Sound3DAttributes &attributes)
{
    ISound::setListener(attributes);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &attributes.position, &attributes.at, &attributes.up);
    // The view's rows hold the camera's axes as columns: x in _11.._31,
    // y in _12.._32, z (forward) in _13.._33.
    m_alListener.position = attributes.position;
    m_alListener.at = D3DXVECTOR3(view._13, view._23, view._33);
    m_alListener.up = D3DXVECTOR3(view._12, view._22, view._32);
    m_alListener.velocity = attributes.velocity;
}

SharedRef<ISoundPlayAble> OALSound::createCue(const std::wstring &name, float start)
{
    SharedRef<OALSoundCue> cue;
    if (m_defaultWavebank && m_defaultWavebank->createCueFromPrefab(name, start, cue))
        return cue;
    for (const auto &[bankName, bank] : m_wavebanks)
        if (bank != m_defaultWavebank && bank->createCueFromPrefab(name, start, cue))
            return cue;
    return {};
}

SharedRef<ISoundPlayAble> OALSound::createWave(const std::wstring &name, float start)
{
    SharedRef<OALWave> wave;
    if (m_defaultWavebank && m_defaultWavebank->createWave(name, start, wave))
        return wave;
    for (const auto &[bankName, bank] : m_wavebanks)
        if (bank != m_defaultWavebank && bank->createWave(name, start, wave))
            return wave;
    return {};
}

void OALSound::pauseAll()
{
    for (const auto &[name, bank] : m_wavebanks) {
        const std::vector<SharedRef<OALWave>> waves = bank->getLiveWaves();
        for (const SharedRef<OALWave> &wave : waves)
            wave->setPaused(true, true);
    }
}

void OALSound::resumeAll()
{
    for (const auto &[name, bank] : m_wavebanks) {
        const std::vector<SharedRef<OALWave>> waves = bank->getLiveWaves();
        for (const SharedRef<OALWave> &wave : waves)
            wave->setPaused(false, true);
    }
}

std::vector<ISoundCue *> OALSound::getAllCues() const
{
    std::vector<ISoundCue *> cues;
    for (const auto &[name, bank] : m_wavebanks)
        for (const SharedRef<OALSoundCue> &cue : bank->getLiveCues())
            cues.push_back(cue.get());
    return cues;
}

OALWavebank *OALSound::getWavebank(const std::wstring &name) const
{
    auto it = m_wavebanks.find(name);
    return it == m_wavebanks.end() ? nullptr : it->second.get();
}

} // namespace Vel3DNew
