/*
 * Draws a small story part into a recording drawer and compares the rectangles, colours and styles
 * that arrive there, so no graphics output is needed. The part asks the drawer for font styles by
 * name and hands it pictures and texts, which are stored in the order of the calls. The styles
 * must therefore be filled in before draw, and the expected values follow from the window, the
 * parent chain and the window's alpha.
 */
#include "StoryFixture.h"

#include "game/cardtable/GamedataDir.h"

#include "engine/graphics/fonts/FontStyle.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/progress/story/StoryDrawer.h"

#include <map>

using Solitaire::StoryPart;
using storytest::StoryFixture;

namespace {

// Records what a part draws; knows the font styles it is given.
class RecordingStoryDrawer : public Solitaire::StoryDrawer {
public:
    struct Picture {
        Vel3D::Texture2D *texture;
        platform::RECT source;
        Vel3D::FRect destination;
        std::uint32_t xType, yType, colour;
    };
    struct Text {
        std::wstring font, id;
        platform::RECT rect;
        // Kept by value, because the style arrives by reference and may not outlive the call.
        Vel3D::FontStyle style;
    };

    void drawTexture(Vel3D::Texture2D *texture, const platform::RECT &source, const Vel3D::FRect &destination,
                     std::uint32_t xType, std::uint32_t yType, std::uint32_t colour) override
    {
        pictures.push_back({texture, source, destination, xType, yType, colour});
    }
    const Vel3D::FontStyle *findFontStyle(const std::wstring &name) override
    {
        auto it = styles.find(name);
        // The pointer leads into the map, whose entries stay in place when others are added. An
        // unknown name gives null, which makes the part leave the text out.
        return it == styles.end() ? nullptr : &it->second;
    }
    void drawText(const std::wstring &font, const std::wstring &id, const platform::RECT &rect,
                  const Vel3D::FontStyle &style) override
    {
        texts.push_back({font, id, rect, style});
    }

