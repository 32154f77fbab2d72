// D3DX-shaped effects over GLSL: the effect compiler, effects, effect pools
// and buffers, for sources of our effect format (docs/effect-format.md).
//
// D3DXCreateEffectCompiler preprocesses and parses a source (structure
// errors fail here); CompileEffect hands out the compiled form (the
// preprocessed effect with the hashes of its files, EffectSource.h) and,
// with a device made, compiles the GLSL of every stage, so GLSL errors fail
// here. D3DXCreateEffect makes an effect on a device from the compiled
// form: it resolves the passes' stages and states (a missing stage or an
// unknown state fails here). Every failure is a false result with the
// messages in the error buffer, each "file(line): error: what", lines of
// GLSL's log mapped back to our files and lines.
//
// A technique's programs are linked (shared between effects through the
// device) when it is first used: Begin, IsParameterUsed or
// ValidateTechnique; that is when the uniforms each program reads are
// known. A pass whose stages compile but do not link says so on stderr,
// once, and draws nothing (BeginPass is false).
//
// Handles are D3DXHANDLE values as D3DX has them: a handle the effect gave
// out, or the name of a top-level parameter (or technique, where one is
// asked for), "name[i]" for an element. Values of parameters are kept by the
// effect (shared ones by its pool) and reach GL at Begin, BeginPass and
// CommitChanges, only where they changed since the program last got them.
// Matrices are D3DX row-vector matrices and are uploaded so that GLSL's
// `v * m` gives D3DX's result. Texture parameters are bound to the sampler
// units of the pass's program; a `sampler` block of the file sets those
// units' states at BeginPass. A pass's render states are set through the
// device's state table at BeginPass; Begin without D3DXFX_DONOTSAVESTATE
// keeps the values those states and sampler states had and End restores
// them.
//
// Objects are counted as COM's: a new one has one reference; Release at 0
// deletes it. An effect must be released before its pool. When its device
// goes, an effect keeps its values but draws nothing.
#pragma once

#include "platform/fx/EffectSource.h"
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DTexture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using D3DXHANDLE = const char *;
using BOOL = std::int32_t;

struct D3DXMACRO {
    const char *Name = nullptr;
    const char *Definition = nullptr;
};

