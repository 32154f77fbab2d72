/*
 * Keeps the registered looks in lists and the chosen ones in current slots; the select methods
 * look a name up and put the match into its slot. Card sets take a longer path: addKartenset files
 * them into groups, selectKartensetSet picks the group, selectKartenset searches only that group,
 * and setKartenset swaps textures, sizes the cards and signals. A group must therefore be current
 * before a card set can be chosen by name. The scale and style values are static and hold even
 * while no instance exists.
 */
#include "game/presentation/style/StyleManager.h"

#include "game/presentation/style/Background.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/HeldRef.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

// resetInstance repeats these starting values, so a changed default has to be changed there as
// well.
float StyleManager::s_styleParam = 0.0f;
float StyleManager::s_scaleParam = 0.5f;
float StyleManager::s_scaleRange = 1.0f;
float StyleManager::s_cardSizeFactor = 1.0f;
float StyleManager::s_tableScaleFactor = 1.0f;

KartensetSet::~KartensetSet()
{
    for (Entry &entry : m_entries)
        entry.set->release();
}

// Takes one reference per entry, given back in the destructor. Entries are not compared, so the
// same set or the same name may stand in a group more than once.
void KartensetSet::add(Kartenset *set, const std::wstring &entryName)
{
    if (!set)
        return;
    set->addRef();
    m_entries.push_back({set, entryName});
}

void KartensetSet::add(Kartenset *set)
{
    if (set)
        add(set, set->getName());
}

// The pointers come without references of their own; they hold good only while this group or
// another holder keeps the sets.
std::vector<Kartenset *> KartensetSet::getSets() const
{
    std::vector<Kartenset *> sets;
    for (const Entry &entry : m_entries)
        sets.push_back(entry.set);
    return sets;
}

std::unique_ptr<StyleManager> &StyleManager::slot()
{
    static std::unique_ptr<StyleManager> instance;
    return instance;
}

StyleManager &StyleManager::getInstance()
{
    std::unique_ptr<StyleManager> &instance = slot();
    // The constructor is private, which rules out std::make_unique here.
    if (!instance)
        instance.reset(new StyleManager());
    return *instance;
}

void StyleManager::resetInstance()
{
    slot().reset();
    s_styleParam = 0.0f;
    s_scaleParam = 0.5f;
    s_scaleRange = 1.0f;
    s_cardSizeFactor = 1.0f;
    s_tableScaleFactor = 1.0f;
}

StyleManager::~StyleManager() { clear(); }

void StyleManager::clear()
{
    exchangeRef<GameStyle>(m_gameStyle, nullptr);
    exchangeRef<Style>(m_style, nullptr);
    exchangeRef<Kartenset>(m_kartenset, nullptr);
    exchangeRef<Background>(m_background, nullptr);
    // A plain pointer into m_groups, so it is cleared before the groups it may point to are
    // destroyed.
    m_kartensetSet = nullptr;
    m_groups.clear();
    for (Style *style : m_styles)
        style->release();
    m_styles.clear();
    for (GameStyle *gameStyle : m_gameStyles)
        gameStyle->release();
    m_gameStyles.clear();
    for (Background *background : m_backgrounds)
        background->release();
    m_backgrounds.clear();
}

namespace {

// Removes the entries named like `added` (the current one with them), appends
// `added` and makes it current when nothing is. True when it became current.
template <class T> bool replaceByName(std::vector<T *> &list, T *&current, T *added)
{
    // Runs from the back, so erasing entry i leaves the indices still to visit unchanged. With the
    // list [A, B], A current and a new A added, the old A leaves list and slot, the list becomes
    // [B, new A] and the new A is current. Had B been current, it would stay so and the result
    // would be false.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i]->getName() != added->getName())
            continue;
        if (list[i] == current)
            exchangeRef<T>(current, nullptr);
        list[i]->release();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    added->addRef();
    list.push_back(added);
    if (current)
        return false;
    exchangeRef(current, added);
    return true;
}

template <class T> T *firstNamed(const std::vector<T *> &list, const std::wstring &name)
{
    for (T *entry : list)
        if (entry->getName() == name)
            return entry;
    return nullptr;
}

} // namespace

void StyleManager::addKartenset(Kartenset *set)
{
    if (!set)
        return;
    // The fallback is stored in the set itself, so the loop below handles sets with and without
    // groups of their own alike.
    if (set->groupEntries.empty())
        set->groupEntries.emplace_back(L"DEFAULT", set->getName());
    for (const auto &[groupName, entryName] : set->groupEntries) {
        KartensetSet *group = findKartensetSet(groupName);
        // Groups come into being at their first mention, which also fixes their order and so their
        // index.
        if (!group) {
            m_groups.push_back(std::make_unique<KartensetSet>(groupName));
            group = m_groups.back().get();
        }
        group->add(set, entryName);
    }
}

void StyleManager::addBackground(Background *background)
{
    if (background)
        replaceByName(m_backgrounds, m_background, background);
}

