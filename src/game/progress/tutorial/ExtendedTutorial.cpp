/*
 * Runs lessons read from XML page by page, each page changing the card table's allowed lists and
 * pointing arrows at its targets. Loading builds the pages and copies their strips from overlay
 * templates, so those templates must exist by then. A start activates the first page; card and
 * window actions are then looked up in the current page's maps, and the answer keeps, changes or
 * ends the page. The update step counts down, asks SolTutorialManager for the strip and then keeps
 * the arrows current. When the overlay asks for the text, the page's place is chosen and stored as
 * shares that later arrow rebuilds reuse.
 */
#include "game/progress/tutorial/ExtendedTutorial.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "game/progress/tutorial/TablePageStand.h"
#include "game/progress/tutorial/TutorialFileKeys.h"

#include <algorithm>
#include <map>

namespace Solitaire {

namespace {

// The part of a card in sight: the whole card, or, when the next card of
// its pile lies over its middle (a fanned column), the widest strip of it
// left uncovered, so that an arrow never seems to point at the card on top.
ScreenRect visibleStrip(const Karte &card)
{
    const ScreenRect own = card.getScreenRect(nullptr, false);
    const Kartenstapel *pile = card.getPile();
    if (!pile)
        return own;
    const std::vector<Karte *> cards = pile->getCards(true, true);
    auto at = std::find(cards.begin(), cards.end(), &card);
    // A card that is not in the list, or is the last in it, has no next card and counts as wholly
    // in sight. The increment runs only when the first test failed, so the end iterator is not
    // stepped past.
    if (at == cards.end() || ++at == cards.end())
        return own;
    const ScreenRect over = (*at)->getScreenRect(nullptr, false);
    if (!over.contains(own.centre()))
        return own;
    // The sides are put in ascending order first, so the differences below come out as widths and
    // heights whichever way the rectangle was given.
    ScreenRect strip;
    strip.left = std::min(own.left, own.right);
    strip.right = std::max(own.left, own.right);
    strip.top = std::min(own.top, own.bottom);
    strip.bottom = std::max(own.top, own.bottom);
    const float overLeft = std::min(over.left, over.right), overRight = std::max(over.left, over.right);
    const float overTop = std::min(over.top, over.bottom), overBottom = std::max(over.top, over.bottom);
    // Free space above, below, left and right of the next card; a negative number means it reaches
    // past that side. For a card at 0..100 by 0..140 with the next one at 0..100 by 30..170 this
    // gives 30, -30, 0 and 0, so the top strip wins and the result is 0..100 by 0..30.
    const float strips[4] = {overTop - strip.top, strip.bottom - overBottom, overLeft - strip.left,
                             strip.right - overRight};
    const auto widest = static_cast<std::size_t>(std::max_element(strips, strips + 4) - strips);
    // No side is free when the next card covers this one completely, as in a squared-up pile; the
    // whole card then stands in for the strip.
    if (!(strips[widest] > 0.0f))
        return own;
    switch (widest) {
    case 0: strip.bottom = overTop; break;
    case 1: strip.top = overBottom; break;
    case 2: strip.right = overLeft; break;
    default: strip.left = overRight; break;
    }
    return strip;
}

// Where an arrow at a card ends when its page stands at its own place: the
// middle of the part in sight.
D3DXVECTOR2 visiblePoint(const Karte &card)
{
    // The shift from the card's centre to the strip's centre is added to the card's position. A
    // card wholly in sight gives a shift of zero; a top strip of 30 on a card 140 high gives 15 -
    // 70 = -55.
    return card.getPosition(false) + (visibleStrip(card).centre() - card.getScreenRect(nullptr, false).centre());
}

// Appends to out without clearing it; a missing child leaves it as it was.
void readValues(const Vel3D::XMLNode &node, const wchar_t *key, std::vector<std::wstring> &out)
{
    if (const Vel3D::XMLNode *child = node.getChild(key))
        for (const Vel3D::XMLProperty *value : child->getValues())
            out.push_back(value->getValue());
}

// CLEAR_CARDS, CLEAR_STAPEL, CARD_TO_ADD, STAPEL_TO_ADD, CARD_TO_REMOVE and
// STAPEL_TO_REMOVE, each with the suffix ("_POST" for the deactivation).
void readAllowedChange(const Vel3D::XMLNode &node, const std::wstring &suffix,
                       ExtendedTutorialPage::AllowedChange &change)
{
    Vel3D::readBool(node, L"CLEAR_CARDS" + suffix, change.clearCards);
    Vel3D::readBool(node, L"CLEAR_STAPEL" + suffix, change.clearPiles);
    readValues(node, (L"CARD_TO_ADD" + suffix).c_str(), change.cardsToAdd);
    readValues(node, (L"STAPEL_TO_ADD" + suffix).c_str(), change.pilesToAdd);
    readValues(node, (L"CARD_TO_REMOVE" + suffix).c_str(), change.cardsToRemove);
    readValues(node, (L"STAPEL_TO_REMOVE" + suffix).c_str(), change.pilesToRemove);
}

// NEXT, NEXT_FAIL or NEXT_GUI children: name -> page, later ones win.
void readNext(const Vel3D::XMLNode &node, const wchar_t *key, const wchar_t *nameKey,
              std::map<std::wstring, std::wstring> &out)
{
    // The GUI kind has its own list of known keys, while NEXT and NEXT_FAIL, both keyed by KARTE,
    // share the other one.
    const TutorialKeys &keys = std::wstring(nameKey) == L"GUI" ? kExtendedNextGuiKeys : kExtendedNextKeys;
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != key)
            continue;
        warnUnknownTutorialKeys(*child, keys);
        const Vel3D::XMLAttribute *name = child->getAttribute(nameKey);
        const Vel3D::XMLAttribute *page = child->getAttribute(L"NEXT");
        // A child lacking either attribute is passed over, and assigning through the index is what
        // lets a later child replace an earlier one of the same name.
        if (name && page)
            out[name->getValue()] = page->getValue();
    }
}

