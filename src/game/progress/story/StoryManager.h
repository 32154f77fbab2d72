// The story manager: every story part and element template of the story
// file ("data\Story\Story.str"), and the choice of the part a player sees
// next.
//
// The file is read in a fixed order whatever its order: ANIMATIONEN_FILE
// resource files (their textures and 2D animations go to the texture
// manager), the templates of the first VORLAGEN (each may copy an earlier
// one), then the STORY_PARTs in file order, which is the order they are
// played in. Loading appends; nothing is cleared.
//
// startNextPart picks, for a profile, the first part whose name the profile
// does not hold as an unlock name and whose needed names it holds all;
// starting it grants the part's own name and its pre unlocks and enters
// its first step at once. A part without steps ends at once (it is then
// reached) and the search goes on.
//
// The four music signals carry a part's music requests to the game; the
// manager keeps no music state.
//
// Ownership: a function-local singleton (getInstance; destroyInstance for
// tests). It holds one reference to each part and template and releases
// them when it goes. Reading never fails: what the file holds that the
// reader does not understand is reported once with file, line and element,
// and an unreadable file is named in the log.
#pragma once

#include "signals/sigslot.h"

#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class Profil;
class StoryPart;
class StoryPartPart;

class StoryManager {
public:
    static constexpr const wchar_t *kFile = L"data\\Story\\Story.str";

    static StoryManager &getInstance();
    // Tests: releases everything; the next getInstance builds a new one.
    static void destroyInstance();

    StoryManager() = default;
    ~StoryManager();
    StoryManager(const StoryManager &) = delete;
    StoryManager &operator=(const StoryManager &) = delete;

    sigslot::signal1<const std::wstring &> musicRequested;
    sigslot::signal0<> musicStopped;
    sigslot::signal0<> standardMusicResumed;
    sigslot::signal0<> standardMusicPaused;

    // Reads the root of a story file (appending).
    void load(const Vel3D::XMLNode &root);
    // Reads the file through the archive search order; false (reported)
    // when it cannot be read.
    bool loadFile(const std::wstring &fileName = kFile);

    // The first template of exactly that name, or null.
    StoryPartPart *findTemplate(const std::wstring &name) const;
    // The first part of exactly that name, or null.
    StoryPart *findPart(const std::wstring &name) const;

    // Starts and returns the next part for the profile, or null (also for
    // a null profile).
    StoryPart *startNextPart(Profil *profile);

    const std::vector<StoryPart *> &getParts() const { return m_parts; }
    const std::vector<StoryPartPart *> &getTemplates() const { return m_templates; }

private:
    std::vector<StoryPart *> m_parts;         // one reference each
    std::vector<StoryPartPart *> m_templates; // one reference each
};

} // namespace Solitaire
