// Compiled shader effects of our effect format (docs/effect-format.md),
// loaded from EFFECT elements of "data\FX\effecte.fxf".
//
// An Effect is a named, counted object holding one D3DX-shaped effect
// (platform/gl/D3DXEffect.h) on the device: loadEffect reads its element (name,
// pool, macros, source file), compiles the source with the macro set and
// reads the techniques and parameters in the file's order; reload does it
// again from the element of the last successful load. A source that cannot
// be read, an element without FILE or an unsafe name fail with a warning in
// the log; a preprocessor or structure error, a GLSL error and a pass that
// names a missing stage or an unknown state show a message box (stderr and
// the log without a display; it never blocks there) with the source's name,
// the failing step ("D3DXCreateEffectCompiler() schlug fehl", "CompileEffect()
// schlug fehl", "D3DXCreateEffect() schlug fehl") and the messages with our
// file names and lines. A failed load leaves the effect not loaded.
//
// The compiled-effect cache: with readCache on and PRE_COMPILE set, the
// compiled form is read from (save path)\FXCache\<name>_<source>[_(<macros>)].fxo
// when that file exists and every source it names still has the hash it
// records (and the macro set too); otherwise the source is compiled and, with
// writeCache on, the file written (aside, then renamed). Every part of the
// file name taken from data has separators, ':' and ".." replaced and its
// length held, so nothing is read, written or deleted outside "FXCache".
// The program's entry point switches readCache off, so the game neither
// reads nor writes the cache.
//
// Device signals: a loaded effect is connected once to the device's lost
// and reset signals, however often it loads, and forwards them to its D3DX
// effect.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/core/property/XMLNode.h"
#include "platform/gl/D3DXEffect.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {

class EffectPool;

// The preprocessor macros of one compile: pairs of 8-bit texts (the ANSI
// code page), the D3DXMACRO array built from them on demand, and the cache
// file of the effect that uses them. Copies copy the pairs and the path.
struct EffectMacroSet {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<platform::D3DXMACRO> macroArray;
    std::wstring cacheFilePath;

    EffectMacroSet() = default;
    EffectMacroSet(const EffectMacroSet &other) : pairs(other.pairs), cacheFilePath(other.cacheFilePath) {}
    EffectMacroSet &operator=(const EffectMacroSet &other)
    {
        pairs = other.pairs;
        cacheFilePath = other.cacheFilePath;
        macroArray.clear();
        return *this;
    }
    // Builds the array anew (one entry per pair and a closing null entry).
    const platform::D3DXMACRO *getMacroArray();
    // Reads the MACRO children of a MACROS element in place of the pairs; a
    // MACRO without NAME or DEFINITION is skipped with a warning.
    void load(const XMLNode &macros);
};

struct EffectTechniqueInfo {
    std::wstring name;
    platform::D3DXHANDLE handle = nullptr;
    platform::D3DXTECHNIQUE_DESC desc;
};

struct EffectParameterInfo {
    std::wstring name;
    platform::D3DXHANDLE handle = nullptr;
    platform::D3DXPARAMETER_DESC desc;
};

class Effect : public NamedObject {
public:
    // Whether a cache file may be read (the entry point clears it) and
    // written (both are needed for writing).
    static bool readCache;
    static bool writeCache;
    static const std::wstring cacheFolderName; // "FXCache"

    explicit Effect(bool shaderDebugging = false);
    ~Effect() override;

    // Emitted after a console reload of the effect succeeded.
    sigslot::signal1<Effect &> reloaded;
    // Emitted on every load after the element was read, before compiling.
    sigslot::signal1<Effect &> compiling;

    bool loadEffect(const XMLNode &element);
    // False unless loaded; otherwise loads the stored element again and
    // emits `reloaded` on success. The loaded flag.
    bool reload();
    void releaseEffect();

    platform::D3DXHANDLE getParameterByUserName(const std::wstring &name) const;
    platform::D3DXHANDLE getTechniqueByIndex(const int &index) const;
    platform::D3DXEffect *&getD3DXEffect() { return m_effect; }

    // Appends the pairs; a name given again keeps only its last definition,
    // at the place of that last one.
    void appendMacros(const EffectMacroSet &macros);
    // The cache file of a source (see the header comment); stored in the
    // macro set as well.
    std::wstring getCacheFileName(const std::wstring &sourcePath);
    void setParameterUserName(const std::wstring &name, const std::wstring &userName);
    void setTechniqueUserName(const std::wstring &name, const std::wstring &userName);

    // Slots of the device's signals.
    void onDeviceLost();
    void onDeviceReset();

    bool isLoaded() const { return m_loaded; }
    bool getShaderDebugging() const { return m_shaderDebugging; }
    void setShaderDebugging(bool on) { m_shaderDebugging = on; }
    bool getPreCompile() const { return m_preCompile; }
    EffectMacroSet &getMacroSet() { return m_macros; }
    const EffectMacroSet &getMacroSet() const { return m_macros; }
    const std::wstring &getCacheFilePath() const { return m_macros.cacheFilePath; }
    EffectPool *getPool() const { return m_pool; }
    // Techniques and parameters in the file's order.
    const std::vector<EffectTechniqueInfo *> &getTechniques() const { return m_techniqueList; }
    const std::vector<EffectParameterInfo *> &getParameters() const { return m_parameterList; }
    const EffectTechniqueInfo *findTechnique(const std::wstring &name) const;
    const EffectParameterInfo *findParameter(const std::wstring &name) const;
    // Whether a program of the technique reads the parameter. Asked of the
    // D3DX effect when wanted rather than listed at load: the answer needs
    // the technique's programs linked, which waits for the technique's
    // first use.
    bool isParameterUsed(const EffectParameterInfo &parameter, platform::D3DXHANDLE technique) const;

private:
    // Steps 8 and 9 of a load: the compiled form (from the cache or the
    // compiler) and the D3DX effect.
    bool compile(const std::string &source, const std::wstring &sourceName);
    bool readCacheFile(const std::string &source, std::string &compiled);
    void readTables(const XMLNode &element);

    platform::D3DXEffect *m_effect = nullptr;
    bool m_preCompile = true;
    std::map<std::wstring, EffectParameterInfo *> m_parameters;
    std::vector<EffectParameterInfo *> m_parameterList; // owned
    std::map<std::wstring, EffectTechniqueInfo *> m_techniques;
    std::vector<EffectTechniqueInfo *> m_techniqueList; // owned
    std::unique_ptr<XMLNode> m_element;
    bool m_loaded = false;
    bool m_shaderDebugging;
    EffectMacroSet m_macros;
    EffectPool *m_pool = nullptr;
    std::wstring m_folder; // the source's folder, for includes
};

// Whether a name may name an effect (no '\', '/' or "..").
bool isSafeEffectName(const std::wstring &name);

} // namespace Vel3D
