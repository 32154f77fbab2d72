/*
 * Shows one overlay tutorial at a time and queues further requests. The public show calls pack
 * their arguments into a request, and a single routine checks it against the profile, queues it or
 * sets up the arrow points and starts the strip. Clicks on listed buttons turn the pages until the
 * strip is finished; closing then takes the next request from the queue or steps back out of the
 * tutorial menu. The showing flag and the strip pointer are set and cleared together, and the flag
 * decides between showing and queuing.
 */
#include "game/progress/tutorial/SolTutorialManager.h"

#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/TablePageStand.h"
#include "game/progress/tutorial/TutorialFileKeys.h"

#include <algorithm>
#include <memory>

namespace Solitaire {

namespace {

std::unique_ptr<SolTutorialManager> &solTutorialManagerSlot()
{
    static std::unique_ptr<SolTutorialManager> instance;
    return instance;
}

bool sameCoords(const SolTutorialManager::UserCoords &a, const SolTutorialManager::UserCoords &b)
{
    return a.strip == b.strip && a.page == b.page && a.point == b.point;
}

} // namespace

SolTutorialManager &SolTutorialManager::getInstance()
{
    std::unique_ptr<SolTutorialManager> &slot = solTutorialManagerSlot();
    if (!slot)
        slot.reset(new SolTutorialManager());
    return *slot;
}

void SolTutorialManager::destroyInstance() { solTutorialManagerSlot().reset(); }

// Only a profile given through setProfil is held by reference; the active one used in its absence
// is not.
SolTutorialManager::~SolTutorialManager()
{
    if (m_profil)
        m_profil->release();
}

void SolTutorialManager::loadUserTutorials(const Vel3D::XMLNode &root)
{
    warnUnknownTutorialKeys(root, kTutorialFileRootKeys);
    if (const Vel3D::XMLAttribute *menu = root.getAttribute(L"TUTORIAL_MENU"))
        m_tutorialMenu = menu->getValue();
    // A file read again (every start of a variant) adds nothing twice.
    if (const Vel3D::XMLNode *next = root.getChild(L"NEXT_ON_CLICK")) {
        for (const Vel3D::XMLProperty *value : next->getValues()) {
            const std::wstring &id = value->getValue();
            if (std::find(m_nextOnClick.begin(), m_nextOnClick.end(), id) == m_nextOnClick.end())
                m_nextOnClick.push_back(id);
        }
    }
    Vel3D::TutorialManager &overlay = Vel3D::TutorialManager::getInstance();
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() == L"USER_TUTORIAL") {
            // A strip of this name in the overlay counts as the sign that the tutorial is already
            // known, so the element is passed over.
            if (overlay.findStrip(tutorialAttribute(*child, L"NAME")))
                continue;
            m_userTutorials.adopt(new UserTutorial(*child));
        } else if (child->getName() == L"USER_COORDS") {
            warnUnknownTutorialKeys(*child, kUserCoordsKeys);
            UserCoords coords{tutorialAttribute(*child, L"STRIP"), tutorialAttribute(*child, L"PAGE"),
                              tutorialAttribute(*child, L"POINT")};
            // An entry is a duplicate only if strip, page and point all agree; one strip may well
            // have several points that follow a position.
            if (std::none_of(m_userCoords.begin(), m_userCoords.end(),
                             [&](const UserCoords &known) { return sameCoords(known, coords); }))
                m_userCoords.push_back(std::move(coords));
        }
    }
}

bool SolTutorialManager::loadUserTutorialFile(const std::wstring &fileName)
{
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, fileName))
        return false;
    loadUserTutorials(root);
    return true;
}

bool SolTutorialManager::showTutorial(const std::wstring &name, bool forced, bool withPosition, float x, float y)
{
    QueuedTutorial request;
    request.name = name;
    request.forced = forced;
    request.withPosition = withPosition;
    request.x = x;
    request.y = y;
    return show(request);
}

// The card is stored in table coordinates and turned into screen coordinates only when the
// tutorial is really shown, which may be much later if it has to queue.
bool SolTutorialManager::showTutorialBeside(const std::wstring &name, const Vel3D::FRect &card, bool forced)
{
    QueuedTutorial request;
    request.name = name;
    request.forced = forced;
    request.withPosition = true;
    request.beside = true;
    request.card = card;
    return show(request);
}

