// The render manager's global string mappings: names through which the
// values of post effects are set and read, each standing for one or more
// (effect, mapping name) entries, and their initial values.
#include "engine/render/RenderManager.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/render/PostEffect.h"

#include <algorithm>

namespace Vel3D {

// Works in two rounds, all STRING_MAPPING elements and then all INITIALIZE elements, so an
// INITIALIZE may stand before the mapping it names. The post effects must be loaded already, since
// entries are found by effect name.
void RenderManager::loadMappings(const XMLNode &mappings)
{
    for (const XMLNode *child : mappings.getChildren()) {
        if (child->getName() != L"STRING_MAPPING")
            continue;
        std::wstring effectName, global, param;
        const bool complete = readText(*child, L"POSTEFFECT_NAME", effectName) &&
                              readText(*child, L"STRING", global) && readText(*child, L"PARAM_TO_CHANGE", param);
        if (!complete) {
            warnAt(*child, L"a STRING_MAPPING needs POSTEFFECT_NAME, STRING and PARAM_TO_CHANGE; it is skipped");
            continue;
        }
        PostEffect *effect = findPostEffect(effectName);
        if (!effect) {
            warnAt(*child, L"POSTEFFECT_NAME: \"" + effectName + L"\" names no post effect; the mapping is skipped");
            continue;
        }
        // Creates the mapping on first use of the name. This comes after the effect was found, so
        // a skipped element leaves no empty mapping behind.
        std::vector<PostEffectStringTarget> &entries = m_stringMappings[global];
        // The entry holds a plain pointer without a reference, so it must be taken out before its
        // effect is released. An equal entry is not added twice, which keeps a repeated load from
        // setting an effect twice.
        const PostEffectStringTarget entry{effect, param};
        if (std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(entry);
        // Sets through the global name, not just the new entry: if "glow" already stands for
        // effect A and this element adds B with INITIAL_VALUE 0.5, both A and B get 0.5.
        applyInitialValues(*child, global);
    }
    for (const XMLNode *child : mappings.getChildren()) {
        if (child->getName() != L"INITIALIZE")
            continue;
        std::wstring global;
        if (!readText(*child, L"STRING", global)) {
            warnAt(*child, L"an INITIALIZE without STRING sets nothing");
            continue;
        }
        if (!findStringMapping(global))
            warnAt(*child, L"STRING: \"" + global + L"\" names no mapping; nothing is set");
        else
            applyInitialValues(*child, global);
    }
}

// The three attributes are independent, and one element may give several. The setters' answers are
// not looked at, so an effect that refuses a value causes no warning here.
void RenderManager::applyInitialValues(const XMLNode &element, const std::wstring &name)
{
    float value = 0;
    if (readFloat(element, L"INITIAL_VALUE", value))
        setPostEffectParamFloat(name, value);
    std::vector<float> numbers;
    if (readFloats(element, L"INITIAL_VECTOR", numbers)) {
        // Numbers beyond the fourth are ignored; fewer than four set nothing.
        if (numbers.size() >= 4)
            setPostEffectParamVector(name, D3DXVECTOR4(numbers[0], numbers[1], numbers[2], numbers[3]));
        else
            warnAt(element, L"INITIAL_VECTOR needs four numbers; it is ignored");
    }
    if (readFloats(element, L"INITIAL_MATRIX", numbers)) {
        if (numbers.size() >= 16) {
            D3DXMATRIX matrix;
            // The numbers are given row by row: the seventh, i = 6, goes to m[1][2].
            for (int i = 0; i < 16; ++i)
                matrix.m[i / 4][i % 4] = numbers[static_cast<std::size_t>(i)];
            setPostEffectParamMatrix(name, matrix);
        } else {
            warnAt(element, L"INITIAL_MATRIX needs sixteen numbers; it is ignored");
        }
    }
}

const std::vector<PostEffectStringTarget> *RenderManager::findStringMapping(const std::wstring &name) const
{
    // Null means that the name has no mapping, which callers keep apart from a mapping with no
    // entries. The pointer leads into the map and lasts only as long as that mapping does.
    const auto found = m_stringMappings.find(name);
    return found == m_stringMappings.end() ? nullptr : &found->second;
}

namespace {

// The AND of `set` over the entries (true for none); false for no mapping.
template <class Set>
bool setEach(const std::vector<PostEffectStringTarget> *entries, Set set)
{
    if (!entries)
        return false;
    bool all = true;
    // The call stands left of the && so that it runs for every entry, even after a refusal.
    // Answers of true, false, true still set all three effects and give false; with the operands
    // swapped, the third would be skipped.
    for (const PostEffectStringTarget &entry : *entries)
        all = set(*entry.effect, entry.paramName) && all;
    return all;
}

} // namespace

bool RenderManager::setPostEffectParamFloat(const std::wstring &name, const float &value)
{
    return setEach(findStringMapping(name),
                   [&](PostEffect &effect, const std::wstring &param) { return effect.setFloatByName(param, value); });
}

bool RenderManager::setPostEffectParamVector(const std::wstring &name, const D3DXVECTOR4 &value)
{
    return setEach(findStringMapping(name),
                   [&](PostEffect &effect, const std::wstring &param) { return effect.setVectorByName(param, value); });
}

bool RenderManager::setPostEffectParamMatrix(const std::wstring &name, const D3DXMATRIX &value)
{
    return setEach(findStringMapping(name),
                   [&](PostEffect &effect, const std::wstring &param) { return effect.setMatrixByName(param, value); });
}

bool RenderManager::getPostEffectParamFloat(const std::wstring &name, float &out)
{
    const std::vector<PostEffectStringTarget> *entries = findStringMapping(name);
    if (!entries)
        return false;
    // Each entry overwrites the one before. Without entries the caller's value stays as it was
    // although the answer is true, so callers should initialise it.
    for (const PostEffectStringTarget &entry : *entries)
        out = entry.effect->getFloatByName(entry.paramName);
    return true;
}

bool RenderManager::getPostEffectParamVector(const std::wstring &name, D3DXVECTOR4 &out)
{
    const std::vector<PostEffectStringTarget> *entries = findStringMapping(name);
    if (!entries)
        return false;
    for (const PostEffectStringTarget &entry : *entries)
        out = entry.effect->getVectorByName(entry.paramName);
    return true;
}

std::vector<PostEffectParamInfo> RenderManager::getPostEffectParamList() const
{
    // Joins each entry with its effect's own infos by mapping name. An entry whose name the effect
    // does not list adds nothing, and a value reached through two global names is listed once
    // under each.
    std::vector<PostEffectParamInfo> list;
    for (const auto &[global, entries] : m_stringMappings)
        for (const PostEffectStringTarget &entry : entries)
            for (PostEffectParamInfo info : entry.effect->getParamInfo())
                if (info.mappingName == entry.paramName) {
                    // The loop variable is a copy, so the global name can be filled in and the
                    // info moved into the list without touching the effect's own.
                    info.globalName = global;
                    list.push_back(std::move(info));
                }
    return list;
}

} // namespace Vel3D