// Each list is copied, changed and written back whole. The order is clear, remove, add, so a name
// both removed and added ends up allowed. From A, B with A to remove and C to add comes B, C; with
// the clear flag set only C is left.
void applyChange(const ExtendedTutorialPage::AllowedChange &change)
{
    Kartenmanager &table = Kartenmanager::getInstance();
    auto apply = [](std::vector<std::wstring> list, bool clear, const std::vector<std::wstring> &remove,
                    const std::vector<std::wstring> &add) {
        if (clear)
            list.clear();
        // Drops each copy of the name, which matters because the additions below are not checked
        // against what the list already holds.
        for (const std::wstring &name : remove)
            list.erase(std::remove(list.begin(), list.end(), name), list.end());
        list.insert(list.end(), add.begin(), add.end());
        return list;
    };
    table.setAllowedCards(apply(table.getAllowedCards(), change.clearCards, change.cardsToRemove, change.cardsToAdd));
    table.setAllowedPiles(apply(table.getAllowedPiles(), change.clearPiles, change.pilesToRemove, change.pilesToAdd));
}

// A static inside the function is built on first use, so the order in which other statics are set
// up does not matter. Both getInstance and destroyInstance work on this one slot.
std::unique_ptr<ExtendedTutorialManager> &extendedTutorialManagerSlot()
{
    static std::unique_ptr<ExtendedTutorialManager> instance;
    return instance;
}

} // namespace

// ---- pages ----

ExtendedTutorialPage::PageEntry::~PageEntry()
{
    // Gives back the reference the page constructor took with addRef. The pointer is null for an
    // entry built without a strip or without its page template.
    if (overlayPage)
        overlayPage->release();
}

