/*
 * Builds a map from permutation name to effect and lets a caller pick one of them by name.
 * loadBundle walks the PERMUTATION children in order, either sharing an effect that exists or
 * loading a new one from a template. The macros of a permutation reach the compile through the
 * effect's `compiling` signal: during the first load they wait in m_current, and later they are
 * found in the map. The selected effect is a plain pointer into that map's entries.
 */
#include "engine/graphics/effects/EffectBundle.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/effects/EffectLog.h"
#include "engine/graphics/effects/EffectManager.h"

#include <vector>

namespace Vel3D {

EffectBundle::~EffectBundle()
{
    // Gives back the bundle's one reference per entry, so an effect shared by two permutations is
    // released twice, to match the addRef made when it was shared.
    for (auto &[name, permutation] : m_permutations)
        if (permutation.effect)
            permutation.effect->release();
}

const EffectPermutation *EffectBundle::findPermutation(const std::wstring &name) const
{
    const auto found = m_permutations.find(name);
    return found == m_permutations.end() ? nullptr : &found->second;
}

bool EffectBundle::selectEffect(const std::wstring &permutation)
{
    const EffectPermutation *p = findPermutation(permutation);
    if (!p)
        return false;
    // No reference is taken; the entry's own reference keeps the effect alive, as entries stay
    // until the bundle is destroyed.
    m_selected = p->effect;
    return true;
}

void EffectBundle::addPermutation(const std::wstring &name, const EffectMacroSet &macros, Effect *effect)
{
    EffectPermutation p;
    p.name = name;
    p.macros = macros;
    p.effect = effect;
    // emplace leaves an existing entry alone, and the reference passed in would then have no
    // owner. loadBundle therefore checks for a taken name before it calls this.
    m_permutations.emplace(name, std::move(p));
}

void EffectBundle::onEffectCompiling(Effect &effect)
{
    // On a reload the effect is already listed and is known by its address, so its stored macros
    // are used; m_current by then belongs to the last permutation read.
    for (const auto &[name, permutation] : m_permutations) {
        if (permutation.effect == &effect) {
            effect.appendMacros(permutation.macros);
            return;
        }
    }
    // During the first load the effect is not yet in the map, and m_current holds the macros just
    // read for it.
    effect.appendMacros(m_current);
}

bool EffectBundle::loadBundle(const XMLNode &element)
{
    checkNames(element, {L"NAME"}, {L"EFFECT", L"PERMUTATION"});
    std::wstring text;
    if (readText(element, L"NAME", text))
        setName(text);
    std::vector<const XMLNode *> templates;
    for (const XMLNode *child : element.getChildren())
        if (child->getName() == L"EFFECT")
            templates.push_back(child);
    if (templates.empty()) {
        warnAt(element, L"no EFFECT template: the bundle is empty");
        return false;
    }
    EffectManager &manager = EffectManager::getInstance();
    for (const XMLNode *node : element.getChildren()) {
        if (node->getName() != L"PERMUTATION")
            continue;
        // Cleared for each permutation, so that one without MACROS does not inherit those of the
        // one before.
        m_current = EffectMacroSet();
        checkNames(*node, {L"NAME", L"EXISTING_EFFECT", L"USE_EFFECT"}, {L"MACROS"});
        std::wstring name;
        const bool named = readText(*node, L"NAME", name);
        std::vector<std::wstring> words;
        if (readWords(*node, L"EXISTING_EFFECT", words)) {
            const EffectBundle *bundle = nullptr;
            // This bundle is compared first, so a permutation can share one made earlier in the
            // same loop; one that follows later is not found yet. "Water Dark" means permutation
            // Dark of bundle Water.
            if (words.size() == 2)
                bundle = words[0] == getName() ? this : manager.findEffectBundle(words[0]);
            const EffectPermutation *shared = bundle ? bundle->findPermutation(words[1]) : nullptr;
            if (shared && shared->effect) {
                const std::wstring sharedName = named ? name : words[1];
                if (m_permutations.count(sharedName)) {
                    warnAt(*node, L"a second permutation \"" + sharedName + L"\" is skipped");
                    continue;
                }
                shared->effect->addRef();
                addPermutation(sharedName, m_current, shared->effect);
                continue;
            }
            std::wstring existing;
            readText(*node, L"EXISTING_EFFECT", existing);
            // There is no `continue` here: a permutation with a NAME goes on and is compiled from
            // a template.
            warnAt(*node, L"EXISTING_EFFECT \"" + existing + L"\" names no permutation");
        }
        if (!named) {
            warnAt(*node, L"a PERMUTATION without NAME is skipped");
            continue;
        }
        if (m_permutations.count(name)) {
            warnAt(*node, L"a second permutation \"" + name + L"\" is skipped");
            continue;
        }
        if (const XMLNode *macros = node->getChild(L"MACROS"))
            m_current.load(*macros);
        const XMLNode *templateNode = nullptr;
        std::wstring use;
        if (readText(*node, L"USE_EFFECT", use)) {
            for (const XMLNode *t : templates) {
                // The first template with the wanted name is taken.
                std::wstring templateName;
                if (readText(*t, L"NAME", templateName) && templateName == use) {
                    templateNode = t;
                    break;
                }
            }
            if (!templateNode) {
                warnAt(*node, L"USE_EFFECT \"" + use + L"\" names no template");
                continue;
            }
        } else {
            templateNode = templates.front();
        }
        auto *effect = new Effect(false);
        // Connected before loadEffect, which emits the signal while it runs; later the macros
        // would miss the first compile.
        effect->compiling.connect(this, &EffectBundle::onEffectCompiling);
        effect->setName(name);
        // A failed load costs only this permutation; the loop goes on with the next.
        if (!effect->loadEffect(*templateNode)) {
            effect->release();
            continue;
        }
        addPermutation(name, m_current, effect);
        manager.addEffect(effect);
    }
    return !m_permutations.empty();
}

} // namespace Vel3D
