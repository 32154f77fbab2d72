// What a post effect hands its shader beyond its fixed parameters, and the
// names under which its values are reached from outside.
//
// PostEffectParamRecord (a CONSTANT_FLOATS element, owned by its effect):
// PARAM elements of 1 to 4 floats each (TYPE "FLOAT", "FLOAT2",
// "FLOAT2_TEXEL", "FLOAT3", "FLOAT4"; another word is reported and reads as
// FLOAT) written into the shader parameters named by FILL (a child whose
// values are the names, or one attribute). prepare packs the values for a
// render size (FLOAT2_TEXEL divides x by the width and y by the height);
// upload writes them into each named parameter of an effect, cut to as
// many elements as that parameter holds. SET_ALWAYS says whether the
// effect uploads it at every draw or only at initialisation and size
// changes.
//
// PostEffectParamMapping (a STRING_MAPPING element): a name that stands
// for a fixed parameter, one component or element of one, a scale or the
// enabled switch; PostEffectMappingKind lists them with their MAPPING
// keywords. paramNr picks one of the five parameters of a family (0 to 4).
//
// Problems of the data are reported with the file and line of the element
// (engine/core/property/PropertyRead.h); what was not understood keeps its
// default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class D3DXEffect;
}

namespace Vel3D {

class XMLNode;

enum class PostEffectParamType : std::uint32_t { Float = 0, Float2 = 1, Float2Texel = 2, Float3 = 3, Float4 = 4 };

// The TYPE word of a type ("FLOAT" ...), and the type of a word (false for
// any other word).
const wchar_t *paramTypeWord(PostEffectParamType type);
bool paramTypeFromWord(const std::wstring &word, PostEffectParamType &type);

class PostEffectParamRecord {
public:
    struct Value {
        float x = 0, y = 0, z = 0, w = 0;
    };

    explicit PostEffectParamRecord(const XMLNode &element);
    // FILL, SET_ALWAYS, the PARAM values and the type; nothing prepared.
    PostEffectParamRecord(const PostEffectParamRecord &other);
    PostEffectParamRecord &operator=(const PostEffectParamRecord &) = delete;

    // Packs the values for a render size.
    void prepare(const unsigned &width, const unsigned &height);
    // Writes the packed values into every FILL parameter the effect has.
    void upload(platform::D3DXEffect &effect) const;

    const std::vector<float> &getData() const { return m_data; }
    std::uint32_t getCount() const { return m_count; }
    std::uint32_t getElementBytes() const { return m_elementBytes; }
    PostEffectParamType getType() const { return m_type; }
    const std::vector<std::string> &getFillNames() const { return m_fillNames; }
    bool getSetAlways() const { return m_setAlways; }
    const std::vector<Value> &getValues() const { return m_values; }

private:
    std::vector<float> m_data; // empty until prepared
    std::uint32_t m_count = 0;
    std::uint32_t m_elementBytes = 0;
    PostEffectParamType m_type = PostEffectParamType::Float;
    std::vector<std::string> m_fillNames;
    bool m_setAlways = false;
    std::vector<Value> m_values;
};

// Kinds of a mapping. The matrix elements are kMapM11 + 4 * (row - 1) +
// (column - 1).
enum PostEffectMappingKind : std::int32_t {
    kMapFloat = 0,
    kMapVector = 1,
    kMapVectorX = 2,
    kMapVectorY = 3,
    kMapVectorZ = 4,
    kMapVectorW = 5,
    kMapScaleX = 6,
    kMapScaleY = 7,
    kMapScaleXY = 8,
    kMapInvScaleX = 9,
    kMapInvScaleY = 10,
    kMapInvScaleXY = 11,
    kMapMatrix = 12,
    kMapM11 = 13,
    kMapM44 = 28,
    kMapEnable = 29,
};

// The kind of a MAPPING keyword ("FLOAT", "VECTOR", "VECTOR_X" ... "VECTOR_W",
// "SCALE_X", "SCALE_Y", "SCALE_XY", "INV_SCALE_X", "INV_SCALE_Y",
// "INV_SCALE_XY", "ENABLE", "MATRIX", "M_11" ... "M_44"); false for any
// other text.
bool mappingKindFromKeyword(const std::wstring &keyword, std::int32_t &kind);
// The keyword of a kind (empty for a number that is no kind).
std::wstring mappingKeyword(std::int32_t kind);

struct PostEffectParamMapping {
    std::int32_t kind = kMapFloat;
    std::int32_t paramNr = 0;
};

// One mapping of one effect, for listings; globalName is filled by the
// render manager's global mappings.
struct PostEffectParamInfo {
    std::wstring globalName;
    std::wstring effectName;
    std::wstring mappingName;
    std::int32_t kind = 0;
};

} // namespace Vel3D
