// The tutorial overlay: the strips of the tutorial file and those the game
// adds, the strip, page and point templates the game copies, the running
// strip, and the per-frame update of every started strip.
//
// Life: getInstance builds it on first use and it lives until process exit
// (tests: destroyInstance). It holds one reference to each strip and each
// template and releases them when it goes; the running strip is not held
// (strips stay listed for the manager's life).
//
// The overlay never decides by itself when a tutorial shows: the game
// starts, advances and stops strips. A file that cannot be read gives no
// templates and no strips; names are compared exactly.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <string>

namespace Vel3D {

class TutPoint;
class TutorialPage;
class TutorialStrip;
class XMLNode;

class TutorialManager {
public:
    static TutorialManager &getInstance();
    // For tests: destroys the instance (the next getInstance builds a new one).
    static void destroyInstance();
    TutorialManager(const TutorialManager &) = delete;
    TutorialManager &operator=(const TutorialManager &) = delete;
    ~TutorialManager();

    // The tutorial file's root: the resource files of ANIMATIONEN into the
    // global texture manager; the strip, page and point templates of the
    // first VORLAGEN; the STRIP children.
    void load(const XMLNode &root);
    // Parses the file through the DEFAULT search order and loads it; false
    // when the file gave no tree.
    bool loadFile(const std::wstring &fileName);

    // Lists the strip with a reference of its own (null is ignored).
    void addStrip(TutorialStrip *strip);
    // The first of exactly that name, or null.
    TutorialStrip *findStrip(const std::wstring &name) const;
    TutorialStrip *findStripTemplate(const std::wstring &name) const;
    TutorialPage *findPageTemplate(const std::wstring &name) const;
    TutPoint *findPointTemplate(const std::wstring &name) const;

    // Starts the first strip of that name and makes it the running strip
    // (a strip running before goes on); null, nothing changed, when none.
    TutorialStrip *startStrip(const std::wstring &name);
    // Stops the running strip, if any, and clears it.
    void stopStrip();
    TutorialStrip *getActiveStrip() const { return m_running; }
    // The current page of every strip, in order, for a step of dt seconds.
    void update(double dt);

    const NamedObjectRefList<TutorialStrip> &getStrips() const { return m_strips; }

private:
    TutorialManager() = default;

    NamedObjectRefList<TutorialStrip> m_strips;
    NamedObjectRefList<TutorialPage> m_pageTemplates;
    NamedObjectRefList<TutorialStrip> m_stripTemplates;
    NamedObjectRefList<TutPoint> m_pointTemplates;
    TutorialStrip *m_running = nullptr;
};

} // namespace Vel3D
