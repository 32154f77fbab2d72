// The pile tutorials: reading them, their arrows at the piles of one type
// and their texts.
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "game/progress/tutorial/TablePageStand.h"
#include "game/progress/tutorial/TutorialFileKeys.h"

#include <algorithm>
#include <cwctype>

namespace Solitaire {

namespace {

// Compares the text, not the pointers, because one side is a std::wstring; case counts, so "name"
// is not found in a list that holds "NAME".
bool named(std::initializer_list<const wchar_t *> names, const std::wstring &name)
{
    return std::any_of(names.begin(), names.end(), [&](const wchar_t *known) { return name == known; });
}

// A mode of 0 has neither bit and so matches neither length: such a text or page yields nothing
// from getText.
bool matches(std::uint32_t useMode, bool longText)
{
    return (useMode & (longText ? TUTORIAL_USE_LONG : TUTORIAL_USE_SHORT)) != 0;
}

} // namespace

// A missing attribute and an empty one look the same here. Callers that must tell them apart, as
// for STAPEL_TYP, USE_MODE and TEXT, ask getAttribute themselves.
std::wstring tutorialAttribute(const Vel3D::XMLNode &node, const wchar_t *key)
{
    const Vel3D::XMLAttribute *found = node.getAttribute(key);
    return found ? found->getValue() : std::wstring();
}

// Checks one level only: children are judged by their name, and their own attributes stay
// unchecked until the code that reads the child calls this for it. An unknown attribute is
// reported at its own line, an unknown child at the child's place.
void warnUnknownTutorialKeys(const Vel3D::XMLNode &node, const TutorialKeys &keys)
{
    for (const Vel3D::XMLAttribute *attr : node.getAttributes())
        if (!named(keys.attributes, attr->getName()))
            Vel3D::reportDataWarning(node.getPlace(attr->getLine()), L"unknown attribute " + attr->getName());
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (!named(keys.children, child->getName()))
            Vel3D::reportDataWarning(child->getPlace(), L"unknown element " + child->getName());
}

// Splits at white space and gathers bits, so the order of SHORT and LONG does not matter. Words
// are case-sensitive, and unknown ones are passed over without a warning; if no word is known, the
// result is 0. "SHORT  LONG" is read as 0 to 5, then 7 to 11, and sets both bits.
std::uint32_t parseTutorialUseMode(const std::wstring &words)
{
    std::uint32_t mode = 0;
    std::size_t at = 0;
    while (at < words.size()) {
        while (at < words.size() && std::iswspace(words[at]))
            ++at;
        std::size_t end = at;
        while (end < words.size() && !std::iswspace(words[end]))
            ++end;
        // After trailing white space, at equals words.size(); substr allows that position and
        // gives an empty word, which matches nothing, and the loop ends.
        const std::wstring word = words.substr(at, end - at);
        if (word == L"ALL")
            mode = TUTORIAL_USE_ALL;
        else if (word == L"SHORT")
            mode |= TUTORIAL_USE_SHORT;
        else if (word == L"LONG")
            mode |= TUTORIAL_USE_LONG;
        at = end;
    }
    return mode;
}

// ---- reading ----

SolTutorialManager::UserTutorial::UserTutorial(const Vel3D::XMLNode &node)
    : NamedObject(tutorialAttribute(node, L"NAME"))
{
    warnUnknownTutorialKeys(node, kUserTutorialKeys);
    Vel3D::TutorialManager &overlay = Vel3D::TutorialManager::getInstance();
    const std::wstring stripName = tutorialAttribute(node, L"STRIP");
    const Vel3D::TutorialStrip *stripTemplate = overlay.findStripTemplate(stripName);
    // Without a strip there is nothing to hang pages on, so the tutorial keeps its name but has no
    // pages, and getText returns an empty string.
    if (!stripTemplate) {
        Vel3D::reportDataWarning(node.getPlace(), L"no strip template " + stripName + L": the tutorial has no pages");
        return;
    }
    auto *strip = new Vel3D::TutorialStrip(*stripTemplate);
    strip->setName(getName());
    overlay.addStrip(strip);
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (child->getName() == L"TUTORIAL_PAGE")
            pages.adopt(new UserTutorialPage(*child, strip));
    // The reference from new is kept until here because each page constructor works on the bare
    // strip pointer.
    strip->release();
}

SolTutorialManager::UserTutorialPage::UserTutorialPage(const Vel3D::XMLNode &node, Vel3D::TutorialStrip *strip)
    : NamedObject(tutorialAttribute(node, L"NAME"))
{
    warnUnknownTutorialKeys(node, kUserTutorialPageKeys);
    if (const Vel3D::XMLAttribute *type = node.getAttribute(L"STAPEL_TYP")) {
        bool known = false;
        pileType = textToStapelTyp(type->getValue(), &known);
        // Set whenever the attribute is present, even if its value was unknown. Pages without it
        // get no arrows from placeArrows and are not moved by standBesidePiles.
        hasPileType = true;
        if (!known)
            Vel3D::reportDataWarning(node.getPlace(), L"unknown pile type " + type->getValue());
    }
    arrowStart = tutorialAttribute(node, L"PFEIL_VORLAGE_START");
    arrowGoal = tutorialAttribute(node, L"PFEIL_VORLAGE_GOAL");
    // Without the attribute the member keeps its default; an attribute that is present but empty
    // sets 0 instead.
    if (const Vel3D::XMLAttribute *mode = node.getAttribute(L"USE_MODE"))
        useMode = parseTutorialUseMode(mode->getValue());
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"TEXT")
            continue;
        warnUnknownTutorialKeys(*child, kUserTutorialTextKeys);
        UserTutorialText text;
        text.textId = tutorialAttribute(*child, L"TEXT_ID");
        if (const Vel3D::XMLAttribute *mode = child->getAttribute(L"USE_MODE"))
            text.useMode = parseTutorialUseMode(mode->getValue());
        for (const Vel3D::XMLNode *part : child->getChildren()) {
            if (part->getName() != L"TEXT_PART")
                continue;
            warnUnknownTutorialKeys(*part, kUserTutorialTextPartKeys);
            // A literal TEXT wins over TEXT_ID when a part has both. The flag tells
            // UserTutorialTextPart::getText whether the string is an id to look up.
            if (const Vel3D::XMLAttribute *literal = part->getAttribute(L"TEXT"))
                text.parts.push_back(UserTutorialTextPart{literal->getValue(), false});
            else
                text.parts.push_back(UserTutorialTextPart{tutorialAttribute(*part, L"TEXT_ID"), true});
        }
        texts.push_back(std::move(text));
    }
    // Looked up only after the texts are read, so a page without a template is not shown but still
    // adds its texts to the tutorial's getText.
    const std::wstring pageName = tutorialAttribute(node, L"PAGE");
    const Vel3D::TutorialPage *pageTemplate = Vel3D::TutorialManager::getInstance().findPageTemplate(pageName);
    if (!pageTemplate) {
        Vel3D::reportDataWarning(node.getPlace(), L"no page template " + pageName + L": the page is not shown");
        return;
    }
    overlayPage = new Vel3D::TutorialPage(*pageTemplate, strip);
    overlayPage->setName(getName());
    overlayPage->signalPrepareText.connect(this, &UserTutorialPage::onPrepareText);
    strip->addPage(overlayPage);
}

