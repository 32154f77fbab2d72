/*
 * Turns a bank definition into prefabs and wave tables, then makes cues and waves from them by
 * name. Loading fills a static table (name to store id), a stream table (name to entry) and the
 * prefab map, and the create functions look names up there. What they make goes into the live
 * lists, which hold a reference until an update finds the object stopped. Each update polls waves
 * first and cues second, so a cue sees a wave that ended in the same update. The sound system is
 * held by reference and must outlive the bank.
 */
#include "engine/sound/OALWavebank.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/sound/ALCalls.h"
#include "engine/sound/Mp3Decoder.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/OALStreamWave.h"

#include <algorithm>
#include <limits>

namespace Vel3DNew {

namespace {

// Works on its own copy of the path, folding ASCII capitals only. The match is not tied to the
// end: "Theme.MP3" counts, and so does "a.mp3.wav".
bool containsMp3(std::wstring path)
{
    for (wchar_t &c : path)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return path.find(L".mp3") != std::wstring::npos;
}

// Erasing gives up the list's reference, so an ended object dies here when nobody else holds it.
// The order of the remaining ones stays the same.
template <class T>
void dropEnded(std::vector<SharedRef<T>> &list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const SharedRef<T> &p) { return p->isStopped(); }),
               list.end());
}

} // namespace

OALWavebank::OALWavebank(OALSound &owner) : m_owner(owner) {}

OALWavebank::~OALWavebank()
{
    // Cues and waves that callers still hold outlive the bank: they stop
    // while the OpenAL context still exists and no longer reach back into
    // the bank or the sound system.
    for (const SharedRef<OALSoundCue> &cue : m_liveCues)
        cue->detach();
    std::vector<SharedRef<OALSoundCue>> cues;
    // The member list is empty before the first stop, so code that a stop sets off cannot change
    // the vector walked here. The waves below are handled the same way.
    cues.swap(m_liveCues);
    for (const SharedRef<OALSoundCue> &cue : cues)
        cue->stop();
    cues.clear();
    std::vector<SharedRef<OALWave>> waves;
    waves.swap(m_liveWaves);
    for (const SharedRef<OALWave> &wave : waves)
        wave->stop();
}

void OALWavebank::load(const Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::load(node);
    Vel3D::checkNames(node, {L"NAME", L"AUTO_CREATE_CUES"},
                      {L"DEFAULT_CUE", L"WAVE_ENTRY", L"STREAM_WAVE_ENTRY", L"CUE_ENTRY"});
    Vel3D::readBool(node, L"AUTO_CREATE_CUES", m_autoCreateCues);
    // The template has to exist before the wave entries are read, because loadWaveEntry tests it
    // for each file.
    if (const Vel3D::XMLNode *tmpl = node.getChild(L"DEFAULT_CUE"))
        m_template = SharedRef<ISoundCuePrefab>::adopt(new ISoundCuePrefab(m_owner, *tmpl));
    // The passes go by kind and not by document order. Cue entries come last, so a CUE_ENTRY named
    // "boom" replaces the automatic prefab of a wave "boom" even when it stands above that wave in
    // the file.
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (child->getName() == L"WAVE_ENTRY")
            loadWaveEntry(*child, false);
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (child->getName() == L"STREAM_WAVE_ENTRY")
            loadWaveEntry(*child, true);
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (child->getName() == L"CUE_ENTRY") {
            auto prefab = SharedRef<ISoundCuePrefab>::adopt(new ISoundCuePrefab(m_owner, *child));
            const std::wstring name = prefab->getName();
            m_prefabs[name] = std::move(prefab);
        }
}

void OALWavebank::loadWaveEntry(const Vel3D::XMLNode &node, bool stream)
{
    Vel3D::checkNames(node, {L"NAME", L"FILENAME", L"GOBORDER"}, {});
    std::wstring name, fileName;
    Vel3D::readText(node, L"NAME", name);
    Vel3D::readText(node, L"FILENAME", fileName);

    Vel3D::File file(node);
    auto buffer = SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    // Mapped where the system maps the file: a WAV's samples are then read
    // when it first plays, and a stream's check reads only its first frame.
    if (!file.isOpen() || !file.mapInto(*buffer)) {
        // A file that reports itself refused is left out without a further warning from here.
        if (!file.refused())
            warnSkipped(node, fileName, L"the file cannot be opened");
        return;
    }
    if (stream || containsMp3(file.getPath())) {
        // Kept, as for a WAV OpenAL cannot play: the cues that name it end
        // silent at once. Its bytes go; a wave streaming it reads them again.
        m_streams.insert_or_assign(name, node);
        if (!Mp3Decoder::hasFrame(buffer))
            warnSkipped(node, fileName, L"no MP3 frame decodes", false);
    } else {
        int id = -1;
        const int result = m_store.loadFromBuffer(buffer, id);
        if (result != CWaves::WR_OK) {
            warnSkipped(node, fileName, L"result " + Vel3D::intToText(result) + L", " + CWaves::describe(result));
            return;
        }
        // A later entry of the same name takes over the name. Streams have a map of their own, so
        // one name can stand in both, and createWave then picks the static wave.
        m_statics[name] = id;
        // Kept, as the store took it; but no wave of it will ever sound.
        int format = 0;
        if (m_store.getFormat(id, al::getEnumValue, format) == CWaves::WR_BAD_FORMAT)
            warnSkipped(node, fileName, CWaves::describe(CWaves::WR_BAD_FORMAT), false);
    }
    // Reached also by files kept with a "cannot play" warning, but not by skipped ones, which
    // returned above.
    if (m_autoCreateCues && m_template)
        addAutomaticPrefab(name);
}

