/*
 * Draws a render pass on a traced device and checks what it asks of its objects, in which order,
 * and which device states it leaves behind. Probe objects write each request into a shared log, a
 * listener records the pass's signals, and the trace supplies markers and events. The fixture
 * connects the three and gives the pass a scene graph and one user, without which it draws
 * nothing. A test adds probes, chooses the list settings, renders and compares the records. The
 * log and the recorded changes keep growing until a test clears them, while the trace starts anew
 * with each render.
 */
#include "SceneFixture.h"

#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/render/RenderPass.h"
#include "engine/scene/DrawCache.h"
#include "engine/scene/RenderPassTechnique.h"
#include "engine/scene/SceneGraph.h"

#include <string>
#include <vector>

using namespace Vel3D;
using platform::TraceEntry;
using platform::TraceKind;

namespace {

// An object that notes what the pass asks of it and, when it is drawn,
// whether blending was on and which effect was in force.
class Probe : public BaseObjekt {
public:
    // The render pass name "P" puts the probe into the list that a pass of that name gets from the
    // scene graph.
    Probe(const std::wstring &name, Effect *e, bool transparent, std::vector<std::wstring> &log)
        : BaseObjekt(name), effect(e), m_log(log)
    {
        setTransparent(transparent);
        addRenderPass(L"P");
    }
    Effect *getEffect() const override { return effect; }
    // Only notes the request. The pass asks this of an object without an effect too, so a "select"
    // line need not be followed by a "drawn" line.
    void selectTechnique(const int &technique, const int &quality) override
    {
        m_log.push_back(getName() + L" select " + std::to_wstring(technique) + L"/" + std::to_wstring(quality));
    }
    // Reads the blend state from the device at the moment of drawing, so the log shows what was
    // really in force and not what the pass meant to set. It issues no draw call of its own.
    void renderInPass(Camera &) override
    {
        platform::DWORD blend = 0;
        D3DInterface::getInstance().getDevice()->getRenderState(platform::D3DRS_ALPHABLENDENABLE, blend);
        m_log.push_back(getName() + L" drawn" + (blend ? L" blending" : L"") +
                        (currentEffect == effect ? L"" : L" with another effect"));
    }
    // Public so that a test can exchange the effect between two renders; getEffect returns
    // whatever stands here at the time.
    Effect *effect;

private:
    // Refers to the log of the test, which has to outlive the probe.
    std::vector<std::wstring> &m_log;
};

// Listens to a pass's signals.
class Listener : public sigslot::has_slots<> {
public:
    // Stores names, with "none" for a null effect, so the start and the end of a drawing loop show
    // up as changes from and to "none".
    void onEffectChanged(RenderPass &, Effect *now, Effect *before)
    {
        changes.push_back({now ? now->getName() : L"none", before ? before->getName() : L"none"});
    }
    // Receives the pass's own list and not a copy, so clearing it takes away everything the pass
    // was about to draw. The size is noted before that.
    void onListReady(RenderPass &, ObjektList &list)
    {
        listed = list.size();
        if (clear)
            list.clear();
    }
    std::vector<std::pair<std::wstring, std::wstring>> changes;
    std::size_t listed = 0;
    bool clear = false;
};

// Sets cull and fill mode in its pass, which gives the tests of restored device states something
// to detect.
const char *const kProbeEffect = R"(
vertex VS { void main() { gl_Position = fxPixelToClip(fx_Position); } }
fragment FS { out vec4 c; void main() { c = vec4(1.0); } }
technique T { pass { VertexShader = VS; PixelShader = FS; CullMode = NONE; FillMode = WIREFRAME; } }
)";

// Members are destroyed in reverse order, so the probes go before the log they write to.
class PassDraw : public rendertest::SceneDevice {
protected:
    void SetUp() override
    {
        // The base has to be set up first, since the data folder and the effect manager are used
        // right after it.
        SceneDevice::SetUp();
        data.write("fx/probe.glfx", kProbeEffect);
        // Both effects come from the same file but are separate objects, so a change between them
        // is seen although their states are equal. "First" is made before "Second", which matters
        // for the sorted order.
        loadList(LR"(<EFFECTE><EFFECT NAME="First"><FILE FILENAME="fx\probe.glfx"/></EFFECT>
                     <EFFECT NAME="Second"><FILE FILENAME="fx\probe.glfx"/></EFFECT></EFFECTE>)");
        first = manager().findEffect(L"First");
        second = manager().findEffect(L"Second");
        ASSERT_TRUE(first && second);
        camera.setEyePosition(D3DXVECTOR3(0, 0, -5));
        pass.setSceneGraph(&graph);
        pass.addRenderRef();
        pass.effectChanged.connect(&listener, &Listener::onEffectChanged);
        pass.renderListReady.connect(&listener, &Listener::onListReady);
    }
    void TearDown() override
    {
        // The probes point to effects, so they are released before the base takes the device down.
        probes.clear();
        SceneDevice::TearDown();
    }
    // The reference stays valid when more probes are added, because the vector holds pointers and
    // not the probes themselves. The order of the calls is the order of drawing when the list is
    // not sorted.
    Probe &probe(const std::wstring &name, Effect *effect, bool transparent = false, bool drawable = true)
    {
        probes.push_back(std::make_unique<Probe>(name, effect, transparent, log));
        probes.back()->setDrawable(drawable);
        graph.addObject(probes.back().get());
        return *probes.back();
    }
    // The pass drawn with the trace on; the names of its markers.
    std::vector<std::wstring> renderMarkers() { return renderMarkers(pass); }
    std::vector<std::wstring> renderMarkers(RenderPass &drawn)
    {
        // Cleared for each render, so the markers and the counts of traced describe the last
        // render only.
        d().clearTrace();
        d().setTraceEnabled(true);
        drawn.render(camera);
        d().setTraceEnabled(false);
        std::vector<std::wstring> markers;
        for (const TraceEntry &e : d().trace())
            if (e.kind == TraceKind::Marker)
                markers.push_back(e.name);
        return markers;
    }
    std::size_t traced(TraceKind kind) const
    {
        std::size_t n = 0;
        for (const TraceEntry &e : device->getDevice()->trace())
            n += e.kind == kind;
        return n;
    }

