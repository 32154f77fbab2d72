// Post effects read from their elements, their values by name and index,
// and the extra targets they share in the renderer's table (no device).
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/render/PostEffect.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderManager.h"
#include "engine/render/StaticPostEffectTexture.h"
#include "support/TestSupport.h"
#include "engine/ObjectRelease.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;

namespace {

using Releaser = enginetest::Release;
using EffectPtr = std::unique_ptr<PostEffect, Releaser>;

// These tests build PostEffect directly and not through the factory, so they show what the base
// class does by itself. The effects list owns what make() creates.
class PostEffectTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Effects go before the manager whose renderer they point to. The search folders are
        // shared by the whole process, so they are cleared to keep one test's temporary folder out
        // of the next.
        effects.clear();
        manager.reset();
        D3DInterface::destroyInstance();
        clearSearchFolders();
    }
    // The first element of the text, read as a post effect of the manager's renderer.
    PostEffect &make(const std::wstring &text)
    {
        XMLNode root;
        EXPECT_TRUE(parseXMLNode(root, text, XML_SOURCE_TEXT));
        // The list takes ownership at once. The reference returned stays valid when the vector
        // grows, because only the pointers move.
        effects.emplace_back(new PostEffect(root, &manager->getPostEffectRenderer(), nullptr));
        return *effects.back();
    }
    PostEffectRenderer &renderer() { return manager->getPostEffectRenderer(); }

    std::unique_ptr<RenderManager> manager = std::make_unique<RenderManager>(64, 32);
    std::vector<EffectPtr> effects;
};

TEST_F(PostEffectTest, ReadsPriorityAndMatricesAsItsElementSays)
{
    // A word sets the base, 2500 for HIGH, 1500 for MED and 500 for LOW, and numbers are added to
    // it. Without a word the base is that of MED, so "7 3" gives 1500 + 7 + 3 = 1510. The last
    // case would exceed the largest 32-bit integer and stops there instead of wrapping round.
    struct Case {
        const wchar_t *priority; // null: none
        std::int32_t expected;
    } cases[] = {
        {L"HIGH", 2500}, {L"HIGH 10", 2510}, {L"LOW -100", 400}, {L"MED", 1500},
        {L"7", 1507},    {L"7 3", 1510},     {nullptr, 1500}, {L"2147483000 1000", 2147483647},
    };
    for (const Case &c : cases) {
        std::wstring attribute;
        // A null leaves the attribute out altogether, which is a different case from an attribute
        // with an empty value.
        if (c.priority) {
            attribute = L" PRIORITY=\"";
            attribute += c.priority;
            attribute += L"\"";
        }
        EXPECT_EQ(make(L"<POSTEFFECT" + attribute + L"/>").getPriority(), c.expected)
            << (c.priority ? c.priority : L"none");
    }

    DataWarningLog warnings;
    // The element counts its parameters from 1 and the getters from 0, so MATRIX_PARAM_2 is matrix
    // 1. One missing number rejects the whole matrix with a single warning, and no part of it is
    // used.
    PostEffect &short15 = make(L"<POSTEFFECT><MATRIX_PARAM_2 VALUE=\"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\"/>"
                               L"</POSTEFFECT>");
    EXPECT_FALSE(short15.getSetMatrices()) << "15 numbers are no matrix";
    EXPECT_EQ(short15.getMatrix(1)._11, 1.0f) << "the identity stays";
    EXPECT_EQ(short15.getMatrix(1)._12, 0.0f);
    EXPECT_EQ(warnings.warnings().size(), 1u);
    PostEffect &full = make(L"<POSTEFFECT SETMATRICES=\"0\"><MATRIX_PARAM_2 "
                            L"VALUE=\"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\"/></POSTEFFECT>");
    EXPECT_TRUE(full.getSetMatrices()) << "a whole matrix switches the upload on after SETMATRICES";
    // Row 3, column 2 is number 2 * 4 + 2 = 10 when the values fill the matrix row by row.
    EXPECT_EQ(full.getMatrix(1)._32, 10.0f) << "row by row";
}

