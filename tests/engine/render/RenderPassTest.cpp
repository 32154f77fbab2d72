/*
 * Checks a render pass without drawing: when it is due, how its users switch its targets, and what
 * it reads from its XML element. Time comes from a fake clock, so the cases can place frames at
 * exact milliseconds and cross the wrap of the tick count. The last test covers the edge length of
 * render targets, which depends only on the screen size and the quality.
 */
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/RenderPass.h"
#include "engine/render/VelQuality.h"
#include "engine/scene/RenderPassTechnique.h"
#include "platform/base/TickSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vel3D;

namespace {

class RenderPassTest : public ::testing::Test {
protected:
    // Runs after the test body, when the passes made there are already gone.
    ~RenderPassTest() override { D3DInterface::destroyInstance(); }
};

// Counts how its targets are switched.
class CountingPass : public RenderPass {
public:
    CountingPass() : RenderPass(L"P", T_DIFFUSE, 0, nullptr) {}
    // Replaces the switching of the targets, so only the calls are recorded.
    void setTargetsActive(const bool &active) override { switches.push_back(active); }
    std::vector<bool> switches;
};

} // namespace

// A pass is due when its frame number comes up or when enough time has gone by. A limit of 0 for
// either makes it due every time.
TEST_F(RenderPassTest, IsDueByFrameAndByClock)
{
    struct Ask {
        std::uint32_t frame;
        std::uint32_t atMs; // since the start of the case
        bool due;
    };
    struct Case {
        const char *what;
        std::int32_t everyFrame, everyTick;
        std::uint32_t start;
        // In the second case frame 3 is due by its number, and frame 5 by the clock, 1007 ms after
        // frame 3. In the last case the tick count wraps to 844 at 1100 ms, and only an unsigned
        // difference still gives 1100, which is over the limit of 1000.
        std::vector<Ask> asks;
    } cases[] = {
        {"every third frame without a clock", 3, 0, 5000, {{1, 0, true}, {2, 1, true}, {3, 2, true}, {4, 3, true}}},
        {"every third frame, else after a second", 3, 1000, 5000,
         {{1, 0, true}, {2, 16, false}, {3, 33, true}, {4, 50, false}, {5, 1040, true}}},
        {"no frame limit", 0, 1000, 5000, {{1, 0, true}, {2, 1, true}, {7, 2, true}}},
        {"across the wrap of the tick count", 1000, 1000, 0xFFFFFF00u,
         {{1, 0, true}, {2, 200, false}, {3, 1100, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::FakeTickSource clock(c.start);
        platform::ScopedTickSource installed(clock);
        XMLNode element(L"RENDERPASS");
        element.addAttribute(new XMLAttribute(L"EVERY_FRAME", c.everyFrame));
        element.addAttribute(new XMLAttribute(L"EVERY_TICK", c.everyTick));
        // Each case gets a new pass, while the asks within a case share one, since whether a frame
        // is due depends on the earlier ones.
        RenderPass pass(element, nullptr);
        for (const Ask &ask : c.asks) {
            clock.set(c.start + ask.atMs);
            EXPECT_EQ(pass.isDue(ask.frame), ask.due) << "frame " << ask.frame;
        }
    }
}

// Users are counted, and the targets are switched on only when the count leaves 0. A second user
// switches nothing.
TEST_F(RenderPassTest, TargetsAreActiveWhileThePassHasUsers)
{
    CountingPass pass;
    std::vector<std::uint32_t> counts;
    pass.addRenderRef();
    counts.push_back(pass.getRenderRefCount());
    pass.addRenderRef();
    counts.push_back(pass.getRenderRefCount());
    // One release more than there were users: the unsigned count has to stay at 0 and not wrap
    // round.
    for (int i = 0; i < 3; ++i) {
        pass.releaseRenderRef();
        counts.push_back(pass.getRenderRefCount());
    }
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 2, 1, 0, 0}));
    EXPECT_EQ(pass.switches, (std::vector<bool>{true, false, false}))
        << "on with the first user; off with the last, and again on a release at 0";
    EXPECT_EQ(pass.getRefCount(), 1) << "the object count is another";
}

