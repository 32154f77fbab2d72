/*
 * Keeps the lists of effects, bundles and pools, fills them from XML nodes and runs the FX console
 * commands on them. Loading makes three passes over one node, and an effect or bundle enters its
 * list only once its own load has succeeded. Console input reaches execute, which finds the effect
 * by name, may delete its cache file and then reloads it; complete draws its suggestions from the
 * same list. Lookups hand out plain pointers without adding a reference, so a caller that keeps
 * one must take its own.
 */
#include "engine/graphics/effects/EffectManager.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/effects/EffectLog.h"
#include "platform/window/Shell.h"

#include <filesystem>
#include <memory>

namespace Vel3D {

namespace {

// Holds null until getInstance fills it; getInstance and destroyInstance must share this one slot,
// so that a destroyed manager is made anew on the next request.
std::unique_ptr<EffectManager> &effectManagerSlot()
{
    static std::unique_ptr<EffectManager> instance;
    return instance;
}

// Scans linearly and passes over null entries, so a miss costs a walk through the whole list.
template <class T>
T *findIn(const NamedObjectRefList<T> &list, const std::wstring &name)
{
    for (T *item : list)
        if (item && item->getName() == name)
            return item;
    return nullptr;
}


} // namespace

EffectManager &EffectManager::getInstance()
{
    std::unique_ptr<EffectManager> &slot = effectManagerSlot();
    // The slot is filled only after the constructor has returned, so nothing the constructor runs
    // may call getInstance: it would find the slot empty and recurse.
    if (!slot)
        slot.reset(new EffectManager());
    return *slot;
}

void EffectManager::destroyInstance() { effectManagerSlot().reset(); }

EffectManager::EffectManager()
{
    // These names must stay the same as the texts execute and complete compare with.
    registerCommand(new ConsoleCommand(L"FX_reloadAllEffects", 0, L"FX_reloadAllEffects; lädt alle Effekte neu"));
    registerCommand(new ConsoleCommand(L"FX_reloadEffect", 1, L"FX_reloadEffect eff; lädt Effekt neu"));
    registerCommand(new ConsoleCommand(
        L"FX_enableShaderDebugging", 2,
        L"FX_enableShaderDebugging eff 0/1; kompiliert den Effekt neu mit Shaderdebugging an/aus"));
}

EffectManager::~EffectManager()
{
    // Bundles first: they hold effects of the list.
    m_bundles.clear();
    // Left to the members, destruction would run in reverse order of declaration, pools first, so
    // the lists are emptied by hand.
    m_effects.clear();
    m_pools.clear();
}

Effect *EffectManager::findEffect(const std::wstring &name) const { return findIn(m_effects, name); }
EffectBundle *EffectManager::findEffectBundle(const std::wstring &name) const { return findIn(m_bundles, name); }
EffectPool *EffectManager::findEffectPool(const std::wstring &name) const { return findIn(m_pools, name); }

void EffectManager::loadEffectList(const XMLNode &node, const ElementChoice &choice)
{
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"EFFECT_POOL" || (choice && !choice(*child)))
            continue;
        checkNames(*child, {L"NAME"}, {});
        std::wstring name;
        const bool named = readText(*child, L"NAME", name);
        if (named && findEffectPool(name)) {
            warnAt(*child, L"a second pool of this name is skipped");
            continue;
        }
        // An element without a NAME never counts as a duplicate; its pool is named by the default
        // constructor.
        m_pools.adopt(named ? new EffectPool(name) : new EffectPool());
    }
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"EFFECT_BUNDLE" || (choice && !choice(*child)))
            continue;
        std::wstring name;
        if (readText(*child, L"NAME", name) && findEffectBundle(name)) {
            warnAt(*child, L"a second bundle of this name is skipped");
            continue;
        }
        auto *bundle = new EffectBundle();
        // The list takes over the reference from new on success; on failure that reference is
        // released here, which balances the creation.
        if (bundle->loadBundle(*child)) {
            m_bundles.adopt(bundle);
        } else {
            warnAt(*child, L"the bundle has no permutation: not listed");
            bundle->release();
        }
    }
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"EFFECT" || (choice && !choice(*child)))
            continue;
        std::wstring name;
        if (readText(*child, L"NAME", name) && findEffect(name)) {
            warnAt(*child, L"a second effect of this name is skipped");
            continue;
        }
        auto *effect = new Effect(false);
        if (effect->loadEffect(*child)) {
            m_effects.adopt(effect);
        } else {
            warnAt(*child, L"not loaded: not listed");
            effect->release();
        }
    }
}

void EffectManager::reloadAllEffects()
{
    // By index: a reload may not change the list, but stay safe if it does.
    for (std::size_t i = 0; i < m_effects.size(); ++i)
        if (Effect *effect = m_effects[i]; effect && effect->isLoaded())
            effect->reload();
}

void deleteEffectCacheFile(const Effect &effect)
{
    const std::wstring &path = effect.getCacheFilePath();
    const std::wstring folder = AppInfo::getInstance().getSavePath() + L"\\" + Effect::cacheFolderName + L"\\";
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0 ||
        path.find_first_of(L"\\/", folder.size()) != std::wstring::npos)
        return;
    // With the error code overload a file that is missing or locked does not throw.
    std::error_code ignored;
    std::filesystem::remove(platform::nativePath(path), ignored);
}

void EffectManager::deleteCacheFiles()
{
    for (const Effect *effect : m_effects)
        if (effect)
            deleteEffectCacheFile(*effect);
}

void EffectManager::execute(ConsoleCommand &command, TypedConsoleCommand &line)
{
    if (command.is(L"FX_reloadAllEffects")) {
        // The flag is the second parameter, at index 1, so a single parameter is ignored. Deleting
        // has to come before the reload, which would otherwise still find the old files.
        if (line.getParameterCount() >= 2 && line.getBool(1))
            deleteCacheFiles();
        reloadAllEffects();
        line.result = L"alle Effekte neu geladen";
        return;
    }
    // The remaining commands share this lookup, with the effect's name as parameter 0.
    Effect *effect = findEffect(line.getString(0));
    if (!effect) {
        line.result = L"Effekt nicht gefunden!";
        return;
    }
    if (command.is(L"FX_reloadEffect")) {
        if (line.getParameterCount() >= 2 && line.getBool(1))
            deleteEffectCacheFile(*effect);
        effect->reload();
        line.result = L"Effekt neu geladen!";
    } else if (command.is(L"FX_enableShaderDebugging")) {
        const bool on = line.getBool(1);
        if (on != effect->getShaderDebugging()) {
            // The flag is set before the reload so that the new compile sees it; an unchanged flag
            // skips the costly reload.
            effect->setShaderDebugging(on);
            effect->reload();
        }
        line.result = L"Effekt neu kompiliert!";
    }
}

void EffectManager::complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions)
{
    if (!line.is(L"FX_reloadEffect") && !line.is(L"FX_enableShaderDebugging"))
        return;
    const std::wstring typed = line.getString(0);
    // The comparison heeds case, and an empty typed text matches every listed name; suggestions
    // already in the vector are kept.
    for (const Effect *effect : m_effects)
        if (effect && effect->getName().compare(0, typed.size(), typed) == 0)
            suggestions.push_back(effect->getName());
}

} // namespace Vel3D
