/*
 * Passes every count of play on to the statistics in one list and keeps that list's references
 * balanced. Beside the list stands a plain pointer to the entry named "DEFAULT", which holds no
 * reference of its own; registering, removing and resetting keep it in step. Only that entry is
 * read from and written to the profile, while the counting operations treat all entries alike.
 */
#include "game/progress/StatistikManager.h"

#include "engine/core/property/XMLNode.h"

namespace Solitaire {

namespace {

// Both static functions go through this one slot, so the registry is built on first use and can be
// built again after resetInstance.
std::unique_ptr<StatistikManager> &statistikManagerSlot()
{
    static std::unique_ptr<StatistikManager> instance;
    return instance;
}

const wchar_t *const kDefaultName = L"DEFAULT";

} // namespace

StatistikManager &StatistikManager::getInstance()
{
    if (!statistikManagerSlot())
        statistikManagerSlot().reset(new StatistikManager());
    return *statistikManagerSlot();
}

void StatistikManager::resetInstance() { statistikManagerSlot().reset(); }

StatistikManager::StatistikManager() { reset(); }

StatistikManager::~StatistikManager()
{
    // The list is emptied before the first release, so code run by a dying statistic finds no
    // half-released entries here.
    std::vector<Statistik *> list;
    list.swap(m_statistics);
    m_default = nullptr;
    for (Statistik *s : list)
        s->release();
}

Statistik *StatistikManager::createStatistik(const std::wstring &name)
{
    // Removal has to come before the append, or it would take out the new object as well.
    removeStatistik(name);
    auto *statistik = new Statistik(name);
    m_statistics.push_back(statistik);
    if (name == kDefaultName)
        m_default = statistik;
    return statistik;
}

void StatistikManager::addStatistik(Statistik *statistik)
{
    if (!statistik)
        return;
    // The caller's reference keeps it alive should it be registered already.
    statistik->addRef();
    // With the registry and the caller holding one reference each, the count goes from 2 to 3
    // above, to 2 here and to 1 at the release below; the caller then adds the registry's. The
    // caller must therefore hold a reference of its own throughout the call.
    removeStatistik(statistik->getName());
    m_statistics.push_back(statistik);
    // Set after the removal, which clears the pointer when it drops the old "DEFAULT".
    if (statistik->getName() == kDefaultName)
        m_default = statistik;
    statistik->release();
}

void StatistikManager::removeStatistik(const std::wstring &name)
{
    std::vector<Statistik *> removed;
    // Matches are only collected here and released after the walk, so a name borrowed from one of
    // them stays readable for every comparison.
    std::erase_if(m_statistics, [&](Statistik *s) {
        if (s->getName() != name)
            return false;
        removed.push_back(s);
        return true;
    });
    for (Statistik *s : removed) {
        // After "DEFAULT" is removed the pointer stays null, and load and save do nothing until
        // another is registered.
        if (s == m_default)
            m_default = nullptr;
        s->release();
    }
}

void StatistikManager::reset()
{
    // The running game's and the variant's statistics drop out too and must be registered again to
    // be counted.
    std::vector<Statistik *> list;
    list.swap(m_statistics);
    for (Statistik *s : list)
        s->release();
    m_default = new Statistik(kDefaultName);
    m_statistics.push_back(m_default);
}

void StatistikManager::load(const Vel3D::XMLNode &node)
{
    if (const Vel3D::XMLNode *stored = node.getChild(L"STATISTIK"); stored && m_default)
        m_default->load(*stored);
}

void StatistikManager::save(Vel3D::XMLNode &node) const
{
    if (!m_default)
        return;
    auto *element = new Vel3D::XMLNode(L"STATISTIK");
    m_default->save(*element);
    node.addChild(element);
}

// A count reaches the list as it stands at the call; a statistic registered later misses it.
void StatistikManager::addMouseKm(std::uint32_t distance) { each([distance](Statistik &s) { s.mouseKm += distance; }); }
void StatistikManager::incClick() { each([](Statistik &s) { ++s.clicks; }); }
void StatistikManager::incDblClick() { each([](Statistik &s) { ++s.dblClicks; }); }
void StatistikManager::incFailDblClick() { each([](Statistik &s) { ++s.failDblClicks; }); }
void StatistikManager::incStarted() { each([](Statistik &s) { ++s.started; }); }
void StatistikManager::incWon() { each([](Statistik &s) { ++s.won; }); }
void StatistikManager::incEnd() { each([](Statistik &s) { ++s.ended; }); }
void StatistikManager::addUndos(std::uint32_t count) { each([count](Statistik &s) { s.undos += count; }); }
void StatistikManager::addTime(float seconds) { each([seconds](Statistik &s) { s.time += seconds; }); }
void StatistikManager::incTipps() { each([](Statistik &s) { ++s.tipps; }); }
void StatistikManager::incMix() { each([](Statistik &s) { ++s.mixes; }); }
void StatistikManager::addMoved(std::uint32_t cards) { each([cards](Statistik &s) { s.moved += cards; }); }
void StatistikManager::incAnzCombos() { each([](Statistik &s) { ++s.anzCombos; }); }
void StatistikManager::incCombos() { each([](Statistik &s) { ++s.combos; }); }

void StatistikManager::updateMaxCombo(std::uint32_t length)
{
    // Each statistic is compared with its own record: a combo of 6 lifts one at 4 to 6 and leaves
    // one at 9 alone.
    each([length](Statistik &s) {
        if (length > s.maxCombo)
            s.maxCombo = length;
    });
}

void StatistikManager::updateMaxMultiplier(float multiplier)
{
    each([multiplier](Statistik &s) {
        if (multiplier > s.maxMultiplier)
            s.maxMultiplier = multiplier;
    });
}

} // namespace Solitaire
