#include "game/presentation/style/StyleManager.h"
#include "game/presentation/style/HeldRef.h"

#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"

namespace Solitaire {

KartensetSet::~KartensetSet()
{
    for (Kartenset *set : m_sets)
        set->release();
}

void KartensetSet::add(Kartenset *set)
{
    if (!set)
        return;
    set->addRef();
    m_sets.push_back(set);
}

std::unique_ptr<StyleManager> &StyleManager::slot()
{
    static std::unique_ptr<StyleManager> instance;
    return instance;
}

StyleManager &StyleManager::getInstance()
{
    std::unique_ptr<StyleManager> &instance = slot();
    if (!instance)
        instance.reset(new StyleManager());
    return *instance;
}

void StyleManager::resetInstance() { slot().reset(); }

StyleManager::~StyleManager()
{
    exchangeRef<GameStyle>(m_gameStyle, nullptr);
    exchangeRef<Style>(m_style, nullptr);
    exchangeRef<Kartenset>(m_kartenset, nullptr);
    clear();
}

void StyleManager::addGameStyle(GameStyle *gameStyle)
{
    if (!gameStyle)
        return;
    gameStyle->addRef();
    m_gameStyles.push_back(gameStyle);
}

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

void StyleManager::selectGameStyle(const std::wstring &name)
{
    for (GameStyle *gameStyle : m_gameStyles)
        if (gameStyle->getName() == name) {
            setGameStyle(gameStyle);
            return;
        }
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

void StyleManager::setKartenset(Kartenset *set)
{
    exchangeRef(m_kartenset, set);
    if (set)
        signalKartenset.emit(set);
}

void StyleManager::setCardBack(unsigned char back)
{
    m_cardBack = back;
    signalCardBack.emit(back);
}

void StyleManager::clear()
{
    m_kartensetSet = nullptr;
    m_groups.clear();
    for (Style *style : m_styles)
        style->release();
    m_styles.clear();
    for (GameStyle *gameStyle : m_gameStyles)
        gameStyle->release();
    m_gameStyles.clear();
    m_background = nullptr;
}

} // namespace Solitaire
