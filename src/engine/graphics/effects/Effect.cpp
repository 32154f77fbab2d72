// The effect object: macros, tables, user names, the cache file's name and
// the device's signals. Loading is in EffectLoad.cpp.
#include "engine/graphics/effects/Effect.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectLog.h"
#include "platform/base/Utf.h"

#include <algorithm>

namespace Vel3D {

// Both switches are shared by all effects and are read in compile(), so a change counts from the
// next load on and leaves loaded effects as they are.
bool Effect::readCache = true;
bool Effect::writeCache = true;
const std::wstring Effect::cacheFolderName = L"FXCache";

namespace {

constexpr std::size_t kMaxMacroText = 1024;
constexpr std::size_t kMaxComponent = 64;
constexpr std::size_t kMaxFileName = 200;

// Cuts after the conversion, so the limit counts narrow characters, not wide ones.
// EffectMacroSet::load passes the name and the definition of a macro through it.
std::string macroText(const std::wstring &text)
{
    std::string narrow = toNarrow(text);
    if (narrow.size() > kMaxMacroText)
        narrow.resize(kMaxMacroText);
    return narrow;
}

// A part of a cache file's name taken from data: no separator, ':',
// control character or "..", and not too long.
std::wstring cacheComponent(const std::wstring &text)
{
    std::wstring out;
    for (const wchar_t c : text) {
        if (out.size() >= kMaxComponent)
            break;
        // An unwanted character becomes one '_', so the length is not changed by the replacement.
        // A dot is replaced only when the last character put out is a dot too: "a/b:c..d" gives
        // "a_b_c._d", while the dot in "a.b" stays.
        if (c == L'\\' || c == L'/' || c == L':' || c < 0x20 || (c == L'.' && !out.empty() && out.back() == L'.'))
            out += L'_';
        else
            out += c;
    }
    return out;
}

} // namespace

// ---- macros ----

const platform::D3DXMACRO *EffectMacroSet::getMacroArray()
{
    macroArray.clear();
    // The pairs are bound by reference because the entries keep bare c_str() pointers into them.
    // The array is therefore good only until the pairs change; after appending macros it has to be
    // asked for again.
    for (const auto &[name, definition] : pairs)
        macroArray.push_back(platform::D3DXMACRO{name.c_str(), definition.c_str()});
    // The null name and definition mark the end for the reader, which gets no count. An empty set
    // gives an array of just this entry.
    macroArray.push_back(platform::D3DXMACRO{});
    return macroArray.data();
}

void EffectMacroSet::load(const XMLNode &macros)
{
    // Whatever was loaded or appended before is dropped here, so appendMacros has to come after
    // the element's MACROS are read.
    pairs.clear();
    for (const XMLNode *macro : macros.getChildren()) {
        if (macro->getName() != L"MACRO")
            continue;
        checkNames(*macro, {L"NAME", L"DEFINITION"}, {});
        std::wstring name, definition;
        const bool named = readText(*macro, L"NAME", name);
        if (!named || !readText(*macro, L"DEFINITION", definition)) {
            warnAt(*macro, named ? L"MACRO without DEFINITION skipped" : L"MACRO without NAME skipped");
            continue;
        }
        pairs.emplace_back(macroText(name), macroText(definition));
    }
}

// ---- the effect ----

bool isSafeEffectName(const std::wstring &name)
{
    // ".." is refused anywhere, so "a..b" fails although it is no path step; a single dot is
    // allowed.
    return name.find(L'\\') == std::wstring::npos && name.find(L'/') == std::wstring::npos &&
           name.find(L"..") == std::wstring::npos;
}

Effect::Effect(bool shaderDebugging) : m_shaderDebugging(shaderDebugging) {}

Effect::~Effect() { releaseEffect(); }

void Effect::releaseEffect()
{
    if (m_effect)
        m_effect->Release();
    m_effect = nullptr;
    m_loaded = false;
    // The lists are the owners, since they hold every info once; a map can lack one when two
    // entries had the same name. Pointers got from the find methods or the lists are dead after
    // this.
    for (EffectParameterInfo *p : m_parameterList)
        delete p;
    for (EffectTechniqueInfo *t : m_techniqueList)
        delete t;
    m_parameterList.clear();
    m_parameters.clear();
    m_techniqueList.clear();
    m_techniques.clear();
}

void Effect::readTables(const XMLNode &element)
{
    // Needs a created effect: loadEffect calls this only after compile() has succeeded, with the
    // lists already emptied by releaseEffect.
    platform::D3DXEffect &e = *m_effect;
    // The first null handle ends the listing. The order of the list is the index order that
    // getTechniqueByIndex relies on.
    for (platform::UINT i = 0;; ++i) {
        const platform::D3DXHANDLE handle = e.GetTechnique(i);
        if (!handle)
            break;
        auto *info = new EffectTechniqueInfo();
        info->handle = handle;
        e.GetTechniqueDesc(handle, &info->desc);
        info->name = toWide(info->desc.Name ? info->desc.Name : "");
        // Of two techniques with one name the map keeps the later, while the list keeps both.
        m_techniques[info->name] = info;
        m_techniqueList.push_back(info);
    }
    for (platform::UINT i = 0;; ++i) {
        const platform::D3DXHANDLE handle = e.GetParameter(nullptr, i);
        if (!handle)
            break;
        auto *info = new EffectParameterInfo();
        info->handle = handle;
        e.GetParameterDesc(handle, &info->desc);
        info->name = toWide(info->desc.Name ? info->desc.Name : "");
        m_parameters[info->name] = info;
        m_parameterList.push_back(info);
    }
    // User names come last because they rename entries of the maps just filled. They apply in the
    // order of the children: once "a" has become "b", a later child finds it only as "b".
    for (const XMLNode *child : element.getChildren()) {
        const bool parameter = child->getName() == L"HANDLE_USERNAME";
        if (!parameter && child->getName() != L"TECHNIQUE_USERNAME")
            continue;
        std::wstring name, userName;
        if (!readText(*child, L"NAME", name) || !readText(*child, L"USER_NAME", userName)) {
            warnAt(*child, L"needs NAME and USER_NAME");
            continue;
        }
        if (parameter)
            setParameterUserName(name, userName);
        else
            setTechniqueUserName(name, userName);
    }
}

namespace {

// Changes the key of the lookup map and the info's own name. The info keeps its place in the
// owning list, so indices and ownership stay as they were; a name the map lacks is passed over
// without a word.
template <class Info>
void rename(std::map<std::wstring, Info *> &map, const std::wstring &name, const std::wstring &userName)
{
    const auto found = map.find(name);
    if (found == map.end())
        return;
    Info *info = found->second;
    // Erased before the insert, so that a user name equal to the old name still leaves the entry
    // in the map.
    map.erase(found);
    info->name = userName;
    map[userName] = info;
}

} // namespace

void Effect::setParameterUserName(const std::wstring &name, const std::wstring &userName)
{
    rename(m_parameters, name, userName);
}

void Effect::setTechniqueUserName(const std::wstring &name, const std::wstring &userName)
{
    rename(m_techniques, name, userName);
}

platform::D3DXHANDLE Effect::getParameterByUserName(const std::wstring &name) const
{
    const auto found = m_parameters.find(name);
    return found == m_parameters.end() ? nullptr : found->second->handle;
}

platform::D3DXHANDLE Effect::getTechniqueByIndex(const int &index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_techniqueList.size())
        return nullptr;
    return m_techniqueList[static_cast<std::size_t>(index)]->handle;
}

