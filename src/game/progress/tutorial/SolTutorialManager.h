// The game's tutorials: shows a strip of the tutorial overlay by name when
// the player's profile says it is due, one at a time, queuing requests that
// arrive while one shows; switches to the tutorial menu while it shows and
// steps the menu history back afterwards. It also owns the pile tutorials
// (user tutorials): pages of arrows at every pile of one type with texts
// built from language text ids.
//
// Life: getInstance builds it on first use; it lives until process exit
// (tests: destroyInstance). It holds one reference to the bookkeeping
// profile and to each user tutorial; strips and overlay pages belong to the
// overlay (Vel3D::TutorialManager), which must outlive the strips shown.
//
// Nothing here fails: without a profile nothing shows, a name without a
// strip is recorded as seen and answers false, missing templates leave
// tutorials without pages and pages without arrows. The reader reports
// every key it does not know once, with file, line and element.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {
class GUIWindow;
class TutorialPage;
class TutorialStrip;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class Profil;

// The bits of USE_MODE.
inline constexpr std::uint32_t TUTORIAL_USE_SHORT = 1;
inline constexpr std::uint32_t TUTORIAL_USE_LONG = 2;
inline constexpr std::uint32_t TUTORIAL_USE_ALL = TUTORIAL_USE_SHORT | TUTORIAL_USE_LONG;

// Blank-separated words ALL, SHORT, LONG applied in order to an empty mode.
std::uint32_t parseTutorialUseMode(const std::wstring &words);

class SolTutorialManager {
public:
    struct QueuedTutorial {
        std::wstring name;
        bool forced = false;
        bool withPosition = false;
        float x = 0.0f;
        float y = 0.0f;
        // The found card's rectangle on the table (table units) the page
        // stands beside (showTutorialBeside), taken to the screen when the
        // page shows; without one the page keeps its own place.
        bool beside = false;
        Vel3D::FRect card;
    };

    struct UserCoords {
        std::wstring strip;
        std::wstring page;
        std::wstring point;
    };

    struct UserTutorialTextPart {
        std::wstring text;
        bool isTextId = false;
        // The language's text of the id, or the literal text.
        std::wstring getText() const;
    };

    struct UserTutorialText {
        std::vector<UserTutorialTextPart> parts;
        std::wstring textId;
        std::uint32_t useMode = TUTORIAL_USE_ALL;
        // The language text formatted with up to four parts; empty when the
        // mode does not match, the id is unknown or there are more parts.
        std::wstring getText(bool longText) const;
    };

    class UserTutorialPage : public Vel3D::NamedObject {
    public:
        UserTutorialPage(const Vel3D::XMLNode &node, Vel3D::TutorialStrip *strip);
        ~UserTutorialPage() override;

        // Each matching non-empty text followed by a line break.
        std::wstring getText(bool longText) const;
        // The overlay page's text: every text's long form and a line break.
        // A page shown through a placement goal of its window is placed
        // beside its piles then (standBesidePiles).
        void onPrepareText(Vel3D::TutorialPage &page, const std::wstring &textId, std::wstring &text,
                           bool &useTextId);
        // Moves the page window's first placement goal onto free felt beside
        // the piles of the page's type, as tall as the text needs, and ends
        // each arrow on its pile's edge that faces the page. Nothing happens
        // without the window, the goal or the arrows of placeArrows.
        void standBesidePiles(const std::wstring &text);

        bool hasPileType = false;
        std::int32_t pileType = 0;
        std::vector<UserTutorialText> texts;
        Vel3D::TutorialPage *overlayPage = nullptr;
        std::wstring arrowStart;
        std::wstring arrowGoal;
        std::uint32_t useMode = TUTORIAL_USE_ALL;
    };

    class UserTutorial : public Vel3D::NamedObject {
    public:
        explicit UserTutorial(const Vel3D::XMLNode &node);

        // Clears each typed page's points and adds an arrow pair per pile
        // of its type, the goal at the pile's converted position.
        void placeArrows();
        // Each page's non-empty text followed by one more line break.
        std::wstring getText(bool longText) const;

