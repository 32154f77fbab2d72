/*
 * Keeps one player's progress and moves it to and from XML: tutorials seen, campaign results,
 * unlocks, card stock and god percentages. Variant data, statistics and achievements are held as
 * plain XML copies. activate hands these copies to the live systems through ProfileLinks, save
 * refreshes them while the profile is active, and deactivate fetches them a last time. In the
 * campaign a result of 0 marks a chapter or level not yet opened, and opening raises it to at
 * least 1. syncKampagneCounts creates the chapter records that the opening methods search.
 */
#include "game/progress/profile/Profil.h"

#include "engine/core/property/PropertyRead.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/progress/profile/ProfileLinks.h"
#include "game/progress/profile/ProfileManager.h"

#include <algorithm>

namespace Solitaire {

using Vel3D::XMLAttribute;
using Vel3D::XMLNode;
using Vel3D::XMLProperty;

namespace {

// Significant digits of the stored numbers: POINTS keeps whole points up to
// a billion; PERCENT_GODS keeps every float exactly.
constexpr int kPointsDigits = 9;
constexpr int kGodDigits = 16;

bool startsWith(const std::wstring &name, std::wstring_view prefix)
{
    // compare looks at no more characters than the name has, so a name shorter than the prefix
    // comes out unequal instead of failing.
    return name.compare(0, prefix.size(), prefix) == 0 && name.size() >= prefix.size();
}

// The story prefix has no underscore, so STORY alone matches too. SOLITAIRE without its underscore
// does not match below and is treated as a general tutorial.
bool isStory(const std::wstring &name) { return startsWith(name, L"STORY"); }
bool isSolitaire(const std::wstring &name) { return startsWith(name, L"SOLITAIRE_"); }

bool contains(const std::vector<std::wstring> &list, const std::wstring &name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A list element holds values only.
void appendValues(const XMLNode &node, std::vector<std::wstring> &out)
{
    // TUTORIAL also carries the SHOW attribute, and load has already checked its names with that
    // allowed.
    if (node.getName() != L"TUTORIAL")
        Vel3D::checkNames(node, {}, {});
    // Values are added to what the list already holds. Neither order nor duplicates are changed.
    for (const XMLProperty *value : node.getValues())
        out.push_back(value->getValue());
}

// Writes the element even for an empty list, and returns it so that save can attach SHOW to the
// tutorial list. The parent owns it.
XMLNode *addList(XMLNode &parent, const wchar_t *name, const std::vector<std::wstring> &names)
{
    XMLNode *child = parent.addChild(new XMLNode(name));
    for (const std::wstring &entry : names)
        child->addValue(new XMLProperty(entry));
    return child;
}

// Stored elements are written under their own name, whatever they were read
// as (a copy of a first child of that name, so in practice the same).
void appendStored(XMLNode &parent, XMLNode &stored, const wchar_t *name)
{
    stored.setName(name);
    parent.addChild(new XMLNode(stored));
}

// Raises a result but never lowers it, so opening something already completed keeps its better
// result.
void keepMax(std::int32_t &result, std::int32_t least) { result = std::max(result, least); }

ProfileLinks &links() { return ProfileManager::getInstance().getLinks(); }

} // namespace

// ---- campaign records ----

Profil::Kapitel::Kapitel(std::int32_t number, std::size_t levelCount) : kapitel(number)
{
    levels.resize(levelCount);
    // Levels are numbered from 0, and level 0 is the one openNextLevel and openNextKapitel look
    // for when they enter a chapter.
    for (std::size_t i = 0; i < levelCount; ++i)
        levels[i].level = static_cast<std::int32_t>(i);
}

void Profil::Level::load(const XMLNode &node)
{
    Vel3D::checkNames(node, {L"LEVEL", L"RESULT", L"STARS_FOUND"}, {});
    Vel3D::readInt(node, L"LEVEL", level);
    Vel3D::readInt(node, L"RESULT", result);
    Vel3D::readInt(node, L"STARS_FOUND", starsFound);
    // The running count is not stored. It starts level with the found stars, and settleStars later
    // brings the two together.
    starsRunning = starsFound;
}

void Profil::Level::save(XMLNode &node) const
{
    node.addAttribute(new XMLAttribute(L"LEVEL", static_cast<int>(level)));
    node.addAttribute(new XMLAttribute(L"RESULT", static_cast<int>(result)));
    node.addAttribute(new XMLAttribute(L"STARS_FOUND", static_cast<int>(starsFound)));
}

void Profil::Kapitel::load(const XMLNode &node)
{
    Vel3D::checkNames(node, {L"KAPITEL", L"RESULT"}, {L"LEVEL"});
    Vel3D::readInt(node, L"KAPITEL", kapitel);
    Vel3D::readInt(node, L"RESULT", result);
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"LEVEL") {
            // Records are appended in file order and carry their own number, so a position in the
            // vector need not equal the level number. findLevel therefore searches by number.
            levels.emplace_back();
            levels.back().load(*child);
        }
}

void Profil::Kapitel::save(XMLNode &node) const
{
    node.addAttribute(new XMLAttribute(L"KAPITEL", static_cast<int>(kapitel)));
    node.addAttribute(new XMLAttribute(L"RESULT", static_cast<int>(result)));
    for (const Level &record : levels)
        record.save(*node.addChild(new XMLNode(L"LEVEL")));
}

// The pointer leads into the vector and is invalid once levels grows. With duplicate numbers the
// first record wins.
Profil::Level *Profil::Kapitel::findLevel(std::int32_t number)
{
    for (Level &record : levels)
        if (record.level == number)
            return &record;
    return nullptr;
}

// ---- profile ----

Profil::Profil(const std::wstring &name)
    : Vel3D::NamedObject(name), m_percentGods(ProfileManager::getInstance().getGodCount(), 0.0f)
{
}

// The percentages are sized by the ProfileManager's god count before load runs, because load fills
// existing slots and adds none.
Profil::Profil(const XMLNode &node)
    : Vel3D::NamedObject(node), m_percentGods(ProfileManager::getInstance().getGodCount(), 0.0f)
{
    Profil::load(node);
}

Profil::~Profil() = default;

void Profil::load(const XMLNode &node)
{
    Vel3D::checkNames(node, {L"NAME", L"POINTS"},
                      {L"TUTORIAL", L"SOLITAIRE_TUTORIALS", L"STORY", L"KAMPAGNE", L"UNLOCKS", L"PROFILE_DATA",
                       L"STATISTIK", L"ACHIVEMENT_DATA", L"WILDCARD", L"JOKER", L"PERCENT_GODS"});
    NamedObject::load(node);
    if (const XMLNode *tutorial = node.getChild(L"TUTORIAL")) {
        Vel3D::checkNames(*tutorial, {L"SHOW"}, {});
        std::int32_t show = 1;
        // Any number but 0 switches tutorials on. If SHOW cannot be read, the present setting
        // stays.
        if (Vel3D::readInt(*tutorial, L"SHOW", show))
            m_showTutorials = show != 0;
        appendValues(*tutorial, m_tutorials);
    }
    if (const XMLNode *solitaire = node.getChild(L"SOLITAIRE_TUTORIALS"))
        appendValues(*solitaire, m_solitaireTutorials);
    if (const XMLNode *story = node.getChild(L"STORY"))
        appendValues(*story, m_storyTutorials);
    if (const XMLNode *kampagne = node.getChild(L"KAMPAGNE")) {
        Vel3D::checkNames(*kampagne, {}, {L"KAPITEL"});
        // Stored chapters replace the present ones, but only when the element exists. The tutorial
        // and unlock lists are extended instead.
        m_kampagne.clear();
        for (const XMLNode *child : kampagne->getChildren())
            if (child->getName() == L"KAPITEL") {
                m_kampagne.emplace_back();
                m_kampagne.back().load(*child);
            }
    }
    if (const XMLNode *unlocks = node.getChild(L"UNLOCKS"))
        appendValues(*unlocks, m_unlocks);
    // This copy and the next two are kept unread until activate passes them on.
    if (const XMLNode *data = node.getChild(L"PROFILE_DATA"))
        m_variantData = *data;
    if (const XMLNode *statistik = node.getChild(L"STATISTIK"))
        m_statistik = *statistik;
    if (const XMLNode *achivements = node.getChild(L"ACHIVEMENT_DATA"))
        m_achivements = *achivements;
    readStock(node, L"WILDCARD", m_wildcards);
    readStock(node, L"JOKER", m_jokers);
    if (const XMLNode *gods = node.getChild(L"PERCENT_GODS")) {
        Vel3D::checkNames(*gods, {}, {});
        const std::vector<XMLProperty *> &values = gods->getValues();
        // Values beyond the last slot all land in it. With 3 slots and 5 values, indexes 2, 3 and
        // 4 go to slot 2, which ends with the fifth value. The empty test keeps size() - 1 from
        // wrapping around.
        for (std::size_t i = 0; i < values.size() && !m_percentGods.empty(); ++i) {
            float value = 0.0f;
            Vel3D::floatFromText(*gods, L"PERCENT_GODS", values[i]->getValue(), value);
            m_percentGods[std::min(i, m_percentGods.size() - 1)] = value;
        }
    }
    Vel3D::readFloat(node, L"POINTS", m_points);
}

void Profil::readStock(const XMLNode &node, const std::wstring &name, std::vector<Card> &out)
{
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != name)
            continue;
        Vel3D::checkNames(*child, {L"FARBE", L"WERT"}, {});
        // An attribute that is missing leaves its half of this default, so an element with neither
        // gives the ace of hearts.
        Card card{FARBE_HERZ, WERT_ASS};
        std::wstring text;
        bool known = true;
        if (Vel3D::readText(*child, L"FARBE", text)) {
            card.first = textToFarbe(text, &known);
            // Unknown text only brings a warning. The card still joins the stock with whatever
            // textToFarbe returned.
            if (!known)
                Vel3D::warnAt(*child, L"FARBE \"" + text + L"\" is no suit");
        }
        if (Vel3D::readText(*child, L"WERT", text)) {
            card.second = textToWert(text, &known);
            if (!known)
                Vel3D::warnAt(*child, L"WERT \"" + text + L"\" is no value");
        }
        // Equal cards are kept as separate entries, one for each element.
        out.push_back(card);
    }
}