const EffectTechniqueInfo *Effect::findTechnique(const std::wstring &name) const
{
    const auto found = m_techniques.find(name);
    return found == m_techniques.end() ? nullptr : found->second;
}

const EffectParameterInfo *Effect::findParameter(const std::wstring &name) const
{
    const auto found = m_parameters.find(name);
    return found == m_parameters.end() ? nullptr : found->second;
}

bool Effect::isParameterUsed(const EffectParameterInfo &parameter, platform::D3DXHANDLE technique) const
{
    return m_effect && m_effect->IsParameterUsed(parameter.handle, technique);
}

void Effect::appendMacros(const EffectMacroSet &macros)
{
    auto &pairs = m_macros.pairs;
    pairs.insert(pairs.end(), macros.pairs.begin(), macros.pairs.end());
    // A pair goes when its name occurs again further on. Erasing moves the next pair to place i,
    // so i advances only past a pair that is kept. A=1, B=2 followed by A=3 leaves B=2, A=3.
    for (std::size_t i = 0; i < pairs.size();) {
        const bool later = std::any_of(pairs.begin() + static_cast<std::ptrdiff_t>(i) + 1, pairs.end(),
                                       [&](const auto &p) { return p.first == pairs[i].first; });
        if (later)
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

std::wstring Effect::getCacheFileName(const std::wstring &sourcePath)
{
    std::wstring file = cacheComponent(getName()) + L"_" + cacheComponent(getFileName(sourcePath, true));
    // Macros A=1 and B=2 add "_(A_1_B_2)". Different sets can give the same text, for instance
    // through replaced characters, so readCacheFile compares the recorded macro hash as well.
    if (!m_macros.pairs.empty()) {
        std::wstring list;
        for (const auto &[name, definition] : m_macros.pairs)
            list += (list.empty() ? L"" : L"_") + cacheComponent(toWide(name)) + L"_" + cacheComponent(toWide(definition));
        file += L"_(" + list + L")";
    }
    // Name and source take at most 64 + 1 + 64 = 129 characters, so only the macros can pass the
    // limit, which includes the four of ".fxo". The first 200 - 24 = 176 characters are kept, and
    // both halves of a hash over the uncut text tell apart long names that begin alike.
    if (file.size() + 4 > kMaxFileName) {
        const std::string whole = platform::utf16ToUtf8(file);
        file = file.substr(0, kMaxFileName - 24) + L"_" + hexToText(static_cast<std::uint32_t>(platform::fx::effectHash(whole))) +
               hexToText(static_cast<std::uint32_t>(platform::fx::effectHash(whole) >> 32));
    }
    m_macros.cacheFilePath = AppInfo::getInstance().getSavePath() + L"\\" + cacheFolderName + L"\\" + file + L".fxo";
    return m_macros.cacheFilePath;
}

void Effect::onDeviceLost()
{
    // releaseEffect does not disconnect the slots, so the signal can arrive while there is no D3DX
    // effect.
    if (m_effect)
        m_effect->OnLostDevice();
}

void Effect::onDeviceReset()
{
    if (m_effect)
        m_effect->OnResetDevice();
}

bool Effect::reload()
{
    if (!m_loaded || !m_element)
        return false;
    // A copy is needed: loadEffect replaces m_element on success and reads its argument once more
    // afterwards, in readTables. A reference to *m_element would then point to a freed node.
    const XMLNode element = *m_element;
    releaseEffect();
    // A failure leaves m_loaded false, so further calls of reload() return at once until a
    // loadEffect succeeds.
    if (loadEffect(element))
        reloaded(*this);
    return m_loaded;
}

} // namespace Vel3D