// Reads the page's rules first, then its strip, then its entries; the strip has to come before the
// entries because each overlay page is built for it. Without a strip the entries are still read,
// but their overlay pages stay null and rebuildArrows skips them.
ExtendedTutorialPage::ExtendedTutorialPage(const Vel3D::XMLNode &node) : NamedObject(tutorialAttribute(node, L"NAME"))
{
    warnUnknownTutorialKeys(node, kExtendedTutorialPageKeys);
    if (Vel3D::readFloat(node, L"SHOW_TIMER", showTimer))
        timeLeft = showTimer;
    readAllowedChange(node, L"", onActivate);
    Vel3D::readInt(node, L"END_ON_NF", endOnNotFound);
    readAllowedChange(node, L"_POST", onDeactivate);
    readValues(node, L"DO_NOT_CLICK_BUTTONS", buttonsNotToClick);
    Vel3D::readInt(node, L"END_ON_NF_FAIL", endOnNotFoundFail);
    readNext(node, L"NEXT", L"KARTE", next);
    readNext(node, L"NEXT_FAIL", L"KARTE", nextFail);
    readNext(node, L"NEXT_GUI", L"GUI", nextGui);

    Vel3D::TutorialManager &overlay = Vel3D::TutorialManager::getInstance();
    if (const Vel3D::XMLAttribute *stripName = node.getAttribute(L"STRIP_VORLAGE")) {
        if (const Vel3D::TutorialStrip *stripTemplate = overlay.findStripTemplate(stripName->getValue())) {
            strip = new Vel3D::TutorialStrip(*stripTemplate);
            // The strip must carry this page's name, since update later asks SolTutorialManager
            // for it by that name.
            strip->setName(getName());
            overlay.addStrip(strip);
        } else {
            Vel3D::reportDataWarning(node.getPlace(), L"no strip template " + stripName->getValue());
        }
    }
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"TUTORIAL_PAGE")
            continue;
        warnUnknownTutorialKeys(*child, kExtendedEntryKeys);
        auto entry = std::make_unique<PageEntry>();
        const std::wstring templateName = tutorialAttribute(*child, L"PAGE_VORLAGE");
        const Vel3D::TutorialPage *pageTemplate = overlay.findPageTemplate(templateName);
        // An overlay page needs both the strip it belongs to and a template to copy. Under an
        // existing strip a missing template is reported; without a strip the entry just keeps its
        // null pointer.
        if (strip && pageTemplate) {
            entry->overlayPage = new Vel3D::TutorialPage(*pageTemplate, strip);
            entry->overlayPage->setName(getName());
            entry->overlayPage->signalPrepareText.connect(this, &ExtendedTutorialPage::onPrepareText);
            // The entry keeps a pointer of its own next to the strip's, so it takes a reference of
            // its own, released in the entry's destructor.
            entry->overlayPage->addRef();
            strip->addPage(entry->overlayPage);
        } else if (strip) {
            Vel3D::reportDataWarning(child->getPlace(), L"no page template " + templateName);
        }
        entry->textId = tutorialAttribute(*child, L"TEXT_ID");
        entry->arrowStart = tutorialAttribute(*child, L"PFEIL_VORLAGE_START");
        entry->arrowEnd = tutorialAttribute(*child, L"PFEIL_VORLAGE_END");
        readValues(*child, L"PFEIL_KO", entry->arrowObjects);
        readValues(*child, L"GUI", entry->arrowWindows);
        entries.push_back(std::move(entry));
    }
}

ExtendedTutorialPage::~ExtendedTutorialPage()
{
    // The overlay pages can outlive this object, as the strip is registered with the overlay too.
    // Their signal has to let go of it here, or a later request for text would call into a
    // destroyed page.
    for (const std::unique_ptr<PageEntry> &entry : entries)
        if (entry->overlayPage)
            entry->overlayPage->signalPrepareText.disconnect(this);
    if (strip)
        strip->release();
}

// Serves both directions. ExtendedTutorial deactivates the old page before it activates the new
// one, so the new page's changes work on the lists the old page's deactivation left.
void ExtendedTutorialPage::setActive(bool on)
{
    active = on;
    // The shares belong to an earlier showing. Without them rebuildArrows aims at the targets'
    // centres until onPrepareText has chosen a place again.
    for (const std::unique_ptr<PageEntry> &entry : entries)
        entry->placedEnds.reset();
    timeLeft = showTimer;
    applyChange(on ? onActivate : onDeactivate);
}

