// A post effect's element, copies, static textures and extra targets.
#include "engine/render/PostEffect.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/device/FormatNames.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPass.h"
#include "engine/render/StaticPostEffectTexture.h"
#include "platform/gl/Direct3DSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vel3D {

namespace {

// PRIORITY: "HIGH" 2500, "MED" 1500, "LOW" 500 or a number added to 1500,
// then a second number added; a sum beyond 32 bits is held at the limit.
void readPriority(const XMLNode &element, std::int32_t &priority)
{
    // Without the attribute, or with no words in it, the priority passed in is left as it was.
    std::vector<std::wstring> words;
    if (!readWords(element, L"PRIORITY", words) || words.empty())
        return;
    // Summed in 64 bits so that the additions cannot overflow before the clamp. For example "HIGH
    // 50" gives 2550, "MED -100" gives 1400 and "200" gives 1700.
    std::int64_t value = 1500;
    if (words[0] == L"HIGH")
        value = 2500;
    else if (words[0] == L"LOW")
        value = 500;
    else if (words[0] != L"MED") {
        std::int32_t number = 0;
        intFromText(element, L"PRIORITY", words[0], number);
        value = 1500 + static_cast<std::int64_t>(number);
    }
    if (words.size() > 1) {
        std::int32_t number = 0;
        intFromText(element, L"PRIORITY", words[1], number);
        value += number;
    }
    priority = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A float attribute that must be plainly a number to be used.
bool readExactFloat(const XMLNode &element, std::wstring_view key, float &out)
{
    std::wstring text;
    if (!readText(element, key, text))
        return false;
    double value = 0;
    // The check is made on the value as a float, because a number such as 1e39 is finite as a
    // double but not as a float.
    if (readDouble(text, value).exact() && std::isfinite(static_cast<float>(value))) {
        out = static_cast<float>(value);
        return true;
    }
    warnAt(element, std::wstring(key) + L": \"" + text + L"\" is not a number; it is not used");
    return false;
}

// At least `count` numbers of a blank-separated attribute; fewer are
// reported and not used.
bool readNumbers(const XMLNode &element, std::wstring_view key, std::size_t count, std::vector<float> &out)
{
    if (!readFloats(element, key, out))
        return false;
    // Surplus numbers are accepted and callers read only the first `count`. When the list is too
    // short, `out` may still hold what was read, so callers must go by the return value.
    if (out.size() >= count)
        return true;
    warnAt(element, std::wstring(key) + L": " + std::to_wstring(out.size()) + L" numbers where " +
                        std::to_wstring(count) + L" are needed; it is not used");
    return false;
}

// Needs at least 16 numbers; callers check this through readNumbers first. They are taken row by
// row: numbers 0 to 3 fill _11 to _14, number 4 goes to _21.
D3DXMATRIX matrixOf(const std::vector<float> &numbers)
{
    D3DXMATRIX m;
    for (int i = 0; i < 16; ++i)
        (&m._11)[i] = numbers[static_cast<std::size_t>(i)];
    return m;
}

// Starts from the defaults of PostEffectExtraPass, so a missing attribute or a refused word leaves
// the default in place.
PostEffectExtraPass readExtraPass(const XMLNode &element)
{
    PostEffectExtraPass pass;
    readHex(element, L"CLEAR_COLOR", pass.clearColor);
    std::wstring text;
    if (readText(element, L"SPECIAL_FORMAT", text)) {
        const platform::D3DFORMAT format = formatFromName(text);
        // A format must be non-zero and also have a name of its own, so a value that merely parses
        // does not reach target creation.
        if (format != 0 && formatToName(format) != L"D3DFMT_UNKNOWN")
            pass.format = format;
        else
            warnAt(element, L"SPECIAL_FORMAT: \"" + text + L"\" is no format; D3DFMT_A8R8G8B8 is kept");
    }
    readText(element, L"NAME", pass.name);
    if (readText(element, L"USE_TYPE", text)) {
        // Use type 0 adds no user in either mode, yet registerTargets still makes an entry for the
        // pass when its name is not in the table.
        if (text == L"NEVER")
            pass.useType = 0;
        else if (text == L"FORWARD")
            pass.useType = kUseForward;
        else if (text == L"DEFERRED")
            pass.useType = kUseDeferred;
        else if (text == L"ALWAYS")
            pass.useType = kUseForward | kUseDeferred;
        else
            warnAt(element, L"USE_TYPE: \"" + text + L"\" is no use; ALWAYS is kept");
    }
    if (readText(element, L"HANDLE_NAME", text))
        pass.handleName = toNarrow(text);
    return pass;
}

} // namespace

// Only reads settings. The effect is not looked up and no target is entered here, so the object
// stays inactive until initEffect and registerTargets have been called.
PostEffect::PostEffect(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer)
    : NamedObject(element), m_device(&D3DInterface::getInstance()), m_renderer(renderer),
      m_deferredRenderer(deferredRenderer), m_place(element.getPlace())
{
    // Must come before readElement, which overwrites single matrices from MATRIX_PARAM_n and
    // INITIAL_MATRIX.
    for (D3DXMATRIX &m : m_matrices)
        D3DXMatrixIdentity(&m);
    readElement(element);
}

// Copies settings only. The effect pointer, parameter handles and the initialised, attempted,
// registered and reported flags keep their class defaults. The registered flag above all must stay
// false: a copy that took it over would subtract users in its destructor that it never added.
PostEffect::PostEffect(const PostEffect &other)
    : NamedObject(other), m_device(other.m_device), m_renderer(other.m_renderer), m_effectName(other.m_effectName),
      m_extraPasses(other.m_extraPasses), m_mappings(other.m_mappings), m_vectors(other.m_vectors),
      m_floats(other.m_floats), m_matrices(other.m_matrices), m_time(other.m_time), m_scaleX(other.m_scaleX),
      m_scaleY(other.m_scaleY), m_makeOriginal(other.m_makeOriginal), m_enabled(other.m_enabled),
      m_setMatrices(other.m_setMatrices), m_priority(other.m_priority), m_skipPriority(other.m_skipPriority),
      m_skipLevel(other.m_skipLevel), m_deferred(other.m_deferred), m_deferredRenderer(other.m_deferredRenderer),
      m_clearColor(other.m_clearColor), m_clearTarget(other.m_clearTarget), m_place(other.m_place)
{
    // Each copy gets its own wrapper object around the same texture, so both lists can release
    // their entries independently.
    for (const StaticPostEffectTexture *texture : other.m_staticTextures)
        m_staticTextures.push_back(new StaticPostEffectTexture(texture->getTexture(), texture->getHandleName()));
    for (const auto &record : other.m_paramRecords)
        m_paramRecords.push_back(std::make_unique<PostEffectParamRecord>(*record));
}

// Derived parts are already gone here, so the virtual calls reach this class's versions and not an
// override. The static textures are released last, after the shader has been told to let go of
// them.
PostEffect::~PostEffect()
{
    if (m_targetsRegistered)
        unregisterTargets();
    PostEffect::unbindTextures();
    clearStaticTextures();
}

PostEffect *PostEffect::clone() { return new PostEffect(*this); }

// The order matters: mappings come after the numbered parameters, so their INITIAL_ values are
// applied on top of what VEC4_PARAM_n, FLOAT_PARAM_n and MATRIX_PARAM_n set.
void PostEffect::readElement(const XMLNode &element)
{
    readText(element, L"EFFECT", m_effectName);
    readBool(element, L"MAKE_ORIGINAL", m_makeOriginal);
    readHex(element, L"CLEAR_COLOR", m_clearColor);
    readBool(element, L"CLEAR_TARGET", m_clearTarget);
    readBool(element, L"ENABLE", m_enabled);
    readInt(element, L"SKIP_PRIORITY", m_skipPriority);
    readPriority(element, m_priority);
    readBool(element, L"SETMATRICES", m_setMatrices);
    if (const XMLNode *scaling = element.getChild(L"SCALING")) {
        readFloat(*scaling, L"X", m_scaleX);
        readFloat(*scaling, L"Y", m_scaleY);
    }
    for (const XMLNode *child : element.getChildren())
        if (child->getName() == L"CONSTANT_FLOATS")
            m_paramRecords.push_back(std::make_unique<PostEffectParamRecord>(*child));
    for (const XMLNode *child : element.getChildren())
        if (child->getName() == L"EXTRA_PASS")
            m_extraPasses.push_back(readExtraPass(*child));
    // Element names count from 1 and slots from 0: VEC4_PARAM_1 fills m_vectors[0], which a
    // mapping addresses as PARAM_NR 0.
    for (int n = 1; n <= 5; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const std::wstring number = std::to_wstring(n);
        if (const XMLNode *v = element.getChild(L"VEC4_PARAM_" + number)) {
            readFloat(*v, L"X", m_vectors[i].x);
            readFloat(*v, L"Y", m_vectors[i].y);
            readFloat(*v, L"Z", m_vectors[i].z);
            readFloat(*v, L"W", m_vectors[i].w);
        }
        if (const XMLNode *f = element.getChild(L"FLOAT_PARAM_" + number))
            readFloat(*f, L"VALUE", m_floats[i]);
        if (const XMLNode *m = element.getChild(L"MATRIX_PARAM_" + number)) {
            std::vector<float> numbers;
            if (readNumbers(*m, L"VALUE", 16, numbers)) {
                m_matrices[i] = matrixOf(numbers);
                // A valid matrix turns the upload on even when SETMATRICES said otherwise, since
                // that attribute was read earlier. A matrix with too few numbers leaves the flag
                // alone.
                m_setMatrices = true;
            }
        }
    }
    for (const XMLNode *child : element.getChildren())
        if (child->getName() == L"STRING_MAPPING")
            readMapping(*child);
    // The list takes over the new object's first reference, so no addRef is made.
    for (const XMLNode *child : element.getChildren())
        if (child->getName() == L"STATIC_TEXTURE")
            m_staticTextures.push_back(new StaticPostEffectTexture(*child));
}

void PostEffect::readMapping(const XMLNode &element)
{
    std::wstring name, keyword;
    std::int32_t paramNr = 0;
    // PARAM_NR is looked for separately because paramNr starts at 0, a valid slot; without this a
    // missing attribute would silently map to slot 0.
    if (!readText(element, L"STRING", name) || !readText(element, L"MAPPING", keyword) ||
        !findAttribute(element, L"PARAM_NR")) {
        warnAt(element, L"a mapping needs STRING, MAPPING and PARAM_NR; it is ignored");
        return;
    }
    std::int32_t kind = 0;
    if (!mappingKindFromKeyword(keyword, kind)) {
        warnAt(element, L"MAPPING: \"" + keyword + L"\" is no mapping; it is ignored");
        return;
    }
    readInt(element, L"PARAM_NR", paramNr);
    // The value arrays hold five entries each, so this check keeps every stored mapping within
    // their bounds.
    if (paramNr < 0 || paramNr > 4) {
        std::wstring what = L"PARAM_NR: ";
        what += std::to_wstring(paramNr);
        what += L" is outside 0 to 4; the mapping is ignored";
        warnAt(element, what);
        return;
    }
    // The first mapping of a name wins. The test has to come before the assignment below, which
    // would replace the earlier one.
    if (m_mappings.count(name)) {
        warnAt(element, L"STRING: \"" + name + L"\" is mapped already; this mapping is ignored");
        return;
    }
    // Stored before the initial values are read, because the by-name setters find their slot
    // through this map.
    m_mappings[name] = PostEffectParamMapping{kind, paramNr};
    float value = 0;
    if (readExactFloat(element, L"INITIAL_VALUE", value))
        PostEffect::setFloatByName(name, value);
    std::vector<float> numbers;
    if (readNumbers(element, L"INITIAL_VECTOR", 4, numbers))
        PostEffect::setVectorByName(name, D3DXVECTOR4(numbers[0], numbers[1], numbers[2], numbers[3]));
    if (readNumbers(element, L"INITIAL_MATRIX", 16, numbers))
        PostEffect::setMatrixByName(name, matrixOf(numbers));
}

// ---- static textures ----

void PostEffect::addStaticTexture(StaticPostEffectTexture *texture, const bool &adopt)
{
    if (!texture)
        return;
    m_staticTextures.push_back(texture);
    // Each entry stands for one reference, matching the single release per entry in
    // clearStaticTextures.
    if (!adopt)
        texture->addRef();
}

void PostEffect::clearStaticTextures()
{
    // The member list is emptied before the first release, so nothing that runs during a release
    // can find an entry that is already gone.
    std::vector<StaticPostEffectTexture *> textures;
    textures.swap(m_staticTextures);
    for (StaticPostEffectTexture *texture : textures)
        texture->release();
}

// ---- extra targets ----

bool PostEffect::countsForTargets() const
{
    // The cast makes the default SKIP_PRIORITY of -1 the largest unsigned value, 4294967295, so
    // such an effect is not skipped at any level. With SKIP_PRIORITY 2, levels 0 to 2 count and
    // level 3 skips.
    return m_enabled && m_skipLevel <= static_cast<std::uint32_t>(m_skipPriority);
}

bool PostEffect::registerTargets()
{
    if (m_targetsRegistered || !m_renderer)
        return false;
    bool added = false;
    const bool counts = countsForTargets();
    for (const PostEffectExtraPass &pass : m_extraPasses) {
        // ALWAYS is 1 | 2 = 3 and gives one user in each mode; FORWARD gives 1 and 0.
        const std::uint32_t forward = pass.useType & kUseForward ? 1 : 0;
        const std::uint32_t deferred = pass.useType & kUseDeferred ? 1 : 0;
        auto &targets = m_renderer->getTargets();
        auto found = targets.find(pass.name);
        // Effects share a target by name. The first to register fixes its format and clear colour;
        // later ones only add to the user counts, and their own format and colour are not applied.
        if (found == targets.end()) {
            PostEffectTarget entry;
            entry.name = pass.name;
            entry.format = pass.format;
            entry.clearColor = pass.clearColor;
            found = targets.emplace(pass.name, entry).first;
            added = true;
        }
        PostEffectTarget &target = found->second;
        target.forwardUsers += forward;
        target.deferredUsers += deferred;
        if (counts) {
            target.activeForwardUsers += forward;
            target.activeDeferredUsers += deferred;
        }
    }
    // From here on changeActiveCounts keeps the active counts in step with this effect's state,
    // and unregisterTargets may take them out once.
    m_targetsRegistered = true;
    return added;
}

bool PostEffect::unregisterTargets()
{
    if (!m_targetsRegistered)
        return false;
    // Cleared before anything else, so a second call, for instance from the destructor, does not
    // subtract twice.
    m_targetsRegistered = false;
    if (!m_renderer)
        return false;
    bool removed = false;
    // The present state tells whether the active counts include this effect, because the setters
    // adjusted them at every change while it was registered.
    const bool counts = countsForTargets();
    auto &targets = m_renderer->getTargets();
    for (const PostEffectExtraPass &pass : m_extraPasses) {
        const auto found = targets.find(pass.name);
        if (found == targets.end())
            continue;
        PostEffectTarget &target = found->second;
        const std::uint32_t forward = pass.useType & kUseForward ? 1 : 0;
        const std::uint32_t deferred = pass.useType & kUseDeferred ? 1 : 0;
        // Taking the smaller value stops the unsigned count at 0 instead of wrapping to a huge
        // number.
        target.forwardUsers -= std::min(target.forwardUsers, forward);
        target.deferredUsers -= std::min(target.deferredUsers, deferred);
        if (counts) {
            target.activeForwardUsers -= std::min(target.activeForwardUsers, forward);
            target.activeDeferredUsers -= std::min(target.activeDeferredUsers, deferred);
        }
        // The entry lives while either mode has a user, even a disabled or skipped one. With two
        // forward users, the first to leave takes the count from 2 to 1 and the textures stay.
        if (target.forwardUsers != 0 || target.deferredUsers != 0)
            continue;
        if (target.surface)
            target.surface->Release();
        if (target.texture)
            target.texture->Release();
        // The renderer remembers the entry by address, which would dangle after the erase below.
        if (m_renderer->getLastExtraTarget() == &target)
            m_renderer->setLastExtraTarget(nullptr);
        // Gives back the render reference held on the pass that draws this target, and only if one
        // was taken.
        if (target.passReferenced)
            if (RenderManager *manager = m_renderer->getRenderManager())
                if (RenderPass *renderPass = manager->findRenderPass(target.name))
                    renderPass->releaseRenderRef();
        // Has to be last: `target` refers into this entry, and its name and pointers are used
        // above.
        targets.erase(found);
        removed = true;
    }
    return removed;
}

// Touches only the active counts; the total users, which decide how long an entry lives, do not
// change. Before registration there is nothing to adjust, since registerTargets reads the state
// itself.
void PostEffect::changeActiveCounts(int sign)
{
    if (!m_targetsRegistered || !m_renderer)
        return;
    for (const PostEffectExtraPass &pass : m_extraPasses) {
        PostEffectTarget *target = m_renderer->findTarget(pass.name);
        if (!target)
            continue;
        const std::uint32_t forward = pass.useType & kUseForward ? 1 : 0;
        const std::uint32_t deferred = pass.useType & kUseDeferred ? 1 : 0;
        if (sign > 0) {
            target->activeForwardUsers += forward;
            target->activeDeferredUsers += deferred;
        } else {
            target->activeForwardUsers -= std::min(target->activeForwardUsers, forward);
            target->activeDeferredUsers -= std::min(target->activeDeferredUsers, deferred);
        }
    }
}

void PostEffect::setSkipPriority(const int &priority)
{
    // Compares the state before and after, so the counts move only on a real change. At skip level
    // 2, going from priority 3 to 2 changes nothing, while going from 3 to 1 takes this effect's
    // users off.
    const bool before = countsForTargets();
    m_skipPriority = priority;
    if (before != countsForTargets())
        changeActiveCounts(before ? -1 : 1);
}

int PostEffect::getSkipPriority() const { return m_skipPriority; }

void PostEffect::setSkipLevel(const unsigned &level)
{
    // Same before-and-after rule as in setSkipPriority: a new level that leaves the outcome
    // unchanged does not touch the counts.
    const bool before = countsForTargets();
    m_skipLevel = level;
    if (before != countsForTargets())
        changeActiveCounts(before ? -1 : 1);
}

void PostEffect::setEnabled(const bool &enabled)
{
    // Disabling an effect that is already skipped leaves the counts alone, because it was not
    // counted.
    const bool before = countsForTargets();
    m_enabled = enabled;
    if (before != countsForTargets())
        changeActiveCounts(before ? -1 : 1);
}

bool PostEffect::isEnabled() const { return m_enabled; }

void PostEffect::setDeferred(const bool &deferred) { m_deferred = deferred; }

// Stricter than countsForTargets: an effect whose initialisation failed draws nothing but still
// counts as an active user of its targets.
bool PostEffect::isActive() const { return m_initialised && countsForTargets(); }

void PostEffect::addTime(const double &seconds) { m_time += static_cast<float>(seconds); }

PostEffect *PostEffect::findByName(const std::wstring &name) { return getName() == name ? this : nullptr; }

// Empty here, as is afterRender; a derived kind overrides them for its own work around the draw.
void PostEffect::update(Camera &) {}

void PostEffect::afterRender(Camera &) {}

std::vector<PostEffectParamInfo> PostEffect::getParamInfo() const
{
    std::vector<PostEffectParamInfo> list;
    // Entries come out sorted by mapping name, the map's order. The first field is left empty
    // here.
    for (const auto &[name, mapping] : m_mappings)
        list.push_back(PostEffectParamInfo{{}, getName(), name, mapping.kind});
    return list;
}

// The effect is not owned, so its pointer must go before it dangles. The attempted flag is kept,
// which lets a later reload initialise again; the target counts do not change.
void PostEffect::onEffectDestroyed(NamedObject *)
{
    m_effect = nullptr;
    m_initialised = false;
}

void PostEffect::onEffectReloaded(Effect &)
{
    // Before the first initEffect there is nothing to renew, and the regular activation will do
    // the work.
    if (!m_initAttempted)
        return;
    // Cleared first so that the old state does not pass for a valid one if the new initialisation
    // fails.
    m_initialised = false;
    initEffect();
}

} // namespace Vel3D