// True means shown or queued, false means dropped. The profile is asked before queuing and again
// when closeTutorial hands the request back here, so a tutorial seen in the meantime is not shown
// a second time. Forced requests skip that check and are not recorded as seen either.
bool SolTutorialManager::show(const QueuedTutorial &request)
{
    const std::wstring &name = request.name;
    Profil *profil = getProfil();
    if (!profil)
        return false;
    if (!request.forced && !profil->shouldShowTutorial(name))
        return false;
    if (m_showing) {
        m_queue.push_back(request);
        return true;
    }
    Vel3D::TutorialManager &overlay = Vel3D::TutorialManager::getInstance();
    // From here on a request made by something called below is queued instead of starting a second
    // strip.
    m_showing = true;
    m_shownStrip = overlay.findStrip(name);
    if (!m_shownStrip) {
        // A name without a strip is marked as seen too, so the same unforced request is refused
        // early next time.
        if (!request.forced)
            profil->markTutorialSeen(name);
        m_showing = false;
        return false;
    }
    if (request.withPosition) {
        // A card beside which the page stands is where the screen shows it
        // now, not where it showed when the tutorial was asked for.
        Vel3D::FRect card;
        D3DXVECTOR2 at(request.x, request.y);
        if (request.beside) {
            ScreenRect onTable;
            onTable.left = request.card.left;
            onTable.top = request.card.top;
            onTable.right = request.card.right;
            onTable.bottom = request.card.bottom;
            card = tableRectOnScreen(onTable);
            at = D3DXVECTOR2((card.left + card.right) * 0.5f, (card.top + card.bottom) * 0.5f);
        }
        // Moves each point registered for this strip to the wanted position; a page or point that
        // is not found is passed over.
        for (const UserCoords &coords : m_userCoords) {
            if (coords.strip != name)
                continue;
            Vel3D::TutorialPage *page = m_shownStrip->findPage(coords.page);
            Vel3D::TutPoint *point = page ? page->findTutPoint(coords.point) : nullptr;
            if (point)
                point->offset = at;
        }
        // Runs after the loop on purpose: the card's centre set there remains for the points for
        // which no place beside the card is found.
        if (request.beside)
            standBesideCard(name, card);
    }
    // The arrows have to be in place before the strip starts, so that its first page comes up with
    // them.
    placeArrowsOf(name);
    overlay.startStrip(name);
    if (!request.forced)
        profil->markTutorialSeen(name);
    Vel3D::GUIMenuManagerN::getInstance().activateMenu(m_tutorialMenu, -1.0);
    // Raised last, when the strip has been started and the menu requested.
    signalShown();
    return true;
}

// Needs m_shownStrip to be set. For each registered point it looks for a place for the page beside
// the card and moves both ends of the arrow to fit; a page without such a place keeps what show
// has set.
void SolTutorialManager::standBesideCard(const std::wstring &name, const Vel3D::FRect &card)
{
    const Vel3D::LanguageManager *languages = Vel3D::getGUILanguageManager();
    for (const UserCoords &coords : m_userCoords) {
        if (coords.strip != name)
            continue;
        Vel3D::TutorialPage *page = m_shownStrip->findPage(coords.page);
        Vel3D::TutPoint *point = page ? page->findTutPoint(coords.point) : nullptr;
        if (!point)
            continue;
        const Vel3D::TutorialPageSettings &settings = page->settings();
        // The placement gets the text the page will show: its own, or the one looked up by id, or
        // an empty one when there is no language manager.
        const std::wstring text = !settings.useTextId ? settings.text
                                  : languages        ? languages->getString(settings.textId)
                                                     : std::wstring();
        TablePagePlace place;
        if (!standPageBeside(*page, text, {card}, {card}, place) || place.arrowEnds.empty())
            continue;
        point->offset = place.arrowEnds.front();
        // A point does not know its partner, so the start is found by searching the page's pairs
        // for the one ending in this point.
        for (const auto &[start, end] : page->getTutPoints())
            if (end == point && start)
                startArrowAt(*start, settings.windowName, shareOf(place.page, place.arrowStarts.front()));
    }
}