SolTutorialManager::UserTutorialPage::~UserTutorialPage()
{
    // The overlay page belongs to the strip and may outlive this page.
    if (overlayPage)
        overlayPage->signalPrepareText.disconnect(this);
}

// ---- arrows ----

void SolTutorialManager::UserTutorial::placeArrows()
{
    Vel3D::TutorialManager &overlay = Vel3D::TutorialManager::getInstance();
    SolTutorialManager &manager = SolTutorialManager::getInstance();
    for (UserTutorialPage *page : pages) {
        if (!page->overlayPage || !page->hasPileType)
            continue;
        // Cleared before the templates are checked: a repeated call does not pile up points, and a
        // page with a missing template ends up with none.
        page->overlayPage->clearTutPoints();
        const Vel3D::TutPoint *startTemplate = overlay.findPointTemplate(page->arrowStart);
        const Vel3D::TutPoint *goalTemplate = overlay.findPointTemplate(page->arrowGoal);
        if (!startTemplate || !goalTemplate)
            continue;
        // Adds one start and goal pair per pile, in the order of getPilesOfType. standBesidePiles
        // pairs points and piles by index and depends on this order.
        for (const Kartenstapel *pile : Kartenmanager::getInstance().getPilesOfType(page->pileType)) {
            auto *start = new Vel3D::TutPoint(*startTemplate);
            auto *goal = new Vel3D::TutPoint(*goalTemplate);
            D3DXVECTOR2 position = pile->getPosition();
            // The slot changes position in place, from table units to the screen, so the offset
            // must be taken after this call.
            manager.signalPosition(position);
            goal->offset = position;
            page->overlayPage->addTutPoint(start, goal);
            start->release();
            goal->release();
        }
    }
}

// ---- texts ----

std::wstring SolTutorialManager::UserTutorialTextPart::getText() const
{
    if (!isTextId)
        return text;
    const Vel3D::LanguageManager *languages = Vel3D::getGUILanguageManager();
    return languages ? languages->getString(text) : std::wstring();
}

