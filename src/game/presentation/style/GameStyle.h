// A game style: the scoring constants of a variant, its combo multiplier and
// the cue names of its sound events.
//
// Reference-counted named object; the style manager holds one reference and
// the card table one more while it is current. The styles loader fills the
// values; the defaults below are those a game style starts with. The combo
// multiplier is driven by the card table (advanceMultiplier on each paid
// goal card, resetMultiplier on penalties) and announced on the signals.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "signals/sigslot.h"

#include "platform/base/D3DXMath.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Solitaire {

class GameStyle : public Vel3D::NamedObject {
public:
    GameStyle();
    // The defaults and no keys.
    explicit GameStyle(const std::wstring &name);
    // NAME, the defaults, then load of the same element.
    explicit GameStyle(const Vel3D::XMLNode &node);

    // Reads a GAMESTYLE element: the settings, the first SOUNDS child and
    // the STARTPOSITION children; a missing key keeps its value, an unknown
    // one is reported.
    void load(const Vel3D::XMLNode &node) override;
    // A game style writes nothing.
    void save(Vel3D::XMLNode &) override {}

    static constexpr int kSoundCount = 35;
    // The SOUNDS key of an event position ("UNLOCKED1" at 22); empty for 29.
    static const wchar_t *soundKey(int position);
    // The cue of an event position; empty outside the table.
    const std::wstring &getSoundName(int position) const;

    float startScore = 0.0f;
    float undoPenalty = -100.0f;
    float wrongDblPenalty = -50.0f;
    float moveOnZiel = 100.0f;
    float moveFromZielPenalty = -150.0f;
    float win = 500.0f;
    float mischenPenalty = -500.0f;
    float tippPenalty = -100.0f;
    bool autoMultiplier = true;
    float multiplierBonus = 0.1f;
    std::uint32_t minMultipliersForBonus = 0;
    std::uint32_t maxMultipliersForBonus = 10;
    float scoreDownMultiplier = 1.0f;
    // Compared unsigned: -1 means no cap.
    std::int32_t maxWildcards = -1;
    std::int32_t maxJokers = -1;
    std::int32_t priceWildcard = 10000;
    std::int32_t priceJoker = 25000;
    // STARTPOSITION records (x, y, z, w) in document order.
    std::vector<D3DXVECTOR4> startPositions;

    long getWildcardPrice() const { return priceWildcard; }
    long getJokerPrice() const { return priceJoker; }
    // UNDO_PENALTY; with AUTO_MULTIPLIER and resetCombo it first resets the
    // multiplier.
    float getUndoPenalty(const bool &resetCombo);
    float getWrongDoubleClickPenalty() { return getWrongDblPenalty(); }

    // WRONG_DBL_PENALTY; with AUTO_MULTIPLIER it also resets the multiplier.
    float getWrongDblPenalty();

    // The cue name of a sound event key of the SOUNDS block ("MOVE",
    // "UNLOCKED1", ...); a key outside the table names itself.
    std::wstring getSoundName(const std::wstring &eventKey) const;
    void setSoundName(const std::wstring &eventKey, const std::wstring &cue);

    // One combo step: the step count and the combo length grow by one; a new
    // longest combo, the step and the combo length are signalled, then, when
    // the multiplier changed, the new one and (old, new).
    void advanceMultiplier();
    // Back to no combo: the step count becomes 0; when that changes the
    // multiplier, the new one, (old, new) and the combo length are
    // signalled; the combo length becomes 0 either way.
    void resetMultiplier();
    // The start of a game: the combo length and the longest combo become 0.
    void clearComboCounters();

    // The multiplier for the present number of combo steps, and for any:
    // exactly 1 below MIN_MULTIPLIERS_FOR_BONUS, else 1 + (steps, at most
    // MAX_MULTIPLIERS_FOR_BONUS) x MULTIPLIER_BONUS.
    float getMultiplier() const { return getMultiplier(m_stepCount); }
    float getMultiplier(std::uint32_t steps) const;
    std::uint32_t getStepCount() const { return m_stepCount; }
    unsigned long getComboLength() const { return m_comboLength; }
    unsigned long getLongestCombo() const { return m_longestCombo; }

    sigslot::signal1<float> signalMultiplier;
    sigslot::signal1<float> signalMultiplierReset;
    sigslot::signal1<unsigned long> signalComboLength;
    sigslot::signal1<unsigned long> signalComboEnded;
    sigslot::signal1<unsigned long> signalMaxCombo;
    sigslot::signal0<> signalComboStep;
    // Old and new multiplier.
    sigslot::signal2<float, float> signalMultiplierChanged;

private:
    std::array<std::wstring, kSoundCount> m_sounds;
    std::uint32_t m_stepCount = 0;
    unsigned long m_comboLength = 0;
    unsigned long m_longestCombo = 0;
};

} // namespace Solitaire