void SolTutorialManager::closeTutorial()
{
    // The flag must be down before the queue is worked through, or show would put each request
    // straight back into it.
    if (m_showing && m_shownStrip) {
        m_shownStrip->stop();
        m_shownStrip = nullptr;
        m_showing = false;
    }
    while (!m_queue.empty()) {
        // Copied, because erasing the front element would leave a reference dangling.
        const QueuedTutorial next = m_queue.front();
        m_queue.erase(m_queue.begin());
        // Requests that are refused are dropped, and the loop goes on until one is shown or the
        // queue is empty.
        if (show(next))
            break;
    }
    // When another tutorial has taken over, the tutorial menu stays and signalClosed is not
    // raised; that happens only once nothing follows.
    if (m_showing)
        return;
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    std::int32_t step = 0;
    const auto oldest = -static_cast<std::int32_t>(menus.getHistoryIndex());
    // Counts back over history entries that are the tutorial menu. With index 3 the limit is -3;
    // if steps 0 and -1 are the tutorial menu and -2 is another, the loop stops at -2 and goes
    // there. If they all are, it stops at the limit.
    while (step >= oldest) {
        const Vel3D::GUIMenuN *peeked = menus.peekHistory(step);
        if (!peeked || peeked->getName() != m_tutorialMenu)
            break;
        if (step == oldest)
            break;
        --step;
    }
    menus.stepHistory(step, -1.0);
    signalClosed();
}

// True says that the click was on a listed button, not that a page was turned; a listed button
// outside the current page's window is used up without effect.
bool SolTutorialManager::onClick(Vel3D::GUIWindow &window)
{
    if (std::find(m_nextOnClick.begin(), m_nextOnClick.end(), window.getUserId()) == m_nextOnClick.end())
        return false;
    // This check also guarantees that m_shownStrip is set for the lines below.
    if (!pagesOnWith(window))
        return true;
    const std::wstring name = m_shownStrip->getName();
    placeArrowsOf(name);
    m_shownStrip->nextPage();
    if (!m_shownStrip->isFinished()) {
        // The strip stays up while pages remain, unless the profile no longer wants tutorials of
        // this name; then it closes in the middle.
        const Profil *profil = getProfil();
        if (!profil || profil->tutorialsEnabledFor(name))
            return true;
    }
    closeTutorial();
    return true;
}

bool SolTutorialManager::pagesOnWith(const Vel3D::GUIWindow &window) const
{
    if (!m_showing || !m_shownStrip)
        return false;
    if (std::find(m_nextOnClick.begin(), m_nextOnClick.end(), window.getUserId()) == m_nextOnClick.end())
        return false;
    const Vel3D::TutorialPage *page = m_shownStrip->getCurrentPage();
    const Vel3D::GUIWindow *pageWindow =
        page && !page->settings().windowName.empty() ? Vel3D::GUISystem::getInstance().findWindow(page->settings().windowName)
                                                      : nullptr;
    // A page that names no window, or one that is not found, cannot limit the click, so the listed
    // id alone is enough.
    if (!pageWindow)
        return true;
    // Climbs from the clicked window through its parents, so the page's window itself counts as
    // well as what lies inside it.
    for (const Vel3D::GUIWindow *inside = &window; inside; inside = inside->getParent())
        if (inside == pageWindow)
            return true;
    return false;
}

void SolTutorialManager::placeArrowsOf(const std::wstring &name)
{
    for (UserTutorial *tutorial : m_userTutorials)
        if (tutorial->getName() == name)
            tutorial->placeArrows();
}

std::wstring SolTutorialManager::getUserTutorialText(const std::wstring &name, bool longText) const
{
    const UserTutorial *tutorial = findUserTutorial(name);
    return tutorial ? tutorial->getText(longText) : std::wstring();
}

SolTutorialManager::UserTutorial *SolTutorialManager::findUserTutorial(const std::wstring &name) const
{
    for (UserTutorial *tutorial : m_userTutorials)
        if (tutorial->getName() == name)
            return tutorial;
    return nullptr;
}

void SolTutorialManager::setProfil(Profil *profil)
{
    // The new profile is held before the old one is let go, so passing the same profile again
    // cannot release its last reference. Null returns to following the active profile.
    if (profil)
        profil->addRef();
    if (m_profil)
        m_profil->release();
    m_profil = profil;
}

Profil *SolTutorialManager::getProfil() const
{
    return m_profil ? m_profil : ProfileManager::getInstance().getActiveProfil();
}

} // namespace Solitaire