    std::map<std::wstring, Vel3D::FontStyle> styles;
    std::vector<Picture> pictures;
    std::vector<Text> texts;
};

// Rectangles are compared as text, so a failure shows all four sides at once.
std::string show(const Vel3D::FRect &r)
{
    return testing::PrintToString(std::vector<float>{r.left, r.top, r.right, r.bottom});
}

std::string show(const platform::RECT &r)
{
    return testing::PrintToString(std::vector<int>{r.left, r.top, r.right, r.bottom});
}

class StoryDraw : public StoryFixture {
protected:
    void TearDown() override
    {
        StoryFixture::TearDown();
        // Animations are released after the base class has torn down the story whose elements use
        // them.
        Vel3D::TextureManager::getInstance().releaseAnimations();
    }
    GamedataDir gamedata;
};

TEST_F(StoryDraw, ElementsDrawInTheirParentsWithTheWindowsAlpha)
{
    load(LR"(<STORY><ANIMATIONEN_FILE FILE="data\Story\story.ani"/>
<STORY_PART NAME="P">
    <PART_PART NAME="PARENT" ANIMATION="STORY_CARD">
        <POSITION L="0.5" T="0.5" R="1" B="1"/><COLOR COLOR="80FF0000"/><TEX_RECT L="0.5" T="0.25" R="1" B="0.75"/>
    </PART_PART>
    <PART_PART NAME="CHILD" ANIMATION="STORY_CARD" RELATIV_TO="PARENT" TEXT_ID="HELLO" FONT_STYLE="S" FONT_NAME="F"
               DRAW_PARAM_X="SDP_CLAMP SDP_ALIGN_BACK">
        <POSITION L="0" T="0" R="0.5" B="0.5"/><TEXT_RECT L="0.1" R="0.9"/>
        <ANIMATION ANIMATION="STORY_TWINKLE" DRAW_PARAM_Y="SDP_STRETCH"><POSITION L="0.5" T="0.5" R="1" B="1"/></ANIMATION>
    </PART_PART>
    <PART_PART NAME="HIDDEN" ANIMATION="STORY_CARD" VISIBLE="0" TEXT_ID="HELLO" FONT_STYLE="S"/>
    <PART_PART NAME="NO_STYLE" TEXT_ID="HELLO" FONT_STYLE="NONE"/>
    <SWITCH/>
</STORY_PART></STORY>)");
    StoryPart &part = *manager().getParts().back();
    RecordingStoryDrawer drawer;
    Vel3D::FontStyle style;
    style.textColor[0] = 0.5f;
    style.backgroundColor[3] = 0.8f;
    drawer.styles[L"S"] = style;
    part.draw(Vel3D::FRect(100.0f, 100.0f, 500.0f, 400.0f), 0.5f, drawer);

    // The parent, the child and the child's layer. HIDDEN draws nothing, and NO_STYLE has no
    // animation to draw.
    ASSERT_EQ(drawer.pictures.size(), 3u);
    const auto &parent = drawer.pictures[0];
    // The window is 400 wide and 300 high, so half of each gives 100 + 200 = 300 and 100 + 150 =
    // 250.
    EXPECT_EQ(show(parent.destination), show(Vel3D::FRect(300.0f, 250.0f, 500.0f, 400.0f)));
    // The card's frame (896 0 960 96) narrowed by the texture rectangle.
    EXPECT_EQ(show(parent.source), show(platform::RECT{928, 24, 960, 72}));
    // Alpha 0x80 times the window's half.
    EXPECT_EQ(parent.colour, 0x40FF0000u);
    EXPECT_EQ(parent.xType, Vel3D::SDP_SCALE);
    const auto &child = drawer.pictures[1];
    // Measured inside the parent's 200 by 150: half of each added to 300 and 250 gives 400 and
    // 325.
    EXPECT_EQ(show(child.destination), show(Vel3D::FRect(300.0f, 250.0f, 400.0f, 325.0f)));
    // The parent passes on its rectangle but not its red. White at full alpha, halved by the
    // window, is 127.5 and rounds up to 0x80.
    EXPECT_EQ(child.colour, 0x80FFFFFFu);
    EXPECT_EQ(child.xType, Vel3D::SDP_CLAMP | Vel3D::SDP_ALIGN_BACK);
    const auto &layer = drawer.pictures[2];
    // The layer fills the lower right quarter of the child, not of the parent or the window.
    EXPECT_EQ(show(layer.destination), show(Vel3D::FRect(350.0f, 287.5f, 400.0f, 325.0f)));
    EXPECT_EQ(show(layer.source), show(platform::RECT{0, 392, 64, 456}));
    EXPECT_EQ(layer.yType, Vel3D::SDP_STRETCH);
    EXPECT_EQ(layer.colour, 0x80FFFFFFu);

    // Text only with a style, tinted by the element's colour.
    ASSERT_EQ(drawer.texts.size(), 1u);
    const auto &text = drawer.texts[0];
    EXPECT_EQ(text.id, L"HELLO");
    EXPECT_EQ(text.font, L"F");
    // The child is 100 wide, so 0.1 and 0.9 give 310 and 390; top and bottom, left out in the
    // data, span its full height.
    EXPECT_EQ(show(text.rect), show(platform::RECT{310, 250, 390, 325}));
    EXPECT_EQ(text.style.textColor[0], 0.5f);
    EXPECT_EQ(text.style.textColor[3], 0.5f);
    // The background's own alpha is multiplied by the window's: 0.8 times 0.5.
    EXPECT_FLOAT_EQ(text.style.backgroundColor[3], 0.4f);
    // What was drawn is remembered for the emitters.
    EXPECT_EQ(show(part.findPartPart(L"CHILD")->windowRect), show(Vel3D::FRect(100.0f, 100.0f, 500.0f, 400.0f)));
    EXPECT_EQ(show(part.findPartPart(L"CHILD")->screenRect), show(child.destination));
}

} // namespace
