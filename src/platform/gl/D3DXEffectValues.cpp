// Setting and reading the values of an effect's parameters and annotations.
#include "platform/gl/internal/EffectInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

using namespace internal;

namespace {

// Keeps each numeric parameter as 32-bit words in its declared type and converts on the way in and
// out. Numeric setters end in store and numeric getters in load, which resolve the handle, refuse
// samplers and clip the length to the elements the handle covers. A change gives the value a new
// version, by which drawing knows that it must be sent again. Textures go through textureValue
// instead, and the scalar getters also answer for numeric annotations.
enum class Kind { Bool, Int, Float };

// Vectors and matrices fall through to Float, the type of their components. Samplers would too,
// but store and load turn them away before asking.
Kind kindOf(fx::ParamType type)
{
    if (type == fx::ParamType::Bool)
        return Kind::Bool;
    if (type == fx::ParamType::Int)
        return Kind::Int;
    return Kind::Float;
}

// The result is the word as the parameter stores it: 1.5 becomes the bits 0x3FC00000 for Float, 1
// for Int and 1 for Bool.
std::uint32_t fromFloat(Kind kind, float f)
{
    switch (kind) {
    case Kind::Bool: return f != 0.0f ? 1u : 0u;
    case Kind::Int:
        // The test is negated because every comparison with NaN is false, and converting such a
        // value to an integer is undefined in C++. So 3e9 gives the largest integer, while -3e9
        // and NaN give the smallest.
        if (!(f > -2147483648.0f && f < 2147483648.0f)) // NaN and out of range
            return f > 0.0f ? 0x7FFFFFFFu : 0x80000000u;
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(f));
    case Kind::Float: return floatToState(f);
    }
    return 0;
}

std::uint32_t fromInt(Kind kind, std::int32_t i)
{
    switch (kind) {
    case Kind::Bool: return i != 0 ? 1u : 0u;
    case Kind::Int: return static_cast<std::uint32_t>(i);
    // A float holds 24 significant bits, so larger integers may be rounded: 16777217 is stored as
    // 16777216.
    case Kind::Float: return floatToState(static_cast<float>(i));
    }
    return 0;
}

float toFloat(Kind kind, std::uint32_t word)
{
    switch (kind) {
    // SetValue can store any word in a Bool, so every nonzero word counts as true, not just 1.
    case Kind::Bool: return word ? 1.0f : 0.0f;
    case Kind::Int: return static_cast<float>(static_cast<std::int32_t>(word));
    case Kind::Float: return stateToFloat(word);
    }
    return 0;
}

// The reverse of fromFloat, with the same limits at the ends of the range; a fraction is cut
// toward zero, so -2.7 reads as -2.
std::int32_t toInt(Kind kind, std::uint32_t word)
{
    if (kind != Kind::Float)
        return kind == Kind::Bool ? (word ? 1 : 0) : static_cast<std::int32_t>(word);
    const float f = stateToFloat(word);
    if (!(f > -2147483648.0f && f < 2147483648.0f))
        return f > 0.0f ? 0x7FFFFFFF : static_cast<std::int32_t>(0x80000000u);
    return static_cast<std::int32_t>(f);
}

// The words of a handle's elements, written through `write` (index within
// the span, word) for `n` words; a new version only when something changed.
template <class Write>
bool store(D3DXEffect::Impl &m, D3DXHANDLE handle, std::size_t n, Write write)
{
    std::uint32_t first = 0, count = 0;
    // first and count tell which elements the handle stands for, so the same code serves a whole
    // array and a single element of it.
    ParameterRecord *r = m.parameter(handle, first, count);
    if (!r || fx::isSamplerType(r->decl.type))
        return false;
    const std::size_t components = fx::componentCount(r->decl.type);
    ParamValue &v = r->value();
    // The offset is in words: element 2 of a Vec4 array starts at word 2 * 4 = 8.
    std::uint32_t *words = v.words.data() + first * components;
    // Surplus input is dropped without an error and short input leaves the remaining words as they
    // were: 16 floats given to one Vec4 write 4, and 2 floats write only x and y.
    const std::size_t span = std::min(n, count * components);
    bool changed = false;
    const Kind kind = kindOf(r->decl.type);
    for (std::size_t i = 0; i < span; ++i) {
        const std::uint32_t word = write(kind, i);
        // Words are compared as bits, so storing the same NaN again is no change, while 0.0 over
        // -0.0 is one.
        changed = changed || words[i] != word;
        words[i] = word;
    }
    // One new version covers the whole call. Setting equal values keeps the old one, which spares
    // the upload.
    if (changed)
        v.version = nextValueVersion();
    return true;
}

