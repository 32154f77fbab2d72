#include "StoryFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"

#include <cstdio>

using Solitaire::StoryPart;
using Solitaire::StoryPartPart;
using storytest::StoryFixture;

namespace {

class StoryElement : public StoryFixture {
protected:
    // The elements of one part read from their text.
    const std::vector<StoryPartPart *> &elements(const std::wstring &text)
    {
        return loadPart(L"", text).getElements();
    }
    StoryPartPart &element(const std::wstring &text) { return *elements(text).back(); }
};

std::wstring show(const D3DXVECTOR4 &r)
{
    wchar_t text[96];
    std::swprintf(text, 96, L"%g %g %g %g", static_cast<double>(r.x), static_cast<double>(r.y),
                  static_cast<double>(r.z), static_cast<double>(r.w));
    return text;
}

TEST_F(StoryElement, ReadsRectanglesInTheirNotations)
{
    struct Case {
        const wchar_t *element;
        const wchar_t *rect;    // current rectangle
        const wchar_t *texRect; // current texture rectangle
        const wchar_t *textRect;
    };
    const Case cases[] = {
        // W taken from R; a fraction "a b" is a / b.
        {L"<POSITION L=\"0\" R=\"1\" W=\"1 2\"/>", L"0.5 0 1 0", L"0 0 1 1", L"0 0 1 1"},
        // LC centres the width; TC with H likewise; B wins over TC.
        {L"<POSITION LC=\"0.5\" W=\"0.2\" TC=\"1 4\" H=\"0.5\"/>", L"0.4 0 0.6 0.5", L"0 0 1 1", L"0 0 1 1"},
        {L"<POSITION TC=\"0.5\" B=\"0.9\" H=\"0.2\"/>", L"0 0.7 0 0.9", L"0 0 1 1", L"0 0 1 1"},
        // A fraction over 0 reads as its first number.
        {L"<POSITION L=\"0.25 0\" R=\"3 4\"/>", L"0.25 0 0.75 0", L"0 0 1 1", L"0 0 1 1"},
        // Texture rectangles: W and H from the left and top; sides left out
        // are 0 at the left and top, 1 at the right and bottom.
        {L"<TEX_RECT L=\"0.5\" W=\"0.25\"/>", L"0 0 0 0", L"0.5 0 0.75 1", L"0 0 1 1"},
        {L"<TEX_RECT T=\"0.5\"/><TEX_RECT L=\"0.1\"/>", L"0 0 0 0", L"0 0.5 1 1", L"0 0 1 1"},
        // Text rectangles: W with R present counts from the right.
        {L"<TEXT_RECT R=\"0.5\" W=\"0.2\" T=\"0.1\"/>", L"0 0 0 0", L"0 0 1 1", L"0.3 0.1 0.5 1"},
        {L"<TEXT_RECT L=\"0.1\" W=\"1 2\" H=\"0.25\"/>", L"0 0 0 0", L"0 0 1 1", L"0.1 0 0.6 0.25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element);
        restart();
        Vel3D::DataWarningLog log;
        const StoryPartPart &e = element(std::wstring(L"<PART_PART NAME=\"E\">") + c.element + L"</PART_PART>");
        EXPECT_EQ(show(e.getRect()), c.rect);
        EXPECT_EQ(show(e.getTexRect()), c.texRect);
        EXPECT_EQ(show(e.textRect), c.textRect);
        EXPECT_TRUE(log.empty()) << log.texts()[0];
    }
}

TEST_F(StoryElement, TemplatesAreCopiedDeeplyAndTheirListsAppendedTo)
{
    load(LR"(<STORY><VORLAGEN>
    <PART_PART NAME="T" TEXT_ID="TXT" FONT_STYLE="big" VISIBLE="0" PARTIKEL_EMITTER="SPARK" MUSIK="M">
        <POSITION L="0.1"/><POSITION L="0.2"/>
        <POSITION TYPE="CATMULL" L="0.5" DISTANCE="0.1 0.2" WINKEL_DELTA="30 90" TIME_FAKTOR="2"/>
        <COLOR COLOR="FF0000FF"/>
        <SOUNDS> "|a|" </SOUNDS>
    </PART_PART>
</VORLAGEN>
<STORY_PART NAME="P">
    <PART_PART NAME="A" VORLAGE="T" FONT_STYLE="small"><POSITION L="0.3"/><SOUNDS> "|b|" </SOUNDS></PART_PART>
    <PART_PART NAME="B" VORLAGE="T"/>
    <PART_PART NAME="C" VORLAGE="T"/>
</STORY_PART></STORY>)");
    const auto &e = manager().getParts()[0]->getElements();
    const StoryPartPart &a = *e[0];
    ASSERT_EQ(a.getPositions().size(), 4u);
    EXPECT_EQ(a.getPositions()[3]->getRect().x, 0.3f);
    EXPECT_EQ(a.getSoundNames(), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(a.textId, L"TXT");
    EXPECT_EQ(a.fontStyle, L"small");
    EXPECT_EQ(e[1]->fontStyle, L"big");
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(a.emitterName, L"SPARK");
    EXPECT_EQ(a.getColour().b, 1.0f);
    EXPECT_EQ(a.getColour().r, 0.0f);
    // The template's lists stay as they were.
    EXPECT_EQ(manager().findTemplate(L"T")->getPositions().size(), 3u);

    // Elements of one template start on the same path; later path points
    // are drawn for each apart.
    StoryPartPart &b = *e[1];
    StoryPartPart &c = *e[2];
    b.setPositionIndex(2, 0.0f, 0.0f, 0.0f);
    c.setPositionIndex(2, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(show(b.getRect()), show(c.getRect()));
    EXPECT_NE(b.getRect().x, 0.5f);
    b.update(0.2f);
    c.update(0.2f);
    EXPECT_EQ(show(b.getRect()), show(c.getRect()));
    // Past the end of the first segment each draws a new point of its own.
    b.update(0.45f);
    c.update(0.45f);
    b.update(0.2f);
    c.update(0.2f);
    EXPECT_NE(show(b.getRect()), show(c.getRect()));
}

TEST_F(StoryElement, MovesOvershootAndChangesRunAtTheirSpeed)
{
    StoryPartPart &e = element(LR"(<PART_PART NAME="E">
        <POSITION L="0" R="0"/><POSITION L="1" R="1"/>
        <TEX_RECT L="0" R="0"/><TEX_RECT L="1" R="1"/>
        <COLOR COLOR="00000000"/><COLOR COLOR="FFFFFFFF"/>
    </PART_PART>)");
    // 10 % beyond over half a move's length, at two moves per second: on the
    // target after 0.5 s, 10 % beyond 0.125 s later, back 0.125 s after.
    e.setPositionIndex(1, 2.0f, 10.0f, 0.5f);
    e.setColorIndex(1, 4.0f);
    e.setTexRectIndex(1, 0.0f);
    EXPECT_EQ(e.getTexRect().x, 1.0f);
    struct Step {
        float dt;
        float x, colour;
    };
    const Step steps[] = {{0.125f, 0.25f, 0.5f}, {0.125f, 0.5f, 1.0f}, {0.25f, 1.0f, 1.0f},
                          {0.125f, 1.1f, 1.0f},  {0.125f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    float time = 0.0f;
    for (const Step &s : steps) {
        time += s.dt;
        e.update(s.dt);
        EXPECT_NEAR(e.getRect().x, s.x, 1e-5f) << "at " << time << " s";
        EXPECT_NEAR(e.getColour().g, s.colour, 1e-5f) << "at " << time << " s";
    }
    // Out of range, -1 included: nothing changes.
    for (std::int32_t index : {-1, 2, 1000}) {
        e.setPositionIndex(index, 0.0f, 0.0f, 0.0f);
        e.setColorIndex(index, 0.0f);
        e.setTexRectIndex(index, 0.0f);
    }
    EXPECT_EQ(e.getRect().x, 1.0f);
    EXPECT_EQ(e.getColour().g, 1.0f);
    // A jump, and a move from where the element stands.
    e.setPositionIndex(0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(e.getRect().x, 0.0f);
    e.setPositionIndex(1, 1.0f, 0.0f, 0.0f);
    e.update(0.5f);
    e.setPositionIndex(0, 1.0f, 0.0f, 0.0f);
    e.update(0.5f);
    EXPECT_NEAR(e.getRect().x, 0.25f, 1e-5f);
}

TEST_F(StoryElement, ASwingingColourFollowsTheEnginesGenerator)
{
    // Seeded generator: pinned values, so a change of draw order shows.
    StoryPartPart &e = element(LR"(<PART_PART NAME="E">
        <COLOR TYPE="CATMULL" COLOR="FF808080" COLOR_MIN="FF000000 FF202020" COLOR_MAX="FFE0E0E0 FFFFFFFF"
               SPEED="2"/>
    </PART_PART>)");
    std::vector<std::wstring> seen;
    for (int i = 0; i < 5; ++i) {
        const D3DXCOLOR c = e.getColour();
        seen.push_back(show(D3DXVECTOR4(c.r, c.g, c.b, c.a)));
        e.update(0.2f);
    }
    // The first point from COLOR_MAX, the next from COLOR_MIN (0 to 0.125),
    // reached at the end of the first segment.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"0.937296 0.937296 0.937296 1", L"0.62205 0.62205 0.62205 1",
                                               L"0.199606 0.199606 0.199606 1", L"0.122294 0.122294 0.122294 1",
                                               L"0.422658 0.422658 0.422658 1"}));
}

TEST_F(StoryElement, AModulatingSwingMultipliesItsBaseColour)
{
    // Every drawn swing point white: with MODULATE the colour is the base
    // colour; without, the swing replaces it (the base is only the curve's
    // first point, which has no weight at the start of a segment and is gone
    // after the first).
    struct Case {
        const wchar_t *modulate;
        float channel;
    };
    for (const Case &c : {Case{L"1", 128.0f / 255.0f}, Case{L"0", 1.0f}}) {
        SCOPED_TRACE(c.modulate);
        restart();
        StoryPartPart &e = element(std::wstring(L"<PART_PART NAME=\"E\"><COLOR TYPE=\"CATMULL\" COLOR=\"FF808080\" "
                                                L"COLOR_MIN=\"FFFFFFFF\" COLOR_MAX=\"FFFFFFFF\" MODULATE=\"") +
                                   c.modulate + L"\"/></PART_PART>");
        EXPECT_NEAR(e.getColour().r, c.channel, 1e-5f) << "at the start";
        for (int i = 0; i < 3; ++i)
            e.update(0.4f);
        EXPECT_NEAR(e.getColour().r, c.channel, 1e-5f) << "in the second segment";
        EXPECT_NEAR(e.getColour().a, 1.0f, 1e-5f);
    }
}

TEST_F(StoryElement, LayersFollowTheirFrameRateTimeline)
{
    Vel3D::XMLNode node;
    ASSERT_TRUE(Vel3D::parseXMLText(node, L"<ANIMATION_2D NAME=\"LAYER_ANI\" ANIMSPEED=\"5\" PLAY=\"1\"/>", L"t"));
    Vel3D::Texture2DAnimation *animation = Vel3D::createAnimation(node);
    Vel3D::TextureManager::getInstance().addAnimation(animation);
    animation->release();
    StoryPartPart &e = element(LR"(<PART_PART NAME="E">
        <ANIMATION ANIMATION="LAYER_ANI"><POSITION L="0.5" H="0.5"/>
            <ANIMATION_SPEED LOOP="1">
                <VALUE_DELTATIME VALUE="10"/><VALUE_DELTATIME VALUE="20" DELTA_TIME="1"/>
            </ANIMATION_SPEED>
        </ANIMATION>
        <ANIMATION ANIMATION="LAYER_ANI"/>
        <ANIMATION ANIMATION="NO_SUCH_ANIMATION"/>
    </PART_PART>)");
    Vel3D::TextureManager::getInstance().releaseAnimations();
    const auto &layers = e.getLayers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(show(layers[0]->rect), L"0.5 0 1 0.5");
    // Without POSITION a layer covers its element.
    EXPECT_EQ(show(layers[1]->rect), L"0 0 1 1");
    EXPECT_EQ(layers[2]->animation, nullptr);
    ASSERT_NE(layers[0]->animation, nullptr);
    e.update(0.5f);
    EXPECT_FLOAT_EQ(layers[0]->animation->getSpeed(), 15.0f);
    // Without a timeline the animation keeps its own rate.
    EXPECT_FLOAT_EQ(layers[1]->animation->getSpeed(), 5.0f);
    e.update(0.5f);
    EXPECT_FLOAT_EQ(layers[0]->animation->getSpeed(), 10.0f);
    e.update(0.25f);
    EXPECT_FLOAT_EQ(layers[0]->animation->getSpeed(), 12.5f);
    // A hidden element's layers stand still.
    e.visible = false;
    e.update(0.25f);
    EXPECT_FLOAT_EQ(layers[0]->animation->getSpeed(), 12.5f);
}

TEST_F(StoryElement, EmittersStartInTheStoryWindowAndFinishWhenReplaced)
{
    Solitaire::PartikelManager &particles = Solitaire::PartikelManager::getInstance();
    particles.load(progresstest::parse(
        L"<PARTIKEL><EMITTER_VORLAGE NAME=\"SPARK\" LIFETIME=\"5\" PPS=\"0\"/></PARTIKEL>", L"Partikel.par"));
    StoryPartPart &e = element(L"<PART_PART NAME=\"E\" PARTIKEL_EMITTER=\"SPARK\" PARTIKEL_START_POS=\"0.5 0.25\"/>");
    e.windowRect = Vel3D::FRect(100.0f, 50.0f, 300.0f, 250.0f);
    e.startEmitter();
    Solitaire::SolPartikelEmitter *first = e.getEmitter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->position.x, 200.0f);
    EXPECT_EQ(first->position.y, 100.0f);
    first->addRef();
    e.startEmitter();
    EXPECT_EQ(first->getFinishOverride(), 1);
    EXPECT_NE(e.getEmitter(), first);
    first->release();
    e.stopEmitter();
    EXPECT_EQ(e.getEmitter(), nullptr);
    EXPECT_EQ(particles.getRunningEmitters().size(), 2u);
    Solitaire::PartikelManager::destroyInstance();
}

} // namespace