enum D3DXINCLUDE_TYPE : std::uint32_t { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

// Compile flags.
inline constexpr DWORD D3DXSHADER_DEBUG = 0x1;
inline constexpr DWORD D3DXSHADER_SKIPOPTIMIZATION = 0x4;
inline constexpr DWORD D3DXSHADER_ENABLE_BACKWARDS_COMPATIBILITY = 0x1000;
// Begin flags.
inline constexpr DWORD D3DXFX_DONOTSAVESTATE = 0x1;
inline constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 0x2;
inline constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 0x4;
// Parameter flags.
inline constexpr DWORD D3DX_PARAMETER_SHARED = 0x1;

enum D3DXPARAMETER_CLASS : std::uint32_t {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : std::uint32_t {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_TEXTURE1D = 6,
    D3DXPT_TEXTURE2D = 7,
    D3DXPT_TEXTURE3D = 8,
    D3DXPT_TEXTURECUBE = 9,
};

struct D3DXPARAMETER_DESC {
    const char *Name = nullptr;
    const char *Semantic = nullptr;
    D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE Type = D3DXPT_VOID;
    UINT Rows = 0;
    UINT Columns = 0;
    UINT Elements = 0;
    UINT Annotations = 0;
    UINT StructMembers = 0;
    DWORD Flags = 0;
    UINT Bytes = 0;
};

struct D3DXTECHNIQUE_DESC {
    const char *Name = nullptr;
    UINT Passes = 0;
    UINT Annotations = 0;
};

struct D3DXPASS_DESC {
    const char *Name = nullptr;
    UINT Annotations = 0;
};

struct D3DXEFFECT_DESC {
    const char *Creator = nullptr;
    UINT Parameters = 0;
    UINT Techniques = 0;
    UINT Functions = 0;
};

// Counted as COM objects are.
class D3DXObject {
public:
    D3DXObject() = default;
    D3DXObject(const D3DXObject &) = delete;
    D3DXObject &operator=(const D3DXObject &) = delete;
    std::uint32_t AddRef() { return ++m_refs; }
    std::uint32_t Release();

protected:
    virtual ~D3DXObject() = default;

private:
    std::uint32_t m_refs = 1;
};

// An ID3DXBuffer: bytes (error texts end with a zero byte).
class D3DXBuffer : public D3DXObject {
public:
    explicit D3DXBuffer(std::string bytes) : m_bytes(std::move(bytes)) {}
    void *GetBufferPointer() { return m_bytes.data(); }
    std::uint32_t GetBufferSize() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    // The bytes as text (up to a zero byte).
    std::string text() const { return std::string(m_bytes.c_str()); }

private:
    std::string m_bytes;
};

bool D3DXCreateBuffer(std::uint32_t size, D3DXBuffer **buffer);

// The #include handler (ID3DXInclude) the compiler asks. Open hands out the
// file's bytes (kept until Close) and the name it was found as (for
// messages, cycles and the compiled form).
class ID3DXInclude {
public:
    virtual bool Open(D3DXINCLUDE_TYPE type, const char *fileName, const void *parentData, const void **data,
                      UINT *bytes, std::wstring *openedAs) = 0;
    virtual bool Close(const void *data) = 0;

protected:
    ~ID3DXInclude() = default;
};

// The values of shared parameters of the effects made with it.
class D3DXEffectPool : public D3DXObject {
public:
    struct Shared;
    D3DXEffectPool();
    ~D3DXEffectPool() override;
    // The pool's value of a shared parameter by name; null when no effect
    // declared it. (Internal to the effects.)
    Shared *find(const std::string &name) const;
    Shared *add(const fx::ParameterDecl &declaration);

private:
    std::vector<std::unique_ptr<Shared>> m_shared;
};

bool D3DXCreateEffectPool(D3DXEffectPool **pool);

class D3DXEffectCompiler : public D3DXObject {
public:
    // The compiled form (see the header comment); false with the messages.
    bool CompileEffect(DWORD flags, D3DXBuffer **compiled, D3DXBuffer **errors);
    const fx::EffectDescription &description() const { return m_description; }
    const fx::Preprocessed &preprocessed() const { return m_source; }

private:
    friend bool D3DXCreateEffectCompiler(const char *, UINT, const wchar_t *, const D3DXMACRO *, ID3DXInclude *, DWORD,
                                         D3DXEffectCompiler **, D3DXBuffer **);
    D3DXEffectCompiler() = default;
    fx::Preprocessed m_source;
    fx::EffectDescription m_description;
    std::vector<fx::Macro> m_macros;
};

// sourceName names the source in messages and the compiled form.
bool D3DXCreateEffectCompiler(const char *source, UINT length, const wchar_t *sourceName, const D3DXMACRO *defines,
                              ID3DXInclude *include, DWORD flags, D3DXEffectCompiler **compiler, D3DXBuffer **errors);

class D3DXEffect : public D3DXObject, private DeviceResource {
public:
    struct Impl;

