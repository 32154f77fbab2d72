/*
 * Draws a list of scene objects from one camera, with effect and blend changes made only where
 * neighbouring objects differ. render prepares the list step by step and hands it to drawObjects,
 * which walks it once and keeps the open effect in currentEffect. A scene graph and at least one
 * render reference must be in place before render draws anything. Without a device the device
 * calls are skipped, while the list steps and the signals still run.
 */
#include "engine/render/RenderPass.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/scene/DrawCache.h"
#include "engine/scene/RenderPassTechnique.h"
#include "engine/scene/SceneGraph.h"
#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3D.h"
#include "platform/base/TickSource.h"

namespace Vel3D {

namespace {

constexpr platform::D3DCOLOR kGrey = 0xff404040u;

// A whole number of 0 or more; anything else is reported and `out` keeps
// its value.
void readCount(const XMLNode &element, std::wstring_view key, std::int32_t &out)
{
    std::wstring text;
    if (!readText(element, key, text))
        return;
    std::int32_t value = 0;
    // A negative number is refused because isDue casts both counts to unsigned, where -1 would
    // become 4294967295. The parsed value stays in a local until it passes, so a failed read
    // cannot disturb the default in `out`.
    if (readInt(text, value).exact() && value >= 0) {
        out = value;
        return;
    }
    warnAt(element, std::wstring(key) + L": \"" + text + L"\" is not a whole number of 0 or more; " +
                        intToText(out) + L" is kept");
}

// The performance events and markers of the device, when there is one.
class Events {
public:
    explicit Events(platform::Direct3DDevice *device) : m_device(device) {}
    void begin(platform::D3DCOLOR color, const std::wstring &name)
    {
        if (m_device)
            m_device->beginEvent(color, name);
    }
    // No destructor closes an event, so each begin needs its own end on every path, including the
    // early return in render.
    void end()
    {
        if (m_device)
            m_device->endEvent();
    }
    void marker(const std::wstring &name)
    {
        if (m_device)
            m_device->setMarker(kGrey, name);
    }

private:
    platform::Direct3DDevice *m_device;
};

// Closes in the reverse order of Begin and BeginPass in drawObjects. Where getD3DXEffect gives
// null nothing was begun, so nothing is ended.
void endEffect(Effect *effect)
{
    if (platform::D3DXEffect *fx = effect->getD3DXEffect()) {
        fx->EndPass();
        fx->End();
    }
}

} // namespace

RenderPass::RenderPass(const XMLNode &element, RenderManager *manager)
    : NamedObject(element), m_device(&D3DInterface::getInstance()), m_manager(manager), m_groups{getName()}
{
    readCount(element, L"EVERY_FRAME", m_everyFrame);
    readCount(element, L"EVERY_TICK", m_everyTick);
    std::wstring word;
    if (!readText(element, L"TECHNIQUE", word))
        return;
    const EnumNameTable &techniques = RenderPassTechniqueNames();
    if (techniques.hasName(word))
        m_technique = techniques.valueOf(word);
    else
        warnAt(element, L"TECHNIQUE: \"" + word + L"\" is no technique; T_DIFFUSE is kept");
}

RenderPass::RenderPass(const std::wstring &name, const int &technique, const int &quality, RenderManager *manager)
    : NamedObject(name), m_device(&D3DInterface::getInstance()), m_manager(manager), m_groups{name},
      m_technique(technique), m_quality(quality)
{
}

// Defined here because the header only forward-declares Direct3DStateBlock, and the unique_ptr
// needs the complete type to delete it.
RenderPass::~RenderPass() = default;

bool RenderPass::isDue(const std::uint32_t &frame)
{
    const std::uint32_t now = platform::getTickCount();
    // The pass is refused only when both limits hold it back. With EVERY_TICK 100 and EVERY_FRAME
    // 3, 40 ms after the last due answer, frame 7 (7 % 3 = 1) is refused and frame 9 is due. The
    // test for 0 must stay before the remainder, which would otherwise divide by zero.
    if (platform::tickDelta(now, m_lastTick) < static_cast<std::uint32_t>(m_everyTick) && m_everyFrame != 0 &&
        frame % static_cast<std::uint32_t>(m_everyFrame) != 0)
        return false;
    m_lastTick = now;
    return true;
}

void RenderPass::addRenderRef()
{
    // The count rises before the targets are activated, because RenderPassCubeMap::createTargets
    // does nothing while it is still 0.
    if (++m_renderRefCount == 1)
        setTargetsActive(true);
}

void RenderPass::releaseRenderRef()
{
    if (m_renderRefCount > 0)
        --m_renderRefCount;
    if (m_renderRefCount == 0)
        setTargetsActive(false);
}

void RenderPass::setTargetsActive(const bool &) {}

void RenderPass::render(Camera &camera)
{
    platform::Direct3DDevice *device = m_device ? m_device->getDevice() : nullptr;
    Events events(device);
    events.begin(kGrey, L"RenderPass::render");
    if (m_renderRefCount == 0 || !m_sceneGraph) {
        events.end();
        return;
    }
    // Taken before the list steps, the listeners and the effects run, so that the apply at the end
    // also undoes the states they set.
    if (device)
        m_stateBlock = device->createStateBlock(platform::D3DSBT_ALL);

    ObjektList list;
    if (m_listSettings.useObjects) {
        list = m_listSettings.objects;
    } else {
        events.begin(0xff400000u, L"m_scenegraph->getRenderList");
        m_sceneGraph->getRenderList(camera, list, &m_groups, false);
        events.end();
    }
    events.begin(0xff004040u, L"m_scenegraph->calcCameraParams");
    m_sceneGraph->calcCameraParams(camera, list,
                                   m_listSettings.hasCameraPosition ? &m_listSettings.cameraPosition : nullptr);
    events.end();

    renderListReady(*this, list);

    events.begin(0xff000040u, L"Nicht zeichenbare Objekte rausnehmen");
    // Runs backwards so that an erase only shifts entries already checked: with A, B, C and B
    // undrawable, C is passed, B erased, then A tested. The test reads i before lowering it, so an
    // empty list ends at once instead of wrapping the unsigned index.
    for (std::size_t i = list.size(); i-- > 0;)
        if (!list[i]->isDrawable())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    events.end();
    events.begin(0xff400000u, L"m_scenegraph->createInstanceList");
    m_sceneGraph->createInstanceList(list);
    events.end();
    if (m_listSettings.sort) {
        events.begin(0xff004000u, L"m_scenegraph->sort");
        m_sceneGraph->sort(list);
        events.end();
    }
    events.begin(0xff000040u, L"m_scenegraph->setLightParams");
    m_sceneGraph->setLightParams(list);
    events.end();

    drawObjects(camera, list);

    if (m_stateBlock) {
        m_stateBlock->apply();
        m_stateBlock.reset();
    }
    events.end();
}

void RenderPass::drawObjects(Camera &camera, ObjektList &list)
{
    platform::Direct3DDevice *device = m_device ? m_device->getDevice() : nullptr;
    Events events(device);
    if (device)
        device->setRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
    // Starting from null makes the first object with an effect count as a change, so its effect is
    // begun even if the previous drawing ended with the same one.
    currentEffect = nullptr;
    currentVertexDeclaration = 0;
    const bool switching =
        m_listSettings.transparency && m_technique != T_DEPTH && m_technique != T_DEPTH_LINEAR && m_technique != T_SSOA;
    // Matches the blending just switched off, so the first comparison starts from the device's
    // real state.
    bool lastTransparent = false;

    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        BaseObjekt *object = list[i];
        if (!object->isDrawable())
            continue;
        object->selectTechnique(m_technique, m_quality);
        Effect *effect = object->getEffect();
        if (!effect)
            continue;
        bool changed = false;
        if (effect != currentEffect) {
            Effect *previous = currentEffect;
            if (previous)
                endEffect(previous);
            events.marker(L"Effect Changed");
            // Sent after the old effect is closed and before the new one begins, so parameters set
            // by handlers are in place when BeginPass applies them. During the call currentEffect
            // still holds the previous effect.
            effectChanged(*this, effect, previous);
            currentEffect = effect;
            if (platform::D3DXEffect *fx = effect->getD3DXEffect()) {
                fx->SetTechnique(effect->getTechniqueByIndex(0));
                platform::UINT passes = 0;
                if (fx->Begin(&passes, 0))
                    fx->BeginPass(0);
            }
            changed = true;
        }
        const bool transparent = object->isTransparent();
        // A new effect forces the states to be set again, since beginning its pass may have
        // altered them. For opaque, opaque, transparent objects sharing one effect, the first sets
        // blending to 0, the second sets nothing and the third sets 1 with the blend factors.
        if (switching && (transparent != lastTransparent || changed)) {
            events.marker(L"Transparent Changed");
            if (device) {
                device->setRenderState(platform::D3DRS_ALPHABLENDENABLE, transparent ? 1 : 0);
                if (transparent) {
                    device->setRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
                    device->setRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
                }
            }
            lastTransparent = transparent;
        }
        events.begin(kGrey, object->getName());
        object->renderInPass(camera);
        events.end();
    }
    // Closes the last run, which no following object closes. If no object had an effect,
    // currentEffect is still null and listeners hear nothing.
    if (Effect *last = currentEffect) {
        endEffect(last);
        effectChanged(*this, nullptr, last);
        currentEffect = nullptr;
    }
}

} // namespace Vel3D