TEST_F(PostEffectTest, MappingsReachTheirValuesAndRefuseWhatTheyDoNotTake)
{
    // PARAM_NR counts from 0 but the element names count from 1, so FLOAT_PARAM_3 and the first
    // mapping of "f" mean the same float. Where a name appears twice the first mapping stays.
    PostEffect &e = make(
        L"<POSTEFFECT>"
        L"<VEC4_PARAM_1 X=\"1\" Y=\"2\" Z=\"3\" W=\"4\"/><FLOAT_PARAM_3 VALUE=\"0.5\"/>"
        L"<STRING_MAPPING STRING=\"f\" MAPPING=\"FLOAT\" PARAM_NR=\"2\" INITIAL_VALUE=\"7\"/>"
        L"<STRING_MAPPING STRING=\"f\" MAPPING=\"FLOAT\" PARAM_NR=\"4\" INITIAL_VALUE=\"9\"/>"
        L"<STRING_MAPPING STRING=\"vy\" MAPPING=\"VECTOR_Y\" PARAM_NR=\"0\"/>"
        L"<STRING_MAPPING STRING=\"v\" MAPPING=\"VECTOR\" PARAM_NR=\"1\" INITIAL_VECTOR=\"1 2 3\"/>"
        L"<STRING_MAPPING STRING=\"m32\" MAPPING=\"M_32\" PARAM_NR=\"1\"/>"
        L"<STRING_MAPPING STRING=\"m23\" MAPPING=\"M_23\" PARAM_NR=\"1\"/>"
        L"<STRING_MAPPING STRING=\"m\" MAPPING=\"MATRIX\" PARAM_NR=\"1\"/>"
        L"<STRING_MAPPING STRING=\"sx\" MAPPING=\"SCALE_X\" PARAM_NR=\"0\"/>"
        L"<STRING_MAPPING STRING=\"sxy\" MAPPING=\"SCALE_XY\" PARAM_NR=\"0\"/>"
        L"<STRING_MAPPING STRING=\"isy\" MAPPING=\"INV_SCALE_Y\" PARAM_NR=\"0\"/>"
        L"<STRING_MAPPING STRING=\"on\" MAPPING=\"ENABLE\" PARAM_NR=\"0\"/>"
        L"</POSTEFFECT>");
    EXPECT_EQ(e.getFloat(2), 7.0f) << "the initial value overrides FLOAT_PARAM_3";
    EXPECT_EQ(e.getFloat(4), 0.0f) << "a second mapping of one name is ignored with its initial value";
    EXPECT_EQ(e.getMappings().at(L"f").paramNr, 2);
    EXPECT_EQ(e.getVector(1).x, 0.0f) << "an initial vector of three numbers is ignored";

    // The kinds number the matrix entries row by row, so M_32 comes three after M_23, with M_24
    // and M_31 between them.
    EXPECT_EQ(e.getMappings().at(L"m32").kind, 22);
    EXPECT_EQ(e.getMappings().at(L"m23").kind, 19);
    EXPECT_TRUE(e.setFloatByName(L"m32", 5.0f));
    EXPECT_EQ(e.getMatrix(1)._32, 5.0f) << "row 3, column 2 of the second matrix";
    EXPECT_EQ(e.getFloatByName(L"m32"), 5.0f);
    // The mapping's PARAM_NR picks the matrix, so the first one must stay untouched.
    EXPECT_EQ(e.getMatrix(0)._32, 0.0f);

    EXPECT_TRUE(e.setFloatByName(L"vy", 8.0f));
    EXPECT_EQ(e.getVector(0).y, 8.0f);
    // A read that cannot be answered gives -1, and for vectors and matrices -1 in their
    // components.
    EXPECT_EQ(e.getVectorByName(L"vy").x, -1.0f) << "a component mapping gives no whole vector";
    // Writing through a component's name replaces the whole vector, so w becomes 8 although the
    // name stands for y.
    EXPECT_TRUE(e.setVectorByName(L"vy", D3DXVECTOR4(5, 6, 7, 8))) << "but takes one";
    EXPECT_EQ(e.getVector(0).w, 8.0f);
    EXPECT_FALSE(e.setFloatByName(L"v", 1.0f)) << "a whole vector takes no float";
    EXPECT_EQ(e.getFloatByName(L"v"), -1.0f);
    EXPECT_FALSE(e.setMatrixByName(L"vy", D3DXMATRIX()));
    EXPECT_FALSE(e.setFloatByName(L"none", 1.0f));
    EXPECT_EQ(e.getFloatByName(L"none"), -1.0f);

    EXPECT_TRUE(e.setFloatByName(L"sx", 0.5f));
    EXPECT_EQ(e.getScaleX(), 0.5f);
    EXPECT_TRUE(e.setFloatByName(L"sxy", 0.25f));
    EXPECT_EQ(e.getFloatByName(L"sxy"), 0.25f) << "reads the horizontal scale";
    // The inverse kind stores the reciprocal, 1 / 4 = 0.25. Zero has none, so it is refused and
    // the scale stays as it was.
    EXPECT_TRUE(e.setFloatByName(L"isy", 4.0f));
    EXPECT_EQ(e.getScaleY(), 0.25f);
    EXPECT_FALSE(e.setFloatByName(L"isy", 0.0f)) << "no infinite scale";
    EXPECT_EQ(e.getScaleY(), 0.25f);
    // A mapping of the kind ENABLE treats 0 as off, and reading it back answers 0 for a disabled
    // effect.
    EXPECT_TRUE(e.setFloatByName(L"on", 0.0f));
    EXPECT_FALSE(e.isEnabled());
    EXPECT_EQ(e.getFloatByName(L"on"), 0.0f);

    // The valid indices are 0 to 4, so these two lie just outside at either end. Setters refuse
    // them and getters answer -1.
    for (int index : {-1, 5}) {
        EXPECT_FALSE(e.setFloat(1.0f, index)) << index;
        EXPECT_FALSE(e.setVector(D3DXVECTOR4(1, 1, 1, 1), index)) << index;
        EXPECT_FALSE(e.setMatrix(D3DXMATRIX(), index)) << index;
        EXPECT_EQ(e.getFloat(index), -1.0f) << index;
        EXPECT_EQ(e.getVector(index).z, -1.0f) << index;
        EXPECT_EQ(e.getMatrix(index)._44, -1.0f) << index;
    }

    // A copy keeps the settings and needs initialising of its own.
    EffectPtr copy(e.clone());
    // The copy is taken after all the changes above, so it must carry the current values, such as
    // the 5 set by name and the disabled state, and not those of the element. Only the ID is new.
    EXPECT_EQ(copy->getMatrix(1)._32, 5.0f);
    EXPECT_EQ(copy->getMappings().size(), e.getMappings().size());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_NE(copy->getID(), e.getID());
    EXPECT_EQ(copy->getName(), e.getName());
}

