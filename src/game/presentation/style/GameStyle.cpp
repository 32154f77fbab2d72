#include "game/presentation/style/GameStyle.h"

#include <algorithm>

namespace Solitaire {

GameStyle::GameStyle() = default;

GameStyle::GameStyle(const std::wstring &name) : Vel3D::NamedObject(name) {}

float GameStyle::getWrongDblPenalty()
{
    if (autoMultiplier)
        resetMultiplier();
    return wrongDblPenalty;
}

std::wstring GameStyle::getSoundName(const std::wstring &eventKey) const
{
    auto it = m_sounds.find(eventKey);
    if (it != m_sounds.end())
        return it->second;
    // UNLOCKED -> UNLOCK, UNLOCKED3 -> UNLOCK3, UNKEYED -> UNKEY, ...
    for (const wchar_t *stem : {L"UNLOCK", L"UNKEY"}) {
        const std::wstring full = std::wstring(stem) + L"ED";
        if (eventKey.compare(0, full.size(), full) == 0) {
            const std::wstring rest = eventKey.substr(full.size());
            if (rest.empty() || (rest.size() == 1 && rest[0] >= L'1' && rest[0] <= L'4'))
                return stem + rest;
        }
    }
    return eventKey;
}

void GameStyle::setSoundName(const std::wstring &eventKey, const std::wstring &cue) { m_sounds[eventKey] = cue; }

void GameStyle::advanceMultiplier()
{
    const float old = m_multiplier;
    if (m_stepCount < minMultipliersForBonus)
        m_multiplier = 1.0f;
    else
        m_multiplier = 1.0f + static_cast<float>(std::min(m_stepCount, maxMultipliersForBonus)) * multiplierBonus;
    ++m_stepCount;
    ++m_comboLength;
    if (m_comboLength > m_longestCombo) {
        m_longestCombo = m_comboLength;
        signalMaxCombo.emit(m_longestCombo);
    }
    signalComboStep.emit();
    signalComboLength.emit(m_comboLength);
    if (m_multiplier != old) {
        signalMultiplier.emit(m_multiplier);
        signalMultiplierChanged.emit(old, m_multiplier);
    }
}

void GameStyle::resetMultiplier()
{
    const float old = m_multiplier;
    m_stepCount = 0;
    m_multiplier = 1.0f;
    if (old > 1.0f) {
        signalMultiplierReset.emit(1.0f);
        signalMultiplierChanged.emit(old, 1.0f);
        signalComboEnded.emit(m_comboLength);
    }
    m_comboLength = 0;
}

void GameStyle::clearComboCounters()
{
    m_comboLength = 0;
    m_longestCombo = 0;
}

} // namespace Solitaire
