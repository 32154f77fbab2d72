// A render pass: draws the objects of a scene graph that take part in it,
// seen from a camera, with one shader technique, into whatever render
// target is set. The plain pass of a RENDERPASS element and the base of the
// shadow, water, reflection and depth passes.
//
// Two counts: the object reference count (NamedObject) keeps a pass alive;
// the render reference count counts its current users. The first user
// (addRenderRef) activates its targets (setTargetsActive(true); the plain
// pass has none), the last release deactivates them, and a pass without
// users draws nothing. Renderers ask isDue before render; render itself
// does not ask.
//
// render(camera), within the performance event "RenderPass::render" and
// its named steps: the device state is saved in a state block; the object
// list is the fixed one of the settings or the scene graph's render list
// for the pass's groups; the objects follow the camera; renderListReady
// lets listeners change the list; undrawable objects leave it; it is
// sorted (when the settings say so) and given the sun's light. Then each
// object selects its technique and is drawn with its effect, effects begun
// once per run of objects that share one (the marker "Effect Changed" and
// effectChanged, whose handlers set a pass's own shader parameters),
// alpha blending switched by transparency (the marker "Transparent
// Changed") unless the settings or a depth technique (T_DEPTH,
// T_DEPTH_LINEAR, T_SSOA) say no. At the end effectChanged tells of no
// effect, and the device state is put back.
//
// The RENDERPASS element: NAME, EVERY_FRAME (draw on every n-th frame; 0:
// no frame limit; 1), EVERY_TICK (milliseconds; 0) and TECHNIQUE (a word
// of engine/scene/RenderPassTechnique.h, compared exactly; "T_DIFFUSE"). A
// value that is not a whole number of 0 or more, and an unknown word, is
// reported as a data warning with the file and line, and the default is
// kept.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/render/RenderListSettings.h"
#include "engine/scene/BaseObjekt.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Direct3DStateBlock;
}

namespace Vel3D {

class Camera;
class D3DInterface;
class Effect;
class RenderManager;
class SceneGraph;
class XMLNode;

class RenderPass : public NamedObject {
public:
    RenderPass(const XMLNode &element, RenderManager *manager);
    // A pass made in code (the inner passes of the passes built on this one).
    RenderPass(const std::wstring &name, const int &technique, const int &quality, RenderManager *manager);
    ~RenderPass() override;
    RenderPass(const RenderPass &) = delete;
    RenderPass &operator=(const RenderPass &) = delete;

    // While drawing, whenever the effect changes (pass, new effect, old
    // effect), and once at the end with no new effect.
    sigslot::signal3<RenderPass &, Effect *, Effect *> effectChanged;
    // The object list before undrawable objects leave it; a listener may
    // change it.
    sigslot::signal2<RenderPass &, ObjektList &> renderListReady;

    virtual void setSceneGraph(SceneGraph *sceneGraph) { m_sceneGraph = sceneGraph; }
    virtual void setRenderListSettings(const RenderListSettings &settings) { m_listSettings = settings; }
    virtual void render(Camera &camera);
    // Not due while less than EVERY_TICK milliseconds have passed since the
    // last due answer and the frame is not a multiple of a nonzero
    // EVERY_FRAME; a due answer remembers the tick count.
    virtual bool isDue(const std::uint32_t &frame);
    virtual void addRenderRef();
    // A count of 0 stays 0 (and deactivates the targets again).
    virtual void releaseRenderRef();
    virtual std::uint32_t getRenderRefCount() const { return m_renderRefCount; }
    // The plain pass has no targets.
    virtual void setTargetsActive(const bool &active);

    SceneGraph *getSceneGraph() const { return m_sceneGraph; }
    RenderManager *getManager() const { return m_manager; }
    // The names under which objects take part: the pass's name first.
    const std::vector<std::wstring> &getGroups() const { return m_groups; }
    // For passes made in code (the inner passes of the passes built on this
    // one).
    void setGroups(std::vector<std::wstring> groups) { m_groups = std::move(groups); }
    std::int32_t getEveryFrame() const { return m_everyFrame; }
    std::int32_t getEveryTick() const { return m_everyTick; }
    std::int32_t getTechnique() const { return m_technique; }
    std::int32_t getQuality() const { return m_quality; }
    const RenderListSettings &getRenderListSettings() const { return m_listSettings; }

protected:
    D3DInterface *m_device;
    SceneGraph *m_sceneGraph = nullptr; // not owned
    RenderManager *m_manager;           // not owned
    std::vector<std::wstring> m_groups;
    std::int32_t m_everyFrame = 1;
    std::int32_t m_everyTick = 0; // compared unsigned
    std::uint32_t m_lastTick = 0;
    std::int32_t m_technique = 0;
    std::int32_t m_quality = 0;
    std::unique_ptr<platform::Direct3DStateBlock> m_stateBlock;
    RenderListSettings m_listSettings;
    std::uint32_t m_renderRefCount = 0;

private:
    void drawObjects(Camera &camera, ObjektList &list);
};

} // namespace Vel3D