// The mirror of store with the same clipping: output past the handle's elements is not written,
// yet the result is still true.
template <class Read>
bool load(const D3DXEffect::Impl &m, D3DXHANDLE handle, std::size_t n, Read read)
{
    std::uint32_t first = 0, count = 0;
    const ParameterRecord *r = m.parameter(handle, first, count);
    if (!r || fx::isSamplerType(r->decl.type))
        return false;
    const std::size_t components = fx::componentCount(r->decl.type);
    const std::uint32_t *words = r->value().words.data() + first * components;
    const std::size_t span = std::min(n, count * components);
    for (std::size_t i = 0; i < span; ++i)
        read(kindOf(r->decl.type), i, words[i]);
    return true;
}

// Null for a handle of any other kind, so the getters also use it to tell annotations from
// parameters.
const fx::Annotation *annotationOf(const D3DXEffect::Impl &m, D3DXHANDLE handle)
{
    const HandleRecord *h = m.resolve(handle);
    return h && h->kind == HandleRecord::Annotation ? &m.annotations[h->a] : nullptr;
}

// The number of a numeric annotation; false for a string (or no annotation).
bool annotationNumber(const D3DXEffect::Impl &m, D3DXHANDLE handle, double &value)
{
    const fx::Annotation *a = annotationOf(m, handle);
    if (!a || a->type == fx::AnnotationType::String)
        return false;
    value = a->type == fx::AnnotationType::Float ? a->floatValue : a->intValue;
    return true;
}

} // namespace

// Copies raw words without conversion: the data must already be in the parameter's own type. Bytes
// beyond the last full word are ignored, so 10 bytes set two words.
bool D3DXEffect::SetValue(D3DXHANDLE parameter, const void *data, UINT bytes)
{
    if (!data)
        return false;
    return store(*m, parameter, bytes / 4, [&](Kind, std::size_t i) {
        std::uint32_t word = 0;
        // The caller's data need not be aligned for a 32-bit read, hence the copy.
        std::memcpy(&word, static_cast<const char *>(data) + 4 * i, 4);
        return word;
    });
}

// Gives the words as stored, without conversion. Where the buffer is larger than the parameter,
// its tail keeps its old contents.
bool D3DXEffect::GetValue(D3DXHANDLE parameter, void *data, UINT bytes) const
{
    if (!data)
        return false;
    return load(*m, parameter, bytes / 4,
                [&](Kind, std::size_t i, std::uint32_t word) { std::memcpy(static_cast<char *>(data) + 4 * i, &word, 4); });
}

// The scalar setters are arrays of one: on a vector or matrix they change the first component
// only.
bool D3DXEffect::SetBool(D3DXHANDLE parameter, BOOL value) { return SetBoolArray(parameter, &value, 1); }

bool D3DXEffect::GetBool(D3DXHANDLE parameter, BOOL *value) const
{
    if (!value)
        return false;
    double number = 0;
    if (annotationNumber(*m, parameter, number)) {
        *value = number != 0.0;
        return true;
    }
    // A string annotation also fails annotationNumber, so annotations are ruled out here before
    // the handle is looked up as a parameter.
    return !annotationOf(*m, parameter) &&
           load(*m, parameter, 1, [&](Kind k, std::size_t, std::uint32_t w) { *value = toInt(k, w) != 0; });
}

bool D3DXEffect::SetBoolArray(D3DXHANDLE parameter, const BOOL *values, UINT count)
{
    if (!values)
        return false;
    // Any nonzero BOOL is made 1 first; otherwise a 5 would be stored as 5 in an Int parameter.
    return store(*m, parameter, count, [&](Kind k, std::size_t i) { return fromInt(k, values[i] != 0 ? 1 : 0); });
}

bool D3DXEffect::SetInt(D3DXHANDLE parameter, std::int32_t value) { return SetIntArray(parameter, &value, 1); }

bool D3DXEffect::GetInt(D3DXHANDLE parameter, std::int32_t *value) const
{
    if (!value)
        return false;
    double number = 0;
    // Annotation numbers beyond the integer range stop at its ends, and fractions are cut: 2.9
    // reads as 2.
    if (annotationNumber(*m, parameter, number)) {
        *value = number >= 2147483647.0    ? 0x7FFFFFFF
                 : number <= -2147483648.0 ? static_cast<std::int32_t>(0x80000000u)
                                           : static_cast<std::int32_t>(number);
        return true;
    }
    return !annotationOf(*m, parameter) &&
           load(*m, parameter, 1, [&](Kind k, std::size_t, std::uint32_t w) { *value = toInt(k, w); });
}