// Not const, because an active profile refreshes its stored copies on the way.
void Profil::save(XMLNode &node)
{
    NamedObject::save(node);
    XMLNode *tutorial = addList(node, L"TUTORIAL", m_tutorials);
    tutorial->addAttribute(new XMLAttribute(L"SHOW", m_showTutorials ? 1 : 0));
    addList(node, L"SOLITAIRE_TUTORIALS", m_solitaireTutorials);
    addList(node, L"STORY", m_storyTutorials);
    XMLNode *kampagne = node.addChild(new XMLNode(L"KAMPAGNE"));
    for (const Kapitel &record : m_kampagne)
        record.save(*kampagne->addChild(new XMLNode(L"KAPITEL")));
    addList(node, L"UNLOCKS", m_unlocks);
    // While active, the stored copy is out of date and is fetched anew, cleared first so that old
    // entries are not written twice. An inactive profile writes the copy it has, as the live data
    // is not its own.
    if (m_active) {
        m_variantData.clear();
        links().saveVariantData(m_variantData);
    }
    appendStored(node, m_variantData, L"PROFILE_DATA");
    if (m_active) {
        m_statistik.clear();
        links().saveStatistik(m_statistik);
    }
    appendStored(node, m_statistik, L"STATISTIK");
    if (m_active) {
        m_achivements.clear();
        links().saveAchivements(m_achivements);
    }
    appendStored(node, m_achivements, L"ACHIVEMENT_DATA");
    // One loop serves both stocks, and the address of the vector decides the element name.
    for (const auto *stock : {&m_wildcards, &m_jokers})
        for (const Card &card : *stock) {
            XMLNode *child = node.addChild(new XMLNode(stock == &m_wildcards ? L"WILDCARD" : L"JOKER"));
            child->addAttribute(new XMLAttribute(L"FARBE", farbeToText(card.first)));
            child->addAttribute(new XMLAttribute(L"WERT", wertToText(card.second)));
        }
    XMLAttribute *points = node.addAttribute(new XMLAttribute(L"POINTS"));
    points->setValue(m_points, kPointsDigits);
    XMLNode *gods = node.addChild(new XMLNode(L"PERCENT_GODS"));
    for (float charge : m_percentGods)
        gods->addValue(new XMLProperty(charge, kGodDigits));
}

