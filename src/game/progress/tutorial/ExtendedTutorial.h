// Scripted tutorials: a prepared game walked through page by page. Each page
// narrows the card table's allowed cards and piles, shows its strip of the
// tutorial overlay through the game's tutorial manager with arrows at cards,
// piles and windows, and waits for the action that leads to the next page.
//
// Life: the manager (getInstance; tests: destroyInstance) holds one
// reference to each tutorial read from "data\exttutorial.tut"; a tutorial
// holds its pages, a page its strip (also registered with the overlay) and
// its entries' overlay pages.
//
// Nothing here fails: unknown names, missing pages, templates, cards, piles
// and windows answer false or are passed over. The reader reports every key
// it does not know once, with file, line and element.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {
class TutorialPage;
class TutorialStrip;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

// What an action on a page leads to: stay, end, or the page named.
inline constexpr std::int32_t EXT_TUTORIAL_STAY = 0;
inline constexpr std::int32_t EXT_TUTORIAL_END = 1;
inline constexpr std::int32_t EXT_TUTORIAL_GOTO = 2;

class ExtendedTutorialPage : public Vel3D::NamedObject {
public:
    // The allowed-list changes applied on activation or on deactivation.
    struct AllowedChange {
        bool clearCards = false;
        bool clearPiles = false;
        std::vector<std::wstring> cardsToAdd;
        std::vector<std::wstring> pilesToAdd;
        std::vector<std::wstring> cardsToRemove;
        std::vector<std::wstring> pilesToRemove;
    };

    struct PageEntry {
        PageEntry() = default;
        PageEntry(const PageEntry &) = delete;
        PageEntry &operator=(const PageEntry &) = delete;
        ~PageEntry();
        std::vector<std::wstring> arrowObjects;
        std::vector<std::wstring> arrowWindows;
        std::wstring textId;
        std::wstring arrowStart;
        std::wstring arrowEnd;
        Vel3D::TutorialPage *overlayPage = nullptr;
        // While its page stands beside its targets: where each arrow ends,
        // as a share of its target's width and height (set when the page
        // shows, dropped when the page is activated again).
        std::optional<std::vector<D3DXVECTOR2>> placedEnds;
        // And where each starts under the page, as a share of the page's
        // width and height.
        std::vector<D3DXVECTOR2> placedStarts;
    };

    explicit ExtendedTutorialPage(const Vel3D::XMLNode &node);
    ~ExtendedTutorialPage() override;

    // Active flag, the show timer restarted, and the activation or
    // deactivation change applied to the card table's allowed lists.
    void setActive(bool on);
    // (answer, page name) for a successful or failed action on the name.
    std::pair<std::int32_t, std::wstring> nextOnCard(const std::wstring &name, bool success) const;
    std::pair<std::int32_t, std::wstring> nextOnGui(const std::wstring &window) const;
    // The timer and, once it has run out, the arrows, for a step of dt.
    void update(double dt);
    void rebuildArrows();
    void onPrepareText(Vel3D::TutorialPage &page, const std::wstring &textId, std::wstring &text, bool &useTextId);

    AllowedChange onActivate;
    AllowedChange onDeactivate;
    std::map<std::wstring, std::wstring> next;
    std::int32_t endOnNotFound = 0;
    std::map<std::wstring, std::wstring> nextFail;
    std::int32_t endOnNotFoundFail = 0;
    std::map<std::wstring, std::wstring> nextGui;
    float showTimer = 0.5f;
    float timeLeft = 0.5f;
    bool active = false;
    std::vector<std::wstring> buttonsNotToClick;
    Vel3D::TutorialStrip *strip = nullptr;
    std::vector<std::unique_ptr<PageEntry>> entries;
};

class ExtendedTutorial : public Vel3D::NamedObject {
public:
    explicit ExtendedTutorial(const Vel3D::XMLNode &node);
    ~ExtendedTutorial() override;

    // False for a missing start page, without a profile or when seen.
    bool start();
    bool onCard(const std::wstring &name, bool success);
    bool onGui(const std::wstring &window);

    ExtendedTutorialPage *getCurrentPage() const { return m_current; }
    ExtendedTutorialPage *findPage(const std::wstring &name) const;
    const std::wstring &getStartPage() const { return m_startPage; }
    const std::vector<std::wstring> &getCancelTutorials() const { return m_cancel; }

private:
    bool follow(const std::pair<std::int32_t, std::wstring> &answer);

    std::map<std::wstring, ExtendedTutorialPage *> m_pages;
    std::wstring m_startPage;
    std::vector<std::wstring> m_cancel;
    ExtendedTutorialPage *m_current = nullptr;
};

class ExtendedTutorialManager {
public:
    static ExtendedTutorialManager &getInstance();
    // For tests: destroys the instance (the next getInstance builds a new one).
    static void destroyInstance();
    ExtendedTutorialManager(const ExtendedTutorialManager &) = delete;
    ExtendedTutorialManager &operator=(const ExtendedTutorialManager &) = delete;
    ~ExtendedTutorialManager();

    // Appends one tutorial per EXTENDED_TUTORIAL child.
    void load(const Vel3D::XMLNode &root);
    // Parses the file through the DEFAULT search order; false without a tree.
    bool loadFile(const std::wstring &fileName);

    bool start(const std::wstring &name);
    // Set from a start until the next one, also after the last page ended.
    bool isRunning() const { return m_running != nullptr; }
    ExtendedTutorial *getRunning() const { return m_running; }
    bool onCard(const std::wstring &name, bool success);
    bool onGui(const std::wstring &window);
    // False only for a window the current page says not to click.
    bool isButtonAllowed(const std::wstring &window) const;
    void update(double dt);

    const Vel3D::NamedObjectRefList<ExtendedTutorial> &getTutorials() const { return m_tutorials; }

private:
    ExtendedTutorialManager() = default;

    Vel3D::NamedObjectRefList<ExtendedTutorial> m_tutorials;
    ExtendedTutorial *m_running = nullptr;
};

} // namespace Solitaire