TEST_F(PostEffectTest, DamagedElementsAreReportedWithTheirPlaceAndLoseNothingElse)
{
    // The element is read from a real file, because each warning has to name the file and line it
    // is about. The search folder lets the file be found by its bare name.
    testsupport::TempDir data;
    addSearchFolder(data.path().wstring());
    data.write("post.rp", "<POSTEFFECT NAME=\"Bad\" EFFECT=\"PostTint\" PRIORITY=\"LOW\">\n"
                          "<CONSTANT_FLOATS FILL=\"g_X\" TYPE=\"FLOAT5\"><PARAM X=\"1\"/></CONSTANT_FLOATS>\n"
                          "<EXTRA_PASS NAME=\"E\" SPECIAL_FORMAT=\"D3DFMT_NONSENSE\" USE_TYPE=\"SOMETIMES\"/>\n"
                          "<STRING_MAPPING STRING=\"q\" MAPPING=\"VECTOR_Q\" PARAM_NR=\"0\"/>\n"
                          "<STRING_MAPPING STRING=\"neg\" MAPPING=\"FLOAT\" PARAM_NR=\"-1\"/>\n"
                          "<STRING_MAPPING STRING=\"big\" MAPPING=\"FLOAT\" PARAM_NR=\"7\"/>\n"
                          "<STRING_MAPPING STRING=\"abc\" MAPPING=\"FLOAT\" PARAM_NR=\"1\" INITIAL_VALUE=\"abc\"/>\n"
                          "<STATIC_TEXTURE NAME=\"S\" HANDLE=\"g_Static\"><TEXTUREN>"
                          "<TEXTUR2D NAME=\"up\" FILENAME=\"..\\..\\x.png\"/></TEXTUREN>"
                          "<TEXTURE_NAME>up</TEXTURE_NAME></STATIC_TEXTURE>\n"
                          "<STATIC_TEXTURE NAME=\"T\" TEXTURE_NAME=\"missing\"/>\n"
                          "<STATIC_TEXTURE NAME=\"U\" HANDLE=\"g_Gone\"><TEXTUREN>"
                          "<TEXTUR2D NAME=\"gone\" FILENAME=\"gone.png\"/></TEXTUREN>"
                          "<TEXTURE_NAME>gone</TEXTURE_NAME></STATIC_TEXTURE>\n"
                          "</POSTEFFECT>\n");
    XMLNode root;
    ASSERT_TRUE(parseXMLNode(root, L"post.rp"));
    // The log starts after parsing, so it collects what the effect's constructor reports. The
    // places come from the nodes, which remember their lines.
    DataWarningLog warnings;
    EffectPtr e(new PostEffect(root, &renderer(), nullptr));

    EXPECT_EQ(e->getPriority(), 500) << "the rest of the element is read";
    ASSERT_EQ(e->getParamRecords().size(), 1u);
    // The unknown type FLOAT5 falls back to Float and the record is kept.
    EXPECT_EQ(e->getParamRecords()[0]->getType(), PostEffectParamType::Float);
    ASSERT_EQ(e->getExtraPasses().size(), 1u);
    // An unknown format does not drop the pass either; it gets A8R8G8B8.
    EXPECT_EQ(e->getExtraPasses()[0].format, platform::D3DFMT_A8R8G8B8);
    EXPECT_EQ(e->getExtraPasses()[0].useType, 3u) << "an unknown use counts for both kinds of frame";
    // VECTOR_Q is no known kind, and -1 and 7 lie outside the indices 0 to 4, so those three
    // mappings are dropped.
    EXPECT_EQ(e->getMappings().size(), 1u) << "only the mapping whose initial value is bad is kept";
    EXPECT_EQ(e->getFloat(1), 0.0f) << "a value that is no number is not used";
    // Static textures stay in the list even when no texture could be found for them, and they keep
    // their handle names.
    ASSERT_EQ(e->getStaticTextures().size(), 3u);
    EXPECT_EQ(e->getStaticTextures()[0]->getTexture(), nullptr);
    EXPECT_EQ(e->getStaticTextures()[0]->getHandleName(), "g_Static");
    EXPECT_EQ(e->getStaticTextures()[1]->getTexture(), nullptr);
    EXPECT_EQ(e->getStaticTextures()[2]->getTexture(), nullptr) << "its file is missing";

    std::vector<int> lines;
    for (const DataWarning &w : warnings.warnings()) {
        EXPECT_NE(w.place.file.find(L"post.rp"), std::wstring::npos) << w.toString();
        if (w.place.file.find(L"post.rp") != std::wstring::npos)
            lines.push_back(w.place.line);
    }
    // Each damaged line must be mentioned at least once. Further warnings about the same line and
    // their order do not matter.
    for (int line : {2, 3, 4, 5, 6, 7, 8, 9, 10})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "nothing said about line " << line;
}