// Each attribute is judged on its own, so "Neg" loses both numbers but keeps its technique.
TEST_F(RenderPassTest, ReadsItsElementAndKeepsTheDefaultsOfWhatIsBad)
{
    testsupport::TempDir data;
    // The search folders are shared by the whole process, so they are cleared at the end of the
    // test, before the temporary folder goes.
    addSearchFolder(data.path().wstring());
    data.write("renderpass.rp", "<RENDERPASSES>\n"
                                "<RENDERPASS NAME=\"Main\" EVERY_FRAME=\"2\" EVERY_TICK=\"40\" TECHNIQUE=\"T_SSOA\"/>\n"
                                "<RENDERPASS TECHNIQUE=\"T_SHADOWS\" EVERY_FRAME=\"x\"/>\n"
                                "<RENDERPASS NAME=\"Neg\" EVERY_FRAME=\"-2\" EVERY_TICK=\"-5\" TECHNIQUE=\"T_DEFERRED_1RT\"/>\n"
                                "<RENDERPASS NAME=\"Zero\" EVERY_FRAME=\"0\" TECHNIQUE=\"t_normal\"/>\n"
                                "</RENDERPASSES>\n");
    XMLNode root;
    ASSERT_TRUE(parseXMLNode(root, L"renderpass.rp"));
    ASSERT_EQ(root.getChildren().size(), 4u);
    // Created after the parsing, so it holds only what the constructors of the passes report.
    DataWarningLog warnings;
    // An EVERY_FRAME of 0 is a valid value and is kept, while negative numbers fall back to the
    // default. "t_normal" fails for its case or its name and leaves T_DIFFUSE.
    struct Expected {
        const wchar_t *name; // null: the object's number
        std::int32_t everyFrame, everyTick, technique;
    } expected[] = {
        {L"Main", 2, 40, T_SSOA},
        {nullptr, 1, 0, T_DIFFUSE},
        {L"Neg", 1, 0, T_DEFERRED_1RT},
        {L"Zero", 0, 0, T_DIFFUSE},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        RenderPass pass(*root.getChildren()[i], nullptr);
        const Expected &e = expected[i];
        if (e.name)
            EXPECT_EQ(pass.getName(), e.name);
        else
            EXPECT_EQ(pass.getName(), std::to_wstring(pass.getID()));
        EXPECT_EQ(pass.getGroups(), std::vector<std::wstring>{pass.getName()}) << "its own name first";
        EXPECT_EQ(pass.getEveryFrame(), e.everyFrame) << i;
        EXPECT_EQ(pass.getEveryTick(), e.everyTick) << i;
        EXPECT_EQ(pass.getTechnique(), e.technique) << i;
        EXPECT_EQ(pass.getQuality(), 0);
        EXPECT_EQ(pass.getRenderRefCount(), 0u);
    }
    std::vector<std::pair<int, std::wstring>> said;
    for (const DataWarning &w : warnings.warnings()) {
        EXPECT_NE(w.place.file.find(L"renderpass.rp"), std::wstring::npos) << w.toString();
        said.emplace_back(w.place.line, w.what);
    }
    EXPECT_EQ(said, (std::vector<std::pair<int, std::wstring>>{
                        {3, L"EVERY_FRAME: \"x\" is not a whole number of 0 or more; 1 is kept"},
                        {3, L"TECHNIQUE: \"T_SHADOWS\" is no technique; T_DIFFUSE is kept"},
                        {4, L"EVERY_FRAME: \"-2\" is not a whole number of 0 or more; 1 is kept"},
                        {4, L"EVERY_TICK: \"-5\" is not a whole number of 0 or more; 0 is kept"},
                        {5, L"TECHNIQUE: \"t_normal\" is no technique; T_DIFFUSE is kept"},
                    }));
    clearSearchFolders();
}

// The larger side is rounded up to a power of two for VQ_HIGH, halved for VQ_MEDIUM and quartered
// for VQ_LOW: 1280 gives 2048, and so 512 at VQ_LOW. VQ_OFF gives 0, unknown qualities count as
// medium, and an empty screen still gives 1.
TEST(VelQuality, TargetEdgeFollowsTheLargerSideOfTheScreen)
{
    struct Case {
        int width, height, quality;
        std::uint32_t edge;
    } cases[] = {
        {1920, 1080, VQ_LOW, 512},    {1920, 1080, VQ_MEDIUM, 1024}, {1920, 1080, VQ_HIGH, 2048},
        {1024, 768, VQ_LOW, 256},     {1024, 768, VQ_MEDIUM, 512},   {1024, 768, VQ_HIGH, 1024},
        {768, 1024, VQ_HIGH, 1024},   {1920, 1080, VQ_OFF, 0},       {1920, 1080, 7, 1024},
        {1920, 1080, -1, 1024},       {1280, 720, VQ_LOW, 512},      {1680, 1050, VQ_MEDIUM, 1024},
        {0, 0, VQ_LOW, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(targetEdgeForQuality(c.width, c.height, c.quality), c.edge)
            << c.width << " x " << c.height << " at " << c.quality;
}