bool D3DXEffect::SetIntArray(D3DXHANDLE parameter, const std::int32_t *values, UINT count)
{
    if (!values)
        return false;
    return store(*m, parameter, count, [&](Kind k, std::size_t i) { return fromInt(k, values[i]); });
}

bool D3DXEffect::SetFloat(D3DXHANDLE parameter, float value) { return SetFloatArray(parameter, &value, 1); }

bool D3DXEffect::GetFloat(D3DXHANDLE parameter, float *value) const
{
    if (!value)
        return false;
    double number = 0;
    if (annotationNumber(*m, parameter, number)) {
        *value = static_cast<float>(number);
        return true;
    }
    return !annotationOf(*m, parameter) && GetFloatArray(parameter, value, 1);
}

// The count is in floats, not elements: 8 floats fill two elements of a Vec4 array.
bool D3DXEffect::SetFloatArray(D3DXHANDLE parameter, const float *values, UINT count)
{
    if (!values)
        return false;
    return store(*m, parameter, count, [&](Kind k, std::size_t i) { return fromFloat(k, values[i]); });
}

// Reads across element borders like its setter, converting each word from the parameter's type: an
// Int holding 3 reads as 3.0.
bool D3DXEffect::GetFloatArray(D3DXHANDLE parameter, float *values, UINT count) const
{
    if (!values)
        return false;
    return load(*m, parameter, count, [&](Kind k, std::size_t i, std::uint32_t w) { values[i] = toFloat(k, w); });
}

bool D3DXEffect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4 *vector)
{
    return SetVectorArray(parameter, vector, 1);
}

bool D3DXEffect::GetVector(D3DXHANDLE parameter, D3DXVECTOR4 *vector) const
{
    if (!vector)
        return false;
    // Components the parameter lacks stay zero: a Vec2 of (3, 4) reads as (3, 4, 0, 0).
    float f[4] = {0, 0, 0, 0};
    std::uint32_t first = 0, count = 0;
    const ParameterRecord *r = m->parameter(parameter, first, count);
    // The limit of four matches the size of f; a Mat4 gives its first row.
    if (!r || !GetFloatArray(parameter, f, std::min(4u, fx::componentCount(r->decl.type))))
        return false;
    *vector = D3DXVECTOR4(f);
    return true;
}

bool D3DXEffect::SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4 *vectors, UINT count)
{
    std::uint32_t first = 0, n = 0;
    const ParameterRecord *r = m->parameter(parameter, first, n);
    if (!vectors || !r)
        return false;
    // Each vector fills one element's components (four at most).
    const unsigned components = fx::componentCount(r->decl.type);
    const unsigned used = std::min(4u, components);
    // The length is in words, and the function maps each word back to its vector. For a Vec2 array
    // word 3 is element 1, component 1, so it takes vectors[1].y. For a Mat4 array word 20 is
    // element 1, component 4, past the four a vector has, so it becomes 0.
    return store(*m, parameter, static_cast<std::size_t>(count) * components, [&](Kind k, std::size_t i) {
        const std::size_t element = i / components, c = i % components;
        // Indexing from x relies on the four components lying one after the other.
        const float *v = &vectors[element].x;
        return fromFloat(k, c < used ? v[c] : 0.0f);
    });
}

bool D3DXEffect::GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4 *vectors, UINT count) const
{
    std::uint32_t first = 0, n = 0;
    const ParameterRecord *r = m->parameter(parameter, first, n);
    if (!vectors || !r)
        return false;
    const unsigned components = fx::componentCount(r->decl.type);
    const unsigned used = std::min(4u, components);
    // Clearing first leaves zeros in the components the parameter lacks and in vectors past its
    // last element, as load writes neither.
    for (UINT i = 0; i < count; ++i)
        vectors[i] = D3DXVECTOR4(0, 0, 0, 0);
    return load(*m, parameter, static_cast<std::size_t>(count) * components,
                [&](Kind k, std::size_t i, std::uint32_t w) {
                    const std::size_t element = i / components, c = i % components;
                    // For a matrix, words 4 to 15 of each element are passed over, so each vector
                    // receives a first row.
                    if (c < used)
                        (&vectors[element].x)[c] = toFloat(k, w);
                });
}

bool D3DXEffect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX *matrix) { return SetMatrixArray(parameter, matrix, 1); }