// A name found in the map leads to its page. For an unknown one the page's own number is the
// answer, separate for success and failure: 0 keeps the page and 1 ends the tutorial.
std::pair<std::int32_t, std::wstring> ExtendedTutorialPage::nextOnCard(const std::wstring &name, bool success) const
{
    const std::map<std::wstring, std::wstring> &map = success ? next : nextFail;
    const auto found = map.find(name);
    if (found != map.end())
        return {EXT_TUTORIAL_GOTO, found->second};
    return {success ? endOnNotFound : endOnNotFoundFail, std::wstring()};
}

// Unlike a card action, a window without an entry leaves the page standing; there is no number in
// the data to change that.
std::pair<std::int32_t, std::wstring> ExtendedTutorialPage::nextOnGui(const std::wstring &window) const
{
    const auto found = nextGui.find(window);
    if (found != nextGui.end())
        return {EXT_TUTORIAL_GOTO, found->second};
    return {EXT_TUTORIAL_STAY, std::wstring()};
}

// Does nothing until the timer has run out. With 0.5 on it and steps of 0.2 it goes to 0.3, then
// 0.1, and the third step takes it below zero, shows the strip and builds the arrows. Later steps
// skip the timer block, so the strip is asked for once per activation.
void ExtendedTutorialPage::update(double dt)
{
    if (!active)
        return;
    if (timeLeft > 0.0f) {
        timeLeft -= static_cast<float>(dt);
        if (timeLeft > 0.0f)
            return;
        // Forced, so the profile's record of seen tutorials does not hold the page back. If
        // another tutorial is on screen, the request waits in the manager's queue.
        if (strip)
            SolTutorialManager::getInstance().showTutorial(getName(), true);
    }
    // Repeated on each step after the timer, because cards, piles and windows may have moved since
    // the last one.
    rebuildArrows();
}

// Returns screen rectangles for the objects first and the windows after them. This order is a
// contract: onPrepareText stores one share per target and rebuildArrows matches them by index.
// Names that find nothing add nothing, so the result can be shorter than the name lists. The
// optional inSight list grows in step with the result and holds the full visible areas, where the
// result may hold only a line.
std::vector<Vel3D::FRect> lessonArrowTargets(const ExtendedTutorialPage::PageEntry &entry,
                                             std::vector<Vel3D::FRect> *inSight)
{
    std::vector<Vel3D::FRect> aims;
    const auto add = [&](const Vel3D::FRect &aim, const Vel3D::FRect &shown) {
        aims.push_back(aim);
        if (inSight)
            inSight->push_back(shown);
    };
    for (const KartenObjekt *object : Kartenmanager::getInstance().findObjectsByUserName(entry.arrowObjects)) {
        if (const auto *pile = dynamic_cast<const Kartenstapel *>(object)) {
            const Vel3D::FRect extent = pileOnScreen(*pile);
            add(extent, extent);
        } else if (const auto *card = dynamic_cast<const Karte *>(object)) {
            const Vel3D::FRect strip = tableRectOnScreen(visibleStrip(*card));
            const Vel3D::FRect whole = tableRectOnScreen(card->getScreenRect(nullptr, false));
            // A strip's edge may lie on the card over it: the arrow ends on
            // the strip's middle line instead, across its longer side.
            Vel3D::FRect aim = strip;
            // The margin of 0.5 keeps a tiny difference between the two converted rectangles from
            // counting as a covered card. For a strip 0..100 by 0..30 of a card 140 high the width
            // test fails and the height test holds, so top and bottom both become 15 and the aim
            // is a level line.
            if (strip.right - strip.left < whole.right - whole.left - 0.5f)
                aim.left = aim.right = (strip.left + strip.right) * 0.5f;
            else if (strip.bottom - strip.top < whole.bottom - whole.top - 0.5f)
                aim.top = aim.bottom = (strip.top + strip.bottom) * 0.5f;
            add(aim, strip);
        }
    }
    for (const std::wstring &name : entry.arrowWindows)
        if (const Vel3D::GUIWindow *window = Vel3D::GUISystem::getInstance().findWindow(name))
            add(window->getScreenRect(), window->getScreenRect());
    return aims;
}