// From here on the live systems hold the current data. The three copies lag behind until save or
// deactivate fetches them.
void Profil::activate()
{
    m_active = true;
    links().loadStatistik(m_statistik);
    links().loadAchivements(m_achivements);
    links().loadVariantData(m_variantData);
}

// Must run before another profile is activated, since it collects whatever the shared links hold
// at that moment.
void Profil::deactivate()
{
    m_active = false;
    m_variantData.clear();
    links().saveVariantData(m_variantData);
    m_variantData.setName(L"PROFILE_DATA");
    m_statistik.clear();
    links().saveStatistik(m_statistik);
    m_statistik.setName(L"STATISTIK");
    m_achivements.clear();
    links().saveAchivements(m_achivements);
    m_achivements.setName(L"ACHIVEMENT_DATA");
}

// ---- tutorials ----

void Profil::clearTutorials()
{
    // Story tutorials have their own reset, and the switch for showing tutorials is left as it is.
    m_tutorials.clear();
    m_solitaireTutorials.clear();
}

void Profil::clearStoryTutorials() { m_storyTutorials.clear(); }

bool Profil::shouldShowTutorial(const std::wstring &name) const
{
    // Story tutorials ignore the player's switch and depend only on whether they were seen.
    if (isStory(name))
        return !contains(m_storyTutorials, name);
    if (!m_showTutorials)
        return false;
    return !contains(isSolitaire(name) ? m_solitaireTutorials : m_tutorials, name);
}

