/*
 * Fills a style's cue table and scoring values from XML and turns counted combo steps into a score
 * multiplier. The constructors first give each event position its default cue, so load only has to
 * overwrite what the element names. Lookups by event key go through positionOf, lookups by number
 * index the same table directly. The penalty getters can also reset the combo, in which case the
 * listeners have been signalled before the penalty is returned.
 */
#include "game/presentation/style/GameStyle.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

#include <algorithm>

namespace Solitaire {

namespace {

// The SOUNDS keys by event position; the default cue is the key, but for
// the lock and key events (UNLOCKED1 -> UNLOCK1) and position 29 (none).
const wchar_t *const kSoundKeys[GameStyle::kSoundCount] = {
    L"ERROR_MOVE",   L"MOVE_START",     L"MOVE",           L"WIN",          L"END",
    L"UNDO",         L"TIPP",           L"MIX",            L"TO_ZIEL",      L"LOSE",
    L"BRONZE",       L"SILBER",         L"GOLD",           L"PERFEKT",      L"COMBO_START",
    L"COMBO_END",    L"COMBO",          L"BONI_SHUFFLE",   L"BONI_MAKE_VISIBLE", L"BONI_REMOVE",
    L"EXTRACARD",    L"UNLOCKED",       L"UNLOCKED1",      L"UNLOCKED2",    L"UNLOCKED3",
    L"UNLOCKED4",    L"WILDCARD_FOUND", L"JOKER_FOUND",    L"KARTEN_FLY_START", L"",
    L"UNKEYED",      L"UNKEYED1",       L"UNKEYED2",       L"UNKEYED3",     L"UNKEYED4"};

// Drops the "ED" after either stem and keeps what follows: for "UNKEYED4" the prefix "UNKEYED"
// matches, the rest is "4", and the cue is "UNKEY4". A key with neither prefix is returned
// unchanged, the empty one included.
std::wstring defaultCue(const std::wstring &key)
{
    for (const wchar_t *stem : {L"UNLOCK", L"UNKEY"}) {
        const std::wstring full = std::wstring(stem) + L"ED";
        if (key.compare(0, full.size(), full) == 0)
            return stem + key.substr(full.size());
    }
    return key;
}

int positionOf(const std::wstring &key)
{
    // Position 29 has an empty key, so without this test an empty name would be found there and
    // could read or overwrite that entry.
    if (key.empty())
        return -1;
    for (int i = 0; i < GameStyle::kSoundCount; ++i)
        if (key == kSoundKeys[i])
            return i;
    return -1;
}

// Appends one record per element that has a readable POSITION_REL; without one nothing is added. A
// single value serves as both x and y, and a third value as both z and w, so 0.2, 0.3, 5 becomes
// (0.2, 0.3, 5, 5).
void readStartPosition(const Vel3D::XMLNode &node, std::vector<D3DXVECTOR4> &out)
{
    Vel3D::checkNames(node, {L"POSITION_REL"}, {});
    std::vector<float> v;
    if (!Vel3D::readFloats(node, L"POSITION_REL", v))
        return;
    // These values survive only when the attribute was read but held no numbers.
    D3DXVECTOR4 record(0.5f, 0.5f, 0.0f, 0.0f);
    if (v.size() == 1)
        record = D3DXVECTOR4(v[0], v[0], 0.0f, 0.0f);
    else if (v.size() == 2)
        record = D3DXVECTOR4(v[0], v[1], 0.0f, 0.0f);
    else if (v.size() == 3)
        record = D3DXVECTOR4(v[0], v[1], v[2], v[2]);
    else if (v.size() >= 4)
        record = D3DXVECTOR4(v[0], v[1], v[2], v[3]);
    // Only a report: the record built from the first four values is still added.
    if (v.size() > 4)
        Vel3D::warnAt(node, L"POSITION_REL has more than four values; the rest are left out");
    out.push_back(record);
}

} // namespace

GameStyle::GameStyle()
{
    for (int i = 0; i < kSoundCount; ++i)
        m_sounds[static_cast<std::size_t>(i)] = defaultCue(kSoundKeys[i]);
}

GameStyle::GameStyle(const std::wstring &name) : GameStyle() { setName(name); }

// The delegated constructor must run first, because load leaves the cue of each event that SOUNDS
// does not name as it is.
GameStyle::GameStyle(const Vel3D::XMLNode &node) : GameStyle() { load(node); }

const wchar_t *GameStyle::soundKey(int position)
{
    return position >= 0 && position < kSoundCount ? kSoundKeys[position] : L"";
}

const std::wstring &GameStyle::getSoundName(int position) const
{
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::wstring none;
    return position >= 0 && position < kSoundCount ? m_sounds[static_cast<std::size_t>(position)] : none;
}

void GameStyle::load(const Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::load(node);
    Vel3D::checkNames(node,
                      {L"NAME", L"UNDO_PENALTY", L"WRONG_DBL_PENALTY", L"MOVE_ON_ZIEL", L"MOVE_FROM_ZIEL_PENALTY",
                       L"WIN", L"MISCHEN_PENALTY", L"TIPP_PENALTY", L"MULTIPLIER_BONUS", L"MIN_MULTIPLIERS_FOR_BONUS",
                       L"MAX_MULTIPLIERS_FOR_BONUS", L"AUTO_MULTIPLIER", L"SCORE_DOWN_MULTIPLIER", L"MAX_WILDCARDS",
                       L"MAX_JOKERS", L"PRICE_WILDCARD", L"PRICE_JOKER", L"START_SCORE"},
                      {L"SOUNDS", L"STARTPOSITION"});
    // Each read writes into the member itself, which is how a default, or a value from an earlier
    // load, stays when the key is missing.
    Vel3D::readFloat(node, L"UNDO_PENALTY", undoPenalty);
    Vel3D::readFloat(node, L"WRONG_DBL_PENALTY", wrongDblPenalty);
    Vel3D::readFloat(node, L"MOVE_ON_ZIEL", moveOnZiel);
    Vel3D::readFloat(node, L"MOVE_FROM_ZIEL_PENALTY", moveFromZielPenalty);
    Vel3D::readFloat(node, L"WIN", win);
    Vel3D::readFloat(node, L"MISCHEN_PENALTY", mischenPenalty);
    Vel3D::readFloat(node, L"TIPP_PENALTY", tippPenalty);
    Vel3D::readFloat(node, L"MULTIPLIER_BONUS", multiplierBonus);
    Vel3D::readUnsigned(node, L"MIN_MULTIPLIERS_FOR_BONUS", minMultipliersForBonus);
    Vel3D::readUnsigned(node, L"MAX_MULTIPLIERS_FOR_BONUS", maxMultipliersForBonus);
    Vel3D::readBool(node, L"AUTO_MULTIPLIER", autoMultiplier);
    Vel3D::readFloat(node, L"SCORE_DOWN_MULTIPLIER", scoreDownMultiplier);
    Vel3D::readInt(node, L"MAX_WILDCARDS", maxWildcards);
    Vel3D::readInt(node, L"MAX_JOKERS", maxJokers);
    Vel3D::readInt(node, L"PRICE_WILDCARD", priceWildcard);
    Vel3D::readInt(node, L"PRICE_JOKER", priceJoker);
    Vel3D::readFloat(node, L"START_SCORE", startScore);
    if (const Vel3D::XMLNode *sounds = node.getChild(L"SOUNDS")) {
        for (const Vel3D::XMLAttribute *attribute : sounds->getAttributes()) {
            // The attribute name picks the position and its value becomes the cue; an unknown name
            // is reported and the remaining attributes are still read.
            const int position = positionOf(attribute->getName());
            if (position < 0)
                Vel3D::warnAt(*sounds, *attribute, L"unknown sound event " + attribute->getName());
            else
                m_sounds[static_cast<std::size_t>(position)] = attribute->getValue();
        }
    }
    // Records are appended to those already held, so loading a second element into the same style
    // adds its positions after the first ones.
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (child->getName() == L"STARTPOSITION")
            readStartPosition(*child, startPositions);
}

float GameStyle::getUndoPenalty(const bool &resetCombo)
{
    // The reset does not alter the penalty itself; it only ends the combo and emits its signals
    // before the caller gets the value.
    if (autoMultiplier && resetCombo)
        resetMultiplier();
    return undoPenalty;
}

float GameStyle::getWrongDblPenalty()
{
    if (autoMultiplier)
        resetMultiplier();
    return wrongDblPenalty;
}

std::wstring GameStyle::getSoundName(const std::wstring &eventKey) const
{
    const int position = positionOf(eventKey);
    return position < 0 ? eventKey : m_sounds[static_cast<std::size_t>(position)];
}

void GameStyle::setSoundName(const std::wstring &eventKey, const std::wstring &cue)
{
    // An unknown key is ignored here, while getSoundName hands such a key back as its own cue.
    const int position = positionOf(eventKey);
    if (position >= 0)
        m_sounds[static_cast<std::size_t>(position)] = cue;
}

// The minimum is a threshold and is not subtracted: with a bonus of 0.1, a minimum of 3 and a
// maximum of 10, 2 steps give 1, 3 steps give 1.3, and 25 steps are capped to 2.
float GameStyle::getMultiplier(std::uint32_t steps) const
{
    if (steps < minMultipliersForBonus)
        return 1.0f;
    return 1.0f + static_cast<float>(std::min(steps, maxMultipliersForBonus)) * multiplierBonus;
}

void GameStyle::advanceMultiplier()
{
    // Taken before the step is counted, so that it can be compared with the value afterwards.
    const float old = getMultiplier();
    ++m_stepCount;
    const float now = getMultiplier();
    ++m_comboLength;
    // The record is updated before the step and length signals, so their listeners already see the
    // new longest combo.
    if (m_comboLength > m_longestCombo) {
        m_longestCombo = m_comboLength;
        signalMaxCombo.emit(m_longestCombo);
    }
    signalComboStep.emit();
    signalComboLength.emit(m_comboLength);
    // Both values come from the same formula, so the exact comparison is enough. Once the steps
    // pass the maximum the multiplier stays equal, and only the combo signals go out.
    if (now != old) {
        signalMultiplier.emit(now);
        signalMultiplierChanged.emit(old, now);
    }
}

void GameStyle::resetMultiplier()
{
    const float old = getMultiplier();
    m_stepCount = 0;
    const float now = getMultiplier();
    // A combo that never moved the multiplier, such as 2 steps with a minimum of 3, ends without
    // any signal.
    if (now != old) {
        signalMultiplierReset.emit(now);
        signalMultiplierChanged.emit(old, now);
        signalComboEnded.emit(m_comboLength);
    }
    // Cleared only after the signals, because signalComboEnded has to carry the length the combo
    // reached.
    m_comboLength = 0;
}

// Leaves the step count alone, and with it the multiplier; resetMultiplier is what takes those
// back. Nothing is signalled.
void GameStyle::clearComboCounters()
{
    m_comboLength = 0;
    m_longestCombo = 0;
}

} // namespace Solitaire
