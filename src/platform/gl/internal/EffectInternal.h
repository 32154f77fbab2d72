// What the effect's files share (D3DXEffect*.cpp, EffectPrograms.cpp,
// EffectStates.cpp): the records of an effect, its values and handles, the
// GLSL of its stages and the state tables.
#pragma once

#include "platform/gl/D3DXEffect.h"
#include "platform/gl/internal/ProgramCache.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

namespace internal {

// A parameter's value: components x max(1, elements) 32-bit words (float
// bits for float kinds, integers for bool and int), or a texture. Every
// change takes a new version from one process-wide counter, so a version
// names one value wherever it is compared.
struct ParamValue {
    std::vector<std::uint32_t> words;
    TextureRef<Direct3DBaseTexture> texture;
    const DeviceTexture *deviceTexture = nullptr;
    std::uint64_t version = 0;
};

std::uint64_t nextValueVersion();
// The initial value of a declaration (zeros without one).
ParamValue initialValue(const fx::ParameterDecl &declaration);

struct HandleRecord {
    enum Kind : std::uint8_t { Parameter, Element, Technique, Pass, Annotation } kind = Parameter;
    std::uint32_t a = 0; // parameter, technique or annotation
    std::uint32_t b = 0; // element or pass
};

struct StateSetting {
    DWORD state = 0;
    DWORD value = 0;
};

struct ParameterRecord {
    fx::ParameterDecl decl;
    D3DXPARAMETER_DESC desc;
    ParamValue own;
    ParamValue *shared = nullptr; // the pool's value of a shared parameter
    std::uint32_t handle = 0;
    std::uint32_t firstElementHandle = 0;
    std::vector<std::uint32_t> annotations;   // indices into the annotation list
    std::vector<StateSetting> samplerStates; // of its sampler block (texture parameters)

    ParamValue &value() { return shared ? *shared : own; }
    const ParamValue &value() const { return shared ? *shared : own; }
};

struct PassRecord {
    std::string name;
    std::vector<std::uint32_t> annotations;
    std::uint32_t handle = 0;
    std::vector<StateSetting> states;
    // The stages' GLSL texts are written from the description when the pass
    // links: most passes of a loaded effect are never drawn with.
    LinkedProgram *program = nullptr; // linked at the pass's first use
    bool linkFailed = false;           // tried once and failed: the pass draws nothing
};

struct TechniqueRecord {
    std::string name;
    std::vector<std::uint32_t> annotations;
    std::uint32_t handle = 0;
    std::vector<PassRecord> passes;
};

// ---- GLSL (EffectPrograms.cpp) ----

// The GLSL text of a stage as the driver gets it.
std::string stageText(const fx::EffectDescription &effect, const std::vector<fx::Macro> &macros, DWORD flags,
                      const fx::StageBlock &stage, bool vertex);
// The program of a vertex and a fragment text from the device's cache, or
// compiled and linked; null with the mapped messages appended. The program
// is held (release it through the cache).
LinkedProgram *linkProgram(Direct3DDevice &device, const std::string &vertexText, const std::string &fragmentText,
                           const fx::EffectDescription &effect, const std::vector<fx::SourceFile> &files,
                           const std::string &label, std::string &errors);
// Whether a stage's text compiles on its own (nothing is kept); false with
// the mapped messages appended.
bool stageCompiles(Direct3DDevice &device, const std::string &text, bool vertex,
                   const std::vector<fx::SourceFile> &files, const std::string &label, std::string &errors);

// ---- State tables (EffectStates.cpp) ----

// A render state by its effect name (case ignored) and its value text;
// false with a reason.
bool renderStateSetting(const std::string &name, const std::string &value, StateSetting &out, std::string &why);
bool samplerStateSetting(const std::string &name, const std::string &value, StateSetting &out, std::string &why);

} // namespace internal

struct D3DXEffectPool::Shared {
    fx::ParameterDecl declaration;
    internal::ParamValue value;
};

struct D3DXEffect::Impl {
    Direct3DDevice *device = nullptr;
    fx::EffectDescription description; // what the passes link from
    std::vector<fx::Macro> macros;      // the effect's own, written into each stage text
    DWORD compileFlags = 0;
    std::vector<fx::SourceFile> files;  // for the messages of a link
    D3DXEffectPool *pool = nullptr;
    std::vector<internal::ParameterRecord> parameters;
    std::vector<internal::TechniqueRecord> techniques;
    std::vector<fx::Annotation> annotations;
    std::vector<internal::HandleRecord> handles; // sized once: handles point into it
    std::uint32_t technique = 0;
    bool begun = false;
    bool inPass = false;
    std::uint32_t pass = 0;
    DWORD beginFlags = 0;
    std::vector<internal::StateSetting> savedRenderStates;
    std::vector<std::pair<std::uint32_t, internal::StateSetting>> savedSamplerStates; // unit, state
    bool lost = false;

    // The record a handle (or a name) stands for; null when none.
    const internal::HandleRecord *resolve(D3DXHANDLE handle) const;
    // A parameter or element handle: the parameter, the first element and
    // the number of elements it covers.
    internal::ParameterRecord *parameter(D3DXHANDLE handle, std::uint32_t &first, std::uint32_t &count);
    const internal::ParameterRecord *parameter(D3DXHANDLE handle, std::uint32_t &first, std::uint32_t &count) const;
    D3DXHANDLE handleAt(std::uint32_t index) const
    {
        return reinterpret_cast<D3DXHANDLE>(&handles[index]);
    }
    // Sends what changed to the current pass's program (and binds textures).
    void upload();
    void releasePrograms();
    // The GLSL texts of a pass's two stages; false when the pass names a
    // stage the effect lacks.
    bool stageTexts(std::uint32_t technique, std::size_t pass, std::string &vertex, std::string &fragment) const;
    // Links the passes of a technique that have no program yet (once: a
    // pass that fails says why on stderr and stays without one).
    void linkTechnique(std::uint32_t technique);
};

} // namespace platform