// Other types are refused, so a true result means that all sixteen floats were filled.
bool D3DXEffect::GetMatrix(D3DXHANDLE parameter, D3DXMATRIX *matrix) const
{
    std::uint32_t first = 0, count = 0;
    const ParameterRecord *r = m->parameter(parameter, first, count);
    if (!matrix || !r || r->decl.type != fx::ParamType::Mat4)
        return false;
    return GetFloatArray(parameter, &matrix->_11, 16);
}

bool D3DXEffect::SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX *matrices, UINT count)
{
    std::uint32_t first = 0, n = 0;
    const ParameterRecord *r = m->parameter(parameter, first, n);
    if (!matrices || !r || r->decl.type != fx::ParamType::Mat4)
        return false;
    // The words keep D3DX's row order; the transposition for GLSL is left to the upload. Word 21
    // is matrix 1, float 5, which is _22.
    return store(*m, parameter, static_cast<std::size_t>(count) * 16,
                 [&](Kind k, std::size_t i) { return fromFloat(k, (&matrices[i / 16]._11)[i % 16]); });
}

bool D3DXEffect::SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX *matrix)
{
    // Tested here because the transposition reads the matrix before SetMatrix could refuse a null.
    if (!matrix)
        return false;
    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, matrix);
    return SetMatrix(parameter, &t);
}

namespace {

// Accepts just what store refuses: the result is null unless the parameter is a sampler. The
// element is not used, as a sampler parameter has one texture value.
ParamValue *textureValue(D3DXEffect::Impl &m, D3DXHANDLE parameter)
{
    std::uint32_t first = 0, count = 0;
    ParameterRecord *r = m.parameter(parameter, first, count);
    return r && fx::isSamplerType(r->decl.type) ? &r->value() : nullptr;
}

} // namespace

bool D3DXEffect::SetTexture(D3DXHANDLE parameter, Direct3DBaseTexture *texture)
{
    ParamValue *v = textureValue(*m, parameter);
    if (!v)
        return false;
    // A value holds either a D3D texture or a device texture, so setting one clears the other. The
    // second test makes that happen even when the D3D texture is the same, for instance null over
    // a device texture.
    if (v->texture.get() != texture || v->deviceTexture) {
        v->texture.share(texture);
        v->deviceTexture = nullptr;
        v->version = nextValueVersion();
    }
    return true;
}

bool D3DXEffect::SetTexture(D3DXHANDLE parameter, const DeviceTexture *texture)
{
    ParamValue *v = textureValue(*m, parameter);
    if (!v)
        return false;
    if (v->deviceTexture != texture || v->texture) {
        v->texture.reset();
        // A plain pointer without a reference: the caller keeps the device texture alive for as
        // long as it is set.
        v->deviceTexture = texture;
        v->version = nextValueVersion();
    }
    return true;
}

// The caller receives a reference of its own and must release it. A parameter holding a device
// texture, or nothing, gives null and still returns true.
bool D3DXEffect::GetTexture(D3DXHANDLE parameter, Direct3DBaseTexture **texture) const
{
    const ParamValue *v = textureValue(*m, parameter);
    if (!v || !texture)
        return false;
    *texture = v->texture.get();
    if (*texture)
        (*texture)->AddRef();
    return true;
}

// The text stays the annotation's property: the caller neither frees it nor uses it after the
// effect is gone.
bool D3DXEffect::GetString(D3DXHANDLE annotation, const char **text) const
{
    const fx::Annotation *a = annotationOf(*m, annotation);
    if (!a || !text || a->type != fx::AnnotationType::String)
        return false;
    *text = a->text.c_str();
    return true;
}

// Digests the technique and the values but not their versions, so changing a value and setting it
// back gives the old digest again. Equal digests make equal values likely, not certain.
std::uint64_t D3DXEffect::valueDigest() const
{
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::uint64_t word) {
        h = (h ^ word) * 1099511628211ull;
        // Multiplication carries bits only upward; the shift brings the high half back into the
        // low one.
        h ^= h >> 32;
    };
    mix(m->technique);
    for (const ParameterRecord &p : m->parameters) {
        const ParamValue &v = p.value();
        // The length marks where one parameter ends and the next begins.
        mix(v.words.size());
        for (std::uint32_t word : v.words)
            mix(word);
        // Textures count by address, so new pixels in the same texture leave the digest as it was.
        mix(reinterpret_cast<std::uintptr_t>(v.texture.get()));
        mix(reinterpret_cast<std::uintptr_t>(v.deviceTexture));
    }
    return h;
}

} // namespace platform
