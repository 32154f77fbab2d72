// The effect manager: the effects, effect bundles and effect pools of the
// effect list by name, and the FX_* console commands.
//
// One process-wide instance, made on first use (the device interface's
// constructor fetches it) and destroyed at process exit; tests call
// destroyInstance. Each list holds one reference per entry; the destructor
// releases them. loadEffectList reads the pools, then the bundles, then the
// effects of a node, whatever their order in it; an element whose NAME an
// earlier one of its kind has is skipped with a warning, and an element
// that fails to load is not listed (the others are not affected). With a
// choice, only the elements it takes are read, so a list can be read in
// parts (the one effect the first picture needs, the rest after it). Lookups
// compare names exactly and give the first match or null.
//
// Commands (matched without regard to case):
// - FX_reloadAllEffects [x 1]: with a second parameter that reads as true,
//   the cache files are deleted first; every loaded effect is reloaded.
// - FX_reloadEffect eff [1]: reloads one effect (deleting its cache file
//   first with a true second parameter).
// - FX_enableShaderDebugging eff 0/1: sets the effect's shader debugging
//   and reloads it when that changed the flag.
// Completion offers the listed effect names that begin with the typed name.
#pragma once

#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/object/NamedObject.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectBundle.h"
#include "engine/graphics/effects/EffectPool.h"

#include <functional>
#include <string>
#include <vector>

namespace Vel3D {

class EffectManager : public ConsoleCommandReceiver {
public:
    static EffectManager &getInstance();
    // For tests: destroys the instance and everything it holds.
    static void destroyInstance();
    ~EffectManager() override;

    // Which elements of a list to read (all without one).
    using ElementChoice = std::function<bool(const XMLNode &element)>;
    void loadEffectList(const XMLNode &node, const ElementChoice &choice = {});
    Effect *findEffect(const std::wstring &name) const;
    EffectBundle *findEffectBundle(const std::wstring &name) const;
    EffectPool *findEffectPool(const std::wstring &name) const;
    void reloadAllEffects();
    // Deletes the cache file of every listed effect (failures ignored).
    void deleteCacheFiles();

    // Lists an effect (one more reference); used by the bundles.
    void addEffect(Effect *effect) { m_effects.push_back(effect); }
    const NamedObjectRefList<Effect> &getEffects() const { return m_effects; }
    const NamedObjectRefList<EffectBundle> &getBundles() const { return m_bundles; }
    const NamedObjectRefList<EffectPool> &getPools() const { return m_pools; }

    void execute(ConsoleCommand &command, TypedConsoleCommand &line) override;
    void complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions) override;

private:
    EffectManager();

    NamedObjectRefList<Effect> m_effects;
    NamedObjectRefList<EffectBundle> m_bundles;
    NamedObjectRefList<EffectPool> m_pools;
};

// Deletes one effect's cache file when it lies in the cache folder.
void deleteEffectCacheFile(const Effect &effect);

} // namespace Vel3D