// The prefab is a copy of the template whose wave list entry names this wave and this bank. The
// bank's name is taken as it is at this moment, so it has to be set before the entries are loaded.
void OALWavebank::addAutomaticPrefab(const std::wstring &wave)
{
    WaveListEntryRef entry = std::make_shared<OALSoundCueWaveListToPlayEntry>(wave, getName());
    m_prefabs[wave] = SharedRef<ISoundCuePrefab>::adopt(new ISoundCuePrefab(*m_template, entry));
}

void OALWavebank::warnSkipped(const Vel3D::XMLNode &node, const std::wstring &path, const std::wstring &reason,
                              bool skipped) const
{
    Vel3D::warnAt(node, L"FILENAME \"" + path + L"\" " + (skipped ? L"skipped: " : L"cannot play: ") + reason);
}

ISoundCuePrefab *OALWavebank::findPrefab(const std::wstring &name) const
{
    auto it = m_prefabs.find(name);
    return it == m_prefabs.end() ? nullptr : it->second.get();
}

int OALWavebank::findStaticWave(const std::wstring &name) const
{
    auto it = m_statics.find(name);
    return it == m_statics.end() ? -1 : it->second;
}

// Without a prefab `cue` is left as it was. Otherwise the cue is listed and mixed before it plays,
// so its first sound already has the mixers applied.
bool OALWavebank::createCueFromPrefab(const std::wstring &name, float start, SharedRef<OALSoundCue> &cue)
{
    ISoundCuePrefab *prefab = findPrefab(name);
    if (!prefab)
        return false;
    cue = SharedRef<OALSoundCue>::adopt(new OALSoundCue(m_owner, *this, *prefab));
    cue->setName(name);
    m_liveCues.push_back(cue);
    m_owner.applyMixers(*cue);
    if (start >= 0.0f)
        cue->play();
    return true;
}

ISoundCue *OALWavebank::createCue(const std::wstring &name, const bool &start)
{
    SharedRef<OALSoundCue> cue;
    if (!createCueFromPrefab(name, start ? 0.0f : -1.0f, cue))
        return nullptr;
    // The new cue's count is 1, the live list makes it 2 and handOut 3; the local reference then
    // goes, which leaves one for the list and one for the caller.
    return cue.handOut();
}

ISoundCue *OALWavebank::playCue(const std::wstring &name, const bool &)
{
    return createCue(name, true);
}

// `wave` is emptied first, so a failure leaves it empty and the live list unchanged. A static wave
// that fails to upload does not fall back to a stream of the same name.
bool OALWavebank::createWave(const std::wstring &name, float start, SharedRef<OALWave> &wave)
{
    wave.reset();
    if (const int id = findStaticWave(name); id >= 0) {
        auto made = SharedRef<OALWave>::adopt(new OALWave());
        if (!made->uploadStatic(id, m_store))
            return false;
        wave = made;
    } else if (auto it = m_streams.find(name); it != m_streams.end()) {
        Vel3D::File file(it->second);
        auto bytes = SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
        // Decoded as it plays: the file's pages are read as the decoder
        // comes to them.
        if (!file.isOpen() || !file.mapInto(*bytes) || !createStreamWave(bytes, wave))
            return false;
    } else {
        return false;
    }
    wave->setName(name);
    m_liveWaves.push_back(wave);
    if (start >= 0.0f)
        wave->play();
    return true;
}

// `wave` is assigned only once the stream has opened; a failed one is released on return.
bool OALWavebank::createStreamWave(const SharedRef<Vel3D::FileBuffer> &file, SharedRef<OALWave> &wave)
{
    auto stream = SharedRef<OALStreamWave>::adopt(new OALStreamWave());
    if (!stream->open(file, m_owner.isSilent()))
        return false;
    wave = stream;
    return true;
}

void OALWavebank::update(float)
{
    {
        // The copy holds a reference to each wave, so one that leaves the live list during the
        // pass stays valid. Waves added meanwhile wait for the next update. The block ends the
        // pass before dropEnded, so that the copy's references are gone by then.
        const PassCopy<SharedRef<OALWave>>::Pass waves(m_wavePass, m_liveWaves);
        for (const SharedRef<OALWave> &wave : waves.items())
            wave->update();
    }
    dropEnded(m_liveWaves);

    {
        const PassCopy<SharedRef<OALSoundCue>>::Pass cues(m_cuePass, m_liveCues);
        for (const SharedRef<OALSoundCue> &cue : cues.items())
            cue->updateFromWavebank();
    }
    dropEnded(m_liveCues);
}

// The smallest wait among the live waves decides: 2.5 seconds and infinity give 2.5. Cues are not
// asked.
double OALWavebank::secondsUntilDue() const
{
    double due = std::numeric_limits<double>::infinity();
    for (const SharedRef<OALWave> &wave : m_liveWaves)
        due = std::min(due, wave->secondsUntilDue());
    return due;
}

} // namespace Vel3DNew