void StyleManager::addGameStyle(GameStyle *gameStyle)
{
    if (gameStyle && replaceByName(m_gameStyles, m_gameStyle, gameStyle))
        signalGameStyle.emit(gameStyle);
}

// Styles of equal name stay side by side; selectStyle then finds the one added first.
void StyleManager::addStyle(Style *style)
{
    if (!style)
        return;
    style->addRef();
    m_styles.push_back(style);
}

void StyleManager::addKartensetSet(std::unique_ptr<KartensetSet> group)
{
    if (group)
        m_groups.push_back(std::move(group));
}

KartensetSet *StyleManager::findKartensetSet(const std::wstring &name) const
{
    const int index = indexOfKartensetSet(name);
    return index < 0 ? nullptr : m_groups[static_cast<std::size_t>(index)].get();
}

int StyleManager::indexOfKartensetSet(const std::wstring &name) const
{
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i]->getName() == name)
            return static_cast<int>(i);
    return -1;
}

// Since 0 is also the index of the first group, the result alone does not tell a miss from a hit.
int StyleManager::indexOfKartensetSet(const KartensetSet *group) const
{
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].get() == group)
            return static_cast<int>(i);
    return 0;
}

void StyleManager::selectKartensetSet(const std::wstring &name)
{
    KartensetSet *group = findKartensetSet(name);
    if (!group)
        return;
    m_kartensetSet = group;
    if (m_kartenset) {
        // The copy matters: setKartenset overwrites m_kartensetName while selectKartenset is still
        // comparing entries with the name it was given by reference.
        const std::wstring remembered = m_kartensetName;
        selectKartenset(remembered);
    }
}

void StyleManager::selectKartensetSetByIndex(const int &index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_groups.size())
        return;
    // The choice goes by name, so if two groups share one, the first of them becomes current
    // whatever the index.
    const std::wstring name = m_groups[static_cast<std::size_t>(index)]->getName();
    selectKartensetSet(name);
}

void StyleManager::selectKartenset(const std::wstring &entryName)
{
    if (!m_kartensetSet)
        return;
    bool found = false;
    for (const KartensetSet::Entry &entry : m_kartensetSet->getEntries())
        if (entry.name == entryName) {
            setKartenset(entry.set);
            found = true;
        }
    // setKartenset has just stored the set's own name; the entry name replaces it, as the two can
    // differ. With several matching entries the last one stays current.
    if (found)
        m_kartensetName = entryName;
}

void StyleManager::selectStyle(const std::wstring &name)
{
    if (Style *style = firstNamed(m_styles, name))
        setStyle(style);
}

void StyleManager::selectGameStyle(const std::wstring &name)
{
    if (GameStyle *gameStyle = firstNamed(m_gameStyles, name))
        setGameStyle(gameStyle);
}

void StyleManager::selectBackground(const std::wstring &name)
{
    if (Background *background = firstNamed(m_backgrounds, name))
        exchangeRef(m_background, background);
}

void StyleManager::setKartenset(Kartenset *set)
{
    if (!set) {
        exchangeRef<Kartenset>(m_kartenset, nullptr);
        return;
    }
    // The old set is suspended before the exchange, which may drop its last reference. Choosing
    // the current set again skips this step but still resumes, resizes and signals.
    if (m_kartenset && m_kartenset != set)
        m_kartenset->loadTextures(false);
    exchangeRef(m_kartenset, set);
    set->loadTextures(true);
    // Works on m_kartenset, so it has to follow the exchange.
    applyCardSize();
    m_kartensetName = set->getName();
    signalKartenset.emit(set);
}

void StyleManager::applyCardSize()
{
    Kartenset *set = m_kartenset;
    // A set without a size range (made by hand) keeps its size.
    if (!set || !(set->maxCardSize.x > 0.0f) || !(set->maxCardSize.y > 0.0f))
        return;
    // With the defaults the first argument is 1.0 x 0.5 = 0.5.
    set->placeCardSize(s_scaleRange * s_scaleParam, s_cardSizeFactor);
}

void StyleManager::setGameStyle(GameStyle *gameStyle)
{
    exchangeRef(m_gameStyle, gameStyle);
    if (gameStyle)
        signalGameStyle.emit(gameStyle);
}

void StyleManager::setStyle(Style *style)
{
    exchangeRef(m_style, style);
    if (style)
        signalStyle.emit(style);
}

// The parameter type limits the number to 0 to 255, the same range load keeps.
void StyleManager::setCardBack(unsigned char back)
{
    m_cardsBgNr = back;
    signalCardBack.emit(back);
}

void StyleManager::setStyleParam(const float &value)
{
    s_styleParam = value;
    if (m_style) {
        m_style->applyStyleParam(s_styleParam);
        signalStyle.emit(m_style);
    }
}

// Without a current card set the value is only stored; setKartenset applies it when a set is
// chosen.
void StyleManager::setScaleParam(const float &value)
{
    s_scaleParam = value;
    if (m_kartenset) {
        applyCardSize();
        signalKartenset.emit(m_kartenset);
    }
}

} // namespace Solitaire