// Builds the arrows anew from the templates in one of two ways: at the stored shares while the
// page stands beside its targets, otherwise at the centres of what is in sight.
void ExtendedTutorialPage::rebuildArrows()
{
    Vel3D::TutorialManager &overlay = Vel3D::TutorialManager::getInstance();
    Kartenmanager &table = Kartenmanager::getInstance();
    for (const std::unique_ptr<PageEntry> &entry : entries) {
        if (!entry->overlayPage)
            continue;
        // Cleared before the templates are looked up, so an entry without them shows no arrow
        // rather than an outdated one.
        entry->overlayPage->clearTutPoints();
        const Vel3D::TutPoint *startTemplate = overlay.findPointTemplate(entry->arrowStart);
        const Vel3D::TutPoint *endTemplate = overlay.findPointTemplate(entry->arrowEnd);
        if (!startTemplate || !endTemplate)
            continue;
        // Each arrow gets its own copies of the two points, as their offsets differ. The releases
        // drop the local references once the page has taken the points.
        auto addArrow = [&](const D3DXVECTOR2 &target, const D3DXVECTOR2 *startShare = nullptr) {
            auto *start = new Vel3D::TutPoint(*startTemplate);
            auto *end = new Vel3D::TutPoint(*endTemplate);
            end->offset = target;
            if (startShare)
                startArrowAt(*start, entry->overlayPage->settings().windowName, *startShare);
            entry->overlayPage->addTutPoint(start, end);
            start->release();
            end->release();
        };
        // A page placed beside its targets ends each arrow where the place
        // chose on the target's edge, following the target as it moves.
        if (entry->placedEnds) {
            const std::vector<D3DXVECTOR2> &shares = *entry->placedEnds;
            const std::vector<Vel3D::FRect> targets = lessonArrowTargets(*entry);
            // The shares fit only the targets they were computed for. If a card or window has
            // appeared or gone since, the indices no longer match and the centre arrows below are
            // used.
            if (targets.size() == shares.size()) {
                // A share is turned back into a point on the target's present rectangle: 0.25 on a
                // target at 100..200 gives 125, and 325 once it has moved to 300..400.
                for (std::size_t i = 0; i < targets.size(); ++i)
                    addArrow(D3DXVECTOR2(targets[i].left + (targets[i].right - targets[i].left) * shares[i].x,
                                         targets[i].top + (targets[i].bottom - targets[i].top) * shares[i].y),
                             i < entry->placedStarts.size() ? &entry->placedStarts[i] : nullptr);
                continue;
            }
        }
        for (const KartenObjekt *object : table.findObjectsByUserName(entry->arrowObjects)) {
            D3DXVECTOR2 target(0.0f, 0.0f);
            if (const auto *pile = dynamic_cast<const Kartenstapel *>(object))
                target = pile->getPosition();
            else if (const auto *card = dynamic_cast<const Karte *>(object))
                target = visiblePoint(*card);
            else
                continue;
            // Goes out before the arrow is made, for cards and piles only; the window centres
            // below do not pass through this signal.
            SolTutorialManager::getInstance().signalPosition(target);
            addArrow(target);
        }
        for (const std::wstring &name : entry->arrowWindows) {
            if (const Vel3D::GUIWindow *window = Vel3D::GUISystem::getInstance().findWindow(name)) {
                const Vel3D::FRect rect = window->getScreenRect();
                addArrow(D3DXVECTOR2((rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f));
            }
        }
    }
}

// Called through signalPrepareText when the overlay needs a page's text. The entry is found by the
// page's address, since the overlay pages share one name. The text is settled first because the
// placement is given it as well.
void ExtendedTutorialPage::onPrepareText(Vel3D::TutorialPage &page, const std::wstring &, std::wstring &text,
                                         bool &useTextId)
{
    for (const std::unique_ptr<PageEntry> &entry : entries) {
        if (entry->overlayPage != &page)
            continue;
        const Vel3D::LanguageManager *languages = Vel3D::getGUILanguageManager();
        text = languages ? languages->getString(entry->textId) : std::wstring();
        // With the flag off the string counts as the text itself and not as something still to be
        // looked up by its id.
        useTextId = false;
        // The page stands beside what its arrows point at and never over it.
        entry->placedEnds.reset();
        std::vector<Vel3D::FRect> inSight;
        const std::vector<Vel3D::FRect> targets = lessonArrowTargets(*entry, &inSight);
        TablePagePlace place;
        // If no place beside the targets is found, placedEnds stays empty and the next rebuild
        // aims at the centres.
        if (standPageBeside(page, text, targets, inSight, place)) {
            std::vector<D3DXVECTOR2> &shares = entry->placedEnds.emplace();
            entry->placedStarts.clear();
            for (const D3DXVECTOR2 &start : place.arrowStarts)
                entry->placedStarts.push_back(shareOf(place.page, start));
            // Relies on the place holding one arrow end per target, in the order of targets.
            for (std::size_t i = 0; i < targets.size(); ++i) {
                const Vel3D::FRect &t = targets[i];
                const float w = t.right - t.left, h = t.bottom - t.top;
                // An end at 125 on a target 100..200 becomes the share 0.25. Targets reduced to a
                // middle line have no width or no height; 0.5 avoids the division by zero there,
                // and any share gives the same point on them.
                shares.emplace_back(w > 0.0f ? (place.arrowEnds[i].x - t.left) / w : 0.5f,
                                    h > 0.0f ? (place.arrowEnds[i].y - t.top) / h : 0.5f);
            }
            // Done at once, so the arrows already match the new place without waiting for the next
            // update.
            rebuildArrows();
        }
        return;
    }
}

// ---- tutorials ----

ExtendedTutorial::ExtendedTutorial(const Vel3D::XMLNode &node) : NamedObject(tutorialAttribute(node, L"NAME"))
{
    warnUnknownTutorialKeys(node, kExtendedTutorialKeys);
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"EXTENDED_TUTORIALPAGE")
            continue;
        auto *page = new ExtendedTutorialPage(*child);
        // The reference into the map is null for a new name. A second page of the same name
        // replaces the first, which is released here because the map held its reference.
        ExtendedTutorialPage *&slot = m_pages[page->getName()];
        if (slot)
            slot->release();
        slot = page;
    }
    readValues(node, L"STOP_CANCEL_TUTORIALS", m_cancel);
    m_startPage = tutorialAttribute(node, L"START_PAGE");
    // Only reported at this point; the tutorial stays in the list and start answers false for it.
    if (m_pages.find(m_startPage) == m_pages.end())
        Vel3D::reportDataWarning(node.getPlace(), L"no start page " + m_startPage);
}

