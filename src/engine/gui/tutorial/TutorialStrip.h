// A tutorial strip: a sequence of pages shown one at a time, with windows
// that jump in while the strip runs and blends started when it starts and
// ends.
//
// Ownership: a named, counted object; the tutorial manager holds one
// reference to each strip it lists. The strip holds one reference to each
// of its pages and is their owner strip; when it goes, its pages lose the
// link before they are released.
//
// States: not started, ended or stopped (no current page: isFinished), or
// showing page i. start goes to page 0 from any state, nextPage to the
// next page or to ended, stop to stopped.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/gui/tutorial/TutorialPage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

class XMLNode;

class TutorialStrip : public NamedObject {
public:
    // A STRIP or STRIP_VORLAGE node: NAME; VORLAGE (a strip template of the
    // manager: its windows, blends, speeds and copies of its pages first);
    // PAGE children; the node's values (strip windows); BLEND_ON_SHOW,
    // BLEND_ON_HIDE; BLENDSPEED_SHOW, BLENDSPEED_HIDE (CAN_RESET is read
    // and has no effect).
    explicit TutorialStrip(const XMLNode &node);
    // A copy of a template: name, windows, blends, speeds and a copy of each
    // page owned by the new strip; not started.
    explicit TutorialStrip(const TutorialStrip &source);
    TutorialStrip &operator=(const TutorialStrip &) = delete;
    ~TutorialStrip() override;

    // Appends the page, taking over the caller's reference; the strip
    // becomes its owner.
    void addPage(TutorialPage *page);
    // The first page of exactly that name, or null.
    TutorialPage *findPage(const std::wstring &name) const;

    // Show blends, the first page, strip windows to "AN".
    void start();
    // Hides the current page and shows the next; after the last the strip
    // windows go to "AUS" and the hide blends start.
    void nextPage();
    // Hides the current page; the strip windows go to "AUS" and the hide
    // blends start.
    void stop();
    bool isFinished() const { return m_current >= m_pages.size(); }

    // The page shown, or null.
    TutorialPage *getCurrentPage() const;
    std::size_t getCurrentIndex() const { return m_current; }
    const NamedObjectRefList<TutorialPage> &getPages() const { return m_pages; }
    const std::vector<std::wstring> &getWindows() const { return m_windows; }
    const std::vector<TutorialBlend> &getShowBlends() const { return m_showBlends; }
    const std::vector<TutorialBlend> &getHideBlends() const { return m_hideBlends; }
    float getShowBlendSpeed() const { return m_showSpeed; }
    float getHideBlendSpeed() const { return m_hideSpeed; }

private:
    // Past the end: no current page.
    static constexpr std::size_t kNoPage = static_cast<std::size_t>(-1);

    void copySettings(const TutorialStrip &source);
    void windowsTo(const wchar_t *goal);
    void end();

    NamedObjectRefList<TutorialPage> m_pages;
    std::size_t m_current = kNoPage;
    std::vector<std::wstring> m_windows;
    std::vector<TutorialBlend> m_showBlends;
    std::vector<TutorialBlend> m_hideBlends;
    float m_showSpeed = 0.0f;
    float m_hideSpeed = 0.0f;
};

} // namespace Vel3D