    Effect *first = nullptr;
    Effect *second = nullptr;
    LookAtCamera camera{L"cam"};
    SceneGraph graph;
    // Technique T_DIFFUSE and quality 2 appear in the log as "0/2".
    RenderPass pass{L"P", T_DIFFUSE, 2, nullptr};
    Listener listener;
    std::vector<std::wstring> log;
    std::vector<std::unique_ptr<Probe>> probes;
};

} // namespace

// An effect stays begun over neighbouring objects that share it, and blending is switched only
// where transparency changes. Objects that are not drawn must not break such a run.
TEST_F(PassDraw, EffectsAreBegunOncePerRunAndBlendingFollowsTransparency)
{
    probe(L"opaque", first);
    probe(L"hidden", first, false, false);
    probe(L"glass", first, true);
    probe(L"plain", nullptr);
    probe(L"again", first);
    // These settings keep the order in which the probes were added, and the last argument allows
    // blending.
    pass.setRenderListSettings(RenderListSettings(nullptr, nullptr, false, false, true));
    const std::vector<std::wstring> markers = renderMarkers();
    // One effect runs through the whole list. The three changes of transparency are the first
    // setting for "opaque", on for "glass" and off for "again"; "plain" has no effect and causes
    // none.
    EXPECT_EQ(markers, (std::vector<std::wstring>{L"Effect Changed", L"Transparent Changed", L"Transparent Changed",
                                                  L"Transparent Changed"}));
    EXPECT_EQ(log, (std::vector<std::wstring>{L"opaque select 0/2", L"opaque drawn", L"glass select 0/2",
                                              L"glass drawn blending", L"plain select 0/2", L"again select 0/2",
                                              L"again drawn"}))
        << "the undrawable object is dropped, the one without effect not drawn";
    EXPECT_EQ(listener.listed, 5u) << "the list before undrawable objects leave it";
    EXPECT_EQ(listener.changes, (std::vector<std::pair<std::wstring, std::wstring>>{{L"First", L"none"},
                                                                                     {L"none", L"First"}}));
    EXPECT_EQ(currentEffect, nullptr) << "nothing begun is left in force";
    EXPECT_EQ(traced(TraceKind::BeginEvent), traced(TraceKind::EndEvent));
    EXPECT_EQ(d().eventDepth(), 0);

    // A second effect: it is begun where it starts; the blending is set
    // again with it.
    log.clear();
    listener.changes.clear();
    // Only "again" gets the other effect. Although "plain" lies between, "First" gives way
    // directly to "Second" with no step through "none".
    probes[4]->effect = second;
    EXPECT_EQ(renderMarkers(), (std::vector<std::wstring>{L"Effect Changed", L"Transparent Changed",
                                                          L"Transparent Changed", L"Effect Changed",
                                                          L"Transparent Changed"}));
    EXPECT_EQ(listener.changes, (std::vector<std::pair<std::wstring, std::wstring>>{
                                    {L"First", L"none"}, {L"Second", L"First"}, {L"none", L"Second"}}));
    EXPECT_EQ(log.back(), L"again drawn");

    // Sorted (the settings' default): the opaque ones first, by effect
    // (none, then in the order the effects were made).
    log.clear();
    // "glass" moves to the end although it shares its effect with "opaque", so transparency counts
    // before the effect in the sorting.
    pass.setRenderListSettings(RenderListSettings());
    renderMarkers();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"plain select 0/2", L"opaque select 0/2", L"opaque drawn",
                                              L"again select 0/2", L"again drawn", L"glass select 0/2",
                                              L"glass drawn blending"}));
}