ExtendedTutorial::~ExtendedTutorial()
{
    for (auto &[name, page] : m_pages)
        page->release();
}

ExtendedTutorialPage *ExtendedTutorial::findPage(const std::wstring &name) const
{
    const auto found = m_pages.find(name);
    return found != m_pages.end() ? found->second : nullptr;
}

// The start page and the profile are checked before anything is changed, so a refused start leaves
// the table, the overlay and the profile as they were.
bool ExtendedTutorial::start()
{
    ExtendedTutorialPage *first = findPage(m_startPage);
    if (!first)
        return false;
    Profil *profil = ProfileManager::getInstance().getActiveProfil();
    if (!profil || !profil->shouldShowTutorial(getName()))
        return false;
    Vel3D::TutorialManager &overlay = Vel3D::TutorialManager::getInstance();
    // Each listed tutorial is marked as seen whether it is running or not, so it will not come up
    // on its own later. The active strip is read anew for each name because an earlier round may
    // have changed it.
    for (const std::wstring &name : m_cancel) {
        profil->markTutorialSeen(name);
        const Vel3D::TutorialStrip *running = overlay.getActiveStrip();
        if (running && running->getName() == name) {
            SolTutorialManager::getInstance().closeTutorial();
            overlay.stopStrip();
        }
    }
    m_current = first;
    m_current->setActive(true);
    // Marked at the start and not at the end, so a tutorial broken off halfway also counts as
    // seen.
    profil->markTutorialSeen(getName());
    return true;
}

