#include "game/progress/StatistikManager.h"

#include <algorithm>

namespace Solitaire {

namespace {

std::unique_ptr<StatistikManager> &slot()
{
    static std::unique_ptr<StatistikManager> instance;
    return instance;
}

} // namespace

StatistikManager &StatistikManager::getInstance()
{
    if (!slot())
        slot().reset(new StatistikManager());
    return *slot();
}

void StatistikManager::resetInstance() { slot().reset(); }

void StatistikManager::registerStatistik(Statistik *statistik)
{
    if (statistik && std::find(m_statistics.begin(), m_statistics.end(), statistik) == m_statistics.end())
        m_statistics.push_back(statistik);
}

void StatistikManager::unregisterStatistik(Statistik *statistik)
{
    m_statistics.erase(std::remove(m_statistics.begin(), m_statistics.end(), statistik), m_statistics.end());
}

void StatistikManager::incClick() { each([](Statistik &s) { ++s.clicks; }); }
void StatistikManager::incDblClick() { each([](Statistik &s) { ++s.dblClicks; }); }
void StatistikManager::incFailDblClick() { each([](Statistik &s) { ++s.failDblClicks; }); }
void StatistikManager::addMoved(std::uint32_t cards) { each([cards](Statistik &s) { s.moved += cards; }); }
void StatistikManager::addMouseKm(std::uint32_t distance) { each([distance](Statistik &s) { s.mouseKm += distance; }); }
void StatistikManager::addTime(float seconds) { each([seconds](Statistik &s) { s.time += seconds; }); }
void StatistikManager::addUndos(std::uint32_t count) { each([count](Statistik &s) { s.undos += count; }); }
void StatistikManager::incMix() { each([](Statistik &s) { ++s.mixes; }); }
void StatistikManager::incTipps() { each([](Statistik &s) { ++s.tipps; }); }
void StatistikManager::incCombos() { each([](Statistik &s) { ++s.combos; }); }
void StatistikManager::incAnzCombos() { each([](Statistik &s) { ++s.anzCombos; }); }

void StatistikManager::updateMaxCombo(unsigned long length)
{
    each([length](Statistik &s) { s.maxCombo = std::max(s.maxCombo, length); });
}

void StatistikManager::updateMaxMultiplier(float multiplier)
{
    each([multiplier](Statistik &s) { s.maxMultiplier = std::max(s.maxMultiplier, multiplier); });
}

} // namespace Solitaire