std::wstring SolTutorialManager::UserTutorialText::getText(bool longText) const
{
    if (!matches(useMode, longText))
        return {};
    const Vel3D::LanguageManager *languages = Vel3D::getGUILanguageManager();
    const Vel3D::Text *pattern = languages ? languages->getText(textId) : nullptr;
    // At most four parts can be filled in; a text with more comes out empty, like one whose id is
    // not found.
    if (!pattern || parts.size() > 4)
        return {};
    // Without parts the pattern is returned as it is and does not go through formatArgs.
    if (parts.empty())
        return pattern->getString();
    std::vector<std::wstring> filled;
    for (const UserTutorialTextPart &part : parts)
        filled.push_back(part.getText());
    std::vector<Vel3D::FormatArg> args(filled.begin(), filled.end());
    std::wstring result;
    pattern->formatArgs(result, std::span<const Vel3D::FormatArg>(args.data(), args.size()));
    return result;
}

// Skips empty texts together with their line break: "A", "" and "B" give "A\nB\n".
std::wstring SolTutorialManager::UserTutorialPage::getText(bool longText) const
{
    if (!matches(useMode, longText))
        return {};
    std::wstring out;
    for (const UserTutorialText &text : texts) {
        const std::wstring line = text.getText(longText);
        if (!line.empty()) {
            out += line;
            out += L'\n';
        }
    }
    return out;
}

// A page's text already ends in a line break, so the one added here leaves a blank line after each
// page: pages "A\n" and "B\n" give "A\n\nB\n\n".
std::wstring SolTutorialManager::UserTutorial::getText(bool longText) const
{
    std::wstring out;
    for (const UserTutorialPage *page : pages) {
        const std::wstring text = page->getText(longText);
        if (!text.empty()) {
            out += text;
            out += L'\n';
        }
    }
    return out;
}

// Replaces the text with the long form of this page's texts. The page's own useMode is not asked,
// and a text that is empty in the long form still adds its line break, unlike in getText. The text
// must be complete before standBesidePiles, which sizes the page by it.
void SolTutorialManager::UserTutorialPage::onPrepareText(Vel3D::TutorialPage &page, const std::wstring &,
                                                          std::wstring &text, bool &useTextId)
{
    if (&page != overlayPage)
        return;
    text.clear();
    for (const UserTutorialText &part : texts) {
        text += part.getText(true);
        text += L'\n';
    }
    useTextId = false;
    standBesidePiles(text);
}

// ---- the page's place ----

void SolTutorialManager::UserTutorialPage::standBesidePiles(const std::wstring &text)
{
    if (!overlayPage || !hasPileType)
        return;
    const std::vector<Kartenstapel *> piles = Kartenmanager::getInstance().getPilesOfType(pileType);
    const auto &points = overlayPage->getTutPoints();
    // Points and piles are matched by index below, so their counts must agree. They differ if
    // placeArrows has not filled this page or the number of piles has changed since.
    if (piles.empty() || points.size() != piles.size())
        return;
    std::vector<Vel3D::FRect> all;
    std::vector<std::vector<Vel3D::FRect>> cards(piles.size());
    for (std::size_t i = 0; i < piles.size(); ++i)
        all.push_back(pileOnScreen(*piles[i], &cards[i]));
    // all, cards, arrows and the page's points share the pile's index; targets and parts hold just
    // the piles that get an arrow and are therefore shorter.
    const std::vector<bool> arrows = arrowTargets(all);
    std::vector<Vel3D::FRect> targets;
    std::vector<std::vector<Vel3D::FRect>> parts;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (arrows[i]) {
            targets.push_back(all[i]);
            parts.push_back(std::move(cards[i]));
        }
    TablePagePlace place;
    // On failure the points keep the positions they had.
    if (!standPageBeside(*overlayPage, text, targets, {}, place, parts))
        return;
    // The piles between a row's ends keep their points, without an arrow.
    const D3DXVECTOR2 pageMiddle((place.page.left + place.page.right) * 0.5f,
                                 (place.page.top + place.page.bottom) * 0.5f);
    // shown counts arrows while i counts piles. With arrows at piles 0 and 2 of three, pile 2
    // takes entry 1 of arrowStarts and arrowEnds.
    for (std::size_t i = 0, shown = 0; i < points.size(); ++i) {
        // A pile without an arrow is only switched off, not removed, so the number of points still
        // equals the number of piles the next time.
        points[i].second->drawArrow = arrows[i];
        startArrowAt(*points[i].first, overlayPage->settings().windowName,
                     shareOf(place.page, arrows[i] ? place.arrowStarts[shown] : pageMiddle));
        // Must come after startArrowAt, since shown moves on here and both ends of an arrow need
        // the same entry. A pile without an arrow gets the point of its edge towards the page's
        // middle.
        points[i].second->offset = arrows[i] ? place.arrowEnds[shown++] : edgeTowards(all[i], pageMiddle);
    }
}

} // namespace Solitaire