TEST_F(PostEffectTest, SharedExtraTargetsCountTheirActiveUsers)
{
    // The first effect gives no USE_TYPE and counts for both kinds of frame, while the second
    // counts for forward only. That makes two forward users but one deferred user below.
    PostEffect &first = make(L"<POSTEFFECT NAME=\"A\" SKIP_PRIORITY=\"2\">"
                             L"<EXTRA_PASS NAME=\"EDGES\" CLEAR_COLOR=\"ff102030\" SPECIAL_FORMAT=\"A16B16G16R16F\"/>"
                             L"</POSTEFFECT>");
    PostEffect &second = make(L"<POSTEFFECT NAME=\"B\"><EXTRA_PASS NAME=\"EDGES\" CLEAR_COLOR=\"ffffffff\" "
                              L"USE_TYPE=\"FORWARD\"/></POSTEFFECT>");
    // The result says whether a new entry was made in the table, not whether the effect is
    // registered: the second effect gets false and is still counted.
    EXPECT_TRUE(first.registerTargets()) << "a new entry";
    EXPECT_FALSE(first.registerTargets()) << "registered once";
    EXPECT_FALSE(second.registerTargets()) << "the entry exists";
    PostEffectTarget *edges = renderer().findTarget(L"EDGES");
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->format, platform::format::A16B16G16R16F) << "the first registration's";
    EXPECT_EQ(edges->clearColor, 0xff102030u);
    EXPECT_EQ(edges->forwardUsers, 2u);
    EXPECT_EQ(edges->deferredUsers, 1u);
    EXPECT_EQ(edges->activeForwardUsers, 2u);

    // Disabled and skipped: active again only when both are undone.
    first.setEnabled(false);
    EXPECT_EQ(edges->activeForwardUsers, 1u);
    // Level 3 is above the priority of 2, a second reason for not being drawn. The user was
    // already taken off the active count when it was disabled, so it must not be taken off again.
    first.setSkipLevel(3);
    EXPECT_EQ(edges->activeForwardUsers, 1u);
    first.setEnabled(true);
    EXPECT_EQ(edges->activeForwardUsers, 1u) << "still skipped at level 3";
    first.setSkipLevel(2);
    EXPECT_EQ(edges->activeForwardUsers, 2u) << "drawn at level 2";
    // Changing the priority is counted at once, without a new skip level: the level is still 2 and
    // now above the priority of 1.
    first.setSkipPriority(1);
    EXPECT_EQ(edges->activeForwardUsers, 1u);
    first.setSkipPriority(-1);
    EXPECT_EQ(edges->activeForwardUsers, 2u) << "no skip priority: drawn at every level";

    // True would mean that the entry has gone. Only the first effect's share is taken back: one
    // forward user, the one deferred user and one active user.
    EXPECT_FALSE(first.unregisterTargets()) << "the second still uses it";
    ASSERT_EQ(renderer().findTarget(L"EDGES"), edges);
    EXPECT_EQ(edges->forwardUsers, 1u);
    EXPECT_EQ(edges->deferredUsers, 0u);
    EXPECT_EQ(edges->activeForwardUsers, 1u);
    // The last user takes the entry with it, so edges must not be read from here on.
    EXPECT_TRUE(second.unregisterTargets());
    EXPECT_EQ(renderer().findTarget(L"EDGES"), nullptr);
    EXPECT_FALSE(second.unregisterTargets());
}