void Profil::markTutorialSeen(const std::wstring &name)
{
    if (isStory(name)) {
        if (shouldShowTutorial(name))
            m_storyTutorials.push_back(name);
    } else if (isSolitaire(name)) {
        // With tutorials switched off, shouldShowTutorial is false here and the name is not
        // recorded. It can therefore still appear once they are switched on. General names below
        // are recorded either way.
        if (shouldShowTutorial(name))
            m_solitaireTutorials.push_back(name);
    } else if (!contains(m_tutorials, name)) {
        m_tutorials.push_back(name);
    }
}

// Searches only the general list, where markTutorialSeen puts names with neither prefix.
bool Profil::hasSeenTutorial(const std::wstring &name) const { return contains(m_tutorials, name); }

// Unlike shouldShowTutorial, this lets SOLITAIRE_ names through whatever the switch says, and it
// does not ask whether they were seen.
bool Profil::tutorialsEnabledFor(const std::wstring &name) const
{
    return isStory(name) || isSolitaire(name) || m_showTutorials;
}

// ---- stock, gods ----

float Profil::getPercentGods(std::size_t index) const
{
    if (m_percentGods.empty())
        return 0.0f;
    // An index past the end reads the last slot, matching how load and setPercentGods clamp it.
    return m_percentGods[std::min(index, m_percentGods.size() - 1)];
}

void Profil::setPercentGods(std::size_t index, float value)
{
    if (!m_percentGods.empty())
        m_percentGods[std::min(index, m_percentGods.size() - 1)] = value;
}

// ---- campaign ----

Profil::Kapitel *Profil::findKapitel(std::int32_t number)
{
    // The result points into m_kampagne and must not be kept across load or syncKampagneCounts,
    // which can move the records.
    for (Kapitel &record : m_kampagne)
        if (record.kapitel == number)
            return &record;
    return nullptr;
}

