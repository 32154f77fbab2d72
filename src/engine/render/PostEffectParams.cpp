/*
 * Turns CONSTANT_FLOATS elements into packed float arrays for shader parameters, and translates
 * mapping keywords to kind numbers and back. A record is read once from XML, keeping four floats
 * per PARAM; prepare then packs as many of them as the type uses, and upload copies the packed
 * array into an effect. The order matters: until prepare has run the array is empty and upload
 * writes nothing, and a new render size needs another prepare. Type and keyword lookups share the
 * tables below, so both directions agree.
 */
#include "engine/render/PostEffectParams.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/TextConvert.h"
#include "platform/gl/D3DXEffect.h"

#include <algorithm>
#include <array>

namespace Vel3D {

namespace {

struct TypeInfo {
    const wchar_t *word;
    std::uint32_t components;
};

// The position in this table is the numeric value of PostEffectParamType. Both lookups cast
// between index and enum, so a new type needs the same place in both.
constexpr std::array<TypeInfo, 5> kTypes{{
    {L"FLOAT", 1},
    {L"FLOAT2", 2},
    {L"FLOAT2_TEXEL", 2},
    {L"FLOAT3", 3},
    {L"FLOAT4", 4},
}};

// The keywords in the order they are compared; kinds 13 to 28 follow as
// "M_rc".
struct KeywordInfo {
    const wchar_t *keyword;
    std::int32_t kind;
};

constexpr std::array<KeywordInfo, 13> kKeywords{{
    {L"FLOAT", kMapFloat},
    {L"VECTOR", kMapVector},
    {L"VECTOR_X", kMapVectorX},
    {L"VECTOR_Y", kMapVectorY},
    {L"VECTOR_Z", kMapVectorZ},
    {L"VECTOR_W", kMapVectorW},
    {L"SCALE_X", kMapScaleX},
    {L"SCALE_Y", kMapScaleY},
    {L"SCALE_XY", kMapScaleXY},
    {L"INV_SCALE_X", kMapInvScaleX},
    {L"INV_SCALE_Y", kMapInvScaleY},
    {L"INV_SCALE_XY", kMapInvScaleXY},
    {L"ENABLE", kMapEnable},
}};

} // namespace

const wchar_t *paramTypeWord(PostEffectParamType type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < kTypes.size() ? kTypes[index].word : L"";
}

bool paramTypeFromWord(const std::wstring &word, PostEffectParamType &type)
{
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (word == kTypes[i].word) {
            // The output is written on a match only, so a caller's default survives an unknown
            // word.
            type = static_cast<PostEffectParamType>(i);
            return true;
        }
    return false;
}

bool mappingKindFromKeyword(const std::wstring &keyword, std::int32_t &kind)
{
    for (const KeywordInfo &k : kKeywords)
        if (keyword == k.keyword) {
            kind = k.kind;
            return true;
        }
    if (keyword == L"MATRIX") {
        kind = kMapMatrix;
        return true;
    }
    if (keyword.size() == 4 && keyword.compare(0, 2, L"M_") == 0 && keyword[2] >= L'1' && keyword[2] <= L'4' &&
        keyword[3] >= L'1' && keyword[3] <= L'4') {
        // Row and column digits run from 1 to 4. "M_23" gives 13 + 4 * 1 + 2 = 19, and "M_11"
        // gives 13 itself.
        kind = kMapM11 + 4 * (keyword[2] - L'1') + (keyword[3] - L'1');
        return true;
    }
    return false;
}

std::wstring mappingKeyword(std::int32_t kind)
{
    for (const KeywordInfo &k : kKeywords)
        if (k.kind == kind)
            return k.keyword;
    if (kind == kMapMatrix)
        return L"MATRIX";
    if (kind >= kMapM11 && kind <= kMapM44) {
        const int index = kind - kMapM11;
        // Inverse of the parsing above: kind 19 has index 6, so row 6 / 4 + 1 = 2 and column 6 % 4
        // + 1 = 3, "M_23".
        return std::wstring(L"M_") + static_cast<wchar_t>(L'1' + index / 4) + static_cast<wchar_t>(L'1' + index % 4);
    }
    return {};
}

PostEffectParamRecord::PostEffectParamRecord(const XMLNode &element)
{
    // A FILL child wins over a FILL attribute, which is looked at only when there is no such
    // child.
    if (const XMLNode *fill = element.getChild(L"FILL")) {
        for (const XMLProperty *value : fill->getValues())
            m_fillNames.push_back(toNarrow(value->getValue()));
    } else {
        std::wstring name;
        if (readText(element, L"FILL", name))
            m_fillNames.push_back(toNarrow(name));
    }
    if (m_fillNames.empty())
        warnAt(element, L"FILL names no shader parameter; the record fills nothing");
    readBool(element, L"SET_ALWAYS", m_setAlways);
    for (const XMLNode *child : element.getChildren()) {
        if (child->getName() != L"PARAM")
            continue;
        Value v;
        readFloat(*child, L"X", v.x);
        readFloat(*child, L"Y", v.y);
        readFloat(*child, L"Z", v.z);
        readFloat(*child, L"W", v.w);
        m_values.push_back(v);
    }
    std::wstring word;
    if (readText(element, L"TYPE", word) && !paramTypeFromWord(word, m_type))
        warnAt(element, L"TYPE: \"" + word + L"\" is no parameter type; FLOAT is kept");
}

// The packed data, count and element size are left out, so a copy uploads nothing until its own
// prepare has run.
PostEffectParamRecord::PostEffectParamRecord(const PostEffectParamRecord &other)
    : m_type(other.m_type), m_fillNames(other.m_fillNames), m_setAlways(other.m_setAlways), m_values(other.m_values)
{
}

void PostEffectParamRecord::prepare(const unsigned &width, const unsigned &height)
{
    m_data.clear();
    m_count = static_cast<std::uint32_t>(m_values.size());
    const auto type = static_cast<std::size_t>(m_type);
    if (type >= kTypes.size()) {
        m_elementBytes = 0;
        return;
    }
    const std::uint32_t components = kTypes[type].components;
    m_elementBytes = 4 * components;
    m_data.reserve(static_cast<std::size_t>(m_count) * components);
    for (const Value &v : m_values) {
        const float all[4] = {v.x, v.y, v.z, v.w};
        for (std::uint32_t c = 0; c < components; ++c)
            m_data.push_back(all[c]);
        // The two floats just pushed are x and y. A value of (2, 3) at 800 x 600 becomes (0.0025,
        // 0.005), an offset of two by three texels.
        if (m_type == PostEffectParamType::Float2Texel) {
            m_data[m_data.size() - 2] /= static_cast<float>(width);
            m_data[m_data.size() - 1] /= static_cast<float>(height);
        }
    }
}

void PostEffectParamRecord::upload(platform::D3DXEffect &effect) const
{
    // This also keeps the division by m_elementBytes below from dividing by zero.
    if (m_elementBytes == 0 || m_data.empty())
        return;
    for (const std::string &name : m_fillNames) {
        const platform::D3DXHANDLE handle = effect.GetParameterByName(nullptr, name.c_str());
        platform::D3DXPARAMETER_DESC desc;
        if (!handle || !effect.GetParameterDesc(handle, &desc))
            continue;
        // Cuts to whole elements: three FLOAT4 values (16 bytes each) into a parameter of 32 bytes
        // write two. A parameter smaller than one element is left alone.
        const std::uint32_t n = std::min(m_count, desc.Bytes / m_elementBytes);
        if (n > 0)
            effect.SetValue(handle, m_data.data(), n * m_elementBytes);
    }
}

} // namespace Vel3D
