/*
 * Builds the render passes and post effects from XML, keeps them, and passes settings and state
 * changes on to the forward, deferred, HDR and post-effect renderers. Loading goes from objects to
 * uses: passes and effects are made first, because the active lists find them by name and the
 * quality setters walk the pass list. Each entry of the pass list stands for one ownership
 * reference, while render references separately count the places that draw a pass. Changes of HDR
 * mode, deferred mode and device state arrive as signals connected in the constructor, and the
 * handlers forward them. Removal and destruction take a pass out of its uses before dropping the
 * ownership reference.
 */
#include "engine/render/RenderManager.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/device/FormatNames.h"
#include "engine/render/TargetObjects.h"
#include "engine/render/PostEffect.h"
#include "engine/render/PostEffectKinds.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderPassCubeMap.h"
#include "engine/render/RenderPassDepthLinear.h"
#include "engine/render/RenderPassPSSMShadowMap.h"
#include "engine/render/RenderPassReflection.h"
#include "engine/render/RenderPassShadow.h"
#include "engine/render/RenderPassToTexture.h"
#include "engine/render/RenderPassWater.h"
#include "engine/render/RenderPassZBuffer.h"
#include "platform/gl/Direct3DSurface.h"

#include <algorithm>
#include <iterator>

namespace Vel3D {

namespace {

// The TYPE words of the two factories. The water and reflection passes are
// drawn as the plain class until their own classes exist.
template <class Made, class... Args>
struct Kind {
    const wchar_t *type;
    // Args holds what a maker needs besides the element: the manager for passes, two renderers for
    // effects. That lets makerOf search both tables with the same code.
    Made *(*make)(const XMLNode &, Args...);
};

RenderPass *makePlainPass(const XMLNode &element, RenderManager &manager) { return new RenderPass(element, &manager); }

template <class Pass>
RenderPass *makePass(const XMLNode &element, RenderManager &manager)
{
    // The new object's first reference goes to the caller.
    return new Pass(element, &manager);
}

PostEffect *makePlainEffect(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferred)
{
    return new PostEffect(element, renderer, deferred);
}

template <class Effect>
PostEffect *makeEffect(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferred)
{
    return new Effect(element, renderer, deferred);
}

using PassKind = Kind<RenderPass, RenderManager &>;
// Each word here makes its own class, WATER and REFLECTION included. A pass class without a row
// cannot be chosen from XML.
const PassKind kPassKinds[] = {
    {L"SHADOW", makePass<RenderPassShadow>},
    {L"SHADOW_MAP", makePass<RenderPassPSSMShadowMap>},
    {L"WATER", makePass<RenderPassWater>},
    {L"REFLECTION", makePass<RenderPassReflection>},
    {L"DEPTH_LINEAR", makePass<RenderPassDepthLinear>},
    {L"CUBE_MAP", makePass<RenderPassCubeMap>},
    {L"TO_TEXTURE", makePass<RenderPassToTexture>},
};

using EffectKind = Kind<PostEffect, PostEffectRenderer *, DeferredRenderer *>;
const EffectKind kEffectKinds[] = {
    {L"DOF_COMBINE", makeEffect<PE_DOFCombine>}, {L"COMBINATION", makeEffect<PE_Combiniation>},
    {L"MASK", makeEffect<PE_Mask>},              {L"MOTION_BLUR", makeEffect<PE_MotionBlur>},
    {L"WEATHER", makeEffect<PE_Weather>},        {L"GODRAYS", makeEffect<PE_Godrays>},
};

// The maker of the element's TYPE; `plain` for none, and for an unknown
// word, which is reported.
template <class K, std::size_t N>
decltype(K::make) makerOf(const XMLNode &element, const K (&kinds)[N], decltype(K::make) plain, const wchar_t *what)
{
    std::wstring type;
    // A missing TYPE is normal and gives the plain maker without a warning.
    if (!readText(element, L"TYPE", type))
        return plain;
    for (const K &kind : kinds)
        if (type == kind.type)
            return kind.make;
    // Every word is added with a blank before it, as in " SHADOW SHADOW_MAP", and substr(1) below
    // drops the first blank.
    std::wstring known;
    for (const K &kind : kinds)
        known.append(L" ").append(kind.type);
    warnAt(element, std::wstring(L"TYPE: \"") + type + L"\" is no " + what + L" kind (" + known.substr(1) +
                        L"); a plain one is made");
    return plain;
}

// The names of a list element's values, blank-separated within each.
std::vector<std::wstring> namesOf(const XMLNode &node)
{
    // The order of the values and of the words in them is kept: the values "A B" and "C" give A,
    // B, C.
    std::vector<std::wstring> names;
    for (const XMLProperty *value : node.getValues())
        if (value)
            for (std::wstring &name : splitWords(value->getValue()))
                names.push_back(std::move(name));
    return names;
}

// The formats load accepts for the depth surface. setDepthStencilOptions does not repeat this
// check, so other callers have to pass a suitable format themselves.
bool isDepthFormat(platform::D3DFORMAT format)
{
    return format == platform::D3DFMT_D24S8 || format == platform::D3DFMT_D24X8 || format == platform::D3DFMT_D16 ||
           format == platform::D3DFMT_D32;
}

template <class T>
bool contains(const std::vector<T *> &list, const T *item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

// A width or height of -1 is kept as it is and means that this axis follows the screen.
// getRenderTargetSize resolves it at each call.
RenderManager::RenderManager(const int &width, const int &height)
    : m_renderWidth(width), m_renderHeight(height), m_device(&D3DInterface::getInstance()), m_forwardRenderer(this),
      m_deferredRenderer(this), m_hdrRenderer(this), m_postEffectRenderer(this)
{
    registerCommands();
    // The renderers do not tell each other about a change of mode here; it goes through these
    // handlers, which hand it to the others.
    m_hdrRenderer.modeChanged.connect(this, &RenderManager::onHDRModeChanged);
    m_deferredRenderer.enabledChanged.connect(this, &RenderManager::onDeferredChanged);
    m_device->backBufferResized.connect(this, &RenderManager::onBackBufferResized);
    m_device->deviceLost.connect(this, &RenderManager::onDeviceLost);
    m_device->deviceReset.connect(this, &RenderManager::onDeviceReset);
}

RenderManager::~RenderManager()
{
    m_forwardRenderer.clearRenderPasses(0);
    m_forwardRenderer.clearRenderPasses(1);
    // The named targets let go of their passes before the passes go.
    m_postEffectRenderer.releaseNamedTargets();
    // Drops only the manager's own reference, so a pass that someone else still references
    // outlives the manager.
    for (RenderPass *pass : m_renderPasses)
        pass->release();
    m_renderPasses.clear();
    for (PostEffect *effect : m_postEffects)
        effect->release();
    m_postEffects.clear();
    // The active list took no references of its own, so its pointers must not be used once the
    // effects have been released.
    m_postEffectRenderer.activeEffects.clear();
    m_overlayPasses.clear();
    m_stringMappings.clear();
    m_zBufferPass.reset();
    releaseAndClear(m_depthStencilSurface);
}

void RenderManager::setTargetsOnFirstFrame(bool onFirstFrame)
{
    m_targetsOnFirstFrame = onFirstFrame;
    m_forwardRenderer.setCreationHeld(onFirstFrame);
    m_postEffectRenderer.setCreationHeld(onFirstFrame);
}

RenderPass *RenderManager::createRenderPass(const XMLNode &element, RenderManager &manager)
{
    // makerOf only picks the function, and the second pair of brackets calls it. loadPasses keeps
    // the reference it gets from this without another addRef.
    return makerOf(element, kPassKinds, &makePlainPass, L"render pass")(element, manager);
}

PostEffect *RenderManager::createPostEffect(const XMLNode &element, PostEffectRenderer *renderer,
                                            DeferredRenderer *deferred)
{
    return makerOf(element, kEffectKinds, &makePlainEffect, L"post-effect")(element, renderer, deferred);
}

// The order of the steps matters: a list loaded before the passes and effects would find none of
// its names, and a quality set before them would miss the new passes.
void RenderManager::load(const XMLNode &element)
{
    // 1. Render passes, 2. post effects.
    loadPasses(element);
    // 3. The renderers' elements.
    if (const XMLNode *child = element.getChild(L"DEFERRED_RENDERING"))
        m_deferredRenderer.load(*child);
    if (const XMLNode *child = element.getChild(L"HDR_RENDERING"))
        m_hdrRenderer.load(*child);
    if (const XMLNode *child = element.getChild(L"FORWARD_RENDERING"))
        m_forwardRenderer.load(*child);
    if (const XMLNode *child = element.getChild(L"POSTEFFECT_RENDERING"))
        m_postEffectRenderer.load(*child);
    // 4. The frame's switches.
    readBool(element, L"STRETCH_TO_ORG", m_stretchToOriginal);
    // Only stored here. The closing setDepthStencilOptions call makes the surface, once the format
    // is known as well.
    readBool(element, L"CREATE_DEPTH_STENCIL", m_createDepthStencil);
    std::wstring text;
    if (readText(element, L"DEPTH_STENCIL_FORMAT", text)) {
        const platform::D3DFORMAT format = formatFromName(text);
        // An unsuitable or unknown name leaves the earlier format in force, and the warning names
        // that format.
        if (isDepthFormat(format))
            m_depthStencilFormat = format;
        else
            warnAt(element, L"DEPTH_STENCIL_FORMAT: \"" + text + L"\" is none of D16, D24S8, D24X8, D32; " +
                                formatToName(m_depthStencilFormat) + L" is kept");
    }
    // 5., 6. The active lists and effects.
    loadLists(element);
    // 7. The global string mappings.
    if (const XMLNode *mappings = element.getChild(L"POSTEFFECTS_STRING_MAPPINGS"))
        loadMappings(*mappings);
    // 8. to 10. Qualities and skip level.
    loadQualities(element);
    // 11.
    setDepthStencilOptions(m_createDepthStencil, m_depthStencilFormat);
}

void RenderManager::loadPasses(const XMLNode &element)
{
    for (const XMLNode *child : element.getChildren()) {
        if (child->getName() != L"RENDERPASS")
            continue;
        RenderPass *pass = createRenderPass(*child, *this);
        if (!pass)
            continue;
        if (!findAttribute(*child, L"NAME"))
            warnAt(*child, L"a RENDERPASS without NAME is named " + pass->getName());
        // A new pass replaces those already listed under its name. Going backwards keeps the
        // indexes still to be visited valid while removeRenderPass erases entries, and the new
        // pass is not listed yet, so it cannot remove itself.
        for (std::size_t i = m_renderPasses.size(); i-- > 0;)
            if (m_renderPasses[i]->getName() == pass->getName())
                removeRenderPass(m_renderPasses[i]);
        // Needed when the scene graph was set before loading, since setSceneGraph reaches only the
        // passes listed at that time.
        if (m_sceneGraph)
            pass->setSceneGraph(m_sceneGraph);
        m_renderPasses.push_back(pass);
        // A named target of that name draws with the new pass.
        if (PostEffectTarget *target = m_postEffectRenderer.findTarget(pass->getName()))
            if (!target->passReferenced &&
                (m_postEffectRenderer.isDeferred() ? target->deferredUsers : target->forwardUsers) > 0) {
                // Removing the replaced pass cleared the flag, so the new one can take over the
                // render reference. The flag ensures that removeRenderPass gives back exactly this
                // one.
                pass->addRenderRef();
                target->passReferenced = true;
            }
    }
    // A second walk, so that all passes exist before the first effect is made, whatever their
    // order in the XML.
    for (const XMLNode *child : element.getChildren()) {
        if (child->getName() != L"POSTEFFECT")
            continue;
        if (!findAttribute(*child, L"NAME"))
            warnAt(*child, L"a POSTEFFECT without NAME cannot be found by name");
        // Unlike passes, effects of the same name do not replace each other; findPostEffect
        // returns the earliest match.
        if (PostEffect *effect = createPostEffect(*child, &m_postEffectRenderer, &m_deferredRenderer))
            m_postEffects.push_back(effect);
    }
}

// The pass must be in m_renderPasses, because the last step gives up the reference held for that
// list. Before that, it is taken out of both forward lists, the overlay list and its named target.
void RenderManager::removeRenderPass(RenderPass *pass)
{
    for (int list = 0; list < 2; ++list)
        if (contains(m_forwardRenderer.getRenderPasses(list), pass))
            m_forwardRenderer.removeRenderPass(pass, list);
    if (contains(m_overlayPasses, pass)) {
        m_overlayPasses.erase(std::remove(m_overlayPasses.begin(), m_overlayPasses.end(), pass),
                              m_overlayPasses.end());
        // Gives back the render reference taken by addOverlayPass.
        pass->releaseRenderRef();
    }
    if (PostEffectTarget *target = m_postEffectRenderer.findTarget(pass->getName()))
        if (target->passReferenced) {
            pass->releaseRenderRef();
            target->passReferenced = false;
        }
    m_renderPasses.erase(std::remove(m_renderPasses.begin(), m_renderPasses.end(), pass), m_renderPasses.end());
    // Has to come last: this may destroy the pass, and the steps above still use it.
    pass->release();
}

void RenderManager::loadLists(const XMLNode &element)
{
    struct PassList {
        const wchar_t *key;
        int first, last; // the forward lists it adds to; -1 for the overlay list
    };
    // Forward list 0 serves forward rendering and list 1 deferred rendering. ACTIVE_RENDERPASSES
    // spans 0 to 1 and so adds each pass to both.
    const PassList lists[] = {{L"ACTIVE_RENDERPASSES", 0, 1},
                              {L"ACTIVE_RENDERPASSES_DEFERRED", 1, 1},
                              {L"ACTIVE_RENDERPASSES_FORWARD", 0, 0},
                              {L"ACTIVE_OVERLAYPASSES", -1, -1}};
    for (const PassList &list : lists) {
        const XMLNode *child = element.getChild(list.key);
        if (!child)
            continue;
        for (const std::wstring &name : namesOf(*child)) {
            RenderPass *pass = findRenderPass(name);
            if (!pass) {
                warnAt(*child, L"\"" + name + L"\" names no render pass");
                continue;
            }
            if (list.first < 0)
                addOverlayPass(pass);
            // For the overlay row the mode starts at -1, fails the first test, and no forward list
            // is touched.
            for (int mode = list.first; mode >= 0 && mode <= list.last; ++mode)
                m_forwardRenderer.addRenderPass(pass, mode);
        }
    }
    // The inactive list is handled second, so an effect named in both ends up inactive.
    for (const wchar_t *key : {L"ACTIVE_POSTEFFECTS", L"INACTIVE_POSTEFFECTS"}) {
        const XMLNode *child = element.getChild(key);
        if (!child)
            continue;
        // The first letter tells the two keys apart, so a further key here would need its own
        // test.
        const bool activate = key[0] == L'A';
        for (const std::wstring &name : namesOf(*child)) {
            PostEffect *effect = findPostEffect(name);
            if (!effect)
                warnAt(*child, L"\"" + name + L"\" names no post effect");
            else if (activate)
                activatePostEffect(effect);
            else
                deactivatePostEffect(effect);
        }
    }
}

// Runs after the passes are loaded, because the quality setters reach only passes already in the
// list.
void RenderManager::loadQualities(const XMLNode &element)
{
    std::wstring text;
    for (const wchar_t *key : {L"WATER_QUALITY", L"SHADOW_QUALITY"}) {
        if (!readText(element, key, text))
            continue;
        bool known = false;
        // An unknown word is not skipped: it is reported, and the resulting quality is still
        // applied below.
        const VelQuality quality = qualityFromConfigWord(text, known);
        if (!known)
            warnAt(element, std::wstring(key) + L": \"" + text + L"\" is none of HIGH, MEDIUM, LOW, NONE; read as LOW");
        if (key[0] == L'W')
            setWaterQuality(quality);
        else
            setShadowQuality(quality);
    }
    if (readText(element, L"SKIP_POSTEFFECTS", text)) {
        // A negative level would skip almost every effect.
        std::int32_t level = 0;
        // The sign is tested before the cast, which would turn -1 into 4294967295.
        if (readInt(text, level).exact() && level >= 0)
            setPostEffectSkipLevel(static_cast<std::uint32_t>(level));
        else
            warnAt(element, L"SKIP_POSTEFFECTS: \"" + text + L"\" is not a whole number of 0 or more; it is ignored");
    }
}

// Made on first use and then the same object each time. The manager alone owns it and it is not in
// m_renderPasses, so callers must not release it and findRenderPass does not see it.
RenderPassZBuffer *RenderManager::getZBufferPass()
{
    if (!m_zBufferPass) {
        m_zBufferPass = std::make_unique<RenderPassZBuffer>(this);
        m_zBufferPass->setSceneGraph(m_sceneGraph);
        // Taken once, when the pass is made, so later calls do not add to the count.
        m_zBufferPass->addRenderRef();
    }
    return m_zBufferPass.get();
}

// Each axis is resolved on its own: -1 by 600 on a 1920 by 1080 screen gives 1920 by 600.
void RenderManager::getRenderTargetSize(int &width, int &height) const
{
    width = m_renderWidth;
    height = m_renderHeight;
    if (width == -1)
        width = m_device->getScreenWidth();
    if (height == -1)
        height = m_device->getScreenHeight();
}

void RenderManager::onBackBufferResized(const unsigned &, const unsigned &)
{
    // One axis that follows the screen is enough to signal a new size; with both fixed, a resize
    // changes nothing here.
    if (m_renderWidth == -1 || m_renderHeight == -1)
        renderTargetSizeChanged(*this);
}

RenderPass *RenderManager::findRenderPass(const std::wstring &name) const
{
    // The first match in list order wins, and the comparison is exact, including case.
    for (RenderPass *pass : m_renderPasses)
        if (pass->getName() == name)
            return pass;
    return nullptr;
}

PostEffect *RenderManager::findPostEffect(const std::wstring &name) const
{
    for (PostEffect *effect : m_postEffects)
        if (PostEffect *found = effect->findByName(name))
            return found;
    return nullptr;
}

void RenderManager::addRenderPass(RenderPass *pass)
{
    if (!pass)
        return;
    // Here the caller keeps its own reference, so the list takes another. In loadPasses the list
    // takes over the creation reference instead.
    pass->addRef();
    m_renderPasses.push_back(pass);
}

void RenderManager::addOverlayPass(RenderPass *pass)
{
    // Refusing duplicates keeps it at one render reference per pass, which is what
    // removeRenderPass gives back.
    if (!pass || contains(m_overlayPasses, pass))
        return;
    m_overlayPasses.push_back(pass);
    pass->addRenderRef();
}

// Lower priorities come first, and equal ones keep their order: A with 2, B with 1 and C with 2
// become B, A, C.
void RenderManager::sortActiveEffects()
{
    std::vector<PostEffect *> &active = m_postEffectRenderer.activeEffects;
    std::stable_sort(active.begin(), active.end(),
                     [](const PostEffect *a, const PostEffect *b) { return a->getPriority() < b->getPriority(); });
}

void RenderManager::activatePostEffect(PostEffect *effect)
{
    std::vector<PostEffect *> &active = m_postEffectRenderer.activeEffects;
    // An effect that is already active is left alone, so its targets are not registered a second
    // time.
    if (!effect || contains(active, effect))
        return;
    effect->initEffect();
    if (effect->registerTargets())
        m_postEffectRenderer.createNamedTargets();
    active.push_back(effect);
    effect->setDeferred(m_deferredRenderer.isEnabled());
    sortActiveEffects();
    // Must follow the push_back, since it walks the active list to give the new effect the current
    // level. The level itself is unchanged, so skipLevelChanged is not raised.
    setPostEffectSkipLevel(m_skipLevel);
}

// The effect stays in m_postEffects and can be activated again by name. For one that is not active
// the same steps run, and the erase simply finds nothing.
void RenderManager::deactivatePostEffect(PostEffect *effect)
{
    if (!effect)
        return;
    effect->unregisterTargets();
    effect->unbindTextures();
    std::vector<PostEffect *> &active = m_postEffectRenderer.activeEffects;
    active.erase(std::remove(active.begin(), active.end(), effect), active.end());
    sortActiveEffects();
    effect->setDeferred(m_deferredRenderer.isEnabled());
}

void RenderManager::setPostEffectSkipLevel(const std::uint32_t &level)
{
    const std::uint32_t previous = m_skipLevel;
    m_skipLevel = level;
    // Runs even when the level is the same as before, because activatePostEffect relies on it;
    // only the signal below depends on a real change.
    for (PostEffect *effect : m_postEffectRenderer.activeEffects)
        effect->setSkipLevel(level);
    if (level != previous)
        skipLevelChanged(level);
}

void RenderManager::updatePostEffects(const double &elapsed)
{
    const std::vector<PostEffect *> &active = m_postEffectRenderer.activeEffects;
    // The size is read again in each round, so the loop stays within the list even if addTime
    // leads to effects being added or removed.
    for (std::size_t i = 0; i < active.size(); ++i)
        active[i]->addTime(elapsed);
}

// Reaches the passes listed now; one added later does not get the quality until the next call. The
// global quality is set before any pass is told.
void RenderManager::setShadowQuality(const VelQuality &quality)
{
    setGlobalQuality(quality);
    for (RenderPass *pass : m_renderPasses)
        if (auto *shadow = dynamic_cast<RenderPassShadow *>(pass))
            shadow->setQuality(quality);
    const VelQuality previous = m_shadowQuality;
    // Stored before the signal, so a listener that asks the manager already sees the new quality.
    m_shadowQuality = quality;
    if (quality != previous)
        shadowQualityChanged(quality);
}

// Water and reflection passes share this one setting. Unlike setShadowQuality, it leaves the
// global quality alone.
void RenderManager::setWaterQuality(const VelQuality &quality)
{
    for (RenderPass *pass : m_renderPasses) {
        if (auto *water = dynamic_cast<RenderPassWater *>(pass))
            water->setQuality(quality);
        else if (auto *reflection = dynamic_cast<RenderPassReflection *>(pass))
            reflection->setQuality(quality);
    }
    const VelQuality previous = m_waterQuality;
    m_waterQuality = quality;
    if (quality != previous)
        waterQualityChanged(quality);
}

// The new graph is stored first, so a depth pass made later by getZBufferPass also receives it.
// The manager does not own the graph.
void RenderManager::setSceneGraph(SceneGraph *sceneGraph)
{
    m_sceneGraph = sceneGraph;
    for (RenderPass *pass : m_renderPasses)
        pass->setSceneGraph(sceneGraph);
    // A depth pass made before the scene graph draws the new one.
    if (m_zBufferPass)
        m_zBufferPass->setSceneGraph(sceneGraph);
    // Only active effects are set up again here; the others get their initEffect call when they
    // are activated.
    for (PostEffect *effect : m_postEffectRenderer.activeEffects)
        effect->initEffect();
    m_forwardRenderer.setSceneGraph(sceneGraph);
    m_hdrRenderer.resetAdaptationTime();
    m_deferredRenderer.setSceneGraph(sceneGraph);
    // Called directly, because the mode has not changed here and the renderers are still to
    // receive it again after the new graph.
    onHDRModeChanged(m_hdrRenderer.getMode());
}

// The other renderers are not addressed here; they follow through modeChanged, which the
// constructor connected to onHDRModeChanged.
void RenderManager::setHDRMode(const std::uint32_t &mode)
{
    HDRRenderer::setConsoleMode(mode);
    m_hdrRenderer.setMode(mode);
}

void RenderManager::onHDRModeChanged(const std::uint32_t &mode)
{
    const int bits = static_cast<int>(mode);
    m_deferredRenderer.setHDRMode(bits);
    m_postEffectRenderer.setHDRMode(bits);
    m_forwardRenderer.setHDRMode(bits);
}

void RenderManager::onDeferredChanged(const bool &on)
{
    m_postEffectRenderer.setDeferred(on);
    m_forwardRenderer.setDeferredMode(on);
    for (PostEffect *effect : m_postEffects)
        effect->setDeferred(on);
    // An active effect may come from findByName and not be listed in m_postEffects itself, so both
    // lists are walked. One that is in both is simply told the same value twice.
    for (PostEffect *effect : m_postEffectRenderer.activeEffects)
        effect->setDeferred(on);
}

void RenderManager::setDepthStencilOptions(const bool &create, const platform::D3DFORMAT &format)
{
    m_createDepthStencil = create;
    m_depthStencilFormat = format;
    // The current source and target are forgotten before the surface is replaced, as in
    // onDeviceLost.
    m_currentSource = nullptr;
    m_currentTarget = nullptr;
    recreateDepthStencil();
}

// The old surface goes first in every case, so switching creation off or having no device leaves
// the manager without one.
void RenderManager::recreateDepthStencil()
{
    releaseAndClear(m_depthStencilSurface);
    platform::Direct3DDevice *device = m_device->getDevice();
    if (!m_createDepthStencil || !device)
        return;
    int width = 0, height = 0;
    getRenderTargetSize(width, height);
    // The size test comes first, so that a zero or negative size is never cast to unsigned and
    // passed to the device. A failed creation also ends with a null surface.
    if (width < 1 || height < 1 ||
        !device->createDepthStencilSurface(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                           m_depthStencilFormat, &m_depthStencilSurface))
        m_depthStencilSurface = nullptr;
}

// Lets go of what belongs to the lost device. The creation switch and the format are kept, so
// recreateDepthStencil can build the same kind of surface again.
void RenderManager::onDeviceLost()
{
    m_currentSource = nullptr;
    m_currentTarget = nullptr;
    releaseAndClear(m_depthStencilSurface);
}

} // namespace Vel3D