// Needs a current page, which both callers check. The result tells whether a page is still
// current: false after an end answer or when the named page does not exist, and by then the old
// page is already deactivated. An answer naming the current page itself restarts it with a fresh
// timer.
bool ExtendedTutorial::follow(const std::pair<std::int32_t, std::wstring> &answer)
{
    if (answer.first == EXT_TUTORIAL_STAY)
        return true;
    m_current->setActive(false);
    m_current = answer.first == EXT_TUTORIAL_END ? nullptr : findPage(answer.second);
    if (!m_current)
        return false;
    m_current->setActive(true);
    return true;
}

bool ExtendedTutorial::onCard(const std::wstring &name, bool success)
{
    return m_current && follow(m_current->nextOnCard(name, success));
}

bool ExtendedTutorial::onGui(const std::wstring &window) { return m_current && follow(m_current->nextOnGui(window)); }

// ---- the manager ----

ExtendedTutorialManager &ExtendedTutorialManager::getInstance()
{
    std::unique_ptr<ExtendedTutorialManager> &slot = extendedTutorialManagerSlot();
    if (!slot)
        slot.reset(new ExtendedTutorialManager());
    return *slot;
}

void ExtendedTutorialManager::destroyInstance() { extendedTutorialManagerSlot().reset(); }

ExtendedTutorialManager::~ExtendedTutorialManager() = default;

// Adds to what is already there; reading further files keeps the earlier tutorials.
void ExtendedTutorialManager::load(const Vel3D::XMLNode &root)
{
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() == L"EXTENDED_TUTORIAL")
            m_tutorials.adopt(new ExtendedTutorial(*child));
        else
            Vel3D::reportDataWarning(child->getPlace(), L"unknown element " + child->getName());
    }
}

bool ExtendedTutorialManager::loadFile(const std::wstring &fileName)
{
    // The tree may go when this returns, as the tutorials copy the strings and numbers they need
    // while they are built.
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, fileName))
        return false;
    load(root);
    return true;
}

// The running pointer is cleared first, so a failed start leaves nothing running even if a
// tutorial ran before. If several tutorials share the name, the first in the list is taken.
bool ExtendedTutorialManager::start(const std::wstring &name)
{
    m_running = nullptr;
    for (ExtendedTutorial *tutorial : m_tutorials) {
        if (tutorial->getName() == name) {
            m_running = tutorial;
            break;
        }
    }
    if (m_running && !m_running->start())
        m_running = nullptr;
    return m_running != nullptr;
}

// Also false after the last page has ended: the tutorial is then still set as running but has no
// current page.
bool ExtendedTutorialManager::onCard(const std::wstring &name, bool success)
{
    return m_running && m_running->onCard(name, success);
}

bool ExtendedTutorialManager::onGui(const std::wstring &window) { return m_running && m_running->onGui(window); }

// Without a running tutorial or a current page no window is held back.
bool ExtendedTutorialManager::isButtonAllowed(const std::wstring &window) const
{
    const ExtendedTutorialPage *page = m_running ? m_running->getCurrentPage() : nullptr;
    return !page || std::find(page->buttonsNotToClick.begin(), page->buttonsNotToClick.end(), window) ==
                        page->buttonsNotToClick.end();
}

void ExtendedTutorialManager::update(double dt)
{
    if (ExtendedTutorialPage *page = m_running ? m_running->getCurrentPage() : nullptr)
        page->update(dt);
}

} // namespace Solitaire