// Adds missing chapters but removes none, and existing records keep the levels they have.
void Profil::syncKampagneCounts(const std::vector<std::size_t> &levelCounts)
{
    while (m_kampagne.size() < levelCounts.size()) {
        // Takes the lowest unused number. With chapters 0 and 2 stored and three counts given, it
        // adds chapter 1 with levelCounts[1] at the end. The index stays in range, because fewer
        // records than counts must leave a number below the count free.
        std::int32_t free = 0;
        while (findKapitel(free))
            ++free;
        m_kampagne.emplace_back(free, levelCounts[static_cast<std::size_t>(free)]);
    }
    if (m_kampagne.empty())
        return;
    // Makes sure a new player has somewhere to start: the first record and its level 0 are opened
    // if still at 0.
    Kapitel &first = m_kampagne.front();
    if (first.result == 0)
        first.result = 1;
    if (Level *level = first.findLevel(0); level && level->result == 0)
        level->result = 1;
}

bool Profil::openNextLevel(std::int32_t kapitel, std::int32_t level, std::int32_t &outKapitel,
                           std::int32_t &outLevel, bool nextKapitelAllowed)
{
    Kapitel *current = findKapitel(kapitel);
    // The bound keeps level + 1 from overflowing.
    if (current && level < INT32_MAX) {
        if (Level *next = current->findLevel(level + 1)) {
            keepMax(next->result, 1);
            outKapitel = kapitel;
            outLevel = level + 1;
            return true;
        }
    }
    // Reached when the chapter has no further level. If chapter 2 ends at level 4, the search for
    // 5 fails and chapter 3, level 0 is opened. The out parameters are written only when the
    // result is true.
    if (!nextKapitelAllowed || kapitel == INT32_MAX)
        return false;
    Kapitel *following = findKapitel(kapitel + 1);
    Level *first = following ? following->findLevel(0) : nullptr;
    if (!first)
        return false;
    keepMax(first->result, 1);
    // When kapitel has no record of its own, as with -1, the next chapter's first level is opened
    // but the chapter's own result is left alone.
    if (current)
        keepMax(following->result, 1);
    outKapitel = kapitel + 1;
    outLevel = 0;
    return true;
}

bool Profil::openNextKapitel(std::int32_t kapitel)
{
    Kapitel *following = kapitel < INT32_MAX ? findKapitel(kapitel + 1) : nullptr;
    if (!following)
        return false;
    // The chapter is opened before its level is looked up, so it stays open even when a missing
    // level 0 makes the call return false.
    keepMax(following->result, 1);
    Level *first = following->findLevel(0);
    if (!first)
        return false;
    keepMax(first->result, 1);
    return true;
}

void Profil::openAllKampagne()
{
    for (Kapitel &record : m_kampagne) {
        keepMax(record.result, 1);
        for (Level &level : record.levels)
            keepMax(level.result, 1);
    }
}

// Takes the better of both counts, so a weaker run costs nothing. Found 2 and running 3 become 3
// and 3, while found 2 and running 1 become 2 and 2.
void Profil::settleStars()
{
    for (Kapitel &record : m_kampagne)
        for (Level &level : record.levels)
            level.starsFound = level.starsRunning = std::max(level.starsFound, level.starsRunning);
}

// ---- unlock names ----

bool Profil::isUnlocked(const std::wstring &name) const
{
    return contains(m_unlocks, name) || contains(m_temporaryUnlocks, name);
}

void Profil::addUnlock(const std::wstring &name, bool temporary)
{
    // Temporary names count for isUnlocked but are not written by save, so they do not outlast the
    // profile object.
    if (temporary) {
        if (!contains(m_temporaryUnlocks, name))
            m_temporaryUnlocks.push_back(name);
        return;
    }
    if (contains(m_unlocks, name))
        return;
    // A name that becomes permanent leaves the temporary list, so it is not held twice.
    std::erase(m_temporaryUnlocks, name);
    m_unlocks.push_back(name);
}

} // namespace Solitaire
