// A bundle of effect permutations: one effect source compiled with
// different macro sets, each permutation selected by name (EFFECT_BUNDLE
// elements of the effect list).
//
// loadBundle takes the bundle's EFFECT children as templates and makes one
// effect per PERMUTATION: named after the permutation, from the template
// its USE_EFFECT names (else the first), compiled with the template's
// macros followed by the permutation's (the last definition of a name
// wins; so also on every reload). A permutation with EXISTING_EFFECT
// "bundle permutation" shares that permutation's effect instead; the
// bundle may be an earlier one or this one. The permutation keeps its own
// NAME when it has one (else the name of the permutation it shares).
// Permutations that fail, or that name nothing, are left out with a
// warning. The bundle holds one reference to each permutation's effect; the
// effects it makes are listed by the effect manager as well.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/effects/Effect.h"

#include <map>
#include <string>

namespace Vel3D {

struct EffectPermutation {
    std::wstring name;
    EffectMacroSet macros;
    Effect *effect = nullptr; // one reference
};

class EffectBundle : public NamedObject {
public:
    EffectBundle() = default;
    ~EffectBundle() override;

    // True when the bundle has at least one permutation.
    bool loadBundle(const XMLNode &element);
    // The permutation's effect becomes the selected one; false (no change)
    // for a name the bundle lacks.
    bool selectEffect(const std::wstring &permutation);
    Effect *getSelectedEffect() const { return m_selected; }
    const EffectPermutation *findPermutation(const std::wstring &name) const;
    const std::map<std::wstring, EffectPermutation> &getPermutations() const { return m_permutations; }

    // Slot of the `compiling` signal of the bundle's effects.
    void onEffectCompiling(Effect &effect);

private:
    void addPermutation(const std::wstring &name, const EffectMacroSet &macros, Effect *effect);

    std::map<std::wstring, EffectPermutation> m_permutations;
    Effect *m_selected = nullptr;
    EffectMacroSet m_current;
};

} // namespace Vel3D
