// The players of this installation and the file "profile.prf" that keeps
// them.
//
// A function-local singleton (getInstance; resetInstance lets tests start
// from a new one). The list holds one reference to each profile; the active
// profile is a pointer into the list. The manager only announces a change of
// the active profile (signalActiveChanged (old, new)); whoever listens
// deactivates the old one and activates the new one.
//
// The file is written aside and renamed (platform/window/AtomicFile.h), so a
// crash or a kill at any moment leaves the old file or the new one. A save
// that fails leaves the old file, logs one line with the reason and gives
// false. Loading tells three cases apart: no file (an empty list, nothing
// said), a whole file, and a damaged one (unreadable structure, wrong or
// missing byte-order mark, odd length, no closing root). A damaged file is
// first copied aside byte for byte as "profile.prf.damaged-N" (N the first
// free number; an earlier copy is never replaced); then what can be read is
// loaded, one warning names both files and signalFileDamaged gives the
// copy's path. Until a damaged or unreadable file has been kept that way no
// save replaces it.
#pragma once

#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileLinks.h"
#include "signals/sigslot.h"

#include <memory>
#include <string>
#include <vector>

namespace Solitaire {

class ProfileManager {
public:
    static ProfileManager &getInstance();
    // For tests: releases the profiles and makes the next getInstance new.
    static void resetInstance();

    ProfileManager(const ProfileManager &) = delete;
    ProfileManager &operator=(const ProfileManager &) = delete;

    sigslot::signal0<> signalProfilesChanged;
    sigslot::signal2<Profil *, Profil *> signalActiveChanged;
    // A damaged file was kept aside under this path (see above).
    sigslot::signal1<const std::wstring &> signalFileDamaged;

    std::size_t getProfilCount() const { return m_profiles.size(); }
    Profil *getProfil(std::size_t index) const { return index < m_profiles.size() ? m_profiles[index] : nullptr; }
    Profil *findProfil(const std::wstring &name) const;
    Profil *getActiveProfil() const { return m_active; }

    // Takes over the caller's reference; nothing when already listed.
    void addProfil(Profil *profil);
    void removeProfil(Profil *profil);
    void setActiveProfil(Profil *profil);

    // Reads "profile.prf" of the save folder (or the file set for tests).
    void load();
    void parse(const Vel3D::XMLNode &root);
    void write(Vel3D::XMLNode &root);
    bool save();

    // The campaign's chapters, each entry as long as its level count.
    template <class List>
    void syncKampagne(const std::vector<List> &chapters)
    {
        for (Profil *profil : m_profiles)
            profil->syncKampagne(chapters);
    }

    // The path of the file; by default the save folder's "profile.prf".
    std::wstring getFilePath() const;
    void setFilePath(const std::wstring &path) { m_filePath = path; }
    // Where the last damaged file was kept (empty when none was).
    const std::wstring &getDamagedCopyPath() const { return m_damagedCopy; }

    // The god count new profiles get (the settings object's).
    std::size_t getGodCount() const { return m_godCount; }
    void setGodCount(std::size_t count) { m_godCount = count; }

    // The managers the active player's data goes to; not owned. Null (the
    // start) means a KeptProfileData of the manager's own.
    ProfileLinks &getLinks() { return m_links ? *m_links : m_keptData; }
    void setLinks(ProfileLinks *links) { m_links = links; }

private:
    ProfileManager() = default;
    ~ProfileManager();

    void clearList();
    // Copies the damaged bytes aside; false when no copy could be made.
    bool keepDamagedCopy(const std::string &bytes, const std::wstring &why);

    std::vector<Profil *> m_profiles;
    Profil *m_active = nullptr;
    std::wstring m_filePath;
    std::wstring m_damagedCopy;
    // Set while the file on disk must not be replaced (it could be neither
    // read nor kept aside).
    bool m_fileProtected = false;
    std::size_t m_godCount = 4;
    ProfileLinks *m_links = nullptr;
    KeptProfileData m_keptData;

    friend struct std::default_delete<ProfileManager>;
};

} // namespace Solitaire