TEST_F(PostEffectTest, StaticTexturesAreCountedOnceEach)
{
    PostEffect &e = make(L"<POSTEFFECT/>");
    auto *texture = new Texture2D();
    auto *adopted = new StaticPostEffectTexture(texture, "g_Static_SRC");
    auto *shared = new StaticPostEffectTexture(nullptr, "");
    // The texture has two holders, this test through new and the static object, which takes a
    // reference of its own.
    EXPECT_EQ(texture->getRefCount(), 2);
    EXPECT_EQ(shared->getHandleName(), "g_Textur_EXTRA");
    // With true the list takes over the caller's reference and the count stays at 1. With false it
    // adds its own, which makes 2 for the shared one. A null is ignored and adds no entry.
    e.addStaticTexture(adopted, true);
    e.addStaticTexture(shared, false);
    e.addStaticTexture(nullptr, false);
    EXPECT_EQ(adopted->getRefCount(), 1) << "adopted: the caller's reference went to the list";
    EXPECT_EQ(shared->getRefCount(), 2);
    EXPECT_EQ(e.getStaticTextures().size(), 2u);
    EffectPtr copy(e.clone());
    EXPECT_EQ(texture->getRefCount(), 3) << "the copy's own object holds the texture too";
    // The copy goes first, so that only this effect's list still holds the adopted object and
    // clearing it destroys that object.
    copy.reset();
    e.clearStaticTextures();
    EXPECT_TRUE(e.getStaticTextures().empty());
    EXPECT_EQ(shared->getRefCount(), 1);
    EXPECT_EQ(texture->getRefCount(), 1) << "the static object went and released it";
    // The test gives back the references it still owns. The adopted object is not among them,
    // since its reference went to the list.
    shared->release();
    texture->release();
}

} // namespace