// Transparent objects are still drawn here, in their usual place, but without blending.
TEST_F(PassDraw, DepthTechniquesAndSettingsWithoutTransparencyNeverBlend)
{
    probe(L"opaque", first);
    probe(L"glass", first, true);
    probe(L"again", first);
    struct Case {
        const char *what;
        int technique;
        bool transparency;
    } cases[] = {{"T_DEPTH", T_DEPTH, true},
                 {"T_DEPTH_LINEAR", T_DEPTH_LINEAR, true},
                 {"T_SSOA", T_SSOA, true},
                 {"no transparency in the settings", T_DIFFUSE, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A separate pass, also named "P", so it finds the same probes. It needs its own scene
        // graph and user to draw at all.
        RenderPass depth(L"P", c.technique, 0, nullptr);
        depth.setSceneGraph(&graph);
        depth.addRenderRef();
        depth.setRenderListSettings(RenderListSettings(nullptr, nullptr, false, false, c.transparency));
        log.clear();
        // Blending is on beforehand, so the log proves that the pass turned it off, and the check
        // at the end proves that it was put back.
        d().setRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
        // All three probes share one effect, and transparency is not followed, which leaves a
        // single marker.
        EXPECT_EQ(renderMarkers(depth), std::vector<std::wstring>{L"Effect Changed"});
        const std::wstring technique = std::to_wstring(c.technique);
        EXPECT_EQ(log, (std::vector<std::wstring>{L"opaque select " + technique + L"/0", L"opaque drawn",
                                                  L"glass select " + technique + L"/0", L"glass drawn",
                                                  L"again select " + technique + L"/0", L"again drawn"}))
            << "blending off for all";
        platform::DWORD blend = 0;
        d().getRenderState(platform::D3DRS_ALPHABLENDENABLE, blend);
        EXPECT_EQ(blend, 1u) << "put back";
    }
}

TEST_F(PassDraw, AListenerThatEmptiesTheListLeavesNothingDrawnAndTheStateAsItWas)
{
    probe(L"opaque", first);
    probe(L"glass", second, true);
    listener.clear = true;
    // Differs from the cull mode NONE that the effects set, so a state that leaked out would show
    // in the comparison.
    d().setRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CW);
    const platform::DeviceStateValues before = d().stateValues();
    EXPECT_TRUE(renderMarkers().empty());
    EXPECT_EQ(listener.listed, 2u);
    EXPECT_TRUE(log.empty()) << "no object asked for anything";
    EXPECT_TRUE(listener.changes.empty());
    // The loop had nothing to draw, and the other steps must not draw anything either.
    EXPECT_EQ(traced(TraceKind::Draw), 0u);
    EXPECT_EQ(traced(TraceKind::BeginEvent), traced(TraceKind::EndEvent));
    EXPECT_GE(traced(TraceKind::BeginEvent), 6u) << "every step still opens its event";
    EXPECT_TRUE(d().stateValues() == before);

    // A pass setting its states and the loop's blending are put back too.
    listener.clear = false;
    // The blend factors get known values before the second snapshot, because this time "glass" is
    // drawn with blending.
    d().setRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_ONE);
    d().setRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_ZERO);
    const platform::DeviceStateValues set = d().stateValues();
    renderMarkers();
    // Two probes with two lines each, "select" and "drawn".
    EXPECT_EQ(log.size(), 4u);
    EXPECT_TRUE(d().stateValues() == set);
}

// Each of the two conditions alone stops the pass right after its event has opened, before any
// list is made or any signal sent.
TEST_F(PassDraw, WithoutUsersOrSceneGraphOnlyTheEventOpensAndCloses)
{
    probe(L"opaque", first);
    // Compares the whole trace, so a single additional entry of any kind makes it fail.
    auto onlyTheEvent = [this] {
        const std::vector<TraceEntry> &trace = d().trace();
        return trace.size() == 2 && trace[0].kind == TraceKind::BeginEvent && trace[0].name == L"RenderPass::render" &&
               trace[0].what == 0xff404040u && trace[1].kind == TraceKind::EndEvent;
    };
    // Gives up the user taken in SetUp, which leaves the count at 0.
    pass.releaseRenderRef();
    EXPECT_TRUE(renderMarkers().empty());
    EXPECT_TRUE(onlyTheEvent());
    pass.addRenderRef();
    pass.setSceneGraph(nullptr);
    renderMarkers();
    EXPECT_TRUE(onlyTheEvent());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(listener.listed, 0u);

    // With a fixed list the scene graph is not asked for one.
    pass.setSceneGraph(&graph);
    // Neither added to the graph nor listed under "P", so only the fixed list can bring it into
    // the pass. "opaque" is still in the graph and must not appear in the log.
    Probe outside(L"outside", first, false, log);
    outside.removeRenderPass(L"P");
    const ObjektList fixed{&outside};
    pass.setRenderListSettings(RenderListSettings(&fixed));
    renderMarkers();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"outside select 0/2", L"outside drawn"}));
}
