/*
 * Builds a named set of effects from an XML element, one for each usable PERMUTATION, either
 * shared from a bundle or compiled from an EFFECT template with macros of its own. loadBundle
 * connects each effect it creates to onEffectCompiling, which supplies the macros at compile time.
 * During the first load the effect is not in the map yet, so m_current carries its macros until
 * addPermutation stores them. The bundle holds one reference on each stored effect and gives it
 * back in the destructor.
 */
#include "engine/graphics/EffectBundle.h"

#include "engine/core/property/XMLProperty.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/EffectLog.h"
#include "engine/graphics/EffectManager.h"

#include <vector>

namespace Vel3D {

EffectBundle::~EffectBundle()
{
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
    // An unknown name leaves the earlier selection in place.
    if (!p)
        return false;
    m_selected = p->effect;
    return true;
}

void EffectBundle::addPermutation(const std::wstring &name, const EffectMacroSet &macros, Effect *effect)
{
    EffectPermutation p;
    p.name = name;
    p.macros = macros;
    p.effect = effect;
    // The entry takes over one reference from the caller. emplace does not replace an existing
    // name, so callers must rule out duplicates first, as loadBundle does.
    m_permutations.emplace(name, std::move(p));
}

void EffectBundle::onEffectCompiling(Effect &effect)
{
    // An effect that compiles again later is found here by its address and gets its stored macros;
    // one still in its first load falls through to m_current.
    for (const auto &[name, permutation] : m_permutations) {
        if (permutation.effect == &effect) {
            effect.appendMacros(permutation.macros);
            return;
        }
    }
    effect.appendMacros(m_current);
}

bool EffectBundle::loadBundle(const XMLNode &element)
{
    if (const XMLAttribute *name = element.getAttribute(L"NAME"))
        setName(name->getValue());
    // Templates are collected in a pass of their own, so a PERMUTATION may stand before the EFFECT
    // it uses.
    std::vector<const XMLNode *> templates;
    for (const XMLNode *child : element.getChildren())
        if (child->getName() == L"EFFECT")
            templates.push_back(child);
    if (templates.empty()) {
        warnEffectData(element, L"no EFFECT template: the bundle is empty");
        return false;
    }
    EffectManager &manager = EffectManager::getInstance();
    for (const XMLNode *node : element.getChildren()) {
        if (node->getName() != L"PERMUTATION")
            continue;
        m_current = EffectMacroSet();
        const XMLAttribute *nameAttribute = node->getAttribute(L"NAME");
        if (const XMLAttribute *existing = node->getAttribute(L"EXISTING_EFFECT")) {
            const std::vector<std::wstring> words = splitWords(existing->getValue());
            const EffectBundle *bundle = nullptr;
            // The value is a bundle name and a permutation name: "Water Low" looks up Low in the
            // bundle Water. The bundle's own name leads to this object, so a permutation can share
            // one loaded earlier from the same element.
            if (words.size() == 2)
                bundle = words[0] == getName() ? this : manager.findEffectBundle(words[0]);
            const EffectPermutation *shared = bundle ? bundle->findPermutation(words[1]) : nullptr;
            if (shared && shared->effect) {
                // Without a NAME the shared effect keeps the permutation name it has in its source
                // bundle.
                const std::wstring name = nameAttribute ? nameAttribute->getValue() : words[1];
                if (m_permutations.count(name)) {
                    warnEffectData(*node, L"a second permutation \"" + name + L"\" is skipped");
                    continue;
                }
                // Each entry releases its effect in the destructor, so sharing needs a reference
                // of its own.
                shared->effect->addRef();
                addPermutation(name, m_current, shared->effect);
                continue;
            }
            // A reference that leads nowhere does not end the entry: it goes on below as an
            // ordinary permutation, provided it has a NAME.
            warnEffectData(*node, L"EXISTING_EFFECT \"" + existing->getValue() + L"\" names no permutation");
        }
        if (!nameAttribute) {
            warnEffectData(*node, L"a PERMUTATION without NAME is skipped");
            continue;
        }
        const std::wstring name = nameAttribute->getValue();
        if (m_permutations.count(name)) {
            warnEffectData(*node, L"a second permutation \"" + name + L"\" is skipped");
            continue;
        }
        // Must be loaded before loadEffect, because the compiling handler reads m_current.
        if (const XMLNode *macros = node->getChild(L"MACROS"))
            m_current.load(*macros);
        const XMLNode *templateNode = nullptr;
        if (const XMLAttribute *use = node->getAttribute(L"USE_EFFECT")) {
            for (const XMLNode *t : templates) {
                const XMLAttribute *templateName = t->getAttribute(L"NAME");
                if (templateName && templateName->getValue() == use->getValue()) {
                    templateNode = t;
                    break;
                }
            }
            if (!templateNode) {
                warnEffectData(*node, L"USE_EFFECT \"" + use->getValue() + L"\" names no template");
                continue;
            }
        } else {
            // Without USE_EFFECT the first template in the element is taken.
            templateNode = templates.front();
        }
        auto *effect = new Effect(false);
        effect->compiling.connect(this, &EffectBundle::onEffectCompiling);
        effect->setName(name);
        if (!effect->loadEffect(*templateNode)) {
            // A failed load costs only this permutation; its effect is given up and the loop goes
            // on.
            effect->release();
            continue;
        }
        addPermutation(name, m_current, effect);
        manager.addEffect(effect);
    }
    // One usable permutation is enough for success, even if others were skipped.
    return !m_permutations.empty();
}

} // namespace Vel3D