    bool GetDesc(D3DXEFFECT_DESC *desc) const;
    D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) const;
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char *name) const;
    D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) const;
    bool GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC *desc) const;
    D3DXHANDLE GetTechnique(UINT index) const;
    D3DXHANDLE GetTechniqueByName(const char *name) const;
    bool GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC *desc) const;
    D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) const;
    D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char *name) const;
    bool GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC *desc) const;
    // Annotations of a technique, pass or parameter.
    D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) const;
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char *name) const;
    // Whether a program of the technique uses the parameter.
    bool IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) const;
    bool ValidateTechnique(D3DXHANDLE technique) const;
    bool FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE *next) const;

    // Values. Each converts between bool, int and float as D3DX does; a
    // count past the parameter's size is cut. Annotations can be read.
    bool SetValue(D3DXHANDLE parameter, const void *data, UINT bytes);
    bool GetValue(D3DXHANDLE parameter, void *data, UINT bytes) const;
    bool SetBool(D3DXHANDLE parameter, BOOL value);
    bool GetBool(D3DXHANDLE parameter, BOOL *value) const;
    bool SetBoolArray(D3DXHANDLE parameter, const BOOL *values, UINT count);
    bool SetInt(D3DXHANDLE parameter, std::int32_t value);
    bool GetInt(D3DXHANDLE parameter, std::int32_t *value) const;
    bool SetIntArray(D3DXHANDLE parameter, const std::int32_t *values, UINT count);
    bool SetFloat(D3DXHANDLE parameter, float value);
    bool GetFloat(D3DXHANDLE parameter, float *value) const;
    bool SetFloatArray(D3DXHANDLE parameter, const float *values, UINT count);
    bool GetFloatArray(D3DXHANDLE parameter, float *values, UINT count) const;
    bool SetVector(D3DXHANDLE parameter, const D3DXVECTOR4 *vector);
    bool GetVector(D3DXHANDLE parameter, D3DXVECTOR4 *vector) const;
    bool SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4 *vectors, UINT count);
    // Each element's components into one vector, the rest 0 (a vec2 reads
    // as (x, y, 0, 0)); vectors past the parameter's elements are left 0.
    bool GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4 *vectors, UINT count) const;
    bool SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX *matrix);
    bool GetMatrix(D3DXHANDLE parameter, D3DXMATRIX *matrix) const;
    bool SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX *matrices, UINT count);
    bool SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX *matrix);
    // A texture of Direct3DTexture.h (held with a reference of the effect's
    // own, as D3DX does), or a plain device texture (not held); null: none.
    bool SetTexture(D3DXHANDLE parameter, Direct3DBaseTexture *texture);
    bool SetTexture(D3DXHANDLE parameter, const DeviceTexture *texture);
    bool SetTexture(D3DXHANDLE parameter, std::nullptr_t)
    {
        return SetTexture(parameter, static_cast<Direct3DBaseTexture *>(nullptr));
    }
    // The Direct3DTexture.h texture with a reference added for the caller
    // (null when none, or a plain device texture is set).
    bool GetTexture(D3DXHANDLE parameter, Direct3DBaseTexture **texture) const;
    bool GetString(D3DXHANDLE annotation, const char **text) const;

    // A digest of every parameter's value (textures by identity) and the
    // current technique: equal digests draw alike.
    std::uint64_t valueDigest() const;

    bool SetTechnique(D3DXHANDLE technique);
    D3DXHANDLE GetCurrentTechnique() const;
    // The number of passes of the current technique; false while begun, or
    // after OnLostDevice without OnResetDevice.
    bool Begin(UINT *passes, DWORD flags);
    bool BeginPass(UINT pass);
    bool CommitChanges();
    bool EndPass();
    bool End();

    bool OnLostDevice();
    bool OnResetDevice();
    bool GetPool(D3DXEffectPool **pool) const;
    Direct3DDevice *GetDevice() const;

    // The GLSL text of a stage of a pass (vertex or fragment), as compiled:
    // for tests and for reading what the driver got.
    std::string stageSource(D3DXHANDLE pass, bool vertex) const;

private:
    friend bool D3DXCreateEffect(Direct3DDevice *, const void *, UINT, const D3DXMACRO *, ID3DXInclude *, DWORD,
                                 D3DXEffectPool *, D3DXEffect **, D3DXBuffer **);
    D3DXEffect();
    ~D3DXEffect() override;
    void onDeviceDestroyed() override;
    std::unique_ptr<Impl> m;
};

// Makes an effect from a compiled form on the device; the defines are those
// the source was compiled with (they become #define lines of each stage).
bool D3DXCreateEffect(Direct3DDevice *device, const void *data, UINT length, const D3DXMACRO *defines,
                      ID3DXInclude *include, DWORD flags, D3DXEffectPool *pool, D3DXEffect **effect,
                      D3DXBuffer **errors);

} // namespace platform