        Vel3D::NamedObjectRefList<UserTutorialPage> pages;
    };

    static SolTutorialManager &getInstance();
    // For tests: destroys the instance (the next getInstance builds a new one).
    static void destroyInstance();
    SolTutorialManager(const SolTutorialManager &) = delete;
    SolTutorialManager &operator=(const SolTutorialManager &) = delete;
    ~SolTutorialManager();

    // A tutorial has been shown.
    sigslot::signal0<> signalShown;
    // The last tutorial closed and none follows from the queue.
    sigslot::signal0<> signalClosed;
    // A card-table position the slot turns into screen coordinates in place.
    sigslot::signal1<D3DXVECTOR2 &> signalPosition;
    // The part of the screen the card table's felt fills, filled in place
    // by the slot (without one, the whole screen).
    sigslot::signal1<Vel3D::FRect &> signalTableArea;

    // Reads "data\loctutorials.tut" or a variant's tutorial file.
    void loadUserTutorials(const Vel3D::XMLNode &root);
    // Parses the file through the DEFAULT search order; false without a tree.
    bool loadUserTutorialFile(const std::wstring &fileName);

    // True when the tutorial was shown or queued.
    bool showTutorial(const std::wstring &name, bool forced = false, bool withPosition = false, float x = 0.0f,
                      float y = 0.0f);
    // showTutorial with the position at the middle of `card`, a card's
    // rectangle on the table (table units), taken to the screen through the
    // position slot when the tutorial shows, which may be after others
    // queued before it: each page with a USER_COORDS point stands beside the
    // card on the table's free felt, as near as it finds room and covering
    // neither the card nor, where it can help it, the cards the player
    // needs, and the point's arrow ends on the card's edge.
    bool showTutorialBeside(const std::wstring &name, const Vel3D::FRect &card, bool forced = false);
    // Ends the shown tutorial and shows the next queued one that is due.
    void closeTutorial();
    // True when the click belonged to the tutorial. A next window pages on
    // only the page it belongs to: a click on another page's next button
    // (a frame still fading out, or a hidden one under a page that shows a
    // window of its own, such as the story picture) pages nothing.
    bool onClick(Vel3D::GUIWindow &window);
    // Whether a click on the window would page the shown tutorial on.
    bool pagesOnWith(const Vel3D::GUIWindow &window) const;

    std::wstring getUserTutorialText(const std::wstring &name, bool longText) const;

    void setProfil(Profil *profil);
    // The bookkeeping profile when set, else the active one (maybe null).
    Profil *getProfil() const;

    bool isShowing() const { return m_showing; }
    Vel3D::TutorialStrip *getShownStrip() const { return m_shownStrip; }
    const std::wstring &getTutorialMenu() const { return m_tutorialMenu; }
    const std::vector<QueuedTutorial> &getQueue() const { return m_queue; }
    const std::vector<std::wstring> &getNextOnClick() const { return m_nextOnClick; }
    const std::vector<UserCoords> &getUserCoords() const { return m_userCoords; }
    const Vel3D::NamedObjectRefList<UserTutorial> &getUserTutorials() const { return m_userTutorials; }
    UserTutorial *findUserTutorial(const std::wstring &name) const;

private:
    SolTutorialManager() = default;
    bool show(const QueuedTutorial &request);
    void placeArrowsOf(const std::wstring &name);
    // Moves the strip's pages that have a USER_COORDS point beside the card.
    void standBesideCard(const std::wstring &name, const Vel3D::FRect &card);

    std::wstring m_tutorialMenu;
    std::vector<QueuedTutorial> m_queue;
    bool m_showing = false;
    Vel3D::TutorialStrip *m_shownStrip = nullptr;
    std::vector<std::wstring> m_nextOnClick;
    Profil *m_profil = nullptr;
    Vel3D::NamedObjectRefList<UserTutorial> m_userTutorials;
    std::vector<UserCoords> m_userCoords;
};

} // namespace Solitaire
